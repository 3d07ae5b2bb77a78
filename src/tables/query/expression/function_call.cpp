// Built-in functions inside record expressions.

#include <deque>

#include "interp/functions.h"
#include "runtime/error_report.h"
#include "tables/query/expression/operands.h"

namespace tuvak::inline tables {
namespace {

/// Hands a function its operands as it asks for them.
class RunningCall final : public FunctionCall {
public:
    /// An expression over records may run on a worker thread, which has settings of its own.
    RunningCall(const std::vector<ExpressionPtr>& operands, RecordFrame& frame, Settings& settings, RunState& run)
        : operands_(operands), frame_(frame), settings_(settings), run_(run) {}

    // Lets a function with optional operands find out whether another one was written before it
    // asks for it.
    bool hasOperand() const override { return next_ < operands_.size(); }

    NumericValue fetchNumOperand() override {
        const RecordExpression* operand = take();
        return operand ? operand->number(frame_) : NumericValue();
    }

    // The view points into `texts_`, so it stays valid until this call object ends, also while
    // further operands are fetched.
    std::string_view fetchTextOperand() override {
        const RecordExpression* operand = take();
        return operand ? texts_.emplace_back(operand->text(frame_)) : std::string_view();
    }

    // Speaks of the operand taken last, and is false before the first one is taken.
    bool fetchedMemo() const override { return next_ > 0 && operands_[next_ - 1]->holdsMemo(); }

    // Takes the next operand as the place to store into. When take() itself has failed, its error
    // stands and no second one is raised.
    void storeOperand(const NumericValue& value) override {
        if (fetchItemOperand()) {
            item_->storeNumber(frame_, value);
        } else if (!aborted()) {
            handleRuntimeError(Error::NotAVariable);
        }
    }

    // Fills elements of the array being assigned to, from the target element on. With 8 elements,
    // start 3, step 2 and count 4 it stores into 3, 5 and 7 and stops at 9. A negative step runs
    // towards element 1, and a step of 0 ends after at most as many rounds as there are elements.
    void fillTarget(const NumericValue& value, int step, int count) override {
        const ItemDescriptor* array = frame_.targetArray;
        if (!array) return;
        std::int64_t index = frame_.targetElement;
        for (int done = 0; done < std::min(count, array->arrayCount) && index >= 1 && index <= array->arrayCount;
             ++done) {
            storeOrReport({.item = itemElement(*array, static_cast<int>(index))}, frame_, value);
            index += step;
        }
    }

    // Uses up an operand even when it is no place; `item_` is then null and the functions below
    // answer an empty text.
    bool fetchItemOperand() override {
        item_ = dynamic_cast<const Place*>(take());
        return item_ != nullptr;
    }

    std::string formatItem(int widthCode) override { return item_ ? item_->format(frame_, widthCode) : std::string(); }

    std::string itemCodeText(std::optional<int> code) override {
        return item_ ? item_->codeText(frame_, code) : std::string();
    }

    Settings& settings() const override { return settings_; }
    RunState& runState() const override { return run_; }

private:
    // All fetches go through here, so operands are handed out once and in order. After an abort
    // the answer is null and the position stays.
    const RecordExpression* take() {
        if (!hasOperand() && !aborted()) handleRuntimeError(Error::MissingArgument);
        return aborted() ? nullptr : operands_[next_++].get();
    }

    const std::vector<ExpressionPtr>& operands_;
    RecordFrame& frame_;
    Settings& settings_;
    RunState& run_;
    std::size_t next_ = 0;
    // A deque, because adding to its end leaves the earlier strings where they are; a vector could
    // move them and break views already handed out.
    std::deque<std::string> texts_;
    const Place* item_ = nullptr;
};

// Holds only what was compiled. The state of an evaluation lives in a RunningCall made anew for
// each one, so the first operand comes first again. The function is kept by reference and must
// outlive the expression.
class Call final : public RecordExpression {
public:
    Call(const BuiltinFunction& function, std::vector<ExpressionPtr> operands)
        : function_(function), operands_(std::move(operands)) {}

    bool holdsText() const override { return function_.yieldsText; }

    NumericValue number(RecordFrame& frame) const override {
        RunningCall call(operands_, frame, settings(), runState());
        // A function that yields no value counts as the empty number.
        return evalFunction(function_, call).value_or(NumericValue());
    }

    std::string text(RecordFrame& frame) const override {
        RunningCall call(operands_, frame, settings(), runState());
        return evalTextFunction(function_, call);
    }

private:
    const BuiltinFunction& function_;
    std::vector<ExpressionPtr> operands_;
};

}  // namespace

ExpressionPtr makeFunctionCall(const BuiltinFunction& function, std::vector<ExpressionPtr> operands) {
    return std::make_shared<Call>(function, std::move(operands));
}

}  // namespace tuvak::inline tables
