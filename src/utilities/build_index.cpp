/*
 * Asks in rounds for a relation, an index name and sort keys, and builds the indexes that the
 * answers describe. An index in a file of its own is built within its round, whereas trees of
 * multi-index files are only collected as plans and built after the last round, file by file.
 * Naming a multi-index file in place of a relation compacts that file. A failed step ends the
 * questions, but trees planned before it are still built unless the run is aborted.
 */
#include <map>

#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/path_parts.h"
#include "tables/query/index/index_builder.h"
#include "utilities/ordering.h"
#include "utilities/relation_dialogue.h"

namespace tuvak::inline utilities {
namespace {

constexpr Question kIndexQuestion{"Index? ", "<jméno indexu>"};
constexpr Question kKeysQuestion{"Pro klíče? ", "<seznam třídících klíčů>"};

/// The answer to the first question.
struct Subject {
    // Null when a file is to be compacted; with both members empty the dialogue ends.
    std::unique_ptr<Layout> relation;
    std::string fileToCompact;
};

class IndexDialogue {
public:
    explicit IndexDialogue(InterpreterContext& context) : context_(context) {}

    void run() {
        while (nextIndex()) continue;
        // Files are built in the order of their lower-cased names, and the first failure leaves
        // the remaining ones unbuilt.
        for (const auto& [key, file] : files_) {
            if (context_.aborted() || !buildMultiIndex(file.name, file.trees, context_.settings())) return;
        }
    }

private:
    struct PlannedFile {
        std::string name;
        std::vector<TreePlan> trees;
    };

    Subject askSubject() {
        return askAndRead(context_, kRelationQuestion, [&](ArgumentScanner& answer) -> Subject {
            if (isMultiIndexName(trim(answer.rest()))) return {nullptr, copyPathFolded(trim(answer.takeRest()))};
            // After a compaction only further files to compact are accepted; any other answer ends
            // the dialogue before a table is opened.
            if (compacted_) return {};
            return {openTableWithOptions(answer, {.ask = answersOf(context_)}), {}};
        });
    }

    /// False when the dialogue ends.
    bool nextIndex() {
        Subject subject = askSubject();
        if (!subject.fileToCompact.empty())
            return compacted_ = compactMultiIndex(subject.fileToCompact, context_.settings().files);
        if (!subject.relation) return false;

        std::optional<std::string> name = askLine(context_, kIndexQuestion);
        if (!name || name->empty()) return false;
        if (name->ends_with('+')) {
            // A second relation is named, but adds nothing to the keys.
            name->pop_back();
            if (!askRelation(context_, kRelationQuestion)) return false;
        }
        const std::string indexName = copyPathFolded(pathSplitName(*name).path());
        const std::optional<TreeName> tree = parseTreeName(indexName);
        // Separate indexes may come before trees but not after them: once a tree is planned, a
        // name that is no tree name is an error.
        if (!tree && !files_.empty()) {
            handleRuntimeError(Error::IndexAfterTree);
            return false;
        }
        Layout& relation = *subject.relation;
        if (!openLayoutTable(relation, OpenMode::Read)) return false;
        std::optional<KeyList> keys = askKeys(context_, kKeysQuestion, *relation.definition);
        if (!keys) return false;
        return tree ? planTree(*tree, std::move(subject.relation), std::move(*keys))
                    : buildSeparate(indexName, relation, *keys);
    }

    bool planTree(const TreeName& tree, std::unique_ptr<Layout> relation, KeyList keys) {
        TreePlan plan{tree.number, relation->table.get(), std::move(keys)};
        if (!checkTreePlan(plan, context_.settings().tables)) return false;
        // The lower-cased key gathers names that differ only in case into one file, which keeps
        // the spelling given last.
        PlannedFile& file = files_[toLowerCz(tree.fileName)];
        file.name = tree.fileName;
        file.trees.push_back(std::move(plan));
        // The plan holds a bare pointer to the table, so the layout that owns it must live until
        // run() has built the file.
        sources_.push_back(std::move(relation));
        return true;
    }

    bool buildSeparate(std::string_view name, Layout& relation, const KeyList& keys) {
        const std::optional<ConditionList> condition = askCondition(context_, kSelectionQuestion, relation);
        const std::optional<RecordNumber> count =
            condition ? buildSeparateIndex(name, relation, keys, *condition, context_.settings().tables) : std::nullopt;
        if (count && context_.threadNumber == kMainThreadNumber)
            context_.variables.setNumber(SystemVariable::Strlen, *count);
        // When the answers are typed, one separate index ends the dialogue; otherwise the next
        // round follows.
        return count && !answersAreTyped();
    }

    InterpreterContext& context_;
    /// The trees are built together when the dialogue ends; until then their tables stay open.
    std::map<std::string, PlannedFile> files_;
    std::vector<std::unique_ptr<Layout>> sources_;
    bool compacted_ = false;
};

}  // namespace

void buildIndexUtility(InterpreterContext& context) { IndexDialogue(context).run(); }

}  // namespace tuvak::inline utilities
