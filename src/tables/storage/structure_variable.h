#pragma once

#include "interp/record_access.h"
#include "tables/storage/layout.h"

namespace tuvak::inline tables {

/// What the tables need of a data-file variable or of its alias, to take a structure from it.
class StructureVariable : public RecordAccess {
public:
    /// For an alias that of the variable it stands for; null when that is gone.
    virtual const Layout* layout() const = 0;
};

/// The data-file variable (or alias) of that name in the calling thread, or null.
StructureVariable* findStructureVariable(std::string_view name);

}  // namespace tuvak::inline tables
