#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/number.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {

/// The operands of one call of a built-in function. The evaluator of statements and that of record expressions each
/// implement it, so a function is written once. Each fetch evaluates the next operand; after an error (a missing
/// operand is one) it gives zero or an empty text, and the function must have no further effect. Operands that a
/// function does not fetch are passed over by the caller.
class FunctionCall {
public:
    [[nodiscard]] virtual bool hasOperand() const = 0;
    virtual NumericValue fetchNumOperand() = 0;
    /// In the internal code page, and valid until the function returns. A memo comes whole, with its line ends.
    virtual std::string_view fetchTextOperand() = 0;
    /// The same, but NUL bytes are not turned into blanks.
    virtual std::string_view fetchBinaryOperand() { return fetchTextOperand(); }
    /// Whether the text fetched last is a whole memo or memory file.
    [[nodiscard]] virtual bool fetchedMemo() const { return false; }
    /// Stores a value into the variable or field that the next operand names.
    virtual void storeOperand(const NumericValue& value) = 0;
    /// Stores a value into the array element that this call is assigned to and into `count` - 1 further ones, `step`
    /// elements apart. Only record expressions have such a target.
    virtual void fillTarget(const NumericValue& /*value*/, int /*step*/, int /*count*/) {}

    /// Passes over the next operand, which is to be a field or a variable, and notes it for the two functions below.
    /// False if it is an expression.
    [[nodiscard]] virtual bool fetchItemOperand() = 0;
    /// The noted item as it is displayed; for the width code see WidthStyle.
    virtual std::string formatItem(int widthCode) = 0;
    /// The text of an entry in the code list of the noted item; without a code, of the item's own value.
    virtual std::string itemCodeText(std::optional<int> code) = 0;

    /// How many characters the target of a text function still takes, if it is a field of fixed width.
    [[nodiscard]] virtual std::optional<std::size_t> room() const { return std::nullopt; }

    /// The settings of the thread that runs the function. A function that follows a switch reads it here.
    [[nodiscard]] virtual Settings& settings() const = 0;
    /// The run state of that thread, which shows a failure of a fetch or of the function.
    [[nodiscard]] virtual RunState& runState() const = 0;
    [[nodiscard]] bool aborted() const { return runState().status != RunStatus::Running; }

protected:
    ~FunctionCall() = default;
};

/// No value: a mathematical error has been reported, and the statement is abandoned.
using NumberFunction = std::optional<NumericValue> (*)(FunctionCall& call);
using TextFunction = std::string (*)(FunctionCall& call);
/// A text function that writes its result onto the end of `text`, for the few that run often inside longer texts.
using TextAppender = void (*)(FunctionCall& call, std::string& text);

/// An entry of the table of built-in functions.
struct BuiltinFunction {
    /// The place in the table. Stored definitions hold it.
    int number;
    std::string_view name;
    /// Bits 0 to 2: the number of operands; bits 3 to 7: which of them are compiled as texts.
    int signature;
    /// Bit n: operand n (from 0) is a text. It differs from the signature for a few functions.
    int textOperands;
    bool yieldsText;

    int operandCount() const { return signature & 7; }
    [[nodiscard]] bool takesText(std::size_t operand) const {
        return operand < 5 && (textOperands >> operand & 1) != 0;
    }
};

inline constexpr int kBuiltinFunctionCount = 121;

/// The function of a name in either case, or null.
const BuiltinFunction* lookupBuiltinFunction(std::string_view name);

/// Enters what a function does, at start-up, under every number that has this name.
/// What a function may do besides computing its result from its operands: run lines of a program, show something or
/// wait for someone. One that does nothing of the kind lets an assignment that calls it run without its line.
enum class FunctionReach : std::uint8_t { Anything, OperandsOnly };

void registerFunction(std::string_view name, NumberFunction function, FunctionReach reach = FunctionReach::Anything);
void registerFunction(std::string_view name, TextFunction function, FunctionReach reach = FunctionReach::Anything);
void registerFunction(std::string_view name, TextAppender function, FunctionReach reach = FunctionReach::Anything);

[[nodiscard]] bool computesFromOperands(const BuiltinFunction& function);

/// What is registered to run a function for a number, or for a text; null if nothing is. A caller may keep these.
[[nodiscard]] NumberFunction registeredNumberFunction(const BuiltinFunction& function);
[[nodiscard]] TextFunction registeredTextFunction(const BuiltinFunction& function);
[[nodiscard]] TextAppender registeredTextAppender(const BuiltinFunction& function);

/// A function whose operands are all texts, as it runs where they lie ready: `texts` holds as many as it fetches,
/// whole, as fetchTextOperand() would give them. A caller that has them so makes no FunctionCall.
using NumberOfTexts = std::optional<NumericValue> (*)(std::span<const std::string_view> texts);
using TextOfTexts = void (*)(std::span<const std::string_view> texts, std::string& text);

struct ReadyTextsForm {
    /// At most one of the two is set.
    NumberOfTexts number = nullptr;
    TextOfTexts appender = nullptr;
    std::size_t count = 0;
};
inline constexpr std::size_t kMostReadyTexts = 2;

/// A function whose operands are all numbers, as it runs on their values: `numbers` holds as many as it fetches, as
/// fetchNumOperand() would give them. A caller that has them so makes no FunctionCall.
using NumberOfNumbers = std::optional<NumericValue> (*)(std::span<const NumericValue> numbers);

struct ReadyNumbersForm {
    NumberOfNumbers number = nullptr;
    std::size_t count = 0;
};
inline constexpr std::size_t kMostReadyNumbers = 2;

/// What the floors above registered for one built-in function.
struct FunctionImplementation {
    NumberFunction number = nullptr;
    TextFunction text = nullptr;
    TextAppender appender = nullptr;
    FunctionReach reach = FunctionReach::Anything;
    ReadyTextsForm ready;
    ReadyNumbersForm readyNumbers;
};

/// Enters the form beside what registerFunction() entered for the name, which must give the same results; `count` is
/// at most kMostReadyTexts.
void registerReadyTextsForm(std::string_view name, std::size_t count, NumberOfTexts function);
void registerReadyTextsForm(std::string_view name, std::size_t count, TextOfTexts function);
[[nodiscard]] ReadyTextsForm registeredReadyTextsForm(const BuiltinFunction& function);

/// As registerReadyTextsForm(), for a function of numbers; `count` is at most kMostReadyNumbers.
void registerReadyNumbersForm(std::string_view name, std::size_t count, NumberOfNumbers function);
[[nodiscard]] ReadyNumbersForm registeredReadyNumbersForm(const BuiltinFunction& function);

/// Runs a function for a number. A function that nobody has registered, or that yields a text, raises an error.
/// No value: the statement is abandoned.
[[nodiscard]] std::optional<NumericValue> evalFunction(const BuiltinFunction& function, FunctionCall& call);

/// Runs a function for a text; a number is written as substitution writes it.
std::string evalTextFunction(const BuiltinFunction& function, FunctionCall& call);

}  // namespace tuvak::inline interp
