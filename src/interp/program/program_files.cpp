/*
 * Turns program names into parsed texts and keeps them, so that a program called again with the
 * same content need not be parsed again. Control goes from load() through openProgramFile() and
 * read() to textOf(), which compares the content with what known_ holds under that name. A first
 * line with a redirection sends load() round again with another name; one with a part mark hands
 * the block to assemble(), which joins the parts, writes the map file and also ends in textOf().
 * Failures come back as false, null or an empty optional.
 */
#include "interp/program/program_files.h"

#include <algorithm>
#include <array>

#include "host/utf8.h"
#include "interp/compiler/compiled_program.h"
#include "interp/line_source.h"
#include "runtime/bytes.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/path_parts.h"

namespace tuvak::inline interp {
namespace {

constexpr std::string_view kRedirectionMark = "---";
constexpr std::string_view kPartMark = "+++";
constexpr int kMaxRedirections = 10;
constexpr std::size_t kMaxKnownPrograms = 256;

/// Joins a program and the parts that its lines "+++name" ask for, and keeps the directory of the ".map" file.
class PartAssembler {
public:
    bool addPart(FileBlock& block) {
        // Nested parts share this count, so a part that asks for itself ends here with an error
        // instead of recursing for ever.
        if (parts_.size() == kMaxParts) {
            raiseRuntimeError(Error::IncludesTooDeep);
            return false;
        }
        const std::optional<std::string> source = readSourceText(block);
        if (!source) return false;
        const bool ascii = std::ranges::all_of(*source, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        // Looked at after readSourceText(), which may have changed the encoding from Bytes to
        // Utf8. A single part with non-ASCII text in Bytes settles it for the whole.
        followsCodePage_ = followsCodePage_ && (block.encoding() != TextEncoding::Bytes || ascii);
        const std::size_t part = parts_.size();
        // Entered before its lines are read, so the entries lie in the order in which the parts
        // begin. The end is filled in later through the index, as nested parts may make the vector
        // grow and move its entries.
        parts_.push_back({text_.size(), 0, lineCount_, block.name()});
        for (const std::string& line : splitIntoLines(*source)) {
            addLine(line + "\r\n");
            // The mark line stays in the text and the named part follows right behind it, so the
            // range of a part encloses the ranges of those nested in it.
            if (line.starts_with(kPartMark) && !addNamedPart(trim(std::string_view(line).substr(kPartMark.size())))) {
                return false;
            }
        }
        parts_[part].end = text_.size();
        return true;
    }

    const std::string& text() const { return text_; }
    /// Every part is in Unicode or in ASCII, so the whole may follow the internal code page.
    bool followsCodePage() const { return followsCodePage_; }

    std::string mapImage() const {
        ByteWriter out;
        out.u16(static_cast<std::uint16_t>(parts_.size())).u16(0).u32(kFirstEntry);
        for (const Part& part : parts_) {
            // Offsets count from the start of the image, not of the text.
            out.u32(static_cast<std::uint32_t>(kTextStart + part.start));
            out.u32(static_cast<std::uint32_t>(kTextStart + part.end));
            out.u16(static_cast<std::uint16_t>(part.firstLine)).fixedText(part.name, kNameSize);
        }
        return out.padTo(kTextStart).bytes(text_).take();
    }

private:
    static constexpr std::size_t kMaxParts = 100;
    static constexpr std::uint32_t kFirstEntry = 8;
    static constexpr std::size_t kEntrySize = 70;
    static constexpr std::size_t kNameSize = 60;
    // Room is kept for all 100 entries however many are used: 8 + 100 * 70 = 7008. An entry is two
    // offsets of 4 bytes, a line number of 2 and a name of 60.
    static constexpr std::size_t kTextStart = kFirstEntry + kMaxParts * kEntrySize;

    bool followsCodePage_ = true;

    struct Part {
        std::size_t start;
        std::size_t end;
        int firstLine;
        std::string name;
    };

    void addLine(std::string_view line) {
        text_ += line;
        ++lineCount_;
    }

    bool addNamedPart(std::string_view name) {
        // A bare mark asks for no part and stays in the text as a line.
        if (name.empty()) return true;
        FileBlock block;
        if (!openProgramFile(block, name)) {
            reportFileErrorByName(name, Error::FileNotFound);
            return false;
        }
        if (!addPart(block)) return false;
        addLine("---\n\r");
        return true;
    }

    std::string text_;
    // The number of the next line to be added, counted from 1; a new part takes it as its first
    // line.
    int lineCount_ = 1;
    std::vector<Part> parts_;
};

}  // namespace

// A name with a dot is tried as it stands and then with the extensions appended: "a.b", then
// "a.b.cmd". One without a dot is tried only with them.
bool openProgramFile(FileBlock& block, std::string_view name, ExtensionOrder order) {
    std::array extensions{".cmd", ".prj", ".prg", ".cmp"};
    // Brings the last one to the front and keeps the order of the rest: .cmp, .cmd, .prj, .prg.
    if (order == ExtensionOrder::CompiledFirst) std::ranges::rotate(extensions, extensions.end() - 1);
    if (pathSplitName(name).hasDot && findOnSearchPath(block, name)) return true;
    return std::ranges::any_of(extensions, [&](const char* extension) {
        return !aborted() && findOnSearchPath(block, std::string(name) + extension);
    });
}

std::optional<std::string> readSourceText(FileBlock& block) {
    // The smaller of the two is subtracted because the sizes are unsigned: a text start behind the
    // end gives a length of 0, not a huge one.
    std::optional<std::string> bytes =
        files::readBytes(block, block.textStart(), block.end() - std::min(block.textStart(), block.end()));
    // A program written in UTF-8 without a mark is told by its bytes; enciphered text is left alone.
    if (bytes && block.encoding() == TextEncoding::Bytes && block.accessCode() == 0 && host::isMultiByteUtf8(*bytes)) {
        block.setEncoding(TextEncoding::Utf8);
    }
    return bytes ? std::optional(decodeSourceBytes(std::move(*bytes), block)) : std::nullopt;
}

std::vector<std::string> splitIntoLines(std::string text) {
    TextLineSource source(std::move(text));
    std::vector<std::string> lines;
    for (std::string line; source.readLine(line);) lines.push_back(line);
    return lines;
}

std::shared_ptr<ProgramText> ProgramFiles::load(std::string_view name, ExtensionOrder order) {
    std::string wanted(name);
    // The count starts at 0 and includes the limit, so up to 11 files are opened: the first and
    // those of ten redirections.
    for (int redirections = 0; redirections <= kMaxRedirections; ++redirections) {
        FileBlock block;
        if (!openProgramFile(block, wanted, order)) {
            reportFileErrorByName(wanted, Error::FileNotFound);
            return nullptr;
        }
        std::shared_ptr<ProgramText> text = read(block);
        if (!text || text->compiled || text->size() == 0) return text;

        std::string_view first = (*text)[0].text;
        if (first.starts_with(kPartMark)) return assemble(block);
        if (!first.starts_with(kRedirectionMark)) return text;
        // A "+" at the end is not part of the name: "---main+" leads to "main".
        if (first.ends_with('+')) first.remove_suffix(1);
        wanted = trim(first.substr(kRedirectionMark.size()));
        // A line of dashes alone, such as "-----", is no redirection, so the program is the text
        // itself.
        if (wanted.empty() || wanted.starts_with('-')) return text;
    }
    raiseRuntimeError(Error::CallsTooDeep);
    return nullptr;
}

std::shared_ptr<ProgramText> ProgramFiles::read(FileBlock& block) {
    std::optional<std::string> content =
        block.compiled() ? files::readBytes(block, 0, block.end()) : readSourceText(block);
    std::shared_ptr<ProgramText> text = content ? textOf(block.name(), std::move(*content), block.compiled()) : nullptr;
    if (text && !block.compiled() && block.encoding() != TextEncoding::Bytes && !text->unicodeSource) {
        // textOf() has just stored or matched the content under this name, so the entry is there.
        // A text that was known already keeps the copy it has.
        text->unicodeSource = std::make_shared<std::string>(toUtf8(known_[block.name()].content));
    }
    return text;
}

std::shared_ptr<ProgramText> ProgramFiles::assemble(FileBlock& block) {
    PartAssembler assembler;
    if (!assembler.addPart(block)) return nullptr;
    const std::string name = withExtension(block.name(), "map");
    const auto known = known_.find(name);
    // With the joined text unchanged, the map file is not written again and the parsed lines are
    // shared.
    if (known != known_.end() && known->second.content == assembler.text()) return known->second.text;

    WorkFile map;
    if (!map.openText(name) || !files::write(map.file(), assembler.mapImage()) || !map.commit()) return nullptr;
    std::shared_ptr<ProgramText> text = textOf(name, assembler.text(), false);
    if (text && assembler.followsCodePage() && !text->unicodeSource) {
        text->unicodeSource = std::make_shared<std::string>(toUtf8(assembler.text()));
    }
    return text;
}

std::shared_ptr<ProgramText> ProgramFiles::textOf(const std::string& name, std::string content, bool compiled) {
    // Must come before the reference below is taken, which clearing would leave dangling. Texts
    // still in use elsewhere live on through their shared pointers.
    if (known_.size() >= kMaxKnownPrograms) known_.clear();
    Known& known = known_[name];
    // The test for a text matters with empty content: a fresh entry has empty content too, but no
    // text yet.
    if (known.text && known.content == content) return known.text;

    std::optional<std::vector<std::string>> lines = compiled ? sourceOfCompiledImage(content) : splitIntoLines(content);
    if (!lines) {
        reportFileErrorByName(name, Error::ReadFailed);
        return nullptr;
    }
    // Replaced only once the lines are there, so a failed image leaves the earlier entry as it
    // was.
    known = {std::move(content), std::make_shared<ProgramText>(name, std::move(*lines))};
    known.text->compiled = compiled;
    return known.text;
}

}  // namespace tuvak::inline interp
