/*
 * Checks the small parts a form is built from: the parsers of its window and placement lines, the
 * lookup of key roles, the check of half-typed fields, and the key pairs read from the work
 * registers. The parser tests take the caught error after each refused line, so every line is
 * matched with its own error. The key pair test changes registers that outlive it and puts them
 * back at the end.
 */
#include <gtest/gtest.h>

#include "forms/field_input_check.h"
#include "forms/form_window.h"
#include "forms/key_pairs.h"
#include "forms/record_editor.h"
#include "screen/text_window.h"
#include "support/caught_errors.h"
#include "tables/query/expression/registers.h"

namespace tuvak {
namespace {

TEST(FormWindow, ReadsTheLineInBraces) {
    test::CaughtErrors errors;
    // The numbers are top, left, height and width; "#" marks the height as given in pixels.
    const auto window = parseFormWindow(R"( {.up|r2.3,0,6#,9950,{1,0},117,"Zboží"} )");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->flags, window_flag::kAllSides | window_flag::kDoubleFrame);
    EXPECT_NE(window->prefix, 0);
    EXPECT_EQ(window->top.value, 3);
    EXPECT_EQ(window->left.value, 0);
    EXPECT_EQ(window->height.value, 6);
    EXPECT_TRUE(window->height.inPixels);
    EXPECT_FALSE(window->width.inPixels);
    EXPECT_EQ(window->width.value, 9950);
    EXPECT_EQ(window->scrollRows, 1);
    // Colours are read as octal digits: 117 is 79 in decimal.
    EXPECT_EQ(window->colour, 0117);
    EXPECT_EQ(window->title, "Zboží");

    const auto plain = parseFormWindow("{ro,1,1,5,20,0}");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->prefix, 0);
    EXPECT_TRUE(plain->title.empty());
    EXPECT_EQ(errors.take(), Error::None);
}

TEST(FormWindow, RefusesALineWrittenOtherwise) {
    test::CaughtErrors errors;
    // A missing opening brace has an error of its own; faults after the brace are reported as bad
    // syntax.
    EXPECT_FALSE(parseFormWindow("ro,1,1,5,20,0"));
    EXPECT_EQ(errors.take(), Error::FormWindowExpected);
    for (const char* line : {"{ro,1,1,5,0}", "{ro,1,1,5,20}", "{xx,1,1,5,20,0}", "{ro,1,1,5,20,{1},0}",
                             "{ro,1,1,5,20,0,Zboží}", "{ro,1,1,5,20,0", "{ro,1,1,5,20,0,\"a\",9}"}) {
        EXPECT_FALSE(parseFormWindow(line)) << line;
        EXPECT_EQ(errors.take(), Error::BadArgumentSyntax) << line;
    }
}

TEST(FormWindow, ReadsThePlacementLine) {
    test::CaughtErrors errors;
    // Unlike the window line, this one begins with x before y, and its numbers may be negative.
    const auto area = parseFormArea("{0,-1,-2#,3,31}");
    ASSERT_TRUE(area);
    EXPECT_EQ(area->x.value, 0);
    EXPECT_EQ(area->y.value, -1);
    EXPECT_EQ(area->width.value, -2);
    EXPECT_TRUE(area->width.inPixels);
    EXPECT_EQ(area->height.value, 3);
    EXPECT_EQ(area->colour, 031);
    for (const char* line : {"{0,0,0,0}", "{0,0,0,0,0} x", "{a,0,0,0,0}"}) {
        EXPECT_FALSE(parseFormArea(line)) << line;
        EXPECT_EQ(errors.take(), Error::BadArgumentSyntax) << line;
    }
}

TEST(RecordKeys, APlaceGivesTheRoleOfTheRoleMap) {
    FormKeys keys;
    EXPECT_EQ(roleOfKey(keys, key::kEscape), KeyRole::End);
    // The map is indexed by the place's number less one. Its value is the role the place gives,
    // and 0 switches the place off.
    keys.roles[static_cast<int>(KeyRole::End) - 1] = 0;
    EXPECT_EQ(roleOfKey(keys, key::kEscape), KeyRole::None);
    keys.roles[static_cast<int>(KeyRole::End) - 1] = static_cast<int>(KeyRole::ToDecision);
    EXPECT_EQ(roleOfKey(keys, key::kEscape), KeyRole::ToDecision);
    // A key given to an earlier place is found there first.
    keys.keys[static_cast<int>(KeyRole::NextRecord) - 1] = key::function(2);
    // F2 is the key of ToDecision unless reassigned, and that place still has it; NextRecord comes
    // earlier and wins.
    EXPECT_EQ(roleOfKey(keys, key::function(2)), KeyRole::NextRecord);
}

TEST(FieldInput, RefusesWhatTheFieldCanNeverHoldWhileItIsTyped) {
    ItemDescriptor time{.type = ItemType::Integer, .subtype = ItemSubtype::variant()};
    ItemDescriptor decimal{.type = ItemType::Decimal};
    ItemDescriptor text{.type = ItemType::Text};
    const struct {
        // The cases refer to the descriptors above, which must outlive the array.
        const ItemDescriptor& item;
        std::string_view typed;
        bool stands;
    } cases[] = {
        {time, "2", true},    {time, "23", true},       {time, "23.", true},      {time, "23.5", true},
        {time, "24", false},  {time, "23.7", false},    {time, "234", false},     {time, "7.5", true},
        {decimal, "-", true}, {decimal, " 12.5", true}, {decimal, "1.2.", false}, {decimal, "1a", false},
        {text, "1a.b", true},
    };
    for (const auto& [item, typed, stands] : cases)
        EXPECT_EQ(checkFieldInputPrefix(item, typed, typed.size()), stands) << typed;
}

TEST(KeyPairs, TheSlotsGiveEightPairsThatChangeTheKeys) {
    auto& slots = workRegisters().slots;
    // The slots are shared by the whole process, so their values are kept here and restored below.
    const auto before = slots;
    // Each slot holds four numbers of four digits: the third, the fourth, the first and the second.
    slots[8] = 9315'9316'0008'9999;
    slots[9] = 9999'9335'0002'0001;
    slots[13] = 9065'9999;
    slots[14] = 0;
    // Numbers 0 to 3 come from slot 8, 4 to 7 from slot 9, and 8 to 11 from slot 13, with slots 10
    // to 12 passed over. Slot 8 thus gives 8, 9999, 9315, 9316, which are the pairs (8, 9999) and
    // (9315, 9316).
    EXPECT_EQ(keyPairNumber(0), 8);
    EXPECT_EQ(keyPairNumber(1), 9999);
    EXPECT_EQ(keyPairNumber(2), 9315);
    EXPECT_EQ(keyPairNumber(3), 9316);
    EXPECT_EQ(keyPairNumber(8), 9065);
    EXPECT_EQ(keyPairNumber(9), 9999);
    EXPECT_EQ(keyPairNumber(12), 0);
    // A negative index is handed back unchanged.
    EXPECT_EQ(keyPairNumber(-3), -3);

    FormKeys keys;
    keys.pairs = readKeyPairs();
    EXPECT_EQ(roleOfKey(keys, key::kEscape), KeyRole::None);              // (8, 9999): Esc does nothing
    EXPECT_EQ(roleOfKey(keys, key::function(1)), KeyRole::ToDecision);    // F1 is looked up as F2
    EXPECT_EQ(roleOfKey(keys, key::kPageDown), KeyRole::PreviousRecord);  // role 2 takes role 1
    EXPECT_EQ(roleOfKey(keys, key::kPageUp), KeyRole::PreviousRecord);
    // The pair (9999, 9335) from slot 9 names this key.
    EXPECT_EQ(firstFieldKey(keys.pairs), key::kEnd);
    EXPECT_EQ(applyAnswerPairs(keys.pairs, key::kEscape), std::nullopt);
    EXPECT_EQ(applyAnswerPairs(keys.pairs, 'K'), std::nullopt);
    // The pair (9065, 9999) takes the answer away: 65 is the code of "A". No pair names "N", so it
    // passes unchanged.
    EXPECT_EQ(applyAnswerPairs(keys.pairs, 'A'), std::nullopt);
    EXPECT_EQ(applyAnswerPairs(keys.pairs, 'N'), 'N');
    slots = before;
}

}  // namespace
}  // namespace tuvak
