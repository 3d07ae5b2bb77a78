#include "forms/held_form.h"

#include <utility>

#include "forms/form_definition.h"
#include "forms/form_update.h"
#include "interp/context.h"
#include "runtime/run_state.h"
#include "tables/storage/layout.h"

namespace tuvak::inline forms {
namespace {

/// Gives the variable's table and record to the form's group for a scope, and back afterwards, also when an abort
/// unwinds.
class BorrowedTable {
public:
    BorrowedTable(DataFileVariable& variable, FormState& form)
        : file_(*variable.file()), variable_(variable), group_(form.groups.front()) {
        group_.layout = std::move(file_.layout);
        std::swap(group_.current.record, variable_.record());
        std::swap(group_.current.read, variable_.storedCopy());
    }
    BorrowedTable(const BorrowedTable&) = delete;
    BorrowedTable& operator=(const BorrowedTable&) = delete;
    ~BorrowedTable() {
        file_.layout = std::move(group_.layout);
        std::swap(group_.current.record, variable_.record());
        std::swap(group_.current.read, variable_.storedCopy());
    }

private:
    DataFile& file_;
    DataFileVariable& variable_;
    FormGroup& group_;
};

}  // namespace

HeldForm* heldFormOf(DataFileVariable& variable) {
    DataFile* file = variable.file();
    return file ? dynamic_cast<HeldForm*>(file->attachment.get()) : nullptr;
}

std::unique_ptr<DataFileVariable> compileHeldForm(InterpreterContext& context) {
    auto held = std::make_unique<HeldForm>();
    FormState& form = held->form;
    const CurrentFormScope current(form);
    if (parseFormDefinition(context, form) != DefinitionResult::Compiled || form.groups.empty() ||
        !form.groups.front().layout) {
        for (FormGroup& group : form.groups)
            if (group.layout) releaseLayoutChain(*group.layout);
        return nullptr;
    }
    FormGroup& group = form.groups.front();
    auto variable = std::make_unique<DataFileVariable>(std::move(group.layout), OpenMode::Update);
    variable->record() = group.current.record;
    variable->storedCopy() = group.current.read;
    variable->file()->attachment = std::move(held);
    return variable;
}

RecordNumber editHeldForm(InterpreterContext& context, DataFileVariable& variable, RecordNumber number) {
    HeldForm* held = heldFormOf(variable);
    if (!held) return 0;
    FormState& form = held->form;
    const CurrentFormScope current(form);
    const BorrowedTable borrowed(variable, form);
    if (editOneRecord(context, form, number) != EditResult::Ended) return 0;
    return form.group().current.number;
}

void closeHeldForm(InterpreterContext& context, DataFileVariable& variable) {
    HeldForm* held = heldFormOf(variable);
    if (!held) return;
    const CurrentFormScope current(held->form);
    const BorrowedTable borrowed(variable, held->form);
    updateTableAfterForm(context, held->form, false);
}

}  // namespace tuvak::inline forms
