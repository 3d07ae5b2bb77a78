/*
 * Gives query tests a fixture that takes layouts, programs, keys and fields as text, passes them
 * through Answers to the parsers and turns results back into UTF-8 strings for comparison. A
 * layout from relation() is the scope in which run(), keysOf() and show() look up names. opened()
 * goes on to open the layout's table, and makeTable() and column() build on it. Run state,
 * settings and work registers live outside the fixture, so its destructor puts them back after
 * each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/context.h"
#include "interp/parameter_sources.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "support/scratch_directory.h"
#include "tables/query/expression/item_program.h"
#include "tables/query/expression/registers.h"
#include "tables/query/keys/key_list.h"
#include "tables/query/links/table_chain.h"
#include "tables/storage/open_table.h"
#include "tables/values/field_access.h"

namespace tuvak::test {

/// Answers in UTF-8, a line each, with the scanner at the first.
struct Answers {
    explicit Answers(std::string_view text) : source(linesOf(text)) { scanner.beginLine(&source); }

    // The text is converted before it is split. The list starts with one line, so empty text is
    // one empty answer, and a newline at the end adds an empty last line.
    static std::vector<std::string> linesOf(std::string_view text) {
        std::vector<std::string> lines(1);
        for (const char c : fromUtf8(text)) c == '\n' ? void(lines.emplace_back()) : lines.back().push_back(c);
        return lines;
    }

    // Lets a temporary Answers go straight into a parser call, where it lives until the full
    // expression ends.
    operator ArgumentScanner&() { return scanner; }

    ListedParameters source;
    ArgumentScanner scanner;
};

/// Tables are described, filled and read in the language's own notation.
class QueryTest : public testing::Test {
protected:
    ~QueryTest() override {
        runState() = {};
        settings() = savedSettings_;
        workRegisters().clear();
    }

    static std::unique_ptr<Layout> relation(std::string_view specification) {
        return openTableWithOptions(Answers(specification));
    }

    static std::unique_ptr<Layout> opened(std::string_view specification, OpenMode mode = OpenMode::Read) {
        auto layout = relation(specification);
        return layout && openLayoutTable(*layout, mode) ? std::move(layout) : nullptr;
    }

    static bool run(std::string_view program, const FieldScope& scope, Record& record) {
        const auto compiled = compileItemProgram(Answers(program), scope);
        return compiled && runItemProgram(*compiled, record);
    }

    /// Makes a table with one record for each program.
    static void makeTable(std::string_view specification, const std::vector<std::string>& rows) {
        const auto layout = opened(specification, OpenMode::Create);
        ASSERT_TRUE(layout);
        for (const std::string& row : rows) {
            Record record = layout->definition->newRecord();
            ASSERT_TRUE(run(row, *layout, record)) << row;
            ASSERT_TRUE(layout->table->append(record));
        }
        ASSERT_TRUE(layout->table->finish());
    }

    static KeyList keysOf(std::string_view text, const FieldScope& scope) {
        return parseKeyList(Answers(text), scope).value();
    }

    static std::string show(std::string_view field, const FieldScope& scope, RecordView record) {
        return toUtf8(trim(fetchFieldText(readField(Answers(field), scope).value(), record)));
    }

    /// One field of all records, in the table's order and parted by commas.
    static std::string column(std::string_view specification, std::string_view field,
                              Direction direction = Direction::Forward) {
        const auto layout = opened(specification);
        if (!layout) return "not opened";
        std::string all;
        Record record;
        layout->table->rewind(direction);
        while (wasRead(layout->table->step(direction == Direction::Forward ? Step::Next : Step::Previous, record))) {
            // No comma is added while the result is still empty, so leading records with an empty
            // field leave no trace in it.
            all += (all.empty() ? "" : ",") + show(field, *layout, record);
        }
        return all;
    }

    /// The number of the error that is pending, which is then forgotten.
    static int takeError() {
        // Gives 0 when nothing is pending. The reset clears the whole run state and not just the
        // error.
        const int error = aborted() ? runState().lastError : 0;
        runState() = {};
        return error;
    }

    ScratchDirectory directory_;
    InterpreterContext context_;

private:
    // Copied while the fixture is being constructed, before SetUp() or a test body can change a
    // setting.
    Settings savedSettings_ = settings();
};

}  // namespace tuvak::test
