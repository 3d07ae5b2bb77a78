/*
 * Decodes the three fixed-column lines of the configuration into the live settings. Columns gives
 * access by position and reads as blanks past the end, so a short line is valid, and what a
 * missing column does depends on the field: some settings keep their value, others go back to a
 * default. Many columns end up in the numbered switches. Order matters within a line: the text
 * size depends on the video mode, and the modifiers rework switches set just before.
 */
#include "interp/configuration_lines.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "interp/options.h"
#include "runtime/coded_text.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {
namespace {

constexpr std::string_view kOptionCodes = "jvcecspiknvlpwxmnmvnlnunrmbuwmlfipfrdicbvokctpifbgr3bmfmlpbw";
constexpr int kOctal = 8;

// The numbered switches whose meaning is known. The others are only stored.
constexpr int kSubstitutionSwitch = 8;
constexpr int kBreakSwitch = 10;
constexpr int kLargeToolbarSwitch = 51;

/// A line that reads as blanks beyond its end.
class Columns {
public:
    explicit Columns(std::string_view line) : line_(line) {}

    bool reaches(std::size_t column) const { return column < line_.size(); }
    char operator[](std::size_t column) const { return reaches(column) ? line_[column] : ' '; }
    std::string_view text(std::size_t column, std::size_t width) const {
        return reaches(column) ? line_.substr(column, width) : std::string_view();
    }

    // The number must start exactly at the column, as from_chars skips no blanks: "25" is read, "
    // 25" gives nothing. Reading stops at the first character that is no digit.
    std::optional<int> number(std::size_t column, int base = 10, std::size_t width = 4) const {
        const std::string_view digits = text(column, width);
        int value = 0;
        if (std::from_chars(digits.data(), digits.data() + digits.size(), value, base).ec != std::errc()) return {};
        return value;
    }

    /// The place of the column's character among `letters`, counted from 1; 0 for any other.
    int choice(std::size_t column, std::string_view letters) const {
        // find() gives npos for a character not among the letters, and adding 1 wraps that to 0.
        return static_cast<int>(letters.find((*this)[column]) + 1);
    }

    /// 1 for "+", 2 for "!", else 0.
    int level(std::size_t column) const { return choice(column, "+!"); }

private:
    std::string_view line_;
};

void setSwitch(Settings& live, int number, int value) {
    live.config.switches[number] = static_cast<std::uint16_t>(value);
}

// Must run before readTextSize, which uses the modes set here. "VCS13" gives display type 3, menu
// style 1, font mode 3 and video mode 1; with a blank in place of the "S", font mode is 0 and
// video mode stays 13.
void readVideoMode(const Columns& line, ScreenSettings& screen) {
    constexpr int kFirstMonochromeMode = 50;
    const int type = line.choice(0, "HCEVSAT") - 1;
    screen.displayType = line[0] == 'T' && line[2] != 'W' ? 5 : type;
    screen.menuStyle = line.choice(1, "CSM");
    screen.fontMode = line[2] == 'W' ? 1 : line[2] == 'S' ? 3 : 0;
    screen.videoMode = line.number(3, 10, 2).value_or(0);
    const bool untitled = screen.videoMode == 41 || screen.videoMode == 91;
    if (screen.fontMode != 0 && !untitled) screen.videoMode = screen.videoMode < kFirstMonochromeMode ? 1 : 51;
}

void readTextSize(const Columns& line, ScreenSettings& screen) {
    constexpr int kFewestRows = 4;
    constexpr int kMostCells = 999;
    const ScreenSettings standard;
    screen.rows = standard.rows;
    screen.columns = standard.columns;
    screen.sizeGiven = line[36] == '+';
    if (screen.sizeGiven) {
        // A missing number or one below 4 leaves the standard rows, and larger ones are capped at
        // 999.
        if (const int rows = line.number(39).value_or(0); rows >= kFewestRows) screen.rows = std::min(rows, kMostCells);
        if (const int columns = line.number(45).value_or(0); columns > 0)
            screen.columns = std::min(columns, kMostCells);
    }
    screen.messageLines = line[37] == 'D' ? 2 : 1;
    screen.rowsFixed = line[38] == 'X';
    screen.columnsFixed = line[44] == 'X';

    constexpr std::pair<int, int> kRowsOfVideoMode[] = {{13, 25}, {15, 28}, {25, 30}};
    // Comes last because these modes fix the text size: without a font mode, video mode 15 gives
    // 28 rows whatever the line asked for.
    for (const auto& [mode, rows] : kRowsOfVideoMode) {
        if (screen.fontMode != 0 || screen.videoMode != mode) continue;
        screen.rows = rows;
        screen.columns = standard.columns;
    }
}

void readNumberFormat(const Columns& line, Settings& live) {
    constexpr int kLimbsOfDigit[] = {2, 2, 3, 3, 4, 4, 5};
    NumberSettings& numbers = live.numbers;
    // Entry 0 is for a character outside "4" to "9", which counts like "4". "7" is choice 4 and
    // gives 4 limbs.
    numbers.limbCount = kLimbsOfDigit[line.choice(20, "456789")];
    numbers.use64Bit = numbers.limbCount == 2 && line[19] != 'F';
}

void readOptions(std::string_view text, Settings& live) {
    // The list is made afresh, so options from an earlier line do not carry over into the copy
    // below.
    OptionList options(kOptionCodes);
    leaveToRunState(parseOptionText(text, options));
    std::ranges::copy(options.values(), live.config.options.begin());
}

void readSwitchColumns(const Columns& line, Settings& live) {
    struct Run {
        int firstColumn, firstSwitch, count;
    };
    // The first run maps columns 0, 3, ... 39 to switches 8 to 21, so column 30 sets switch 18.
    // Switches whose column lies beyond the end of the line keep their values.
    constexpr Run kRuns[] = {{0, 8, 14}, {42, 24, 3}, {51, 29, 1}, {54, 33, 1}, {60, 43, 1}};
    constexpr int kSpacing = 3;
    for (const Run& run : kRuns) {
        for (int i = 0; i < run.count && line.reaches(run.firstColumn + i * kSpacing); ++i) {
            setSwitch(live, run.firstSwitch + i, line.level(run.firstColumn + i * kSpacing));
        }
    }
}

/// The letters and digits between the switches, which refine their neighbours.
void readSwitchModifiers(const Columns& line, Settings& live) {
    auto& switches = live.config.switches;
    if (switches[21] != 0) setSwitch(live, 21, 253);
    // "!" is split over two switches: 26 becomes 1 like for "+", and 47 records the difference.
    if (switches[26] == 2) {
        setSwitch(live, 26, 1);
        setSwitch(live, 47, 1);
    }
    setSwitch(live, 24, (switches[24] != 0 ? 261 : 7) + (line[43] == 'N' ? 0x200 : 0));
    // A digit replaces the low byte and keeps the two bits above it. "+N3" from column 42 gives
    // 261 + 512 = 773, of which 768 stays, and with 50 - 3 = 47 the result is 815.
    if (const auto digit = line.number(44, 10, 1))
        setSwitch(live, 24, (switches[24] & 0x300) | (*digit ? 50 - *digit : 33));
    // "1" to "6" become 0 to 5; another character leaves switch 34 alone.
    if (const int digit = line.choice(41, "123456")) setSwitch(live, 34, digit - 1);
    setSwitch(live, 35, line.level(57));
    setSwitch(live, 37, line[56] == 'D' ? 2 : 0);
    setSwitch(live, 44, line[61] == 'K');
    setSwitch(live, 46, line[55] == 'l');
    // On unless the column says "X", so a line too short to reach it turns the switch on.
    setSwitch(live, 48, line[49] != 'X');
    setSwitch(live, 49, line[65] == '5');
    setSwitch(live, kLargeToolbarSwitch, line[65] == 'T');
}

}  // namespace

void parseFirstConfigLine(std::string_view text, Settings& live) {
    const Columns line(text);
    ScreenSettings& screen = live.screen;
    readVideoMode(line, screen);
    readTextSize(line, screen);
    screen.startMaximized = line.text(33, 3) == "MAX";
    screen.startMinimized = line.text(33, 3) == "MIN";
    if (const auto colour = line.number(56, kOctal, 3)) {
        // The two decimal digits go above the low 8 bits. They are ignored when no octal colour
        // stands before them.
        screen.bottomLineAttribute = attrFromLangCode(*colour) | line.number(59, 10, 2).value_or(0) << 8;
    }

    constexpr int kDisplayModes[] = {3, 0, 1, 2, 4};
    // Entry 0 is for a column with none of the letters, so a blank gives 3, while "A" gives 0 and
    // "W" gives 4.
    setSwitch(live, 4, kDisplayModes[line.choice(6, "ACSW")]);
    setSwitch(live, 6, line.number(12).value_or(0));
    setSwitch(live, 28, line[10] == 'X');
    if (const auto value = line.number(17)) setSwitch(live, 31, std::max(*value, 40));
    setSwitch(live, 38, line[9] == '+');
    setSwitch(live, 40, line[5] == '+');
    setSwitch(live, 41, line.number(51).value_or(0) * 256);
}

void parseScreenConfigLine(std::string_view text, Settings& live) {
    const Columns line(text);
    PrintSettings& print = live.print;
    print.singleSheets = line[0] == '+';
    if (const auto colour = line.number(6, kOctal)) print.outputAttribute = attrFromLangCode(*colour);
    // A missing, zero or negative length keeps the old one, and the width below follows the same
    // rule.
    if (const int length = line.number(12).value_or(0); length > 0) print.formLength = length;
    if (const int width = line.number(18).value_or(0); width > 0) print.formWidth = width;
    live.screen.fontNumber = line.text(22, 2) == "FO" ? line.number(24, 10, 2).value_or(0) : 0;
    setSwitch(live, 27, line[3] != '+');
    setSwitch(live, 36, line[15] == '+');
    print.abortDialog = line[15] == '+';
    print.portTimeoutSeconds = line[21] == '-' ? PrintSettings::kLongPortTimeout : PrintSettings::kPortTimeout;
}

void parseSwitchConfigLine(std::string_view text, Settings& live) {
    // The options are cut off first; otherwise their text could be read as switch columns.
    if (const std::size_t mark = text.find("::"); mark != std::string_view::npos) {
        readOptions(text.substr(mark + 2), live);
        text = text.substr(0, mark);
    }
    const Columns line(text);
    readNumberFormat(line, live);
    readSwitchColumns(line, live);
    readSwitchModifiers(line, live);

    // Long names and their case stay on whatever column 54 says: this file system has no short names.
    const auto& switches = live.config.switches;
    live.language.substitution = switches[kSubstitutionSwitch] != 0;
    live.language.repeatedSubstitution = switches[kSubstitutionSwitch] == 2;
    // Column 6 belongs to this switch: 8 + 6 / 3 = 10. A line that ends before it leaves the
    // permission as it was.
    if (line.reaches(6)) live.run.breakAllowed = switches[kBreakSwitch] != 0;
    live.screen.largeToolbar = switches[kLargeToolbarSwitch] != 0;
    live.files.checkNameCase = line[54] == '!';
    live.files.deleteRetries = line[62] == 'W';
    live.screen.choiceLists = line[68] == 'L';
}

}  // namespace tuvak::inline interp
