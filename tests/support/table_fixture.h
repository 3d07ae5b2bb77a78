#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "host/testing.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/number_text.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "support/scratch_directory.h"
#include "tables/storage/definition_search.h"
#include "tables/storage/open_table.h"
#include "tables/values/field_access.h"

namespace tuvak::test {

/// A scratch directory, the default settings, and errors that are noted and not shown.
class TableFixture : public testing::Test, private ErrorDisplay {
protected:
    TableFixture() {
        runState() = {};
        setErrorDisplay(this);
        host::setRetryPauseMilliseconds(1);
    }
    ~TableFixture() override {
        EXPECT_EQ(takeError(), 0);
        setErrorDisplay(nullptr);
    }

    /// The number of the pending error, which is cleared; 0 for none.
    static int takeError() {
        const int number = aborted() ? runState().lastError : 0;
        runState() = {};
        return number;
    }

    /// Null after an error. The specification is in UTF-8, with "`" for the quote of an expression.
    static std::unique_ptr<Layout> load(std::string_view specification, const DefinitionSearch& search = {}) {
        std::string text = fromUtf8(specification);
        std::ranges::replace(text, '`', '\xAC');
        std::string_view rest = text;
        auto loaded = loadTableDefinition(rest, search);
        return loaded ? std::move(loaded->layout) : nullptr;
    }

    static TablePtr open(std::string_view specification, OpenMode mode = OpenMode::Read) {
        const auto layout = load(specification);
        return layout && openLayoutTable(*layout, mode) ? std::move(layout->table) : nullptr;
    }

    static bool set(const RelationDefinition& definition, Record& record, std::string_view name,
                    std::string_view value) {
        return storeFieldText(*definition.findItem(name), fromUtf8(value), record);
    }

    static std::string get(const RelationDefinition& definition, RecordView record, std::string_view name) {
        return toUtf8(trim(fetchFieldText(*definition.findItem(name), record)));
    }

    /// A record whose first items have these values.
    static Record recordOf(const Table& table, std::initializer_list<std::string> values) {
        Record record = table.definition().newRecord();
        auto item = table.definition().items.begin();
        for (const std::string& value : values) EXPECT_TRUE(storeFieldText(*item++, fromUtf8(value), record)) << value;
        return record;
    }

    static void append(Table& table, std::initializer_list<std::string> values) {
        Record record = recordOf(table, values);
        EXPECT_TRUE(table.append(record));
    }

    /// Makes a table with a record for each value of its first item.
    static void create(std::string_view specification, std::initializer_list<std::string> values) {
        const TablePtr table = open(specification, OpenMode::Create);
        ASSERT_TRUE(table);
        for (const std::string& value : values) append(*table, {value});
        EXPECT_TRUE(table->finish());
    }

    /// The values of one item in all records, parted by blanks.
    static std::string column(Table& table, std::string_view name) {
        std::string values;
        Record record;
        for (table.rewind(); wasRead(table.step(Step::Next, record));) {
            values += (values.empty() ? "" : " ") + get(table.definition(), record, name);
        }
        return values;
    }

    ScratchDirectory directory;

private:
    void reveal() override {}
    void writeLine(std::string_view) override {}
    void showBox(std::string_view, std::string_view) override {}
    void beep(int) override {}
    int waitForKey() override { return '\r'; }

    ScopedValue<Settings> defaults_{settings(), Settings()};
};

}  // namespace tuvak::test
