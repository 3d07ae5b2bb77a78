/*
 * Finds entries of a grouped definition and works out the way to them. The entries form a tree
 * kept as a flat list in document order: parent leads outwards, and end jumps over what is nested.
 * Searches by name share isNamed, and completeDefinition stores the result of pathOf with each
 * item that an entry refers to.
 */
#include "tables/format/group_entries.h"

#include <algorithm>

#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "tables/format/item_types.h"
#include "tables/format/value_tree.h"

namespace tuvak::inline tables {
namespace {

/// The exchange of XML tells names apart by case whatever the definition says.
[[nodiscard]] bool isNamed(const RelationDefinition& definition, const GroupEntry& entry, std::string_view name) {
    // An entry that carries a value goes by the name of its item; its own name is not consulted.
    const std::string& own = entry.item >= 0 ? definition.items[entry.item].name : entry.name;
    return runState().policy.answers.namesKeepCase ? own == name : definition.sameName(own, name);
}

const GroupEntry* findFirst(const RelationDefinition& definition, auto wanted) {
    const auto found = std::ranges::find_if(definition.entries, wanted);
    return found == definition.entries.end() ? nullptr : &*found;
}

const GroupEntry* parentOf(const RelationDefinition& definition, const GroupEntry& entry) {
    return entry.parent < 0 ? nullptr : &definition.entries[entry.parent];
}

}  // namespace

const GroupEntry* findStructureItem(const RelationDefinition& definition, std::string_view name) {
    return findFirst(definition,
                     [&](const GroupEntry& entry) { return entry.level != 0 && isNamed(definition, entry, name); });
}

const GroupEntry* findStructureItem(const RelationDefinition& definition, std::string_view name,
                                    const GroupEntry& scope) {
    // Each round tests only the direct members of one group, so an inner name hides the same name
    // further out. The walk ends behind the root, which has no parent.
    for (const GroupEntry* group = &scope; group; group = parentOf(definition, *group)) {
        if (const GroupEntry* member = findGroupMember(definition, *group, name)) return member;
    }
    return nullptr;
}

const GroupEntry* findGroupMember(const RelationDefinition& definition, const GroupEntry& group,
                                  std::string_view name) {
    const auto& entries = definition.entries;
    // The index comes from the address, so the group must be an element of entries, not a copy.
    // Following end skips nested entries: after a member at 4 with end 7 comes 7.
    for (auto index = &group - entries.data() + 1; index < group.end; index = entries[index].end) {
        if (isNamed(definition, entries[index], name)) return &entries[index];
    }
    return nullptr;
}

const GroupEntry* findGroupByName(const RelationDefinition& definition, std::string_view name) {
    return findFirst(definition,
                     [&](const GroupEntry& entry) { return entry.level > 0 && isNamed(definition, entry, name); });
}

const GroupEntry* findStructureItemById(const RelationDefinition& definition, std::uint32_t id) {
    // Ids run from 1 in document order, so the first guess is nearly always right.
    const auto& entries = definition.entries;
    // Id 5 is tried at index 4. Id 0 wraps to the largest value, fails the bound and goes to the
    // search.
    if (id - 1 < entries.size() && entries[id - 1].id == id) return &entries[id - 1];
    return findFirst(definition, [&](const GroupEntry& entry) { return entry.id == id; });
}

const ItemDescriptor* itemOf(const RelationDefinition& definition, const GroupEntry& entry) {
    return entry.item < 0 ? nullptr : &definition.items[entry.item];
}

std::vector<GroupStep> pathOf(const RelationDefinition& definition, const GroupEntry& entry) {
    // Sized first: a definition of many items holds a path for each.
    std::size_t steps = 0;
    for (const GroupEntry* step = &entry; step && step->level != 0; step = parentOf(definition, *step)) ++steps;
    std::vector<GroupStep> path(steps);
    for (const GroupEntry* step = &entry; step && step->level != 0; step = parentOf(definition, *step)) {
        const int flags = (step->flags & GroupEntry::kOwnValue ? ValueNode::kOwnValue : 0) |
                          (step->flags & GroupEntry::kAttribute ? ValueNode::kAttribute : 0);
        // Filled from the back, as the walk runs outwards: of three steps the entry takes place 2
        // and the outermost group place 0. The root is left out, so its own path is empty.
        path[--steps] = {step->id, step->level, static_cast<std::uint16_t>(flags)};
    }
    return path;
}

const ItemDescriptor& groupedDeletionMark() {
    static const ItemDescriptor mark = [] {
        ItemDescriptor item = deletionMarkItem();
        item.offset = ValueNode::kFlagsField;
        // Bit positions count from the top of the word, which makes this the lowest bit.
        item.bitPosition = kWordBits - 1;
        return item;
    }();
    return mark;
}

}  // namespace tuvak::inline tables
