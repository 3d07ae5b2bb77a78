/*
 * Calls the family registrations in turn; where two registerFunction() calls enter the same name,
 * the later one replaces the earlier entry.
 */
#include "interp/functions/builtins.h"

#include "interp/functions/families.h"

namespace tuvak::inline interp {

void registerBuiltinFunctions() {
    registerMathFunctions();
    registerNumberFunctions();
    registerDateFunctions();
    registerDateTextFunctions();
    registerSearchFunctions();
    registerTextFunctions();
    registerConversionFunctions();
    registerProgramFunctions();
}

}  // namespace tuvak::inline interp
