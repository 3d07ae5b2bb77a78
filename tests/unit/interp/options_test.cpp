#include "interp/options.h"

#include <gmock/gmock.h>

#include "interp/argument_scanner.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"

namespace tuvak {
namespace {

/// The values of the options "aa", "bb" (preset) and "cc" after a utility has read the list; none for a bad list.
std::vector<int> valuesAfter(std::string_view list) {
    const ScopedValue utility(runState().policy.passesOverOutputCodes, true);
    Options options("aabbcc", {"bb"});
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

TEST(Options, OldProgramsNumberThem) {
    const ScopedValue oldSyntax(settings().language.precedence, false);
    EXPECT_EQ(valuesAfter("1 3/"), valuesAfter("aa,bb,cc."));
    EXPECT_THAT(valuesAfter("1,4/"), testing::IsEmpty());
}

}  // namespace
}  // namespace tuvak
