// Conditions.

#include <algorithm>

#include "interp/flow.h"
#include "interp/functions.h"
#include "interp/relations.h"
#include "interp/scanner.h"
#include "interp/syntax/parser.h"
#include "interp/syntax/prepared_form_steps.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"

namespace tuvak::inline interp {
namespace {

// Turns the text of a condition into a tree of test nodes and evaluates that tree. parseCondition
// reads tests joined by connectors; parseTest strips "!" and chooses between a group, which leads
// back to the connected tests, and a comparison, whose first characters decide between numbers,
// texts and flags. The parser looks ahead on the shared line and seeks back, so the saved
// positions matter. Nodes answer through holds(); some can also describe themselves to a step
// builder through lower(), where false means that holds() has to do the work. After an abort the
// parse functions may return null or a half-filled node.
enum class Connector { And, Or };

// The first character is checked so that the spellings need not be tried behind most operands. A
// single "&" or "|" passes that check but matches no word, so it gives no connector.
std::optional<Connector> takeConnector(InterpreterContext& context) {
    const int first = context.line.skipBlanks();
    if (context.aborted() || (first != '&' && first != '|' && first != '.')) return std::nullopt;
    for (const std::string_view word : {"&&", ".and.", ".and "}) {
        if (matchWordAtCursor(context, word)) return Connector::And;
    }
    for (const std::string_view word : {"||", ".or.", ".or "}) {
        if (matchWordAtCursor(context, word)) return Connector::Or;
    }
    return std::nullopt;
}

/// The relation between two operands, or nothing if the left one stands alone. Without an operator they are compared
/// for equality.
std::optional<Relation> takeRelation(InterpreterContext& context) {
    constexpr std::string_view kEnds = ")?&|.;,}";
    // The test for the end of the line has to come first, as front() needs a character. The marks
    // in kEnds close an operand or begin a connector, so behind them the left operand stands
    // alone.
    if (context.line.skipBlanks() == 0 || kEnds.find(context.line.rest().front()) != kEnds.npos) return std::nullopt;
    // The first spelling that matches wins, so the order of the table counts where one spelling is
    // the beginning of another.
    for (const RelationSpelling& word : kProgramRelations) {
        if (matchWordAtCursor(context, word.text)) return word.relation;
    }
    return Relation::Equal;
}

/// "Not equal" asks whether any operand is equal, and inverts the answer.
constexpr Relation askedOfEach(Relation relation) {
    return relation == Relation::NotEqual ? Relation::Equal : relation;
}

// The sign of the result is the order of the two texts. Apart from the two relations that ignore
// case or accents, bytes are compared, so upper and lower case differ and "ab" comes before "abc".
int compareTexts(Relation relation, std::string_view left, std::string_view right) {
    if (relation == Relation::EqualIgnoringCase) return compareWideNoCase(left, right);
    if (relation != Relation::EqualIgnoringAccents) return left.compare(right);
    return compareNoCaseSkipCodes(left, right, std::max(left.size(), right.size()), Folding::CaseAndAccents);
}

// Compares one number with a list of others, of which one match is enough. holds() takes a short
// way for a single right operand and leaves the rest to holdsComputed(); lower() accepts that
// single operand too, but no list and no lone left side.
struct NumberComparison final : TestNode {
    bool holds(InterpreterContext& context) const override {
        // Two variables or literals, as most comparisons are, are compared where they lie.
        if (right.size() == 1) [[likely]] {
            // A null pointer from either side means that the operand has to be computed, and the
            // test then goes to holdsComputed(). The right side is not asked once the left one has
            // failed.
            const NumericValue* first = left.storedSmall(context);
            const NumericValue* second = first ? right.front().storedSmall(context) : nullptr;
            if (second) {
                return satisfies(askedOfEach(relation), number::compare(*first, *second)) !=
                       (relation == Relation::NotEqual);
            }
        }
        return holdsComputed(context);
    }

    /// Apart from the short way above, which then needs no registers to be saved.
    [[gnu::noinline]] bool holdsComputed(InterpreterContext& context) const {
        const NumericValue value = left.evaluate(context);
        bool any = false;
        // "|=" does not stop at the first match, so the operands behind it are evaluated too, with
        // whatever errors or effects that brings.
        for (const NumberExpression& other : right)
            any |= satisfies(askedOfEach(relation), number::compare(value, other.evaluate(context)));
        // A left operand alone keeps the relation NotEqual: zero sets `any`, and the inversion
        // below makes the test false, while another value makes it true.
        if (right.empty()) any = value.isZero();
        // For "not equal" to 1,2 a value of 2 matches the second operand, `any` is true and the
        // answer false. A value of 3 matches neither and gives true, so the list means "none of
        // these".
        return any != (relation == Relation::NotEqual);
    }

    // A refusal can come after steps.left has been filled, so the caller must not use the steps
    // when this returns false. The call of a text function is tried first because it replaces the
    // steps as a whole.
    bool lower(StepBuilder& builder, TestSteps& steps) const override {
        if (right.size() != 1) return false;
        if (lowerCall(builder, steps)) return true;
        if (!left.lower(builder, steps.left) || !right.front().lower(builder, steps.right)) return false;
        // A literal gets the places of what it is compared with, the operand of "abs" included.
        const NumericValue* left = steps.left.lone ? steps.left.lone : steps.left.magnitudeOf();
        // The locals `left` and `right` hide the operands of the same names from here on. Both are
        // read before a literal is replaced below, so the second replacement still works from the
        // original value of the other side.
        const NumericValue* right = steps.right.lone ? steps.right.lone : steps.right.magnitudeOf();
        if (steps.right.lone && left) steps.right.lone = builder.comparedLiteral(steps.right.lone, *left);
        if (steps.left.lone && right) steps.left.lone = builder.comparedLiteral(steps.left.lone, *right);
        steps.truths = truths();
        steps.lones = steps.left.lone && steps.right.lone;
        return true;
    }

    /// The orders of the two sides that make the test true, as bits (see TestSteps).
    [[nodiscard]] std::uint8_t truths() const {
        // Bit 0 stands for less, bit 1 for equal and bit 2 for greater. NotEqual asks for Equal
        // and inverts: orders -1 and 1 set their bits and 0 does not, which gives 0b101; Equal
        // gives 0b010.
        std::uint8_t bits = 0;
        for (int order = -1; order <= 1; ++order) {
            if (satisfies(askedOfEach(relation), order) != (relation == Relation::NotEqual))
                bits |= static_cast<std::uint8_t>(1U << (order + 1));
        }
        return bits;
    }

    /// A function of texts that lie ready, on either side, compared with a lone operand.
    bool lowerCall(StepBuilder& builder, TestSteps& steps) const {
        if (!builder.lowers()) return false;
        // The left side is tried as the call first, then the right one. Once a call is found, a
        // partner that is not a lone operand ends the attempt, and the other side is not tried.
        for (const bool callFirst : {true, false}) {
            const NumberExpression& called = callFirst ? left : right.front();
            // Declared inside the loop, so that a failed attempt on the left side leaves nothing
            // behind for the right one.
            TextsCall call;
            if (called.places || !called.root || !called.root->lowerTextsCall(builder, call)) continue;
            NumberSteps other;
            if (!(callFirst ? right.front() : left).lower(builder, other) || !other.lone) return false;
            // The truths are counted from left to right, so callFirst has to record on which side
            // the call stood.
            steps = {.other = OtherTest{.call = std::move(call), .compared = other.lone, .callFirst = callFirst},
                     .truths = truths(),
                     .apart = true};
            return true;
        }
        return false;
    }

    NumberExpression left;
    // The default has a meaning: the parser leaves it in place when no relation follows, and the
    // test then reads "is not zero".
    Relation relation = Relation::NotEqual;
    /// Without any, the left operand is compared with zero.
    std::vector<NumberExpression> right;
};

// The counterpart of the number comparison for texts. The left text is built once and held against
// each right one in turn; lower() accepts two operands that are untrimmed literals or readable
// variables.
struct TextComparison final : TestNode {
    struct Operand {
        TextPtr node;
        /// A field is compared without the blanks that fill it up.
        bool trimmed = false;

        // The returned view points into `text`, so it is good only until that string changes. This
        // is why the two sides need separate strings.
        std::string_view evaluate(InterpreterContext& context, std::string& text) const {
            text.clear();
            node->append(context, LineEnds::Separators, text);
            return trimmed ? trimRight(text) : std::string_view(text);
        }
    };

    bool holds(InterpreterContext& context) const override {
        // Two strings are borrowed for the whole test: one keeps the left text, the other is
        // filled again for each right operand. `rightText` must stay valid while the second string
        // is taken.
        ScratchTexts scratch;
        std::string& rightText = scratch.take();
        const std::string_view value = left.evaluate(context, scratch.take());
        // Without right operands the loop is skipped: an empty text sets `any`, which the
        // inversion for NotEqual turns into false, so a text alone is true when it is not empty.
        bool any = right.empty() && value.empty();
        for (const Operand& other : right) {
            any |= satisfies(askedOfEach(relation), compareTexts(relation, value, other.evaluate(context, rightText)));
        }
        return any != (relation == Relation::NotEqual);
    }

    /// Two operands, each a literal or a text variable that lies where reading finds it, compared for each round
    /// by the steps.
    bool lower(StepBuilder& builder, TestSteps& steps) const override {
        // The relation travels as a plain int, which textsHold casts back. `exact` marks the two
        // relations that compare byte for byte.
        TextTest texts{.relation = static_cast<int>(relation),
                       .holds = textsHold,
                       .exact = relation == Relation::Equal || relation == Relation::NotEqual,
                       .inverted = relation == Relation::NotEqual};
        if (right.size() != 1 || !lowerSide(builder, left, texts.left) ||
            !lowerSide(builder, right.front(), texts.right))
            return false;
        if (texts.exact) {
            // With two literals the left one is chosen. With none, `literal` refers to the right
            // side, whose missing text leads to an empty ShortLiteral, and the short form is not
            // used.
            const TextTest::Side& literal = texts.left.literal ? texts.left : texts.right;
            const TextTest::Side& variable = texts.left.literal ? texts.right : texts.left;
            texts.shortLiteral = literal.literal ? ShortLiteral::of(*literal.literal) : ShortLiteral{};
            if (texts.shortLiteral.held) texts.shortVariable = variable.variable;
        }
        // Cleared before the text test is set, so that no numeric operands remain beside it.
        steps = {};
        steps.other = OtherTest{.texts = std::move(texts)};
        steps.apart = true;
        return true;
    }

    // A trimmed operand is refused, since its blanks are cut off in evaluate(), which the steps do
    // not call. A literal is copied into the side; a variable is kept as a pointer, and null means
    // that it cannot be read in place.
    static bool lowerSide(StepBuilder& builder, const Operand& operand, TextTest::Side& side) {
        if (operand.trimmed) return false;
        if (const std::string* literal = operand.node->literalText()) {
            side.literal = *literal;
            return true;
        }
        side.variable = operand.node->plainName() ? builder.readableText(*operand.node->plainName()) : nullptr;
        return side.variable != nullptr;
    }

    // Gives the same answer as holds() does for one right operand, but needs no node, so that its
    // address can be stored in TextTest.
    static bool textsHold(int asked, std::string_view value, std::string_view other) {
        const auto relation = static_cast<Relation>(asked);
        return satisfies(askedOfEach(relation), compareTexts(relation, value, other)) !=
               (relation == Relation::NotEqual);
    }

    Operand left;
    Relation relation = Relation::NotEqual;
    /// Without any, the left operand is compared with the empty text.
    std::vector<Operand> right;
};

// The words "true" and "false". No relation is read behind them, so "true = a" ends in the error
// that parseCondition raises for a leftover "=".
struct Truth final : TestNode {
    explicit Truth(bool truth) : value(truth) {}
    bool holds(InterpreterContext&) const override { return value; }

    bool value;
};

struct FlagTest final : TestNode {
    explicit FlagTest(Place where) : place(std::move(where)) {}
    bool holds(InterpreterContext& context) const override {
        const auto reference = place.resolve(context);
        // A place that cannot be resolved and a flag that yields no value both count as false.
        return reference && readFlag(context, *reference).value_or(false);
    }

    Place place;
};

/// "?name": the variable has no value, as a parameter for which no argument was given.
struct UnsetTest final : TestNode {
    explicit UnsetTest(Place where) : place(std::move(where)) {}
    bool holds(InterpreterContext& context) const override {
        Symbol* symbol = place.resolveName(context);
        const Variable* variable = symbol ? context.variables.findVariable(*symbol) : nullptr;
        // A name without a symbol, or a symbol without a variable, counts as unset as well.
        return !variable || variable->isUnset();
    }

    Place place;
};

// Negates the test it owns. When lowered it adds no step of its own but changes those of the inner
// test.
struct Inversion final : TestNode {
    explicit Inversion(TestPtr node) : test(std::move(node)) {}
    bool holds(InterpreterContext& context) const override { return !test->holds(context); }
    bool lower(StepBuilder& builder, TestSteps& steps) const override {
        if (!test->lower(builder, steps)) return false;
        // A plain number comparison is inverted by flipping its three order bits: 0b010 for equal
        // becomes 0b101. Connected tests and those held in `other` have a flag instead, which is
        // toggled so that two inversions cancel out.
        if (steps.parts.empty() && !steps.other) {
            steps.truths ^= kAllTruths;
        } else {
            steps.inverted = !steps.inverted;
        }
        return true;
    }

    static constexpr std::uint8_t kAllTruths = 0b111;

    TestPtr test;
};

// The test may be null after an aborted parse and is wrapped all the same, so such a tree must not
// be evaluated.
TestPtr invertedIf(bool inverted, TestPtr test) {
    if (!inverted) return test;
    return std::make_unique<Inversion>(std::move(test));
}

// Holds tests in written order, each link with the connector in front of it. The language setting
// is looked up at evaluation, not during parsing, and selects one of two rules that can disagree
// about the same condition.
struct ConnectedTests final : TestNode {
    struct Link {
        Connector connector;
        TestPtr test;
    };

    bool holds(InterpreterContext& context) const override {
        return context.settings().language.version3 ? holdsByRank(context) : holdsInOrder(context);
    }

    /// "And" binds tighter than "or". Every comparison is made, whatever the earlier ones gave.
    bool holdsByRank(InterpreterContext& context) const {
        bool decided = false;
        bool truth = first->holds(context);
        for (const Link& link : links) {
            // `truth` gathers the current run of "and"; an "or" moves it into `decided` and starts
            // a new run with true. For true || false && false the first run sets `decided`, the
            // second ends false, and the whole is true.
            if (link.connector == Connector::Or) decided |= std::exchange(truth, true);
            truth &= link.test->holds(context);
        }
        return decided || truth;
    }

    /// The old rule: a true comparison before "or" and a false one before "and" decide the whole.
    bool holdsInOrder(InterpreterContext& context) const {
        bool truth = first->holds(context);
        for (const Link& link : links) {
            // Stops at true before "or" and at false before "and". For false && a || true the
            // first connector already ends it with false, while the rule by rank gives true.
            if (truth == (link.connector == Connector::Or)) break;
            // The earlier value can be dropped, because true && a and false || a both equal a.
            truth = link.test->holds(context);
        }
        return truth;
    }

    bool lower(StepBuilder& builder, TestSteps& steps) const override {
        steps = {.apart = true, .byRank = builder.language().version3};
        // There is one part more than there are connectors, so link i belongs to part i + 1.
        // Sizing the vector before the loop keeps the references to its parts valid.
        steps.parts.resize(links.size() + 1);
        if (!first->lower(builder, steps.parts.front().test)) return false;
        for (std::size_t index = 0; index < links.size(); ++index) {
            TestSteps::Part& part = steps.parts[index + 1];
            part.afterOr = links[index].connector == Connector::Or;
            if (!links[index].test->lower(builder, part.test)) return false;
        }
        // Two parts allow shorter forms. lonePair needs lone numbers on both sides of both tests;
        // quickPair means that at least one part is a short text test and the other is either
        // kind.
        if (steps.parts.size() == 2) {
            const auto lones = [](const TestSteps::Part& part) { return part.test.lones; };
            steps.lonePair = std::ranges::all_of(steps.parts, lones);
            steps.quickPair = !steps.lonePair && std::ranges::all_of(steps.parts, [&](const TestSteps::Part& part) {
                return lones(part) || part.test.isShortText();
            });
            for (std::size_t index = 0; index < steps.parts.size(); ++index) {
                TestSteps& part = steps.parts[index].test;
                if (!part.isShortText()) continue;
                // Bit 0 marks the first part as a short text test and bit 1 the second, so a
                // number test followed by a text test gives 0b10.
                steps.partKinds |= static_cast<std::uint8_t>(1U << index);
                // The inversion from "not equal" and the one from a surrounding "!" are folded
                // into one: if both are set, they cancel.
                part.other->texts.turned = part.other->texts.inverted != part.inverted;
            }
        }
        return true;
    }

    TestPtr first;
    std::vector<Link> links;
};

/// Whether a comparison or a connector stands in a text, outside quotes and braces.
[[nodiscard]] bool holdsRelation(std::string_view text) {
    constexpr std::string_view kRelationMarks = "=<>~&|?";
    int quote = 0;
    int braces = 0;
    for (const char character : text) {
        const int code = static_cast<unsigned char>(character);
        if (quote != 0 || isQuote(code)) {
            // A quote is closed by the same character that opened it; the other kind inside is
            // ordinary text. Quotes are looked at first, so braces within them are not counted.
            quote = quote == 0 ? code : code == quote ? 0 : quote;
        } else if (character == '{' || character == '}') {
            braces += character == '{' ? 1 : -1;
        } else if (braces == 0 && kRelationMarks.find(character) != kRelationMarks.npos) {
            return true;
        }
    }
    return false;
}

/// Whether the operand behind the comparison operator at the start of `rest` is a quoted text.
[[nodiscard]] bool comparesWithLiteral(std::string_view rest) {
    // Blanks are skipped like operators, so a literal that follows without an operator, which
    // means equality, is found as well.
    const std::size_t operand = rest.find_first_not_of("=!<>~ \t");
    return operand != std::string_view::npos &&
           (isQuote(static_cast<unsigned char>(rest[operand])) || rest[operand] == '@');
}

}  // namespace

TestPtr Parser::parseCondition() {
    TestPtr condition = parseConnectedTests();
    const int next = line_.skipBlanks();
    // In a = b = c the tree is complete after b, and the second "=" is left over. It is reported
    // here because no connector precedes it.
    if (next == '=' || (next == '!' && line_.peekAfter() != '.')) raiseRuntimeError(Error::ConnectorExpected);
    return condition;
}

TestPtr Parser::parseConnectedTests() {
    // Groups lead back into this function, so the object has to live for the whole call.
    const Nesting nesting(*this);
    TestPtr first = parseTest();
    std::vector<ConnectedTests::Link> links;
    while (const auto connector = takeConnector(context_)) links.push_back({*connector, parseTest()});
    // A single test is returned as it is, without a node around it.
    if (links.empty()) return first;
    auto node = std::make_unique<ConnectedTests>();
    node->first = std::move(first);
    node->links = std::move(links);
    return node;
}

TestPtr Parser::parseTest() {
    bool negated = false;
    while (line_.accept('!')) negated = !negated;
    if (context_.aborted()) return nullptr;
    // The negation covers the whole comparison: !a = b inverts the result of a = b, not a.
    return invertedIf(negated, line_.skipBlanks() == '(' && atGroup() ? parseGroup() : parseComparison());
}

/// A parenthesis opens a group of comparisons, unless it is the beginning of a numeric operand: (a+b)*2 > c.
bool Parser::atGroup() const {
    const std::string_view rest = line_.rest();
    const std::size_t closing = findClosing(')');
    // Without a closing parenthesis it is taken as a group, so that parseGroup can report the
    // error.
    if (closing == std::string_view::npos || holdsRelation(rest.substr(0, closing))) return true;
    // When nothing but blanks follows, the search gives npos; the minimum turns that into the end
    // of the text, as substr throws for a start beyond it.
    const std::string_view behind = rest.substr(std::min(rest.find_first_not_of(" \t", closing + 1), rest.size()));
    if (behind.size() < 2) return true;
    constexpr std::string_view kArithmetic = "+-*/";
    if (kArithmetic.find(behind.front()) != kArithmetic.npos) return false;
    // With no relation inside, what follows decides: a relation behind the parenthesis makes it a
    // numeric operand, while a connector, as in (a) && b, leaves it a group.
    return std::ranges::none_of(kProgramRelations,
                                [&](const RelationSpelling& word) { return startsWithNoCase(behind, word.text); });
}

// Expects the scan position at the opening parenthesis. If the closing one is missing, the next
// character picks the error: the end of the statement, a second relation, or something else, where
// a loop has an error of its own.
TestPtr Parser::parseGroup() {
    line_.nextChar();
    TestPtr group = parseConnectedTests();
    if (context_.aborted() || line_.accept(')')) return group;
    const int next = line_.peek();
    if (next == 0 || next == ';') {
        raiseRuntimeError(Error::UnterminatedCondition);
    } else if (next == '=' || next == '!') {
        raiseRuntimeError(Error::ConnectorExpected);
    } else {
        const bool inLoop = context_.flow && currentKeyword(context_) == keywordNamed(".do");
        raiseRuntimeError(inLoop ? Error::BadLoopCondition : Error::MissingRightParenthesis);
    }
    return nullptr;
}

TestPtr Parser::parseComparison() {
    const int first = line_.skipBlanks();
    if (line_.accept('?')) return std::make_unique<UnsetTest>(parseName());
    if (isQuote(first) || first == '@') return parseTextComparison(parseText(), false);
    if (first == '{') {
        // A braced choice such as {a = 1 ? "x" : "y"} yields text if a literal follows the
        // question mark. Other braces are read as numbers below. A missing "}" gives npos, and the
        // whole rest is searched.
        const std::string_view braced = line_.rest().substr(0, findClosing('}'));
        const std::size_t question = findOutsideTokens(braced, "?");
        if (question != std::string_view::npos && comparesWithLiteral(braced.substr(question + 1))) {
            return parseTextComparison(parseText(), false);
        }
    }
    if (isDigit(first) || first == '-' || first == '+' || first == '(' || first == '{') {
        return parseNumberComparison(parseExpression());
    }
    if (startsIdentifier(first)) return parseNamedComparison();
    raiseRuntimeError(Error::UndefinedVariable);
    return nullptr;
}

/// The left operand begins with a name, whose kind decides how both sides are read.
TestPtr Parser::parseNamedComparison() {
    // The name is first scanned just to learn its kind. The position is restored afterwards, since
    // the expression parsers have to read the name again; "true" and "false" return before that
    // and stay consumed.
    const std::size_t start = line_.position();
    const BuiltinFunction* function = takeFunctionName();
    const auto name = function ? std::nullopt : scanIdentifier(context_);
    if (name == "true" || name == "false") return std::make_unique<Truth>(name == "true");
    const bool isCall = function || line_.peek() == '(';
    line_.seek(start);
    if (function && function->yieldsText) return parseTextComparison(parseText(), false);
    if (isCall) return parseNumberComparison(parseExpression());

    ParsedPlace left = parsePlace(Classify::Yes);
    if (context_.aborted()) return nullptr;
    const Variable* variable = left.placeClass == PlaceClass::Flag ? inspect(left.place) : nullptr;
    // Without a value the variable's kind says nothing, so the right side decides below: a quoted
    // literal makes it a text comparison, anything else a numeric one.
    const bool undefined = left.placeClass == PlaceClass::Undefined || (variable && variable->isUnset());
    // Whether a flag is unset is not among the assumptions.
    if (variable && undefined) reusable_ = false;
    if (left.placeClass == PlaceClass::Other) raiseRuntimeError(Error::BadTruthOperand);
    if (left.placeClass == PlaceClass::Flag && !undefined) return parseFlagTest(std::move(left.place));

    if (undefined ? comparesWithLiteral(line_.rest()) : left.placeClass != PlaceClass::Number) {
        line_.seek(start);
        const bool isField = atLoneTextField();
        return parseTextComparison(parseText(), isField);
    }
    // A minus directly behind the name and followed by a blank inverts the test, so "count- "
    // holds when count is zero. In "count-1" it is a subtraction and is left to parseExpression.
    if (line_.rest().starts_with("- ")) {
        line_.nextChar();
        NumberExpression operand;
        operand.root = numberOf(std::move(left.place));
        return invertedIf(true, parseNumberComparison(std::move(operand)));
    }
    line_.seek(start);
    return parseNumberComparison(parseExpression());
}

TestPtr Parser::parseFlagTest(Place place) {
    const bool inverted = line_.peek() == '-';
    if (inverted) line_.nextChar();
    return invertedIf(inverted, std::make_unique<FlagTest>(std::move(place)));
}

// The left operand has been read already. If no relation follows, the list stays empty and the
// node tests for a value other than zero.
TestPtr Parser::parseNumberComparison(NumberExpression left) {
    auto node = std::make_unique<NumberComparison>();
    node->left = std::move(left);
    if (const auto relation = context_.aborted() ? std::nullopt : takeRelation(context_)) {
        node->relation = *relation;
        do node->right.push_back(parseExpression());
        while (takeAlternative());
    }
    return node;
}

TestPtr Parser::parseTextComparison(TextPtr left, bool leftIsField) {
    auto node = std::make_unique<TextComparison>();
    node->left = {std::move(left), leftIsField};
    // Taken before the relation, a minus behind the left text inverts the whole comparison; with
    // nothing behind it, the test holds for an empty text.
    const bool inverted = line_.accept('-');
    if (const auto relation = context_.aborted() ? std::nullopt : takeRelation(context_)) {
        node->relation = *relation;
        do {
            // Two fields are compared alike, or a field would differ from itself.
            const bool trimmed = leftIsField && atLoneTextField();
            // The look ahead for a lone field has to happen before parseText moves past the
            // operand.
            node->right.push_back({parseText(), trimmed});
        } while (takeAlternative());
    }
    return invertedIf(inverted, std::move(node));
}

/// Whether the text expression at the scan position is a field and nothing else.
bool Parser::atLoneTextField() {
    const std::size_t start = line_.position();
    if (context_.aborted() || !startsIdentifier(line_.skipBlanks())) return false;
    const bool isField = parsePlace().place.field.has_value();
    const int next = line_.skipBlanks();
    // A single "|" continues the text expression, while "||" is a connector and ends it.
    const bool continues = next == '+' || next == '[' || (next == '|' && line_.peekAfter() != '|');
    line_.seek(start);
    return isField && !continues;
}

/// Takes the comma in front of a further right operand.
bool Parser::takeAlternative() {
    const std::size_t comma = line_.position();
    if (context_.aborted() || !line_.accept(',')) return false;
    // In a flag assignment a comma may also separate assignments. If one follows, the comma is put
    // back for the caller; otherwise it introduces another value to compare with.
    if (!inFlagAssignment_ || !findAssignmentForm()) return true;
    line_.seek(comma);
    return false;
}

}  // namespace tuvak::inline interp
