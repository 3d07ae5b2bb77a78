/*
 * Fills the table of font slots and derives the screen's cell and window size from slot 0, the
 * font that stands in for any slot that is empty or not in use. An installation starts with a
 * plain font in slot 0, then reads the configuration file, whose lines define slots or offer
 * candidates, and may replace slot 0 with the chosen one. If that fails, the plain font returns
 * and the font mode becomes 0. Lookups go from an attribute to its slot through `fontOf`.
 */
#include "screen/screen_fonts.h"

#include <array>
#include <vector>

#include "host/display.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_ranges.h"
#include "runtime/settings.h"
#include "screen/canvas.h"
#include "screen/cell_font.h"
#include "screen/dialogs.h"
#include "screen/font_line.h"
#include "screen/palette.h"
#include "screen/process_state.h"
#include "screen/thread_state.h"

namespace tuvak::inline screen {
namespace {

constexpr int kTextFontWidth = 8;
constexpr int kUsualDefaultSlot = 8;
constexpr int kSlotOfMissingDefault = 3;
/// The display types from which the font is chosen to fit the screen.
constexpr int kFittedBitmapFonts = 5;
constexpr int kFittedSystemFonts = 6;
constexpr std::string_view kFontFile = "font5w";
constexpr std::string_view kOlderFontFile = "font4w";

}  // namespace

struct FontSlots {
    std::array<FontSlot, kFontSlotCount> slots;
};

namespace {

FontSlots& fontSlots() { return screenProcess().fontSlots.get(); }

std::optional<std::string> readFontFile(std::string_view name) {
    constexpr std::uint64_t kLargestFile = 1 << 24;
    FileBlock file;
    if (!findOnSearchPath(file, name)) return std::nullopt;
    return files::readBytes(file, 0, kLargestFile);
}

FontSlot fixedSlot(std::shared_ptr<CellFont> glyphs, CellMetrics cell, FontStyle style = {}) {
    if (style.doubleWidth) cell.width *= 2;
    if (style.doubleHeight) {
        cell.height *= 2;
        // The descent counts one pixel more than the rows below the base line. Doubling 4 pixels
        // gives 8, less one is 7: twice the three rows, plus one.
        cell.descent = 2 * cell.descent - kTenthsPerPixel;
    }
    return {.glyphs = std::move(glyphs),
            .cell = cell,
            .letterWidth = cell.width,
            .widestAdvance = cell.width,
            .style = style};
}

CellMetrics cellOf(const FontLine& line) {
    // `cellWidth` is already in tenths of a pixel, unlike the height and the rows.
    return {line.size.height * kTenthsPerPixel, line.cellWidth, (line.rowsBelowBaseLine + 1) * kTenthsPerPixel};
}

/// False when the line's font file is missing or has the wrong size.
[[nodiscard]] bool defineSlot(const FontLine& line) {
    FontSlot slot;
    if (line.kind == FontLine::Kind::Alias) {
        // The glyphs are shared with the other slot as it is now, so a line must come after the
        // one that defines its alias's source.
        slot = fixedSlot(fontSlots().slots[line.aliasOf].glyphs, cellOf(line), line.style);
    } else if (line.kind == FontLine::Kind::File) {
        auto bytes = readFontFile(line.name);
        // The glyphs are found by their place in the file, so its length must match the cell size
        // exactly.
        if (!bytes || bytes->size() != bitmapFontBytes(line.size)) return false;
        slot = fixedSlot(makeBitmapFont(std::move(*bytes), line.size), cellOf(line), line.style);
    } else if (auto built = buildCellFont({line.name, line.size, line.cellWidth, line.style})) {
        slot = std::move(*built);
    } else {
        // A system font that cannot be built is reported but is no bad line: the function still
        // returns true and loading goes on.
        showInfoBox("Font neexistuje", line.name);
    }
    // An empty result may clear another slot, but not slot 0, on which `fontOf` falls back.
    if (line.slot != 0 || slot.glyphs) fontSlots().slots[line.slot] = std::move(slot);
    return true;
}

/// The part of the desktop that the screen can have.
PixelSize desktopRoom() {
    const host::PixelRect area = host::display().workArea();
    const host::PixelSize decoration = host::display().decorationSize();
    return {area.height - decoration.height, area.width - decoration.width};
}

/// By how much a screen of the configured size in this cell is smaller than the desktop; nothing when it is larger.
std::optional<int> spareRoom(const ScreenSettings& configured, CellMetrics cell) {
    // In tenths: a room of 6000 by 10000 and 25 rows of 80 columns in cells of 160 by 80 leave
    // 2000 + 3600 = 5600.
    const Size room = toTenths(desktopRoom());
    const int height = room.height - configured.rows * cell.height;
    const int width = room.width - configured.columns * cell.width;
    return height >= 0 && width >= 0 ? std::optional(height + width) : std::nullopt;
}

/// Keeps the first of the candidates that fill the desktop best.
template <typename Candidate>
struct BestFit {
    const ScreenSettings& configured;
    std::optional<Candidate> best;
    int leastSpare = 0;

    void offer(const Candidate& candidate, CellMetrics cell) {
        const auto spare = spareRoom(configured, cell);
        // A candidate must leave strictly less room to replace the best, so of equals the earlier
        // one stays.
        if (!spare || (best && *spare >= leastSpare)) return;
        best = candidate;
        leastSpare = *spare;
    }
};

std::optional<int> bestFittingSlot(const ScreenSettings& screen) {
    if (!screen.sizeGiven || screen.displayType < kFittedBitmapFonts) return std::nullopt;
    BestFit<int> fit{screen};
    for (int number = 1; number <= kHighestDefinableFontSlot; ++number) {
        const FontSlot& slot = fontSlots().slots[number];
        // Display type 6 chooses among system fonts, the other fitted types among bitmap fonts.
        // Slot 0 is no candidate, as it receives the copy of the winner.
        if (slot.glyphs && slot.systemFont == (screen.displayType == kFittedSystemFonts)) fit.offer(number, slot.cell);
    }
    return fit.best;
}

enum class Loading { Done, NoFile, BadLine };

/// Hands each line of the font configuration file to `use`, which answers false to a bad one.
template <typename Use>
Loading readFontConfiguration(const Settings& live, Use use) {
    constexpr std::size_t kShortestLine = 2;
    const std::string& name = live.paths.screenFontFile;
    FileBlock file;
    // The older file stands in just for the usual name; another configured name that is not found
    // fails at once.
    if (!findOnSearchPath(file, name) && !(name == kFontFile && findOnSearchPath(file, kOlderFontFile))) {
        return Loading::NoFile;
    }
    // A line of fewer than two characters ends the reading, so nothing after a blank line is used.
    for (auto text = files::readLine(file); text && text->size() >= kShortestLine; text = files::readLine(file)) {
        const auto line = readFontLine(*text);
        if (line && use(*line)) continue;
        // Lines before the bad one have already taken effect; `installScreenFonts` clears what
        // they defined.
        tellOfFileErrorByName(file.name() + ": " + *text, Error::BadFontFile);
        return Loading::BadLine;
    }
    return Loading::Done;
}

Loading loadFontSlots(const Settings& live) {
    int chosen = fontSlotOf(live.config.colourTable[Configuration::kBaseTextColour]);
    const Loading result = readFontConfiguration(live, [&](const FontLine& line) {
        if (line.isDefault) chosen = line.slot;
        return defineSlot(line);
    });
    // The fitted slot comes first, then the file's default line, then the slot of the base text
    // colour, and slot 8 when that number is 0.
    chosen = bestFittingSlot(live.screen).value_or(chosen != 0 ? chosen : kUsualDefaultSlot);
    // If the chosen slot has no glyphs, slot 0 keeps what it had, and this still counts as
    // success.
    if (result == Loading::Done && chosen < kFontSlotCount && fontSlots().slots[chosen].glyphs)
        fontSlots().slots[0] = fontSlots().slots[chosen];
    return result;
}

/// In text mode the configuration offers font files, of which the largest that fits is taken.
Loading loadFittedTextFont(const Settings& live) {
    BestFit<FontLine> fit{live.screen};
    const Loading result = readFontConfiguration(live, [&](const FontLine& line) {
        // Here lines are just candidates: aliases and system fonts are passed over without being
        // bad, and no slot is defined until the best file is known.
        if (line.kind == FontLine::Kind::File) fit.offer(line, cellOf(line));
        return true;
    });
    // When nothing fits, the result is `Done` and the plain font stays in slot 0.
    if (result != Loading::Done || !fit.best) return result;
    auto bytes = readFontFile(fit.best->name);
    if (!bytes) {
        tellOfFileErrorByName(fit.best->name, Error::BadFontFile);
        return Loading::BadLine;
    }
    fontSlots().slots[0] = fixedSlot(makeBitmapFont(std::move(*bytes), fit.best->size), cellOf(*fit.best));
    return Loading::Done;
}

/// Only tells: the screen goes on with the plain text font.
void reportFailedInstallation(Loading failure) {
    std::string text = fromUtf8("Neúspěch při instalaci fontů");
    if (failure == Loading::NoFile) text += "\r\nNenalezen: " + std::string(kFontFile);
    beep();
    showMessageBox(text, fromUtf8("Fatální chyba"), BoxIcon::Warning);
}

FontSlot plainTextFont(std::string_view fileName, PixelSize cell) {
    // An empty name or a file that is not found leads to the built-in font, so slot 0 gets glyphs
    // in either case.
    auto bytes = fileName.empty() ? std::nullopt : readFontFile(fileName);
    return fixedSlot(bytes ? makeBitmapFont(std::move(*bytes), cell) : makeBuiltInTextFont(cell),
                     {.height = cell.height * kTenthsPerPixel, .width = cell.width * kTenthsPerPixel});
}

}  // namespace

// The reference is to the table's own element, so a later installation changes what it shows.
const FontSlot& fontOf(CellAttribute attribute) {
    const int number = fontSlotOf(attribute);
    return number < kFontSlotCount && fontSlots().slots[number].glyphs && usesFontSlots() ? fontSlots().slots[number]
                                                                                          : fontSlots().slots[0];
}

// Keeps the attribute and not the slot, so that `currentFont` follows fonts installed later.
void setFontSlot(CellAttribute attribute) { screenThread().fontAttribute = attribute; }
const FontSlot& currentFont() { return fontOf(screenThread().fontAttribute); }
int defaultFontSlotNumber() {
    if (!usesFontSlots()) return 0;
    for (int number = 1; number < kFontSlotCount; ++number) {
        // Slot 0 is a copy of its source and shares its glyphs. The cell is compared too, because
        // an alias of another size has the same glyphs.
        if (fontSlots().slots[number].glyphs == fontSlots().slots[0].glyphs &&
            fontSlots().slots[number].cell == fontSlots().slots[0].cell)
            return number;
    }
    // With no match, an empty slot 3 is named, which `fontOf` shows in the font of slot 0; if slot
    // 3 is taken, 0 is the answer.
    return fontSlots().slots[kSlotOfMissingDefault].glyphs ? 0 : kSlotOfMissingDefault;
}

bool parseFontLine(std::string_view text) {
    const auto line = readFontLine(text);
    if (!line) return false;
    // Without font slots the line is merely checked and nothing is defined; a line that names a
    // system font is refused.
    return usesFontSlots() ? defineSlot(*line) : line->kind != FontLine::Kind::Face;
}

void installScreenFonts(Settings& live, std::string_view fileName, int cellHeightPixels) {
    constexpr int kSmallestCell = 4;
    constexpr int kLargestCell = 64;
    ScreenSettings& configured = live.screen;
    const PixelSize cell{std::clamp(cellHeightPixels, kSmallestCell, kLargestCell), kTextFontWidth};
    // Built before the table is cleared and kept aside, so that a failed loading can put it back.
    const FontSlot plain = plainTextFont(fileName, cell);
    fontSlots().slots = {};
    fontSlots().slots[0] = plain;
    ScreenState& screen = screenState();
    screen.fontMode = configured.fontMode;

    Loading result = Loading::Done;
    if (usesFontSlots()) {
        result = loadFontSlots(live);
    } else if (configured.displayType >= kFittedBitmapFonts) {
        result = loadFittedTextFont(live);
    }
    if (result != Loading::Done) {
        // The mode is reset in the screen's state, the live settings and the configured ones
        // alike, so that they agree on the plain font.
        screen.fontMode = configured.fontMode = configuredSettings().screen.fontMode = 0;
        fontSlots().slots = {};
        fontSlots().slots[0] = plain;
        reportFailedInstallation(result);
    }

    // Read after a failure has been dealt with, so that the cell belongs to the font that is
    // really in slot 0.
    screen.cell = fontSlots().slots[0].cell;
    // A terminal's cells are the screen's, whatever the configuration says.
    const auto grid = host::display().textGrid();
    const int rows = grid ? grid->rows : configured.rows;
    const int columns = grid ? grid->columns : configured.columns;
    // With font slots the window takes the room of the desktop; otherwise it is sized to hold the
    // rows and columns exactly.
    screen.windowSize =
        usesFontSlots() ? desktopRoom() : toPixels(Size{rows * screen.cell.height, columns * screen.cell.width});
}

void chooseTextModeFont(Settings& live) {
    constexpr int kTallFont = 16;
    constexpr int kShortFont = 14;
    // 50 rows of 16 pixels need 800, so a desktop 768 high gets the font of 14.
    if (live.screen.rows * kTallFont <= host::display().desktopSize().height) {
        installScreenFonts(live, "vga16.fnt", kTallFont);
    } else {
        installScreenFonts(live, "ega14.fnt", kShortFont);
    }
}

}  // namespace tuvak::inline screen
