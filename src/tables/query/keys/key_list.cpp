/*
 * Turns a typed list of keys into descriptors and tells from a key's mode how its texts are
 * ordered. For each key `parseKeyList` has `readKey` take the name, the subrange and the option
 * signs in the order in which they stand in the text. The numbers of the subrange can be judged
 * only once the item is known, and the mode only once the field is. One bad key gives up the whole
 * list.
 */
#include "tables/query/keys/key_list.h"

#include "tables/query/expression/registers.h"
#include "tables/query/fields/answer_cursor.h"

namespace tuvak::inline tables {
namespace {

// The option numbers that a key's mode is made of.
constexpr int kNationalMode = 1;
constexpr int kTextOnlyMode = 2;
constexpr int kExactModeBit = 4;
constexpr int kCaseMode = 8;
// 1 + 2 + 8, which leaves out the 4 that "~" adds: "#~" is 7 and still gives 3, and the plain mode
// 5 gives 1.
constexpr int kCollationBits = 11;
constexpr int kTextKindBits = 3;

// "#", "&" and "+" replace the mode read so far, while "~" adds to it: "&~" gives 8 | 4 = 12, but
// "~&" gives 8. A "-" may stand anywhere among them. The first other character ends the options
// and is left unread.
int readMode(AnswerCursor& cursor) {
    int mode = 0;
    bool descending = false;
    for (;; cursor.advance()) {
        switch (cursor.peek()) {
            case '#': mode = KeyDescriptor::kNearestMode; break;
            case '&': mode = kCaseMode; break;
            case '+': mode = kTextOnlyMode; break;
            case '~': mode = mode == 0 ? kNationalMode : mode | kExactModeBit; break;
            case '-': descending = true; break;
            default:
                if (mode == 0) mode = KeyDescriptor::kPlainMode;
                return descending ? -mode : mode;
        }
    }
}

std::optional<ItemDescriptor> readKeyItem(ArgumentScanner& arguments, const FieldScope& scope) {
    const auto name = replaceNameBySubstitution(arguments, scope);
    if (!name) return std::nullopt;
    std::optional<ItemDescriptor> item = resolveQualifiedName(scope, *name);
    // Registers come second, so a field hides a register of the same name.
    if (!item) item = readRegisterItem(arguments, *name);
    if (!item) return resolveQualifiedNameOrFail(scope, *name);
    // The counter is only a picture of the trailer's number, and is stored as zeros.
    if (item->countsRecords) return scope.find({.qualifier = name->qualifier, .name = "#cv"}).value_or(*item);
    return itemElement(*item, 1);
}

/// Gives the numbers behind a key's name the meaning that they have for its type.
std::optional<FieldPart> narrowKey(ItemDescriptor item, const Subrange& range) {
    if (item.isOutside()) return rejectAnswer(Error::MemoAsKey);
    FieldPart field{.item = std::move(item)};
    if (field.item.holdsText() || field.item.type == ItemType::Digits) {
        // With a capacity of 10, start 3 and length 7 just fit; length 8 reaches 11 and is
        // refused.
        if (range.start + range.length > field.capacity()) return rejectAnswer(Error::SubrangeOutside);
        if (range.within(field.capacity()).length < field.capacity()) field.range = range;
    } else if (range.start != 0) {
        return rejectAnswer(Error::BadSubrangeStart);
    } else if (range.length > 0 && range.length <= lastSelectorOf(field.item)) {
        // For other types the length picks a selector; one above the last selector is accepted and
        // has no effect.
        field.selector = range.length;
    }
    return field;
}

std::optional<KeyDescriptor> readKey(AnswerCursor& cursor, const FieldScope& scope) {
    auto item = readKeyItem(cursor.arguments(), scope);
    if (!item) return std::nullopt;
    const auto range = parseSubrangeSpec(cursor.arguments());
    if (!range) return rejectAnswer(Error::BadFieldSeparator);
    auto field = narrowKey(std::move(*item), *range);
    if (!field) return std::nullopt;
    const int mode = readMode(cursor);
    // Holds for modes 2 and 6, "+" without and with "~". "#" is 3, so it passes on a number.
    if ((std::abs(mode) & kTextKindBits) == kTextOnlyMode && !field->item.holdsText())
        return rejectAnswer(Error::BadKeyMode);
    return KeyDescriptor{std::move(*field), mode};
}

}  // namespace

Collation KeyDescriptor::collation() const {
    switch (std::abs(mode) & kCollationBits) {
        case kNationalMode:
        case kTextOnlyMode:
        case kCaseMode: return Collation::National;
        case kNearestMode: return Collation::Folded;
        default: return Collation::Bytes;
    }
}

std::optional<KeyList> parseKeyList(ArgumentScanner& arguments, const FieldScope& scope) {
    AnswerCursor cursor(arguments);
    KeyList list;
    cursor.skipBlanks();
    while (!cursor.atLineEnd() && !cursor.atOneOf(".!")) {
        auto key = readKey(cursor, scope);
        if (!key) return std::nullopt;
        list.keys.push_back(std::move(*key));
        cursor.skipBlanks();
        // The loop tests for the end again after a separator, so one may also close the list.
        if (cursor.accept(',') || cursor.accept('\\')) {
            cursor.skipToContent();
        } else if (!cursor.atLineEnd() && !cursor.atOneOf(".!")) {
            return rejectAnswer(Error::BadFieldSeparator);
        }
    }
    // An answer without keys gives an empty list, not a failure.
    list.open = cursor.peek() == '!';
    cursor.advance();
    cursor.finishAnswer();
    return list;
}

}  // namespace tuvak::inline tables
