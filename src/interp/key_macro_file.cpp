/*
 * Reads a keyboard file into a map and installs it only once every line has been understood, so a
 * bad line leaves the assignments in force untouched. Each line is split into a key and its
 * sequence, both read with the same key notation.
 */
#include "interp/key_macro_file.h"

#include <charconv>
#include <map>
#include <vector>

#include "interp/line_source.h"
#include "interp/statement_line.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "screen/input.h"

namespace tuvak::inline interp {
namespace {

constexpr KeyCode kKeyCodeLimit = 512;

KeyCode takeKey(std::string_view line, std::size_t& position) {
    // Anything but a complete number in brackets falls through and "<" counts as a character of
    // its own; `position` has not moved by then.
    if (line[position] == '<') {
        KeyCode code = 0;
        const char* end = line.data() + line.size();
        const auto [behind, error] = std::from_chars(line.data() + position + 1, end, code);
        if (error == std::errc() && behind != end && *behind == '>') {
            position = static_cast<std::size_t>(behind + 1 - line.data());
            return code;
        }
    }
    return bufNextChar(line, position);
}

[[nodiscard]] bool readAssignment(std::string_view line, std::map<KeyCode, std::vector<KeyCode>>& assignments) {
    std::size_t position = 0;
    const KeyCode key = takeKey(line, position);
    if (key < 1 || key >= kKeyCodeLimit || bufNextChar(line, position) != ' ') return false;
    // A key that comes twice starts afresh, so its last line wins.
    std::vector<KeyCode>& sequence = assignments[key] = {};
    while (position < line.size()) sequence.push_back(takeKey(line, position));
    return true;
}

}  // namespace

bool loadKeyMacroFile(std::string_view name) {
    FileBlock file;
    if (!findOnSearchPath(file, name)) return false;
    std::map<KeyCode, std::vector<KeyCode>> assignments;
    for (std::string line; readSourceLine(file, line);) {
        if (line.empty() || readAssignment(line, assignments)) continue;
        raiseRuntimeError(Error::BadKeyMacroLine);
        return false;
    }
    // From here on nothing can be refused, so the old assignments may go.
    clearKeyAssignments();
    for (auto& [key, sequence] : assignments) assignKey(key, std::move(sequence));
    return true;
}

}  // namespace tuvak::inline interp
