#pragma once

#include <string_view>

// The configuration file "init5w" and the key assignment file "setfun5". docs/reference/configuration.md has their
// form.

namespace tuvak::inline runtime {
struct Settings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline interp {

class LineSource;

/// Reads a configuration into `live`. What it leaves out keeps its value. An empty path in it stands for
/// `ownDirectory`. False after a fault, which has been shown; the groups before the fault are in force.
[[nodiscard]] bool readConfigFile(LineSource& lines, std::string_view ownDirectory, Settings& live);

/// The same for a file that is found along the program search path. False also when there is none.
[[nodiscard]] bool loadConfigFile(std::string_view name, Settings& live);

/// Reads the key assignment file into the settings; false when there is none.
[[nodiscard]] bool loadKeyAssignments(Settings& live);

}  // namespace tuvak::inline interp
