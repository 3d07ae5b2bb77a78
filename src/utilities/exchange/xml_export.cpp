#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_map>

#include "interp/options.h"
#include "print/print_block.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "tables/format/group_entries.h"
#include "tables/format/value_tree.h"
#include "tables/values/value_text.h"
#include "utilities/exchange/exchange.h"
#include "utilities/relation_dialogue.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kOptionCodes = "canuofzkkbid";

enum class XmlExportOption : OptionCode {
    FrameBlocks = optionCode("zk"),    ///< asks for the print blocks before and behind the document
    ItemBlocks = optionCode("kb"),     ///< asks for items and their print blocks
    Names = optionCode("id"),          ///< asks for the names of the root and of the record
    ZerosForEmpty = optionCode("nu"),  ///< writes 0 for an empty value
    EmptyForZeros = optionCode("ca"),  ///< writes nothing for a zero, and leaves an empty attribute out
};

constexpr Question kRelationQuestion{"XML? ", "<úplná specifikace relace>"};
constexpr Question kFileQuestion{"Do souboru? ", "<jméno souboru>"};
constexpr Question kBlockQuestion{"Podmíněný tiskový blok? ", "<podmíněný tiskový blok>"};
constexpr Question kItemQuestion{"Identifikator: ", "<jméno položky, / konec>"};
/// What a print block gives to leave out an item, or a group with all it holds.
constexpr int kLeavesItemOut = 1;
constexpr int kLeavesGroupOut = 2;
constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kIndentPerLevel = 2;
constexpr int kRecordIndent = 2;
constexpr char kFormFeed = '\f';

enum class ValueMode { Plain, ZerosForEmpty, EmptyForZeros };

/// Internal text as UTF-8 that any XML reader takes: attribute codes and control bytes other than TAB, LF and CR are
/// dropped, a form feed ends a line, and a byte that has no character becomes "?".
std::string xmlText(std::string_view text, bool escape) {
    std::string out;
    for (std::size_t index = 0; index < text.size();) {
        if (isAttributeCodeAt(text, index) || isTokenAt(text, index)) {
            if (isTokenAt(text, index)) out += textToUtf8(text.substr(index, codedSizeAt(text, index)));
            index += codedSizeAt(text, index);
            continue;
        }
        const char c = text[index++];
        const auto byte = static_cast<unsigned char>(c);
        const std::string_view entity = !escape     ? std::string_view()
                                        : c == '<'  ? "&lt;"
                                        : c == '>'  ? "&gt;"
                                        : c == '&'  ? "&amp;"
                                        : c == '"'  ? "&quot;"
                                        : c == '\'' ? "&apos;"
                                                    : std::string_view();
        if (!entity.empty()) {
            out += entity;
        } else if (c == kFormFeed) {
            out += '\n';
        } else if (byte < ' ' && c != '\t' && c != '\n' && c != '\r') {
            continue;
        } else if (byte < 0x80) {
            out += c;
        } else {
            out += byteToUnicode(c) == 0 ? std::string("?") : textToUtf8(std::string_view(&c, 1));
        }
    }
    return out;
}

/// What a print block prints over a record, its lines parted by line feeds.
std::string blockText(const PrintBlock& block, Record& record) {
    std::string text;
    OutputLine output([&](std::string_view piece, LineBreak how) {
        text += piece;
        if (how != LineBreak::Continued) text += '\n';
    });
    walkFieldConditionList(output, block, record);
    output.flush();
    return text;
}

/// A print block's output that is a whole number alone, which says what becomes of an item.
std::optional<int> numberOf(std::string_view text) {
    text = trim(text);
    while (!text.empty() && text.back() == '\n') text = trim(text.substr(0, text.size() - 1));
    int number = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || fault != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

/// Items whose values print blocks give: the block's output in place of the value, or its number to leave it out.
using Substitutions = std::unordered_map<std::uint32_t, PrintBlock>;

class XmlExport {
public:
    XmlExport(const RelationDefinition& definition, ValueMode mode, bool compact, int recordIndent,
              const Substitutions& substitutions)
        : definition_(definition),
          mode_(mode),
          compact_(compact),
          recordIndent_(recordIndent),
          substitutions_(substitutions) {}

    void line(std::string_view text) { (out_ += text) += kLineEnd; }

    void record(Record& record) {
        record_ = &record;
        const auto root = ValueNode::root(RecordView(record));
        if (!root) return;
        for (auto child = root->firstChild(); child; child = child->nextSibling(*root)) node(*child, 0);
    }

    std::string& text() { return out_; }

private:
    const GroupEntry* entryOf(const ValueNode& node) const { return findStructureItemById(definition_, node.id()); }

    std::string nameOf(const GroupEntry& entry) const {
        return xmlText(entry.alias.empty() ? entry.name : entry.alias + ":" + entry.name, false);
    }

    std::string indent(int depth) const {
        return compact_ ? std::string()
                        : std::string(static_cast<std::size_t>(kIndentPerLevel * depth + recordIndent_), ' ');
    }

    /// What a print block gives in place of the item, or nothing for an item that keeps its value.
    [[nodiscard]] std::optional<std::string> substituted(const GroupEntry& entry) const {
        const auto found = substitutions_.find(entry.id);
        if (found == substitutions_.end()) return std::nullopt;
        return blockText(found->second, *record_);
    }

    /// The value of a leaf or an attribute; nothing when its print block leaves it out.
    [[nodiscard]] std::optional<std::string> shownValue(const GroupEntry& entry, const ValueNode& node) const {
        const auto text = substituted(entry);
        if (!text) return valueOf(entry, node);
        if (numberOf(*text) == kLeavesItemOut) return std::nullopt;
        std::string_view value = *text;
        if (value.ends_with('\n')) value.remove_suffix(1);
        return xmlText(value, true);
    }

    std::string valueOf(const GroupEntry& entry, const ValueNode& node) const {
        const ItemDescriptor* item = itemOf(definition_, entry);
        if (!item) return {};
        const RecordView bytes = node.value();
        if (item->type == ItemType::Text) {
            std::string text(bytes.begin(), bytes.end());
            // Padding is blank; a NUL inside an attribute code or a token is part of it.
            for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at)) {
                if (text[at] == '\0') text[at] = ' ';
            }
            return xmlText(mode_ == ValueMode::Plain ? text : trimRight(text), true);
        }
        ItemDescriptor flat = *item;
        flat.place.path.clear();
        flat.offset = 0;
        flat.shift = 0;
        std::string text(trim(formatFieldText(flat, bytes)));
        if (mode_ == ValueMode::ZerosForEmpty && text.empty()) text = "0";
        if (mode_ == ValueMode::EmptyForZeros && text.find_first_not_of("0.") == text.npos) text.clear();
        return xmlText(text, true);
    }

    void node(const ValueNode& node, int depth) {
        const GroupEntry* entry = entryOf(node);
        if (!entry || node.isDeleted()) return;
        const std::string name = nameOf(*entry);
        if (!entry->isGroup()) {
            if (const auto value = shownValue(*entry, node))
                line(indent(depth) + "<" + name + ">" + *value + "</" + name + ">");
            return;
        }
        if (const auto text = substituted(*entry); text && numberOf(*text) == kLeavesGroupOut) return;
        std::string start = indent(depth) + "<" + name;
        bool hasMembers = false;
        for (auto child = node.firstChild(); child; child = child->nextSibling(node)) {
            const GroupEntry* member = entryOf(*child);
            if (!member || child->isDeleted()) continue;
            if (!(child->flags() & ValueNode::kAttribute)) {
                hasMembers = true;
                continue;
            }
            const auto value = shownValue(*member, *child);
            // An attribute left empty by "ca" is left out whole.
            if (!value || (value->empty() && mode_ == ValueMode::EmptyForZeros)) continue;
            start += " " + nameOf(*member) + "=\"" + *value + "\"";
        }
        const std::string own = node.flags() & ValueNode::kOwnValue ? valueOf(*entry, node) : std::string();
        if (!hasMembers) {
            const bool empty = own.empty() && !compact_;
            return line(empty ? start + "/>" : start + ">" + own + "</" + name + ">");
        }
        line(start + ">" + own);
        for (auto child = node.firstChild(); child; child = child->nextSibling(node)) {
            if (!(child->flags() & ValueNode::kAttribute)) this->node(*child, depth + 1);
        }
        line(indent(depth) + "</" + name + ">");
    }

    const RelationDefinition& definition_;
    ValueMode mode_;
    bool compact_;
    int recordIndent_;
    const Substitutions& substitutions_;
    Record* record_ = nullptr;
    std::string out_;
};

/// What a print block gives over an empty record.
std::string blockText(const PrintBlock& block, const RelationDefinition& definition) {
    Record record = definition.newRecord();
    return blockText(block, record);
}

/// An item as the list of substitutions names it: a name of the definition, or groups and the name parted by "\".
const GroupEntry* namedItem(const RelationDefinition& definition, std::string_view name) {
    std::size_t part = std::min(name.find('\\'), name.size());
    const GroupEntry* entry = findStructureItem(definition, name.substr(0, part));
    while (entry && part < name.size()) {
        const std::size_t next = std::min(name.find('\\', part + 1), name.size());
        entry = findGroupMember(definition, *entry, name.substr(part + 1, next - part - 1));
        part = next;
    }
    return entry;
}

/// "kb": items and their print blocks, up to a line that begins with "/". Nothing after an error.
std::optional<Substitutions> askSubstitutions(InterpreterContext& context, const Layout& relation) {
    Substitutions substitutions;
    while (true) {
        const auto name = askLine(context, kItemQuestion);
        if (!name || context.aborted()) return std::nullopt;
        if (name->empty() || name->starts_with('/')) return substitutions;
        const GroupEntry* entry = namedItem(*relation.definition, *name);
        if (!entry) {
            raiseRuntimeError(Error::UnknownField);
            return std::nullopt;
        }
        auto block = context.arguments.beginLine() > 0 ? scanPrintBlock(context.arguments, relation) : std::nullopt;
        if (!block) return std::nullopt;
        substitutions.insert_or_assign(entry->id, std::move(*block));
    }
}

void addBlockLines(XmlExport& out, const std::string& text) {
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        out.line(xmlText(rest.substr(0, end), false));
        rest.remove_prefix(std::min(rest.size(), end + 1));
    }
}

}  // namespace

void exportXml(InterpreterContext& context) {
    Options<XmlExportOption> options(kOptionCodes);
    if (!parseOptions(context, options)) return;
    const auto relation = askRelation(context, kRelationQuestion);
    if (!relation) return;
    if (!relation->definition->grouped) return reportFileErrorByName(relation->fileName, Error::RelationNotSortable);
    const auto fileName = askLine(context, kFileQuestion);
    if (!fileName || fileName->empty()) return;
    std::optional<PrintBlock> prologue, epilogue;
    if (options.has(XmlExportOption::FrameBlocks)) {
        const auto read = [&](ArgumentScanner& answer) { return scanPrintBlock(answer, *relation); };
        prologue = askAndRead(context, kBlockQuestion, read);
        epilogue = prologue ? askAndRead(context, kBlockQuestion, read) : std::nullopt;
        if (!epilogue) return;
    }
    Substitutions substitutions;
    if (options.has(XmlExportOption::ItemBlocks)) {
        auto asked = askSubstitutions(context, *relation);
        if (!asked) return;
        substitutions = std::move(*asked);
    }
    std::optional<std::string> rootName, recordName;
    if (options.has(XmlExportOption::Names)) {
        rootName = readAnswerLine(context);
        recordName = rootName ? readAnswerLine(context) : std::nullopt;
        if (!recordName) return;
    }
    const ValueMode mode = options.has(XmlExportOption::ZerosForEmpty)   ? ValueMode::ZerosForEmpty
                           : options.has(XmlExportOption::EmptyForZeros) ? ValueMode::EmptyForZeros
                                                                         : ValueMode::Plain;
    XmlExport out(*relation->definition, mode, options.has(XmlExportOption::EmptyForZeros),
                  recordName ? kIndentPerLevel * 2 : 0, substitutions);
    RelationReader reader(*relation);
    if (!reader.open()) return raiseRuntimeError(Error::UndefinedVariable);

    if (prologue) {
        addBlockLines(out, blockText(*prologue, *relation->definition));
    } else {
        out.line(kDeclaration);
    }
    if (rootName) out.line("<" + xmlText(*rootName, false) + ">");
    while (reader.next()) {
        if (recordName) out.line("  <" + xmlText(*recordName, false) + ">");
        out.record(reader.record());
        if (recordName) out.line("  </" + xmlText(*recordName, false) + ">");
    }
    reader.close();
    if (context.aborted()) return;
    if (rootName) out.line("</" + xmlText(*rootName, false) + ">");
    if (epilogue) addBlockLines(out, blockText(*epilogue, *relation->definition));
    leaveToRunState(writeWholeFile(*fileName, out.text()));
}

}  // namespace tuvak::inline utilities
