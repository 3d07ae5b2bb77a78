#pragma once

#include <string_view>

// The three lines of the configuration file in which every setting has its column.

namespace tuvak::inline runtime {
struct Settings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline interp {

/// Display, menu style and the size of the text screen.
void parseFirstConfigLine(std::string_view line, Settings& live);

/// The printed form and the font.
void parseScreenConfigLine(std::string_view line, Settings& live);

/// The number format, the switches, and behind "::" the options.
void parseSwitchConfigLine(std::string_view line, Settings& live);

}  // namespace tuvak::inline interp
