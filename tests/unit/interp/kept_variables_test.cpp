#include <gtest/gtest.h>

#include "interp/context.h"
#include "interp/variables.h"

namespace tuvak {
namespace {

/// Counts the objects alive.
class CountedObject final : public VariableObject {
public:
    explicit CountedObject(int& alive) : alive_(++alive) {}
    ~CountedObject() override { --alive_; }

private:
    int& alive_;
};

NumericValue whole(std::int64_t value) { return NumericValue(value, 0); }

TEST(KeptVariables, AClosedLevelKeepsOnlyThePlacesOfItsVariables) {
    InterpreterContext context;
    Variables& variables = context.variables;
    int alive = 0;
    variables.openLevel();
    ASSERT_TRUE(variables.assignVariable("net", whole(5)));
    ASSERT_TRUE(variables.assignVariable("label", std::string("text")));
    Symbol& held = variables.intern("held");
    ASSERT_NE(variables.assignObject(held, VariableKind::MemoryFile, std::make_unique<CountedObject>(alive)), nullptr);
    const Variable* net = variables.findVariable("net");
    const Variable* label = variables.findVariable("label");
    variables.closeLevel();

    // What a variable owns goes with its level, and its name finds nothing.
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(variables.findVariable("net"), nullptr);
    EXPECT_EQ(variables.findVariable("held"), nullptr);

    // The next level at that depth makes a variable of the same name at the same place, without its old value.
    variables.openLevel();
    EXPECT_TRUE(Variables::isKept(*net, 1));
    ASSERT_TRUE(variables.assignVariable("label", whole(1)));
    EXPECT_EQ(variables.findVariable("label"), label);
    EXPECT_EQ(variables.findVariable("label")->kind, VariableKind::Number);
    Symbol& fresh = variables.intern("fresh");
    variables.defineUnset(fresh);
    EXPECT_TRUE(variables.findVariable(fresh)->isUnset());
    EXPECT_TRUE(variables.findVariable("label")->text.empty());
    variables.closeLevel();
}

TEST(KeptVariables, AKeptNumberIsMadeOnlyWhereAnAssignmentWouldMakeIt) {
    InterpreterContext context;
    Variables& variables = context.variables;
    variables.openLevel();
    ASSERT_TRUE(variables.assignVariable("rate", whole(2)));
    ASSERT_TRUE(variables.assignVariable("total", whole(3)));
    Variable& rate = *variables.findVariable("rate");
    Variable& total = *variables.findVariable("total");
    variables.closeLevel();

    // A global variable of the name takes the assignment itself.
    ASSERT_TRUE(variables.assignVariable("total", whole(9)));
    variables.findVariable("total")->global = true;
    variables.openLevel();
    EXPECT_FALSE(variables.makeKeptNumber(total));
    EXPECT_EQ(variables.findVariable("total")->number, whole(9));

    rate.number = whole(7);
    ASSERT_TRUE(variables.makeKeptNumber(rate));
    EXPECT_EQ(variables.findVariable("rate"), &rate);
    EXPECT_EQ(variables.findVariable("rate")->number, whole(7));
    EXPECT_FALSE(Variables::isKept(rate, 1));
    // It is on the level now, so it is not made again.
    EXPECT_FALSE(variables.makeKeptNumber(rate));
    variables.closeLevel();
}

}  // namespace
}  // namespace tuvak
