#pragma once

#include <string_view>

#include "tables/format/definition.h"

// Look-ups in a grouped definition. Each answers an element of `definition.entries`, or null.

namespace tuvak::inline tables {

/// The first entry of that name at any depth.
const GroupEntry* findStructureItem(const RelationDefinition& definition, std::string_view name);

/// A member of `scope`, else of the groups around it, from the inside out.
const GroupEntry* findStructureItem(const RelationDefinition& definition, std::string_view name,
                                    const GroupEntry& scope);

/// A direct member of `group`.
const GroupEntry* findGroupMember(const RelationDefinition& definition, const GroupEntry& group, std::string_view name);

const GroupEntry* findGroupByName(const RelationDefinition& definition, std::string_view name);
const GroupEntry* findStructureItemById(const RelationDefinition& definition, std::uint32_t id);

/// The descriptor of an entry that carries a value, else null.
const ItemDescriptor* itemOf(const RelationDefinition& definition, const GroupEntry& entry);

/// The steps from the top down to `entry`, itself included.
std::vector<GroupStep> pathOf(const RelationDefinition& definition, const GroupEntry& entry);

/// "vm" of a grouped record: the lowest bit of the root node's state.
const ItemDescriptor& groupedDeletionMark();

}  // namespace tuvak::inline tables
