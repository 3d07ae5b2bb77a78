/*
 * Turns numbered messages and help sources into indexed binary files. Both compilers read the
 * whole source through readSource, then build the output in memory with room for the index kept at
 * its front, and fill in the index entries as the text behind it grows. For help, the first line
 * sets the limits of a HelpWriter, the other lines go to add() in order, and finish() closes the
 * last topic. The target is written last, so a refused help line leaves it untouched.
 */
#include "interp/compiler/text_compilers.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "interp/program/line_syntax.h"
#include "interp/program/program_files.h"
#include "runtime/bytes.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/path_parts.h"
#include "screen/channels.h"

namespace tuvak::inline interp {
namespace {

/// The lines of a source, which is closed again; nothing after an error, which a target that is the source is too.
std::optional<std::vector<std::string>> readSource(std::string_view name, std::string_view target) {
    FileBlock source;
    if (!files::openText(source, name)) {
        reportFileErrorByName(name, Error::CannotOpenFile);
        return std::nullopt;
    }
    // A target that cannot be opened, such as one not made yet, passes. The test comes before any
    // output, since writing over the source would destroy it.
    if (FileBlock existing; files::openForReading(existing, target) && existing.isSameFile(source)) {
        reportFileErrorByName(name, Error::SameFile);
        return std::nullopt;
    }
    writeLineToChannel(channel::kScreen, "Kompiluji " + std::string(name));
    std::optional<std::string> text = readSourceText(source);
    return text ? std::optional(splitIntoLines(std::move(*text))) : std::nullopt;
}

/// Takes blanks and a signed number off the front of a text; 0 when there is none.
int takeNumber(std::string_view& text) {
    text = withoutLeadingBlanks(text);
    int number = 0;
    // For a number too large for int, from_chars still steps over the digits but leaves `number`
    // at 0.
    text.remove_prefix(std::from_chars(text.data(), text.data() + text.size(), number).ptr - text.data());
    return number;
}

/// Lays out the topics of a help file behind the room for its index.
class HelpWriter {
public:
    // The heading "200,300" allows topics 0 to 200 and references 201 to 300. With "200" alone the
    // second limit is raised to the first, which leaves no references. A heading that begins with
    // "<<<" keeps 500 for both.
    HelpWriter(std::string_view heading, bool keepsReferences) : keepsReferences_(keepsReferences) {
        if (!heading.starts_with("<<<")) {
            topicLimit_ = std::clamp(takeNumber(heading), 0, kLargestLimit);
            heading = withoutLeadingBlanks(heading);
            heading.remove_prefix(heading.starts_with(',') ? 1 : heading.size());
            referenceLimit_ = std::clamp(takeNumber(heading), topicLimit_, kLargestLimit);
        }
        // The default limits take 502 * 4 = 2008 bytes. Text starts behind the index, so a used
        // entry cannot be 0, and 0 can stand for a free one.
        out_.fill((referenceLimit_ + 2) * kEntrySize);
    }

    bool add(std::string_view line) {
        if (!line.starts_with(kTopicMark)) {
            addText(line);
            return true;
        }
        std::string_view digits = line.substr(kTopicMark.size());
        const int number = takeNumber(digits);
        // Inside an open topic, a number above topicLimit_ is a reference: the topic stays open
        // and the entry gets the present position with a line count of 0. With no topic open,
        // beginTopic refuses such a number.
        if (!topic_ || number <= topicLimit_) return endTopic() && beginTopic(number);
        if (number > referenceLimit_ || entry(number) != 0) return refuse(kRepeatedTopicMessage, number);
        if (!setEntry(number, out_.size(), 0)) return false;
        if (keepsReferences_) addText(line);
        return true;
    }

    std::optional<std::string> finish() { return endTopic() ? std::optional(out_.u8(kEndMark).take()) : std::nullopt; }

private:
    static constexpr std::string_view kTopicMark = ">>>";
    static constexpr int kDefaultLimit = 500;
    static constexpr int kLargestLimit = std::numeric_limits<std::int16_t>::max();
    static constexpr std::size_t kEntrySize = sizeof(std::uint32_t);
    static constexpr std::uint64_t kPositionFactor = 1024;
    static constexpr int kMaxTopicLines = 1022;
    static constexpr std::uint8_t kEndMark = 255;
    static constexpr int kBadTopicMessage = 281;
    static constexpr int kRepeatedTopicMessage = 283;
    static constexpr int kEmptyTopicMessage = 284;

    struct Topic {
        int number;
        std::size_t start;
        int lines = 0;
        std::uint8_t previousLength = kEndMark;
    };

    std::uint32_t entry(int number) const { return loadLittle<std::uint32_t>(&out_.view()[number * kEntrySize]); }

    bool setEntry(int number, std::size_t position, int lines) {
        // The low 10 bits hold the line count, at most 1023, and the upper 22 the position:
        // position 2008 with 3 lines gives 2008 * 1024 + 3 = 2056195. A position from 4 MiB on no
        // longer fits.
        const std::uint64_t value = position * kPositionFactor + lines;
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            raiseRuntimeError(Error::OutOfMemory);
            return false;
        }
        out_.writeAt<std::uint32_t>(number * kEntrySize, static_cast<std::uint32_t>(value));
        return true;
    }

    bool beginTopic(int number) {
        if (number < 0 || number > topicLimit_) return refuse(kBadTopicMessage, number);
        if (entry(number) != 0) return refuse(kRepeatedTopicMessage, number);
        topic_ = Topic{number, out_.size()};
        return true;
    }

    // The entry is written here because the line count is known only now. With no topic open it
    // succeeds, so add() can call it before the first topic.
    bool endTopic() {
        const std::optional<Topic> topic = std::exchange(topic_, std::nullopt);
        if (!topic) return true;
        if (topic->lines == 0) return refuse(kEmptyTopicMessage, topic->number);
        return setEntry(topic->number, topic->start, topic->lines);
    }

    void addText(std::string_view line) {
        if (!topic_ || line.starts_with('\f') || topic_->lines > kMaxTopicLines) return;
        // The 1023rd line of a topic is replaced by an end mark. The count then stays at 1023, and
        // the test above drops the rest of the topic.
        if (++topic_->lines > kMaxTopicLines) {
            out_.u8(kEndMark);
            return;
        }
        // Cut to 254 bytes, a length cannot be mistaken for the end mark. "ab" and then "cde" as
        // the first lines of a topic give 2, 255, "ab", 3, 2, "cde".
        line = line.substr(0, kEndMark - 1);
        const auto length = static_cast<std::uint8_t>(line.size());
        out_.u8(length).u8(std::exchange(topic_->previousLength, length)).bytes(line);
    }

    /// Shows a message with the number in place of its "xxxxx".
    static bool refuse(int message, int number) {
        constexpr std::string_view kField = "xxxxx";
        std::string text = msgText(message);
        formatIntRight(number, text, std::min(text.find(kField), text.size()), static_cast<int>(kField.size()));
        writeErrorText(text);
        handleRuntimeError(Error::None);
        return false;
    }

    bool keepsReferences_;
    int topicLimit_ = kDefaultLimit;
    int referenceLimit_ = kDefaultLimit;
    std::optional<Topic> topic_;
    ByteWriter out_;
};

}  // namespace

bool compileNamedFile(std::string_view source, std::string_view target) {
    constexpr std::size_t kMaxMessageLength = 64;
    const std::string output = withExtension(target, "");
    std::optional<std::vector<std::string>> lines = readSource(source, output);
    if (!lines) return false;
    std::erase_if(*lines, [](const std::string& line) { return line.size() <= 1; });

    ByteWriter out;
    out.fill((lines->size() + 1) * sizeof(std::uint16_t));
    const auto noteOffset = [&](std::size_t index) {
        out.writeAt<std::uint16_t>(index * sizeof(std::uint16_t), static_cast<std::uint16_t>(out.size()));
    };
    for (std::size_t index = 0; index < lines->size(); ++index) {
        std::string_view text = (*lines)[index];
        // The number is dropped: the index follows the order of the lines kept. One blank behind
        // it goes too; further blanks stay in the message.
        takeNumber(text);
        if (text.starts_with(' ')) text.remove_prefix(1);
        noteOffset(index);
        out.bytes(text.substr(0, kMaxMessageLength));
    }
    // One offset more than there are messages, so that the last one has an end too. "1 Ahoj" and
    // "2 Ne" give the offsets 6, 10 and 12.
    noteOffset(lines->size());
    // Offsets only grow, so when the final size fits in 16 bits, none of those stored was cut.
    if (out.size() > std::numeric_limits<std::uint16_t>::max()) raiseRuntimeError(Error::OutOfMemory);
    return !aborted() && writeWholeFile(output, out.view());
}

bool compileHelpFile(std::string_view source, std::string_view target) {
    const std::string output = withExtension(target, "xhl");
    std::optional<std::vector<std::string>> lines = readSource(source, output);
    if (!lines) return false;
    std::erase(*lines, "");
    if (lines->empty()) {
        raiseRuntimeError(Error::EmptyIncludeFile);
        return false;
    }
    // The test needs `target` as the caller gave it, since `output` has the extension "xhl" in
    // either case.
    HelpWriter writer(lines->front(), endsWithNoCase(target, "x"));
    if (!std::all_of(lines->begin() + 1, lines->end(), [&](const std::string& line) { return writer.add(line); })) {
        return false;
    }
    const std::optional<std::string> image = writer.finish();
    return image && writeWholeFile(output, *image);
}

}  // namespace tuvak::inline interp
