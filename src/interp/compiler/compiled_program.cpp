#include "interp/compiler/compiled_program.h"

#include <algorithm>
#include <map>

#include "interp/keywords.h"
#include "interp/program/line_syntax.h"
#include "runtime/bytes.h"

namespace tuvak::inline interp {
namespace {

using namespace compiled;

constexpr std::size_t kTableSizeField = 4;
constexpr std::size_t kLabelFixedSize = 8;
constexpr std::size_t kAddressLimit = 1 << 24;
constexpr std::string_view kWideCharacterMark = "\x02\xFD";
constexpr std::size_t kWideCharacterSize = 4;
constexpr char kLastDrive = 'z' - 'a';

void writeAddress(ByteWriter& out, std::size_t address) {
    out.u16(static_cast<std::uint16_t>(address));
    out.u8(static_cast<std::uint8_t>(address >> 16));
}

std::size_t readAddress(ByteReader& in) {
    const std::size_t low = in.u16();
    return low | std::size_t{in.u8()} << 16;
}

[[nodiscard]] bool isResolvedJump(char first) { return first >= kResolvedCall && first <= kResolvedGoto; }

/// Turns the lines of an image back into text.
class Decoder {
public:
    explicit Decoder(std::string_view image) : image_(image) {}

    std::optional<std::vector<std::string>> run() {
        if (!readLabels()) return std::nullopt;
        while (position_ < image_.size()) {
            const std::size_t address = position_;
            if (!decode(nextLine(), address)) return std::nullopt;
        }
        return std::move(lines_);
    }

private:
    struct Label {
        std::string_view name;
        std::uint8_t flags;
    };

    bool readLabels() {
        ByteReader in(image_);
        const std::size_t end = kTableSizeField + in.u32();
        while (in.ok() && in.position() < end) {
            const std::string_view name = in.bytes(in.u8());
            const std::uint8_t flags = in.u8();
            in.skip(1 + sizeof(std::uint16_t));
            const std::size_t address = readAddress(in);
            if (!name.empty()) labels_.emplace(address, Label{name, flags});
        }
        position_ = end;
        return in.ok() && in.position() == end;
    }

    std::string_view nextLine() {
        const std::size_t start = position_;
        if (block_ == RawBlock::None && isResolvedJump(image_[start])) position_ += 1 + kAddressSize;
        while (position_ < image_.size() && image_[position_] != kLineEnd) {
            position_ += image_.substr(position_).starts_with(kWideCharacterMark) ? kWideCharacterSize : 1;
        }
        return image_.substr(start, position_++ - start);
    }

    bool decode(std::string_view line, std::size_t address) {
        const bool afterDataBlock = std::exchange(afterDataBlock_, false);
        if (line == kEndOfParameters) {
            block_ = RawBlock::None;
            return true;
        }
        if (block_ != RawBlock::None) {
            addRawLine(line);
            return true;
        }
        const std::optional<std::string> text = statementOf(line, address);
        if (!text) return false;
        if (afterDataBlock && text->starts_with(".close") && line.ends_with(kSameLineMark)) lines_.pop_back();
        // The compiler has settled the directives; one that is left over does nothing.
        lines_.push_back(labelAt(address) + (parseDirective(*text) ? "" : *text));
        return true;
    }

    void addRawLine(std::string_view line) {
        if (block_ == RawBlock::Data) {
            afterDataBlock_ = line == std::string_view(&kDataBlock, 1);
            lines_.emplace_back(afterDataBlock_ ? ".ddt" : line);
            if (afterDataBlock_) block_ = RawBlock::None;
            return;
        }
        lines_.emplace_back(line);
        if (closesRawBlock(block_, line)) block_ = RawBlock::None;
    }

    std::string labelAt(std::size_t address) const {
        constexpr std::uint8_t kWrittenInItsLine = CompiledLabel::kSubroutine | CompiledLabel::kBodyOfSubroutine;
        const auto found = labels_.find(address);
        if (found == labels_.end() || (found->second.flags & kWrittenInItsLine)) return {};
        return "." + std::string(found->second.name) + ":";
    }

    std::optional<std::string> statementOf(std::string_view line, std::size_t address) {
        if (line.empty() || static_cast<unsigned char>(line[0]) >= ' ') return std::string(line);
        if (isResolvedJump(line[0])) return jumpOf(line);
        if (line[0] == kDataBlock) {
            block_ = RawBlock::Data;
            return ".edt" + std::string(line.substr(1));
        }
        if (line.size() < kHeaderSize) return std::string();
        const std::string_view text = line.substr(kHeaderSize);
        if (line[0] == kSubroutine) return subroutineLineOf(line[1], text, address);
        if (line[0] == kUnkeyed) {
            const bool drive = text.empty() && line[1] > 0 && line[1] <= kLastDrive;
            return drive ? std::string{static_cast<char>('a' + line[1]), ':'} : std::string(text);
        }
        return keyedLineOf({static_cast<KeywordGroup>(line[0]), static_cast<std::uint8_t>(line[1])}, text);
    }

    std::optional<std::string> jumpOf(std::string_view line) const {
        ByteReader in(line.substr(1));
        const auto label = labels_.find(readAddress(in));
        if (!in.ok() || label == labels_.end()) return std::nullopt;
        const std::string_view rest = line.substr(1 + kAddressSize);
        std::string text = line[0] == kResolvedGoto ? ".goto " : line[0] == kResolvedGosub ? ".gosub " : ".call ";
        text += label->second.name;
        if (!rest.empty() && !rest.starts_with('(')) text += ' ';
        return text += rest;
    }

    std::string subroutineLineOf(char code, std::string_view text, std::size_t address) const {
        if (code != kSubroutineHeadCode) return ".end_call";
        const auto label = labels_.find(address + kHeaderSize);
        if (parseLabelHead(text) || label == labels_.end()) return std::string(text);
        return "." + std::string(label->second.name) + ":" + std::string(text);
    }

    std::optional<std::string> keyedLineOf(Keyword keyword, std::string_view arguments) {
        std::string text(keywordText(keyword));
        if (text.empty()) return std::nullopt;
        if (text.back() == '^') {
            text.pop_back();
            if (!arguments.empty() && arguments[0] != ';' && arguments[0] != ',') text += ' ';
        }
        // The lines of a macro have headers, so they are read like any others.
        const RawBlock block = rawBlockAfter(keyword, arguments);
        if (block != RawBlock::Macro && block != RawBlock::Data) block_ = block;
        return text += arguments;
    }

    std::string_view image_;
    std::size_t position_ = 0;
    std::map<std::size_t, Label> labels_;
    RawBlock block_ = RawBlock::None;
    bool afterDataBlock_ = false;
    std::vector<std::string> lines_;
};

}  // namespace

std::optional<std::string> writeCompiledImage(const CompiledProgram& program) {
    std::size_t tableSize = 0;
    for (const CompiledLabel& label : program.labels) tableSize += label.name.size() + kLabelFixedSize;

    std::vector<std::size_t> addresses;
    std::size_t end = kTableSizeField + tableSize;
    for (const CompiledLine& line : program.lines) {
        addresses.push_back(end);
        end += line.bytes.size() + (line.target ? kAddressSize : 0) + 1;
    }
    if (end > kAddressLimit) return std::nullopt;
    const auto addressOf = [&](const CompiledLabel& label) { return addresses[label.line] + label.column; };

    ByteWriter out;
    out.u32(static_cast<std::uint32_t>(tableSize));
    for (const CompiledLabel& label : program.labels) {
        out.u8(static_cast<std::uint8_t>(label.name.size()));
        out.bytes(label.name);
        out.u8(label.flags);
        out.u8(0);
        out.u16(static_cast<std::uint16_t>(label.lineNumber));
        writeAddress(out, addressOf(label));
    }
    for (const CompiledLine& line : program.lines) {
        const std::string_view bytes = line.bytes;
        out.bytes(bytes.substr(0, 1));
        if (line.target) writeAddress(out, addressOf(program.labels[*line.target]));
        out.bytes(bytes.substr(std::min<std::size_t>(1, bytes.size())));
        out.u8(kLineEnd);
    }
    return out.take();
}

std::optional<std::vector<std::string>> sourceOfCompiledImage(std::string_view image) { return Decoder(image).run(); }

}  // namespace tuvak::inline interp
