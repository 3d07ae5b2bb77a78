#pragma once

#include <optional>
#include <span>

#include "tables/format/item.h"
#include "tables/format/record.h"

// A record of a grouped table is a tree of nodes in document order. Each node is a 20-byte head, its
// own value, then its children. The root comes first, and 20 zero bytes close the record.

namespace tuvak::inline tables {

/// A view of one node. It dangles when the record changes.
class ValueNode {
public:
    static constexpr std::size_t kHeadBytes = 20;
    static constexpr std::size_t kFlagsField = 6;
    static constexpr std::uint16_t kStateMask = 0x0003;
    static constexpr std::uint16_t kDeletedState = 1;
    static constexpr std::uint16_t kOwnValue = 0x0010;
    static constexpr std::uint16_t kAttribute = 0x0020;

    /// Nothing when no sound node lies at `offset`.
    [[nodiscard]] static std::optional<ValueNode> at(RecordView tree, std::size_t offset);
    [[nodiscard]] static std::optional<ValueNode> root(RecordView tree) { return at(tree, 0); }

    std::uint32_t id() const;
    int level() const;
    std::uint16_t flags() const;
    [[nodiscard]] bool isDeleted() const { return (flags() & kStateMask) == kDeletedState; }
    std::size_t offset() const { return offset_; }
    std::size_t ownBytes() const;
    std::size_t subtreeBytes() const;

    RecordView value() const;
    /// The node with everything in it. Field access takes this in place of the whole record to read
    /// the items of one occurrence of a group.
    RecordView subtree() const { return tree_.subspan(offset_, subtreeBytes()); }

    [[nodiscard]] std::optional<ValueNode> firstChild() const;
    /// The node behind this one's subtree, as long as it lies in `parent`.
    [[nodiscard]] std::optional<ValueNode> nextSibling(const ValueNode& parent) const;
    /// The next node in document order.
    [[nodiscard]] std::optional<ValueNode> next() const;
    /// The first node behind this one's subtree.
    [[nodiscard]] std::optional<ValueNode> behind() const;

private:
    ValueNode(RecordView tree, std::size_t offset) : tree_(tree), offset_(offset) {}

    RecordView tree_;
    std::size_t offset_;
};

/// The first node with the id in a tree or a subtree (whose own head counts). Deleted nodes and what
/// they hold are passed over.
[[nodiscard]] std::optional<ValueNode> findValueNode(RecordView tree, std::uint32_t id);
/// The first direct child with the id that is not deleted.
[[nodiscard]] std::optional<ValueNode> findChildNodeById(const ValueNode& parent, std::uint32_t id);
/// The node directly behind this one's subtree, when it has the same id.
[[nodiscard]] std::optional<ValueNode> nextOccurrenceNode(const ValueNode& node);
/// The next node anywhere in the tree with the same id that is not deleted.
[[nodiscard]] std::optional<ValueNode> nextItemOccurrence(const ValueNode& node);

/// Makes `tree` an empty record.
void resetValueTree(Record& tree);

/// Sets the value of an occurrence (from 0) of the item at the end of `path` (`ItemDescriptor::path`),
/// making the nodes that are missing.
void storeItemValue(Record& tree, std::span<const GroupStep> path, RecordView value, int occurrence = 0,
                    int repeatedAbove = 0);
/// Replaces the own value of the node at `offset`.
void replaceNodeValue(Record& tree, std::size_t offset, RecordView value);

/// Adds one more node for the end of `path` inside the last occurrence of each group above it, making
/// the groups that are missing. With a group's path it starts a new occurrence of that group.
void structureExtend(Record& tree, std::span<const GroupStep> path, RecordView value);

/// Appends a copy of `subtree` inside the last occurrence of the group at the end of `parentPath`
/// (empty: the root), with its levels adjusted. Of a whole record only the root's children go in.
void appendValueSubtree(Record& tree, std::span<const GroupStep> parentPath, RecordView subtree);

/// Sets every node's distance to its parent anew, after nodes were moved about.
void relinkValueTree(Record& tree);

/// True when the lengths of all nodes agree with each other and with the record's size.
[[nodiscard]] bool isSoundValueTree(RecordView tree);

}  // namespace tuvak::inline tables
