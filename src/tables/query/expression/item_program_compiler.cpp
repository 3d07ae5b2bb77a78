/*
 * Compiles the text of an item program into nested lists of statements that are run later.
 * compile() picks the form by the first word; after that, statements are read one by one, and a
 * guard or a loop reads its own body through the same functions. A run of statements reports what
 * closed it, and whoever opened the block checks that this was the right word. The cursor here and
 * the expression parsers share one scanner, so each continues where the other stopped. Errors are
 * seen through aborted(), which makes the whole result empty.
 */
#include <initializer_list>

#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "tables/query/expression/expression_parser.h"
#include "tables/query/expression/item_statement.h"

namespace tuvak::inline tables {
namespace {

using Kind = ItemStatement::Kind;

constexpr int kDeepestBlock = 100;

/// What ended a run of statements.
enum class Closer : std::uint8_t { Failed, Nothing, Else, End, EndDo, EndCount, Parenthesis };

/// Whether a line is an assignment, told by its first operator.
[[nodiscard]] bool isAssignment(std::string_view line) {
    // Signs inside brackets belong to an index or a name and are skipped, so an "=" in there does
    // not decide.
    int brackets = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        brackets += (c == '[') - (c == ']');
        if (brackets > 0) continue;
        if (c == '=' || ((c == '+' || c == '-') && next == c)) return true;
        if (c == ' ') {
            const std::string_view behind = line.substr(std::min(line.find_first_not_of(' ', i), line.size()));
            // After a blank the next two characters decide: "a += 1" and "a := b" are assignments,
            // "a == 5" and "a <= 5" are not. Written without the blank, "a==5" has been accepted
            // above. When only blanks follow, the search for "=" fails first and front() is not
            // reached.
            return behind.substr(0, 2).find('=') != std::string_view::npos && !behind.starts_with("==") &&
                   std::string_view("=:|+-*/").find(behind.front()) != std::string_view::npos;
        }
        if (std::string_view("<>!~(\";").find(c) != std::string_view::npos) return false;
    }
    return false;
}

class ProgramCompiler {
public:
    ProgramCompiler(ArgumentScanner& arguments, const FieldScope& scope, const ItemProgramOptions& options)
        : cursor_(arguments), scope_(scope), options_(options) {}

    std::optional<ItemProgram> compile() {
        ItemProgram program;
        cursor_.skipBlanks();
        if (cursor_.atLineEnd()) {
            cursor_.finishAnswer();
        } else if (acceptAny({".count(", ".co(", ".pco("})) {
            expect(statements(program), Closer::Parenthesis);
        } else if (acceptAny({".begin_count", ".bco", ".bpco"})) {
            expect(statements(program), Closer::EndCount);
        } else {
            plainLines(program);
        }
        // The results of expect() are not needed above, because a wrong closing word has already
        // been rejected and shows up here.
        return aborted() ? std::nullopt : std::optional(std::move(program));
    }

private:
    bool acceptAny(std::initializer_list<std::string_view> words) {
        return std::ranges::any_of(words, [&](std::string_view word) { return cursor_.accept(word); });
    }

    // A block cut off by the end of the text, or by the end of the counted part, is reported as
    // unclosed; a stray ".else" or ".end" is reported as misplaced.
    static bool expect(Closer found, Closer wanted) {
        if (found == wanted) return true;
        if (found == Closer::Parenthesis) rejectAnswer(Error::UnbalancedParentheses);
        rejectAnswer(found == Closer::Nothing || found == Closer::EndCount ? Error::UnclosedItemBlock
                                                                           : Error::MisplacedElse);
        return false;
    }

    // Decides whether a new line still belongs to the program. A line that begins with any other
    // dotted word does not.
    bool atStatement() const {
        return cursor_.at(".if") || cursor_.at(".do(") || (cursor_.peek() != '.' && isAssignment(cursor_.rest()));
    }
    // Only looks: the word itself stays for evalSelectCondition() to read.
    bool atGuard() const { return cursor_.at(".if") || cursor_.at(".se") || cursor_.at(".sb("); }

    /// Moves to the next statement, over ";" and line ends. False when the text ends first.
    bool skipSeparators(bool overLines = true) {
        do {
            if (overLines ? !cursor_.skipToContent() : (cursor_.skipBlanks(), cursor_.atLineEnd())) return false;
        } while (cursor_.accept(';'));
        return true;
    }

    void plainLines(ItemProgram& program) {
        // A dotted word on the first line is always compiled as a statement, so a wrong one is an
        // error here, while on a later line it just ends the program.
        if (cursor_.peek() == '.') {
            if (!statement(program)) return;
        } else if (!atStatement() && !cursor_.atOneOf("/$)")) {
            // A line with a bare condition guards all that follow.
            ItemStatement guard{.kind = Kind::Guard};
            if (!readCondition(guard)) return;
            furtherLines(guard.body);
            // Without any statement behind the condition there is nothing to guard, and the
            // program stays empty.
            if (!guard.body.empty()) add(program, std::move(guard));
            return;
        }
        furtherLines(program);
    }

    void furtherLines(ItemProgram& program) {
        for (;;) {
            const bool sameLine = skipSeparators(false);
            if (!sameLine && options_.singleLine) return cursor_.finishAnswer();
            if (!sameLine && !cursor_.skipToContent()) return;
            // The closing line is consumed, unlike a line that is no statement, where the cursor
            // goes back to its start for the next reader.
            if (cursor_.atOneOf("/$")) {
                cursor_.arguments().takeRest();
                return;
            }
            // Asked only at the start of a line. What follows ";" on the same line must be a
            // statement, and a faulty one is an error.
            if (!sameLine && !atStatement()) return cursor_.seek(0);
            // A branch that belongs to no block of the program is the caller's: it ends a counted part of its own.
            if (cursor_.at(".else") || !statement(program)) return;
        }
    }

    Closer statements(ItemProgram& program) {
        // No return is needed: the rejection keeps the loop from starting, and the result is
        // Failed.
        if (depth_ >= kDeepestBlock) rejectAnswer(Error::ExpressionTooDeep);
        const ScopedValue deeper(depth_, depth_ + 1);
        while (!aborted()) {
            if (!skipSeparators()) return Closer::Nothing;
            if (cursor_.accept(')')) return Closer::Parenthesis;
            // The longer words come before ".end", which would otherwise match their beginning and
            // leave the rest unread.
            if (acceptAny({".end_count", ".eco", ".epco"})) return Closer::EndCount;
            if (cursor_.accept(".end_do")) return Closer::EndDo;
            if (cursor_.accept(".end")) return Closer::End;
            if (cursor_.accept(".else")) return Closer::Else;
            if (cursor_.atOneOf("/$")) return Closer::Nothing;
            // The result can be ignored, as the loop condition sees a failure that was not
            // corrected.
            statement(program);
        }
        return Closer::Failed;
    }

    static bool add(ItemProgram& program, ItemStatement statement) {
        program.statements.push_back(std::make_shared<const ItemStatement>(std::move(statement)));
        return true;
    }

    /// An empty correction drops the statement.
    bool statement(ItemProgram& program) {
        // A failed attempt leaves `program` as it was, since a statement is added only once it is
        // complete; the corrected line can simply be read in its place.
        while (!readStatement(program)) {
            if (!options_.askCorrection || !options_.askCorrection()) return false;
            cursor_.skipBlanks();
            if (cursor_.atLineEnd()) break;
        }
        return true;
    }

    bool readStatement(ItemProgram& program) {
        if (atGuard()) return guard(program);
        if (cursor_.accept(".do()")) {
            ItemStatement loop{.kind = Kind::Loop};
            // Holds for the body alone, including guards nested in it, and makes ".break" and
            // ".continue" known words there.
            const ScopedValue inside(inLoop_, true);
            return expect(statements(loop.body), Closer::EndDo) && add(program, std::move(loop));
        }
        if (inLoop_ && cursor_.accept(".break")) return add(program, {.kind = Kind::Break});
        if (inLoop_ && cursor_.accept(".continue")) return add(program, {.kind = Kind::Continue});
        if (!cursor_.atOneOf(".)")) return assignment(program);

        const bool loopWord = cursor_.at(".break") || cursor_.at(".continue");
        if (cursor_.peek() == ')') rejectAnswer(Error::UnbalancedParentheses);
        rejectAnswer(loopWord ? Error::OutsideLoop : cursor_.at(".end") ? Error::MisplacedElse : Error::BadConnector);
        return false;
    }

    bool readCondition(ItemStatement& guard) {
        if (!options_.allowConditions) rejectAnswer(Error::ConditionNotAllowed);
        auto condition = aborted() ? std::nullopt : evalSelectCondition(cursor_.arguments(), scope_);
        if (condition) guard.condition = std::move(*condition);
        return condition.has_value();
    }

    bool guard(ItemProgram& program) {
        ItemStatement guard{.kind = Kind::Guard};
        if (!readCondition(guard)) return false;
        // The guarded statement may stand on a later line, but there must be one.
        if (!skipSeparators()) rejectAnswer(Error::EmptyExpression);
        if (depth_ >= kDeepestBlock) rejectAnswer(Error::ExpressionTooDeep);
        if (aborted()) return false;

        if (!cursor_.accept(".begin")) {
            // A chain of guards without blocks recurses too, so it counts towards the same depth
            // limit.
            const ScopedValue deeper(depth_, depth_ + 1);
            return statement(guard.body) && add(program, std::move(guard));
        }
        Closer closer = statements(guard.body);
        // One ".else" switches to the other list. A second one comes back as the closer and is
        // refused below.
        if (closer == Closer::Else) closer = statements(guard.otherwise);
        return expect(closer, Closer::End) && add(program, std::move(guard));
    }

    bool assignment(ItemProgram& program) {
        const std::size_t start = cursor_.position();
        // A new parser for each assignment, so that precedence turned on by "==" or a parenthesis
        // in one does not reach the next. The same parser reads both sides, because the left one
        // tells whether a part range was written.
        ExpressionParser parser(cursor_.arguments(), scope_);
        ItemStatement statement{.target = parser.place()};
        if (!statement.target || !readAssignedValue(parser, statement)) return false;

        const std::size_t end = cursor_.position();
        // The value must end where a statement can end; in "a=1,2" the comma is an error of its
        // own.
        if (!cursor_.atLineEnd() && !cursor_.atOneOf(" \t;)")) {
            rejectAnswer(cursor_.peek() == ',' ? Error::BadFunctionArguments : Error::BadOperator);
            return false;
        }
        // The assignment as written, from the target to the end of the value, kept for the trace
        // at run time.
        statement.source = cursor_.arguments().text().substr(start, end - start);
        return add(program, std::move(statement));
    }

    bool readAssignedValue(ExpressionParser& parser, ItemStatement& statement) {
        const PlacePtr& target = statement.target;
        const char operation = cursor_.skipBlanks();
        // A plain "=" assigns text only to a target with a part range. Without one it is a numeric
        // assignment, and text needs ":=" or "|=".
        const bool asText = cursor_.at("|=") || cursor_.at(":=") ||
                            (operation == '=' && cursor_.peek(1) != '=' && parser.sawPartRange());
        if (asText) {
            statement.kind = Kind::AssignText;
            cursor_.advance(operation == '=' ? 1 : 2);
            if (!target->holdsText()) rejectAnswer(Error::TextOperandExpected);
            if (!aborted()) statement.value = parser.textList();
            // Appending is compiled as joining the old content and the new: the target becomes the
            // first operand, and all that was written on the right is one term behind it.
            if (statement.value && operation == '|') statement.value = makeTextList(target, {{'|', statement.value}});
        } else if (acceptAny({"++", "--"})) {
            // The first character of the sign is the operation, so "++" adds the constant 1 and
            // "--" subtracts it.
            statement.value = makeArithmetic(target, {{operation, makeConstant(NumericValue(1))}});
        } else if (acceptAny({"+=", "-=", "*=", "/="})) {
            parser.usePrecedence();
            // The right side is one term as a whole: with n at 4, "n *= 2+3" gives 4*(2+3), which
            // is 20.
            if (ExpressionPtr rest = parser.arithmetic()) statement.value = makeArithmetic(target, {{operation, rest}});
        } else if (cursor_.accept('=')) {
            // A doubled sign asks for precedence in this one assignment: 1+2*3 is then grouped as
            // 1+(2*3) whatever the settings say.
            if (cursor_.accept('=')) parser.usePrecedence();
            statement.value = parser.arithmetic();
        } else {
            rejectAnswer(Error::BadUtilityParameter);
        }
        return statement.value != nullptr;
    }

    AnswerCursor cursor_;
    const FieldScope& scope_;
    ItemProgramOptions options_;
    int depth_ = 0;
    bool inLoop_ = false;
};

}  // namespace

std::optional<ItemProgram> compileItemProgram(ArgumentScanner& arguments, const FieldScope& scope,
                                              const ItemProgramOptions& options) {
    // After an earlier error nothing of the text is read.
    if (aborted()) return std::nullopt;
    return ProgramCompiler(arguments, scope, options).compile();
}

}  // namespace tuvak::inline tables
