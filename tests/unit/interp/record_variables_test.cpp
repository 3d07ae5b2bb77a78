/*
 * Runs assignments and conditions against a record variable named r that is backed by a table in
 * memory. open() puts the table into the interpreter context, run() executes a statement and hands
 * back its error, and holds() evaluates a condition on what was written. Statements reach the
 * fields through the RecordAccess interface, so the table decides which names exist and what kind
 * each field is. A counter shared with the table shows how many are alive.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "interp/assignments.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/prepared_forms.h"
#include "interp/record_access.h"
#include "runtime/error.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"

namespace tuvak {
namespace {

/// A record whose fields are called as they are listed. Names that begin with "t" are texts of six characters.
class ListedRecord final : public RecordAccess {
public:
    // Pre-increment yields the caller's variable itself, so openCount_ refers to the fixture's
    // counter and the destructor lowers that same one.
    ListedRecord(std::vector<std::string> names, int& openCount) : names_(std::move(names)), openCount_(++openCount) {}
    ~ListedRecord() override { --openCount_; }

    // A name that is not listed gives the position past the end, which fieldAt() turns into an
    // empty result: with three names the number is 4 and the id 3 is out of range.
    std::optional<RecordField> findField(std::string_view qualifier, std::string_view name) override {
        const std::string full = toLowerCz(std::string(qualifier) + (qualifier.empty() ? "" : ".") + std::string(name));
        return fieldAt(static_cast<int>(std::ranges::find(names_, full) - names_.begin()) + 1);
    }
    // Numbers count from 1. For 0 the cast turns -1 into a huge id, so the one range test also
    // refuses numbers below 1.
    std::optional<RecordField> fieldAt(int number) override {
        const auto id = static_cast<std::size_t>(number - 1);
        if (id >= names_.size()) return std::nullopt;
        return RecordField{id, names_[id][0] == 't' ? FieldClass::Text : FieldClass::Number, names_[id][0] == 'g'};
    }
    NumericValue readNumber(const RecordField& field) override { return numbers_[field.id][field.element]; }
    void appendText(const RecordField& field, std::string& text) override { text += texts_[field.id]; }
    void appendFormatted(const RecordField&, int, std::string&) override {}
    bool appendCodeList(const RecordField&, std::string&) override { return false; }
    std::string codeListText(const RecordField&, std::optional<int>) override { return {}; }
    bool writeNumber(const RecordField& field, const NumericValue& value) override {
        numbers_[field.id][field.element] = value;
        return true;
    }
    bool writeText(const RecordField& field, std::string_view text) override {
        // Fills a short text with blanks and cuts a long one.
        texts_[field.id].assign(text).resize(6, ' ');
        return true;
    }
    FieldDescription describe(const RecordField&) override { return {}; }

private:
    std::vector<std::string> names_;
    int& openCount_;
    // Neither index is checked, so a test may list at most four fields and use elements 0 to 3.
    NumericValue numbers_[4][4];
    std::string texts_[4];
};

class RecordVariables : public testing::Test {
protected:
    void open(std::vector<std::string> fields) {
        if (Variable* old = context.variables.findVariable("r")) context.variables.remove(*old);
        context.variables.assignObject(context.variables.intern("r"), VariableKind::Table,
                                       std::make_unique<ListedRecord>(std::move(fields), openCount));
    }
    // Swaps in a fresh run state while reading the error, so one statement's error cannot be taken
    // for the next one's.
    Error run(std::string_view statement, PreparedForms* forms = nullptr) {
        context.line.load(statement, forms);
        execAssignment(context);
        return static_cast<Error>(std::exchange(runState(), RunState()).lastError);
    }
    // A condition that cannot be evaluated also counts as false.
    bool holds(std::string_view condition) {
        context.line.load(condition);
        return evalCondition(context).value_or(false);
    }

    // Declared before context, which is therefore destroyed first: a table still open at the end
    // lowers this counter while it exists.
    int openCount = 0;
    ScopedValue<RunState> savedState{runState(), RunState()};
    InterpreterContext context;
};

TEST_F(RecordVariables, FieldsAreTargetsAndOperands) {
    open({"amount", "title", "group.item"});
    // r#a is the first field by its letter, so the last assignment stores 5 + 1 = 6 in element 2.
    // The append has to leave out the filling blanks of "ab    ", or the "c" would come seventh
    // and be cut.
    ASSERT_EQ(run(R"(r.Amount=2.50,r.amount*=2,r.title:="ab",r.title|="c",r.group.item[1+1]=r#a+1)"), Error::None);
    for (const char* condition :
         {"r.amount == 5", "r.group.item[2] == 6.and.r.group.item[1] == 0", R"(r.title == "abc")", "r.title == r.title",
          R"(r.title+"." == "abc   .")", R"(r.title[2:3] == "bc")"}) {
        EXPECT_TRUE(holds(condition)) << condition;
    }
    EXPECT_EQ(run("r=1"), Error::WrongVariableKind);
    EXPECT_EQ(run("t:=r.amount"), Error::WrongVariableKind);
    EXPECT_EQ(run("r.missing=1"), Error::UndefinedVariable);
    EXPECT_EQ(run("a=r.qualifier.item"), Error::QualifierTooLong);
    // Three fields have the letters a to c, so d names none.
    EXPECT_EQ(run("a=r#d"), Error::BadElementLetter);
}

TEST_F(RecordVariables, AKeptFormFollowsTheTableThatIsOpenNow) {
    PreparedForms forms;
    open({"amount", "other"});
    run("r.amount=7", &forms);
    // The fields change places, so a form that had kept the old place of amount would now write
    // into other.
    open({"other", "amount"});
    EXPECT_EQ(run("r.amount=7", &forms), Error::None);
    EXPECT_TRUE(holds("r.amount == 7 && r.other == 0"));
}

TEST_F(RecordVariables, ATableIsClosedWithItsLevel) {
    // The level is opened before the table, so r belongs to it and goes when it closes.
    context.variables.openLevel();
    open({"amount"});
    EXPECT_EQ(openCount, 1);
    context.variables.closeLevel();
    EXPECT_EQ(openCount, 0);
}

}  // namespace
}  // namespace tuvak
