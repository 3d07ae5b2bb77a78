#include "print/print_line_walker.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "graphics/picture_files.h"
#include "graphics/picture_store.h"
#include "interp/output_options.h"
#include "print/barcodes.h"
#include "print/printer_driver.h"
#include "print/qr_code.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/settings.h"
#include "screen/palette.h"

namespace tuvak::inline print {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kFormFeed = '\f';
constexpr char kEscapeLead = '\x02';
constexpr char kEscapeBrace = '{';
constexpr int kFittedField = 0x13;
constexpr int kLeftField = 0x14;
constexpr int kCentredField = 0x15;
constexpr int kRightField = 0x16;
constexpr int kPageCentredField = 0x18;
constexpr int kHighestAttributeFont = 'Y';
constexpr int kQrSlot = 40;
constexpr std::size_t kQrLimit = 1000;
constexpr int kBoldWeight = 700;
/// In the style byte of a font, the last of its numbers.
constexpr int kItalicStyle = 0x40;
constexpr int kUnderlineStyle = 0x80;

/// At 600 dots to the inch: ten characters and six lines to the inch.
constexpr int kCellsPerInch = 10;
constexpr int kLinesPerInch = 6;

/// Strokes of a line-drawing character on a grid of five positions across and down: "M" moves, "L" draws.
struct BoxStrokes {
    char16_t character;
    std::string_view strokes;
};

constexpr BoxStrokes kBoxStrokes[] = {
    {u'\u2502', "M20L24"},
    {u'\u2524', "M20L24M02L22"},
    {u'\u2561', "M20L24M01L21M03L23"},
    {u'\u2555', "M01L21L24M03L23"},
    {u'\u2563', "M01L11L10M03L13L14M30L34"},
    {u'\u2551', "M10L14M30L34"},
    {u'\u2557', "M01L31L34M03L13L14"},
    {u'\u255D', "M01L11L10M03L33L30"},
    {u'\u255B', "M03L23L20M01L21"},
    {u'\u2510', "M02L22L24"},
    {u'\u2514', "M20L22L42"},
    {u'\u2534', "M02L42M20L22"},
    {u'\u252C', "M02L42M22L24"},
    {u'\u251C', "M20L24M22L42"},
    {u'\u2500', "M02L42"},
    {u'\u253C', "M20L24M02L42"},
    {u'\u255E', "M20L24M21L41M23L43"},
    {u'\u255A', "M10L13L43M30L31L41"},
    {u'\u2554', "M14L11L41M34L33L43"},
    {u'\u2569', "M01L11L10M30L31L41M03L43"},
    {u'\u2566', "M01L41M03L13L14M34L33L43"},
    {u'\u2560', "M10L14M30L31L41M34L33L43"},
    {u'\u2550', "M01L41M03L43"},
    {u'\u256C', "M10L11L01M03L13L14M30L31L41M34L33L43"},
    {u'\u2567', "M01L41M03L43M20L21"},
    {u'\u2564', "M01L41M03L43M23L24"},
    {u'\u2558', "M20L23L43M21L41"},
    {u'\u2552', "M24L21L41M23L43"},
    {u'\u256A', "M01L41M03L43M20L21M23L24"},
    {u'\u2518', "M02L22L20"},
    {u'\u250C', "M24L22L42"},
    {u'\u2562', "M02L12M10L14M30L34"},
    {u'\u255F', "M10L14M30L34M32L42"},
};

/// Eighths of the cell at the five grid positions.
constexpr std::array<int, 5> kGridEighths = {0, 3, 4, 5, 8};

const BoxStrokes* boxStrokesOf(char16_t character) {
    const auto found = std::ranges::find(kBoxStrokes, character, &BoxStrokes::character);
    return found == std::end(kBoxStrokes) ? nullptr : found;
}

bool isBlock(char16_t character) { return character >= u'\u2580' && character <= u'\u2593'; }

bool isDrawn(char16_t character) { return isBlock(character) || boxStrokesOf(character) != nullptr; }

/// The number at the start of a fixed-width field, or 0.
int numberIn(std::string_view field) {
    int value = 0;
    bool negative = false;
    std::size_t at = field.find_first_of("0123456789");
    if (at == std::string_view::npos) return 0;
    negative = at > 0 && field[at - 1] == '-';
    for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) value = value * 10 + (field[at] - '0');
    return negative ? -value : value;
}

/// The zoom of the running utility's option "zo", else that of `.zoom`: across and down, in ten-thousandths.
std::array<long, 2> printZoom() {
    constexpr long kWhole = 10000;
    constexpr long kPercent = 100;
    const auto& option = outputOptions().zoom;
    const bool given = option != OutputOptions().zoom;
    const std::array<int, 3> zoom = given ? option : settings().print.zoom;
    const long divisor = std::max(zoom[2], 1) * kPercent;
    const auto factor = [&](int percent) { return percent > 0 ? percent * kWhole / divisor : kWhole; };
    return {factor(zoom[0]), factor(zoom[1])};
}

}  // namespace

int PrintLineWalker::across(long dots) const { return static_cast<int>(dots * zoom_[0] / kZoomWhole); }

int PrintLineWalker::down(long dots) const { return static_cast<int>(dots * zoom_[1] / kZoomWhole); }

PrintLineWalker::PrintLineWalker(PageSurface& surface)
    : surface_(surface),
      geometry_(surface.geometry()),
      zoom_(printZoom()),
      cellWidth_(across(geometry_.dotsPerInch / kCellsPerInch)),
      lineHeight_(down(geometry_.dotsPerInch / kLinesPerInch)),
      linesPerInch_(kLinesPerInch) {
    // The numbers of a driver's font stand as in a font definition: the size second, the weight fourth, the style last.
    constexpr std::size_t kSize = 1;
    constexpr std::size_t kWeight = 3;
    constexpr std::size_t kStyle = 6;
    const PrinterDriver driver = printerDriver();
    if (driver.mode == PrintMode::PagePrinter) pageDriver_ = std::make_shared<const PrinterDriver>(driver);
    for (const DriverFont& font : driver.fonts) {
        driverFonts_.push_back({.face = font.face,
                                .bold = font.numbers[kWeight] >= kBoldWeight,
                                .italic = (font.numbers[kStyle] & kItalicStyle) != 0,
                                .underline = (font.numbers[kStyle] & kUnderlineStyle) != 0,
                                .size = font.numbers[kSize]});
    }
}

const PrintLineWalker::FontEntry* PrintLineWalker::fontOf(std::uint16_t attribute) const {
    const int number = attribute >> 8;
    if (const auto font = fonts_.find(number); font != fonts_.end()) return &font->second;
    if (number < 1 || number > std::ssize(driverFonts_)) return nullptr;
    return &driverFonts_[static_cast<std::size_t>(number - 1)];
}

bool PrintLineWalker::beginPage() {
    if (pageOpen_) return true;
    pageOpen_ = true;
    x_ = fieldStart_ = leftStart_;
    y_ = 0;
    if (!surface_.beginPage() || (pageStart_ && !pageStart_(surface_, ++pageNumber_))) failed_ = true;
    return !failed_;
}

bool PrintLineWalker::endPage() {
    if (!pageOpen_) return !failed_;
    placeField(kLeftField);
    pageOpen_ = false;
    if (!surface_.endPage()) failed_ = true;
    return !failed_;
}

bool PrintLineWalker::ensurePage() { return pageOpen_ || beginPage(); }

void PrintLineWalker::lineFeed() {
    y_ += lineStep_.value_or(lineHeight_);
    if (y_ + lineHeight_ > geometry_.printable.height) {
        endPage();
        beginPage();
    }
}

TextStyle PrintLineWalker::styleOf(std::uint16_t attribute) const {
    TextStyle style;
    style.colour = coloursOfAttribute(attribute).foreground;
    style.cellWidth = cellWidth_;
    style.lineHeight = lineHeight_;
    if (const FontEntry* font = fontOf(attribute)) {
        style.family = fontFamilyOfFace(font->face);
        style.bold = font->bold;
        style.italic = font->italic;
        style.fontHeight = fontHeightOf(font->size);
    }
    style.bold |= control_.bold;
    style.italic |= control_.italic;
    if (control_.size != 0) style.fontHeight = fontHeightOf(control_.size);
    return style;
}

/// The height of a font's size value, in dots: thirty of them make a font one line high at the lines to the inch of
/// the page, whatever its resolution. A size of 0 keeps the line's height.
int PrintLineWalker::fontHeightOf(int size) const {
    constexpr long kSizeDivisor = 3000;
    constexpr long kPercent = 100;
    if (size == 0) return 0;
    const long height = down(std::labs(size) * geometry_.dotsPerInch * kPercent / (linesPerInch_ * kSizeDivisor));
    return static_cast<int>(std::max(1L, height));
}

void PrintLineWalker::drawRun(int x, std::u16string_view text, std::uint16_t attribute, bool inCells) {
    if (text.empty()) return;
    TextStyle style = styleOf(attribute);
    style.fixedPitch |= inCells;
    if (const auto background = backgroundOf(attribute))
        surface_.fillRect({y_, x, lineHeight_, static_cast<int>(text.size()) * cellWidth_}, *background);
    surface_.drawText({baseLine(), x}, text, style);
    underline(x, static_cast<int>(text.size()) * cellWidth_, attribute);
}

/// A font that underlines draws a line under the whole run, a little below the base line; a large font's is heavier.
void PrintLineWalker::underline(int x, int width, std::uint16_t attribute) {
    constexpr int kLargeSize = 500;
    constexpr int kDotsBelow = 8;
    const FontEntry* font = fontOf(attribute);
    if (!(font && font->underline) && !control_.underline) return;
    if (width <= 0) return;
    const int weight = font && font->size > kLargeSize ? 2 : 1;
    const int pen = std::max(1, weight * geometry_.dotsPerInch / 300);
    const int y = baseLine() + kDotsBelow * geometry_.dotsPerInch / 600;
    surface_.drawLine({y, x}, {y, x + width}, pen, coloursOfAttribute(attribute).foreground);
}

/// The colours of an attribute's low byte; 0 is black on white. A background is drawn unless it is white or the
/// text's own colour.
ColourPair PrintLineWalker::coloursOfAttribute(std::uint16_t attribute) {
    constexpr CellAttribute kBlackOnWhite = 0xF0;
    const auto colours = static_cast<CellAttribute>(attribute & (kColourMask | kUserColourFlag));
    return coloursOf(colours == 0 ? kBlackOnWhite : colours);
}

std::optional<Rgb> PrintLineWalker::backgroundOf(std::uint16_t attribute) {
    const ColourPair colours = coloursOfAttribute(attribute);
    if (colours.background == colours.foreground || colours.background == kWhiteRgb) return std::nullopt;
    return colours.background;
}

void PrintLineWalker::placeField(int code) {
    const std::u16string& text = field_.text;
    const int nominal = static_cast<int>(text.size()) * cellWidth_;
    if (!text.empty()) {
        std::u16string_view shown = text;
        int at = fieldStart_;
        bool inCells = false;
        if (code == kRightField || code == kCentredField || code == kPageCentredField) {
            const std::size_t first = shown.find_first_not_of(u' ');
            shown = first == std::u16string_view::npos ? std::u16string_view{} : shown.substr(first);
            shown = shown.substr(0, shown.find_last_not_of(u' ') + 1);
            const int width = surface_.measureText(shown, styleOf(attribute_));
            if (code == kRightField) at = fieldStart_ + nominal - width;
            if (code == kCentredField) at = fieldStart_ + (nominal - width) / 2;
            if (code == kPageCentredField) at = (geometry_.printable.width - width) / 2;
        } else if (code == kFittedField) {
            // Digits wider than the cells give up the field's leading blanks and end where the field ends; narrower
            // ones stand one to a cell, so that figures line up in columns.
            const TextStyle style = styleOf(attribute_);
            if (surface_.measureText(u"0", style) > cellWidth_) {
                shown = shown.substr(std::min(shown.find_first_not_of(u' '), shown.size()));
                at = fieldStart_ + nominal - surface_.measureText(shown, style);
            } else {
                inCells = true;
            }
        }
        drawRun(at, shown, attribute_, inCells);
    }
    field_.text.clear();
    x_ = fieldStart_ = fieldStart_ + nominal;
}

void PrintLineWalker::applyAttribute(std::uint16_t attribute) {
    if ((attribute >> 8) == 0) attribute = static_cast<std::uint16_t>((attribute_ & 0xFF00) | (attribute & 0xFF));
    attribute_ = attribute;
    if (!pageDriver_) return;
    // The colour's three octal digits choose the driver's strings, which are records of pitch, spacing and face.
    constexpr int kDirectStrings = 3;
    constexpr int kDirectBase = 6;
    const int code = attrToLangCode(attribute & 0xFF);
    const int low = code % 8;
    const int style = code / 8 % 8;
    const int top = code / 64 % 8;
    if (top == kDirectStrings && (style | low) != 0) {
        applyControlRecords(pageDriver_->entry(kDirectBase + low));
        applyControlRecords(pageDriver_->entry(kDirectBase + style));
    } else {
        // Choosing the font takes its face and pitch afresh, before the strings change them.
        control_ = {.linesPerInch = control_.linesPerInch};
        applyControlRecords(pageDriver_->attributeString(0, low));
        applyControlRecords(pageDriver_->attributeString(1, style));
        applyControlRecords(pageDriver_->attributeString(2, top));
    }
}

/// Records of a code and its value: 0 (alone) resets, 1 sets the font's size, 2 the characters to the inch (from 100
/// in hundredths), 3 or 6 bold, 4 or 7 italic, 5 or 8 underlining (value 1 on, 0 off), 15 the lines to the inch (6
/// for values below 7, else 8). Others are stepped over.
void PrintLineWalker::applyControlRecords(std::string_view records) {
    enum Code { Reset = 0, Size = 1, Pitch = 2, Bold = 3, Italic = 4, Underline = 5, Spacing = 15 };
    constexpr int kAlsoBold = 6;
    constexpr int kAlsoItalic = 7;
    constexpr int kAlsoUnderline = 8;
    constexpr int kHundredths = 100;
    constexpr int kTightSpacingFrom = 7;
    constexpr int kTightLines = 8;
    for (std::size_t at = 0; at < records.size();) {
        const int code = static_cast<unsigned char>(records[at]);
        if (code == Reset) {
            control_ = {};
            ++at;
            continue;
        }
        if (at + 1 >= records.size()) break;
        const int value = static_cast<unsigned char>(records[at + 1]);
        at += 2;
        switch (code) {
            case Size: control_.size = value; break;
            case Pitch: control_.hundredthsPerInch = value >= kHundredths ? value : value * kHundredths; break;
            case Bold:
            case kAlsoBold: control_.bold = value != 0; break;
            case Italic:
            case kAlsoItalic: control_.italic = value != 0; break;
            case Underline:
            case kAlsoUnderline: control_.underline = value != 0; break;
            case Spacing: control_.linesPerInch = value < kTightSpacingFrom ? kLinesPerInch : kTightLines; break;
            default: break;
        }
    }
    linesPerInch_ = control_.linesPerInch;
    cellWidth_ = across(geometry_.dotsPerInch * kHundredths / std::max(control_.hundredthsPerInch, 1));
    lineHeight_ = down(geometry_.dotsPerInch / linesPerInch_);
    lineStep_.reset();
}

void PrintLineWalker::drawCharacter(char16_t character) {
    const TextStyle style = styleOf(attribute_);
    const int left = x_;
    const int top = y_;
    if (isBlock(character)) {
        DotRect cell{top, left, lineHeight_, cellWidth_};
        if (character == u'\u2580') cell.height /= 2;
        if (character == u'\u2584') cell = {top + lineHeight_ / 2, left, lineHeight_ - lineHeight_ / 2, cellWidth_};
        if (character == u'\u258C') cell.width /= 2;
        if (character == u'\u2590') cell = {top, left + cellWidth_ / 2, lineHeight_, cellWidth_ - cellWidth_ / 2};
        surface_.fillRect(cell, style.colour);
    } else if (const BoxStrokes* box = boxStrokesOf(character)) {
        const int pen = std::max(1, geometry_.dotsPerInch / 150);
        DotPoint pen_at{top, left};
        const std::string_view strokes = box->strokes;
        for (std::size_t at = 0; at + 2 < strokes.size() + 1; at += 3) {
            const DotPoint point{top + lineHeight_ * kGridEighths[static_cast<std::size_t>(strokes[at + 2] - '0')] / 8,
                                 left + cellWidth_ * kGridEighths[static_cast<std::size_t>(strokes[at + 1] - '0')] / 8};
            if (strokes[at] == 'L') surface_.drawLine(pen_at, point, pen, style.colour);
            pen_at = point;
        }
    }
    x_ = fieldStart_ = left + cellWidth_;
}

std::size_t PrintLineWalker::barCode(std::string_view text, std::size_t at) {
    const int parameter = static_cast<unsigned char>(text[at + 1]);
    const char type = text[at + 2];
    const std::size_t dataStart = at + 3;
    std::size_t dataEnd = text.find(kAttributeCode, dataStart);
    if (dataEnd == std::string_view::npos) dataEnd = text.size();
    const std::string_view data = text.substr(dataStart, dataEnd - dataStart);
    const std::size_t next = std::min(text.size(), dataEnd + kAttributeCodeSize);
    const int module = (parameter & 15) + 4 + (parameter >= 128 ? 16 : 0);
    const int height = ((parameter >> 4 & 7) + 3) * module * 70 / 10;
    const int scaledModule = std::max(1, across(module * geometry_.dotsPerInch / 600));
    const int scaledHeight = down(height * geometry_.dotsPerInch / 600);
    if (type == ']') {
        const std::string utf8 = textToUtf8(data).substr(0, kQrLimit);
        const int size = ((parameter >> 3) & 16) + ((parameter >> 4) & 7) + (parameter & 8);
        if (makeQrCode(kQrSlot, static_cast<QrLevel>(parameter & 3), size, utf8)) {
            const StoredPicture* slot = imageHandleSlot(kQrSlot);
            const PixelSize pixels = slot->pixels.size();
            const DotRect area{y_, x_, down(pixels.height), across(pixels.width)};
            if (!surface_.drawPicture(area, {&slot->pixels, {}, 24})) failed_ = true;
            x_ = fieldStart_ = x_ + area.width;
            releasePictureSlot(kQrSlot);
        }
        return next;
    }
    const BarSymbol symbol = type == 'Z'    ? eanSymbol(data)
                             : type == '['  ? code39Symbol(data)
                             : type == '\\' ? code128Symbol(data)
                                            : BarSymbol{};
    drawBarSymbol(surface_, {y_, x_}, symbol, {scaledModule, scaledHeight}, styleOf(attribute_));
    x_ = fieldStart_ = x_ + symbol.width * scaledModule;
    return next;
}

std::size_t PrintLineWalker::escape(std::string_view text, std::size_t at) {
    // 2 '{' letter: the letter stands at + 2.
    constexpr std::size_t kFieldSize = 5;
    constexpr std::size_t kFontNumbers = 7;
    constexpr std::size_t kLineSize = 35;
    const std::size_t letter = at + 2;
    if (letter >= text.size()) return text.size();
    const char kind = text[letter];
    if (kind == 'F') {
        const std::size_t end = text.find('}', letter);
        const std::string_view body =
            text.substr(letter + 1, (end == std::string_view::npos ? text.size() : end) - letter - 1);
        if (body.size() >= kFontNumbers * kFieldSize) {
            FontEntry entry;
            entry.face = textToUtf8(body.substr(kFontNumbers * kFieldSize));
            entry.bold = numberIn(body.substr(3 * kFieldSize, kFieldSize)) >= kBoldWeight;
            const int style = numberIn(body.substr(6 * kFieldSize, kFieldSize));
            entry.italic = (style & kItalicStyle) != 0;
            entry.underline = (style & kUnderlineStyle) != 0;
            entry.size = numberIn(body.substr(kFieldSize, kFieldSize));
            fonts_[numberIn(body.substr(0, kFieldSize))] = entry;
        }
        return end == std::string_view::npos ? text.size() : end + 1;
    }
    if (kind == 'X') return pageGeometry(text, letter);
    if (kind == 'L') {
        drawFrame(text.substr(letter + 1, kLineSize));
        return std::min(text.size(), letter + 1 + kLineSize);
    }
    // A move of the print position, by the number after the letter and a signed second number when one follows. A
    // closing brace belongs to it.
    std::size_t size = kFieldSize;
    const bool second = letter + 1 + kFieldSize < text.size() &&
                        (text[letter + 1 + kFieldSize] == '+' || text[letter + 1 + kFieldSize] == '-');
    if (second) size *= 2;
    const int across = numberIn(text.substr(letter, kFieldSize + 1));
    const std::optional<int> down =
        second ? std::optional(numberIn(text.substr(letter + 1 + kFieldSize, kFieldSize))) : std::nullopt;
    movePosition(static_cast<unsigned char>(kind), across, down);
    std::size_t end = std::min(text.size(), letter + 1 + size);
    if (end < text.size() && text[end] == '}') ++end;
    return end;
}

/// A letter from "!" on moves by columns: "=" to a column, any other on by so many ("-" back); the second number, a
/// row of the screen, leaves the line where it is. A blank or a control code moves in tenths of a millimetre: code 0
/// on from the position, the others to a place on the page (down only when the second number is given). Code 1 with
/// -2 makes the second number the step from one line to the next; the text keeps its height.
void PrintLineWalker::movePosition(int letter, int across, std::optional<int> down) {
    constexpr int kFirstColumnLetter = '!';
    constexpr int kColumnLetter = '=';
    constexpr int kRelativeLetter = 0;
    constexpr int kSettingLetter = 1;
    constexpr int kLineHeight = -2;
    constexpr long kTenthsPerInch = 254;
    if (letter >= kFirstColumnLetter) {
        x_ = fieldStart_ = (letter == kColumnLetter ? leftStart_ : x_) + across * cellWidth_;
        return;
    }
    const auto dotsAcross = [&](long tenths) { return this->across(tenths * geometry_.dotsPerInch / kTenthsPerInch); };
    const auto dotsDown = [&](long tenths) { return this->down(tenths * geometry_.dotsPerInch / kTenthsPerInch); };
    if (letter == kSettingLetter && across < 0) {
        if (across == kLineHeight && down && *down > 0) lineStep_ = dotsDown(*down);
        return;
    }
    if (letter == kRelativeLetter) {
        x_ = std::max(0, x_ + dotsAcross(across));
        if (down) y_ = std::max(0, y_ + dotsDown(*down));
    } else {
        x_ = std::max(0, dotsAcross(across));
        if (down) y_ = std::max(0, dotsDown(*down));
    }
    fieldStart_ = x_;
}

/// The "X" escape: six numbers at fixed places after the letter, added to the left margin (columns), the top margin
/// (lines), the top position, the left position (tenths of a millimetre) and two values kept with the page. Lines then
/// begin at the left position, or at the left margin while that is -1.
std::size_t PrintLineWalker::pageGeometry(std::string_view text, std::size_t letter) {
    constexpr std::size_t kPlaces[] = {1, 4, 8, 14, 20, 26};
    constexpr std::size_t kGeometrySize = 32;
    constexpr std::size_t kLongestGeometry = 40;
    constexpr int kTenthsPerInch = 254;
    const std::string_view body = text.substr(letter, kGeometrySize + 1);
    std::array<int, std::size(kPlaces)> values{};
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (kPlaces[index] < body.size())
            values[index] = numberIn(body.substr(kPlaces[index], kPlaces[index] == 1 ? 3 : 6));
    }
    setting_.leftMargin += values[0];
    setting_.topMargin += values[1];
    setting_.top += values[2];
    setting_.left += values[3];
    setting_.kept[0] += values[4];
    setting_.kept[1] += values[5];
    leftStart_ = setting_.left == -1 ? setting_.leftMargin * cellWidth_
                                     : across(setting_.left * geometry_.dotsPerInch / kTenthsPerInch);
    x_ = fieldStart_ = leftStart_;
    // The header line of a print file closes its numbers with a brace.
    const std::size_t close = text.find('}', letter);
    if (close != std::string_view::npos && close - letter <= kLongestGeometry) return close + 1;
    return std::min(text.size(), letter + 1 + kGeometrySize);
}

/// Seven fields of five characters: top, left, height, width, thickness, pen colour and fill colour. A field that
/// begins with "P" is in points; otherwise heights are in lines and widths in tenths of a column. A thickness that
/// begins with "A" places the frame from the page's corner, else from the print position. A thickness up to 1047 draws
/// a filled box outlined by a pen that thick; from 1048 on, only the outline, with a pen of 2047 less the value.
void PrintLineWalker::drawFrame(std::string_view command) {
    constexpr std::size_t kFieldSize = 5;
    constexpr int kOutlineOnly = 1048;
    constexpr int kOutlineBase = 2047;
    constexpr int kPointsPerInch = 72;
    constexpr int kTenths = 10;
    if (command.size() < 7 * kFieldSize) return;
    const auto field = [&](int index) {
        return command.substr(static_cast<std::size_t>(index) * kFieldSize, kFieldSize);
    };
    const auto measure = [&](int index, int unit, int divisor) {
        const std::string_view text = field(index);
        const int value = numberIn(text);
        return text.find('P') != std::string_view::npos ? across(value * geometry_.dotsPerInch / kPointsPerInch)
                                                        : value * unit / divisor;
    };
    const bool absolute = field(4).find('A') != std::string_view::npos;
    const int top = measure(0, lineHeight_, 1) + (absolute ? 0 : y_);
    const int left = measure(1, cellWidth_, kTenths) + (absolute ? 0 : x_);
    int height = measure(2, lineHeight_, 1);
    int width = measure(3, cellWidth_, kTenths);
    if (height == 0) height = geometry_.printable.height - top;
    if (width == 0) width = geometry_.printable.width - left;
    const int thickness = numberIn(field(4));
    const int pen = std::max(
        1, across((thickness >= kOutlineOnly ? kOutlineBase - thickness : thickness) * geometry_.dotsPerInch / 600));
    const auto colourOf = [](int code, bool foreground) {
        constexpr int kAttributeCodes = 256;
        if (code > kAttributeCodes)
            return standardPalette()[static_cast<std::size_t>((code - kAttributeCodes) % kPaletteSize)];
        return standardPalette()[static_cast<std::size_t>(foreground ? code & 0x0F : code >> 4 & 0x0F)];
    };
    const Rgb penColour = colourOf(numberIn(field(5)), true);
    if (thickness < kOutlineOnly) {
        const DotRect box{top, left, std::max(height, pen), std::max(width, pen)};
        if (height > pen && width > pen) surface_.fillRect(box, colourOf(numberIn(field(6)), false));
        if (height <= pen || width <= pen) {
            surface_.fillRect(box, penColour);
            return;
        }
    }
    // The pen lies inside the frame.
    const int half = pen / 2;
    const int right = left + width - half;
    const int bottom = top + height - half;
    const DotPoint corners[] = {{top + half, left + half}, {top + half, right}, {bottom, right}, {bottom, left + half}};
    for (std::size_t i = 0; i < 4; ++i) surface_.drawLine(corners[i], corners[(i + 1) % 4], pen, penColour);
}

bool PrintLineWalker::write(std::string_view piece) {
    std::string joined;
    std::string_view text = piece;
    if (!pending_.empty()) {
        joined = std::exchange(pending_, {});
        joined += piece;
        text = joined;
    }
    const std::int64_t start = consumed_;
    consumed_ += static_cast<std::int64_t>(piece.size());
    for (std::size_t at = 0; at < text.size() && !failed_;) {
        const char c = text[at];
        if (c == kCarriageReturn) {
            placeField(kLeftField);
            x_ = fieldStart_ = leftStart_;
            ++at;
        } else if (c == kLineFeed) {
            placeField(kLeftField);
            if (ensurePage()) lineFeed();
            ++at;
        } else if (c == kFormFeed) {
            endPage();
            ++at;
        } else if (isAttributeCodeAt(text, at)) {
            if (!ensurePage()) break;
            placeField(kLeftField);
            if (static_cast<unsigned char>(text[at + 2]) > kHighestAttributeFont) {
                at = barCode(text, at);
            } else {
                applyAttribute(static_cast<std::uint16_t>(static_cast<unsigned char>(text[at + 1]) |
                                                          static_cast<unsigned char>(text[at + 2]) << 8));
                at += kAttributeCodeSize;
            }
        } else if (c == kEscapeLead && at + 1 < text.size() && text[at + 1] == kEscapeBrace) {
            if (!ensurePage()) break;
            placeField(kLeftField);
            if (at + 2 < text.size() && std::string_view("OSH").find(text[at + 2]) != std::string_view::npos) {
                const std::int64_t offset = start - static_cast<std::int64_t>(text.size() - piece.size());
                const auto end = pictureRecord(text, at, offset + static_cast<std::int64_t>(at));
                if (!end) {
                    pending_ = text.substr(at);
                    break;
                }
                at = *end;
                continue;
            }
            at = escape(text, at);
        } else if (isAttributeSwitch(static_cast<unsigned char>(c))) {
            int code = static_cast<unsigned char>(c);
            ++at;
            if ((code == kRightField || code == kCentredField) && at < text.size() && text[at] == c) {
                ++at;
                if (code == kCentredField) code = kPageCentredField;
                if (code == kRightField)
                    fieldStart_ = geometry_.printable.width - static_cast<int>(field_.text.size()) * cellWidth_;
            }
            placeField(code);
        } else {
            if (!ensurePage()) break;
            const char16_t character = isTokenAt(text, at) ? tokenAt(text, at) : byteToUnicode(c);
            at += codedSizeAt(text, at);
            if (isDrawn(character)) {
                placeField(kLeftField);
                drawCharacter(character);
            } else {
                field_.text += character;
            }
        }
    }
    if (pageOpen_) placeField(kLeftField);
    return !failed_;
}

std::optional<std::size_t> PrintLineWalker::pictureRecord(std::string_view text, std::size_t at, std::int64_t offset) {
    const std::string_view record = text.substr(at);
    if (record[2] == 'O') {
        ReadObject read = readPictureObject(record);
        if (read.state == RecordRead::Incomplete) return std::nullopt;
        if (read.state == RecordRead::Damaged) {
            raiseRuntimeError(Error::BadPrintObject);
            failed_ = true;
            return text.size();
        }
        objects_.insert_or_assign(offset, std::move(read.object));
        lastObject_ = offset;
        return at + read.size;
    }
    if (record.size() < kPictureReferenceSize) return std::nullopt;
    const auto reference = readPictureReference(record);
    const PictureObject* object = reference ? objectOf(*reference) : nullptr;
    if (!object) {
        raiseRuntimeError(Error::BadPrintObject);
        failed_ = true;
    } else if (!drawStoredPicture(*reference, *object)) {
        failed_ = true;
    }
    return at + kPictureReferenceSize;
}

/// The object at the reference's offset when the output is a print file read from its start, else the one just
/// before the reference, else any met with its check value, else the one that the job keeps.
const PictureObject* PrintLineWalker::objectOf(const PictureReference& reference) const {
    for (const std::int64_t offset : {reference.objectOffset, lastObject_}) {
        const auto found = objects_.find(offset);
        if (found != objects_.end() && checkValueOf(found->second) == reference.checkValue) return &found->second;
    }
    // A print file printed line by line reaches the walker with other offsets than it has on disk.
    for (const auto& [offset, object] : objects_) {
        if (checkValueOf(object) == reference.checkValue) return &object;
    }
    return jobPictureObject(reference);
}

/// At the print position, filling the columns and lines that the placement asks for; where it gives only one of them
/// the picture keeps its proportions, and where it gives neither it has its own size at 96 pixels to the inch.
bool PrintLineWalker::drawStoredPicture(const PictureReference& reference, const PictureObject& object) {
    constexpr int kPixelsPerInch = 96;
    const auto bytes = unpackPicture(object);
    if (!bytes) {
        raiseRuntimeError(Error::BadPrintObject);
        return false;
    }
    const auto picture = readPictureFile(*bytes);
    if (!picture || picture->pixels.empty()) {
        raiseRuntimeError(Error::BadPictureData);
        return false;
    }
    const PixelSize pixels = picture->pixels.size();
    const DotSize natural{down(pixels.height * geometry_.dotsPerInch / kPixelsPerInch),
                          across(pixels.width * geometry_.dotsPerInch / kPixelsPerInch)};
    const DotSize size = placedPictureSize(reference, pixels, DotSize{lineHeight_, cellWidth_}, natural);
    const bool isJpeg = picture->format == PictureFormat::Jpeg;
    const PagePicture page{&picture->pixels, isJpeg ? std::string_view(*bytes) : std::string_view{},
                           picture->bitsPerPixel};
    // The field's own blanks give the picture its room on the line.
    return surface_.drawPicture({y_, x_, size.height, size.width}, page);
}

}  // namespace tuvak::inline print
