/*
 * Checks how groups of one form that show the same table file keep their copies of a record alike,
 * and how typed text is judged before it is complete. The group tests add groups, call
 * buildFormTableList, note the record each group stands on, and then write, enter or hand over a
 * record. That order matters, because the notes are kept in the entries of the built list.
 */
#include <gtest/gtest.h>

#include "forms/field_input_check.h"
#include "forms/form_table_list.h"
#include "support/table_fixture.h"

namespace tuvak {
namespace {

// Makes the files aa, with records 1 and 2, and bb, with record 1, before a test opens them
// through addGroup. Each test starts with an empty form.
class FormTableList : public test::TableFixture {
protected:
    FormTableList() {
        create("(kod(re:4)) aa", {"A1", "A2"});
        create("(kod(re:4)) bb", {"B1"});
    }

    /// A group over `table` standing on record `number` (0 for a new one) with `kod` as its value.
    void addGroup(std::string_view table, RecordNumber number, std::string_view value, bool linked = true) {
        FormGroup& group = form.groups.emplace_back();
        group.layout = load("(kod(re:4)) " + std::string(table));
        ASSERT_TRUE(group.layout && openLayoutTable(*group.layout, OpenMode::Update));
        if (linked) group.options.set(FormOption::SharedTables);
        // The value comes from the argument and not from the file, so a test can give two groups
        // different copies of one record and see whose copy wins.
        group.current.record = recordOf(group.table(), {std::string(value)});
        group.current.read = group.current.record;
        group.current.number = number;
        group.current.stored = number != 0;
    }

    std::string shown(std::size_t group) const {
        return get(*form.groups[group].layout->definition, form.groups[group].current.record, "kod");
    }
    // The value in the copy kept as it was read, which setFormTableRecord must renew together with
    // the shown one.
    std::string before(std::size_t group) const {
        return get(*form.groups[group].layout->definition, form.groups[group].current.read, "kod");
    }

    // Tells the table list where each group stands; it must follow buildFormTableList.
    void noteAll() {
        for (std::size_t index = 0; index < form.groups.size(); ++index)
            noteFormTableRecord(form, index, form.groups[index].current.number);
    }

    FormState form;
};

TEST_F(FormTableList, HoldsOnlyTablesWhoseFileAnotherGroupShowsAndOnlyWithSv) {
    addGroup("aa", 1, "A1");
    addGroup("bb", 1, "B1");
    addGroup("aa", 1, "A1");
    buildFormTableList(form);
    // File bb is shown by one group and gets no entry, so positions in the list and group numbers
    // part: entry 1 belongs to group 2.
    ASSERT_EQ(form.tables.size(), 2u);
    EXPECT_EQ(form.tables[0].group, 0u);
    EXPECT_EQ(form.tables[1].group, 2u);

    FormState plain;
    // Swapping moves the groups with their open tables, so the same groups are tried again with
    // the option cleared.
    std::swap(plain.groups, form.groups);
    for (FormGroup& group : plain.groups) group.options.set(FormOption::SharedTables, 0);
    buildFormTableList(plain);
    EXPECT_TRUE(plain.tables.empty());
}

TEST_F(FormTableList, AWrittenRecordReachesTheGroupsThatShowItOverTheSameFileOnly) {
    addGroup("aa", 1, "X1");  // written in the current group
    addGroup("aa", 1, "A1");
    addGroup("aa", 2, "A2");  // another record of the file
    // Two groups show bb so that it has entries in the list; with one group it would be left out
    // and its unchanged value would prove nothing.
    addGroup("bb", 1, "B1");  // the same number of another file
    addGroup("bb", 1, "B1");
    buildFormTableList(form);
    noteAll();
    setFormTableRecord(form, 0, 1);
    EXPECT_EQ(shown(1), "X1");
    EXPECT_EQ(before(1), "X1") << "the before-copy goes along: a later write there sees no change by another";
    EXPECT_EQ(shown(2), "A2");
    EXPECT_EQ(shown(3), "B1");
}

TEST_F(FormTableList, AnEnteredGroupTakesTheRecordOfTheFirstOtherGroupThatShowsIt) {
    addGroup("aa", 1, "A1");
    addGroup("aa", 1, "Y1");
    addGroup("aa", 1, "Z1");
    buildFormTableList(form);
    noteAll();
    form.current = 0;
    syncFormRecordCopies(form);
    // Groups 1 and 2 both show record 1. With no groupOrder set, the lower number wins and "Y1" is
    // taken; group 2 keeps its own copy.
    EXPECT_EQ(shown(0), "Y1");
    EXPECT_EQ(shown(2), "Z1");

    form.groupOrder = {2, 0, 1};  // group 2 was left for a group asked for by its number
    syncFormRecordCopies(form);
    EXPECT_EQ(shown(0), "Z1");
}

TEST_F(FormTableList, OnlyAGroupMarkedAsShowingNoneIsHandedARecord) {
    addGroup("aa", 1, "A1");
    addGroup("aa", 0, "");
    addGroup("aa", 0, "");
    buildFormTableList(form);
    // All three groups show aa, so here entry and group numbers agree.
    noteFormTableRecord(form, 0, 1);
    setFormTableRecord(form, 1, 0);  // a new record in group 1: none on purpose; group 2 noted nothing yet
    EXPECT_EQ(form.tables[1].recordNumber, FormTableEntry::kNoRecord);

    // Group 0 moves to record 2. Group 1, marked with kNoRecord, is handed that number, while
    // group 2 without a mark gets nothing.
    setFormTableRecord(form, 0, 2);
    EXPECT_EQ(takeHandedRecord(form, 1), 2);
    EXPECT_EQ(takeHandedRecord(form, 1), std::nullopt) << "a record is taken over once";
    EXPECT_EQ(takeHandedRecord(form, 2), std::nullopt);
}

struct TypedText {
    ItemType type;
    std::uint8_t subtype;
    std::string_view text;
    bool accepted;
};

TEST(FieldInputCheck, RefusesWhatCanNoLongerBecomeAValue) {
    // A text stands as long as some ending could still make it a value. For the integers of
    // subtype 1, "2.5" can grow into 2.59, but "2.7" cannot, as minutes stop at 59. The date
    // "2024013" can become 20240131, while "2024134" already has a month 13.
    constexpr TypedText kCases[] = {
        {ItemType::Integer, 1, "2", true},     {ItemType::Integer, 1, "23", true},
        {ItemType::Integer, 1, "23.", true},   {ItemType::Integer, 1, "23.5", true},
        {ItemType::Integer, 1, "23.59", true}, {ItemType::Integer, 1, "2.5", true},
        {ItemType::Integer, 1, "24", false},   {ItemType::Integer, 1, "3", true},
        {ItemType::Integer, 1, "30", false},   {ItemType::Integer, 1, "23.7", false},
        {ItemType::Integer, 1, "2.7", false},  {ItemType::Integer, 1, "234", false},
        {ItemType::Integer, 1, "0:06", true},  {ItemType::Integer, 1, "23:7", false},
        {ItemType::Decimal, 0, "-", true},     {ItemType::Decimal, 0, "12.", true},
        {ItemType::Decimal, 0, "12.5", true},  {ItemType::Decimal, 0, "1a", false},
        {ItemType::Decimal, 0, " ", true},     {ItemType::Decimal, 0, " 12", true},
        {ItemType::Integer, 0, "x", false},    {ItemType::Text, 0, "x", true},
        {ItemType::Date, 0, "3", true},        {ItemType::Date, 0, "12.0", true},
        {ItemType::Date, 0, "7", true},        {ItemType::Date, 0, "12.", true},
        {ItemType::Date, 0, "12.1.", true},    {ItemType::Date, 0, "12.1.202", true},
        {ItemType::Date, 0, "0.0", true},      {ItemType::Date, 0, "2024013", true},
        {ItemType::Date, 0, "12.13", false},   {ItemType::Date, 0, "1x", false},
        {ItemType::Date, 0, "12 ", false},     {ItemType::Date, 0, "2024134", false},
        {ItemType::Period, 0, "1", true},      {ItemType::Period, 0, "12", true},
        {ItemType::Period, 0, "3.2", true},    {ItemType::Period, 0, "13", false},
    };
    for (const TypedText& typed : kCases) {
        ItemDescriptor item;
        item.type = typed.type;
        item.subtype = ItemSubtype(typed.subtype);
        item.length = typed.type == ItemType::Text ? 4 : 6;
        EXPECT_EQ(checkFieldInputPrefix(item, typed.text, typed.text.size()), typed.accepted) << typed.text;
    }
    // A time behind the date is checked as it is typed too.
    const ItemDescriptor stamp{.type = ItemType::DateTime, .length = 6};
    // The hour "2" can still become 20 to 23; "25" is past the last hour.
    EXPECT_TRUE(checkFieldInputPrefix(stamp, "1.1.24 2", 8));
    EXPECT_FALSE(checkFieldInputPrefix(stamp, "1.1.24 25", 9));
}

}  // namespace
}  // namespace tuvak
