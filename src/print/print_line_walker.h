#pragma once

// Lays printed lines out on a page surface. The lines are internal text with the codes of the print channel:
//   CR  back to the left start          LF  to the next line, and to the next page below the printable area
//   FF  the page ends                   1 lo hi  a new attribute; a high byte 0 keeps the font
//   1 p t data 1 x x  with t above 'Y': a bar code ('Z' EAN, '[' Code 39, '\' Code 128, ']' QR code)
//   2 '{' letter ...  an escape: "F" defines a font, "L" draws a frame, a line or a box, "O" holds a picture and "S"
//                    or "H" draws it (print/picture_records.h), "X" sets the page's margins and where lines begin,
//                    "=" moves to a column and any other letter on by columns; a blank or a control code moves
//                    in tenths of a millimetre
//   19 to 24  end the field before them and place it: 22 right, 21 centred (twice: on the page), 24 on the page,
//             19 fitted to its cells
// Block and line-drawing characters are drawn, each in its own cell. Every field keeps its place on the cell grid.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/page_surface.h"
#include "print/picture_records.h"
#include "screen/palette.h"

namespace tuvak::inline print {

struct PrinterDriver;

class PrintLineWalker {
public:
    explicit PrintLineWalker(PageSurface& surface);

    /// False after an error of the surface, which has been raised.
    bool write(std::string_view text);
    /// Ends the open page, if there is one.
    bool endPage();
    bool beginPage();

    /// Drawn on each page as it begins, before its lines; false ends the job.
    using PageStart = std::function<bool(PageSurface& surface, int pageNumber)>;
    void setPageStart(PageStart start) { pageStart_ = std::move(start); }

    /// Cells of the page and lines of it.
    int cellWidth() const { return cellWidth_; }
    int lineHeight() const { return lineHeight_; }

private:
    struct Field {
        std::u16string text;
        std::u16string attributesAt;  ///< an attribute for each character
    };
    struct FontEntry {
        std::string face;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        int size = 0;  ///< the size value of its definition, which chooses the weight of the underline
    };

    [[nodiscard]] bool ensurePage();
    void lineFeed();
    void placeField(int code);
    /// In cells: each character in a cell of its own, whatever the font.
    void drawRun(int x, std::u16string_view text, std::uint16_t attribute, bool inCells = false);
    void underline(int x, int width, std::uint16_t attribute);
    void drawCharacter(char16_t character);
    void applyAttribute(std::uint16_t attribute);
    void applyControlRecords(std::string_view records);
    std::size_t barCode(std::string_view text, std::size_t at);
    std::size_t escape(std::string_view text, std::size_t at);
    std::size_t pageGeometry(std::string_view text, std::size_t letter);
    void movePosition(int letter, int across, std::optional<int> down);
    /// Where the picture record at `at`, which stands at `offset` of the whole output, ends; nothing while it is not
    /// yet whole.
    [[nodiscard]] std::optional<std::size_t> pictureRecord(std::string_view text, std::size_t at, std::int64_t offset);
    const PictureObject* objectOf(const PictureReference& reference) const;
    [[nodiscard]] bool drawStoredPicture(const PictureReference& reference, const PictureObject& object);
    void drawFrame(std::string_view command);
    /// Font n of the program's list, else of the driver's; none for font 0 and for numbers that neither holds.
    const FontEntry* fontOf(std::uint16_t attribute) const;
    TextStyle styleOf(std::uint16_t attribute) const;
    int fontHeightOf(int size) const;
    static ColourPair coloursOfAttribute(std::uint16_t attribute);
    [[nodiscard]] static std::optional<Rgb> backgroundOf(std::uint16_t attribute);
    int baseLine() const { return y_ + lineHeight_ * 3 / 4; }
    /// Dots as the print zoom makes them.
    int across(long dots) const;
    int down(long dots) const;

    static constexpr long kZoomWhole = 10000;

    /// What the "X" escape has set.
    struct PageSetting {
        int leftMargin = 0;  ///< columns
        int topMargin = 0;   ///< lines
        int top = 0;
        int left = 0;  ///< tenths of a millimetre; -1: at the left margin
        std::array<int, 2> kept{};
    };

    PageSurface& surface_;
    PageGeometry geometry_;
    PageSetting setting_;
    std::array<long, 2> zoom_;  ///< across and down, in ten-thousandths
    int leftStart_ = 0;         ///< dots: where a line begins
    int cellWidth_;
    int lineHeight_;
    std::optional<int> lineStep_;  ///< dots from one line to the next, where a move set it apart from the height
    int linesPerInch_;
    bool pageOpen_ = false;
    bool failed_ = false;
    int x_ = 0;  ///< dots
    int y_ = 0;  ///< the top of the current line
    int fieldStart_ = 0;
    int previousCode_ = 0;
    std::uint16_t attribute_ = 0;
    Field field_;
    std::map<int, FontEntry> fonts_;
    std::vector<FontEntry> driverFonts_;  ///< of a page printer's driver, from font 1
    /// Of a page printer, whose attribute strings are print control records.
    std::shared_ptr<const PrinterDriver> pageDriver_;
    /// What those records have set.
    struct PrintControl {
        int hundredthsPerInch = 1000;
        int linesPerInch = 6;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        int size = 0;  ///< of the font; 0 keeps that of its definition
    };
    PrintControl control_;
    PageStart pageStart_;
    /// The picture objects met so far, by where they stand in the output; a record cut by the end of a write waits for
    /// the rest.
    std::map<std::int64_t, PictureObject> objects_;
    std::int64_t lastObject_ = -1;
    std::int64_t consumed_ = 0;  ///< bytes of the output before the current write
    std::string pending_;
    int pageNumber_ = 0;
};

}  // namespace tuvak::inline print
