/*
 * Supplies the helpers that the parsing methods share: bounded recursion, checked punctuation, the
 * search for a matching bracket, and the record of what a parse took for granted about variables.
 * inspect() looks a name up and passes what it found, or that nothing was there, to assume(),
 * which keeps one entry per symbol and subject. Names with computed indexes make the parse not
 * reusable instead.
 */
#include "interp/syntax/parser.h"

#include <algorithm>

#include "interp/thread_state.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"

namespace tuvak::inline interp {

namespace {

constexpr int kMaxNesting = 64;

}  // namespace

std::string& ScratchTexts::takeNew() {
    std::vector<std::unique_ptr<std::string>>& texts = interpreterThread().scratchTexts.get().texts;
    // The store holds pointers, so its growth does not move texts that are already lent.
    return *texts.emplace_back(std::make_unique<std::string>());
}

bool hasPlainValue(const Variable& variable) {
    if (variable.kind == VariableKind::Number) return true;
    const auto isSpecial = [](unsigned char byte) {
        return byte < ' ' || byte == '\\' || byte == '@' || isQuote(byte);
    };
    // An empty text counts as plain.
    return variable.kind == VariableKind::Text && !variable.text.starts_with("<*") &&
           std::none_of(variable.text.begin(), variable.text.end(), isSpecial);
}

Parser::Nesting::Nesting(Parser& parser) : parser_(parser) {
    if (++parser_.depth_ > kMaxNesting) raiseRuntimeError(Error::UnbalancedParentheses);
}

// After an error the character is not consumed, even if it is there.
bool Parser::expect(char character, Error error) {
    if (!context_.aborted() && line_.accept(character)) return true;
    raiseRuntimeError(error);
    return false;
}

std::size_t Parser::findClosing(char bracket) const {
    const std::string_view rest = line_.rest();
    const bool escapes = context_.settings().language.identifierLexer;
    int depth = 0;
    int quote = 0;
    for (std::size_t index = 0; index < rest.size(); ++index) {
        const int character = static_cast<unsigned char>(rest[index]);
        // The bytes of a token are skipped whole, since they may look like quotes or brackets.
        if (isTokenAt(rest, index)) {
            index += kTokenSize - 1;
        } else if (quote != 0) {
            if (character == '\\' && escapes) ++index;
            if (character == quote) quote = 0;
        } else if (isQuote(character)) {
            quote = character;
        } else if (rest[index] == rest[0]) {
            // The first character is the opening bracket and brings the depth to 1: in {a{b}c} the
            // brace at index 4 lowers it from 2 to 1, and the one at 6 is the answer.
            ++depth;
        } else if (character == bracket && --depth == 0) {
            return index;
        }
    }
    return std::string_view::npos;
}

void Parser::assume(const Assumption& assumption) {
    const auto same = [&](const Assumption& known) {
        return known.symbol == assumption.symbol && known.about == assumption.about;
    };
    if (std::none_of(assumptions_.begin(), assumptions_.end(), same)) assumptions_.push_back(assumption);
}

/// The variable that the name of a place has now, on which the parse is going to depend.
Variable* Parser::inspect(const Place& place) {
    if (!place.nameIndexes.empty()) reusable_ = false;
    Symbol* symbol = context_.aborted() ? nullptr : place.resolveName(context_);
    if (!symbol) return nullptr;
    Variable* variable = context_.variables.findVariable(*symbol);
    if (!variable) {
        assume({symbol, Assumption::About::Absence});
    } else {
        assume(
            {symbol, Assumption::About::Kind, variable->kind, variable->isRecord() ? variable->object->serial() : 0});
    }
    return variable;
}

}  // namespace tuvak::inline interp
