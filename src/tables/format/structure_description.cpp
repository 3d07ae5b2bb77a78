#include "tables/format/structure_description.h"

#include <algorithm>

#include "interp/scanner.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/path_parts.h"
#include "tables/format/item_types.h"
#include "tables/format/rdf_text.h"

namespace tuvak::inline tables {
namespace {

constexpr std::string_view kCatalogueName = "datbas";
constexpr std::string_view kUncountedMark = "***";
constexpr std::string_view kTextCarryingCode = "rj";
constexpr std::size_t kIndentPerLevel = 2;
constexpr int kNameWidthWithArrays = 14;
constexpr int kMaxGroupDepth = 100;

bool reject(Error error) {
    raiseRuntimeError(error);
    return false;
}

[[nodiscard]] bool takeSuffix(std::string_view& word, char suffix) {
    if (!word.ends_with(suffix)) return false;
    word.remove_suffix(1);
    return true;
}

/// A number that a blank or the end of the line follows. Anything else is left where it is.
std::optional<int> readWholeNumber(TextCursor& line) {
    TextCursor ahead = line;
    const auto number = ahead.readInteger();
    if (!number || !ahead.atBlankOrEnd()) return std::nullopt;
    line = ahead;
    return number;
}

class DescriptionCompiler {
public:
    DescriptionCompiler(std::span<const std::string_view> lines, const std::function<void(std::string_view)>& echo)
        : lines_(lines), echo_(echo) {}

    bool compile();
    CompiledDescription take() { return std::move(result_); }

private:
    std::optional<TextCursor> nextLine();
    std::optional<TextCursor> nextFilledLine();
    void readRelationLine(std::string_view word);
    std::optional<ItemDescriptor> readItemType(TextCursor& line, std::string_view name);
    bool readFlatItem(TextCursor line);
    bool finishFlat(TextCursor endLine);
    bool readValueList(ItemDescriptor& item);
    bool readGroupedLine(TextCursor line);
    std::string groupedName(std::string_view written) const;
    void addEntry(GroupEntry entry);

    std::span<const std::string_view> lines_;
    const std::function<void(std::string_view)>& echo_;
    CompiledDescription result_;
    RelationDefinition& definition_ = result_.definition;
    /// The description is one of a catalogue, whose lines carry two more words and which names its files itself.
    bool fromCatalogue_ = false;
    /// The mark that closed the last value list may open the next one too.
    bool behindUncountedMark_ = false;
    std::vector<int> openGroups_;
};

std::optional<TextCursor> DescriptionCompiler::nextLine() {
    if (lines_.empty()) return std::nullopt;
    const std::string_view line = std::exchange(lines_, lines_.subspan(1)).front();
    echo_(line);
    return TextCursor(trimRight(line));
}

std::optional<TextCursor> DescriptionCompiler::nextFilledLine() {
    auto line = nextLine();
    while (line && trim(line->rest()).empty()) line = nextLine();
    return line;
}

void DescriptionCompiler::readRelationLine(std::string_view word) {
    constexpr std::size_t kTreeCodeLength = 4;

    while (word.ends_with('&') || word.ends_with('!')) {
        (word.back() == '&' ? definition_.caseSensitive : definition_.grouped) = true;
        word.remove_suffix(1);
    }
    if (const std::size_t start = word.size() - kTreeCodeLength;
        word.size() > kTreeCodeLength && word[start] == '/' && word[start + 2] == '/') {
        result_.treeCode = word.substr(start);
        word.remove_suffix(kTreeCodeLength);
        TextCursor code(result_.treeCode);
        readTreeShape(code, definition_);
    }
    const bool journal = takeSuffix(word, '+');
    if (takeSuffix(word, '~')) definition_.trailer = TrailerKind::Stamps;
    if (journal) definition_.trailer = TrailerKind::Journal;

    definition_.codePage = static_cast<int>(internalCodePage());
    fromCatalogue_ = !definition_.grouped && equalsNoCase(word, kCatalogueName);
    result_.dataFileName = withDefaultExtension(word, "rda");
}

/// What follows the name: `[count] code length decimals`, and for a computed item its expression.
std::optional<ItemDescriptor> DescriptionCompiler::readItemType(TextCursor& line, std::string_view name) {
    const auto fault = [](Error error) {
        raiseRuntimeError(error);
        return std::nullopt;
    };
    ItemSpecification specification{.name = name};
    if (line.accept('[')) {
        specification.arrayCount = line.readCount().value_or(0);
        if (specification.arrayCount < 1 || specification.arrayCount > kMaxArrayCount || !line.accept(']')) {
            return fault(Error::BadRepeatCount);
        }
    }
    line.skipBlanks();
    specification.code = line.take(2);
    if (line.atOneOf("!*")) specification.mark = line.take();
    const auto length = readWholeNumber(line);
    const auto decimals = length ? readWholeNumber(line) : std::nullopt;
    specification.length = length.value_or(0);
    specification.decimals = decimals.value_or(0);

    const bool isComputed = toLowerCz(specification.code.empty() ? ' ' : specification.code.front()) == 'v';
    // A text item written "rj" carries a text of its own behind its size, which the definition file keeps.
    const bool hasText = equalsNoCase(specification.code, kTextCarryingCode);
    const bool hasMore = line.skipBlanks() != '\0';
    const bool hasCode = std::ranges::all_of(specification.code, [](char c) { return isIdentChar(c); });
    if (hasCode && hasMore && (isComputed || hasText ? !length : !decimals)) return fault(Error::BadSeparator);
    auto item = describeItem(specification);
    if (item && (item->type == ItemType::Computed || hasText) && !hasMore) return fault(Error::EmptyItemText);
    if (item && item->type == ItemType::Computed) item->formula.text = line.rest();
    if (item && hasText) result_.itemTexts.emplace_back(trimRight(line.rest()));
    if (item) definition_.hasArrays |= item->arrayCount > 0;
    return item;
}

bool DescriptionCompiler::readFlatItem(TextCursor line) {
    for (int skipped = fromCatalogue_ ? 2 : 0; skipped > 0; --skipped) {
        line.takeUntil(" \t");
        line.skipBlanks();
    }
    const std::string_view written = line.takeName().substr(0, kItemNameWidth);
    if (written.empty()) return reject(Error::BadSeparator);
    const std::string name = definition_.caseSensitive ? std::string(written) : toLowerCz(written);
    if (definition_.findItem(name) || name == kDeletionMarkName) return reject(Error::DuplicateFieldName);
    if (!isUsableItemName(name)) return reject(Error::BadName);
    auto item = readItemType(line, name);
    if (item) definition_.items.push_back(std::move(*item));
    return item.has_value();
}

bool DescriptionCompiler::readValueList(ItemDescriptor& item) {
    const auto isMark = [](const TextCursor& line) { return line.rest().starts_with(kUncountedMark); };
    const auto valueIsNext = [&] {
        TextCursor ahead(lines_.empty() ? std::string_view() : trimRight(lines_.front()));
        return ahead.readInteger() && !ahead.atEnd();
    };

    std::optional<int> count;
    if (!std::exchange(behindUncountedMark_, false) || !valueIsNext()) {
        auto head = nextFilledLine();
        if (head && !isMark(*head)) count = head->readInteger().value_or(0);
        if (!head || (count && *count <= 0)) return reject(Error::BadValueListHead);
    }

    std::vector<ValueList::Entry> entries;
    while (std::ssize(entries) != count) {
        auto line = nextLine();
        behindUncountedMark_ = line && isMark(*line);
        if (!line || behindUncountedMark_ || line->rest().size() < 2) break;
        const auto code = line->readInteger();
        if (!code) return reject(Error::BadValueList);
        if (*code < 0 || *code >> item.length != 0) return reject(Error::ValueCodeTooLarge);
        const bool isQuoted = TextCursor::isQuote(line->skipBlanks());
        entries.push_back(
            {static_cast<std::uint16_t>(*code), std::string(isQuoted ? line->takeQuoted() : line->takeUntil(" "))});
    }
    if (count && std::ssize(entries) < *count) return reject(Error::BadValueList);
    setValueList(item, std::move(entries));
    return true;
}

bool DescriptionCompiler::finishFlat(TextCursor endLine) {
    int width = std::min(endLine.readInteger().value_or(0), kItemNameWidth);
    if (width <= 0) width = kItemNameWidth;
    for (const ItemDescriptor& item : definition_.items) width = std::max(width, static_cast<int>(item.name.size()));
    definition_.nameWidth = definition_.hasArrays ? kNameWidthWithArrays : width + width % kWordBytes;

    if (fromCatalogue_) {
        const auto definitionFile = nextFilledLine();
        const auto dataFile = nextFilledLine();
        if (!dataFile) return reject(Error::ReadPastEnd);
        result_.definitionFileName = withDefaultExtension(trim(definitionFile->rest()), "rdf");
        result_.dataFileName = withDefaultExtension(trim(dataFile->rest()), "rda");
    }
    for (ItemDescriptor& item : definition_.items) {
        if (item.type == ItemType::CodeList && !readValueList(item)) return false;
    }
    while (nextFilledLine()) result_.hasStrayLines = true;
    return layoutRecordItems(definition_);
}

std::string DescriptionCompiler::groupedName(std::string_view written) const {
    written = written.substr(0, kGroupedNameWidth);
    if (definition_.caseSensitive || written.empty()) return std::string(written);
    std::string name = toLowerCz(written);
    name.front() = toUpperCz(name.front());
    return name;
}

void DescriptionCompiler::addEntry(GroupEntry entry) {
    auto& entries = definition_.entries;
    const int index = static_cast<int>(entries.size());
    entry.id = index + 1;
    entry.parent = openGroups_.empty() ? -1 : openGroups_.back();
    entry.end = index + 1;
    for (const int group : openGroups_) entries[group].end = entry.end;
    if (entry.isGroup()) openGroups_.push_back(index);
    entries.push_back(std::move(entry));
}

bool DescriptionCompiler::readGroupedLine(TextCursor line) {
    const std::size_t indent = line.takeWhile([](char c) { return c == ' '; }).size();
    const std::size_t depth = indent / kIndentPerLevel;
    if (indent > (openGroups_.size() - 1) * kIndentPerLevel || depth >= kMaxGroupDepth)
        return reject(Error::BadGroupIndent);
    openGroups_.resize(depth + 1);

    const auto takeWord = [&] { return line.takeUntil(" \t:[!*^#"); };
    GroupEntry entry;
    std::string_view word = takeWord();
    if (line.accept(':')) entry.alias = std::exchange(word, takeWord()).substr(0, kGroupedNameWidth);
    entry.name = groupedName(word);
    if (entry.name.empty()) return reject(Error::GroupNameExpected);
    while (line.atOneOf("!*^#")) {
        const char flag = line.take();
        entry.flags |= flag == '!'   ? GroupEntry::kRequired
                       : flag == '*' ? GroupEntry::kRepeated
                       : flag == '^' ? GroupEntry::kAttribute
                                     : GroupEntry::kOwnValue;
    }

    const bool hasOwnValue = entry.flags & GroupEntry::kOwnValue;
    if (hasOwnValue && line.atEnd()) return reject(Error::IncompleteGroupLine);
    entry.level = static_cast<std::int16_t>(line.atEnd() || hasOwnValue ? depth + 1 : -1 - depth);
    if (!line.atEnd()) {
        auto item = readItemType(line, entry.name);
        if (!item) return false;
        if (item->type == ItemType::Computed) return reject(Error::BadStructureSyntax);
        // Every text of a tree is as long as its content anyway.
        if (item->type == ItemType::VariableText || item->type == ItemType::PackedName) {
            item->type = ItemType::Text;
            item->length = std::abs(item->display.widthCode);
        }
        entry.item = static_cast<int>(definition_.items.size());
        definition_.items.push_back(std::move(*item));
    }
    addEntry(std::move(entry));
    return true;
}

bool DescriptionCompiler::compile() {
    auto line = nextFilledLine();
    if (!line) return reject(Error::ReadPastEnd);
    line->skipBlanks();
    readRelationLine(line->takeUntil(" \t"));
    if (definition_.grouped) {
        definition_.nameWidth = kGroupedNameWidth;
        // An entry for the root and for each line at most, an item for each line at most: a description of many
        // names is not copied as it grows.
        definition_.entries.reserve(lines_.size() + 1);
        definition_.items.reserve(lines_.size());
        addEntry({});
    }
    while ((line = nextFilledLine())) {
        TextCursor content = *line;
        content.skipBlanks();
        if (content.accept('$')) return definition_.grouped || finishFlat(content);
        if (!(definition_.grouped ? readGroupedLine(*line) : readFlatItem(content))) return false;
    }
    return reject(Error::ReadPastEnd);
}

}  // namespace

std::optional<CompiledDescription> compileStructureDescription(std::span<const std::string_view> lines,
                                                               const std::function<void(std::string_view)>& echo) {
    DescriptionCompiler compiler(lines, echo);
    if (!compiler.compile()) return std::nullopt;
    return compiler.take();
}

std::optional<CompiledDescription> compileStructureDescription(std::span<const std::string> lines,
                                                               const std::function<void(std::string_view)>& echo) {
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    return compileStructureDescription(std::span(views), echo);
}

}  // namespace tuvak::inline tables
