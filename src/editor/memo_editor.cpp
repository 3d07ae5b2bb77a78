/*
 * Decodes a stored text into a gap buffer, edits it in a framed window over the base window, and
 * hands back the text as last saved. The save callback connects the two sides: each save encodes
 * the buffer into a local string, and that string alone decides the result. Leaving without a save
 * therefore returns nothing, even if the buffer was changed.
 */
#include "editor/memo_editor.h"

#include "editor/editor_file.h"
#include "editor/text_editor.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/utility_frame.h"
#include "screen/frames.h"
#include "screen/text_window.h"

namespace tuvak::inline editor {
namespace {

constexpr int kMarginRows = 2;
constexpr int kMarginColumns = 4;

/// A window over the middle of the screen, the size of the base window less a margin.
Rect memoArea() {
    // With 25 rows of 16 units the base window is 400 high; 32 go at the top and 32 at the bottom,
    // which leaves 21 rows.
    const TextWindow& base = textWindow(kBaseWindow);
    const int rows = kMarginRows * base.cell.height;
    const int columns = kMarginColumns * base.cell.width;
    return {base.edges.top + rows, base.edges.left + columns, base.edges.height() - 2 * rows,
            base.edges.width() - 2 * columns};
}

}  // namespace

std::optional<std::string> editMemoText(std::string_view title, std::string_view text) {
    return editMemoTextIn(memoArea(), title, text);
}

std::optional<std::string> editMemoTextIn(Rect area, std::string_view title, std::string_view text, KeyCode firstKey) {
    // Filled while decoding and used again by each save, so the text goes back in the encoding it
    // came in.
    TextEncoding encoding;
    GapBuffer buffer(decodeStoredText(text, encoding));
    const TextWindow& base = textWindow(kBaseWindow);
    if (!showTextWindow({.area = area,
                         .attribute = base.style.text,
                         .flags = window_flag::kAllSides,
                         .frameAttribute = base.style.frame,
                         .title = title,
                         .bottomText = {}})) {
        return std::nullopt;
    }
    std::optional<std::string> kept;
    const UtilityFrame utility = UtilityFrame::inside(Utility::TextEditor);
    // The callback captures `kept` and `encoding` by reference, so both must outlive the editor
    // run. `runKey` keeps its default of true, so F9 stores the text and ends the editor as well.
    const EditorOptions options{.mode = EditorMode::Edit,
                                .line = 0,
                                .colours = std::nullopt,
                                .title = std::string(title),
                                .save =
                                    [&](const GapBuffer& edited) {
                                        kept = encodeEditedText(edited.text(), encoding);
                                        return true;
                                    },
                                .firstKey = firstKey};
    leaveToRunState(runTextEditor(buffer, options));
    closeWindow();
    return kept;
}

}  // namespace tuvak::inline editor
