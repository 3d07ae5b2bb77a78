#include "editor/edit_file_command.h"

#include "editor/editor_file.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/text_window.h"

namespace tuvak::inline editor {
namespace {

constexpr CellAttribute kForeground = 0x0F;
constexpr CellAttribute kKeywordColour = 0x0E;  // yellow
constexpr CellAttribute kStringColour = 0x0A;   // light green
constexpr CellAttribute kCommentColour = 0x03;  // cyan

CellAttribute withForeground(CellAttribute plain, CellAttribute foreground) {
    return static_cast<CellAttribute>((plain & ~kForeground) | foreground);
}

bool isProgramName(std::string_view name) {
    constexpr std::string_view kProgramExtension = ".prg";
    return name.size() > kProgramExtension.size() &&
           toLowerCz(name.substr(name.size() - kProgramExtension.size())) == kProgramExtension;
}

}  // namespace

SyntaxColours programColours(CellAttribute plain) {
    return {.plain = plain,
            .keyword = withForeground(plain, kKeywordColour),
            .string = withForeground(plain, kStringColour),
            .comment = withForeground(plain, kCommentColour)};
}

int editFileCommand(std::string_view name, EditorMode mode, std::size_t line) {
    std::optional<EditedFile> file = loadEditedFile(name);
    if (!file) return kEditorNothingDone;
    const ScopedValue utility(runState().utility, mode == EditorMode::View ? Utility::Pro : Utility::TextEditor);
    EditorOptions options{.mode = mode, .line = line, .colours = std::nullopt, .title = file->name, .save = {}};
    if (isProgramName(name)) options.colours = programColours(currentTextWindow().textAttr);
    options.save = [&](const GapBuffer& text) {
        if (saveEditedText(file->name, file->encoding, text)) return true;
        // The error has been shown; the user may go on and save again.
        runState().status = RunStatus::Running;
        return false;
    };
    const EditorResult result = runTextEditor(file->text, options);
    if (result.exit == EditorExit::Run) return static_cast<int>(result.line);
    return result.saved ? kEditorLeft : kEditorNothingDone;
}

}  // namespace tuvak::inline editor
