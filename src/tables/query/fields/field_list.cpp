/*
 * Reads a list of field names into descriptors and compares the layouts of two definitions. An
 * equals sign starts from the fields of the first table and strikes some out; anything else
 * collects names in the order written. Both ways resolve names through readField and pass its
 * empty result on without a report of their own, but report a missing end mark themselves.
 */
#include "tables/query/fields/field_list.h"

#include <algorithm>

#include "tables/query/fields/answer_cursor.h"

namespace tuvak::inline tables {
namespace {

std::optional<FieldList> readAllBut(AnswerCursor& cursor, const FieldScope& scope) {
    const FieldScope::Member& first = scope.members().front();
    // Names are looked up in a scope of the first table alone, so one that is known only to
    // another table is not found. The scope passed in must have at least one member.
    FieldScope firstTable;
    firstTable.add(*first.definition, first.shift, first.alias);
    FieldList list{.fields = firstTable.items()};
    while (cursor.skipBlanks(), cursor.accept('-') || cursor.accept(",-")) {
        const auto unwanted = readField(cursor.arguments(), firstTable);
        if (!unwanted) return std::nullopt;
        std::erase_if(list.fields, [&](const ItemDescriptor& item) {
            // An item that shares only the name or only the id stays in the list.
            return item.name == unwanted->name && item.id() == unwanted->id();
        });
    }
    if (!cursor.accept('.')) return rejectAnswer(Error::UnterminatedList);
    return list;
}

std::optional<FieldList> readNames(AnswerCursor& cursor, const FieldScope& scope) {
    FieldList list;
    while (!cursor.atOneOf("!.")) {
        auto field = readField(cursor.arguments(), scope);
        if (!field) return std::nullopt;
        list.fields.push_back(std::move(*field));
        cursor.skipBlanks();
        // A list can run on to another line only behind a comma. In "a,b!" the loop ends after b,
        // and the mark then sets open.
        if (!cursor.accept(',')) break;
        if (!cursor.skipToContent()) return rejectAnswer(Error::UnterminatedList);
    }
    list.open = cursor.accept('!');
    if (!list.open && !cursor.accept('.')) return rejectAnswer(Error::UnterminatedList);
    return list;
}

[[nodiscard]] bool sameItemLayout(const ItemDescriptor& a, const ItemDescriptor& b) {
    const auto shape = [](const ItemDescriptor& of) {
        // Names count as well as positions: equal offsets under different names do not match. The
        // length is left out where isOutside() holds.
        return std::tuple(of.type, of.subtype, of.offset, of.bitPosition, of.isOutside() ? 0 : of.length, of.decimals,
                          of.arrayCount, of.codePage, std::string_view(of.name));
    };
    return shape(a) == shape(b);
}

}  // namespace

std::optional<FieldList> parseFieldNameList(ArgumentScanner& arguments, const FieldScope& scope) {
    AnswerCursor cursor(arguments);
    cursor.skipBlanks();
    std::optional<FieldList> list = FieldList{.open = true};
    if (!cursor.atLineEnd()) list = cursor.accept('=') ? readAllBut(cursor, scope) : readNames(cursor, scope);
    if (list) cursor.finishAnswer();
    return list;
}

bool sameFieldLayout(const RelationDefinition& a, const RelationDefinition& b) {
    if (a.kind != b.kind || a.grouped != b.grouped || a.codePage != b.codePage || a.trailer != b.trailer) return false;
    // Grouped definitions must agree entry by entry, in the same order; recordBytes is compared
    // only for the others.
    if (a.grouped) {
        const auto sameEntry = [](const GroupEntry& x, const GroupEntry& y) {
            return std::tie(x.id, x.level, x.flags, x.name) == std::tie(y.id, y.level, y.flags, y.name);
        };
        if (!std::ranges::equal(a.entries, b.entries, sameEntry)) return false;
    } else if (a.recordBytes != b.recordBytes) {
        return false;
    }
    return std::ranges::equal(a.items, b.items, sameItemLayout);
}

}  // namespace tuvak::inline tables
