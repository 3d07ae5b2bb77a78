// The records of a table as the lines of a list, kept to a range of keys.

#include "menus/table_choice_source.h"
#include "runtime/settings.h"
#include "tables/query/index/index_builder.h"
#include "unit/tables/query_fixture.h"

namespace tuvak::test {
namespace {

class TableChoices : public QueryTest {
protected:
    /// "cis" counts the records; the index "podle" orders them by name.
    void SetUp() override {
        std::vector<std::string> rows;
        for (const std::string name : {"jablko", "hruška", "banán", "meruňka", "citron", "fík"}) {
            rows.push_back("cis=" + std::to_string(rows.size() + 1) + ";jmeno:=\"" + name + "\"");
        }
        makeTable("(cis(dd:6:0),jmeno(re:9)) ovoce", rows);
        const auto layout = opened("ovoce");
        ASSERT_EQ(buildSeparateIndex("podle", *layout, keysOf("jmeno.", *layout), {}, settings().tables), 6);
    }

    /// The names from "c" up to "i", as the list is told to keep to them.
    static std::function<int(RecordView)> fromCToI(const Layout& layout) {
        return [&layout](RecordView record) {
            const std::string name = show("jmeno", layout, record);
            return name < "c" ? -1 : name >= "i" ? 1 : 0;
        };
    }

    /// The names of the lines and, after a bar, the numbers of their records, from the positions that read them.
    static std::string lines(const TableChoiceSource& source, Table& table, const Layout& layout) {
        std::string names;
        std::string numbers;
        Record record = layout.definition->newRecord();
        for (int index = 0; index < source.count(); ++index) {
            names += (index ? "," : "") + toUtf8(trim(source.text(index)));
            EXPECT_TRUE(wasRead(table.read(source.tablePositionOf(index), record)));
            numbers += (index ? "," : "") + show("cis", layout, record);
            EXPECT_EQ(source.indexOfTablePosition(source.tablePositionOf(index)), index);
        }
        return names + " | " + numbers;
    }
};

TEST_F(TableChoices, KeepToTheRangeOfKeys) {
    struct Case {
        const char* table;
        bool descending;
        const char* expected;
        int typedF;  ///< the line that a typed "f" finds
    };
    // Through the index the list ends with the last key within the range; without it every record is looked at.
    const Case cases[] = {
        {"podle", false, "citron,fík,hruška | 5,6,2", 1},
        {"podle", true, "hruška,fík,citron | 2,6,5", 1},
        {"ovoce", false, "hruška,citron,fík | 2,5,6", 2},
    };
    for (const Case& c : cases) {
        const auto layout = opened(c.table);
        ASSERT_TRUE(layout);
        const ItemDescriptor* name = layout->definition->findItem("jmeno");
        TableChoiceSource source(*layout->table, {name}, {.descending = c.descending, .range = fromCToI(*layout)});
        EXPECT_EQ(lines(source, *layout->table, *layout), c.expected) << c.table << " " << c.descending;
        EXPECT_EQ(source.findTyped("f"), std::optional(std::optional(c.typedF)));
    }
    // A record outside the range is no line of the list.
    const auto layout = opened("podle");
    TableChoiceSource source(*layout->table, {layout->definition->findItem("jmeno")}, {.range = fromCToI(*layout)});
    EXPECT_EQ(source.indexOfTablePosition(1), std::nullopt);
    EXPECT_EQ(takeError(), 0);
}

}  // namespace
}  // namespace tuvak::test
