/*
 * Binds the names of the utilities to the functions that carry them out, so a new utility needs
 * its entry here besides its declaration in the header.
 */
#include "utilities/relational/relational.h"

#include "interp/registries.h"

namespace tuvak::inline utilities {

void registerRelationalUtilities(UtilityRegistry& utilities) {
    // Entries take only a context, so this wraps relationInfoUtility with a fixed source. The
    // source is captured by value because the inner function is used after this one has returned.
    const auto information = [](InfoSource source) {
        return [source](InterpreterContext& context) { relationInfoUtility(context, source); };
    };
    utilities.add("%sum", sumRelationUtility);
    utilities.add("%spo", joinRelationUtility);
    utilities.add("%ins", extendRelationUtility);
    utilities.add("%sje", appendFileUtility);
    utilities.add("%trs", groupSortUtility);
    utilities.add("%roz", narrowRelationUtility);
    utilities.add("%ari", relationOperationUtility);
    utilities.add("%kal", calculationUtility);
    utilities.add("%edk", updateRecordsUtility);
    utilities.add("%akk", processFileUtility);
    utilities.add("%edd", correctByDataUtility);
    utilities.add("%kon", viewOutputUtility);
    utilities.add("%vsd", loadRdvUtility);
    utilities.add("%vsk", writeThroughViewUtility);
    utilities.add("%inf", information(InfoSource::Relation));
    // Runs exactly the same as `%inf`.
    utilities.add("%tst", information(InfoSource::Relation));
    utilities.add("%dat", information(InfoSource::VirtualRelation));
    utilities.add("%inv", information(InfoSource::View));
}

}  // namespace tuvak::inline utilities
