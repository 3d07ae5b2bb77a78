/*
 * Parses one place of a line into a form and keeps it, so that later runs can skip the parse while
 * its assumptions about the variables hold. parseForm() hands a reusable form to the line's
 * PreparedForms, which holds one for each start and grammar; otherwise the form stays with the
 * caller. isValid() decides on reuse and goes on to assumptionsHold() only when the shape of the
 * variables is not the one last checked.
 */
#include "interp/syntax/prepared_form.h"

namespace tuvak::inline interp {

PreparedForms::PreparedForms() = default;
PreparedForms::PreparedForms(PreparedForms&& other) noexcept { *this = std::move(other); }

PreparedForms& PreparedForms::operator=(PreparedForms&& other) noexcept {
    first_ = std::move(other.first_);
    // Points into the list that has just moved, so the source must not keep it.
    loneAssignment_ = std::exchange(other.loneAssignment_, nullptr);
    assignmentStarts_ = std::exchange(other.assignmentStarts_, {});
    return *this;
}

// Unlinks one form at a time; otherwise each would destroy its successor from within its own
// destructor, as deep as the list is long.
PreparedForms::~PreparedForms() {
    while (first_) first_ = std::move(first_->next);
}

void PreparedForms::keep(std::unique_ptr<PreparedForm> form) {
    if (form->grammar == Grammar::Assignment && form->start < assignmentStarts_.size())
        assignmentStarts_.set(form->start);
    if (form->grammar == Grammar::Assignment && form->opensLine)
        loneAssignment_ = form->standsAlone ? form.get() : nullptr;
    std::unique_ptr<PreparedForm>* link = &first_;
    while (*link && ((*link)->start != form->start || (*link)->grammar != form->grammar)) link = &(*link)->next;
    // The rest of the list is taken over first, since the assignment below destroys the old form
    // and all that still hangs on it.
    if (*link) form->next = std::move((*link)->next);
    *link = std::move(form);
}

bool PreparedForm::assumptionsHold(Variables& variables) const {
    bool lasting = true;
    for (const Assumption& assumption : assumptions) {
        if (!assumption.holds(variables)) return false;
        lasting = lasting && assumption.lastsWhileShapeStays(variables);
    }
    // A single assumption that can fail under the same shape keeps the form from this shortcut.
    if (lasting) checkedShape = variables.shape();
    return true;
}

PreparedForm* parseForm(InterpreterContext& context, Grammar grammar, ParseFunction parse,
                        std::unique_ptr<PreparedForm>& temporary) {
    StatementLine& line = context.line;
    const PreparedForm* older = findPreparedForm(line, grammar);
    // Noted before the parse, which may take the older form away. Replacing a running form would
    // destroy nodes still being evaluated.
    const bool olderIsRunning = older && older->running;
    const std::size_t start = line.position();

    // An indented line is as much a line of its own as one that starts in the first column.
    const bool opensLine = start == 0 || line.text().find_first_not_of(" \t") >= start;
    Parser parser(context);
    std::unique_ptr<Node> root = context.aborted() ? nullptr : parse(parser);
    if (!root || context.aborted()) return nullptr;

    temporary.reset(new PreparedForm{.grammar = grammar,
                                     .start = start,
                                     .end = line.position(),
                                     .switches = syntaxSwitches(),
                                     .assumptions = parser.takeAssumptions(),
                                     .root = std::move(root),
                                     .callsNothing = !parser.hasCalls(),
                                     .opensLine = opensLine,
                                     .standsAlone = opensLine && line.atEnd() && !parser.hasCalls()});
    // Taken before ownership may pass to the line, which leaves `temporary` empty.
    PreparedForm* form = temporary.get();
    // A substitution during the parse has taken the forms away from the line.
    if (line.preparedForms() && parser.reusable() && !olderIsRunning) line.preparedForms()->keep(std::move(temporary));
    return form;
}

}  // namespace tuvak::inline interp
