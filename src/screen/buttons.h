#pragma once

#include "runtime/geometry.h"

// The look of buttons and of the marks in dialog panels.

namespace tuvak::inline screen {

enum class ButtonStyle { Raised, Pressed, Flat };

/// The border of a button, two pixels wide.
void drawButtonFrame(PixelRect area, ButtonStyle style);
void drawButtonFrame(Rect area, ButtonStyle style);

enum class ButtonSymbol { None, Up, Down, Left, Right, Close };

/// A grey button with a black symbol, and the symbol alone.
void drawArrowButton(Rect area, ButtonSymbol symbol, ButtonStyle style = ButtonStyle::Raised);
void drawButtonSymbol(Rect area, ButtonSymbol symbol);

struct MarkState {
    bool on = false;
    bool dimmed = false;
    bool pressed = false;
};

/// Used by the dialog panels, with `drawMarkGlyph`.
/// Marks of any size.
void drawCheckBox(Point corner, int size, MarkState state);
void drawRadioCircle(Point corner, int size, MarkState state);

/// The small marks, of 12 or 13 pixels.
enum class MarkKind { Radio, Check };
void drawMarkGlyph(Point corner, MarkKind kind, MarkState state, int sizePixels);

}  // namespace tuvak::inline screen
