/*
 * Loads a text file, runs the text editor on it and turns the way the user left into one number
 * for the caller. Both entry points end in editLoadedFile, which picks the colours, supplies the
 * save callback and maps the result. One works in the window that is current; the other first
 * opens a desktop window with a text window inside, and closes it on leaving. That window has to
 * stand before editLoadedFile runs, because a program's colours are derived from the current text
 * window.
 */
#include "editor/edit_file_command.h"

#include <optional>

#include "editor/editor_file.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/system_name.h"
#include "runtime/utility_frame.h"
#include "screen/child_window.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"
#include "screen/window_record.h"

namespace tuvak::inline editor {
namespace {

constexpr CellAttribute kForeground = 0x0F;
constexpr CellAttribute kKeywordColour = 0x0E;  // yellow
constexpr CellAttribute kStringColour = 0x0A;   // light green
constexpr CellAttribute kCommentColour = 0x03;  // cyan

// Swaps the low four bits and keeps the rest, so the window's background survives: 0x1F with
// kKeywordColour gives 0x10 | 0x0E = 0x1E.
CellAttribute withForeground(CellAttribute plain, CellAttribute foreground) {
    return static_cast<CellAttribute>((plain & ~kForeground) | foreground);
}

bool isProgramName(std::string_view name) {
    constexpr std::string_view kProgramExtension = ".prg";
    // The strict comparison keeps the subtraction from wrapping on short names and leaves out a
    // bare ".prg"; "A.PRG" counts, as case is folded.
    return name.size() > kProgramExtension.size() &&
           toLowerCz(name.substr(name.size() - kProgramExtension.size())) == kProgramExtension;
}

int editLoadedFile(EditedFile& file, EditorOptions& options) {
    if (isProgramName(file.name)) options.colours = programColours(currentTextWindow().style.text);
    options.title = file.name;
    options.save = [&](const GapBuffer& text) {
        if (saveEditedText(file.name, file.encoding, text)) return true;
        // The error has been shown; the user may go on and save again.
        runState().status = RunStatus::Running;
        return false;
    };
    const EditorResult result = runTextEditor(file.text, options);
    if (result.exit == EditorExit::Run) return static_cast<int>(result.line);
    return result.saved ? kEditorLeft : kEditorNothingDone;
}

/// A desktop window as large as the program's screen, in the middle of the desktop, and a text window over it all;
/// the number of its record, or nothing.
[[nodiscard]] std::optional<int> openEditorWindow() {
    const Size screen = windowRecord(0).screenSize;
    const ChildWindowRequest request{.area = {0, 0, toPixels(screen.height), toPixels(screen.width)},
                                     .attribute = screenState().defaultAttribute,
                                     .frameAttribute = screenState().defaultFrameAttribute,
                                     .placementFlags = placement::kCentred,
                                     .kind = ChildWindowKind::Editor};
    if (!createChildWindow(request, std::string(kSystemName) + " editor")) return std::nullopt;
    const WindowRecord& record = currentWindowRecord();
    const Size inside = record.screenSize;
    if (!openTextWindow(Rect{0, 0, inside.height, inside.width}, request.attribute, 0, WindowFit::Exact)) {
        // The desktop window already exists here, and the caller gets no number to close it by.
        closeDesktopWindow(record.number);
        return std::nullopt;
    }
    currentTextWindow().owner.role = ChildRole::Inside;
    return record.number;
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
    const UtilityFrame utility = UtilityFrame::inside(mode == EditorMode::View ? Utility::Pro : Utility::TextEditor);
    EditorOptions options{.mode = mode, .line = line};
    return editLoadedFile(*file, options);
}

int editFileInOwnWindow(std::string_view name, const std::function<void()>& shown) {
    bool told = false;
    const std::function<void()> tell = [&] {
        // The exchange returns the old value, so `shown` runs on the first call and later calls do
        // nothing.
        if (!std::exchange(told, true)) shown();
    };
    // Covers the returns below that come before the editor draws anything. Being declared before
    // the window's guard, it runs after the window has been closed.
    const OnExit atTheLatest(tell);
    std::optional<EditedFile> file = loadEditedFile(name);
    if (!file) return kEditorNothingDone;
    // A thread of its own may have no base windows, so the window goes by its record, not as the current one.
    const std::optional<int> window = openEditorWindow();
    if (!window) return kEditorNothingDone;
    const OnExit closed([number = *window] { closeDesktopWindow(number); });
    const UtilityFrame utility = UtilityFrame::inside(Utility::TextEditor);
    EditorOptions options{.runKey = false, .shown = tell};
    return editLoadedFile(*file, options);
}

}  // namespace tuvak::inline editor
