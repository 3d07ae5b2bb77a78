// The graphics of an escape-sequence printer: characters drawn as columns of dots from the driver's download records,
// characters loaded while a line is printed, the pitch codes and blanks of a laser printer, and pictures.
//
// A column byte holds eight dots of the print head, the top one in bit 7. A line of drawn characters goes out at its
// end as one bit-image line behind the graphics header of the current density; the dots that fall below it go out in a
// second pass one band lower. The paper moves by the driver's advance escape (string 4 of attribute table 2), whose
// last byte is set to a multiple of its value as loaded: 12 times that value is one line of six to the inch.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "graphics/bmp_writer.h"
#include "graphics/picture_files.h"
#include "print/barcodes.h"
#include "print/bitmap_surface.h"
#include "print/escape_printer.h"
#include "print/page_pictures.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"

namespace tuvak::inline print {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr int kDensities = 6;
/// The graphics commands of the densities, for heads of eight pins; the column count follows them.
constexpr std::array<std::string_view, kDensities> kEightPinHeaders{"\x1bZ", "\x1bZ", "\x1bY",
                                                                    "\x1bL", "\x1bL", "\x1bZ"};
/// Dots to the inch across, for each density.
constexpr std::array<int, kDensities> kDensityDots{240, 240, 120, 120, 120, 240};
/// In the doubled-column mode each column has a second byte, which carries the ninth pin in its bit 7.
constexpr std::string_view kNinePinHeader = "\x1b^\x01";
constexpr unsigned char kNinthPin = 0x80;
constexpr int kBlankColumnDensity = 4;  ///< from this density on, a blank column follows each column
constexpr int kBandDots = 8;
constexpr int kBandDotsPerInch = 72;
constexpr int kLineDots = 12;  ///< a line of six to the inch, in dots of a band
constexpr int kCharacterColumns = 12;
constexpr int kFirstShape = 32;
constexpr std::size_t kShapeFlags = 2;
constexpr std::size_t kShapeColumns = 4;
constexpr unsigned char kRepeatsLastColumn = 0x01;
constexpr unsigned char kDescends = 0x02;
constexpr unsigned char kSitsOnTop = 0x80;  ///< without it, the columns lie one dot lower
constexpr int kDescent = 3;
constexpr char kOnTheFlyCode = ';';
constexpr int kWideOnEntry = 9;
constexpr int kWideOffEntry = 7;

// A laser printer: 300 dots to the inch, raster rows of 214 bytes framed by the parts of driver entry 4.
constexpr int kLaserDotsPerInch = 300;
constexpr int kLaserLineDots = 50;
constexpr std::size_t kRowBytes = 214;
constexpr int kRowDots = static_cast<int>(kRowBytes) * 8;
constexpr std::size_t kRowPrefix = 12;
constexpr std::size_t kRowEscape = 7;
constexpr std::size_t kRowSuffix = 4;
constexpr int kMoveDigits = 5;
// The strings of the record area: the font and the spacing of a page, whose digits at 435 and 451 are patched, and
// the fonts of the pitches.
constexpr std::size_t kPageFontString = 432;
constexpr std::size_t kPageFontDigit = 435;
constexpr std::size_t kPageSpacingString = 448;
constexpr std::size_t kPageSpacingDigit = 451;
constexpr std::size_t kWideFontString = 456;
constexpr std::size_t kNormalFontString = 468;
constexpr std::size_t kCompressedFontString = 492;
// The lines to the page, in hundreds and units: of a page, and of the page after the pitch code 3.
constexpr std::size_t kPageLines = 444;
constexpr std::size_t kPitchPageLines = 446;

constexpr int kPixelsPerInch = 96;  ///< of a picture that gives itself no size

/// Dark enough to print.
[[nodiscard]] bool isInk(Rgb colour) { return !isLightDot(colour); }

/// The number right-aligned with leading zeros, its sign first: the field of a relative move of a laser printer.
std::string intToSignedDigits(int value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    const auto wanted = static_cast<std::size_t>(width - 1);
    if (digits.size() < wanted) digits.insert(0, wanted - digits.size(), '0');
    return (value < 0 ? "-" : "+") + digits;
}

}  // namespace

DotSize EscapeRenderer::dotsPerInch() const {
    if (driver_.mode == PrintMode::Laser) return {kLaserDotsPerInch, kLaserDotsPerInch};
    return {kBandDotsPerInch, kDensityDots[static_cast<std::size_t>(density_ % kDensities)]};
}

bool EscapeRenderer::drawsTextAsGraphics() const {
    return driver_.graphics || driver_.mode == PrintMode::Graphic || driver_.mode == PrintMode::Laser;
}

void EscapeRenderer::resetRaster() {
    columns_.clear();
    columnsBelow_.clear();
    descends_ = false;
    density_ = 2;
    columnsPerCharacter_ = kCharacterColumns;
    inverted_ = false;
    doubled_ = false;
    run_.clear();
    runCollected_ = false;
    column_ = 0;
    blankDots_ = 0;
    if (driver_.mode != PrintMode::Laser) return;
    advanceDots_ = kLaserDotsPerInch / 10;
    if (laserArea_.size() > kPageFontDigit) laserArea_[kPageFontDigit] = '0';
    if (laserArea_.size() > kPageSpacingDigit) laserArea_[kPageSpacingDigit] = '3';
    laserPageLines(kPageLines);
}

/// The codes 0 to 9 of drawn text: the density with the columns of a character, and the effects. (10 and 11, the odd
/// and the even density of other printers, end lines here.)
void EscapeRenderer::graphicsControl(unsigned char c) {
    constexpr int kWideColumns = 14;
    constexpr int kNarrowColumns = 10;
    switch (c) {
        case 0:
        case 2:
        case 4:
            density_ = c;
            columnsPerCharacter_ = kCharacterColumns;
            break;
        case 1:
            density_ = 0;
            columnsPerCharacter_ = kWideColumns;
            break;
        case 3:
            density_ = 2;
            columnsPerCharacter_ = kNarrowColumns;
            break;
        case 6:
            inverted_ = true;
            if (density_ > 1) doubled_ = true;
            break;
        case 7: inverted_ = doubled_ = false; break;
        case 8: doubled_ = true; break;
        case 9: doubled_ = false; break;
        default: break;
    }
}

/// One column of the line and the dots of it that lie in the band below.
void EscapeRenderer::setColumn(unsigned char column, unsigned char below) {
    const auto add = [this](std::string& line, unsigned char top, unsigned char ninth) {
        line += static_cast<char>(top);
        if (doubled_) line += static_cast<char>(ninth);
    };
    add(columns_, column, inverted_ ? kNinthPin : 0);
    add(columnsBelow_, below, 0);
    if (below != 0) descends_ = true;
    if (density_ >= kBlankColumnDensity) {
        add(columns_, 0, 0);
        add(columnsBelow_, 0, 0);
    }
}

/// The shape of character c is download record c - 32: flags in its byte 2, the columns from its byte 4. A shape with
/// fewer columns than a character has is followed by blank columns, or by its last column again when its flags say so.
void EscapeRenderer::drawShape(unsigned char c) {
    const int index = c - kFirstShape;
    if (index < 0 || index >= std::ssize(driver_.downloadRecords)) return;
    const std::string& record = driver_.downloadRecords[static_cast<std::size_t>(index)];
    const auto flags = static_cast<unsigned char>(record.size() > kShapeFlags ? record[kShapeFlags] : 0);
    const std::string_view shape =
        record.size() > kShapeColumns ? std::string_view(record).substr(kShapeColumns) : std::string_view{};
    const int shift = (flags & kSitsOnTop ? 0 : 1) + (flags & kDescends ? kDescent : 0);
    unsigned char last = 0;
    for (int i = 0; i < columnsPerCharacter_; ++i) {
        unsigned char dots = 0;
        if (i < std::ssize(shape)) {
            dots = static_cast<unsigned char>(shape[static_cast<std::size_t>(i)]);
            last = dots;
        } else if (flags & kRepeatsLastColumn) {
            dots = last;
        }
        auto column = static_cast<unsigned char>(dots >> shift);
        const auto below = static_cast<unsigned char>(shift == 0 ? 0 : dots << (kBandDots - shift));
        if (inverted_) column = static_cast<unsigned char>(~column);
        setColumn(column, below);
    }
}

/// A character of kind 2 on a printer without graphics is loaded as it is printed: its record behind the download
/// header, in a slot of its own whose character codes are ";".
void EscapeRenderer::downloadCharacter(unsigned char c) {
    const int index = c - kFirstShape;
    if (index < 0 || index >= std::ssize(driver_.downloadRecords)) return;
    std::string record = driver_.downloadRecords[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < std::min<std::size_t>(2, record.size()); ++i) record[i] = kOnTheFlyCode;
    std::string slot = driver_.downloadHeader + record;
    slot.resize(std::max<std::size_t>(static_cast<std::size_t>(driver_.slotLength), slot.size()), '\0');
    put(slot);
}

std::string EscapeRenderer::graphicsHeader(int columns) const {
    std::string header(doubled_ ? kNinePinHeader : kEightPinHeaders[static_cast<std::size_t>(density_ % kDensities)]);
    header += static_cast<char>(columns & 0xFF);
    header += static_cast<char>(columns >> 8 & 0xFF);
    return header;
}

void EscapeRenderer::putAdvance(int multiple) {
    std::string advance(driver_.attributeString(2, 4));
    if (advance.empty()) return;
    const int value = static_cast<unsigned char>(advance.back());
    advance.back() = static_cast<char>(value * multiple & 0xFF);
    put(advance);
}

/// Modes 1 and 2: the drawn characters of the line as one bit-image line, then the dots below it one band lower. The
/// advance that follows is left as the line spacing, which the next line feed restores.
void EscapeRenderer::flushColumns() {
    if (columns_.empty()) return;
    const int count = static_cast<int>(columns_.size() / (doubled_ ? 2 : 1));
    put(graphicsHeader(count));
    put(columns_);
    if (descends_) {
        constexpr int kBelowBand = 8;
        constexpr int kRestSpaced = 4;
        constexpr int kRestTight = 1;
        put(std::string_view(&kCarriageReturn, 1));
        putAdvance(kBelowBand);
        put(std::string_view(&kLineFeed, 1));
        put(graphicsHeader(count));
        put(columnsBelow_);
        putAdvance(spacing_ ? kRestSpaced : kRestTight);
        pendingSpacing_ = true;
    }
    columns_.clear();
    columnsBelow_.clear();
    descends_ = false;
}

/// With the graphics switch: the characters of the line, with the wide print switched for each, then the advance of
/// one line. A line without characters advances by a line at its carriage return.
void EscapeRenderer::flushGraphicsLine(unsigned char lineEnd) {
    constexpr int kSpacedLine = 12;
    constexpr int kTightLine = 9;
    if (!runCollected_) {
        if (lineEnd == kCarriageReturn) putAdvance(spacing_ ? kSpacedLine : kTightLine);
        run_.clear();
        return;
    }
    const std::string run = std::exchange(run_, {});
    runCollected_ = false;
    bool wide = false;
    for (std::size_t at = 0; at < run.size();) {
        if (isAttributeCodeAt(run, at)) {
            attribute(static_cast<unsigned char>(run[at + 1]));
            at += kAttributeCodeSize;
            continue;
        }
        if (wideLine_ != wide) {
            putEntry(wideLine_ ? kWideOnEntry : kWideOffEntry);
            wide = wideLine_;
        }
        textCharacter(static_cast<unsigned char>(run[at]));
        ++at;
    }
    if (wide) putEntry(kWideOffEntry);
    putAdvance(spacing_ ? kSpacedLine : kTightLine);
}

// ---- laser printers

void EscapeRenderer::laserPageLines(std::size_t offset) {
    constexpr int kHundreds = 100;
    if (offset + 1 >= laserArea_.size()) return;
    const auto hundreds = static_cast<unsigned char>(laserArea_[offset]);
    const auto units = static_cast<unsigned char>(laserArea_[offset + 1]);
    // Nought leaves the form length of the output.
    if (const int lines = hundreds * kHundreds + units; lines > 0) pageLines_ = lines;
}

void EscapeRenderer::laserAreaString(std::size_t offset, std::size_t length) {
    if (offset < laserArea_.size()) put(std::string_view(laserArea_).substr(offset, length));
}

/// The pitch codes: 0 sixteenth, 2 tenth and 4 fifth of an inch to a character with the strings of the soft fonts
/// that print them, 3 the pitch of the page.
void EscapeRenderer::laserControl(unsigned char c) {
    constexpr int kCompressed = 15;
    constexpr int kNormal = 30;
    constexpr int kWide = 60;
    constexpr std::size_t kFontString = 10;
    constexpr std::size_t kPageString = 5;
    const bool fonts = !driver_.softFontsOff;
    switch (c) {
        case 0:
            advanceDots_ = kCompressed;
            if (driver_.softFonts >= 4) laserAreaString(kCompressedFontString, kFontString);
            break;
        case 2:
            advanceDots_ = kNormal;
            if (driver_.softFonts >= 2) laserAreaString(kNormalFontString, kFontString);
            break;
        case 4:
            advanceDots_ = kWide;
            if (fonts) laserAreaString(kWideFontString, kFontString);
            break;
        case 3:
            advanceDots_ = kNormal;
            laserPageLines(kPitchPageLines);
            if (laserArea_.size() > kPageSpacingDigit) {
                laserArea_[kPageFontDigit] = '1';
                laserArea_[kPageSpacingDigit] = '0';
            }
            if (fonts) {
                laserAreaString(kPageFontString, kPageString);
                laserAreaString(kPageSpacingString, kPageString);
            }
            break;
        default: putByte(c); break;
    }
}

/// Blanks become one move of the cursor, so that the columns keep their places whatever the soft font's widths.
void EscapeRenderer::laserCharacter(unsigned char c) {
    if (c == kEscape) {
        putByte(c);
    } else if (c <= 4) {
        laserControl(c);
    } else if (c == ' ') {
        blankDots_ += advanceDots_;
    } else {
        if (blankDots_ != 0) {
            put("\x1b*p" + intToSignedDigits(blankDots_, kMoveDigits) + "X");
            blankDots_ = 0;
        }
        textCharacter(c);
    }
}

// ---- pictures

/// The bars of a bar code of the size byte's module and height, which are given in dots of 1/600 inch, with its text.
/// The symbol is drawn at the dots across of the printer and stretched to its dots down. False for a type or data that
/// make no symbol.
bool EscapeRenderer::barCode(int size, char type, std::string_view data) {
    constexpr int kSizeDots = 600;
    const BarSymbol symbol = type == 'Z'    ? eanSymbol(data)
                             : type == '['  ? code39Symbol(data)
                             : type == '\\' ? code128Symbol(data)
                                            : BarSymbol{};
    if (symbol.empty()) return false;
    const auto [down, across] = dotsPerInch();
    const int module = (size & 15) + 4 + (size >= 128 ? 16 : 0);
    const int height = ((size >> 4 & 7) + 3) * module * 7;
    const BarDrawing drawing{std::max(1, module * across / kSizeDots), std::max(1, height * across / kSizeDots)};
    const DotSize area = drawing.size(symbol);
    if (!isPictureSizeAllowed({area.height, area.width})) return false;
    BitmapSurface surface({.dotsPerInch = across, .page = area, .printable = area}, {});
    if (!surface.beginPage()) return false;
    drawBarSymbol(surface, {}, symbol, drawing, TextStyle{});
    picture(surface.page(), {std::max(1, area.height * down / across), area.width});
    return true;
}

/// At the print position, filling the columns and lines that the placement asks for; where it gives only one of them
/// the picture keeps its proportions, and where it gives neither it has its own size at 96 pixels to the inch.
bool EscapeRenderer::placedPicture(const PictureReference& reference, const PictureObject& object) {
    const auto bytes = unpackPicture(object);
    if (!bytes) {
        raiseRuntimeError(Error::BadPrintObject);
        return false;
    }
    const auto file = readPictureFile(*bytes);
    if (!file || file->pixels.empty()) {
        raiseRuntimeError(Error::BadPictureData);
        return false;
    }
    const bool laser = driver_.mode == PrintMode::Laser;
    const auto [down, across] = dotsPerInch();
    const int cellDots = laser ? advanceDots_ : columnsPerCharacter_;
    const int lineDots = laser ? kLaserLineDots : kLineDots;
    const PixelSize pixels = file->pixels.size();
    // The placement comes from the print text, so the products are taken wide enough for any of its numbers.
    std::int64_t width = std::int64_t{std::max(reference.placement[3], 0)} * cellDots;
    std::int64_t height = std::int64_t{std::max(reference.placement[4], 0)} * lineDots;
    if (width == 0 && height == 0) {
        width = std::int64_t{pixels.width} * across / kPixelsPerInch;
        height = std::int64_t{pixels.height} * down / kPixelsPerInch;
    } else if (width == 0) {
        width = height * across * pixels.width / std::max<std::int64_t>(std::int64_t{pixels.height} * down, 1);
    } else if (height == 0) {
        height = width * down * pixels.height / std::max<std::int64_t>(std::int64_t{pixels.width} * across, 1);
    }
    const auto dots = [](std::int64_t value) {
        return static_cast<int>(std::clamp<std::int64_t>(value, 1, std::numeric_limits<int>::max()));
    };
    picture(file->pixels, {dots(height), dots(width)});
    return true;
}

/// The picture stretched to its size in dots, beside the characters of the line before it.
void EscapeRenderer::picture(const Picture& pixels, DotSize size) {
    const int cellDots = driver_.mode == PrintMode::Laser ? advanceDots_ : columnsPerCharacter_;
    const int lead = std::min(column_ * cellDots, kRowDots - 1);
    const int width = std::min(size.width, kRowDots - lead);
    if (!isPictureSizeAllowed({size.height, lead + width})) return;
    Picture dots({size.height, lead + width}, kWhiteRgb);
    dots.pasteScaled(pixels, {0, lead, size.height, width}, dots.bounds());
    if (driver_.mode == PrintMode::Laser) {
        laserRows(dots);
    } else {
        pictureBands(dots);
    }
}

/// Modes 1 and 2: bands of eight dots, each a bit-image line of its own, one band below the other; then the line
/// spacing of the text again.
void EscapeRenderer::pictureBands(const Picture& dots) {
    const PixelSize size = dots.size();
    const bool doubled = std::exchange(doubled_, false);
    put(std::string_view(&kCarriageReturn, 1));
    for (int top = 0; top < size.height; top += kBandDots) {
        put(graphicsHeader(size.width));
        for (int x = 0; x < size.width; ++x) {
            unsigned char column = 0;
            for (int dot = 0; dot < kBandDots; ++dot) {
                if (top + dot < size.height && isInk(dots.at({top + dot, x})))
                    column |= static_cast<unsigned char>(0x80 >> dot);
            }
            putByte(column);
        }
        put(std::string_view(&kCarriageReturn, 1));
        putAdvance(kBandDots);
        put(std::string_view(&kLineFeed, 1));
    }
    doubled_ = doubled;
    put(driver_.attributeString(1, 3 - static_cast<int>(spacing_)));
}

/// A laser printer: one raster row of 214 bytes for each row of dots, framed as driver entry 4 gives: a prefix of 12
/// bytes and an escape of 7 before it, a zero byte and a suffix of 4 after it.
void EscapeRenderer::laserRows(const Picture& dots) {
    const std::string& frame = driver_.entry(4);
    const std::string_view parts(frame);
    const auto part = [&](std::size_t from, std::size_t length) {
        return from < parts.size() ? parts.substr(from, length) : std::string_view{};
    };
    const std::string_view prefix = part(0, kRowPrefix);
    const std::string_view escape = part(kRowPrefix, kRowEscape);
    const std::string_view suffix = part(kRowPrefix + kRowEscape, kRowSuffix);
    std::string row(kRowBytes, '\0');
    for (int y = 0; y < dots.size().height; ++y) {
        std::fill(row.begin(), row.end(), '\0');
        for (int x = 0; x < dots.size().width; ++x) {
            if (isInk(dots.at({y, x}))) row[static_cast<std::size_t>(x) / 8] |= static_cast<char>(0x80 >> (x % 8));
        }
        put(prefix);
        put(escape);
        put(row);
        put(std::string_view("\0", 1));
        put(suffix);
    }
}

}  // namespace tuvak::inline print
