#pragma once

#include <bitset>
#include <cstddef>
#include <memory>

namespace tuvak::inline interp {

class PreparedForm;

/// The expressions, conditions and assignments that were parsed from one program line. Whoever keeps the line keeps one
/// of these beside it and hands both to StatementLine::load; the evaluators then parse each place of the line only
/// once. No program can tell: a form is parsed again when a switch or the kind of a variable it depends on has changed.
/// The forms belong to one thread and to one set of variables.
class PreparedForms {
public:
    PreparedForms();
    ~PreparedForms();
    PreparedForms(PreparedForms&&) noexcept;
    PreparedForms& operator=(PreparedForms&&) noexcept;

    /// The forms are few, so they are a chain.
    PreparedForm* first() const { return first_.get(); }
    /// Whether an assignment has been found at this place of the line; only places near its start are remembered.
    [[nodiscard]] bool haveAssignmentAt(std::size_t position) const {
        return position < assignmentStarts_.size() && assignmentStarts_[position];
    }
    /// The assignment that is the whole line, if it calls nothing and so can run without the line being loaded.
    PreparedForm* loneAssignment() const { return loneAssignment_; }
    /// Keeps a form, in place of an older one of the same place and grammar.
    void keep(std::unique_ptr<PreparedForm> form);

private:
    std::unique_ptr<PreparedForm> first_;
    PreparedForm* loneAssignment_ = nullptr;
    std::bitset<64> assignmentStarts_;
};

}  // namespace tuvak::inline interp
