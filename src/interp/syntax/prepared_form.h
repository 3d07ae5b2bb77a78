#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "interp/prepared_forms.h"
#include "interp/syntax/parser.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {

/// The ways in which a place of a line can be read.
enum class Grammar : std::uint8_t {
    Number,
    Integer,
    Text,
    Condition,
    Assignment,
    Increment,
    Decrement,
    Arguments,
    Name,
    Place,
    /// The signs and the variable's name in front of the other arguments of a table statement.
    TableHead,
};

/// The switches that change how a text is parsed.
inline unsigned syntaxSwitches(const LanguageSettings& language) {
    return language.precedence | language.identifierLexer << 1 | language.version3 << 2 | language.substitution << 3 |
           language.repeatedSubstitution << 4;
}
/// Those of the calling thread. They are worked out again only once a switch of any thread may have changed, which is
/// seldom beside how often a kept form is looked at.
inline unsigned syntaxSwitches() {
    struct Seen {
        std::uint64_t changes = ~std::uint64_t{0};
        unsigned switches = 0;
    };
    thread_local Seen seen;
    const std::uint64_t changes = settingsChanges();
    if (seen.changes != changes) [[unlikely]]
        seen = {.changes = changes, .switches = syntaxSwitches(settings().language)};
    return seen.switches;
}

/// What was parsed at one place of a line.
class PreparedForm {
public:
    Grammar grammar = Grammar::Number;
    std::size_t start = 0;
    std::size_t end = 0;
    unsigned switches = 0;
    std::vector<Assumption> assumptions;
    std::unique_ptr<Node> root;
    /// No function is called, so evaluating it runs no other line.
    bool callsNothing = false;
    /// Only blanks stand in front of it.
    bool opensLine = false;
    /// It opens the line, reaches its end and calls no function.
    bool standsAlone = false;
    /// A form that is being evaluated is not replaced.
    bool running = false;
    std::unique_ptr<PreparedForm> next;
    /// The shape of the variables under which the assumptions were last found to hold, if only a change of shape can
    /// make them fail; else 0.
    mutable std::uint64_t checkedShape = 0;

    [[nodiscard]] bool isValid(Variables& variables) const { return isValid(variables, syntaxSwitches()); }
    /// Where the caller knows the switches in force.
    [[nodiscard]] bool isValid(Variables& variables, unsigned currentSwitches) const {
        if (switches != currentSwitches) return false;
        return checkedShape == variables.shape() || assumptionsHold(variables);
    }

private:
    [[nodiscard]] bool assumptionsHold(Variables& variables) const;
};

inline PreparedForm* findPreparedForm(const PreparedForms* forms, std::size_t start, Grammar grammar) {
    PreparedForm* form = forms ? forms->first() : nullptr;
    while (form && (form->start != start || form->grammar != grammar)) form = form->next.get();
    return form;
}

inline PreparedForm* findPreparedForm(const StatementLine& line, Grammar grammar) {
    return findPreparedForm(line.preparedForms(), line.position(), grammar);
}

/// The form of this place and grammar if it is kept, still holds and calls no function; else null.
inline PreparedForm* findSelfContainedForm(const PreparedForms* forms, std::size_t start, Grammar grammar,
                                           Variables& variables) {
    PreparedForm* form = findPreparedForm(forms, start, grammar);
    return form && form->callsNothing && form->isValid(variables) ? form : nullptr;
}

using ParseFunction = std::unique_ptr<Node> (*)(Parser& parser);

/// Parses at the scan position. The form goes to the line's prepared forms if it can be used again, and else into
/// `temporary`. Null after an error, or if `parse` found nothing.
PreparedForm* parseForm(InterpreterContext& context, Grammar grammar, ParseFunction parse,
                        std::unique_ptr<PreparedForm>& temporary);

/// Hands what stands at the scan position to `use`, parsed now or earlier, with the scan behind it.
/// False if there is nothing or an error was raised.
template <typename Root, typename Use>
[[nodiscard]] inline bool withParsed(InterpreterContext& context, Grammar grammar, ParseFunction parse, Use use) {
    std::unique_ptr<PreparedForm> temporary;
    PreparedForm* form = findPreparedForm(context.line, grammar);
    if (form && form->isValid(context.variables)) [[likely]] {
        context.line.seek(form->end);
    } else if (form = parseForm(context, grammar, parse, temporary); !form) {
        return false;
    }
    const ScopedValue running(form->running, true);
    use(static_cast<const Root&>(*form->root));
    return !context.aborted();
}

}  // namespace tuvak::inline interp
