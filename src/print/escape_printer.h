#pragma once

// Printed text as the byte stream of an escape-sequence printer: each character through the driver's code table with
// the strings that switch character sets, and each attribute through the three attribute tables. Characters that the
// driver draws (mode 2, and those of kind 3) go out as columns of dots from its download records, which hold their
// shapes; pictures go out as bands of dots, and on a laser printer (mode 3) as raster rows.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/picture.h"
#include "print/page_surface.h"
#include "print/picture_records.h"
#include "print/print_job.h"
#include "print/printer_driver.h"

namespace tuvak::inline interp {
struct OutputOptions;
}

namespace tuvak::inline print {

class EscapeRenderer {
public:
    /// The bytes go to `send`, which answers false after an error.
    using Sink = std::function<bool(std::string_view bytes)>;
    EscapeRenderer(const PrinterDriver& driver, Sink send);

    /// The reset string.
    [[nodiscard]] bool beginJob();
    /// The page-start strings and, for a mode-1 printer, the characters it is to load.
    [[nodiscard]] bool beginPage();
    /// Internal text with the codes of the print channel.
    [[nodiscard]] bool write(std::string_view text);

    void character(unsigned char c);
    void attribute(unsigned char colour);

    /// A laser printer's lines to the page, as its record area gives them for a page and after the pitch code 3.
    [[nodiscard]] std::optional<int> pageLines() const { return pageLines_; }

private:
    enum CharacterSet : int { Normal = 0, Downloaded = 1, FirstAlternative = 20 };
    static constexpr int kCurrentAtPageStart = 240;

    void put(std::string_view bytes) { out_ += bytes; }
    void putByte(unsigned char byte) { out_ += static_cast<char>(byte); }
    void putEntry(int number) { put(driver_.entry(number)); }
    void leaveAlternativeSet();
    void textCharacter(unsigned char c);
    void lineEnd(unsigned char c);
    [[nodiscard]] bool flush();
    std::size_t barCodeText(std::string_view text, std::size_t at);
    std::size_t pageCommand(std::string_view text, std::size_t at);

    // The graphics of the printer (escape_raster.cpp).
    [[nodiscard]] bool drawsTextAsGraphics() const;
    /// Down, as the paper moves, and across at the current density.
    [[nodiscard]] DotSize dotsPerInch() const;
    void resetRaster();
    void graphicsControl(unsigned char c);
    void drawShape(unsigned char c);
    void setColumn(unsigned char column, unsigned char below);
    void downloadCharacter(unsigned char c);
    void flushColumns();
    void flushGraphicsLine(unsigned char lineEnd);
    void putAdvance(int multiple);
    [[nodiscard]] std::string graphicsHeader(int columns) const;
    void laserCharacter(unsigned char c);
    void laserControl(unsigned char c);
    void laserAreaString(std::size_t offset, std::size_t length);
    void laserPageLines(std::size_t offset);
    void picture(const Picture& pixels, DotSize size);
    [[nodiscard]] bool barCode(int size, char type, std::string_view data);
    void pictureBands(const Picture& dots);
    void laserRows(const Picture& dots);
    [[nodiscard]] bool placedPicture(const PictureReference& reference, const PictureObject& object);

    const PrinterDriver& driver_;
    Sink send_;
    std::string out_;
    int characterSet_ = Normal;
    int current_ = kCurrentAtPageStart;
    bool spacing_ = false;
    bool wideLine_ = false;
    int column_ = 0;  ///< of the current line, in characters

    // A line of characters drawn as graphics columns, and the columns that lie below it.
    std::string columns_;
    std::string columnsBelow_;
    bool descends_ = false;
    int density_ = 2;
    int columnsPerCharacter_ = 12;  ///< at the density, which sets the dots to the inch
    bool inverted_ = false;
    bool doubled_ = false;
    bool pendingSpacing_ = false;
    // With the graphics switch: the characters of the line, code 1 items for attributes between them.
    std::string run_;
    bool runCollected_ = false;
    // A laser printer: the strings of its record area, which a page and the pitch codes patch, and the pitch.
    std::string laserArea_;
    int advanceDots_ = 30;
    int blankDots_ = 0;
    std::optional<int> pageLines_;
    std::optional<PictureObject> lastObject_;
};

/// The first soft font of a laser printer; the others insert their number after "laser".
inline constexpr std::string_view kSoftFontFile = "laser.fnt";

/// For a laser printer (mode 3) with soft fonts: waits until the printer is ready, then sends each font file found on
/// the search path under its number, making it permanent. When the user had to wait for the printer meanwhile, the
/// fonts are sent again after a key. False when the user gave up, a font file is missing or the port failed.
[[nodiscard]] bool downloadSoftFonts();

/// The device of a loaded escape-printer driver: into the open output file of `options`, else to the printer port,
/// which the job holds for itself until it ends.
std::unique_ptr<PrintDevice> openEscapePrinter(OutputOptions& options);

}  // namespace tuvak::inline print
