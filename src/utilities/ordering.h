#pragma once

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline utilities {

/// %tri: sorts each relation that is named by the keys that follow its name.
void sortRelationUtility(InterpreterContext& context);

/// %ind: builds separate indexes, or the trees of multi-index files, or compacts such files.
void buildIndexUtility(InterpreterContext& context);

}  // namespace tuvak::inline utilities
