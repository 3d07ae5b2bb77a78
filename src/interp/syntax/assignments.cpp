// Assignments.

#include <limits>

#include "interp/expressions.h"
#include "interp/scanner.h"
#include "interp/syntax/parser.h"
#include "interp/syntax/prepared_form_steps.h"
#include "interp/trace.h"
#include "interp/variable_objects.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"

namespace tuvak::inline interp {

// Turns assignment statements into action nodes and runs them. The parser looks ahead for the
// operator behind a target, picks one of these forms by it, parses target and right side, and
// builds the node for that form. When a node runs, it evaluates its right side and then stores:
// straight into a variable that takes the value directly, else through the place's resolved
// reference. Number, text and update nodes can also be lowered to prepared steps, and give false
// where the steps cannot express them. Errors are raised into the shared context, so code here
// tests its aborted state before it goes on to store or parse.
enum class Parser::AssignmentForm {
    Number,
    NumberToPlaces,
    Text,
    Lines,
    Flag,
    Outer,
    Add,
    Join,
    Subtract,
    Multiply,
    Divide
};

namespace {

/// Whether a value of this kind may simply be put into the variable, with nothing else to be checked or told.
[[nodiscard]] bool takesDirectly(const Variables& variables, const Variable* variable, VariableKind kind) {
    // A system variable, global assignment or a watcher rules out the short way, since a direct
    // write would bypass what assignVariable does for them. A null variable gives false, so
    // callers may pass a failed lookup.
    return variable && variable->kind == kind && !variable->system && !variables.assignsGlobals && !variables.watcher;
}

// Gives null for a place with indexes or a field as well as for a variable of another kind. Null
// is no error: the caller then stores the ordinary way, which does its own checks.
inline Variable* directTarget(InterpreterContext& context, const Place& place, VariableKind kind) {
    Variable* variable = place.isPlainName() ? context.variables.findVariableOrInsertPoint(*place.symbol) : nullptr;
    return takesDirectly(context.variables, variable, kind) ? variable : nullptr;
}

// Resolves the place at run time. Where that gives no reference, nothing is stored.
void storeAt(InterpreterContext& context, const Place& place, Value value) {
    if (const auto reference = place.resolve(context))
        leaveToRunState(assignVariable(context, *reference, std::move(value)));
}

/// Stores into the variable that reading the name finds, on whatever level that is.
void storeInPlace(InterpreterContext& context, const VariableReference& reference, Value value) {
    // A part of a variable, such as a field or an element, goes through assignVariable like any
    // other store. For a whole variable the one found by name is handed to assignTo itself, which
    // is what lets "::=" reach a variable of a calling level.
    if (!reference.isWholeVariable()) {
        leaveToRunState(assignVariable(context, reference, std::move(value)));
    } else if (Variable* variable = requireVariable(context, *reference.symbol)) {
        leaveToRunState(context.variables.assignTo(*variable, std::move(value)));
    }
}

// Strlen reports the length of the text last stored or joined, so the callers pass the length
// after cutting or after the line ends were put in.
void noteLength(InterpreterContext& context, std::size_t length) {
    context.variables.setNumber(SystemVariable::Strlen, static_cast<std::int64_t>(length));
}

/// Stores into a field found when the line was parsed, while its variable still holds that record, without making the
/// text a value first. False where the store must go the ordinary way, which also raises what is wrong.
[[nodiscard]] bool storeInKnownField(InterpreterContext& context, const Place& place, std::string_view text) {
    // Indexes and faults can be settled only by resolving the place, and a memo is not written as
    // field text. With tracing of details on, the short way is left too.
    if (!place.field || place.field->valueClass == FieldClass::Memo || place.fieldIndex || !place.nameIndexes.empty() ||
        !place.arrayIndexes.empty() || place.fault || tracingDetails()) {
        return false;
    }
    // The serial tells whether the variable still holds the record object that the field was found
    // in when the line was parsed. After another object was assigned to it, the field description
    // might not fit, so the place must be resolved anew.
    const Variable* variable = context.variables.findVariable(*place.symbol);
    if (!variable || !variable->object || variable->object->serial() != place.recordSerial) return false;
    // A failed write is left to the run state and the answer is still true, as the field was dealt
    // with and must not be stored a second time.
    leaveToRunState(recordOf(*variable).writeText(*place.field, text));
    return true;
}

/// Stores a text that the caller no longer needs: it may come back holding anything.
void storeText(InterpreterContext& context, const Place& place, std::string& text) {
    // The right side may have failed halfway; leaving here keeps the old value instead of storing
    // a partial text.
    if (context.aborted()) return;
    const bool isMemo = place.field && place.field->valueClass == FieldClass::Memo;
    // A text over kMaxTextLength loses its end without an error, except in a memo field, which
    // takes any length.
    if (!isMemo && text.size() > kMaxTextLength) text.resize(kMaxTextLength);
    // Taken before the store, because afterwards the text holds the variable's old value or has
    // been moved from.
    const std::size_t length = text.size();
    if (Variable* variable = directTarget(context, place, VariableKind::Text)) [[likely]] {
        // The old value's memory goes back to the caller's scratch text, to be filled the next time.
        variable->text.swap(text);
        // The swap changed the text behind the variable's back, so it must be told before
        // textHoldsNul looks at the new content.
        variable->textChanged();
        // Searched now for a NUL, as what is stored is most often read soon, and a reader can then lend it at once.
        static_cast<void>(variable->textHoldsNul());
    } else if (!storeInKnownField(context, place, text)) {
        // Also the way for a variable that does not exist yet or is of another kind.
        storeAt(context, place, std::move(text));
    }
    // After a failed store Strlen keeps its former value.
    if (!context.aborted()) noteLength(context, length);
}

// One value for one or more targets. The parser adds at least one target before it returns such a
// node, which the use of targets.back() relies on.
struct NumberAssignment final : ActionNode {
    void run(InterpreterContext& context) const override {
        // While the expression is evaluated, the context points to the last target, the one next
        // to the expression. The former pointer comes back when run ends.
        const ScopedValue target(context.numberTarget, &targets.back());
        // Evaluated once, before any target changes: with n at 1, "a=n=n+1" puts 2 into both, and
        // reads n while it is still 1.
        const NumericValue value = expression.evaluate(context);
        for (const Place& target : targets) {
            // Stops at the first failure. Targets to the left have their new value by then, those
            // to the right keep the old one.
            if (context.aborted()) return;
            if (Variable* variable = directTarget(context, target, VariableKind::Number)) [[likely]] {
                copyInto(variable->number, value);
            } else {
                storeAt(context, target, value);
            }
        }
    }

    // On false the steps may already be partly filled, as the code and some targets are set before
    // a later part turns out not to fit.
    bool lower(StepBuilder& builder, ActionSteps& steps) const override {
        steps.code = ActionSteps::Code::Assign;
        // A field found when the line was parsed, which is all that the steps keep of the place.
        if (const Place& target = targets.front(); targets.size() == 1 && target.field && !target.fieldIndex &&
                                                   target.nameIndexes.empty() && target.arrayIndexes.empty() &&
                                                   !target.fault) {
            // The serial goes along, because the field belongs to the record that the variable
            // held at parsing.
            const std::optional<FieldTarget> field =
                builder.fieldTarget(*target.symbol, *target.field, target.recordSerial);
            if (!field) return false;
            steps.store = *field;
            return expression.lower(builder, steps.value);
        }
        // One target without a slot is enough to refuse the whole statement, so a chain is never
        // split between steps and the ordinary run.
        for (const Place& target : targets) {
            NumericValue* slot = target.isPlainName() ? builder.assignable(*target.symbol) : nullptr;
            if (!slot) return false;
            steps.targets.push_back(slot);
        }
        return expression.lower(builder, steps.value);
    }

    std::vector<Place> targets;
    NumberExpression expression;
};

// The text is built completely in a scratch text before the target is touched, so the expression
// may read the target's old value.
struct TextAssignment final : ActionNode {
    TextAssignment(Place place, TextPtr node) : target(std::move(place)), expression(std::move(node)) {}
    void run(InterpreterContext& context) const override {
        // Scratch texts keep their memory between uses, and storeText swaps the variable's old
        // buffer into this one. The text must not be read after the store.
        ScratchTexts scratch;
        std::string& text = scratch.take();
        expression->append(context, LineEnds::Separators, text);
        storeText(context, target, text);
    }

    /// A literal or the text of a variable, into a text variable.
    bool lower(StepBuilder& builder, ActionSteps& steps) const override {
        if (!target.isPlainName()) return false;
        // The length slot is asked for along with the target, since the copy has to note Strlen
        // just as storeText does.
        TextCopy copy{.target = builder.assignableText(*target.symbol), .length = builder.lengthNoted()};
        if (!copy.target) return false;
        if (const std::string* literal = expression->literalText()) {
            copy.source.literal = *literal;
            // Known here once and for all for a literal, so running the copy need not search it
            // for a NUL.
            copy.withoutNul = literal->find('\0') == std::string::npos;
            copy.shortLiteral = ShortLiteral::of(*literal);
        } else if (Symbol* name = expression->plainName()) {
            copy.source.variable = builder.readableText(*name);
            if (!copy.source.variable) return false;
        } else if (!expression->lowerPart(builder, copy)) {
            // Neither a literal nor a plain name: the expression itself may still fill in the
            // copy, and if it cannot, the node runs the ordinary way.
            return false;
        }
        // Clears whatever the steps held, so that the copy is all they do.
        steps = {};
        steps.store = Rare<const TextCopy>(std::move(copy));
        return true;
    }

    Place target;
    TextPtr expression;
};

/// "@=": a text of any length goes into a memory file or a memo field.
struct LinesAssignment final : ActionNode {
    LinesAssignment(Place place, TextPtr node) : target(std::move(place)), expression(std::move(node)) {}
    void run(InterpreterContext& context) const override {
        // A string of its own rather than a scratch text, as its memory is moved into the file or
        // memo.
        std::string text;
        expression->append(context, LineEnds::AsStored, text);
        const auto reference = target.resolve(context);
        if (!reference) return;
        text = withLineEnds(text);
        // Counted after withLineEnds, so Strlen covers the line ends as stored, and before the
        // text is moved away. It is not cut to kMaxTextLength.
        noteLength(context, text.size());
        // The variable gets a new memory file, whatever it held before.
        if (reference->isWholeVariable()) {
            context.variables.assignObject(*reference->symbol, VariableKind::MemoryFile,
                                           std::make_unique<MemoryFile>(std::move(text)));
        } else if (reference->field && reference->field->valueClass == FieldClass::Memo) {
            leaveToRunState(assignVariable(context, *reference, std::move(text)));
        } else {
            // An array element or a field other than a memo cannot hold lines.
            raiseRuntimeError(Error::GroupNotFound);
        }
    }

    Place target;
    TextPtr expression;
};

struct FlagAssignment final : ActionNode {
    FlagAssignment(Place place, TestPtr node) : target(std::move(place)), condition(std::move(node)) {}
    // The condition is tested before the place is resolved, as it is an argument of the call.
    void run(InterpreterContext& context) const override { storeAt(context, target, condition->holds(context)); }

    Place target;
    TestPtr condition;
};

/// "::=": to a variable of a calling level.
struct OuterAssignment final : ActionNode {
    void run(InterpreterContext& context) const override {
        const auto reference = target.resolve(context);
        const Variable* variable = reference ? requireVariable(context, *reference->symbol) : nullptr;
        if (!variable) return;
        // Levels grow with each call: at level 3 a variable of level 2 is accepted, while one of
        // level 3 is the routine's own and raises the error.
        if (variable->level >= context.variables.level()) return raiseRuntimeError(Error::OuterVariableExpected);
        // Begins as an empty string so that a text can be appended right inside the value; a
        // number replaces it.
        Value value = std::string();
        if (text) {
            text->append(context, LineEnds::Separators, std::get<std::string>(value));
            noteLength(context, std::get<std::string>(value).size());
        } else {
            value = number.evaluate(context);
        }
        if (!context.aborted()) storeInPlace(context, *reference, std::move(value));
    }

    Place target;
    /// One of the two is set.
    TextPtr text;
    NumberExpression number;
};

/// A sum gets the decimal places of the operand that has more; a product and a quotient keep those of the variable.
struct NumberUpdate final : ActionNode {
    void run(InterpreterContext& context) const override {
        // A missing amount counts as 1, so "n+=" adds one.
        const NumericValue operand = amount.root ? amount.evaluate(context) : number::fromInt(1);
        if (context.aborted()) return;
        // Looks the name up without preparing an insertion, since an update needs an old value and
        // creates no variable.
        Variable* variable = target.isPlainName() ? context.variables.findVariable(*target.symbol) : nullptr;
        if (takesDirectly(context.variables, variable, VariableKind::Number)) [[likely]] {
            const NumericValue value = updated(variable->number, operand, context.settings());
            // Computing may abort the run; the old number then stays.
            if (!context.aborted()) copyInto(variable->number, value);
            return;
        }
        updateInPlace(context, operand);
    }

    /// Apart from the short way above, which then needs no registers to be saved.
    [[gnu::noinline]] void updateInPlace(InterpreterContext& context, const NumericValue& operand) const {
        const auto reference = target.resolve(context);
        // Gives nothing where the place cannot be read as a number, and the update ends there.
        const auto old = reference ? readNumber(context, *reference) : std::nullopt;
        if (!old) return;
        // Reading a constant works like reading a variable, so it has to be told apart here,
        // before the store.
        if (const Variable* found = findVariable(context, *reference); found == reference->symbol->constant.get()) {
            return raiseRuntimeError(Error::NotAVariable);
        }
        const NumericValue value = updated(*old, operand, context.settings());
        // Stores into the variable that was read, on its own level, rather than making a new one
        // on the current level.
        if (!context.aborted()) storeInPlace(context, *reference, value);
    }

    NumericValue updated(const NumericValue& old, const NumericValue& operand, const Settings& current) const {
        // Counting, as most updates do.
        if (operation == Operator::Add && old.isSmall() && operand.isSmall() && old.tag() == operand.tag() &&
            !current.numbers.floatingPoint) [[likely]] {
            return number::add(old, operand);
        }
        // Tags below kDateTimeTag are passed on as the variable's decimal places; a date or time
        // tag is no such count, so 0 goes instead.
        NumericValue value = applyOperator(operation, old, operand, old.tag() < kDateTimeTag ? old.tag() : 0, current);
        // A floating-point result is converted, so that no double gets stored in the variable by
        // this way.
        if (value.isDouble()) value = number::fromDoubleAuto(value.doubleValue());
        return value;
    }

    bool lower(StepBuilder& builder, ActionSteps& steps) const override {
        NumericValue* slot = target.isPlainName() ? builder.updatable(*target.symbol) : nullptr;
        if (!slot) return false;
        steps.code = ActionSteps::Code::Update;
        steps.operation = operation;
        steps.targets = {slot};
        if (!amount.root) {
            // Without an expression there is nobody else to begin the value steps, so that is done
            // here before the constant 1 is set as their sole operand.
            builder.begin(steps.value);
            steps.value.lone = builder.constant(number::fromInt(1));
        } else if (!amount.lower(builder, steps.value)) {
            return false;
        }
        const bool literal = !amount.root || amount.root->literalValue();
        // The smallest 64-bit integer is left out because its negation does not fit the type.
        if (operation == Operator::Subtract && literal && steps.value.lone && steps.value.lone->isSmall() &&
            steps.value.lone->smallDigits() != std::numeric_limits<std::int64_t>::min()) {
            // Less a literal is plus its negation, which counts in the shortest way.
            const NumericValue* subtracted = steps.value.lone;
            // "n-=3" becomes "n+=-3": digits 3 turn into -3 and the tag is kept, so the decimal
            // places stay the same.
            steps.value.lone = builder.constant(NumericValue(-subtracted->smallDigits(), subtracted->tag()));
            steps.operation = Operator::Add;
        }
        // Marks a plain addition of one ready operand. It is set after the rewriting above, so
        // subtracting a literal qualifies too.
        steps.counts = steps.operation == Operator::Add && steps.value.lone;
        return builder.lowers();
    }

    Place target;
    Operator operation = Operator::Add;
    /// Without a root it is 1.
    NumberExpression amount;
};

/// Assigns the old text joined with another.
struct TextUpdate final : ActionNode {
    // Three ways: straight into a text variable, into the bytes of a memory file, or reading the
    // old text, joining and storing it again, as for a field.
    void run(InterpreterContext& context) const override {
        ScratchTexts scratch;
        std::string& addition = scratch.take();
        expression->append(context, holdsLines ? LineEnds::AsStored : LineEnds::Separators, addition);
        if (context.aborted()) return;
        if (Variable* variable = directTarget(context, target, VariableKind::Text)) {
            join(variable->text, addition);
            variable->textChanged();
            // Cut after joining, so it is the end of the addition that gets lost.
            if (variable->text.size() > kMaxTextLength) variable->text.resize(kMaxTextLength);
            return noteLength(context, variable->text.size());
        }
        const auto reference = target.resolve(context);
        Variable* variable = reference ? findVariable(context, *reference) : nullptr;
        if (auto* file = variable ? variable->objectAs<MemoryFile>() : nullptr) {
            join(file->bytes, withLineEnds(addition));
            // Trimming can make the file shorter than it was. With 10 bytes of which 4 are trimmed
            // and 1 is added, 7 remain, and a read position of 10 must come back to 7.
            file->position = std::min(file->position, file->bytes.size());
            return noteLength(context, file->bytes.size());
        }
        auto text = reference ? readText(context, *reference) : std::nullopt;
        if (!text) return;
        join(*text, addition);
        // storeText does the cutting and notes the length, so neither is done here.
        storeText(context, target, *text);
    }

    // With trims, "ab  " and "c" give "abc"; without it they give "ab  c". Only the old text is
    // trimmed, never the addition.
    void join(std::string& text, std::string_view addition) const {
        if (trims) text.resize(trimRight(text).size());
        text += addition;
    }

    Place target;
    TextPtr expression;
    bool trims = false;
    // The target held lines at parsing, so the addition keeps its line ends as stored instead of
    // getting separators.
    bool holdsLines = false;
};

struct Sequence final : ActionNode {
    void run(InterpreterContext& context) const override {
        // Once an action aborts the run, the remaining ones are skipped; what earlier ones stored
        // stays.
        for (const ActionPtr& action : actions) {
            if (!context.aborted()) action->run(context);
        }
    }

    std::vector<ActionPtr> actions;
};

// Tells an amount from the end of the statement or a following word sign, so that an update may
// leave its amount out.
[[nodiscard]] bool startsOperand(int character) {
    return isDigit(character) || startsIdentifier(character) || character == '(' || character == '{' ||
           character == '-' || character == '+';
}

}  // namespace

/// Looks ahead for a target with an assignment operator behind it. The scan position stays.
std::optional<Parser::AssignmentForm> Parser::findAssignmentForm() {
    using enum AssignmentForm;
    // No two entries can match at the same place, so their order does not matter and the search
    // needs no early end.
    static constexpr std::pair<std::string_view, AssignmentForm> kOperators[] = {
        {"=", Number},    {":=", Text},     {"+=", Add},    {"++", Add},   {"|=", Join}, {"-=", Subtract},
        {"--", Subtract}, {"*=", Multiply}, {"/=", Divide}, {"@=", Lines}, {"?=", Flag}, {"::=", Outer},
    };
    const std::size_t start = line_.position();
    // A '<' counts as the start of a name only with a '>' further on, and "<*" opens a comment.
    // Bytes from 0x80 up may start a name unless the identifier lexer is on.
    const int first = line_.skipBlanks();
    const bool named =
        first == '<' ? line_.rest().find('>') != std::string_view::npos && line_.peekAfter() != '*'
                     : startsIdentifier(first) || (first >= 0x80 && !context_.settings().language.identifierLexer);
    std::optional<AssignmentForm> form;
    if (named && scanIdentifier(context_)) {
        // Indexes and fields are passed over unevaluated, so looking ahead at "a[i]=1" gets to the
        // '='.
        skipSelectors();
        line_.skipBlanks();
        const std::string_view rest = line_.rest();
        for (const auto& [text, meaning] : kOperators) {
            if (rest.starts_with(text) && !rest.starts_with("==")) form = meaning;
        }
        // "price:2=...", but not a command with a drive letter.
        if (!form && rest.starts_with(':') && rest.find('=') != rest.npos && rest[1] != '\\' && rest[1] != '/') {
            // Reached with "price:2=5", where the rest is ":2=5". An '=' somewhere behind the ':'
            // also guarantees that rest[1] exists.
            form = NumberToPlaces;
        }
    }
    line_.seek(start);
    return context_.aborted() ? std::nullopt : form;
}

ActionPtr Parser::parseAssignments() {
    auto sequence = std::make_unique<Sequence>();
    // The end of the last complete assignment, in front of any comma. If no assignment follows the
    // comma, the scan returns there: in "a=1,b" it stops at the comma, which is left to the
    // caller.
    for (std::size_t end = line_.position();;) {
        const auto form = findAssignmentForm();
        if (!form) {
            line_.seek(end);
            break;
        }
        sequence->actions.push_back(parseAssignment(*form));
        line_.skipBlanks();
        end = line_.position();
        if (context_.aborted() || !line_.accept(',')) break;
    }
    // A single assignment is returned without a sequence around it, and none at all gives null.
    if (sequence->actions.size() > 1) return sequence;
    return sequence->actions.empty() ? nullptr : std::move(sequence->actions.front());
}

ActionPtr Parser::parseAssignment(AssignmentForm form) {
    using enum AssignmentForm;
    // These two may have several targets and decimal places, so they read their own targets and
    // operators.
    if (form == Number || form == NumberToPlaces) return parseNumberAssignment(form);
    // The target's class is needed only where the operator alone does not settle what is read
    // next: "+=" and "|=" join texts or add numbers, and "::=" takes either.
    ParsedPlace target = parseTarget(form == Add || form == Join || form == Outer ? Classify::Yes : Classify::No);
    if (context_.aborted()) return nullptr;
    const std::size_t operatorLength = form == Outer ? 3 : 2;
    // parseTarget stopped right at the operator, which findAssignmentForm has already recognised,
    // so it is skipped by its length.
    line_.seek(line_.position() + operatorLength);
    switch (form) {
        case Text: return std::make_unique<TextAssignment>(std::move(target.place), parseText());
        case Lines: return std::make_unique<LinesAssignment>(std::move(target.place), parseText());
        case Flag: {
            // Holds just while the condition is parsed, and the former value returns afterwards.
            const ScopedValue inFlagAssignment(inFlagAssignment_, true);
            return std::make_unique<FlagAssignment>(std::move(target.place), parseCondition());
        }
        case Outer: return parseOuterAssignment(std::move(target));
        case Add:
        case Join: return parseUpdate(std::move(target), Operator::Add, form == Join);
        case Subtract: return parseUpdate(std::move(target), Operator::Subtract, false);
        default: return parseUpdate(std::move(target), form == Multiply ? Operator::Multiply : Operator::Divide, false);
    }
}

/// Reads a target up to its operator. It has no range, and only a record has members.
ParsedPlace Parser::parseTarget(Classify classify) {
    ParsedPlace target = parsePlace(classify);
    // A selector sign still standing here was not taken by parsePlace as part of the target.
    if (const int next = line_.peek(); next == '[' || next == '.' || next == '#') {
        raiseRuntimeError(next == '[' ? Error::BadArrayIndex : Error::UndefinedVariable);
    }
    line_.skipBlanks();
    return target;
}

/// "a=b=c=expression", where each target may name the decimal places: "a:2=".
ActionPtr Parser::parseNumberAssignment(AssignmentForm form) {
    auto node = std::make_unique<NumberAssignment>();
    IntegerPtr places;
    // Decimal places are accepted at the first target. After that the chain goes on only while a
    // plain '=' form follows; anything else is read as the expression.
    for (std::optional next = form; next == AssignmentForm::Number || (next && node->targets.empty());
         next = findAssignmentForm()) {
        node->targets.push_back(parseTarget(Classify::No).place);
        if (line_.accept(':')) places = parseInteger();
        if (!expect('=', Error::UnknownStatement)) return nullptr;
    }
    node->expression = parseExpression();
    refuseUnopenedParenthesis();
    // Places named at the target replace those of the expression, and so apply to the one value
    // that all targets get.
    if (places) node->expression.places = std::move(places);
    return node;
}

ActionPtr Parser::parseOuterAssignment(ParsedPlace target) {
    auto node = std::make_unique<OuterAssignment>();
    node->target = std::move(target.place);
    // The class known at parsing decides whether text or number is filled, and so which branch the
    // node takes when it runs.
    if (target.placeClass == PlaceClass::Text) {
        node->text = parseText();
    } else if (target.placeClass == PlaceClass::Number) {
        node->number = parseExpression();
        refuseUnopenedParenthesis();
    } else {
        raiseRuntimeError(target.placeClass == PlaceClass::Undefined ? Error::UndefinedVariable
                                                                     : Error::WrongVariableKind);
    }
    return node;
}

ActionPtr Parser::parseUpdate(ParsedPlace target, Operator operation, bool trims) {
    const bool isText = target.placeClass == PlaceClass::Text || target.placeClass == PlaceClass::Lines;
    const int first = line_.skipBlanks();
    // Joining is the one update for texts. Any other operator goes on to the number update below,
    // whatever the target's class.
    if (isText && operation == Operator::Add) {
        auto node = std::make_unique<TextUpdate>();
        node->target = std::move(target.place);
        node->expression = parseText();
        node->trims = trims;
        node->holdsLines = target.placeClass == PlaceClass::Lines;
        return node;
    }
    // A quoted text cannot be the amount of a number update, so it is refused here with an error
    // that depends on whether the target is known.
    if (isQuote(first)) {
        raiseRuntimeError(target.placeClass == PlaceClass::Undefined ? Error::UndefinedVariable
                                                                     : Error::WrongVariableKind);
    }
    auto node = std::make_unique<NumberUpdate>();
    node->target = std::move(target.place);
    node->operation = operation;
    const bool hasAmount =
        startsOperand(first) || first == '[' || first == ':' || (first == '.' && isDigit(line_.peekAfter()));
    // Otherwise the amount keeps no root, which the node takes as 1.
    if (hasAmount) node->amount = parseExpression();
    refuseUnopenedParenthesis();
    return node;
}

ActionPtr Parser::parseIncrement(Operator operation) {
    ParsedPlace target = parsePlace(Classify::Yes);
    const int first = line_.skipBlanks();
    if (context_.aborted()) return nullptr;
    const std::string_view rest = line_.rest();
    // Relies on these Operator values being the characters themselves. They replace the operation
    // that the caller passed; "+=" and "--" leave it as it was.
    if (rest.starts_with("*=") || rest.starts_with("/=")) operation = static_cast<Operator>(first);
    // Takes a sign followed by '=' or by itself, such as "+=", "--" or "|=".
    if (rest.size() >= 2 && std::string_view("+-*/|").find(rest[0]) != rest.npos &&
        (rest[1] == '=' || rest[1] == first)) {
        line_.seek(line_.position() + 2);
    } else if (first == '+' || (first == '|' && target.placeClass != PlaceClass::Number)) {
        // A lone '-' is not skipped and becomes the sign of the amount: adding "-5" to 10 gives 5.
        line_.nextChar();
    }
    return parseUpdate(std::move(target), operation, first == '|');
}

}  // namespace tuvak::inline interp
