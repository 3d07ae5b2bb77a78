#pragma once

// A PDF 1.4 file built in memory: the fixed objects, a page object and a compressed content stream for each page that
// has content, image objects, the embedded fonts, the standard security and a signature field. Only finish() gives
// the file, so a failed job leaves nothing behind.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "print/page_surface.h"
#include "print/pdf_fonts.h"
#include "print/pdf_security.h"

namespace tuvak::inline print {

struct PdfInfo {
    std::string title;  ///< these four in UTF-8
    std::string author;
    std::string creator;
    std::string producer;
    std::string date;       ///< local time as YYYYMMDDhhmmss
    std::string utcOffset;  ///< as the dates of PDF write it: +01'00'
};

class PdfDocument {
public:
    PdfDocument(const PdfInfo& info, const PdfPasswords& passwords, const PdfSignatureRequest& signature);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    /// The font's objects are embedded at the end. False when the system has no file for it.
    [[nodiscard]] bool useFont(FontFamily family, bool bold);
    /// A character drawn in the font under this code: the embedded program holds the glyphs of those drawn.
    void noteCharacter(FontFamily family, bool bold, char16_t character, const FontCode& code);
    /// The number under which the current page draws the picture ("/imN Do"); nothing after an error.
    [[nodiscard]] std::optional<int> useImage(const PagePicture& picture);
    /// Writes a page of this size in points (×10000) with these operators; an empty page is not written.
    [[nodiscard]] bool writePage(std::string_view content, std::array<long, 2> mediaBox);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    /// The whole file; nothing after an error, which has been raised.
    [[nodiscard]] std::optional<std::string> finish();

    /// A string as a content stream or a dictionary takes it: escaped, and enciphered under the object.
    std::string textString(int objectNumber, std::string_view bytes) const;

private:
    /// What a document draws with a font.
    struct FontUse {
        bool used = false;
        std::set<char32_t> characters;                    ///< of both dictionaries
        std::map<std::uint16_t, host::FontGlyph> glyphs;  ///< of the "H" font, by number
    };

    struct Image {
        std::string key;  ///< the bytes that make it this picture
        int number = 0;
        int objectNumber = 0;
    };

    int beginObject(int number = 0);
    void writeStream(int objectNumber, std::string_view dictionary, std::string data);
    void writeFixedObjects();
    void writeSignatureObjects(int pageObject);
    [[nodiscard]] bool writeFonts();
    [[nodiscard]] bool writeFont(FontFamily family, bool bold, const FontUse& use, std::string& resources);
    void writeCrossReference();
    [[nodiscard]] bool sign();
    std::optional<Image> writeImage(const PagePicture& picture, std::string key);

    PdfInfo info_;
    std::optional<PdfEncryption> encryption_;
    FileIdentifier identifier_;
    PdfSignatureRequest signature_;
    std::string file_;
    std::vector<std::size_t> offsets_;  ///< by object number; 0 for a number left unused
    int counter_ = 0;
    int fontResources_ = 3;
    std::vector<int> pages_;
    std::array<long, 2> lastMediaBox_{5952800, 8418900};  ///< points × 10000; A4 until a page says otherwise
    std::array<FontUse, 2 * kFontFamilyCount> fonts_{};
    std::vector<Image> images_;
    int imageCount_ = 0;
    std::vector<std::pair<int, int>> pageImages_;  ///< image number and object of the current page
    std::size_t signatureStart_ = 0;               ///< of the "<" before /Contents
    std::size_t signatureEnd_ = 0;                 ///< behind its ">"
    std::size_t lastRangePlace_ = 0;
};

/// A coordinate in ten-thousandths as PDF writes it: "561.12 ", "0 ", "3 ".
std::string pdfFormatFixed(long value);

}  // namespace tuvak::inline print
