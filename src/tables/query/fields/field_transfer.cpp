/*
 * Carries values from one record into another whose fields may have other types.
 * `applyFieldTransferList` walks the pairs of a list, picks those of the wanted scope and splits
 * arrays into elements; `transferField` then chooses the way for each value: memo to memo, plain
 * bytes, text or number. The first failure ends the list, and what was stored before it stays in
 * the target.
 */
#include "tables/query/fields/field_transfer.h"

#include <algorithm>

#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/run_state.h"
#include "tables/format/value_tree.h"
#include "tables/storage/memo_store.h"
#include "tables/values/field_access.h"

namespace tuvak::inline tables {
namespace {

constexpr char kSoftBreak = '\x7F';

[[nodiscard]] bool isRawBytes(const ItemDescriptor& item) {
    return item.type == ItemType::Opaque || item.type == ItemType::Spare;
}

/// A dBase number, date or period, whose characters make sense in a text as they are.
[[nodiscard]] bool isWrittenOut(const ItemDescriptor& item) {
    // Relies on the order of `TextKind`: each kind up to `Logical` counts as written out.
    return item.type == ItemType::Text && item.textKind() <= TextKind::Logical;
}

[[nodiscard]] bool storedAlike(const ItemDescriptor& a, const ItemDescriptor& b) {
    return a.type == ItemType::Decimal && !a.isGrouped() && !b.isGrouped() &&
           std::tie(a.type, a.subtype, a.length, a.decimals) == std::tie(b.type, b.subtype, b.length, b.decimals);
}

// A memo becomes one line for a plain field: "ab\r\ncd" turns into "ab cd", while a soft break
// vanishes without leaving a blank.
std::string joinLines(std::string_view memo) {
    std::string line;
    for (const char c : memo) {
        if (c != '\r' && c != kSoftBreak) line += c == '\n' ? ' ' : c;
    }
    return line;
}

[[nodiscard]] bool transferMemo(const ItemDescriptor& from, RecordView source, const ItemDescriptor& to) {
    std::optional<std::string> bytes = loadMemoValue(from, source);
    if (!bytes) return false;
    if (from.holdsText() && to.holdsText())
        convertTextCodePage(*bytes, codePageOf(from.codePage), codePageOf(to.codePage));
    leaveToRunState(storeMemoInMemory(to, std::move(*bytes)));
    return true;
}

[[nodiscard]] bool transferText(const ItemDescriptor& from, RecordView source, const ItemDescriptor& to,
                                RecordRef target) {
    std::string text = fetchFieldText(from, source);
    if (from.isOutside()) text = joinLines(text);
    if (to.isOutside()) text.resize(withoutTrailing(text).size());
    // For a text of blanks only, the search finds nothing and `erase` empties the text.
    if (to.isGrouped()) text.erase(0, text.find_first_not_of(' '));
    return storeFieldText(to, text, target);
}

}  // namespace

bool transferField(const ItemDescriptor& from, RecordView source, const ItemDescriptor& to, RecordRef target) {
    if (from.isOutside() && to.isOutside()) return transferMemo(from, source, to);
    if (isRawBytes(from) || isRawBytes(to) || storedAlike(from, to)) {
        storeFieldBytes(to, fieldBytes(from, source), target);
        return true;
    }
    const bool absent = from.isGrouped() && !findValueNode(source, from.id());
    // Nothing is stored for a missing grouped value, so the target keeps what it had. Only a
    // missing text bound for an ungrouped target goes on, to be stored as text.
    if (absent && (to.isGrouped() || !from.holdsText())) return true;

    const bool asText = to.isOutside() || (to.holdsText() && (from.holdsText() || isWrittenOut(from)));
    const bool fits =
        asText ? transferText(from, source, to, target) : storeFieldValue(to, fetchFieldValue(from, source), target);
    // After an abort no second error is raised. The result follows the state of the run, not
    // `fits`.
    if (!fits && !aborted()) handleRuntimeError(Error::NumberOverflow);
    return !aborted();
}

bool applyFieldTransferList(RecordRef target, RecordView source, const FieldTransferList& list, TransferScope scope) {
    // A grouped target grows, so the view of it is taken anew for every value.
    const auto targetNow = [&] { return target.whole ? RecordRef(*target.whole) : target; };
    for (const auto& [from, to] : list) {
        // The source item alone decides: a plain field that goes into a memo belongs to
        // `PlainFields`.
        if (scope != TransferScope::All && from.isOutside() != (scope == TransferScope::Memos)) continue;
        // An array of 5 into one of 3 moves the first 3 elements. If either side is no array, the
        // minimum is 0 and the pair is moved as a single value.
        const int elements = std::min(from.arrayCount, to.arrayCount);
        if (elements == 0 && !transferField(from, source, to, targetNow())) return false;
        for (int index = 1; index <= elements; ++index) {
            if (!transferField(itemElement(from, index), source, itemElement(to, index), targetNow())) return false;
        }
    }
    return true;
}

}  // namespace tuvak::inline tables
