#include <algorithm>
#include <cstdint>

#include "interp/dialogue.h"
#include "interp/options.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "screen/attention.h"
#include "tables/format/group_entries.h"
#include "tables/format/stored_definition.h"
#include "tables/format/value_tree.h"
#include "tables/values/field_access.h"
#include "utilities/exchange/exchange.h"
#include "utilities/exchange/xml_reader.h"
#include "utilities/exchange/xml_structure.h"
#include "utilities/relation_records.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kOptionCodes = "porsreskdfdx";

enum class XmlImportOption : OptionCode {
    Description = optionCode("rs"),     ///< only describes the structure
    DefinitionFile = optionCode("df"),  ///< only writes the definition file
    DocumentOrder = optionCode("po"),   ///< keeps the order of the document
    AllText = optionCode("re"),         ///< takes every value as a text
    Group = optionCode("sk"),           ///< asks for the group to import
};

constexpr Question kDocumentQuestion{"Struktura XML: ", "<[definice .rdf] soubor .xml>"};
constexpr Question kRelationQuestion{"Struktura RDA: ", "<jméno relace>"};
constexpr Question kGroupQuestion{"Vybrat skupinu: ", "<jméno skupiny>"};
constexpr char kNameQuote = '\xAC';

/// Writes the nodes of one record in document order, each one's sizes set when it closes: the whole record is
/// written once, however many nodes it has.
class TreeWriter {
public:
    /// `expected`: the bytes that the record will likely take, made room for at once.
    explicit TreeWriter(std::size_t expected = 0) {
        resetValueTree(tree_);
        tree_.reserve(expected);
        tree_.resize(ValueNode::kHeadBytes);
    }

    void open(const GroupEntry& entry, std::uint16_t flags, RecordView value) {
        const std::size_t offset = tree_.size();
        const std::size_t parent = open_.back();
        tree_.resize(offset + ValueNode::kHeadBytes);
        storeDword(&tree_[offset], entry.id);
        storeWord(&tree_[offset + kLevelField], static_cast<std::uint16_t>(entry.level));
        storeWord(&tree_[offset + ValueNode::kFlagsField], flags);
        storeDword(&tree_[offset + kParentField], static_cast<std::uint32_t>(offset - parent));
        tree_.insert(tree_.end(), value.begin(), value.end());
        storeDword(&tree_[offset + kOwnField], static_cast<std::uint32_t>(tree_.size() - offset));
        open_.push_back(offset);
    }

    /// A value known only at the element's end goes in front of its members; a group then gets its own value.
    void close(RecordView value = {}, bool isGroup = false) {
        const std::size_t offset = open_.back();
        open_.pop_back();
        if (!value.empty()) {
            moved_ |= tree_.size() - offset > ValueNode::kHeadBytes;
            const auto at = tree_.begin() + static_cast<std::ptrdiff_t>(offset + ValueNode::kHeadBytes);
            tree_.insert(at, value.begin(), value.end());
            storeDword(&tree_[offset + kOwnField], static_cast<std::uint32_t>(ValueNode::kHeadBytes + value.size()));
            if (isGroup) storeWord(&tree_[offset + ValueNode::kFlagsField], ValueNode::kOwnValue);
        }
        storeDword(&tree_[offset + kSubtreeField], static_cast<std::uint32_t>(tree_.size() - offset));
    }

    /// The record, with the root closed and the closing zeros behind it.
    Record& finish() {
        storeDword(&tree_[kSubtreeField], static_cast<std::uint32_t>(tree_.size()));
        tree_.resize(tree_.size() + ValueNode::kHeadBytes);
        if (moved_) relinkValueTree(tree_);
        return tree_;
    }

private:
    static constexpr std::size_t kLevelField = 4;
    static constexpr std::size_t kOwnField = 8;
    static constexpr std::size_t kSubtreeField = 12;
    static constexpr std::size_t kParentField = 16;

    Record tree_;
    std::vector<std::size_t> open_{0};
    bool moved_ = false;
};

/// The stored bytes of a value for its item.
Record storedValue(const ItemDescriptor& item, std::string_view utf8, ForeignDate::Order order) {
    const std::string text = utf8ToText(trim(utf8));
    if (item.type == ItemType::Text) return Record(text.begin(), text.end());
    ItemDescriptor flat = item;
    flat.place.path.clear();
    flat.offset = 0;
    flat.shift = 0;
    Record bytes(static_cast<std::size_t>(flat.valueBytes()), 0);
    if (item.type == ItemType::Date || item.type == ItemType::ShortDate) {
        const auto date = recogniseShortDate(text);
        const auto code = date ? date->code(order) : std::nullopt;
        if (code) leaveToRunState(storeFieldValue(flat, number::fromInt(*code), bytes));
    } else if (item.type == ItemType::Decimal && !trim(text).empty()) {
        // A value that is no number is refused rather than read for the digits it holds.
        const auto number = recogniseAmount(text);
        const auto value = number ? number->value() : std::nullopt;
        if (!value) raiseRuntimeError(Error::BadNumber);
        if (value) leaveToRunState(storeFieldValue(flat, *value, bytes));
    } else {
        leaveToRunState(storeFieldText(flat, text, bytes));
    }
    return bytes;
}

/// The members of every group by their names, in one table of open addressing over the indices of the entries: a
/// document of millions of distinct names is read in linear time, and a name costs a few bytes beyond the definition.
class MemberIndex {
public:
    /// `folds`: names that differ only in case are one.
    MemberIndex(const std::vector<GroupEntry>& entries, bool folds) : entries_(entries), folds_(folds) {
        std::size_t slots = kFewestSlots;
        while (slots < entries.size() * 2) slots *= 2;
        slots_.assign(slots, kNoEntry);
        for (std::size_t index = 1; index < entries.size(); ++index) {
            const GroupEntry& entry = entries[index];
            const bool attribute = entry.flags & GroupEntry::kAttribute;
            // Of two members with one name the first counts.
            std::uint32_t& slot = slots_[slotOf(entry.parent, attribute, entry.name)];
            if (slot == kNoEntry) slot = static_cast<std::uint32_t>(index);
        }
    }

    /// The member of the group with the name and kind, or -1.
    int find(int group, bool attribute, std::string_view name) const {
        const std::uint32_t found = slots_[slotOf(group, attribute, name)];
        return found == kNoEntry ? -1 : static_cast<int>(found);
    }

private:
    static constexpr std::uint32_t kNoEntry = UINT32_MAX;
    static constexpr std::size_t kFewestSlots = 64;

    /// The slot of the entry, or the free one where it would go.
    std::size_t slotOf(int group, bool attribute, std::string_view name) const {
        constexpr std::uint64_t kBasis = 0xCBF29CE484222325, kPrime = 0x100000001B3;
        constexpr int kFold = 29;
        std::uint64_t hash = kBasis ^ (static_cast<std::uint64_t>(group) * 2 + attribute);
        for (const char c : name) hash = (hash ^ static_cast<unsigned char>(fold(c))) * kPrime;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = (hash ^ hash >> kFold) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t index = slots_[slot];
            if (index == kNoEntry) return slot;
            const GroupEntry& entry = entries_[index];
            if (entry.parent == group && static_cast<bool>(entry.flags & GroupEntry::kAttribute) == attribute &&
                sameName(entry.name, name)) {
                return slot;
            }
        }
    }

    char fold(char c) const { return folds_ ? toLowerCz(c) : c; }
    bool sameName(std::string_view a, std::string_view b) const {
        return std::ranges::equal(a, b, [&](char x, char y) { return fold(x) == fold(y); });
    }

    const std::vector<GroupEntry>& entries_;
    bool folds_;
    std::vector<std::uint32_t> slots_;
};

/// Reads the records of a document against a grouped definition.
class XmlRecords {
public:
    /// `selected` is the index of the group whose occurrences become records, 0 for the whole document. `target` is
    /// the definition of the records, its entries those of `source` behind `selected`.
    XmlRecords(const RelationDefinition& source, std::size_t selected, const RelationDefinition& target,
               std::vector<ForeignDate::Order> orders)
        : selected_(selected),
          target_(target),
          orders_(std::move(orders)),
          members_(source.entries, !runState().policy.answers.namesKeepCase && !source.caseSensitive) {}

    /// Nothing after a mismatch or a break.
    std::optional<std::vector<Record>> read(std::string_view document) {
        XmlReader reader(document);
        std::vector<Record> records;
        std::vector<Open> open{{0, false, {}}};
        // The record of a whole document takes about as much as the document, and is not copied as it grows. Room
        // that it leaves unused costs no memory.
        if (selected_ == 0) writer_.emplace(document.size() + document.size() / 2);
        for (;;) {
            if (attentionNeeded()) serveAttention();
            if (aborted()) return std::nullopt;
            switch (reader.next()) {
                case XmlReader::Event::StartTag: startElement(reader, open); break;
                case XmlReader::Event::Text:
                    if (open.back().entry >= 0) open.back().text += reader.text();
                    break;
                case XmlReader::Event::EndTag: endElement(open, records); break;
                case XmlReader::Event::End:
                    if (selected_ == 0) records.push_back(std::move(writer_->finish()));
                    return records;
                case XmlReader::Event::Mismatch: fault_ = reader.faultContext(); return std::nullopt;
            }
        }
    }

    std::string_view fault() const { return fault_; }

private:
    struct Open {
        int entry;    ///< in the source definition; -1 for an element that it lacks, which is left out whole
        bool isNode;  ///< written as a node of the current record
        std::string text;
    };

    /// The member of the entry with the name, or -1.
    int memberOf(int group, std::string_view local, bool attribute) {
        if (group < 0) return -1;
        const std::string name = utf8ToText(local);
        const int found = members_.find(group, attribute, name);
        // An attribute that the definition holds as a plain member.
        return found < 0 && attribute ? members_.find(group, false, name) : found;
    }

    bool inRecord() const { return writer_.has_value(); }
    const GroupEntry& targetEntry(int source) const {
        return target_.entries[static_cast<std::size_t>(source) - selected_];
    }
    Record valueOf(int source, std::string_view text) const {
        const auto index = static_cast<std::size_t>(source);
        const ItemDescriptor* item = itemOf(target_, targetEntry(source));
        const auto order = index < orders_.size() ? orders_[index] : ForeignDate::Order::DayFirst;
        return item ? storedValue(*item, text, order) : Record();
    }

    void startElement(const XmlReader& reader, std::vector<Open>& open) {
        const int entry = memberOf(open.back().entry, reader.name().local, false);
        const bool isSelected = entry > 0 && static_cast<std::size_t>(entry) == selected_;
        if (isSelected) writer_.emplace();
        const bool isNode = entry >= 0 && inRecord() && !isSelected;
        if (isNode) writer_->open(targetEntry(entry), 0, {});
        open.push_back({entry, isNode, {}});
        if (entry < 0 || !inRecord()) return;
        for (const XmlAttribute& attribute : reader.attributes()) {
            const int member = memberOf(entry, attribute.name.local, true);
            if (member < 0) continue;
            const GroupEntry& target = targetEntry(member);
            const bool flagged = target.flags & GroupEntry::kAttribute;
            writer_->open(target, flagged ? ValueNode::kAttribute : 0, valueOf(member, attribute.value));
            writer_->close();
        }
    }

    void endElement(std::vector<Open>& open, std::vector<Record>& records) {
        const Open closing = std::move(open.back());
        open.pop_back();
        if (closing.entry > 0 && static_cast<std::size_t>(closing.entry) == selected_) {
            records.push_back(std::move(writer_->finish()));
            writer_.reset();
            return;
        }
        if (!closing.isNode) return;
        const GroupEntry& target = targetEntry(closing.entry);
        if (!target.isGroup()) return writer_->close(valueOf(closing.entry, closing.text));
        const bool ownValue = (target.flags & GroupEntry::kOwnValue) && !trim(closing.text).empty();
        writer_->close(ownValue ? valueOf(closing.entry, closing.text) : Record(), true);
    }

    std::size_t selected_;
    const RelationDefinition& target_;
    std::vector<ForeignDate::Order> orders_;
    std::optional<TreeWriter> writer_;
    std::string fault_;
    MemberIndex members_;
};

/// The name without the quotes that let it hold blanks.
std::string unquoted(std::string_view name) {
    name = trim(name);
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'' || name.front() == kNameQuote) &&
        name.back() == name.front()) {
        name = name.substr(1, name.size() - 2);
    }
    return std::string(name);
}

struct DocumentAnswer {
    std::string definitionName;  ///< empty when the structure is to be derived
    std::string documentName;
};

/// A definition may stand before the document, parted by the last blank outside quotes.
DocumentAnswer splitDocumentAnswer(std::string_view line, bool wholeLine) {
    line = trim(line);
    std::size_t blank = std::string_view::npos;
    char quote = 0;
    for (std::size_t index = 0; index < line.size(); ++index) {
        const char c = line[index];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'' || c == kNameQuote) {
            quote = c;
        } else if (c == ' ') {
            blank = index;
        }
    }
    if (wholeLine || blank == std::string_view::npos) return {{}, unquoted(line)};
    return {unquoted(line.substr(0, blank)), unquoted(line.substr(blank + 1))};
}

std::optional<std::string> loadDocument(const std::string& name) {
    FileBlock file;
    if (!files::openForReading(file, name)) {
        reportFileErrorByName(name, Error::FileNotFound);
        return std::nullopt;
    }
    const auto bytes = files::readBytes(file, 0, files::size(file));
    if (!bytes) return std::nullopt;
    return xmlDocumentToUtf8(std::move(*bytes));
}

std::optional<RelationDefinition> loadGroupedDefinition(const std::string& name) {
    const std::string fileName = withDefaultExtension(name, "rdf");
    const auto bytes = readWholeFile(fileName);
    if (!bytes) {
        reportFileErrorByName(fileName, Error::FileNotFound);
        return std::nullopt;
    }
    auto definition = decodeStoredDefinition(viewOf(*bytes));
    if (!definition || !definition->grouped) {
        reportFileErrorByName(fileName, Error::BadRecordStructure);
        return std::nullopt;
    }
    if (!completeDefinition(*definition)) return std::nullopt;
    return definition;
}

[[nodiscard]] bool writeDescription(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return writeWholeFile(withDefaultExtension(name, "rsd"), text);
}

/// Written in parts: the definition of a document of many names is large, and is not held a second time.
[[nodiscard]] bool writeDefinitionFile(const std::string& name, const RelationDefinition& definition) {
    WorkFile work;
    if (!work.open(withDefaultExtension(name, "rdf"))) {
        reportCurrentFileError(Error::CannotOpenForWriting);
        return false;
    }
    const auto writePart = [&](std::string_view part) { return files::write(work.file(), part); };
    return writeStoredDefinition(definition, writePart) && work.commit();
}

/// The index of the group whose occurrences are to become records; nothing after error 411 or 407.
std::optional<std::size_t> askGroup(InterpreterContext& context, const RelationDefinition& definition) {
    const auto answer = askLine(context, kGroupQuestion);
    if (!answer) return std::nullopt;
    if (trim(*answer).empty()) {
        raiseRuntimeError(Error::GroupNameExpected);
        return std::nullopt;
    }
    const GroupEntry* group = findStructureItem(definition, trim(*answer));
    if (!group || !group->isGroup() || group->level == 0) {
        raiseRuntimeError(Error::GroupNotFound);
        return std::nullopt;
    }
    return static_cast<std::size_t>(group - definition.entries.data());
}

/// What the document and the first answers give: the definition it is read against, and how its dates are written.
struct XmlSource {
    std::string documentName;
    std::string document;
    RelationDefinition definition;
    std::vector<ForeignDate::Order> dateOrders;
    bool derived = false;
};

std::optional<XmlSource> askSource(InterpreterContext& context, const Options<XmlImportOption>& options) {
    const bool describesOnly =
        options.has(XmlImportOption::Description) || options.has(XmlImportOption::DefinitionFile);
    const auto line = askLine(context, kDocumentQuestion);
    if (!line || trim(*line).empty()) return std::nullopt;
    const DocumentAnswer answer = splitDocumentAnswer(*line, describesOnly);
    XmlSource source{.documentName = answer.documentName};
    auto document = loadDocument(answer.documentName);
    if (!document) return std::nullopt;
    source.document = std::move(*document);
    if (!answer.definitionName.empty()) {
        auto definition = loadGroupedDefinition(answer.definitionName);
        if (!definition) return std::nullopt;
        source.definition = std::move(*definition);
        return source;
    }
    const auto derived = deriveXmlStructure(source.document, pathSplitName(answer.documentName).name,
                                            {.documentOrder = options.has(XmlImportOption::DocumentOrder),
                                             .allText = options.has(XmlImportOption::AllText)});
    if (!derived) return std::nullopt;
    auto definition = compileGroupedLines(derived->lines());
    if (!definition) return std::nullopt;
    source.definition = std::move(*definition);
    source.dateOrders = derived->dateOrders;
    source.derived = true;
    return source;
}

/// Takes the definition over: one of many names is large, and a copy would be as large again.
void storeRecords(const std::string& relationName, RelationDefinition definition, std::vector<Record>& records,
                  bool writesDefinition) {
    const std::string dataName = withDefaultExtension(relationName, "rda");
    if (writesDefinition && !writeDefinitionFile(withExtension(dataName, "rdf"), definition)) return;
    Layout relation{.definition = std::make_shared<RelationDefinition>(std::move(definition)), .fileName = dataName};
    RelationWriter writer(relation);
    if (!writer.open()) return;
    for (Record& record : records) {
        if (!writer.append(record)) break;
    }
    leaveToRunState(writer.finish());
}

}  // namespace

std::optional<Record> readXmlRecord(const std::string& fileName, const RelationDefinition& definition) {
    const auto document = loadDocument(fileName);
    if (!document) return std::nullopt;
    XmlRecords reader(definition, 0, definition, {});
    auto records = reader.read(*document);
    if (!records || records->empty()) {
        if (!aborted()) reportXmlMismatch(fileName, reader.fault());
        return std::nullopt;
    }
    return std::move(records->front());
}

std::optional<RelationDefinition> describeXmlFile(std::string_view fileName) {
    const auto document = loadDocument(std::string(fileName));
    const auto derived = document ? deriveXmlStructure(*document, pathSplitName(fileName).name, {}) : std::nullopt;
    return derived ? compileGroupedLines(derived->lines()) : std::nullopt;
}

void importXml(InterpreterContext& context) {
    Options<XmlImportOption> options(kOptionCodes);
    if (!parseOptions(context, options)) return;
    auto source = askSource(context, options);
    const auto relation = source ? askLine(context, kRelationQuestion) : std::nullopt;
    if (!relation || trim(*relation).empty()) return;
    const std::string relationName = unquoted(*relation);
    std::size_t selected = 0;
    if (options.has(XmlImportOption::Group)) {
        const auto group = askGroup(context, source->definition);
        if (!group) return;
        selected = *group;
    }
    std::optional<RelationDefinition> rebased;
    if (selected != 0) {
        rebased = compileGroupedLines(groupedDescriptionLines(source->definition, selected));
        if (!rebased) return;
    }
    const RelationDefinition& target = rebased ? *rebased : source->definition;
    if (options.has(XmlImportOption::Description))
        return leaveToRunState(writeDescription(relationName, groupedDescriptionLines(target)));
    if (options.has(XmlImportOption::DefinitionFile)) return leaveToRunState(writeDefinitionFile(relationName, target));

    std::optional<std::vector<Record>> records;
    {
        // The reader's tables of names go before the relation is written.
        XmlRecords reader(source->definition, selected, target, source->dateOrders);
        records = reader.read(source->document);
        if (!records) {
            if (!aborted()) reportXmlMismatch(source->documentName, reader.fault());
            return;
        }
    }
    source->document = {};
    const bool writesDefinition = source->derived || rebased;
    storeRecords(relationName, std::move(rebased ? *rebased : source->definition), *records, writesDefinition);
}

}  // namespace tuvak::inline utilities
