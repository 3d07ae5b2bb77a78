/*
 * Derives a grouped structure description from an XML document, and turns definitions into such
 * descriptions and back. One walk over the reader's events folds the elements of one path into one
 * node of a tree, where the node gathers what its values look like. A second pass over the
 * finished tree writes the lines, members below their parent. The tree may be described only after
 * the walk has come to the end, since a later value can still change the type, the repeat mark or
 * the text mark of an earlier path.
 */
#include "utilities/exchange/xml_structure.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <memory>

#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/run_state.h"
#include "screen/channels.h"
#include "tables/format/group_entries.h"
#include "tables/format/item_types.h"
#include "tables/format/structure_description.h"
#include "utilities/exchange/xml_reader.h"

namespace tuvak::inline utilities {
namespace {

constexpr int kIndentPerLevel = 2;
constexpr int kMostDigits = 18;
constexpr int kLongestText = 2047;
constexpr int kDateWidth = 10;
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2070;
constexpr std::size_t kLongestPath = 300;
constexpr std::string_view kCurrencySuffix = " K\xC4\x8D";  // " Kč" in UTF-8

/// What the values of one path have shown so far.
struct PathValues : ValueEvidence {
    // Blank values count for nothing. The others are tried as a date, then as a number, then taken
    // as a text, and the length is noted before that choice: a path that has shown both "12" and
    // "abcde" is mixed, becomes a text and needs the longest of all its values, here "re 5".
    void study(std::string_view utf8, bool allText) {
        const std::string text = utf8ToText(utf8);
        const std::string_view value = trim(text);
        if (value.empty()) return;
        longest = std::max(longest, static_cast<int>(value.size()));
        if (allText) {
            ++texts;
            return;
        }
        if (const auto date = recogniseShortDate(value); date && date->year >= kFirstYear && date->year <= kLastYear) {
            noteDate(*date);
            return;
        }
        // The number is sought in the UTF-8 form, since the currency suffix is given in UTF-8 and
        // would not match the converted text. The suffix begins with its blank: "12,50 Kč" leaves
        // "12,50".
        std::string_view digits = trim(utf8);
        if (digits.ends_with(kCurrencySuffix)) digits.remove_suffix(kCurrencySuffix.size());
        if (const auto number = recogniseNumber(digits)) {
            noteNumber(*number);
            return;
        }
        ++texts;
    }

    bool holdsDates() const { return dates > 0 && numbers == 0 && texts == 0; }
    bool holdsNumbers() const {
        return dates == 0 && numbers > 0 && texts == 0 && std::max(1, wholeDigits) + decimals <= kMostDigits;
    }
    // A single value of another kind makes the path a text. A number below one still gets a digit
    // before the mark, so no whole digits and two decimals give "dd 1 2", and a path without
    // values gets a text of at least one byte.
    std::string typeText() const {
        if (holdsDates()) return fmt::format("nd {}", kDateWidth);
        if (holdsNumbers()) return fmt::format("dd {} {}", std::max(1, wholeDigits), decimals);
        return fmt::format("re {}", std::clamp(longest, 1, kLongestText));
    }
};

/// One distinct path of the document.
struct PathNode {
    std::string prefix;  ///< in the internal code page
    std::string name;
    bool attribute = false;
    bool hasChildren = false;
    bool hasText = false;
    bool repeated = false;
    int occurrences = 0;
    int lastParentOccurrence = -1;
    PathValues values;
    // In the order of first appearance. The nodes belong to byName and do not move when more are
    // added, so these pointers and those on the walk's stack stay valid.
    std::vector<PathNode*> members;
    std::map<std::string, std::unique_ptr<PathNode>, std::less<>> byName;  ///< attributes under "^name"

    PathNode& member(const XmlName& xmlName, bool isAttribute) {
        // The prefix is no part of the key: "a:item" and "b:item" under one parent share a node,
        // which keeps the prefix seen first. The "^" parts an attribute from a child element of
        // the same name.
        std::string key = std::string(isAttribute ? "^" : "") + std::string(xmlName.local);
        auto& slot = byName[key];
        if (!slot) {
            slot = std::make_unique<PathNode>();
            slot->prefix = utf8ToText(xmlName.prefix);
            slot->name = utf8ToText(xmlName.local);
            slot->attribute = isAttribute;
            members.push_back(slot.get());
        }
        return *slot;
    }

    /// Counts an occurrence inside the current occurrence of its parent.
    void enterIn(const PathNode& parent) {
        ++occurrences;
        // Two items in the first order both see the count 1, so the second sets the mark; one item
        // in each of two orders sees 1 and then 2 and does not. Once set, the mark stays.
        repeated |= lastParentOccurrence == parent.occurrences;
        lastParentOccurrence = parent.occurrences;
    }
};

class Derivation {
public:
    explicit Derivation(const XmlDerivation& options) : options_(options) {}

    /// False after a mismatch.
    bool walk(std::string_view document) {
        XmlReader reader(document);
        std::vector<PathNode*> open{&root_};
        std::vector<std::size_t> pathLengths{0};
        for (;;) {
            switch (reader.next()) {
                case XmlReader::Event::StartTag: {
                    PathNode& parent = *open.back();
                    parent.hasChildren = true;
                    PathNode& node = parent.member(reader.name(), false);
                    node.enterIn(parent);
                    // Bytes of the local names, with one more for each level: "order/item" counts
                    // 6 and then 11.
                    pathLengths.push_back(pathLengths.back() + reader.name().local.size() + 1);
                    if (pathLengths.back() > kLongestPath) {
                        raiseRuntimeError(Error::TreePathTooLong);
                        return false;
                    }
                    for (const XmlAttribute& attribute : reader.attributes()) {
                        node.hasChildren = true;
                        PathNode& member = node.member(attribute.name, true);
                        member.enterIn(node);
                        member.hasText = true;
                        member.values.study(attribute.value, options_.allText);
                    }
                    open.push_back(&node);
                    break;
                }
                case XmlReader::Event::Text:
                    // Line breaks and indentation between tags arrive as texts too; counted, they
                    // would give the enclosing element a value of its own.
                    if (!trim(reader.text()).empty()) {
                        open.back()->hasText = true;
                        open.back()->values.study(reader.text(), options_.allText);
                    }
                    break;
                case XmlReader::Event::EndTag:
                    open.pop_back();
                    pathLengths.pop_back();
                    break;
                case XmlReader::Event::End: return true;
                case XmlReader::Event::Mismatch: fault_ = reader.faultContext(); return false;
            }
        }
    }

    DerivedStructure describe(std::string_view name) {
        DerivedStructure result;
        result.lines.push_back(std::string(name) + "!&");
        // The root has an entry in the compiled definition but no values, so a filler keeps the
        // later orders at the same index as their entries.
        result.dateOrders.push_back(ForeignDate::Order::DayFirst);
        for (PathNode* member : ordered(root_)) describe(*member, 0, result);
        result.lines.emplace_back("$");
        return result;
    }

    std::string_view fault() const { return fault_; }

private:
    std::vector<PathNode*> ordered(const PathNode& node) const {
        std::vector<PathNode*> members = node.members;
        // Attributes first, as they stand in the tag.
        std::ranges::stable_partition(members, &PathNode::attribute);
        if (!options_.documentOrder) {
            std::ranges::stable_sort(members, [](const PathNode* a, const PathNode* b) {
                return a->attribute != b->attribute ? a->attribute : a->name < b->name;
            });
        }
        return members;
    }

    // Writes the node before its members, one line and one date order for each. A repeated element
    // "price" with the prefix "a", an attribute and amounts as its text comes out at depth 1 as "
    // a:price*# dd 5 2".
    void describe(const PathNode& node, int depth, DerivedStructure& result) {
        std::string line(static_cast<std::size_t>(depth * kIndentPerLevel), ' ');
        if (!node.prefix.empty()) line += node.prefix + ":";
        line += node.name;
        if (node.repeated) line += '*';
        if (node.attribute) line += '^';
        if (node.hasChildren && node.hasText) line += '#';
        if (!node.hasChildren) line += ' ' + node.values.typeText();
        if (node.hasChildren && node.hasText) line += ' ' + node.values.typeText();
        result.lines.push_back(std::move(line));
        result.dateOrders.push_back(node.values.order());
        for (PathNode* member : ordered(node)) describe(*member, depth + 1, result);
    }

    XmlDerivation options_;
    PathNode root_;
    std::string fault_;
};

/// The type as a description writes it: the length there is the width shown, of a number its digits before the mark.
std::string typeTextOf(const ItemDescriptor& item) {
    const std::string_view code = itemTypeCode(item);
    const int width = std::abs(item.widthCode);
    if (item.type == ItemType::Decimal) {
        // The width includes the mark: 9 with two decimals leaves 9 - 1 - 2 = 6 digits before it.
        return fmt::format("{} {} {}", code, std::max(1, width - 1 - item.decimals), item.decimals);
    }
    if (item.type == ItemType::Text) return fmt::format("{} {}", code, item.length);
    return fmt::format("{} {}", code, std::max(width, 1));
}

}  // namespace

std::optional<DerivedStructure> deriveXmlStructure(std::string_view document, std::string_view name,
                                                   const XmlDerivation& derivation) {
    Derivation walk(derivation);
    if (!walk.walk(document)) {
        // A path that is too long has already raised its own error, and no place of a fault was
        // noted for it.
        if (!aborted()) reportXmlMismatch(name, walk.fault());
        return std::nullopt;
    }
    return walk.describe(name);
}

std::vector<std::string> groupedDescriptionLines(const RelationDefinition& definition, std::size_t top) {
    const auto& entries = definition.entries;
    const std::string name = definition.name.empty() ? "xml" : definition.name;
    std::vector<std::string> lines{name + (definition.caseSensitive ? "!&" : "!")};
    const int base = top == 0 ? 0 : std::abs(entries[top].level);
    const std::size_t end = top == 0 ? entries.size() : static_cast<std::size_t>(entries[top].end);
    for (std::size_t index = top + 1; index < end; ++index) {
        const GroupEntry& entry = entries[index];
        // Groups carry their level as a positive number and items as a negative one. At the top a
        // group of level 1 and an item of level -1 both get depth 0; below a group of level 2 an
        // item of level -3 gets -1 + 3 - 2 = 0.
        const int depth = (entry.isGroup() ? entry.level - 1 : -1 - entry.level) - base;
        std::string line(static_cast<std::size_t>(depth * kIndentPerLevel), ' ');
        if (!entry.alias.empty()) line += entry.alias + ":";
        line += entry.name;
        if (entry.flags & GroupEntry::kRequired) line += '!';
        if (entry.flags & GroupEntry::kRepeated) line += '*';
        if ((entry.flags & GroupEntry::kAttribute) && depth > 0) line += '^';
        if (entry.flags & GroupEntry::kOwnValue) line += '#';
        if (const ItemDescriptor* item = itemOf(definition, entry)) line += ' ' + typeTextOf(*item);
        lines.push_back(std::move(line));
    }
    lines.emplace_back("$");
    return lines;
}

std::optional<RelationDefinition> compileGroupedLines(const std::vector<std::string>& lines) {
    auto compiled = compileStructureDescription(lines, [](std::string_view) {});
    if (!compiled || !completeDefinition(compiled->definition)) return std::nullopt;
    if (compiled->definition.name.empty() && !lines.empty()) {
        // The name ends before the marks: "order!&" gives "order".
        compiled->definition.name = lines.front().substr(0, lines.front().find_first_of("!&"));
    }
    return std::move(compiled->definition);
}

void reportXmlMismatch(std::string_view fileName, std::string_view context) {
    writeLineToChannel(channel::kScreen, utf8ToText(context));
    reportFileErrorByName(fileName, Error::BadRecordStructure);
}

}  // namespace tuvak::inline utilities
