/*
 * Sorts the entries of one group inside a value tree, in place and at every depth. The walk goes
 * down from the root, so an entry first moves with all that it contains, and its children are
 * sorted afterwards at their new place. Subtrees only change places within their run, so the tree
 * keeps its length.
 */
#include "tables/query/sort/group_sort.h"

#include <algorithm>

#include "tables/format/value_tree.h"

namespace tuvak::inline tables {
namespace {

using Siblings = std::span<const ValueNode>;

/// Rearranges adjoining subtrees within the bytes that they take.
template <typename KeyOf>
void sortSiblings(Record& tree, Siblings siblings, const KeyOf& keyOf) {
    // Also covers an empty run, which has no `front`.
    if (siblings.size() < 2) return;
    std::vector<std::pair<decltype(keyOf(siblings.front())), RecordView>> keyed;
    for (const ValueNode& node : siblings) keyed.emplace_back(keyOf(node), node.subtree());
    std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) { return a.first < b.first; });
    // The views point into `tree`, so the new order is put together apart before any byte is
    // overwritten.
    Record sorted;
    for (const auto& [key, bytes] : keyed) sorted.insert(sorted.end(), bytes.begin(), bytes.end());
    std::ranges::copy(sorted, tree.data() + siblings.front().offset());
}

/// A node's children are rearranged before the walk comes to them.
template <typename Rearrange>
void forEachFamily(Record& tree, const Rearrange& rearrange) {
    std::vector<ValueNode> children;
    for (std::optional<ValueNode> node = ValueNode::root(tree); node; node = node->next()) {
        children.clear();
        for (auto child = node->firstChild(); child; child = child->nextSibling(*node)) children.push_back(*child);
        rearrange(children);
    }
    relinkValueTree(tree);
}

}  // namespace

void sortGroupEntries(Record& tree, std::uint32_t groupId, const KeyList& keys) {
    const auto inGroup = [&](const ValueNode& node) { return node.id() == groupId; };
    const auto keyOf = [&](const ValueNode& node) {
        std::string key;
        buildSortKey(node.subtree(), keys, key);
        return key;
    };
    forEachFamily(tree, [&](Siblings children) {
        for (auto end = children.begin(); end != children.end();) {
            // Only neighbours are sorted together: of the children A A B A, with A wanted, the
            // first two form a run, B stays, and the last A is a run of one.
            const auto first = std::find_if(end, children.end(), inGroup);
            end = std::find_if_not(first, children.end(), inGroup);
            sortSiblings(tree, Siblings(first, end), keyOf);
        }
    });
}

}  // namespace tuvak::inline tables
