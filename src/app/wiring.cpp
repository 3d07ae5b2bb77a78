#include "app/wiring.h"

#include "commands/statements.h"
#include "interp/functions/builtins.h"
#include "print/print_job.h"
#include "tables/query/table_functions.h"
#include "utilities/utilities.h"

namespace tuvak::inline app {

void wireFloors() {
    registerStatements(statementRegistry());
    registerUtilities(utilityRegistry());
    registerBuiltinFunctions();
    registerTableFunctions();
    outputChannels().printer = printChannelWrite;
}

}  // namespace tuvak::inline app
