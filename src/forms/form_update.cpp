/*
 * When a form ends, lists the records that bear station marks and writes them back unmarked, then
 * releases the layouts and sets $strlen and $vstak. The report is opened by the first group that
 * needs it and shared by the later ones. The order matters: the tables are read and written
 * through the layouts, so these are released only after the pass over the groups is done.
 */
#include "forms/form_update.h"

#include "forms/station_marks.h"
#include "interp/context.h"
#include "print/paged_output.h"
#include "print/print_job.h"
#include "runtime/coded_text.h"
#include "runtime/run_state.h"
#include "tables/query/links/linked_records.h"
#include "tables/values/field_walker.h"

namespace tuvak::inline forms {
namespace {

constexpr std::string_view kHeading = "Aktualizace tabulky ";
constexpr std::string_view kHeadingEnd = " formulářovým vstupem";
constexpr std::string_view kCorrectedTitle = "******Opravené řádky******";
constexpr std::string_view kAddedTitle = "******Nové řádky******";
constexpr std::string_view kDeletedLine = "****Zrušen****";
constexpr int kBlankLinesBetweenGroups = 2;

/// Lists the records that this station marked, under the heading of their kind, and writes them back without the
/// mark. The old image of each record, for its index keys, is the record as just read. False when one could not be
/// written: the records after it keep their marks.
bool clearMarkedRecords(InterpreterContext& context, FormGroup& group, print::PagedOutput& report) {
    Table& table = group.table();
    const RelationDefinition& definition = *group.layout->definition;
    bool correctedShown = false;
    bool addedShown = false;
    report.outputLine(fromUtf8(kHeading) + definition.name + fromUtf8(kHeadingEnd));
    report.outputBlankLines(1);
    // A copy, so that reading through the table leaves the group's current record as it is.
    Record record = group.current.record;
    for (RecordNumber number = 1; !context.aborted(); ++number) {
        // No count is asked for: the first number that cannot be read ends the pass.
        if (!wasRead(table.read(number, record))) break;
        if (!isMarkedRecord(definition, record)) continue;
        const bool added = isAddedRecord(record);
        if (!added && !correctedShown) {
            report.outputLine(fromUtf8(kCorrectedTitle));
            report.outputBlankLines(2);
            correctedShown = true;
        } else if (added && !addedShown) {
            report.outputBlankLines(3);
            report.outputLine(fromUtf8(kAddedTitle));
            report.outputBlankLines(2);
            addedShown = true;
        }
        Record before = record;
        clearStationMark(record);
        if (definition.isDeleted(record)) report.outputLine(fromUtf8(kDeletedLine));
        OutputLine line(report.routine());
        forEachField(line, definition, record);
        // Written after its listing, so a record that fails here already stands in the report.
        if (writeRecordWithLinks(*group.layout, record, before, number, LinkedWrite::Rewrite) !=
            LinkedWriteResult::Written)
            return false;
    }
    // An abort leads here too, so true does not promise that the whole table was gone through.
    return true;
}

print::PageLayout reportLayout() {
    print::PageLayout layout(print::reportChannel(false));
    layout.paging = print::Paging::Plain;
    layout.furniture = print::Furniture::None;
    return layout;
}

}  // namespace

void updateTableAfterForm(InterpreterContext& context, FormState& form, bool normalEnd) {
    std::optional<print::PagedOutput> report;
    std::string changed;
    for (FormGroup& group : form.groups) {
        // Added before the table test, so a group without a table has its letter too: "nyn" when
        // only the second of three changed.
        changed += group.changed ? 'y' : 'n';
        if (!group.layout || !group.layout->table) continue;
        if (normalEnd && group.option(FormOption::NoStationMarks) == 0 && hasStationMarks(*group.layout->definition)) {
            if (report)
                report->outputBlankLines(kBlankLinesBetweenGroups);
            else
                report.emplace(reportLayout());
            if (!clearMarkedRecords(context, group, *report)) break;
        }
    }
    // A loop of its own, since the one above may break off at a failed write and the layouts of
    // all groups must still be released.
    for (FormGroup& group : form.groups)
        if (group.layout) releaseLayoutChain(*group.layout);
    if (!form.groups.empty()) context.variables.setNumber(SystemVariable::Strlen, form.groups.front().current.number);
    if (!context.aborted()) (void)context.variables.assignVariable("$vstak", changed);
}

}  // namespace tuvak::inline forms
