#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "editor/gap_buffer.h"
#include "editor/syntax_colour.h"
#include "screen/keys.h"

namespace tuvak::inline editor {

enum class EditorMode {
    View,  ///< moving and searching only
    Edit,
};

struct EditorOptions {
    EditorMode mode = EditorMode::Edit;
    std::size_t line = 0;  ///< the line to start on, from 0
    std::optional<SyntaxColours> colours;
    std::string title;  ///< shown in the status line
    /// F2: stores the text; false when it could not, and the editor then says so.
    std::function<bool(const GapBuffer&)> save;
    /// F9 saves and leaves, for the text to be run; without a program to run it in, F9 only saves.
    bool runKey = true;
    /// Told once, when the first screen is drawn.
    std::function<void()> shown;
    /// A key read already, taken as the first one typed.
    KeyCode firstKey = key::kNone;
};

enum class EditorExit {
    Left,     ///< Esc
    Run,      ///< F9: saved and to be run
    Accepted  ///< Ctrl+Enter on a text that has no file
};

struct EditorResult {
    EditorExit exit = EditorExit::Left;
    bool changed = false;  ///< the text differs from the one given
    bool saved = false;    ///< F2 or F9 stored it at least once
    std::size_t line = 0;  ///< of the cursor at the end, from 0
};

/// Edits a text in the current text window until the user leaves it. The last row of the window is the status line.
///
/// Keys: the cursor keys, Home, End, the page keys and Ctrl with them move; Ins switches insert and overwrite; F7
/// starts and drops a marked block, whose other end is the cursor; Ctrl+X cuts the block (or the line), Ctrl+O copies
/// it, Ctrl+V pastes at the cursor, through the clipboard; Alt+D asks for a text and finds it, Alt+L finds the next and
/// Ctrl+L the previous place; F2 saves, F9 saves and runs, Esc leaves.
EditorResult runTextEditor(GapBuffer& text, const EditorOptions& options);

}  // namespace tuvak::inline editor
