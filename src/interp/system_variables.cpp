/*
 * Gives the "$" names their starting values, works out those that are not stored, and checks what
 * may be assigned to them. Stored variables start from one table, and its kinds and text lengths
 * are what fitSystemValue later holds new values to. Clock values are read anew at each request,
 * while colours come from the configuration. Colours are written as text in angle brackets and
 * read back from that form on assignment. isColourName has to accept a name before assignColour is
 * called, because the number is then taken from fixed places in the name.
 */
#include "interp/system_variables.h"

#include <fmt/core.h>

#include <algorithm>

#include "interp/argument_scanner.h"
#include "interp/date_input.h"
#include "interp/scanner.h"
#include "runtime/clock.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/letters.h"
#include "runtime/settings.h"
#include "screen/attribute.h"
#include "screen/keys.h"
#include "screen/palette.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"
#include "screen/window_measures.h"

namespace tuvak::inline interp {
namespace {

constexpr std::size_t kUserNameLength = 21;
constexpr std::size_t kLongestConstantName = 4;
constexpr int kUserColourBase = 400;

// "$c07" gives 7. The name must have digits at places 2 and 3, which are read without a check, so
// the result lies between 0 and 99.
std::size_t colourNumber(std::string_view name) {
    return static_cast<std::size_t>((name[2] - '0') * 10 + name[3] - '0');
}

std::string attributeText(CellAttribute attribute) {
    const int colours = attribute & kColourMask;
    // User colours are written in decimal from 400 up and the others as three octal digits. User
    // colour 5 gives "<405>", and with font slot 3 "<40503>"; a code of 31 gives "<037>". Slot 0
    // is left out.
    std::string text = isUserColour(attribute) ? fmt::format("<{}", kUserColourBase + colours)
                                               : fmt::format("<{:03o}", attrToLangCode(colours));
    if (fontSlotOf(attribute) != 0) text += fmt::format("{:02}", fontSlotOf(attribute));
    return text + '>';
}

std::string colourSetText(std::size_t number, const std::vector<Configuration::ColourSet>& sets) {
    // A set that was never assigned reads as the default one; reading does not lengthen the list.
    const Configuration::ColourSet set = number < sets.size() ? sets[number] : Configuration::ColourSet();
    const auto& parts = set.colours;
    return fmt::format("<{:03}:{:03}:{:03}-{:03}:{:03}:{:03}-{:02}>", parts[0], parts[1], parts[2], parts[3], parts[4],
                       parts[5], set.fontSlot);
}

void assignAttribute(std::size_t number, std::string_view text, Configuration& config) {
    std::size_t position = 0;
    auto attribute = static_cast<CellAttribute>(parseColourNumber(text, position));
    // The two base colours are completed from the screen's default attribute, and the text colour
    // also takes effect in the current window at once. Other entries are stored just as parsed.
    if (number == Configuration::kBaseTextColour || number == Configuration::kBaseFrameColour) {
        attribute = completedAttribute(attribute, screenState().defaultAttribute);
    }
    config.colourTable[number] = attribute;
    if (number == Configuration::kBaseTextColour) currentTextWindow().style.text = attribute;
}

/// "<rrr:ggg:bbb-rrr:ggg:bbb-ff>"
void assignColourSet(std::size_t number, std::string_view text, Configuration& config) {
    // Skips the opening bracket. The min matters for an empty text, where substr(1) would throw.
    ArgumentScanner scanner(text.substr(std::min<std::size_t>(text.size(), 1)));
    Configuration::ColourSet set;
    for (std::uint8_t& part : set.colours) part = static_cast<std::uint8_t>(scanner.readIntInLine().value);
    set.fontSlot = scanner.readIntInLine().value;
    auto& sets = config.colourSets;
    // The list grows but never shrinks: assigning number 5 when there are 2 sets makes it 6 long,
    // with 2 to 4 holding defaults.
    sets.resize(std::max(sets.size(), number + 1));
    sets[number] = set;
    const auto& parts = set.colours;
    setUserColour(config, static_cast<int>(number),
                  {makeRgb(parts[0], parts[1], parts[2]), makeRgb(parts[3], parts[4], parts[5])});
}

/// "$w" and two letters measures the current window, "$h" the one behind it; letters that name no measure give 0.
std::optional<int> measureOfWindow(std::string_view name) {
    if (name.size() != kLongestConstantName || (name[1] != 'w' && name[1] != 'h')) return std::nullopt;
    return windowMeasure(name.substr(2), name[1] == 'w' ? MeasuredWindow::Current : MeasuredWindow::Behind).value_or(0);
}

}  // namespace

std::array<SystemVariableDefinition, kSystemVariableCount> systemVariableDefinitions() {
    constexpr std::size_t kFieldNameLength = 14;
    constexpr std::size_t kFormConditionLength = 256;
    const NumericValue zero;
    // In an entry of two values the second is the starting value, as the true of $eof; a third
    // value of true marks a variable as computed, which holds for the three that clockValue
    // serves.
    return {{
        {"$strlen", zero},
        {"$filerr", zero},
        {"$eof", true},
        {"$time", "07:00:00", true},
        {"$date", "28.02.89", true},
        {"$poc1", zero},
        {"$poc2", zero},
        {"$nul", true},
        {"$stav", zero},
        {"$exstat", zero},
        {"$key", " "},
        {"$symtyp", zero},
        {"$alphan", false},
        {"$number", false},
        {"$cxx", "<00000>"},
        {"$wxx", zero},
        {"$user", std::string(kUserNameLength, ' ')},
        {"$d2000", zero, true},
        {"$veta", zero},
        {"$form", zero},
        {"$vstpol", std::string(kFieldNameLength, ' ')},
        {"$vstsou", "0000,0000,0000,0000"},
        {"$vstmys", zero},
        {"$uxx", "<000:000:000-000:000:000-00>"},
        {"$vstpod", std::string(kFormConditionLength, ' ')},
    }};
}

Value clockValue(std::string_view name) {
    const ClockReading now = updateDateTime();
    if (name == "$time") return fmt::format("{:02}:{:02}:{:02}", now.time.hour, now.time.minute, now.time.second);
    // Any name but the two texts gets the date as a number. In $date only the last two digits of
    // the year are printed, so 2005 shows as 05, while the separator is chosen from the full year.
    if (name != "$date") return number::fromInt(dateToCode(now.date));
    return fmt::format("{:02}.{:02}{}{:02}", now.date.day, now.date.month, yearSeparatorFor(now.date.year),
                       now.date.year % 100);
}

std::optional<Value> constantValue(std::string_view name) {
    if (!name.starts_with('$') || name.size() < 2 || name.size() > kLongestConstantName) return std::nullopt;
    if (name == "$dt") {
        const ClockReading now = updateDateTime();
        return number::fromTimeStamp(toTimeStamp({now.date, now.time}));
    }
    const Settings& current = settings();
    if (isColourName(name)) {
        const std::size_t number = colourNumber(name);
        const Configuration& config = current.config;
        return name[1] == 'c' ? attributeText(config.colourTable[number]) : colourSetText(number, config.colourSets);
    }
    if (name.size() == 2) {
        // With the identifier lexer on, a single letter stands for the code of its capital, so
        // "$a" gives 65. Names of this length never reach the key lookup below.
        if (!isAsciiLetter(name[1]) || !current.language.identifierLexer) return std::nullopt;
        return number::fromInt(toUpperCz(name[1]));
    }
    // Keys come before window measures because measureOfWindow answers every four-character name
    // with "w" or "h" in second place, if only with 0, and would hide a key of that shape.
    if (const auto code = keyCodeOfName(name.substr(1))) return number::fromInt(*code);
    if (const auto measure = measureOfWindow(name)) return number::fromInt(*measure);
    return std::nullopt;
}

bool isColourName(std::string_view name) {
    return name.size() == kLongestConstantName && (name.starts_with("$c") || name.starts_with("$u")) &&
           isDigit(name[2]) && isDigit(name[3]);
}

bool assignColour(std::string_view name, const Value& value) {
    const auto* text = std::get_if<std::string>(&value);
    Configuration& config = settings().config;
    if (!text) {
        raiseRuntimeError(Error::SystemVariableSize);
    } else if (name[1] == 'c') {
        // A value of the wrong kind has already raised the error above. "$u00" is accepted but
        // changes nothing, and the result is still true.
        assignAttribute(colourNumber(name), *text, config);
    } else if (colourNumber(name) != 0) {
        assignColourSet(colourNumber(name), *text, config);
    }
    return text != nullptr;
}

bool fitSystemValue(const Variable& variable, Value& value) {
    auto* text = std::get_if<std::string>(&value);
    // The user name is padded or cut to its fixed length, so "Eva" gains 18 blanks. Other texts
    // must match the present length exactly: $vstsou starts with 19 characters, and a text of 18
    // raises the error.
    if (text && variable.name() == "$user") text->resize(kUserNameLength, ' ');
    if (value.index() == valueOf(variable).index() && (!text || text->size() == variable.text.size())) return true;
    raiseRuntimeError(Error::SystemVariableSize);
    return false;
}

void Variables::setCurrentDirVariables(const FileSettings& files) {
    constexpr std::size_t kDriveLength = 2;
    const std::string directory = getCurrentDirectory();
    const std::string device = files.inMemoryDirectory ? "<>" : toLowerCz(directory.substr(0, kDriveLength));
    // "C:\DATA" splits into "c:" and "\DATA"; a bare "C:" gets the root as its path. A directory
    // in memory replaces only the device.
    const std::string path = directory.size() > kDriveLength ? directory.substr(kDriveLength) : "\\";
    for (const auto& [name, value] : {std::pair{"$logdev", device}, std::pair{"$loguic", path}}) {
        defineParameter(name, value);
        // defineParameter must come first, as innermost is followed here without a check.
        intern(name).innermost->global = true;
    }
}

}  // namespace tuvak::inline interp
