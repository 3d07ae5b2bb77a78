/*
 * Prints a report in a single pass over the records, closing and opening groups as the keys
 * change. For each copy the printer resets its output and totals, then receives the selected
 * records one by one. A record with a changed key first ends the groups of the record before it,
 * then prints the heads of the new ones and joins the totals of all levels. Blocks get their count
 * and sums through negative work registers, filled just before printing. The groups still open at
 * the end are closed after the walk.
 */
#include "utilities/reports/report.h"

#include "print/step_mode.h"
#include "runtime/run_state.h"
#include "tables/query/expression/registers.h"
#include "tables/query/fields/field_part.h"
#include "tables/values/field_access.h"

namespace tuvak::inline utilities {
namespace {

constexpr int kChangedLevelSlot = 6;

/// What has been added up since a level's group began.
struct Totals {
    std::vector<NumericValue> sums;
    std::int64_t records = 0;
    /// Feet of the innermost level.
    std::int64_t lines = 0;
};

class ReportPrinter {
public:
    explicit ReportPrinter(const Report& report)
        : report_(report), output_(withPageBlocks(report.page)), line_(output_.routine(), lineStyle()) {}

    void printCopy(RelationReader& reader) {
        output_.outputReset();
        totals_.assign(report_.levels.size(), emptyTotals());
        started_ = false;
        forEachSelected(reader, report_.selection, [this](Record& record) { return take(record); });
        // No later record closes the last groups, so they end here; without a single record
        // nothing was opened and no foot is printed.
        if (started_) endGroups(outermost());
        line_.flush();
        output_.outputPageBreak();
    }

private:
    std::size_t outermost() const { return report_.levels.size() - 1; }
    /// The record's own level ends with every record; the others wait for a key to change.
    std::size_t firstGroupLevel() const { return report_.printsEachRecord ? 1 : 0; }

    LineStyle lineStyle() const { return {.limit = report_.page.width, .repeatsColour = false}; }

    PageLayout withPageBlocks(PageLayout page) {
        const auto printing = [this](const PrintBlock& block) -> std::function<void()> {
            if (block.empty()) return {};
            // The block gets a line of its own, so a page break in the middle of a body line does
            // not mix with what line_ holds.
            return [this, &block] {
                OutputLine line(output_.routine(), lineStyle());
                walkFieldConditionList(line, block, record_);
                line.flush();
            };
        };
        page.pageHead = printing(report_.pageHead);
        page.pageFiller = printing(report_.pageFiller);
        page.pageFoot = printing(report_.pageFoot);
        return page;
    }

    Totals emptyTotals() const {
        Totals totals;
        for (const ItemDescriptor& field : report_.summed) totals.sums.emplace_back(0, valueDecimals(field));
        return totals;
    }

    /// The outermost level whose group ends before this record; nothing when only the record itself changes.
    std::optional<std::size_t> changedLevel(RecordView record) const {
        if (!started_) return outermost();
        // Key 0 is the outermost. With two keys and each record printed there are four levels, so
        // a change in key 0 gives 3 - 1 - 0 = 2, and one in key 1 alone gives 1.
        const std::size_t key = firstDifferingKey(record_, record, report_.keys);
        return key < report_.keys.size() ? std::optional(outermost() - 1 - key) : std::nullopt;
    }

    bool take(const Record& record) {
        const auto changed = changedLevel(record);
        if (report_.publishesLevel) {
            // 1 means that no key changed and 2 the innermost key, whether or not level 0 is the
            // record itself: 1 + 2 - 1 with it, 0 + 2 - 0 without.
            workRegisters().slots[kChangedLevelSlot] = changed ? std::int64_t(*changed + 2 - firstGroupLevel()) : 1;
        }
        // The feet must come before record_ is replaced, since they print the last record of the
        // group that ends.
        if (started_ && changed) endGroups(*changed);
        started_ = true;
        record_ = record;
        for (std::size_t level = changed.value_or(0); level > 0; --level) {
            if (!report_.outerLevelsOnly || level + 1 >= outermost()) print(report_.levels[level].head, level, record_);
        }
        addToTotals();
        if (report_.printsEachRecord) printFoot(0);
        if (steps_.stepModeKey()) breakReportOff();
        return !output_.isPastLastPage();
    }

    void addToTotals() {
        for (Totals& totals : totals_) ++totals.records;
        for (std::size_t i = 0; i < report_.summed.size(); ++i) {
            const NumericValue value = fetchFieldValue(report_.summed[i], record_);
            for (Totals& totals : totals_) totals.sums[i] = number::add(totals.sums[i], value);
        }
    }

    void endGroups(std::size_t last) {
        for (std::size_t level = firstGroupLevel(); level <= last; ++level) printFoot(level);
    }

    void printFoot(std::size_t level) {
        Totals& totals = totals_[level];
        // A group counts at least one line by the time its foot is due, so a setting of 0 never
        // matches.
        const bool isNeedless = level == 1 && level != outermost() && totals.lines == report_.linesWithoutSubtotal;
        const bool isHidden = report_.outerLevelsOnly && level + 2 < outermost();
        if (level < firstGroupLevel()) {
            if (!isHidden) print(report_.levels[level].foot, level, record_);
        } else if (!isNeedless && !isHidden) {
            // The foot of a group sees its last record, with the sums in the summed fields as far as they fit.
            Record summary = record_;
            for (std::size_t i = 0; i < report_.summed.size(); ++i)
                leaveToRunState(storeFieldValue(report_.summed[i], totals.sums[i], summary));
            print(report_.levels[level].foot, level, summary);
        }
        if (level == 0 && outermost() > 0) ++totals_[1].lines;
        totals = emptyTotals();
    }

    void print(const PrintBlock& block, std::size_t level, Record& record) {
        if (block.empty() || aborted()) return;
        auto& registers = workRegisters().numbers;
        const Totals& totals = totals_[level];
        // When each record is printed, level 0 is reset after every one and its own count would
        // stay at 1. It shows the running count of the group around it instead, 3 for the third
        // record.
        registers[Report::kCountRegister] = NumericValue(totals_[std::max(level, firstGroupLevel())].records);
        for (std::size_t i = 0; i < totals.sums.size(); ++i) registers[Report::sumRegister(i)] = totals.sums[i];
        leaveToRunState(runItemProgram(report_.beforePrinting, record));
        walkFieldConditionList(line_, block, record);
    }

    // Has to be declared before output_, whose layout is built from it. The page blocks also keep
    // references into the report, which must therefore outlive the printer.
    const Report& report_;
    PagedOutput output_;
    OutputLine line_;
    StepMode steps_;
    std::vector<Totals> totals_;
    /// The record taken last.
    Record record_;
    bool started_ = false;
};

}  // namespace

void printReport(const Report& report, Layout& relation) {
    RelationReader reader(relation, report.selection.deleted);
    ReportPrinter printer(report);
    for (int copy = 0; copy < report.copies && !aborted(); ++copy) printer.printCopy(reader);
}

}  // namespace tuvak::inline utilities
