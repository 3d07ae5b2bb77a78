#pragma once

namespace tuvak::inline interp {
class UtilityRegistry;
}

namespace tuvak::inline forms {

/// "%vst" and "%vss": a screen form over a table.
void registerFormUtilities(UtilityRegistry& utilities);

}  // namespace tuvak::inline forms
