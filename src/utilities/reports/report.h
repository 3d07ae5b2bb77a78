#pragma once

// A report of %tbn. Its levels run from the inside out: the record itself (if each is printed), the keys from the last
// to the first, and the whole report.

#include <vector>

#include "print/paged_output.h"
#include "print/print_block.h"
#include "tables/query/keys/key_list.h"
#include "utilities/reports/record_walk.h"

namespace tuvak::inline utilities {

struct ReportLevel {
    PrintBlock head;  ///< the innermost level has none
    PrintBlock foot;
};

struct Report {
    /// While a block is printed, these registers hold the count of its level's records and its sums. No program can
    /// name them.
    static constexpr int kCountRegister = -1;
    static constexpr int sumRegister(std::size_t index) { return kCountRegister - 1 - static_cast<int>(index); }

    explicit Report(int channelNumber) : page(channelNumber) {}

    PageLayout page;
    PrintBlock pageHead;
    PrintBlock pageFoot;
    PrintBlock pageFiller;

    RecordSelection selection;
    ItemProgram beforePrinting;
    std::vector<ItemDescriptor> summed;
    KeyList keys;
    bool printsEachRecord = false;
    std::vector<ReportLevel> levels;

    /// The foot of the second level from the inside is left out for a group of just so many lines; 0: never.
    int linesWithoutSubtotal = 0;
    /// Only the two outermost key levels have feet, and only the outermost a head.
    bool outerLevelsOnly = false;
    /// The slot q6 tells the level that has changed.
    bool publishesLevel = false;
    int copies = 1;
};

void printReport(const Report& report, Layout& relation);

}  // namespace tuvak::inline utilities
