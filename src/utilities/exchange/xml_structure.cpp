#include "utilities/exchange/xml_structure.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>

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
    std::string typeText() const {
        if (holdsDates()) return fmt::format("nd {}", kDateWidth);
        if (holdsNumbers()) return fmt::format("dd {} {}", std::max(1, wholeDigits), decimals);
        return fmt::format("re {}", std::clamp(longest, 1, kLongestText));
    }
};

constexpr std::uint32_t kNoNode = UINT32_MAX;

/// One distinct path of the document. A document may hold millions of names, so a path keeps little: its names are
/// views of the document, and its members are chained by their indices.
struct PathNode {
    std::string_view prefix;  ///< in UTF-8, as the document has it
    std::string_view name;
    std::uint32_t parent = kNoNode;
    std::uint32_t firstMember = kNoNode;
    std::uint32_t lastMember = kNoNode;
    std::uint32_t nextMember = kNoNode;  ///< the next member of the parent, in the order they came
    int occurrences = 0;
    int lastParentOccurrence = -1;
    bool attribute = false;
    bool hasChildren = false;
    bool hasText = false;
    bool repeated = false;
    PathValues values;

    /// Counts an occurrence inside the current occurrence of its parent.
    void enterIn(const PathNode& parentNode) {
        ++occurrences;
        repeated |= lastParentOccurrence == parentNode.occurrences;
        lastParentOccurrence = parentNode.occurrences;
    }
};

/// The paths of a document, each found by its parent, its kind and its name in constant time.
class PathTree {
public:
    PathTree() : nodes_(1), slots_(kFirstSlots, kNoNode) {}

    PathNode& operator[](std::uint32_t index) { return nodes_[index]; }
    const PathNode& operator[](std::uint32_t index) const { return nodes_[index]; }

    /// The member of `parent` with the name, made when it is new.
    std::uint32_t member(std::uint32_t parent, const XmlName& xmlName, bool isAttribute) {
        std::size_t slot = firstSlot(parent, isAttribute, xmlName.local);
        for (; slots_[slot] != kNoNode; slot = (slot + 1) & (slots_.size() - 1)) {
            const PathNode& node = nodes_[slots_[slot]];
            if (node.parent == parent && node.attribute == isAttribute && node.name == xmlName.local)
                return slots_[slot];
        }
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        slots_[slot] = index;
        PathNode& node = nodes_.emplace_back();
        node.prefix = xmlName.prefix;
        node.name = xmlName.local;
        node.parent = parent;
        node.attribute = isAttribute;
        PathNode& owner = nodes_[parent];
        (owner.lastMember == kNoNode ? owner.firstMember : nodes_[owner.lastMember].nextMember) = index;
        owner.lastMember = index;
        if (nodes_.size() * 2 > slots_.size()) grow();
        return index;
    }

private:
    static constexpr std::size_t kFirstSlots = 64;

    std::size_t firstSlot(std::uint32_t parent, bool isAttribute, std::string_view name) const {
        constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15;
        const std::uint64_t hash = std::hash<std::string_view>{}(name) ^ ((parent * 2ULL + isAttribute) * kSpread);
        return hash & (slots_.size() - 1);
    }

    void grow() {
        slots_.assign(slots_.size() * 2, kNoNode);
        for (std::uint32_t index = 1; index < nodes_.size(); ++index) {
            const PathNode& node = nodes_[index];
            std::size_t slot = firstSlot(node.parent, node.attribute, node.name);
            while (slots_[slot] != kNoNode) slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = index;
        }
    }

    /// The root first. In one block, not in many small ones: when the derivation ends, its memory goes back whole.
    std::vector<PathNode> nodes_;
    std::vector<std::uint32_t> slots_;
};

class Derivation {
public:
    explicit Derivation(const XmlDerivation& options) : options_(options) {}

    /// False after a mismatch. The document must outlive the description, whose names are views of it.
    bool walk(std::string_view document) {
        XmlReader reader(document);
        std::vector<std::uint32_t> open{0};
        std::vector<std::size_t> pathLengths{0};
        for (;;) {
            switch (reader.next()) {
                case XmlReader::Event::StartTag: {
                    const std::uint32_t parent = open.back();
                    paths_[parent].hasChildren = true;
                    const std::uint32_t index = paths_.member(parent, reader.name(), false);
                    PathNode& node = paths_[index];
                    node.enterIn(paths_[parent]);
                    pathLengths.push_back(pathLengths.back() + reader.name().local.size() + 1);
                    if (pathLengths.back() > kLongestPath) {
                        raiseRuntimeError(Error::TreePathTooLong);
                        return false;
                    }
                    for (const XmlAttribute& attribute : reader.attributes()) {
                        paths_[index].hasChildren = true;
                        PathNode& member = paths_[paths_.member(index, attribute.name, true)];
                        member.enterIn(paths_[index]);
                        member.hasText = true;
                        member.values.study(attribute.value, options_.allText);
                    }
                    open.push_back(index);
                    break;
                }
                case XmlReader::Event::Text:
                    if (!trim(reader.text()).empty()) {
                        paths_[open.back()].hasText = true;
                        paths_[open.back()].values.study(reader.text(), options_.allText);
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
        result.text.append(name).append("!&");
        result.lineEnds.push_back(result.text.size());
        result.dateOrders.push_back(ForeignDate::Order::DayFirst);
        for (const Member& member : ordered(paths_[0])) describe(member, 0, result);
        result.text += '$';
        result.lineEnds.push_back(result.text.size());
        return result;
    }

    std::string_view fault() const { return fault_; }

private:
    struct Member {
        std::uint32_t index;
        std::string name;  ///< in the internal code page
    };

    /// Attributes first, as they stand in the tag; then, unless the document's order is kept, by name.
    std::vector<Member> ordered(const PathNode& node) const {
        std::vector<Member> members;
        for (std::uint32_t index = node.firstMember; index != kNoNode; index = paths_[index].nextMember) {
            members.push_back({index, utf8ToText(paths_[index].name)});
        }
        const auto isAttribute = [&](const Member& member) { return paths_[member.index].attribute; };
        std::ranges::stable_partition(members, isAttribute);
        if (!options_.documentOrder) {
            std::ranges::stable_sort(members, [&](const Member& a, const Member& b) {
                return isAttribute(a) != isAttribute(b) ? isAttribute(a) : a.name < b.name;
            });
        }
        return members;
    }

    void describe(const Member& member, int depth, DerivedStructure& result) {
        const PathNode& node = paths_[member.index];
        std::string& text = result.text;
        text.append(static_cast<std::size_t>(depth * kIndentPerLevel), ' ');
        if (!node.prefix.empty()) text += utf8ToText(node.prefix) + ":";
        text += member.name;
        if (node.repeated) text += '*';
        if (node.attribute) text += '^';
        if (node.hasChildren && node.hasText) text += '#';
        if (!node.hasChildren) text += ' ' + node.values.typeText();
        if (node.hasChildren && node.hasText) text += ' ' + node.values.typeText();
        result.lineEnds.push_back(text.size());
        result.dateOrders.push_back(node.values.order());
        for (const Member& inner : ordered(node)) describe(inner, depth + 1, result);
    }

    XmlDerivation options_;
    PathTree paths_;
    std::string fault_;
};

/// The type as a description writes it: the length there is the width shown, of a number its digits before the mark.
std::string typeTextOf(const ItemDescriptor& item) {
    const std::string_view code = itemTypeCode(item);
    const int width = std::abs(item.display.widthCode);
    if (item.type == ItemType::Decimal) {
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

std::vector<std::string_view> DerivedStructure::lines() const {
    std::vector<std::string_view> views;
    views.reserve(lineEnds.size());
    std::size_t start = 0;
    for (const std::size_t end : lineEnds) {
        views.push_back(std::string_view(text).substr(start, end - start));
        start = end;
    }
    return views;
}

std::optional<RelationDefinition> compileGroupedLines(std::span<const std::string_view> lines) {
    auto compiled = compileStructureDescription(lines, [](std::string_view) {});
    if (!compiled || !completeDefinition(compiled->definition)) return std::nullopt;
    if (compiled->definition.name.empty() && !lines.empty()) {
        compiled->definition.name = lines.front().substr(0, lines.front().find_first_of("!&"));
    }
    return std::move(compiled->definition);
}

std::optional<RelationDefinition> compileGroupedLines(const std::vector<std::string>& lines) {
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    return compileGroupedLines(std::span(views));
}

void reportXmlMismatch(std::string_view fileName, std::string_view context) {
    writeLineToChannel(channel::kScreen, utf8ToText(context));
    reportFileErrorByName(fileName, Error::BadRecordStructure);
}

}  // namespace tuvak::inline utilities
