// The arguments of subroutines and the operands of built-in functions.

#include <algorithm>

#include "interp/flow.h"
#include "interp/functions.h"
#include "interp/scanner.h"
#include "interp/substitution.h"
#include "interp/syntax/parser.h"
#include "interp/syntax/prepared_form_steps.h"
#include "interp/variable_objects.h"
#include "runtime/error_report.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"

namespace tuvak::inline interp {
namespace {

constexpr std::size_t kMaxFunctionNameLength = 4;
constexpr std::size_t kMaxOperands = 7;

/// An argument as it was written; at most one member is set.
struct Argument {
    std::optional<NumberExpression> number;
    TextPtr text;
    std::optional<Place> place;
};

/// A bare name hands over the variable itself.
CallArgument passVariable(InterpreterContext& context, Symbol& symbol) {
    Variables& variables = context.variables;
    const Variable* variable = variables.findVariable(symbol);
    if (variable && variable == symbol.constant.get()) return {valueOf(*variable)};
    if (!variable) variable = &variables.defineUnset(symbol);
    return {std::nullopt, variable->symbol, variable->level};
}

struct ArgumentList final : CallNode {
    std::optional<CallArguments> evaluate(InterpreterContext& context) const override {
        if (context.aborted()) return std::nullopt;
        CallArguments values = std::move(context.spareArguments);
        values.clear();
        values.reserve(arguments.size());
        for (const Argument& argument : arguments) {
            // Most arguments are names, which are passed as they stand; finding or making one raises no error.
            if (argument.place && argument.place->isPlainName() && !argument.place->fieldIndex) {
                Symbol& symbol = *argument.place->symbol;
                const Variable* variable = context.variables.findVariable(symbol);
                if (!variable || variable != symbol.constant.get()) {
                    CallArgument& passed = values.emplace_back();
                    if (!variable) variable = &context.variables.defineUnset(symbol);
                    passed.variable = variable->symbol;
                    passed.level = variable->level;
                    continue;
                }
            }
            values.push_back(evaluate(context, argument));
            if (context.aborted()) return std::nullopt;
        }
        return values;
    }

    bool lowerArguments(StepBuilder& builder, Variables& variables, CallArguments& passed,
                        std::vector<std::optional<NumberSteps>>& values) const override {
        for (const Argument& argument : arguments) {
            if (argument.place && argument.place->isPlainName() && !argument.place->fieldIndex) {
                Symbol& symbol = *argument.place->symbol;
                const Variable* variable = variables.findVariable(symbol);
                if (!variable || variable == symbol.constant.get()) return false;
                passed.push_back({.variable = variable->symbol, .level = variable->level});
                values.emplace_back();
                continue;
            }
            NumberSteps steps;
            if (!argument.number || !argument.number->lower(builder, steps)) return false;
            passed.push_back({.value = NumericValue()});
            values.push_back(std::move(steps));
        }
        return true;
    }

    static CallArgument evaluate(InterpreterContext& context, const Argument& argument) {
        if (argument.number) return {argument.number->evaluate(context)};
        if (argument.text) {
            std::string text;
            argument.text->append(context, LineEnds::Separators, text);
            return {std::move(text)};
        }
        if (argument.place && argument.place->isPlainName() && !argument.place->fieldIndex) {
            if (context.aborted()) return {};
            return passVariable(context, *argument.place->symbol);
        }
        const auto reference = argument.place ? argument.place->resolve(context) : std::nullopt;
        if (!reference) return {};
        if (reference->isWholeVariable()) return passVariable(context, *reference->symbol);
        return {readValue(context, *reference)};
    }

    std::vector<Argument> arguments;
};

/// The operands of a function that is running in a statement.
class StatementCall final : public FunctionCall {
public:
    StatementCall(InterpreterContext& context, const std::vector<Argument>& operands, bool variablesStay)
        : context_(context),
          first_(operands.data()),
          next_(first_),
          end_(first_ + operands.size()),
          variablesStay_(variablesStay) {}

    bool hasOperand() const override { return next_ != end_; }

    NumericValue fetchNumOperand() override {
        const Argument* operand = take();
        if (!operand) return {};
        if (operand->number) return operand->number->evaluate(context_);
        if (operand->text) return number::fromText(textOf(*operand)).value_or(NumericValue());
        const auto reference = operand->place->resolve(context_);
        return reference ? readNumber(context_, *reference).value_or(NumericValue()) : NumericValue();
    }

    std::string_view fetchTextOperand() override {
        if (next_ != end_ && next_->text && !context_.aborted()) [[likely]] {
            if (const std::string* lent = next_->text->lentAtOnce(LineEnds::AsStored, variablesStay_)) {
                ++next_;
                return *lent;
            }
        }
        return fetchTextInFull();
    }

    std::string_view fetchBinaryOperand() override {
        const Argument* operand = take();
        return operand ? textOf(*operand, LineEnds::Binary) : std::string_view();
    }

    bool fetchedMemo() const override { return next_ != first_ && next_[-1].text && next_[-1].text->isMemo(context_); }

    void storeOperand(const NumericValue& value) override {
        if (fetchItemOperand()) {
            leaveToRunState(assignVariable(context_, *item_, value));
        } else {
            raiseRuntimeError(Error::VariableNameExpected);
        }
    }

    /// Into the elements of an array variable after the one that is assigned to; the assignment fills that one.
    void fillTarget(const NumericValue& value, int step, int count) override {
        const Place* target = context_.numberTarget;
        if (!target || target->arrayIndexes.empty()) return;
        const std::optional<VariableReference> reference = target->resolve(context_);
        const Variable* variable =
            reference && reference->element ? requireVariable(context_, *reference->symbol) : nullptr;
        if (!variable || !variable->isArray()) return;
        const auto elements = static_cast<std::int64_t>(static_cast<const Array&>(*variable->object).numbers.size());
        VariableReference element = *reference;
        auto index = static_cast<std::int64_t>(*reference->element);
        for (int done = 0; done < count && index >= 0 && index < elements && !context_.aborted();
             ++done, index += step) {
            element.element = static_cast<std::size_t>(index);
            if (!assignVariable(context_, element, value)) return;
        }
    }

    bool fetchItemOperand() override {
        const Argument* operand = take();
        item_ = operand && operand->place ? operand->place->resolve(context_) : std::nullopt;
        return item_.has_value();
    }

    std::string formatItem(int widthCode) override {
        std::string text;
        if (RecordAccess* record = itemRecord()) {
            record->appendFormatted(*item_->field, widthCode, text);
        } else if (auto value = item_ ? readValue(context_, *item_) : std::nullopt) {
            if (const auto* number = std::get_if<NumericValue>(&*value))
                appendFormattedNumber(*number, widthCode, text);
            if (auto* stored = std::get_if<std::string>(&*value)) text = std::move(*stored);
        }
        return text;
    }

    std::string itemCodeText(std::optional<int> code) override {
        RecordAccess* record = itemRecord();
        return record ? record->codeListText(*item_->field, code) : std::string();
    }

    Settings& settings() const override { return context_.settings(); }
    RunState& runState() const override { return context_.runState(); }

private:
    /// fetchTextOperand() where the text is not lent at once; apart, so that one that is takes no frame.
    [[gnu::noinline]] std::string_view fetchTextInFull() {
        const Argument* operand = take();
        return operand ? textOf(*operand) : std::string_view();
    }

    const Argument* take() {
        if (!hasOperand()) raiseRuntimeError(Error::MissingArgument);
        return context_.aborted() ? nullptr : next_++;
    }

    std::string_view textOf(const Argument& operand, LineEnds lineEnds = LineEnds::AsStored) {
        if (const std::string* lent = operand.text ? operand.text->lent(context_, lineEnds, variablesStay_) : nullptr)
            return *lent;
        return builtText(operand, lineEnds);
    }

    /// Kept apart, so that reading a text where it lies does not pay for what building one needs.
    [[gnu::noinline]] std::string_view builtText(const Argument& operand, LineEnds lineEnds) {
        std::string& text = texts_.take();
        if (operand.text) {
            operand.text->append(context_, lineEnds, text);
        } else if (operand.number) {
            appendFormattedNumber(operand.number->evaluate(context_), 0, text);
        } else if (const auto reference = operand.place->resolve(context_)) {
            text = readText(context_, *reference).value_or("");
        }
        return text;
    }

    RecordAccess* itemRecord() const {
        const Variable* variable = item_ && item_->field ? findVariable(context_, *item_) : nullptr;
        const bool unchanged = variable && variable->isRecord() && variable->object->serial() == item_->objectSerial;
        return unchanged ? &recordOf(*variable) : nullptr;
    }

    InterpreterContext& context_;
    /// The operands, and the next one to fetch.
    const Argument* first_;
    const Argument* next_;
    const Argument* end_;
    /// Neither the function nor any of its operands assigns a variable, so a text operand may be read in place.
    bool variablesStay_;
    ScratchTexts texts_;
    std::optional<VariableReference> item_;
};

}  // namespace

/// A call of a built-in function as it was read.
struct BuiltinCall {
    explicit BuiltinCall(const BuiltinFunction& builtin)
        : function(builtin),
          number(registeredNumberFunction(builtin)),
          text(registeredTextFunction(builtin)),
          appender(registeredTextAppender(builtin)),
          ready(registeredReadyTextsForm(builtin)),
          readyNumbers(registeredReadyNumbersForm(builtin)) {}

    /// Takes the texts of the operands where each lies as fetchTextOperand() would lend it at once; false where one
    /// does not, or where the ready form of the function does not fit the operands.
    [[nodiscard]] bool lendTexts(std::string_view* texts) const {
        if (!takesReadyTexts) return false;
        for (std::size_t index = 0; index < ready.count; ++index) {
            const std::string* lent = operands[index].text->lentAtOnce(LineEnds::AsStored, variablesStay);
            if (!lent) return false;
            texts[index] = *lent;
        }
        return true;
    }

    const BuiltinFunction& function;
    /// What runs it, as it was registered when the line was read; the registry is asked again where none was.
    NumberFunction number;
    TextFunction text;
    TextAppender appender;
    std::vector<Argument> operands;
    ReadyTextsForm ready;
    ReadyNumbersForm readyNumbers;
    /// The function and its operands only compute; see StatementCall.
    bool variablesStay = false;
    /// The operands are as many texts as the ready form takes.
    bool takesReadyTexts = false;
    /// The operands are as many numbers as the ready form of numbers takes.
    bool takesReadyNumbers = false;
};

namespace {

// The nodes hold the call itself and run it, so that the value of a function costs one call of a node.

struct BuiltinNumber final : NumberNode {
    explicit BuiltinNumber(const BuiltinFunction& function) : call(function) {}
    NumericValue evaluate(Calculation& calculation) const override {
        if (aborted()) return {};
        std::string_view texts[kMostReadyTexts];
        const auto value = call.ready.number && call.lendTexts(texts) ? call.ready.number({texts, call.ready.count})
                                                                      : evaluateByCall(calculation.context);
        if (value) return calculation.note(*value);
        // The function has reported its error itself.
        if (!aborted()) runState().status = RunStatus::Error;
        return {};
    }

    /// `zb` of two variables or literals, and "abs" of one, whose places are those of its value, as the steps note
    /// them; no other function has steps.
    bool lower(StepBuilder& builder) const override {
        if (!call.number) return false;
        if (call.function.name == "abs" && call.operands.size() == 1) {
            const std::optional<NumberExpression>& operand = call.operands.front().number;
            if (!operand || operand->places || !operand->root) return false;
            const NumericValue* value = operand->root->lowerOperand(builder);
            if (!value || !builder.start(value)) return false;
            builder.absolute();
            return true;
        }
        if (call.function.name != "zb" || call.operands.size() != 2) return false;
        const NumericValue* operands[2] = {};
        for (std::size_t index = 0; index < 2; ++index) {
            const std::optional<NumberExpression>& operand = call.operands[index].number;
            if (!operand || operand->places || !operand->root) return false;
            operands[index] = operand->root->lowerOperand(builder);
            if (!operands[index]) return false;
        }
        if (!builder.load(operands[0])) return false;
        builder.remainder(operands[1]);
        return true;
    }

    /// Each operand a literal or a text variable that the steps read where it lies, as lendTexts() lends them.
    bool lowerTextsCall(StepBuilder& builder, TextsCall& lowered) const override {
        if (!call.ready.number || !call.takesReadyTexts || !computesFromOperands(call.function)) return false;
        lowered = {.function = call.ready.number, .count = call.ready.count};
        for (std::size_t index = 0; index < call.ready.count; ++index) {
            const TextNode& operand = *call.operands[index].text;
            TextTest::Side& side = lowered.texts[index];
            if (const std::string* literal = operand.literalText()) {
                side.literal = *literal;
            } else if (Symbol* name = operand.plainName(); name && call.variablesStay) {
                side.variable = builder.readableText(*name);
            }
            if (!side.literal && !side.variable) return false;
        }
        return true;
    }

    /// Apart, so that a function of ready texts makes no frame for the operands of a call.
    [[gnu::noinline]] std::optional<NumericValue> evaluateByCall(InterpreterContext& context) const {
        if (call.takesReadyNumbers) return evaluateReadyNumbers(context);
        StatementCall operands(context, call.operands, call.variablesStay);
        return call.number ? call.number(operands) : evalFunction(call.function, operands);
    }

    /// The operands computed in turn, as fetchNumOperand() computes them, and handed over without a FunctionCall.
    std::optional<NumericValue> evaluateReadyNumbers(InterpreterContext& context) const {
        NumericValue numbers[kMostReadyNumbers];
        const std::size_t count = call.readyNumbers.count;
        for (std::size_t index = 0; index < count; ++index) {
            numbers[index] = call.operands[index].number->evaluate(context);
            if (context.aborted()) return std::nullopt;
        }
        return call.readyNumbers.number({numbers, count});
    }

    BuiltinCall call;
};

struct BuiltinText final : TextNode {
    explicit BuiltinText(const BuiltinFunction& function) : call(function), keepsNuls(function.name == "char") {}
    void append(InterpreterContext& context, LineEnds lineEnds, std::string& text) const override {
        if (context.aborted()) return;
        const std::size_t start = text.size();
        if (std::string_view texts[kMostReadyTexts]; call.ready.appender && call.lendTexts(texts)) {
            call.ready.appender({texts, call.ready.count}, text);
        } else {
            appendByCall(context, text);
        }
        if (!keepsNuls && lineEnds != LineEnds::Binary) blankNuls(text, start);
    }

    [[gnu::noinline]] void appendByCall(InterpreterContext& context, std::string& text) const {
        StatementCall operands(context, call.operands, call.variablesStay);
        if (call.appender) {
            call.appender(operands, text);
        } else {
            text += call.text ? call.text(operands) : evalTextFunction(call.function, operands);
        }
    }

    /// `cu` of a literal or a text variable, by places that the steps compute.
    bool lowerPart(StepBuilder& builder, TextCopy& copy) const override {
        if (call.function.name != "cu" || call.operands.size() != 3 || !call.appender || !call.variablesStay)
            return false;
        const TextNode* text = call.operands[0].text.get();
        if (!text) return false;
        if (const std::string* literal = text->literalText()) {
            copy.source.literal = *literal;
            copy.withoutNul = literal->find('\0') == std::string::npos;
        } else if (Symbol* name = text->plainName()) {
            copy.source.variable = builder.readableText(*name);
        }
        if (!copy.source.literal && !copy.source.variable) return false;
        TextCopy::Part part;
        const std::optional<NumberExpression>& from = call.operands[1].number;
        const std::optional<NumberExpression>& count = call.operands[2].number;
        if (!from || !count || !from->lower(builder, part.from) || !count->lower(builder, part.count)) return false;
        copy.part = std::move(part);
        return true;
    }

    BuiltinCall call;
    bool keepsNuls;
};

/// The operands that name a variable or a field instead of giving a value.
[[nodiscard]] bool takesItem(const BuiltinFunction& function, std::size_t operand) {
    return function.name == "dv" ? operand == 2 : operand == 0 && (function.name == "prnt" || function.name == "slib");
}

/// The function stores a value into the variable that an operand names.
[[nodiscard]] bool storesItem(const BuiltinFunction& function) { return function.name == "dv"; }

}  // namespace

const BuiltinFunction* Parser::takeFunctionName() {
    line_.skipBlanks();
    const std::size_t start = line_.position();
    while (continuesIdentifier(line_.peek())) line_.nextChar();
    const std::size_t length = line_.position() - start;
    // A short name may be filled up with blanks.
    while (line_.position() - start < kMaxFunctionNameLength && line_.peek() == ' ') line_.nextChar();
    if (length <= kMaxFunctionNameLength && line_.nextChar() == '(') {
        if (const BuiltinFunction* function = lookupBuiltinFunction(line_.text().substr(start, length)))
            return function;
    }
    line_.seek(start);
    return nullptr;
}

/// A place, if the argument at the scan position is nothing more than that.
std::optional<Place> Parser::takeLonePlace() {
    const std::size_t start = line_.position();
    if (!startsIdentifier(line_.skipBlanks())) return std::nullopt;
    Place place = parsePlace().place;
    if (const int next = line_.skipBlanks(); next == ',' || next == ')') return place;
    line_.seek(start);
    return std::nullopt;
}

/// Whether the argument at the scan position is a text expression.
bool Parser::atTextArgument() {
    const std::size_t start = line_.position();
    const int first = line_.skipBlanks();
    if (!startsIdentifier(first)) return isQuote(first) || first == '@';
    const BuiltinFunction* function = takeFunctionName();
    const bool isText = function ? function->yieldsText : parsePlace(Classify::Yes).placeClass == PlaceClass::Text;
    line_.seek(start);
    return isText;
}

NumberPtr Parser::parseNumberFunction(const BuiltinFunction& function) {
    auto node = std::make_unique<BuiltinNumber>(function);
    parseFunctionCall(node->call);
    return node;
}

TextPtr Parser::parseTextFunction(const BuiltinFunction& function) {
    auto node = std::make_unique<BuiltinText>(function);
    parseFunctionCall(node->call);
    return node;
}

void Parser::parseFunctionCall(BuiltinCall& call) {
    const BuiltinFunction& function = call.function;
    // Whether the function or one in its operands may do more than compute, or store.
    const bool callsBefore = std::exchange(hasCalls_, !computesFromOperands(function));
    const bool storesBefore = std::exchange(storesItem_, storesItem(function));
    if (!line_.accept(')')) {
        call.operands.reserve(std::max<std::size_t>(static_cast<std::size_t>(function.operandCount()), 1));
        do {
            if (const int first = line_.skipBlanks(); first == 0 || first == ';')
                raiseRuntimeError(Error::MissingArgument);
            const std::size_t index = call.operands.size();
            Argument& operand = call.operands.emplace_back();
            if (takesItem(function, index)) operand.place = takeLonePlace();
            if (operand.place) continue;
            if (takesItem(function, index) ? atTextArgument() : function.takesText(index)) {
                operand.text = parseText();
            } else {
                operand.number = parseExpression();
            }
        } while (!context_.aborted() && call.operands.size() < kMaxOperands && line_.accept(','));
        leaveToRunState(expect(')', Error::MissingRightParenthesis));
    }
    call.variablesStay = !hasCalls_ && !storesItem_;
    call.takesReadyTexts =
        call.ready.count > 0 && call.operands.size() == call.ready.count &&
        std::ranges::all_of(call.operands, [](const Argument& operand) { return operand.text != nullptr; });
    call.takesReadyNumbers =
        call.readyNumbers.count > 0 && call.operands.size() == call.readyNumbers.count &&
        std::ranges::all_of(call.operands, [](const Argument& operand) { return operand.number.has_value(); });
    hasCalls_ = hasCalls_ || callsBefore;
    storesItem_ = storesItem_ || storesBefore;
}

std::unique_ptr<CallNode> Parser::parseArguments() {
    const auto skipToArgument = [&] {
        while (line_.skipBlanks() == 0 && context_.flow && !context_.aborted() && appendNextProgramLine(context_))
            continue;
        return line_.peek();
    };
    // The list belongs to a call; whether its arguments call anything themselves is noted in it.
    hasCalls_ = false;
    auto list = std::make_unique<ArgumentList>();
    const auto done = [&] {
        list->callsNothing = !hasCalls_;
        hasCalls_ = true;
        return std::move(list);
    };
    if (!expect('(', Error::CallParenthesisExpected)) return done();
    for (bool more = skipToArgument() != ')'; more && !context_.aborted(); more = line_.accept(',')) {
        const int first = skipToArgument();
        Argument& argument = list->arguments.emplace_back();
        if (first == ',' || first == ')' || first == 0) continue;
        argument.place = takeLonePlace();
        if (argument.place) continue;
        if (atTextArgument()) {
            argument.text = parseText();
        } else {
            argument.number = parseExpression();
        }
    }
    leaveToRunState(expect(')', Error::BadCallArguments));
    return done();
}

}  // namespace tuvak::inline interp
