/*
 * Turns definitions written inside a statement into a `RelationDefinition`, reading them with one
 * shared `TextCursor`. Prefixes come first because they decide how names are read; each element
 * then appends to `definition.items`, and later steps go on with `items.back()`. A list is placed
 * by `layOut` at the end, a text table element by element. An error is raised where it is found,
 * and the resulting false is handed up unchanged. Aliases are applied in place to a definition
 * that already exists.
 */
#include "tables/storage/inline_definition.h"

#include <algorithm>

#include "runtime/error_report.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "tables/format/dbf_definition.h"
#include "tables/format/item_types.h"
#include "tables/format/rdf_text.h"
#include "tables/storage/definition_search.h"
#include "tables/storage/structure_variable.h"
#include "tables/thread_state.h"

namespace tuvak::inline tables {
namespace {

// Returns false so that a check and its error fit in one expression. A false from another reader
// is passed on without a second call, or two errors would be raised.
bool reject(Error error = Error::BadStructureSyntax) {
    raiseRuntimeError(error);
    return false;
}

// Names are folded to lower case unless the definition is case-sensitive, so the "&" prefix has to
// be read before the first name. An empty result means that no name stood there.
std::string readName(TextCursor& text, const RelationDefinition& definition) {
    text.skipBlanksAndLineEnds();
    const std::string_view name = text.takeName().substr(0, kGroupedNameWidth);
    return definition.caseSensitive ? std::string(name) : toLowerCz(name);
}

[[nodiscard]] bool acceptNext(TextCursor& text, char c) {
    text.skipBlanksAndLineEnds();
    return text.accept(c);
}

ItemDescriptor* findNamed(std::vector<ItemDescriptor>& items, std::string_view name) {
    const auto found =
        std::ranges::find_if(items, [&](const ItemDescriptor& item) { return equalsNoCase(item.name, name); });
    return found == items.end() ? nullptr : &*found;
}

/// Names and quoted texts up to the closing parenthesis. They count from 1; without any, the list before is shared.
[[nodiscard]] bool readValues(TextCursor& text, RelationDefinition& definition) {
    ItemDescriptor& item = definition.items.back();
    std::vector<ValueList::Entry> entries;
    while (text.skipBlanksAndLineEnds() != ')' && !text.atEnd()) {
        // Commas are skipped wherever they stand, so ",," yields no empty value; a blank or line
        // end separates unquoted values too.
        if (text.accept(',')) continue;
        const std::string_view value =
            TextCursor::isQuote(text.peek()) ? text.takeQuoted() : text.takeUntil(" ,)\t\r\n");
        // The code has to fit in `length` bits: with a length of 2 the third value passes, as 3 >>
        // 2 is 0, but the fourth gives 4 >> 2 = 1 and is refused.
        if ((entries.size() + 1) >> item.length != 0) return reject(Error::ValueCodeTooLarge);
        entries.push_back({static_cast<std::uint16_t>(entries.size() + 1), std::string(value)});
    }
    if (!entries.empty()) {
        setValueList(item, std::move(entries));
        return true;
    }
    // Runs to the end without a break, so the last list among the items wins. Finding none is no
    // error.
    for (const ItemDescriptor& earlier : definition.items) {
        if (earlier.values) item.values = earlier.values;
    }
    return true;
}

/// "code:length:decimals)" with the values or the expression that the type takes.
[[nodiscard]] bool readItemType(TextCursor& text, RelationDefinition& definition, ItemSpecification specification) {
    text.skipBlanksAndLineEnds();
    specification.code = text.take(2);
    if (text.atOneOf("*!")) specification.mark = text.take();
    // In "dd:8:2" the length is 8 and the decimals 2. A mark can stand in for the first colon, so
    // "re*10" also has the length 10. A number that cannot be read counts as 0.
    if (text.accept(':') || specification.mark != ' ') specification.length = text.readInteger().value_or(0);
    if (text.accept(':')) specification.decimals = text.readInteger().value_or(0);
    if (!compileItemType(definition, specification)) return false;

    ItemDescriptor& item = definition.items.back();
    if (item.type == ItemType::CodeList && !readValues(text, definition)) return false;
    if (item.type == ItemType::Computed) {
        text.accept(':');
        if (!TextCursor::isQuote(text.skipBlanksAndLineEnds())) return reject();
        item.formula.text = text.takeQuoted();
    }
    return acceptNext(text, ')') || reject();
}

/// Copies the items of another definition, less those behind "-" and with the new names of "/old/new".
[[nodiscard]] bool takeItemsOf(const RelationDefinition& source, TextCursor& text, RelationDefinition& definition) {
    // Edits a copy, so the source keeps its items. Each edit sees the result of those before it:
    // "-skipped/old/new" first removes `skipped`, then renames `old` to `new`.
    std::vector<ItemDescriptor> items(source.ownItems().begin(), source.ownItems().end());
    std::erase_if(items, [](const ItemDescriptor& item) { return item.name == kDeletionMarkName; });
    while (text.skipBlanksAndLineEnds() == '-' || text.peek() == '/') {
        const bool renames = text.take() == '/';
        ItemDescriptor* item = findNamed(items, readName(text, definition));
        if (!item) return reject(Error::UnknownField);
        if (!renames) {
            items.erase(items.begin() + (item - items.data()));
        } else if (!text.accept('/') || (item->name = readName(text, definition)).empty()) {
            return reject();
        }
    }
    for (ItemDescriptor& item : items) {
        // Each item is added before the next is checked, so this also catches a clash that a
        // rename made among the copied items.
        if (definition.findItem(item.name)) return reject(Error::DuplicateFieldName);
        if (item.display.separator != kKeptSeparator) item.display.separator = kBlankSeparator;
        // Path and shift belong to the source's record; the item gets a new place when the
        // definition is laid out.
        item.place.path.clear();
        item.shift = 0;
        definition.hasArrays |= item.arrayCount > 0;
        definition.items.push_back(std::move(item));
    }
    return true;
}

/// "variable=" or "variable\linked=".
[[nodiscard]] bool takeStructure(std::string_view name, TextCursor& text, RelationDefinition& definition) {
    // A missing variable leaves `layout` null, and the text is still read up to "=" before the
    // error is raised. The search for a linked name begins with the first layout itself.
    const StructureVariable* variable = findStructureVariable(name);
    const Layout* layout = variable ? variable->layout() : nullptr;
    if (text.accept('\\')) {
        const std::string linked = readName(text, definition);
        while (layout && !equalsNoCase(layout->definition->name, linked)) layout = layout->next.get();
    }
    text.accept('=');
    return layout ? takeItemsOf(*layout->definition, text, definition) : reject(Error::ReferencedStructureMissing);
}

[[nodiscard]] bool takeFile(TextCursor& text, RelationDefinition& definition) {
    // A definition file can be an inline definition that includes itself.
    constexpr int kMaxDepth = 16;
    // The reference shows the raised value, and the guard sets the old one back on every return.
    // Counting from 0, sixteen nested files pass and the seventeenth is refused.
    int& depth = tablesThread().definitionDepth;
    const ScopedValue deeper(depth, depth + 1);
    if (depth > kMaxDepth) return reject(Error::IncludesTooDeep);

    std::string_view name = text.takeQuoted();
    const auto loaded = loadTableDefinition(name, {.dataFileFirst = false});
    if (!loaded) return false;
    return loaded->layout ? takeItemsOf(*loaded->layout->definition, text, definition) : reject();
}

[[nodiscard]] bool readListElement(TextCursor& text, RelationDefinition& definition) {
    if (text.skipBlanksAndLineEnds() == '@') return takeFile(text, definition);
    const std::string name = readName(text, definition);
    if (name.empty()) return reject();
    if (text.atOneOf("=\\")) return takeStructure(name, text, definition);

    ItemSpecification specification{.name = name};
    if (text.accept('[')) {
        specification.arrayCount = text.readCount().value_or(0);
        if (specification.arrayCount < 1 || specification.arrayCount > kMaxArrayCount || !text.accept(']')) {
            return reject(Error::BadRepeatCount);
        }
    }
    if (name == kDeletionMarkName) return reject(Error::DuplicateFieldName);
    return acceptNext(text, '(') ? readItemType(text, definition, specification) : reject();
}

// Prefixes may stand in any order, but "+" outranks "~": in "~+" the journal replaces the stamps,
// and in "+~" the stamps find the journal set and leave it.
void readPrefixes(TextCursor& text, RelationDefinition& definition) {
    while (text.skipBlanksAndLineEnds() != '\0' && text.atOneOf("+~#&")) {
        const char prefix = text.take();
        if (prefix == '+') definition.trailer = TrailerKind::Journal;
        if (prefix == '~' && definition.trailer == TrailerKind::None) definition.trailer = TrailerKind::Stamps;
        if (prefix == '#') definition.kind = TableKind::Dbf;
        definition.caseSensitive |= prefix == '&';
    }
    readTreeShape(text, definition);
    text.accept('/');
}

[[nodiscard]] bool isSingleText(const ItemDescriptor& item) {
    return item.type == ItemType::Text && item.arrayCount == 0;
}

// Without a trailer prefix the settings decide whether a table gets stamps. A dBase table drops
// any trailer that a prefix asked for and takes single texts only.
[[nodiscard]] bool layOut(RelationDefinition& definition) {
    if (definition.kind != TableKind::Dbf) {
        if (definition.trailer == TrailerKind::None && settings().tables.trailer)
            definition.trailer = TrailerKind::Stamps;
        return layoutRecordItems(definition);
    }
    if (!std::ranges::all_of(definition.items, isSingleText)) return reject();
    definition.trailer = TrailerKind::None;
    layoutDbfItems(definition);
    return definition.recordBytes <= kMaxRecordBytes || reject(Error::BadItemLength);
}

/// "name(re:10)", "(name re:10)" or the gap "(2)".
[[nodiscard]] bool readTextTableElement(TextCursor& text, RelationDefinition& definition) {
    // A parenthesis taken here is not asked for again behind the name, which allows both
    // spellings. A number directly behind it makes a gap, which adds bytes but no item.
    const bool opensFirst = acceptNext(text, '(');
    if (const auto gap = opensFirst ? text.readInteger() : std::nullopt) {
        definition.recordBytes += *gap;
        return (*gap >= 0 && acceptNext(text, ')')) || reject();
    }
    const std::string name = readName(text, definition);
    if (name.empty() || (!opensFirst && !acceptNext(text, '('))) return reject();
    text.accept(':');

    // The kind that elsewhere is a date with time means a packed decimal here, of the length that was given.
    TextCursor ahead = text;
    // Looks ahead on a copy, so that `readItemType` still finds the whole type at its own cursor.
    ahead.takeUntil(":*!");
    ahead.takeWhile([](char c) { return c == ':' || c == '*' || c == '!'; });
    const int givenLength = ahead.readCount().value_or(0);
    if (!readItemType(text, definition, {.name = name})) return false;
    ItemDescriptor& item = definition.items.back();
    if (!isSingleText(item)) return reject();
    if (item.textKind() == TextKind::DateTime) {
        // A byte holds two digits, hence the halved limit: a length of 5 gives 5 bytes and a width
        // code of 10.
        if (givenLength < 1 || givenLength > kMaxLimbCount * kDigitsPerLimb / 2) return reject(Error::BadItemLength);
        item.setKind(ItemType::Counter, ItemSubtype::variant());
        item.length = givenLength;
        item.display.widthCode = static_cast<std::int16_t>(2 * givenLength);
    }
    // Text tables do not go through `layOut`, so items are placed as they are read. In
    // "{code(re:4), (1), name(re:20), (2)}" `code` lies at 0, `name` at 5, and the record has 27
    // bytes.
    item.offset = definition.recordBytes;
    definition.recordBytes += item.length;
    return true;
}

}  // namespace

std::optional<RelationDefinition> parseDefinitionText(TextCursor& text) {
    RelationDefinition definition;
    text.accept('(');
    readPrefixes(text, definition);
    do {
        if (!readListElement(text, definition)) return std::nullopt;
    } while (acceptNext(text, ','));
    // The failed `acceptNext` has already skipped the blanks before ")". `layOut` runs only once
    // the bracket is closed.
    if (!(text.accept(')') || reject()) || !layOut(definition)) return std::nullopt;
    setDefinitionCodePage(definition, static_cast<int>(internalCodePage()));
    return definition;
}

std::optional<RelationDefinition> buildTextTableDefinition(TextCursor& text) {
    RelationDefinition definition{.kind = TableKind::FixedText, .codePage = static_cast<int>(internalCodePage())};
    text.accept('{');
    do {
        if (!readTextTableElement(text, definition)) return std::nullopt;
    } while (definition.recordBytes <= kMaxRecordBytes && acceptNext(text, ','));
    // Gaps alone, as in "{(2)}", make no table. The test for items also guards `items.back()`
    // below.
    if (!text.accept('}') || definition.items.empty() || definition.recordBytes > kMaxRecordBytes) {
        reject();
        return std::nullopt;
    }
    definition.items.back().display.separator = kNewLineSeparator;
    return definition;
}

// Renames take effect one by one, so those before an error remain in `definition`, and a later
// pair can name an item by its new alias.
bool applyItemAliases(TextCursor& text, RelationDefinition& definition) {
    do {
        if (!acceptNext(text, '/')) return reject(Error::MissingSlash);
        ItemDescriptor* item = findNamed(definition.items, readName(text, definition));
        if (!text.accept('/')) return reject(Error::MissingSlash);
        std::string alias = readName(text, definition);
        if (std::ssize(alias) > definition.nameWidth) return reject(Error::NameTooLong);
        if (item) {
            item->name = std::move(alias);
        } else if (definition.isIndex) {
            // An index only warns and goes on, so the aliases behind the unknown one are still
            // applied.
            showErrorText({}, "Pozor! polozka v RDF neexistuje!");
        } else {
            return reject(Error::UnknownField);
        }
    } while (acceptNext(text, ','));
    return text.accept('.') || reject(Error::BadFieldSeparator);
}

}  // namespace tuvak::inline tables
