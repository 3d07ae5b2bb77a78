#pragma once

#include <initializer_list>
#include <vector>

#include "tables/query/expression/item_program.h"
#include "tables/storage/layout.h"

namespace tuvak::inline utilities {

/// Lets an item program see a record that is being made together with the records that it is made of. Names are looked
/// for in the first relation first, and only what the program does to the first record counts.
class RecordChain {
public:
    /// A grouped relation has no fixed length, so it is seen only when it is the first, and then alone.
    RecordChain(const Layout& made, std::initializer_list<const Layout*> sources);

    const FieldScope& scope() const { return scope_; }

    /// `sources` are the joined records of the relations given at the start.
    [[nodiscard]] bool run(const ItemProgram& program, Record& made, std::initializer_list<RecordView> sources);

private:
    struct Place {
        std::size_t start = 0;
        std::size_t length = 0;
    };

    FieldScope scope_;
    std::size_t madeBytes_ = 0;
    std::vector<Place> places_;
    Record joined_;
};

}  // namespace tuvak::inline utilities
