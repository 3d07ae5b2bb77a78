// Text expressions.

#include <algorithm>
#include <cstring>

#include "interp/expressions.h"
#include "interp/functions.h"
#include "interp/line_source.h"
#include "interp/scanner.h"
#include "interp/substitution.h"
#include "interp/syntax/parser.h"
#include "interp/value_format.h"
#include "interp/variable_objects.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/dialogs.h"

namespace tuvak::inline interp {
namespace {

/// How much of a memo a text takes.
constexpr std::size_t kMemoRoom = kMaxLineLength - 100;

struct Literal final : TextNode {
    // The base class's literal pointer aims at this object's own member, so whoever reads the node
    // can borrow the text without calling append. The pointer stays valid only as long as the node
    // does and stays where it was made.
    explicit Literal(std::string text) : value(std::move(text)) { literal = &value; }
    // A copy would lend the text of the original.
    Literal(const Literal&) = delete;
    Literal& operator=(const Literal&) = delete;
    void append(InterpreterContext&, LineEnds, std::string& text) const override { text += value; }

    std::string value;
};

/// A quoted text with 'name' forms whose values are plain: it gives what substitution would, and leaves the line as it
/// is. Each part is a run of the text and then, but for the last, the value of a variable.
struct QuotedText final : TextNode {
    struct Part {
        std::string run;
        Symbol* symbol = nullptr;
        /// What the letters and the width behind a "%" in the form ask for.
        std::optional<ValueFormat> format;
        /// What computes: a width in braces, a range of characters, an expression in place of the value.
        IntegerPtr width;
        std::optional<Range> range;
        std::optional<NumberExpression> expression;
    };

    // Parts are written strictly in order. A part without a symbol can only be the last one,
    // holding the run behind the final form.
    void append(InterpreterContext& context, LineEnds, std::string& text) const override {
        for (const Part& part : parts) {
            text += part.run;
            if (part.symbol) appendPlainValue(context, part, text);
        }
    }

    // The quick lookup comes first; requireVariable is asked only when the variable is missing or
    // unset, and if it gives null the form adds nothing. A flag matches neither kind below and so
    // gives no text either.
    static void appendPlainValue(InterpreterContext& context, const Part& part, std::string& text) {
        const Variable* variable = context.variables.findVariable(*part.symbol);
        if (!variable || variable->isUnset()) variable = requireVariable(context, *part.symbol);
        if (!variable) return;
        if (part.width || part.range || part.expression) return appendComputedValue(context, part, *variable, text);
        if (part.format) {
            if (variable->kind == VariableKind::Number) text += formatSubstitutedValue(variable->number, *part.format);
            if (variable->kind == VariableKind::Text) text += formatSubstitutedValue(variable->text, *part.format);
            return;
        }
        if (variable->kind == VariableKind::Number) appendPlainNumber(variable->number, text);
        if (variable->kind == VariableKind::Text) text += variable->text;
    }

    /// As substitution computes the form: the expression or the value, cut to the range as plain text, formatted.
    [[gnu::noinline]] static void appendComputedValue(InterpreterContext& context, const Part& part,
                                                      const Variable& variable, std::string& text) {
        Value value = part.expression                       ? Value(part.expression->evaluate(context))
                      : variable.kind == VariableKind::Text ? Value(variable.text)
                                                            : Value(variable.number);
        // Evaluating the expression can abort the program, and then the value must not reach the
        // text. The same test follows the width below.
        if (context.aborted()) return;
        if (part.range) {
            // The cut works on the written form, so a number becomes a text here and is formatted
            // as one afterwards. Range bounds count characters while substr counts bytes, hence
            // the conversion through characterOffset.
            std::string whole = formatPlainValue(value, {});
            const std::optional<CharRange> cut = part.range->overCharacters(context, characterCount(whole));
            if (!cut) return;
            const std::size_t start = characterOffset(whole, cut->start);
            value = whole.substr(start, characterOffset(whole, cut->end) - start);
        }
        ValueFormat format = part.format.value_or(ValueFormat());
        if (part.width) {
            const int width = part.width->evaluate(context);
            if (context.aborted()) return;
            // The negative case is removed while the width is still an int: -3 becomes 0, whereas
            // casting first would turn it into a huge size that ends up as kMaxTextLength.
            format.width = std::min(static_cast<std::size_t>(std::max(width, 0)), kMaxTextLength);
        }
        text += formatSubstitutedValue(value, format);
    }

    std::vector<Part> parts;
};

struct Concatenation final : TextNode {
    struct Piece {
        TextPtr node;
        /// It was joined by "|".
        bool trims = false;
    };

    void append(InterpreterContext& context, LineEnds lineEnds, std::string& text) const override {
        // The caller's text may already hold something, and trimming must not reach into it. With
        // "x " already there, the pieces "ab  " and "cd" joined by "|" give "x abcd": start is 2,
        // "ab  " shrinks to "ab", and the blank behind "x" stays.
        const std::size_t start = text.size();
        for (const Piece& piece : pieces) {
            // The trim takes in everything joined so far, not just the piece before, so blanks at
            // the end of several pieces go together.
            if (piece.trims) text.resize(start + trimRight(std::string_view(text).substr(start)).size());
            // A text that lies ready is copied at once, so no assignment can come between.
            if (const std::string* ready = piece.node->lent(context, lineEnds, true)) {
                text += *ready;
            } else {
                piece.node->append(context, lineEnds, text);
            }
        }
    }

    std::vector<Piece> pieces;
};

TextPtr joined(std::vector<Concatenation::Piece> pieces) {
    // A single piece needs no wrapper, and its trims flag can be dropped because parseText makes
    // the first one with false. An empty list, which parseText passes when the run is aborted at
    // entry, gives a node that adds nothing.
    if (pieces.size() == 1) return std::move(pieces.front().node);
    auto node = std::make_unique<Concatenation>();
    node->pieces = std::move(pieces);
    return node;
}

struct Substring final : TextNode {
    Substring(TextPtr node, Range bounds) : whole(std::move(node)), range(std::move(bounds)) {}
    // The whole value is appended first and then cut in place, which saves a second string. Bounds
    // are evaluated after the value, as overCharacters needs its character count.
    void append(InterpreterContext& context, LineEnds lineEnds, std::string& text) const override {
        const std::size_t start = text.size();
        whole->append(context, lineEnds, text);
        const std::string_view value = std::string_view(text).substr(start);
        const auto part = range.overCharacters(context, characterCount(value));
        if (!part) return;
        // Both offsets are taken from value, a view into text, so they must be computed before
        // text changes. The tail goes first, so that the front offset still fits: with "x:
        // abcdef", start 3 and offsets 1 and 4, resize leaves "x: abcd" and erase leaves "x: bcd".
        const std::size_t from = characterOffset(value, part->start);
        text.resize(start + characterOffset(value, part->end));
        text.erase(start, from);
    }

    TextPtr whole;
    Range range;
};

/// A variable, an array element or a field. Flags and numbers give no text.
struct PlaceText final : TextNode {
    explicit PlaceText(Place where) : place(std::move(where)) {
        if (place.isPlainName()) variable = place.symbol;
    }

    void append(InterpreterContext& context, LineEnds lineEnds, std::string& text) const override {
        const std::size_t start = text.size();
        // The common case, a plain name that holds a text, skips resolving the place. Any other
        // kind, or a name not found, takes the longer way below, where errors are raised.
        const Variable* plain = place.isPlainName() ? context.variables.findVariable(*place.symbol) : nullptr;
        if (plain && plain->kind == VariableKind::Text) [[likely]] {
            text += plain->text;
            // The variable knows whether its text holds a NUL, so the scan is paid for only then.
            // Binary output keeps NULs as they are.
            if (lineEnds != LineEnds::Binary && plain->textHoldsNul()) blankFoundNuls(text, start);
            return;
        }
        if (const auto reference = place.resolve(context)) {
            appendReferred(context, *reference, lineEnds, text);
        }
        if (lineEnds != LineEnds::Binary) blankNuls(text, start);
    }

    bool isMemo(InterpreterContext& context) const override {
        // A field is judged by its own class before the variable is looked at, because the symbol
        // of a field reference names the variable that holds the record.
        const auto reference = place.resolve(context);
        if (reference && reference->field) return reference->field->valueClass == FieldClass::Memo;
        const Variable* variable = reference ? findVariable(context, *reference) : nullptr;
        return variable && variable->kind == VariableKind::MemoryFile;
    }

    void appendReferred(InterpreterContext& context, const VariableReference& reference, LineEnds lineEnds,
                        std::string& text) const {
        Variable* variable = requireVariable(context, *reference.symbol);
        if (!variable) return;
        // A memory file is taken line by line or whole and never passes through readValue. Further
        // down, a memo field is wrapped in a temporary MemoryFile, so that its range and line
        // breaks follow the same path.
        if (auto* file = variable->objectAs<MemoryFile>()) return appendLines(context, *file, lineEnds, text);
        if (reference.field && reference.field->valueClass == FieldClass::Number) {
            return raiseRuntimeError(Error::WrongVariableKind);
        }
        auto value = readValue(context, reference);
        auto* stored = value ? std::get_if<std::string>(&*value) : nullptr;
        // Either the read failed or the value is a flag or a number; in both cases nothing is
        // added.
        if (!stored) return;
        if (reference.field && reference.field->valueClass == FieldClass::Memo) {
            MemoryFile memo(std::move(*stored));
            return appendLines(context, memo, lineEnds, text);
        }
        text += *stored;
    }

    void appendLines(InterpreterContext& context, MemoryFile& file, LineEnds lineEnds, std::string& text) const {
        // Without a range the block is the whole file, counted in bytes from 1.
        const auto range =
            lines ? lines->overLines(context, file) : BlockRange{BlockRange::Mode::Bytes, 1, file.bytes.size()};
        if (!range) return;
        std::string_view part = takeBlockRange(file, *range);
        // takeBlockRange has to run first, since the flag reports where the file stands after the
        // take. For a memo field the file is a temporary, yet the flag is set all the same.
        context.variables.setFlag(SystemVariable::Eof, file.position >= file.bytes.size());
        if (lineEnds != LineEnds::Separators) {
            text += part;
            return;
        }
        if (text.size() + part.size() > kMemoRoom) {
            showMessageBox(place.symbol->name, fromUtf8("Memo je příliš dlouhá!"));
            // The inner min keeps the subtraction from wrapping when text is already longer than
            // the room; the part is then cut to nothing. With 10 bytes of room left, the first 10
            // bytes of the part are kept.
            part = part.substr(0, kMemoRoom - std::min(kMemoRoom, text.size()));
        }
        MemoryFile selection{std::string(part)};
        // Splitting into lines and joining again replaces each line end with kMemoLineBreak. The
        // break is put in front of a line, not behind it, so none follows the last one.
        while (const auto line = selection.readLine()) {
            if (selection.lineNumber > 1) text += kMemoLineBreak;
            text += *line;
        }
    }

    Place place;
    /// The range behind a memo or a memory file.
    std::optional<Range> lines;
};

struct ConditionalText final : TextNode {
    // Only the chosen branch is evaluated, so an assignment or an error in the other one does not
    // happen.
    void append(InterpreterContext& context, LineEnds lineEnds, std::string& text) const override {
        (condition->holds(context) ? whenTrue : whenFalse)->append(context, lineEnds, text);
    }

    TestPtr condition;
    TextPtr whenTrue;
    TextPtr whenFalse;
};

}  // namespace

void blankFoundNuls(std::string& text, std::size_t start) {
    // The index advances by whole coded characters, so a byte inside a longer code is never looked
    // at by itself. For that, start must lie at the beginning of a character.
    for (std::size_t index = start; index < text.size(); index += codedSizeAt(text, index)) {
        if (text[index] == '\0') text[index] = ' ';
    }
}

TextPtr Parser::parseText() {
    const Nesting nesting(*this);
    std::vector<Concatenation::Piece> pieces;
    // trims belongs to the operator in front of a piece and is carried into the next round: a + b
    // | c yields false, false, true.
    for (bool trims = false; !context_.aborted();) {
        pieces.push_back({parsePiece(), trims});
        const int next = line_.skipBlanks();
        // A doubled bar is no join: it is left on the line and ends the text, for whoever called
        // to read.
        trims = next == '|' && line_.peekAfter() != '|';
        if (!trims && next != '+') break;
        line_.nextChar();
    }
    return joined(std::move(pieces));
}

TextPtr Parser::parsePiece() {
    const int first = line_.skipBlanks();
    TextPtr piece = first == '{'                     ? parseConditionalText()
                    : isQuote(first) || first == '@' ? parseQuotedPiece()
                                                     : parseNamedPiece();
    // The bracket must follow the piece directly, as no blanks are skipped here. Behind a memo or
    // a memory file, parseNamedPiece has already taken a first bracket as a range of lines, so one
    // seen here cuts characters from the result.
    if (context_.aborted() || line_.peek() != '[') return piece;
    return std::make_unique<Substring>(std::move(piece), parseRange());
}

TextPtr Parser::parseQuotedPiece() {
    const int quote = line_.nextChar();
    auto quoted = std::make_unique<QuotedText>();
    std::string run;
    // Each round reads up to the closing quote or an apostrophe. With a plain variable x, "Dear
    // 'x'!" becomes the part "Dear " with x and a last part "!" without a symbol.
    while (!context_.aborted() && appendQuotedRun(context_, quote, run) == QuotedStop::Apostrophe) {
        PlainSubstitution substitution = takePlainSubstitution();
        if (!substitution.symbol) {
            // The form cannot be kept as a part, so peek is called for its effect on the line:
            // ordinary substitution replaces the form, and the next round reads on into the same
            // run.
            line_.peek();
            continue;
        }
        quoted->parts.push_back({std::exchange(run, {}), substitution.symbol, substitution.format,
                                 std::move(substitution.width), std::move(substitution.range),
                                 std::move(substitution.expression)});
    }
    // No form was kept, so the whole text is known now and can be lent as a literal.
    if (quoted->parts.empty()) return std::make_unique<Literal>(std::move(run));
    if (!run.empty()) quoted->parts.push_back({std::move(run), nullptr});
    return quoted;
}

/// Takes the form 'name' or 'name%format' at the scan position if its variable has a plain value. The format holds
/// only letters and a width written in digits, which compute nothing; or else the name has a range, a format with a
/// width in braces or an expression behind it (takeComputedSubstitution).
Parser::PlainSubstitution Parser::takePlainSubstitution() {
    // The scan position must be on the opening apostrophe, which substr skips. For 'cena%r8' the
    // form is cena%r8, the name cena and the tail %r8.
    const std::string_view rest = line_.rest().substr(1);
    const std::string_view form = rest.substr(0, rest.find('\''));
    const std::string_view name = form.substr(0, std::ranges::find_if_not(form, continuesIdentifier) - form.begin());
    // If no closing apostrophe is found, form takes all of rest and the sizes agree. Returning an
    // empty result leaves the form to ordinary substitution.
    if (context_.settings().language.repeatedSubstitution || name.empty() || form.size() == rest.size() ||
        !isAsciiLetter(name.front())) {
        return {};
    }
    const std::string_view tail = form.substr(name.size());
    const bool formatted = tail.starts_with('%');
    const bool plainFormat =
        formatted && std::ranges::all_of(tail.substr(1), [](char c) {
            return isAsciiLetter(static_cast<unsigned char>(c)) || isDigit(static_cast<unsigned char>(c));
        });
    Symbol& symbol = context_.variables.intern(toLowerCz(name));
    const Variable* variable = context_.variables.findVariable(symbol);
    if (!variable || !hasPlainValue(*variable)) return {};
    PlainSubstitution taken{.symbol = &symbol};
    const std::size_t start = line_.position();
    if (!tail.empty() && !plainFormat) {
        if (!takeComputedSubstitution(name.size(), tail, *variable, taken)) return {};
    } else if (formatted) {
        // Nothing inside the form is substituted, its closing apostrophe included.
        const std::size_t substituted = line_.substitutedEnd();
        line_.markSubstituted(line_.length());
        // The 2 covers the opening apostrophe and the "%". If 'cena%r8' starts at 10, the format
        // starts at 16 and the closing apostrophe is at 18, which is start plus the form's 7
        // characters plus 1. A scan that stops anywhere else has not understood the whole format.
        line_.seek(start + name.size() + 2);
        taken.format = scanValueFormat(context_);
        const bool closed = line_.position() == start + form.size() + 1;
        line_.markSubstituted(substituted);
        if (!taken.format || !closed || context_.aborted()) {
            line_.seek(start);
            return {};
        }
    }
    // The parsed node is right only while the variable keeps a plain value, so that is recorded.
    // It happens after the last way out, so a rejected form records no assumption.
    assume({&symbol, Assumption::About::PlainValue});
    line_.seek(start + form.size() + 2);
    return taken;
}

namespace {

/// A name in small letters or a whole number in digits, and where it ends.
[[nodiscard]] std::size_t simpleOperandEnd(std::string_view text, std::size_t at) {
    // A result equal to the given position means there is no operand. From 0, "a1+b" gives 2 and
    // "12ab" gives 2, but "Ab" gives 0, since a capital letter does not count.
    const std::size_t start = at;
    if (at < text.size() && isDigit(static_cast<unsigned char>(text[at]))) {
        while (at < text.size() && isDigit(static_cast<unsigned char>(text[at]))) ++at;
        return at;
    }
    if (at >= text.size() || text[at] < 'a' || text[at] > 'z') return start;
    while (at < text.size() &&
           ((text[at] >= 'a' && text[at] <= 'z') || isDigit(static_cast<unsigned char>(text[at])) || text[at] == '_')) {
        ++at;
    }
    return at;
}

/// Whether the text is "[a:b]", "%letters{a}", "[a:b]%letters{a}" or "%letters digits" behind a range, or operators
/// each with a simple operand: forms that read no further than they seem to.
[[nodiscard]] bool isSimpleTail(std::string_view tail) {
    // Every index is checked against the size before it is read. For "[2:n]%l{w}" the operands end
    // at 2 and 4, at becomes 5, the letters end at 7, and the operand in braces ends at 9, the
    // last character.
    std::size_t at = 0;
    if (tail.starts_with('[')) {
        const std::size_t first = simpleOperandEnd(tail, 1);
        if (first == 1 || first >= tail.size() || tail[first] != ':') return false;
        const std::size_t second = simpleOperandEnd(tail, first + 1);
        if (second == first + 1 || second >= tail.size() || tail[second] != ']') return false;
        at = second + 1;
    } else if (!tail.starts_with('%')) {
        while (at < tail.size()) {
            if (std::string_view("+-*/").find(tail[at]) == std::string_view::npos) return false;
            const std::size_t end = simpleOperandEnd(tail, at + 1);
            // An operator needs an operand right behind it, so "+-2" and a trailing "+" are
            // refused.
            if (end == at + 1) return false;
            at = end;
        }
        return true;
    }
    if (at == tail.size()) return true;
    if (tail[at] != '%') return false;
    for (++at; at < tail.size() && isAsciiLetter(static_cast<unsigned char>(tail[at])); ++at) {
    }
    if (at == tail.size()) return true;
    if (tail[at] != '{') return std::ranges::all_of(tail.substr(at), [](char c) { return isDigit(c); });
    const std::size_t end = simpleOperandEnd(tail, at + 1);
    return end > at + 1 && end + 1 == tail.size() && tail[end] == '}';
}

}  // namespace

// The tail is first checked by its looks and then read by the real parser, with substitution held
// off by marking the whole line as done. The result counts only if parsing ends exactly on the
// closing apostrophe. On false, taken may be partly filled and has to be dropped, as the caller
// does.
bool Parser::takeComputedSubstitution(std::size_t nameLength, std::string_view tail, const Variable& variable,
                                      PlainSubstitution& taken) {
    // An expression is one of numbers; one that begins with a text joins texts, which may hold anything.
    const bool computes = !tail.starts_with('[') && !tail.starts_with('%');
    if (!isSimpleTail(tail) || (computes && variable.kind != VariableKind::Number)) return false;
    const std::size_t start = line_.position();
    const std::size_t tailStart = line_.position() + 1 + nameLength;
    const std::size_t closing = tailStart + tail.size();
    const std::size_t substituted = line_.substitutedEnd();
    const bool calledBefore = hasCalls_;
    line_.markSubstituted(line_.length());
    const auto giveUp = [&] {
        line_.markSubstituted(substituted);
        line_.seek(start);
        return false;
    };
    if (computes) {
        // The expression is read from the name itself, not from the tail, so that precedence
        // holds: in a+b*2 the product is taken first.
        line_.seek(start + 1);
        taken.expression = parseExpression();
    } else {
        line_.seek(tailStart);
        if (line_.peek() == '[') taken.range = parseRange();
        if (!aborted() && line_.accept('%')) {
            const std::size_t letters = line_.position();
            while (isAsciiLetter(line_.peek())) line_.nextChar();
            const std::string format(line_.text().substr(letters, line_.position() - letters));
            const bool computedWidth = line_.peek() == '{';
            if (computedWidth) {
                line_.nextChar();
                taken.width = parseInteger();
                if (!aborted() && line_.peek() != '}') return giveUp();
                line_.nextChar();
            } else {
                while (isDigit(line_.peek())) line_.nextChar();
            }
            // The letters, and the digits of a fixed width, read as substitution reads them.
            const std::string written(line_.text().substr(letters, line_.position() - letters));
            // Both strings were copied before this point because the line they come from is set
            // aside here. scanValueFormat then sees the format alone and cannot read on into the
            // rest of the quoted text. A width in braces is left out of it, as its value is known
            // only when the text is evaluated.
            const ScopedValue aside(context_.line, StatementLine(context_));
            context_.line.load(computedWidth ? format : written);
            taken.format = scanValueFormat(context_);
            // Anything left over means that the format was understood only in part.
            if (!context_.line.atEnd()) taken.format.reset();
            if (!taken.format) return giveUp();
        }
    }
    // Besides ending in the right place, the form must not have brought in the first call of what
    // is being parsed; a name in it that turns out to be a function leaves it to substitution.
    if (aborted() || line_.position() != closing || (hasCalls_ && !calledBefore)) return giveUp();
    line_.markSubstituted(substituted);
    return true;
}

TextPtr Parser::parseNamedPiece() {
    // Functions are tried before places, so a function name is never read as a variable.
    if (const BuiltinFunction* function = takeFunctionName()) return parseTextFunction(*function);
    ParsedPlace parsed = parsePlace();
    auto node = std::make_unique<PlaceText>(std::move(parsed.place));
    if (parsed.placeClass == PlaceClass::Lines && line_.peek() == '[') node->lines = parseRange();
    return node;
}

TextPtr Parser::parseConditionalText() {
    auto node = std::make_unique<ConditionalText>();
    // Takes the opening brace that parsePiece has only looked at. The first text ends by itself at
    // ":", which is neither of the joining operators.
    line_.nextChar();
    node->condition = parseConnectedTests();
    if (!expect('?', Error::BadConditionalValue)) return nullptr;
    node->whenTrue = parseText();
    if (!expect(':', Error::BadConditionalValue)) return nullptr;
    node->whenFalse = parseText();
    // By now both branches are parsed, so the node is returned even if the closing brace is
    // missing; the error is left for the run state to report.
    leaveToRunState(expect('}', Error::BadConditionalValue));
    return node;
}

}  // namespace tuvak::inline interp
