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
#include "screen/dialogs.h"

namespace tuvak::inline interp {
namespace {

/// How much of a memo a text takes.
constexpr std::size_t kMemoRoom = kMaxLineLength - 100;

struct Literal final : TextNode {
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
    };

    void append(InterpreterContext& context, LineEnds, std::string& text) const override {
        for (const Part& part : parts) {
            text += part.run;
            if (part.symbol) appendPlainValue(context, part, text);
        }
    }

    static void appendPlainValue(InterpreterContext& context, const Part& part, std::string& text) {
        const Variable* variable = context.variables.findVariable(*part.symbol);
        if (!variable || variable->isUnset()) variable = requireVariable(context, *part.symbol);
        if (!variable) return;
        if (part.format) {
            if (variable->kind == VariableKind::Number) text += formatSubstitutedValue(variable->number, *part.format);
            if (variable->kind == VariableKind::Text) text += formatSubstitutedValue(variable->text, *part.format);
            return;
        }
        if (variable->kind == VariableKind::Number) appendPlainNumber(variable->number, text);
        if (variable->kind == VariableKind::Text) text += variable->text;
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
        const std::size_t start = text.size();
        for (const Piece& piece : pieces) {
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
    if (pieces.size() == 1) return std::move(pieces.front().node);
    auto node = std::make_unique<Concatenation>();
    node->pieces = std::move(pieces);
    return node;
}

struct Substring final : TextNode {
    Substring(TextPtr node, Range bounds) : whole(std::move(node)), range(std::move(bounds)) {}
    void append(InterpreterContext& context, LineEnds lineEnds, std::string& text) const override {
        const std::size_t start = text.size();
        whole->append(context, lineEnds, text);
        const std::string_view value = std::string_view(text).substr(start);
        const auto part = range.overCharacters(context, characterCount(value));
        if (!part) return;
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
        const Variable* plain = place.isPlainName() ? context.variables.findVariable(*place.symbol) : nullptr;
        if (plain && plain->kind == VariableKind::Text) [[likely]] {
            text += plain->text;
            if (lineEnds != LineEnds::Binary && plain->textHoldsNul()) blankFoundNuls(text, start);
            return;
        }
        if (const auto reference = place.resolve(context)) {
            appendReferred(context, *reference, lineEnds, text);
        }
        if (lineEnds != LineEnds::Binary) blankNuls(text, start);
    }

    bool isMemo(InterpreterContext& context) const override {
        const auto reference = place.resolve(context);
        if (reference && reference->field) return reference->field->valueClass == FieldClass::Memo;
        const Variable* variable = reference ? findVariable(context, *reference) : nullptr;
        return variable && variable->kind == VariableKind::MemoryFile;
    }

    void appendReferred(InterpreterContext& context, const VariableReference& reference, LineEnds lineEnds,
                        std::string& text) const {
        Variable* variable = requireVariable(context, *reference.symbol);
        if (!variable) return;
        if (auto* file = variable->objectAs<MemoryFile>()) return appendLines(context, *file, lineEnds, text);
        if (reference.field && reference.field->valueClass == FieldClass::Number) {
            return raiseRuntimeError(Error::WrongVariableKind);
        }
        auto value = readValue(context, reference);
        auto* stored = value ? std::get_if<std::string>(&*value) : nullptr;
        if (!stored) return;
        if (reference.field && reference.field->valueClass == FieldClass::Memo) {
            MemoryFile memo(std::move(*stored));
            return appendLines(context, memo, lineEnds, text);
        }
        text += *stored;
    }

    void appendLines(InterpreterContext& context, MemoryFile& file, LineEnds lineEnds, std::string& text) const {
        const auto range =
            lines ? lines->overLines(context, file) : BlockRange{BlockRange::Mode::Bytes, 1, file.bytes.size()};
        if (!range) return;
        std::string_view part = takeBlockRange(file, *range);
        context.variables.setFlag(SystemVariable::Eof, file.position >= file.bytes.size());
        if (lineEnds != LineEnds::Separators) {
            text += part;
            return;
        }
        if (text.size() + part.size() > kMemoRoom) {
            showMessageBox(place.symbol->name, fromUtf8("Memo je příliš dlouhá!"));
            part = part.substr(0, kMemoRoom - std::min(kMemoRoom, text.size()));
        }
        MemoryFile selection{std::string(part)};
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
    void append(InterpreterContext& context, LineEnds lineEnds, std::string& text) const override {
        (condition->holds(context) ? whenTrue : whenFalse)->append(context, lineEnds, text);
    }

    TestPtr condition;
    TextPtr whenTrue;
    TextPtr whenFalse;
};

}  // namespace

void blankFoundNuls(std::string& text, std::size_t start) {
    for (std::size_t index = start; index < text.size(); index += codedSizeAt(text, index)) {
        if (text[index] == '\0') text[index] = ' ';
    }
}

TextPtr Parser::parseText() {
    const Nesting nesting(*this);
    std::vector<Concatenation::Piece> pieces;
    for (bool trims = false; !context_.aborted();) {
        pieces.push_back({parsePiece(), trims});
        const int next = line_.skipBlanks();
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
    if (context_.aborted() || line_.peek() != '[') return piece;
    return std::make_unique<Substring>(std::move(piece), parseRange());
}

TextPtr Parser::parseQuotedPiece() {
    const int quote = line_.nextChar();
    auto quoted = std::make_unique<QuotedText>();
    std::string run;
    while (!context_.aborted() && appendQuotedRun(context_, quote, run) == QuotedStop::Apostrophe) {
        PlainSubstitution substitution = takePlainSubstitution();
        if (!substitution.symbol) {
            line_.peek();
            continue;
        }
        quoted->parts.push_back({std::exchange(run, {}), substitution.symbol, substitution.format});
    }
    if (quoted->parts.empty()) return std::make_unique<Literal>(std::move(run));
    if (!run.empty()) quoted->parts.push_back({std::move(run), nullptr});
    return quoted;
}

/// Takes the form 'name' or 'name%format' at the scan position if its variable has a plain value. The format holds
/// only letters and a width written in digits, which compute nothing.
Parser::PlainSubstitution Parser::takePlainSubstitution() {
    const std::string_view rest = line_.rest().substr(1);
    const std::string_view form = rest.substr(0, rest.find('\''));
    const std::string_view name = form.substr(0, form.find('%'));
    if (context_.settings().language.repeatedSubstitution || name.empty() || form.size() == rest.size() ||
        !isAsciiLetter(name.front()) || !std::ranges::all_of(name, continuesIdentifier)) {
        return {};
    }
    const bool formatted = name.size() < form.size();
    if (formatted && !std::ranges::all_of(form.substr(name.size() + 1), [](char c) {
            return isAsciiLetter(static_cast<unsigned char>(c)) || isDigit(static_cast<unsigned char>(c));
        })) {
        return {};
    }
    Symbol& symbol = context_.variables.intern(toLowerCz(name));
    const Variable* variable = context_.variables.findVariable(symbol);
    if (!variable || !hasPlainValue(*variable)) return {};
    PlainSubstitution taken{.symbol = &symbol};
    const std::size_t start = line_.position();
    if (formatted) {
        // Nothing inside the form is substituted, its closing apostrophe included.
        const std::size_t substituted = line_.substitutedEnd();
        line_.markSubstituted(line_.length());
        line_.seek(start + name.size() + 2);
        taken.format = scanValueFormat(context_);
        const bool closed = line_.position() == start + form.size() + 1;
        line_.markSubstituted(substituted);
        if (!taken.format || !closed || context_.aborted()) {
            line_.seek(start);
            return {};
        }
    }
    assume({&symbol, Assumption::About::PlainValue});
    line_.seek(start + form.size() + 2);
    return taken;
}

TextPtr Parser::parseNamedPiece() {
    if (const BuiltinFunction* function = takeFunctionName()) return parseTextFunction(*function);
    ParsedPlace parsed = parsePlace();
    auto node = std::make_unique<PlaceText>(std::move(parsed.place));
    if (parsed.placeClass == PlaceClass::Lines && line_.peek() == '[') node->lines = parseRange();
    return node;
}

TextPtr Parser::parseConditionalText() {
    auto node = std::make_unique<ConditionalText>();
    line_.nextChar();
    node->condition = parseConnectedTests();
    if (!expect('?', Error::BadConditionalValue)) return nullptr;
    node->whenTrue = parseText();
    if (!expect(':', Error::BadConditionalValue)) return nullptr;
    node->whenFalse = parseText();
    leaveToRunState(expect('}', Error::BadConditionalValue));
    return node;
}

}  // namespace tuvak::inline interp
