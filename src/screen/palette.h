#pragma once

#include <array>

#include "graphics/picture.h"
#include "runtime/settings.h"
#include "screen/attribute.h"

// A pixel takes its colour when it is drawn: a change of the palette leaves the screen as it is.

namespace tuvak::inline screen {

constexpr int kPaletteSize = 256;
constexpr int kTextColourCount = 16;
using Palette = std::array<Rgb, kPaletteSize>;

struct ColourPair {
    Rgb foreground = 0;
    Rgb background = 0;
};

/// The 16 text colours, 16 greys, shades of the primaries and a colour cube.
const Palette& standardPalette();

/// A component on the scale of 0 to 63 as a byte.
constexpr int paletteLevelToByte(int level) { return level == 63 ? 255 : level * 4 & 0xFF; }

/// Entries of the current window's palette. An index outside it reads as black and is not written.
Rgb paletteRgb(int index);
void setPaletteRgb(int index, Rgb colour);
void setVgaPaletteEntry(int index, int redLevel, int greenLevel, int blueLevel);
int nearestTextColour(Rgb colour);

/// Gives the current window the standard palette with the configured entries over it, and resets the registers.
void setupScreenPalette(const Configuration& config);

/// Makes a text colour use another palette entry.
void setPaletteRegister(int textColour, int paletteIndex);

/// Keeps a copy of the palette, unless one is kept already.
void savePalette();
enum class SavedPaletteUse { Restore, RestoreAndDrop, Drop };
void restoreSavedPalette(SavedPaletteUse use);

/// The colours that attributes with `kUserColourFlag` name.
ColourPair userColour(int number);
int userColourFontSlot(int number);
/// Into the configuration's user colours, which it extends as far as the number.
void setUserColour(Configuration& config, int number, ColourPair colours);

ColourPair coloursOf(CellAttribute attribute);

}  // namespace tuvak::inline screen
