/*
 * Turns text attributes into colours in two steps: a register of the process maps each text colour
 * to a palette entry, and the palette of the current window record gives that entry's colour. User
 * colours skip both steps and come straight from the configuration. Cells are painted late, so
 * code that changes an entry or a single register first has the waiting cells painted.
 */
#include "screen/palette.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <optional>

#include "runtime/settings.h"
#include "screen/process_state.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

constexpr int kFullLevel = 63;

using Registers = std::array<int, kTextColourCount>;

constexpr Registers plainRegisters() {
    Registers registers{};
    std::iota(registers.begin(), registers.end(), 0);
    return registers;
}

}  // namespace

// The registers and the one saved palette belong to the process, while the live palette belongs to
// a window record. A saved palette therefore goes back into whichever record is current at the
// time.
struct PaletteRegisters {
    Registers registers = plainRegisters();
    std::optional<Palette> savedPalette;
};

namespace {

PaletteRegisters& paletteRegisters() { return screenProcess().palette.get(); }

constexpr Rgb rgbOfLevels(int red, int green, int blue) {
    return makeRgb(paletteLevelToByte(red), paletteLevelToByte(green), paletteLevelToByte(blue));
}

// Bits 4, 2 and 1 of the index switch red, green and blue on. Index 8 has none of them and comes
// out black, the same as 0; light grey has a level of its own between the dark and the full one.
constexpr Rgb textColour(int index) {
    constexpr int kDarkLevel = 45;
    constexpr int kLightGreyLevel = 55;
    if (index == colour::kLightGrey) return rgbOfLevels(kLightGreyLevel, kLightGreyLevel, kLightGreyLevel);
    const int level = index < colour::kLightGrey ? kDarkLevel : kFullLevel;
    return rgbOfLevels(index & 4 ? level : 0, index & 2 ? level : 0, index & 1 ? level : 0);
}

// Writes 16 text colours, 16 greys, 15 shades and 207 cube colours, 254 in sum. The last two
// entries keep their zero. The iterator is not checked against the end, so longer lists of levels
// must still fit in 256.
constexpr Palette makeStandardPalette() {
    Palette palette{};
    auto entry = palette.begin();
    for (int index = 0; index < kTextColourCount; ++index) *entry++ = textColour(index);
    for (int index = 0; index < kTextColourCount; ++index) {
        // The steps run 0, 7, 11 and so on up to 63, so that the last grey is full white.
        const int level = index == 0 ? 0 : 4 * index + 3;
        *entry++ = rgbOfLevels(level, level, level);
    }
    for (const int level : {15, 26, 36, 45, 55}) {
        *entry++ = rgbOfLevels(level, 0, 0);
        *entry++ = rgbOfLevels(0, level, 0);
        *entry++ = rgbOfLevels(0, 0, level);
    }
    constexpr std::array kCubeLevels{0, 15, 27, 39, 51, kFullLevel};
    for (const int red : kCubeLevels) {
        for (const int green : kCubeLevels) {
            for (const int blue : kCubeLevels) {
                // Of the 216 combinations this leaves out the 6 greys and the 3 pure primaries,
                // for which the entries before the cube already provide.
                const bool grey = red == green && green == blue;
                const bool primary = red + green + blue == kFullLevel && std::max({red, green, blue}) == kFullLevel;
                if (!grey && !primary) *entry++ = rgbOfLevels(red, green, blue);
            }
        }
    }
    return palette;
}

[[nodiscard]] bool isPaletteIndex(int index) { return index >= 0 && index < kPaletteSize; }

/// Cells that wait to be painted must get the colours they were written in.
void paintBeforeColoursChange() { currentWindowRecord().canvas.pixels(); }

// An equal palette returns early and spares the painting of waiting cells.
void replacePalette(const Palette& palette) {
    if (palette == currentWindowRecord().palette) return;
    paintBeforeColoursChange();
    currentWindowRecord().palette = palette;
}

// Takes the smallest sum of the differences in red, green and blue; of equally near entries the
// lowest index wins. `count` must be from 1 to `kPaletteSize`.
int nearestAmong(int count, Rgb colour) {
    const Palette& palette = currentWindowRecord().palette;
    const auto distance = [colour](Rgb other) {
        return std::abs(redOf(colour) - redOf(other)) + std::abs(greenOf(colour) - greenOf(other)) +
               std::abs(blueOf(colour) - blueOf(other));
    };
    return static_cast<int>(std::ranges::min_element(palette.begin(), palette.begin() + count, {}, distance) -
                            palette.begin());
}

const Configuration::ColourSet* findUserColour(int number) {
    const auto& sets = settings().config.colourSets;
    return number >= 0 && number < std::ssize(sets) ? &sets[number] : nullptr;
}

}  // namespace

const Palette& standardPalette() {
    static constexpr Palette kPalette = makeStandardPalette();
    return kPalette;
}

Rgb paletteRgb(int index) { return isPaletteIndex(index) ? currentWindowRecord().palette[index] : 0; }

void setPaletteRgb(int index, Rgb colour) {
    if (!isPaletteIndex(index)) return;
    paintBeforeColoursChange();
    currentWindowRecord().palette[index] = colour;
}

void setVgaPaletteEntry(int index, int redLevel, int greenLevel, int blueLevel) {
    setPaletteRgb(index, rgbOfLevels(redLevel, greenLevel, blueLevel));
}

int nearestTextColour(Rgb colour) { return nearestAmong(kTextColourCount, colour); }

void setupScreenPalette(const Configuration& config) {
    Palette palette = standardPalette();
    const auto& triples = config.paletteTriples;
    // Triples beyond the palette's size are ignored, and entries without a triple stay standard. A
    // triple of 63, 0, 20 becomes the bytes 255, 0, 80.
    for (std::size_t index = 0; index < std::min(triples.size(), palette.size()); ++index) {
        palette[index] = rgbOfLevels(triples[index][0], triples[index][1], triples[index][2]);
    }
    replacePalette(palette);
    paletteRegisters().registers = plainRegisters();
}

void setPaletteRegister(int textColour, int paletteIndex) {
    if (textColour < 0 || textColour >= kTextColourCount || !isPaletteIndex(paletteIndex)) return;
    paintBeforeColoursChange();
    paletteRegisters().registers[textColour] = paletteIndex;
}

void savePalette() {
    if (!paletteRegisters().savedPalette) paletteRegisters().savedPalette = currentWindowRecord().palette;
}

// `Restore` keeps the copy for another time, `RestoreAndDrop` uses it up, and `Drop` discards it
// without touching the screen's palette. With nothing saved, no value has an effect.
void restoreSavedPalette(SavedPaletteUse use) {
    if (paletteRegisters().savedPalette && use != SavedPaletteUse::Drop)
        replacePalette(*paletteRegisters().savedPalette);
    if (use != SavedPaletteUse::Restore) paletteRegisters().savedPalette.reset();
}

ColourPair userColour(int number) {
    const auto* set = findUserColour(number);
    // A number without an entry gives white on black, since the background keeps its default of 0.
    if (!set) return {.foreground = kWhiteRgb};
    const auto& bytes = set->colours;
    return {makeRgb(bytes[0], bytes[1], bytes[2]), makeRgb(bytes[3], bytes[4], bytes[5])};
}

int userColourFontSlot(int number) {
    const auto* set = findUserColour(number);
    return set ? set->fontSlot : 0;
}

void setUserColour(Configuration& config, int number, ColourPair colours) {
    // Attributes carry the number in the bits of `kColourMask`, so a higher one could not be named
    // by any attribute.
    if (number < 0 || number > kColourMask) return;
    auto& sets = config.colourSets;
    // With two sets present, number 5 makes six; the ones between are zero, black on black.
    if (number >= std::ssize(sets)) sets.resize(number + 1);
    auto byte = sets[number].colours.begin();
    for (const Rgb colour : {colours.foreground, colours.background}) {
        for (const int component : {redOf(colour), greenOf(colour), blueOf(colour)}) {
            *byte++ = static_cast<std::uint8_t>(component);
        }
    }
}

ColourPair coloursOf(CellAttribute attribute) {
    // The mask strips the flag and leaves the number that `setUserColour` stored under.
    if (isUserColour(attribute)) return userColour(attribute & kColourMask);
    const Palette& palette = currentWindowRecord().palette;
    return {palette[paletteRegisters().registers[foregroundOf(attribute)]],
            palette[paletteRegisters().registers[backgroundOf(attribute)]]};
}

}  // namespace tuvak::inline screen
