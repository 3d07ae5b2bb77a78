/*
 * Reads the specification of a table and its links into a chain of `Layout` objects, and works out
 * where each table's record lies in the joined one. Both opening functions lead to a
 * `ChainReader`, which reads the first table and then link after link, and starts a nested reader
 * when a definition leads to further lines. A linked table is appended before its condition and
 * program are compiled, so that these can see its fields.
 */
#include "tables/query/links/table_chain.h"

#include <algorithm>

#include "interp/parameter_sources.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "tables/query/fields/answer_cursor.h"
#include "tables/query/keys/key_order.h"
#include "tables/query/links/linked_records.h"
#include "tables/storage/open_table.h"

namespace tuvak::inline tables {
namespace {

/// Definition files may name further definition files to this depth.
constexpr int kDeepestLevel = 9;

/// Where the list of a chain's links ends.
enum class ChainEnd : std::uint8_t { WithoutMark, WithLines };

Layout& lastOf(Layout& first) {
    Layout* last = &first;
    while (last->next) last = last->next.get();
    return *last;
}

// `shift` and `base` move together, so that a link inside the moved chain still finds its key in
// its own master: behind 20 bytes, a base of 0 becomes 20.
void moveChain(Layout* layout, int bytes) {
    for (; layout; layout = layout->next.get()) {
        layout->shift += bytes;
        if (layout->link) layout->link->base += bytes;
    }
}

std::unique_ptr<Layout> readChainOfLines(std::vector<std::string> lines, const ChainOptions& options, ChainEnd end,
                                         int level);

class ChainReader {
public:
    ChainReader(ArgumentScanner& arguments, const ChainOptions& options, int level)
        : cursor_(arguments), options_(options), level_(level) {}

    std::unique_ptr<Layout> read(ChainEnd end) {
        bool more = false;
        std::unique_ptr<Layout> first = readTable(options_, more);
        if (!first || !createIfMarked(*first)) return nullptr;
        if (options_.mainTableOnly) return first;
        // With `WithoutMark` the mark of the table just read decides whether another line is
        // begun; without the mark, the caller's next line stays unread. An empty line ends either
        // kind of list.
        while ((more || end == ChainEnd::WithLines) && beginNextLine() &&
               (cursor_.skipBlanks(), !cursor_.atLineEnd())) {
            if (!readLink(*first, more)) return nullptr;
        }
        return aborted() ? nullptr : std::move(first);
    }

private:
    bool beginNextLine() {
        ArgumentScanner& arguments = cursor_.arguments();
        return arguments.source() && arguments.beginLine() > 0 && !aborted();
    }

    /// `more` tells whether the name carried the mark of further tables.
    std::unique_ptr<Layout> readTable(const ChainOptions& options, bool& more) {
        cursor_.skipBlanks();
        std::string text(cursor_.rest());
        while (needsMoreLines(text) && cursor_.nextLine()) (text += AnswerCursor::kEnd) += cursor_.rest();
        std::string_view unread = text;
        std::optional<LoadedTable> loaded = loadTableDefinition(unread, options.search);
        // `unread` is what the loader left over. With 12 characters in the current line and 4
        // unread the cursor moves on by 8; `min` keeps the subtraction from wrapping when more is
        // left than this line holds.
        cursor_.advance(cursor_.rest().size() - std::min(unread.size(), cursor_.rest().size()));
        if (!loaded) return nullptr;
        more = loaded->layout && loaded->layout->marks.linked;
        if (loaded->layout) return std::move(loaded->layout);

        // Definition files that name each other would otherwise recurse without end. Readers at
        // levels 0 to 8 may start another, one at level 9 may not.
        if (level_ >= kDeepestLevel) {
            reportFileErrorByName(text, Error::FileNotFound);
            return nullptr;
        }
        // `mayCreate` and `ask` stay unset: the nested reader takes key lists from its own lines,
        // and creating is left to the outer `read`, which checks the returned layout itself.
        const ChainOptions inner{.search = options.search, .mainTableOnly = options.mainTableOnly};
        return readChainOfLines(std::move(loaded->continuation), inner, ChainEnd::WithLines, level_ + 1);
    }

    bool createIfMarked(const Layout& layout) const {
        // True also when there is nothing to create; only a failed creation gives false.
        if (!options_.mayCreate || !layout.marks.create || layout.marks.plus || layout.index ||
            layout.definition->kind == TableKind::Dbf) {
            return true;
        }
        const TablePtr table = createTable(layout.fileName, layout.definition);
        return table && table->finish();
    }

    bool readLink(Layout& first, bool& more) {
        std::unique_ptr<Layout> linked = readTable({}, more);
        if (!linked) return false;
        // The records of a grouped table have no fixed length, and so no place in a joined one.
        if (first.definition->grouped || linked->definition->grouped) {
            reportFileErrorByName(linked->fileName, Error::WrongFileKind);
            return false;
        }
        const auto link = std::make_shared<LayoutLink>();
        // Has to happen before the next line is begun, while the rest of this one can still be
        // read.
        if (linked->marks.keepsText || linked->marks.question) link->keptText = cursor_.arguments().takeRest();
        if (!openLayoutTable(*linked, linked->marks.writeBack ? OpenMode::Update : OpenMode::Read)) return false;

        const AskAnswer ask = options_.ask ? options_.ask : [this](int) { return beginNextLine(); };
        FieldScope target;
        target.add(*linked->definition, 0, linked->alias);
        // `first` does not contain the linked table yet, so the keys can come only from the tables
        // before it.
        std::optional<FieldMapping> mapping = parseFieldTransferList(cursor_.arguments(), ask, target, first);
        if (!mapping) rejectAnswer(Error::BadUtilityParameter);
        const auto sorted = mapping ? measureSortedPrefix(*linked->table, mapping->keys) : std::nullopt;
        if (!sorted) return false;
        link->mapping = std::move(*mapping);
        link->sortedRecords = *sorted;

        Layout& added = *linked;
        appendLayoutChain(first, std::move(linked));
        // Set only after the append, or `moveChain` would move `base` too, although the mapping
        // was parsed for a joined record that begins at 0. `added` is still valid, since moving
        // the pointer leaves the layout where it is.
        added.link = link;
        return !added.marks.writeBack || readWriteBack(*link, first);
    }

    bool readWriteBack(LayoutLink& link, const FieldScope& scope) {
        ArgumentScanner& arguments = cursor_.arguments();
        // The condition and the program take a line each, in this order; if the condition fails,
        // the program's line is not begun.
        std::optional<ConditionList> condition = beginNextLine() ? evalConditionClean(arguments, scope) : std::nullopt;
        std::optional<ItemProgram> program =
            condition && beginNextLine() ? compileItemProgram(arguments, scope) : std::nullopt;
        if (!program) {
            rejectAnswer(Error::BadUtilityParameter);
            return false;
        }
        link.condition = std::move(*condition);
        link.program = std::move(*program);
        return true;
    }

    AnswerCursor cursor_;
    const ChainOptions& options_;
    int level_;
};

std::unique_ptr<Layout> readChainOfLines(std::vector<std::string> lines, const ChainOptions& options, ChainEnd end,
                                         int level) {
    ListedParameters source(std::move(lines));
    ArgumentScanner arguments;
    arguments.beginLine(&source);
    return ChainReader(arguments, options, level).read(end);
}

}  // namespace

std::unique_ptr<Layout> openTableWithOptions(ArgumentScanner& arguments, const ChainOptions& options) {
    AnswerCursor cursor(arguments);
    cursor.skipBlanks();
    if (!cursor.atLineEnd() && !aborted()) return ChainReader(arguments, options, 0).read(ChainEnd::WithoutMark);
    cursor.finishAnswer();
    return nullptr;
}

std::unique_ptr<Layout> openTableFromText(std::string_view text, const ChainOptions& options) {
    // Starts with one line, so that `lines.back()` exists from the first character on.
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == AnswerCursor::kEnd) {
            lines.emplace_back();
        } else if (c != '\n') {
            lines.back() += c;
        }
    }
    ListedParameters source(std::move(lines));
    ArgumentScanner arguments;
    arguments.beginLine(&source);
    ChainOptions unasked = options;
    unasked.ask = nullptr;
    return openTableWithOptions(arguments, unasked);
}

void appendLayoutChain(Layout& first, std::unique_ptr<Layout> second) {
    // The length has to be taken before the join, while the last layout is still that of `first`.
    moveChain(second.get(), static_cast<int>(joinedRecordBytes(first)));
    lastOf(first).next = std::move(second);
}

std::size_t joinedRecordBytes(const Layout& first) {
    const Layout* last = &first;
    while (last->next) last = last->next.get();
    // Adding the remainder rounds up correctly only for words of two bytes: 35 becomes 36, and 36
    // stays. A grouped table on its own has no fixed length and counts as 0.
    const int bytes = last->shift + last->definition->recordBytes;
    // Records lie at even places.
    return static_cast<std::size_t>(first.definition->grouped && !first.next ? 0 : bytes + bytes % kWordBytes);
}

Record newJoinedRecord(const Layout& first) {
    Record joined = first.definition->newRecord();
    for (const Layout* layout = first.next.get(); layout; layout = layout->next.get()) {
        const Record own = layout->definition->newRecord();
        // Fills the gap between a record of odd length and the even place where the next begins.
        joined.resize(layout->shift);
        joined.insert(joined.end(), own.begin(), own.end());
    }
    return joined;
}

std::optional<FieldTransferList> buildChainTransferList(const Layout& first, const RelationDefinition& target,
                                                        const TransferOptions& options) {
    FieldTransferList list;
    for (const Layout* layout = &first; layout; layout = layout->next.get()) {
        const std::size_t known = list.size();
        if (!extendFieldTransferList(list, *layout->definition, target, options)) return std::nullopt;
        // New entries count from the start of their own table's record, and earlier ones have been
        // moved already. For a table at 20, a shift of 4 becomes 24.
        for (std::size_t i = known; i < list.size(); ++i) list[i].source.shift += layout->shift;
    }
    return list;
}

}  // namespace tuvak::inline tables
