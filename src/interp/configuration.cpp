/*
 * Reads the configuration and the key assignments from text into the live settings. ConfigLines
 * hands out the meaningful lines with one line of look-ahead, and Values splits a line into
 * numbers. The groups have a fixed order, and each reader looks at the coming line to decide
 * whether its group is there, so a reader must leave the look-ahead at the start of the next
 * group. Key assignments are searched for along startPathList, which the configuration can set, so
 * the configuration should be loaded first.
 */
#include "interp/configuration.h"

#include <algorithm>
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "interp/configuration_lines.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/line_source.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/files/file_block.h"
#include "runtime/letters.h"
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/attribute.h"
#include "screen/dialogs.h"

namespace tuvak::inline interp {
namespace {

constexpr int kMostListedColours = 50;
constexpr int kHighestColour = 99;
constexpr int kLastFilledColour = 94;
constexpr std::size_t kMostColourSets = 80;
constexpr std::size_t kLongestLabel = 18;
constexpr std::size_t kLongestDirectory = 511;
constexpr std::size_t kLongestPathList = 520;

/// The lines that say something, with one line of look-ahead.
class ConfigLines {
public:
    explicit ConfigLines(LineSource& source) : source_(source) { advance(); }

    bool atEnd() const { return atEnd_; }
    bool startsWith(std::string_view mark) const { return !atEnd_ && trim(line_).starts_with(mark); }

    // At the end this gives an empty string and may be called again, so callers can take a closing
    // line that is not there.
    std::string take() {
        std::string line = std::move(line_);
        advance();
        return line;
    }

private:
    void advance() {
        do {
            // The comment marks count in the first column only; an indented ";" line is passed on
            // as content.
            atEnd_ = !source_.readLine(line_);
        } while (!atEnd_ && (trim(line_).empty() || line_.starts_with(';') || line_.starts_with(".;")));
        if (atEnd_) line_.clear();
    }

    // Held by reference: the source must outlive this object.
    LineSource& source_;
    std::string line_;
    bool atEnd_ = false;
};

/// The values of one line, parted by blanks or commas. Whatever follows them is a remark.
class Values {
public:
    explicit Values(std::string line) : line_(std::move(line)) {}

    // Blanks and commas are skipped even when the mark is then not found, so a caller may try a
    // mark and go on with next().
    bool accept(char mark) {
        position_ = std::min(line_.find_first_not_of(" ,\t", position_), line_.size());
        if (position_ == line_.size() || line_[position_] != mark) return false;
        ++position_;
        return true;
    }

    std::optional<int> next() {
        // This cannot succeed, because commas are skipped as separators. It serves to move
        // position_ to the next value, so that a position unchanged by the parser means that no
        // number was there.
        accept(',');
        const std::size_t start = position_;
        const int value = parseColourNumber(line_, position_);
        return position_ > start ? std::optional(value) : std::nullopt;
    }

private:
    std::string line_;
    std::size_t position_ = 0;
};

/// The palette goes on for as long as a line ends in a comma.
void readPalette(ConfigLines& lines, Configuration& config) {
    config.paletteTriples.clear();
    std::vector<int> levels;
    for (bool more = true; more && !lines.atEnd();) {
        const std::string line = lines.take();
        more = trim(line).ends_with(',');
        for (Values values(line); const auto level = values.next();) levels.push_back(*level);
    }
    // One or two levels left over at the end are dropped: 8 levels give 2 triples.
    for (std::size_t i = 0; i + 2 < levels.size(); i += 3) {
        config.paletteTriples.push_back({levels[i], levels[i + 1], levels[i + 2]});
    }
}

void readColourSets(ConfigLines& lines, Configuration& config) {
    config.colourSets.clear();
    Configuration::ColourSet set;
    // The count lives outside the line loop, so a set may run on over several lines. One still
    // incomplete at the closing "/" is dropped.
    std::size_t filled = 0;
    while (!lines.atEnd() && !lines.startsWith("/")) {
        for (Values values(lines.take()); const auto value = values.next();) {
            set.colours[filled++] = static_cast<std::uint8_t>(*value);
            if (filled < set.colours.size()) continue;
            set.fontSlot = values.accept('-') ? values.next().value_or(0) : 0;
            // Sets beyond the limit are still read, so that the lines up to "/" are used up.
            if (config.colourSets.size() < kMostColourSets) config.colourSets.push_back(set);
            filled = 0;
        }
    }
    lines.take();
}

// Plain values fill the table from 0 on, and "$n=" addresses an entry without moving that count:
// "7 $3=5 6" sets entry 0 to 7, entry 3 to 5 and entry 1 to 6.
[[nodiscard]] bool readColours(ConfigLines& lines, Configuration& config) {
    std::bitset<Configuration::kColourCount> given;
    int listed = 0;
    while (!lines.atEnd() && !lines.startsWith("/") && !lines.startsWith("!")) {
        for (Values values(lines.take());;) {
            const bool numbered = values.accept('$');
            const int index = numbered ? values.next().value_or(0) : listed;
            if (numbered) values.accept('=');
            const auto colour = values.next();
            if (!colour) break;
            if (!numbered && ++listed > kMostListedColours) {
                showMessageBox("Mnoho barev - nad 50!", "Chyba", BoxIcon::Warning);
                return false;
            }
            // The colour has been read already, so an index out of range costs just that one pair
            // and the line goes on.
            if (index < 0 || index > kHighestColour) continue;
            config.colourTable[index] = static_cast<std::uint16_t>(*colour);
            given.set(index);
        }
    }
    // As soon as one colour is given, the entries up to 94 that were left out take the base text
    // colour. Entries 95 to 99 keep their values, as does the whole table when no colour is given.
    for (int index = 0; given.any() && index <= kLastFilledColour; ++index) {
        if (!given[index]) config.colourTable[index] = config.colourTable[Configuration::kBaseTextColour];
    }
    // Takes the line that ended the loop: "/" closes the group, while "!" leads on to the colour
    // sets.
    if (trim(lines.take()).starts_with('!')) readColourSets(lines, config);
    return true;
}

/// Arrows cannot be typed, so "<", ">", "^" and "|" stand for them.
std::string hintLabel(std::string_view word) {
    constexpr std::string_view kMarks = "<>^|";
    constexpr char kArrows[] = {27, 26, 24, 25};
    std::string label(word == "#" ? "" : word.substr(0, kLongestLabel));
    for (char& character : label) {
        if (const std::size_t mark = kMarks.find(character); mark != std::string_view::npos) character = kArrows[mark];
    }
    return label;
}

void readKeyHintBar(ConfigLines& lines, KeyHintBar& bar, std::size_t codeCount, std::size_t labelCount) {
    // A quote means that the paths begin already, so the bar is left out and keeps its old
    // contents. Otherwise it takes two lines, first codes and then labels.
    if (lines.atEnd() || lines.startsWith("\"")) return;
    bar = {};
    for (Values values(lines.take()); const auto code = values.next();) {
        if (bar.codes.size() < codeCount) bar.codes.push_back(*code);
    }
    const std::string line = lines.take();
    for (std::size_t start = 0; bar.labels.size() < labelCount;) {
        start = line.find_first_not_of(" ,", start);
        if (start == std::string::npos) break;
        const std::size_t end = line.find_first_of(" ,", start);
        bar.labels.push_back(hintLabel(std::string_view(line).substr(start, end - start)));
        // After the last word `end` is npos; the next search from there finds nothing and ends the
        // loop.
        start = end;
    }
}

/// The text between double quotes; nothing when they are missing or it is too long.
std::optional<std::string> readConfigPath(ConfigLines& lines, std::size_t longest) {
    if (!lines.startsWith("\"")) return std::nullopt;
    const std::string line = lines.take();
    const std::size_t start = line.find('"') + 1;
    const std::size_t end = line.find('"', start);
    // The line has been taken by now, so a faulty path is used up and not read again by the next
    // reader.
    if (end == std::string::npos || end - start > longest) return std::nullopt;
    return line.substr(start, end - start);
}

std::string asPathList(std::string path, std::string_view ownDirectory) {
    if (path.empty()) path = ownDirectory.empty() ? "." : ownDirectory;
    // One closing "\" or ";" gives way to the ";" added below: "D:\APP\" becomes "D:\APP;".
    if (path.ends_with('\\') || path.ends_with(';')) path.pop_back();
    return path + ';';
}

void readPaths(ConfigLines& lines, PathSettings& paths, std::string_view ownDirectory) {
    const auto start = readConfigPath(lines, kLongestDirectory);
    if (!start) return;
    // An empty start directory changes nothing; ownDirectory stands in for the two lists below,
    // not for this one.
    if (!start->empty()) {
        paths.startDirectory = start->ends_with('\\') ? *start : *start + '\\';
        paths.startDirectoryNamed = true;
    }
    for (std::string* list : {&paths.programSearchPath, &paths.startPathList}) {
        const auto path = readConfigPath(lines, kLongestPathList);
        if (!path) return;
        *list = asPathList(*path, ownDirectory);
    }
}

/// A section runs from the line that begins with its name to a line "/"; each line between is an expression.
void readKeySection(ConfigLines& lines, std::string_view name, std::vector<int>& keys, std::size_t most) {
    if (!lines.startsWith(name)) return;
    lines.take();
    keys.clear();
    InterpreterContext context;
    const ScopedValue status(context.runState().status, RunStatus::Running);
    while (!lines.atEnd() && !lines.startsWith("/")) {
        context.line.load(lines.take());
        // After an abort or with a full list, lines are still taken without being evaluated, so
        // that the section's "/" is reached.
        const auto key = context.aborted() || keys.size() == most ? std::nullopt : evalIntExpression(context);
        if (key) keys.push_back(key->value);
    }
    lines.take();
}

}  // namespace

bool readConfigFile(LineSource& source, std::string_view ownDirectory, Settings& live) {
    ConfigLines lines(source);
    Configuration& config = live.config;
    if (lines.startsWith(":::")) {
        lines.take();
        readPalette(lines, config);
    }
    // A fault here stops before the three fixed lines, the hint bars and the paths, but a palette
    // read above stays.
    if (!readColours(lines, config)) return false;
    for (const auto parseLine : {parseFirstConfigLine, parseScreenConfigLine, parseSwitchConfigLine}) {
        if (!lines.atEnd()) parseLine(lines.take(), live);
    }
    readKeyHintBar(lines, config.keyHintBars[0], 15, 9);
    readKeyHintBar(lines, config.keyHintBars[1], 10, 10);
    readKeyHintBar(lines, config.keyHintBars[2], 12, 9);
    readPaths(lines, live.paths, ownDirectory);
    return true;
}

bool loadConfigFile(std::string_view name, Settings& live) {
    FileBlock file;
    if (!findOnSearchPath(file, name)) return false;
    const PathParts parts = pathSplitName(file.name());
    FileLineSource lines(file);
    return readConfigFile(lines, parts.drive + parts.directory, live);
}

bool loadKeyAssignments(Settings& live) {
    FileBlock file;
    // The names are tried in order and the first that opens is used, so "setfun5" wins over the
    // other two.
    const auto opens = [&](const char* name) { return openWithPathFallback(file, name, live.paths.startPathList); };
    if (!opens("setfun5") && !opens("setfun44") && !opens("setfun4")) return false;

    FileLineSource source(file);
    ConfigLines lines(source);
    KeyAssignments& keys = live.config.keyAssignments;
    readKeySection(lines, "edi", keys.editor, 100);
    readKeySection(lines, "vst", keys.input, 21);
    readKeySection(lines, "ded", keys.completion, 4);
    readKeySection(lines, "erad", keys.recordEditor, 33);
    readKeySection(lines, "menu", keys.menu, 20);
    readKeySection(lines, "gird", keys.grid, 40);
    return true;
}

}  // namespace tuvak::inline interp
