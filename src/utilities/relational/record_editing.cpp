/*
 * Shows single records and takes typed changes to them. Changes come either as a line of
 * `item=value` pairs, which readChanges collects and storeWrittenValues applies, or field by field
 * through askRecord; both end in storeWrittenValue. The changed record can then go through
 * rewriteIfUnchanged, which compares it with the state read earlier. StationMark works on the
 * first word of a record in memory and leaves the writing to its caller.
 */
#include "utilities/relational/record_editing.h"

#include <algorithm>
#include <bit>

#include "editor/memo_editor.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "screen/channels.h"
#include "tables/query/expression/literals.h"
#include "tables/query/table_info.h"
#include "tables/values/field_access.h"
#include "tables/values/field_input.h"
#include "tables/values/field_walker.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kSeparators = " ,;";
constexpr unsigned kDeletionBit = 0x8000;
constexpr std::string_view kEditMemo = "\t";

/// Whether `item=` or `item[n]=` stands at the start.
[[nodiscard]] bool startsChange(std::string_view text) {
    // `abc[2]=5` starts a change; `=5` has no name, and `3=5` is refused for its leading digit.
    const auto inName = [](char c) { return isIdentChar(c) || c == '[' || c == ']'; };
    const auto end = std::ranges::find_if_not(text, inName);
    return end != text.begin() && end != text.end() && *end == '=' && !isDecimalDigit(text.front());
}

/// A value runs up to the next change, so that a text needs no quotes.
std::string readChangedValue(AnswerCursor& cursor) {
    const std::string_view text = cursor.rest();
    const std::size_t start = cursor.position();
    // A quoted text is passed as a whole, so a `b=` inside it does not end the value. The quotes
    // stay in the result, which is cut from the line as written.
    if (cursor.atQuote()) readQuotedText(cursor);
    // In `two words, b=3` the first blank is followed by no change, and the comma only by a blank;
    // the blank before `b=3` ends the value. Cutting the trailing separators leaves `two words`.
    while (!cursor.atLineEnd() && !(cursor.atOneOf(kSeparators) && startsChange(cursor.rest().substr(1))))
        cursor.advance();
    const std::string_view value = text.substr(0, cursor.position() - start);
    return std::string(withoutTrailing(value, kSeparators));
}

void askForValue(const ItemDescriptor& field) { showQuestion(Question{toUtf8(field.name) + "? ", ""}); }

}  // namespace

TerminalDialogue::TerminalDialogue(InterpreterContext& context)
    : scanner_(context.arguments, ArgumentScanner()), channel_(promptChannel(), unsilenced(channel::kScreen)) {
    // Comes after scanner_ has put a fresh scanner in place, so the caller's own keeps its source.
    // lines_ is declared first and so outlives the scanner that reads from it.
    context.arguments.setSource(&lines_);
}

void tell(int message) { writeLineToChannel(unsilenced(channel::kUnechoed), msgText(message)); }

void listRecord(OutputLine& line, const Layout& relation, RecordView record, std::span<const ItemDescriptor> fields) {
    for (const ItemDescriptor& field : fields) formatValue(line, field, record, kItemNameWidth);
    for (const Layout* layout = &relation; layout && fields.empty(); layout = layout->next.get()) {
        // The shift is limited to the record's size: a shift of 40 in a record of 30 bytes gives
        // an empty view instead of one out of range.
        forEachField(line, *layout->definition, record.subspan(std::min<std::size_t>(layout->shift, record.size())));
    }
    line.flush();
}

void showRecord(InterpreterContext& context, const Layout& relation, RecordView record,
                std::span<const ItemDescriptor> fields) {
    recordInfoLine(*relation.definition, record);
    OutputLine line(channelOutput(channel::kScreen), windowLineStyle(channel::kScreen, context.settings().screen));
    listRecord(line, relation, record, fields);
}

std::optional<WrittenValues> readChanges(ArgumentScanner& line, const FieldScope& scope) {
    AnswerCursor cursor(line);
    WrittenValues changes;
    for (;;) {
        cursor.advance(cursor.rest().find_first_not_of(kSeparators));
        // An empty line gives an empty list, not a failure. An item named twice is kept twice, and
        // the later value wins when they are stored.
        if (cursor.atLineEnd()) return changes;
        const std::optional<ItemDescriptor> item = resolveUpdateTarget(line, scope);
        if (!item || !cursor.accept('=')) return rejectAnswer(Error::BadAnswer);
        changes.push_back({*item, readChangedValue(cursor)});
    }
}

bool storeWrittenValue(const WrittenValue& value, Record& record) {
    const auto& [item, text] = value;
    // A tab alone opens the memo's text in the editor; Esc there keeps the memo as it was.
    if (item.isOutside() && item.holdsText() && text == kEditMemo) {
        return parseFieldValue(item, text, record, {.editMemo = editMemoText}) != FieldInput::Bad;
    }
    // Stands before the test for blanks, so a blank text for a memo is stored as text and does not
    // reach clearField.
    if (item.isOutside() && item.holdsText()) return storeFieldText(item, text, record);
    if (!trim(text).empty()) return parseFieldValue(item, text, record) != FieldInput::Bad;
    clearField(item, record);
    return true;
}

bool storeWrittenValues(const WrittenValues& values, Record& record) {
    // Stops at the first value that is refused; those before it are already in the record.
    return std::ranges::all_of(values, [&](const WrittenValue& value) { return storeWrittenValue(value, record); });
}

bool askRecord(InterpreterContext& context, std::span<const ItemDescriptor> fields, Record& record) {
    for (const ItemDescriptor& field : fields) {
        for (;; beep()) {
            askForValue(field);
            const std::optional<std::string> answer = readAnswerLine(context);
            // The address tells whether this is the first field. An empty answer there gives
            // false, a later one true, and a missing answer gives false anywhere.
            if (!answer || answer->empty()) return answer && &field != fields.data();
            if (storeWrittenValue({field, *answer}, record)) break;
        }
    }
    return !fields.empty();
}

Confirmation askConfirmation(InterpreterContext& context, std::string_view question) {
    for (;;) {
        const std::optional<std::string> answer = askLine(context, Question{question, "A, N, X"});
        // Only the first letter counts. No answer at all means "X", and an empty one means yes.
        const char letter = !answer ? 'X' : answer->empty() ? 'A' : toUpperCz(answer->front());
        if (letter == 'A' || letter == 'Y') return Confirmation::Yes;
        if (letter == 'N') return Confirmation::No;
        if (letter == 'X') return Confirmation::NoAndEnd;
    }
}

bool rewriteIfUnchanged(Table& table, Record& record, Record& before) {
    // The table must still stand on the record that was read as `before`.
    const RecordNumber number = table.current();
    const LockedRead found = lockAndReadRecord(table, number, record, before);
    if (found == LockedRead::Unchanged) {
        // Unlocks after the rewrite, whether or not that succeeded.
        const OnExit release([&] { table.unlock(number); });
        return table.rewrite(number, record);
    }
    if (!aborted()) writeLineToChannel(unsilenced(channel::kUnechoed), errorText(Error::FileBusy));
    return false;
}

StationMark::StationMark(const RelationDefinition& definition) {
    // On this and the later early return both members stay 0, so put() changes nothing and isOn()
    // is false.
    if (definition.kind != TableKind::Own || definition.grouped) return;
    // Doubling leaves the lowest bit free for the sign of a new record: station 5 has the mark 10,
    // and 11 on records it entered.
    const auto mark = static_cast<unsigned>(2 * configuredStationNumber());
    unsigned used = kDeletionBit;
    for (const ItemDescriptor& item : definition.items) {
        if (item.offset >= kWordBytes || item.valueBytes() == 0) continue;
        const bool packed = item.isBitField() && item.arrayCount == 0;
        // Bits are counted from the top of the word: length 3 at position 2 gives 7 << 11, or
        // 0x3800. Any other item in the first word claims all of it.
        used |= packed ? ((1U << item.length) - 1) << (kWordBits - item.length - item.bitPosition) : ~0U;
    }
    constexpr unsigned kLeastMask = 0xFF;
    // The mask must cover the mark with its lowest bit set. Mark 10 needs only 15 and gets the
    // least mask, 0xFF; mark 400 gives 511, or 0x1FF.
    const unsigned mask = (std::bit_ceil(mark + 2) - 1) | kLeastMask;
    if ((used & mask) != 0) return;
    mark_ = mark;
    mask_ = mask;
}

bool StationMark::isOn(RecordView record) const {
    // The lowest bit is ignored, so new and changed records both count.
    return mark_ != 0 && (loadWord(record.data()) & mask_ & ~1U) == mark_;
}

void StationMark::put(Record& record, unsigned value) const {
    // Replaces only the masked bits: 0x2A07 with mask 0xFF and value 10 becomes 0x2A0A.
    if (mask_ != 0) storeWord(record.data(), static_cast<std::uint16_t>((loadWord(record.data()) & ~mask_) | value));
}

}  // namespace tuvak::inline utilities
