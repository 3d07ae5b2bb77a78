#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "editor/text_editor.h"

namespace tuvak::inline editor {

/// What the editor command answers: the file was left (saved or not), or is to be run.
constexpr int kEditorNothingDone = -1;
constexpr int kEditorLeft = -2;

/// The colours of a program's text in a window of this colour: keywords, quoted texts and comments each in their own
/// foreground.
SyntaxColours programColours(CellAttribute plain);

/// Opens a text file in the editor, with the colours of a program for a ".prg" file, at a line counted from 0. The
/// utility number is 28 in view mode and 99 while editing. Returns `kEditorNothingDone` after Esc without a save,
/// `kEditorLeft` after Esc with one, and the cursor's line (from 0) when the saved file is to be run; a file that
/// cannot be read is reported, and gives `kEditorNothingDone`.
int editFileCommand(std::string_view name, EditorMode mode, std::size_t line = 0);

/// Edits a file in a desktop window of its own, as the editor beside a running program does; F9 only saves there.
/// `shown` is told once: when the first screen is drawn, or when the editor could not start. Answers as
/// `editFileCommand`.
int editFileInOwnWindow(std::string_view name, const std::function<void()>& shown);

}  // namespace tuvak::inline editor
