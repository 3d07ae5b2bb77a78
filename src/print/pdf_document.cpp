/*
 * Builds a PDF file as one growing string and hands it over whole. The constructor writes the
 * objects with fixed numbers. While pages are drawn, callers name the fonts, characters and
 * pictures they use, and writePage() stores the page with references to objects that may come
 * later. finish() adds the fonts, the page tree, the cross-reference table and, when wanted, the
 * signature. beginObject() records where an object starts in file_, so text already written may
 * only be overwritten at equal length.
 */
#include "print/pdf_document.h"

#include <algorithm>
#include <cstdio>

#include "print/pdf_fonts.h"
#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "runtime/zlib_buffers.h"

namespace tuvak::inline print {
namespace {

constexpr int kInfoObject = 1;
constexpr int kCatalogObject = 2;
constexpr int kWidgetObject = 3;
constexpr int kSignatureObject = 4;
// A remembered image keeps its full bytes as its key, so this bounds the memory. Later pictures
// are still written, but no longer recognised when they come again.
constexpr std::size_t kRememberedImages = 1000;
constexpr int kContentLengthDigits = 6;
constexpr int kRangeDigits = 8;
constexpr int kLastRangeDigits = 9;
constexpr int kOffsetDigits = 10;
constexpr long kFixedOne = 10000;
constexpr int kFixedDecimals = 4;

/// At least `digits` digits, with zeros in front; a longer number is written whole.
std::string padded(std::size_t value, int digits) {
    std::string text = std::to_string(value);
    if (text.size() < static_cast<std::size_t>(digits)) text.insert(0, digits - text.size(), '0');
    return text;
}

std::string reference(int number) { return std::to_string(number) + " 0 R"; }

std::string hexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        text += kDigits[static_cast<unsigned char>(c) >> 4];
        text += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    return text;
}

/// Plain strings keep what PDFDocEncoding shares with Latin-1; the rest becomes '?'.
std::string latinBytes(std::string_view utf8) {
    std::string bytes;
    for (const char16_t unit : utf8ToUtf16(utf8)) bytes += unit < 256 ? static_cast<char>(unit) : '?';
    return bytes;
}

// The space after the last width turns into the bracket: 278 and 556 give "[278 556]". The span
// must not be empty, or the opening bracket would be overwritten.
std::string widthsArray(std::span<const int> widths) {
    std::string text = "[";
    for (const int width : widths) text += std::to_string(width) + ' ';
    text.back() = ']';
    return text;
}

/// Maps the two-byte codes of an "H" font, the numbers of its glyphs, to the characters they show.
std::string toUnicodeMap(const std::map<std::uint16_t, host::FontGlyph>& glyphs) {
    // A bfchar block may hold at most 100 entries, so 250 glyphs go out as blocks of 100, 100 and
    // 50.
    constexpr std::size_t kEntriesInBlock = 100;
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    char entry[32];
    std::size_t left = glyphs.size();
    for (auto glyph = glyphs.begin(); glyph != glyphs.end();) {
        const std::size_t block = std::min(left, kEntriesInBlock);
        map += std::to_string(block) + " beginbfchar\n";
        for (std::size_t index = 0; index < block; ++index, ++glyph) {
            std::snprintf(entry, sizeof entry, "<%04X> <%04X>\n", static_cast<unsigned>(glyph->first),
                          static_cast<unsigned>(glyph->second.character));
            map += entry;
        }
        map += "endbfchar\n";
        left -= block;
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

/// The widths of an "H" font's glyphs, each as "number [width]".
std::string glyphWidths(const std::map<std::uint16_t, host::FontGlyph>& glyphs) {
    std::string text = "[";
    for (const auto& [number, glyph] : glyphs)
        text += std::to_string(number) + " [" + std::to_string(glyph.advance) + "] ";
    return text + ']';
}

/// Six capitals that tell this cut of a font from others of the same name.
std::string subsetTag(const std::set<char32_t>& characters, std::size_t font) {
    constexpr std::uint32_t kOffsetBasis = 2166136261u;
    constexpr std::uint32_t kPrime = 16777619u;
    constexpr std::uint32_t kLetters = 26;
    // The set is ordered, so the same characters give the same tag in whatever order they were
    // drawn. The font's index lets regular and bold start from different hashes.
    std::uint32_t hash = kOffsetBasis ^ static_cast<std::uint32_t>(font);
    for (const char32_t character : characters) hash = (hash ^ character) * kPrime;
    std::string tag;
    for (int letter = 0; letter < 6; ++letter, hash /= kLetters) tag += static_cast<char>('A' + hash % kLetters);
    return tag + '+';
}

/// The colour space of a JPEG from its frame header, by its number of components. CMYK as the usual writers mark it
/// (an "Adobe" segment) is stored inverted.
std::string jpegColourSpace(std::string_view jpeg) {
    constexpr int kAdobeSegment = 0xEE;
    bool inverted = false;
    // Starts behind the two-byte start marker. The bound keeps the component count at at + 9
    // readable, and even a length of 0 moves on by two bytes, so the walk ends on broken data too.
    for (std::size_t at = 2; at + 9 < jpeg.size();) {
        if (static_cast<unsigned char>(jpeg[at]) != 0xFF) break;
        const int marker = static_cast<unsigned char>(jpeg[at + 1]);
        const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(jpeg[at + 2]) << 8 |
                                                            static_cast<unsigned char>(jpeg[at + 3]));
        if (marker == kAdobeSegment && jpeg.substr(at + 4, 5) == "Adobe") inverted = true;
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            // Marker, length, precision, height and width come first: 2 + 2 + 1 + 2 + 2 = 9 bytes.
            const int components = static_cast<unsigned char>(jpeg[at + 9]);
            if (components == 1) return "/DeviceGray";
            if (components != 4) break;
            return inverted ? "/DeviceCMYK /Decode [1 0 1 0 1 0 1 0]" : "/DeviceCMYK";
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // is followed by one at 20.
        at += 2 + length;
    }
    return "/DeviceRGB";
}

std::string pixelRows(const Picture& picture) {
    std::string rows;
    rows.reserve(picture.pixels().size() * 3);
    for (const Rgb pixel : picture.pixels()) {
        rows += static_cast<char>(redOf(pixel));
        rows += static_cast<char>(greenOf(pixel));
        rows += static_cast<char>(blueOf(pixel));
    }
    return rows;
}

}  // namespace

// Keeps the leading zeros of the fraction, so 5950800 gives "595.08 " and not "595.8 ". A negative
// value is written as 0. The space at the end lets callers join numbers directly.
std::string pdfFormatFixed(long value) {
    std::string text = std::to_string(std::max(value, 0L) / kFixedOne);
    std::string decimals = padded(static_cast<std::size_t>(std::max(value, 0L) % kFixedOne), kFixedDecimals);
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    if (!decimals.empty()) text += '.' + decimals;
    return text + ' ';
}

PdfDocument::PdfDocument(const PdfInfo& info, const PdfPasswords& passwords, const PdfSignatureRequest& signature)
    : info_(info), identifier_(newFileIdentifier()), signature_(signature) {
    // This must stay in the body: encryption_ is declared before identifier_, so in the
    // initialiser list it would read the identifier before it is set.
    if (passwords.encrypts()) encryption_.emplace(passwords, identifier_);
    // Without a signature the font resources are object 3 and the page tree 4; with one they are 5
    // and 6. This must be settled before writeFixedObjects(), whose catalog refers to the page
    // tree.
    if (signature_.wanted()) fontResources_ = kSignatureObject + 1;
    // The four bytes above 127 mark the file as binary. As this header comes first, no object
    // starts at offset 0, which leaves that value free to mean "unused" in offsets_.
    file_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    writeFixedObjects();
    counter_ = fontResources_ + 1;
}

PdfDocument::~PdfDocument() = default;

// objectNumber has to be the object the text ends up in, because the cipher key depends on it.
// Enciphered bytes can take any value, so they need the fuller escaping of pdfLiteralString().
std::string PdfDocument::textString(int objectNumber, std::string_view bytes) const {
    if (encryption_) return pdfLiteralString(encryption_->encrypt(objectNumber, bytes));
    std::string text = "(";
    for (const char c : bytes) {
        if (c == '(' || c == ')' || c == '\\' || c == '%') text += '\\';
        text += c;
    }
    return text + ')';
}

// Number 0 takes the next one from the counter; a fixed number leaves the counter alone. The
// object before must already be closed with endobj, since the offset is the present end of the
// file.
int PdfDocument::beginObject(int number) {
    if (number == 0) number = ++counter_;
    if (offsets_.size() <= static_cast<std::size_t>(number)) offsets_.resize(static_cast<std::size_t>(number) + 1);
    offsets_[static_cast<std::size_t>(number)] = file_.size();
    file_ += std::to_string(number) + " 0 obj\n";
    return number;
}

// objectNumber must be the object begun last. Encryption comes after compression, and /Length
// counts the bytes as they stand in the file, without the line breaks round them.
void PdfDocument::writeStream(int objectNumber, std::string_view dictionary, std::string data) {
    if (encryption_) data = encryption_->encrypt(objectNumber, data);
    file_ += "<< /Length " + padded(data.size(), kContentLengthDigits) + ' ';
    file_ += dictionary;
    file_ += " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

void PdfDocument::writeFixedObjects() {
    beginObject(kInfoObject);
    file_ += "<</Title " + textString(kInfoObject, latinBytes(info_.title));
    file_ += "/Author " + textString(kInfoObject, latinBytes(info_.author));
    file_ += "/Creator " + textString(kInfoObject, latinBytes(info_.creator));
    file_ += "/Producer " + textString(kInfoObject, latinBytes(info_.producer));
    file_ += "/CreationDate " + textString(kInfoObject, "D:" + info_.date + info_.utcOffset) + ">>\nendobj\n";
    beginObject(kCatalogObject);
    file_ += "<< /Type /Catalog ";
    if (signature_.wanted()) file_ += "/AcroForm <</Fields [" + reference(kWidgetObject) + "] /SigFlags 3 >> ";
    file_ += "/Pages " + reference(fontResources_ + 1) + " >>\nendobj\n";
}

bool PdfDocument::useFont(FontFamily family, bool bold) {
    if (!pdfFont(family, bold)) {
        raiseRuntimeError(Error::CannotOpenFile);
        return false;
    }
    // Two slots for each family, regular then bold: family 1 in bold is slot 3. writeFonts() turns
    // the index back with / 2 and % 2.
    fonts_[static_cast<std::size_t>(static_cast<int>(family) * 2 + (bold ? 1 : 0))].used = true;
    return true;
}

void PdfDocument::noteCharacter(FontFamily family, bool bold, char16_t character, const FontCode& code) {
    FontUse& use = fonts_[static_cast<std::size_t>(static_cast<int>(family) * 2 + (bold ? 1 : 0))];
    if (code.high) {
        use.characters.insert(character);
        // Two characters may share a glyph; the first one noted stays and is the one
        // toUnicodeMap() gives.
        use.glyphs.try_emplace(code.code, host::FontGlyph{character, code.code, code.width});
    } else {
        // The code is turned back into its character because pdfFontCode() may have replaced the
        // original: for a character the face lacks, it is the "!" that the subset must hold.
        use.characters.insert(ansiCharacter(code.code));
    }
}

std::optional<int> PdfDocument::useImage(const PagePicture& picture) {
    std::string key = picture.jpeg.empty() ? pixelRows(*picture.pixels) : std::string(picture.jpeg);
    // Equal bytes can be different pictures: 2 by 3 and 3 by 2 pixels of one colour have the same
    // rows. The size is read for a JPEG too, so pixels must be set there as well.
    key += std::to_string(picture.pixels->size().width) + 'x' + std::to_string(picture.pixels->size().height);
    auto found = std::ranges::find(images_, key, &Image::key);
    std::optional<Image> image;
    if (found != images_.end()) {
        image = *found;
    } else {
        image = writeImage(picture, std::move(key));
        if (!image) return std::nullopt;
        if (images_.size() < kRememberedImages) images_.push_back(*image);
    }
    if (std::ranges::find(pageImages_, std::pair{image->number, image->objectNumber}) == pageImages_.end())
        pageImages_.emplace_back(image->number, image->objectNumber);
    return image->number;
}

// Pixels are compressed before any number is taken, so a failure leaves no half-written object.
// The image number makes the name "/imN" and is counted apart from the object number.
std::optional<PdfDocument::Image> PdfDocument::writeImage(const PagePicture& picture, std::string key) {
    const PixelSize size = picture.pixels->size();
    std::string data;
    std::string dictionary;
    const bool isJpeg = !picture.jpeg.empty();
    if (isJpeg) {
        data = picture.jpeg;
        dictionary = "/BitsPerComponent 8 /ColorSpace " + jpegColourSpace(data) + " /Filter /DCTDecode";
    } else {
        const std::string rows = pixelRows(*picture.pixels);
        auto compressed = flateCompress(rows);
        if (!compressed) {
            raiseRuntimeError(Error::AllocationFailed);
            return std::nullopt;
        }
        data = std::move(*compressed);
        dictionary =
            "/BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /FlateDecode /Length1 " + std::to_string(rows.size());
    }
    Image image{std::move(key), ++imageCount_, 0};
    image.objectNumber = beginObject();
    const std::string head = "/Type /XObject /Subtype /Image /Name /im" + std::to_string(image.number) + " /Width " +
                             std::to_string(size.width) + " /Height " + std::to_string(size.height) + ' ';
    writeStream(image.objectNumber, head + dictionary, std::move(data));
    return image;
}

namespace {
/// The operators of a page that shows nothing.
constexpr std::string_view kBlankPage = "q Q\n";
}  // namespace

bool PdfDocument::writePage(std::string_view content, std::array<long, 2> mediaBox) {
    // Kept even for a page that is not written, as finish() gives this size to the blank page of a
    // document without any.
    lastMediaBox_ = mediaBox;
    if (content.empty()) {
        pageImages_.clear();
        return true;
    }
    auto compressed = flateCompress(content);
    if (!compressed) {
        raiseRuntimeError(Error::AllocationFailed);
        return false;
    }
    const int contentObject = beginObject();
    writeStream(contentObject, "/Length1 " + padded(content.size(), kContentLengthDigits) + " /Filter /FlateDecode",
                std::move(*compressed));
    const int pageObject = beginObject();
    pages_.push_back(pageObject);
    file_ += "<< /Type /Page /Parent " + reference(fontResources_ + 1) + " /MediaBox [0 0 " +
             pdfFormatFixed(mediaBox[0]) + pdfFormatFixed(mediaBox[1]) + "] /Contents " + reference(contentObject) +
             " /Resources << /ProcSet [/PDF/Text/ImageI/ImageC] /Font " + reference(fontResources_);
    if (!pageImages_.empty()) {
        file_ += " /XObject << ";
        for (const auto& [number, object] : pageImages_)
            file_ += "/im" + std::to_string(number) + ' ' + reference(object) + ' ';
        file_ += ">>";
    }
    pageImages_.clear();
    file_ += " >>";
    // The page is already in pages_, so a size of 1 means the first page, the only one to carry
    // the signature field.
    const bool isSigned = signature_.wanted() && pages_.size() == 1;
    if (isSigned) file_ += " /Annots [" + reference(kWidgetObject) + "]";
    file_ += " >>\nendobj\n";
    if (isSigned) writeSignatureObjects(pageObject);
    return true;
}

// Leaves room for what sign() fills in. The placeholders have their final width, since the offsets
// of later objects would otherwise be wrong.
void PdfDocument::writeSignatureObjects(int pageObject) {
    beginObject(kWidgetObject);
    file_ += "<< /Type/Annot /F 132 /T " + textString(kWidgetObject, "Podpis") +
             " /Rect [0 0 0 0] /FT/Sig/Subtype/Widget/P " + reference(pageObject) + " /V " +
             reference(kSignatureObject) + " >> endobj\n";
    beginObject(kSignatureObject);
    file_ += "<</SubFilter/adbe.pkcs7.detached/Filter/Adobe.PPKLite/Contents";
    signatureStart_ = file_.size();
    // Two hex digits a byte and two spare ones: a size of 100 reserves 202 zeros, 204 characters
    // with the brackets. The zeros stay unenciphered even in an encrypted document.
    file_ += '<' + std::string(static_cast<std::size_t>(signature_.size) * 2 + 2, '0') + '>';
    signatureEnd_ = file_.size();
    // The signature covers the file up to the "<" and from behind the ">" on. With the "<" at 1000
    // and a size of 100, the array begins with 0 00001000 00001204; the length of the second
    // stretch is known only at the end.
    file_ += "/ByteRange [0 " + padded(signatureStart_, kRangeDigits) + ' ' + padded(signatureEnd_, kRangeDigits) + ' ';
    lastRangePlace_ = file_.size();
    file_ += std::string(kLastRangeDigits, '0') + "] /M" +
             textString(kSignatureObject, "D:" + info_.date + info_.utcOffset) + "/Type/Sig>>\nendobj\n";
}

/// Six objects: the "N" and the "H" font, the glyphs under the latter, its map to the characters, the program cut
/// down to the glyphs drawn, and the description of the face.
bool PdfDocument::writeFont(FontFamily family, bool bold, const FontUse& use, std::string& resources) {
    const PdfFont& font = *pdfFont(family, bold);
    const std::vector<char32_t> characters(use.characters.begin(), use.characters.end());
    const auto subset = host::subsetFontProgram(font.program, characters);
    // When no subset can be made, the whole program is embedded, and its name goes without a tag.
    const std::string& program = subset ? *subset : font.program;
    const std::size_t index = static_cast<std::size_t>(family) * 2 + (bold ? 1 : 0);
    const std::string baseName = (subset ? subsetTag(use.characters, index) : "") + font.baseName;
    const auto packedProgram = flateCompress(program);
    const auto map = flateCompress(toUnicodeMap(use.glyphs));
    if (!packedProgram || !map) {
        raiseRuntimeError(Error::AllocationFailed);
        return false;
    }
    // The numbers are worked out ahead, so the beginObject() calls below must keep their order.
    // With the counter at 12, "N" is 13, "H" 14, its glyphs 15, the map 16, the program 17 and the
    // descriptor 18.
    const int first = counter_ + 1;
    const int descriptor = first + 5;
    const std::string name = std::string(1, fontFamilyLetter(family)) + (bold ? 'B' : 'N');
    resources += "/" + name + "N " + reference(first) + " /" + name + "H " + reference(first + 1) + ' ';
    beginObject();
    file_ += "<< /Type /Font /Subtype /TrueType /BaseFont /" + baseName + " /FirstChar 32 /FontDescriptor " +
             reference(descriptor) + " /LastChar 255 /Widths " + widthsArray(font.ansiWidths) +
             " /Encoding /WinAnsiEncoding >>\nendobj\n";
    beginObject();
    file_ += "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseName + " /Encoding /Identity-H /DescendantFonts [" +
             reference(first + 2) + "] /ToUnicode " + reference(first + 3) + " >>\nendobj\n";
    const int glyphs = beginObject();
    // The identity map takes the two-byte codes as glyph numbers directly. They were read from the
    // full program, so the embedded one must number its glyphs alike.
    file_ += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseName + " /CIDSystemInfo << /Registry " +
             textString(glyphs, "Adobe") + " /Ordering " + textString(glyphs, "Identity") +
             " /Supplement 0 >> /FontDescriptor " + reference(descriptor) + " /CIDToGIDMap /Identity /W " +
             glyphWidths(use.glyphs) + " >>\nendobj\n";
    writeStream(beginObject(), "/Filter /FlateDecode", *map);
    writeStream(beginObject(), "/Filter /FlateDecode /Length1 " + std::to_string(program.size()), *packedProgram);
    beginObject();
    const auto& [left, bottom, right, top] = font.box;
    file_ += "<< /Type /FontDescriptor /FontName /" + baseName + " /Flags " +
             std::to_string(font.fixedPitch ? 33 : 32) + " /FontBBox [" + std::to_string(left) + ' ' +
             std::to_string(bottom) + ' ' + std::to_string(right) + ' ' + std::to_string(top) + "] /ItalicAngle " +
             std::to_string(font.italicAngle) + " /Ascent " + std::to_string(font.ascent) + " /Descent " +
             std::to_string(font.descent) + " /CapHeight " + std::to_string(font.capHeight) + " /StemV " +
             std::to_string(bold ? 120 : 80) + " /FontFile2 " + reference(first + 4) + " >>\nendobj\n";
    return true;
}

bool PdfDocument::writeFonts() {
    std::string resources;
    for (std::size_t index = 0; index < fonts_.size(); ++index) {
        const auto family = static_cast<FontFamily>(index / 2);
        if (fonts_[index].used && !writeFont(family, index % 2 != 0, fonts_[index], resources)) return false;
    }
    // Written even when no font was used, because the pages refer to this number.
    beginObject(fontResources_);
    file_ += "<< " + resources + ">>\nendobj\n";
    return true;
}

void PdfDocument::writeCrossReference() {
    beginObject(fontResources_ + 1);
    file_ += "<</Type /Pages /Kids [";
    for (const int page : pages_) file_ += reference(page) + ' ';
    file_ += "] /Count " + std::to_string(pages_.size()) + " >>\nendobj\n";
    int encryptObject = 0;
    if (encryption_) {
        encryptObject = beginObject();
        // These values go in unenciphered, because a reader needs them to work out the key in the
        // first place.
        file_ += "<</R 2 /P " + std::to_string(PdfEncryption::kPermissions) + " /O " +
                 pdfLiteralString(encryption_->ownerValue()) + "/Filter/Standard/V 1/U " +
                 pdfLiteralString(encryption_->userValue()) + ">>\nendobj\n";
    }
    offsets_.resize(static_cast<std::size_t>(counter_) + 1);
    const std::size_t table = file_.size();
    file_ += "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f\r\n";
    // Entry 0 heads the free numbers and is written above. An entry takes exactly 20 bytes, as the
    // format demands: 10 digits, a space, 5 digits, a space, a letter and two line-end bytes.
    for (std::size_t number = 1; number < offsets_.size(); ++number) {
        file_ +=
            offsets_[number] == 0 ? "0000000000 00000 f\r\n" : padded(offsets_[number], kOffsetDigits) + " 00000 n\r\n";
    }
    const std::string identifier = hexText({reinterpret_cast<const char*>(identifier_.data()), identifier_.size()});
    file_ += "trailer\n<< ";
    if (encryption_) file_ += "/Encrypt " + reference(encryptObject) + ' ';
    file_ += "/Info 1 0 R /Root 2 0 R /Size " + std::to_string(offsets_.size()) + " /ID [<" + identifier + "><" +
             identifier + ">]>>\nstartxref\n" + padded(table, kRangeDigits) + "\n%%EOF\n";
}

// The last range is filled in first, because the signed bytes include it. The signer then gets the
// file without the reserved string, and its digits replace the zeros at the end. Neither
// replacement changes the length, so the cross-reference table stays right.
bool PdfDocument::sign() {
    const std::size_t rest = file_.size() - signatureEnd_;
    const std::string restText = padded(rest, kLastRangeDigits);
    // At most 999999999 bytes may follow the signature, as a longer number would not fit its
    // place.
    if (restText.size() > kLastRangeDigits || !pdfSigner()) {
        raiseRuntimeError(Error::SigningFailed);
        return false;
    }
    file_.replace(lastRangePlace_, kLastRangeDigits, restText);
    const std::string signedBytes = file_.substr(0, signatureStart_) + file_.substr(signatureEnd_);
    const auto signature = pdfSigner()(signedBytes, signature_.certificate);
    if (!signature) return false;
    const std::string hex = hexText(*signature);
    // A shorter signature leaves zeros behind it. With a size of 100, up to 101 bytes fit.
    if (hex.size() > signatureEnd_ - signatureStart_ - 2) {
        raiseRuntimeError(Error::SigningFailed);
        return false;
    }
    file_.replace(signatureStart_ + 1, hex.size(), hex);
    return true;
}

// The steps build on each other: the fonts need the characters of all pages, the table needs the
// objects' offsets, and signing needs the finished file. The string is moved out, so a document
// can be finished only once.
std::optional<std::string> PdfDocument::finish() {
    // Readers refuse a document without pages, so a job that drew nothing, such as an ejected sheet, has one blank.
    if (pages_.empty() && !writePage(kBlankPage, lastMediaBox_)) return std::nullopt;
    if (!writeFonts()) return std::nullopt;
    writeCrossReference();
    if (signature_.wanted() && !pages_.empty() && !sign()) return std::nullopt;
    return std::move(file_);
}

}  // namespace tuvak::inline print
