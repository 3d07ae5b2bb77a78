/*
 * Reads and edits records that hold a tree of nodes in one flat buffer. Moving about relies on two
 * lengths in each head: the own size leads to the next node in document order, the subtree size to
 * the first node behind everything inside. The distance to the parent serves to climb back up when
 * a size changes. Both insertion and replacement first correct the heads, while the bytes still
 * lie in their old places, and only then move bytes. An edit can move the buffer, so the code
 * carries offsets across edits and makes a fresh view from them.
 */
#include "tables/format/value_tree.h"

#include <algorithm>

#include "runtime/coded_text.h"

namespace tuvak::inline tables {
namespace {

constexpr std::size_t kHead = ValueNode::kHeadBytes;
// In a head the id lies at byte 0, the level at 4, the flags at 6, and the own size, the subtree
// size and the distance to the parent follow from 8 on, four bytes each.
constexpr std::size_t kLevelField = 4;
constexpr std::size_t kOwnField = 8;
constexpr std::size_t kSubtreeField = 12;
constexpr std::size_t kParentField = 16;
constexpr std::uint32_t kRootId = 1;

// Without children both sizes are equal: a value of 3 bytes gives 23 and 23. The distance to the
// parent is filled in by `insertChild`, once the place is known.
Record newNode(const GroupStep& step, RecordView value) {
    Record node(kHead);
    storeDword(&node[0], step.id);
    storeWord(&node[kLevelField], static_cast<std::uint16_t>(step.level));
    storeWord(&node[ValueNode::kFlagsField], step.nodeFlags);
    storeDword(&node[kOwnField], static_cast<std::uint32_t>(kHead + value.size()));
    storeDword(&node[kSubtreeField], static_cast<std::uint32_t>(kHead + value.size()));
    node.insert(node.end(), value.begin(), value.end());
    return node;
}

void addTo(Record& tree, std::size_t field, std::ptrdiff_t amount) {
    storeDword(&tree[field], static_cast<std::uint32_t>(loadDword(&tree[field]) + amount));
}

/// Accounts for `amount` bytes that are about to come or go at `position`, inside the node at `offset`: the node and
/// its ancestors change their size, and their children behind that place their distance.
void makeRoom(Record& tree, std::size_t offset, std::size_t position, std::ptrdiff_t amount) {
    // Must run before the bytes move, since it walks by the old lengths. Take a root of 20 bytes
    // with child A at 20 (30 bytes) and child B at 50 (25 bytes). If A's value grows by 4, A's
    // subtree becomes 34, then B's distance to the root goes from 50 to 54 and the root's subtree
    // from 75 to 79.
    for (;;) {
        const std::size_t end = offset + loadDword(&tree[offset + kSubtreeField]);
        for (std::size_t child = position; child < end; child += loadDword(&tree[child + kSubtreeField])) {
            addTo(tree, child + kParentField, amount);
        }
        addTo(tree, offset + kSubtreeField, amount);
        if (offset == 0) return;
        // The old end of this node is where its next sibling begins, so one level up only the
        // siblings behind it are adjusted.
        position = end;
        offset -= loadDword(&tree[offset + kParentField]);
    }
}

/// Puts a subtree in front of `position` among the children of `parent`.
std::size_t insertChild(Record& tree, std::size_t parent, std::size_t position, RecordView subtree) {
    makeRoom(tree, parent, position, std::ssize(subtree));
    // Each caller passes bytes held outside `tree`, so growing the buffer cannot disturb what is
    // being copied.
    tree.insert(tree.begin() + static_cast<std::ptrdiff_t>(position), subtree.begin(), subtree.end());
    // Only the top node of the inserted part needs a new distance; those inside it are relative
    // and stay right.
    storeDword(&tree[position + kParentField], static_cast<std::uint32_t>(position - parent));
    return position;
}

std::size_t appendChild(Record& tree, std::size_t parent, RecordView subtree) {
    return insertChild(tree, parent, parent + ValueNode::at(tree, parent)->subtreeBytes(), subtree);
}

/// A new child keeps the order of the definition: it goes in front of the first one with a higher id.
std::size_t insertInOrder(Record& tree, std::size_t parentOffset, const GroupStep& step) {
    const ValueNode parent = *ValueNode::at(tree, parentOffset);
    // Equal ids are passed over, so a further occurrence lands behind the existing ones: a new 5
    // among 3, 5, 5, 8 goes in front of 8.
    auto child = parent.firstChild();
    while (child && child->id() <= step.id) child = child->nextSibling(parent);
    const std::size_t position = child ? child->offset() : parentOffset + parent.subtreeBytes();
    return insertChild(tree, parentOffset, position, newNode(step, {}));
}

/// The last occurrence of the group at the end of `path`, made where it is missing.
std::size_t openLastOccurrence(Record& tree, std::span<const GroupStep> path) {
    if (!ValueNode::root(tree)) resetValueTree(tree);
    std::size_t offset = 0;
    for (const GroupStep& step : path) {
        const ValueNode parent = *ValueNode::at(tree, offset);
        std::optional<std::size_t> last;
        for (auto child = parent.firstChild(); child; child = child->nextSibling(parent)) {
            if (child->id() == step.id) last = child->offset();
        }
        // A missing group goes to the end of its parent, and everything above it keeps its offset,
        // so the descent can go on from here.
        offset = last ? *last : appendChild(tree, offset, newNode(step, {}));
    }
    return offset;
}

// The sign of a level is kept and its magnitude moves: with a difference of 2, level 3 becomes 5
// and -3 becomes -5. No length changes, so the walk can go on while it writes.
void shiftLevels(Record& subtree, int difference) {
    for (auto node = ValueNode::root(subtree); node; node = node->next()) {
        const int level = node->level() < 0 ? node->level() - difference : node->level() + difference;
        storeWord(&subtree[node->offset() + kLevelField], static_cast<std::uint16_t>(level));
    }
}

std::optional<ValueNode> findFrom(std::optional<ValueNode> node, std::uint32_t id) {
    while (node) {
        // A deleted node is left by its subtree size, which skips its contents as well. The root
        // is exempt, or its state could hide the whole record.
        if (node->isDeleted() && node->level() != 0) {
            node = node->behind();
        } else if (node->id() == id) {
            return node;
        } else {
            node = node->next();
        }
    }
    return std::nullopt;
}

/// Visits each node but the root with the offset of its parent; false when the lengths do not nest.
bool walkNested(RecordView tree, auto visit) {
    // `open` holds the chain of nodes around the current offset, outermost first. Each step
    // advances by at least one head, because `at` refuses a smaller own size, so the loop ends on
    // damaged lengths too.
    const auto root = ValueNode::root(tree);
    if (!root) return false;
    std::vector<ValueNode> open{*root};
    const auto endOf = [](const ValueNode& node) { return node.offset() + node.subtreeBytes(); };
    for (std::size_t offset = root->ownBytes(); offset < root->subtreeBytes();) {
        while (offset >= endOf(open.back())) open.pop_back();
        const auto node = ValueNode::at(tree, offset);
        if (!node || endOf(*node) > endOf(open.back())) return false;
        visit(offset, open.back().offset());
        open.push_back(*node);
        offset += node->ownBytes();
    }
    return true;
}

}  // namespace

std::optional<ValueNode> ValueNode::at(RecordView tree, std::size_t offset) {
    // The order matters: the subtraction is unsigned and would wrap for an offset beyond the end.
    if (offset > tree.size() || tree.size() - offset < kHead) return std::nullopt;
    const ValueNode node(tree, offset);
    // The zero bytes that close a record read as an own size of 0 and fail here, which is how a
    // walk by `next` or `behind` stops.
    const bool sound = node.ownBytes() >= kHead && node.ownBytes() <= node.subtreeBytes() &&
                       node.subtreeBytes() <= tree.size() - offset;
    return sound ? std::optional(node) : std::nullopt;
}

std::uint32_t ValueNode::id() const {
    // The root's first word serves as the check word of the record.
    return level() == 0 ? kRootId : loadDword(&tree_[offset_]);
}

int ValueNode::level() const { return loadLittle<std::int16_t>(&tree_[offset_ + kLevelField]); }

std::uint16_t ValueNode::flags() const { return loadWord(&tree_[offset_ + kFlagsField]); }

std::size_t ValueNode::ownBytes() const { return loadDword(&tree_[offset_ + kOwnField]); }

std::size_t ValueNode::subtreeBytes() const { return loadDword(&tree_[offset_ + kSubtreeField]); }

RecordView ValueNode::value() const { return tree_.subspan(offset_ + kHead, ownBytes() - kHead); }

std::optional<ValueNode> ValueNode::firstChild() const { return ownBytes() < subtreeBytes() ? next() : std::nullopt; }

std::optional<ValueNode> ValueNode::nextSibling(const ValueNode& parent) const {
    // Without the parent's end as a limit, the last child would lead on to whatever follows the
    // parent.
    return offset_ + subtreeBytes() < parent.offset_ + parent.subtreeBytes() ? behind() : std::nullopt;
}

std::optional<ValueNode> ValueNode::next() const { return at(tree_, offset_ + ownBytes()); }

std::optional<ValueNode> ValueNode::behind() const { return at(tree_, offset_ + subtreeBytes()); }

std::optional<ValueNode> findValueNode(RecordView tree, std::uint32_t id) {
    return findFrom(ValueNode::root(tree), id);
}

std::optional<ValueNode> findChildNodeById(const ValueNode& parent, std::uint32_t id) {
    auto child = parent.firstChild();
    while (child && (child->id() != id || child->isDeleted())) child = child->nextSibling(parent);
    return child;
}

std::optional<ValueNode> nextOccurrenceNode(const ValueNode& node) {
    const auto next = node.behind();
    return next && next->id() == node.id() ? next : std::nullopt;
}

std::optional<ValueNode> nextItemOccurrence(const ValueNode& node) { return findFrom(node.behind(), node.id()); }

void resetValueTree(Record& tree) {
    tree = newNode({.id = kRootId}, {});
    // The closing 20 bytes lie outside the root's subtree size, so a child appended at the root's
    // end goes in front of them.
    tree.resize(2 * kHead);
}

void storeItemValue(Record& tree, std::span<const GroupStep> path, RecordView value, int occurrence,
                    int repeatedAbove) {
    if (path.empty()) return;
    if (!ValueNode::root(tree)) resetValueTree(tree);
    std::size_t offset = 0;
    for (const GroupStep& step : path) {
        const std::size_t parent = offset;
        const auto child = findChildNodeById(*ValueNode::at(tree, parent), step.id);
        offset = child ? child->offset() : insertInOrder(tree, parent, step);
        // `repeatedAbove` counts steps up from the end of the path and picks the one that
        // `occurrence` applies to; the other steps take their first match. With three steps,
        // `occurrence` 2 and `repeatedAbove` 1, the middle step moves on twice to its third node.
        // Occurrences missing on the way are created empty.
        for (int left = &path.back() - &step == repeatedAbove ? occurrence : 0; left > 0; --left) {
            const auto next = nextOccurrenceNode(*ValueNode::at(tree, offset));
            offset = next ? next->offset() : insertInOrder(tree, parent, step);
        }
    }
    replaceNodeValue(tree, offset, value);
}

void replaceNodeValue(Record& tree, std::size_t offset, RecordView value) {
    const auto node = ValueNode::at(tree, offset);
    if (!node) return;
    const Record copy(value.begin(), value.end());  // the value may lie in this very tree
    // Taken now because `node` reads its sizes from the buffer: once the own size below is
    // changed, `value()` would span the new length.
    const std::ptrdiff_t oldSize = std::ssize(node->value());
    const std::ptrdiff_t growth = std::ssize(copy) - oldSize;
    // The position is the end of the own value, so this node's children get their new distance
    // too.
    makeRoom(tree, offset, offset + node->ownBytes(), growth);
    addTo(tree, offset + kOwnField, growth);
    const auto start = tree.begin() + static_cast<std::ptrdiff_t>(offset + kHead);
    tree.insert(tree.erase(start, start + oldSize), copy.begin(), copy.end());
}

void structureExtend(Record& tree, std::span<const GroupStep> path, RecordView value) {
    if (path.empty()) return;
    // Built before the tree is touched, as `value` may view the same record.
    const Record node = newNode(path.back(), value);
    appendChild(tree, openLastOccurrence(tree, path.first(path.size() - 1)), node);
}

void appendValueSubtree(Record& tree, std::span<const GroupStep> parentPath, RecordView subtree) {
    // `subtree` may be part of `tree`, which the appends below rearrange.
    const Record source(subtree.begin(), subtree.end());
    const auto top = ValueNode::root(source);
    if (!top) return;
    const std::size_t parent = openLastOccurrence(tree, parentPath);
    const int childDepth = ValueNode::at(tree, parent)->level() + 1;
    const auto append = [&](const ValueNode& node) {
        Record copy(node.subtree().begin(), node.subtree().end());
        // An item of level 2 put into a group of level 3 belongs on level 4, so its whole subtree
        // shifts by 2.
        shiftLevels(copy, childDepth - std::abs(node.level()));
        appendChild(tree, parent, copy);
    };
    if (top->level() != 0) return append(*top);
    for (auto child = top->firstChild(); child; child = child->nextSibling(*top)) append(*child);
}

// Uses the lengths alone and ignores the old distances. At the first node that does not nest it
// stops, leaving the rest as it was.
void relinkValueTree(Record& tree) {
    walkNested(tree, [&](std::size_t node, std::size_t parent) {
        storeDword(&tree[node + kParentField], static_cast<std::uint32_t>(node - parent));
    });
}

bool isSoundValueTree(RecordView tree) {
    return walkNested(tree, [](std::size_t, std::size_t) {});
}

}  // namespace tuvak::inline tables
