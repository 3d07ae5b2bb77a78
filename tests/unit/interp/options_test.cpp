#include "interp/options.h"

#include <gmock/gmock.h>

#include "interp/argument_scanner.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"

namespace tuvak {
namespace {

enum class Letter : OptionCode { A = optionCode("aa"), B = optionCode("bb"), C = optionCode("cc") };

/// The values of the options "aa", "bb" (preset) and "cc" after a utility has read the list; none for a bad list.
std::vector<int> valuesAfter(std::string_view list) {
    const ScopedValue utility(runState().policy.answers.passesOverOutputCodes, true);
    Options<Letter> options("aabbcc", {Letter::B});
    ArgumentScanner scanner(list);
    if (!parseOptionFlags(scanner, options)) return {};
    return {options.values().begin(), options.values().end()};
}

TEST(Options, CodesSwitchOverAndCarryValues) {
    const std::pair<std::string_view, std::vector<int>> cases[] = {
        {".", {0, 1, 0}},         {"AA, cc.", {1, 1, 1}},          {"bb.", {0, 0, 0}}, {"aa,aa.", {0, 1, 0}},
        {"cc:5:2!", {0, 1, 205}}, {"fo:60:80,so+,aa.", {1, 1, 0}}, {"zz.", {}},        {"aab.", {}},
        {"fo,aa.", {}},
    };
    for (const auto& [list, values] : cases) EXPECT_EQ(valuesAfter(list), values) << list;
}

TEST(Options, NamesFindTheirCodesInAnyList) {
    // One enum may read lists that hold its codes at other places, or not at all.
    Options<Letter> options("ccxxaa", {Letter::A});
    ASSERT_TRUE(parseOptionText("cc:7.", options));
    EXPECT_EQ(options.value(Letter::C), 7);
    EXPECT_EQ(options.placeOf(Letter::A), 2u);
    EXPECT_TRUE(options.has(Letter::A));
    EXPECT_EQ(options.value(Letter::B), 0);
    options.set(Letter::B);
    EXPECT_EQ(options.values()[0] + options.values()[1] + options.values()[2], 8);
}

TEST(Options, OldProgramsNumberThem) {
    const ScopedValue oldSyntax(settings().language.precedence, false);
    EXPECT_EQ(valuesAfter("1 3/"), valuesAfter("aa,bb,cc."));
    EXPECT_THAT(valuesAfter("1,4/"), testing::IsEmpty());
}

}  // namespace
}  // namespace tuvak
