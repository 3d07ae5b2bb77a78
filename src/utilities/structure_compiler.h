#pragma once

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline utilities {

/// %cpo: compiles the structure description "name.rsd" to the definition "name.rdf", which is replaced only by a whole
/// new one.
void createRelationFromRsd(InterpreterContext& context);

}  // namespace tuvak::inline utilities
