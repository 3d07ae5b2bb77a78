/*
 * Lays the made record and its sources end to end in one buffer, so that a program reaches them
 * all by offset. The constructor fixes the places and the scope, and each run copies the records
 * in and only the made part out.
 */
#include "utilities/relational/record_chain.h"

#include <algorithm>

#include "tables/query/links/table_chain.h"

namespace tuvak::inline utilities {

RecordChain::RecordChain(const Layout& made, std::initializer_list<const Layout*> sources) {
    scope_.add(*made.definition, 0, made.alias);
    if (made.definition->grouped) return;
    madeBytes_ = made.definition->recordBytes;
    // Rounds an odd length up to a whole word: 13 bytes put the first source at 14.
    std::size_t end = madeBytes_ + madeBytes_ % kWordBytes;
    for (const Layout* source : sources) {
        // A grouped source gets a place too, though no names, so that places and sources stay in
        // step in run().
        places_.push_back({end, joinedRecordBytes(*source)});
        for (const Layout* layout = source; layout && !source->definition->grouped; layout = layout->next.get()) {
            scope_.add(*layout->definition, static_cast<int>(end) + layout->shift, layout->alias);
        }
        end += places_.back().length;
    }
    joined_.resize(end);
}

bool RecordChain::run(const ItemProgram& program, Record& made, std::initializer_list<RecordView> sources) {
    // A grouped made relation left no places, so the program works on the record directly.
    if (program.empty() || places_.empty()) return runItemProgram(program, made);
    std::copy_n(made.begin(), madeBytes_, joined_.begin());
    auto place = places_.begin();
    for (const RecordView source : sources) {
        std::copy_n(source.begin(), std::min(source.size(), place->length), joined_.data() + place->start);
        ++place;
    }
    const bool done = runItemProgram(program, joined_);
    std::copy_n(joined_.begin(), madeBytes_, made.begin());
    return done;
}

}  // namespace tuvak::inline utilities
