// %lst and %typ.

#include <algorithm>

#include "interp/context.h"
#include "interp/dialogue.h"
#include "interp/line_source.h"
#include "interp/options.h"
#include "interp/program/program_reader.h"
#include "print/paged_output.h"
#include "print/picture_records.h"
#include "print/print_job.h"
#include "print/step_mode.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/path_parts.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "screen/dialogs.h"
#include "utilities/reports/reports.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kOptionCodes = "1122334455vskbtbbiprkar2cehsig";

enum class TextListOption : OptionCode {
    Continuous = optionCode("ce"),       ///< lists without stopping
    Preprocessed = optionCode("pr"),     ///< reads the lines through the preprocessor; bit 0 numbers them
    NoFurniture = optionCode("hs"),      ///< no page furniture
    KeepsBlankLines = optionCode("vs"),  ///< keeps blank lines
    Tabs = optionCode("tb"),             ///< tabs become blanks, or from 2 that code
    TokenMarks = optionCode("kb"),       ///< a token mark becomes "<"
    Kamenicky = optionCode("ka"),        ///< the text is in the Kamenický code page
    DoubleSpaced = optionCode("r2"),     ///< double spacing
    Raw = optionCode("bi"),              ///< sends the file to the printer as it is
};

constexpr Question kListQuestion{"Zdrojový soubor: ", "<jméno zdrojového souboru s příponou>"};
constexpr Question kTypeQuestion{"Zdrojový soubor: ",
                                 "<jméno zdrojového souboru>        povolena hvězdičková konvence  např. *.txt"};
constexpr int kOptionsHint = 157;
constexpr int kEndHint = 158;
constexpr int kRunningHint = 163;
constexpr int kTitleMessage = 233;
// A mask rather than a bit index: the values 2 and 3 of pr number the lines, 1 does not.
constexpr int kNumberedLinesBit = 2;
constexpr std::string_view kFormFeed = "\f";

/// A program that is open to all may be run, but its text is not for reading.
[[nodiscard]] bool isProtected(const FileSettings& files, const FileBlock& file) {
    return file.accessCode() == files.openToAllCode;
}

/// Reminds whoever types the answers of the keys or options at hand.
void showHint(int message) {
    if (!answersAreTyped()) return;
    writeToChannel(channel::kMessage, {});
    writeToChannel(channel::kMessage, msgText(message));
}

/// A form feed is a line of its own.
std::vector<std::string> readLines(const FileSettings& files, FileBlock& file) {
    std::vector<std::string> lines;
    // The protection is tested before the first line is read, so a protected file yields an empty
    // list and not an error.
    for (std::string line; !isProtected(files, file) && readSourceLine(file, line);) {
        // A form feed followed by text is split, so later code can find page ends by comparing
        // whole lines: \fabc becomes \f and abc. A lone form feed is kept as it is.
        if (line.size() > 1 && line.starts_with(kFormFeed)) {
            lines.emplace_back(kFormFeed);
            line.erase(0, 1);
        }
        lines.push_back(line);
    }
    return lines;
}

/// A print file that holds pictures is split by hand, so that the bytes of each picture stay whole.
std::vector<std::string> readPrintFileLines(const FileSettings& files, FileBlock& file) {
    if (file.encoding() == TextEncoding::Bytes && !isProtected(files, file)) {
        const std::uint64_t start = file.position();
        const std::uint64_t size = files::size(file);
        // Only what lies behind the current position is read, and the test against start keeps the
        // unsigned subtraction from wrapping.
        const auto bytes = size > start ? files::readBytes(file, start, size - start) : std::nullopt;
        if (bytes && holdsPictureObject(*bytes)) {
            std::vector<std::string> lines;
            for (std::string& line : printFileLines(*bytes)) {
                if (line.size() > 1 && line.starts_with(kFormFeed)) {
                    lines.emplace_back(kFormFeed);
                    line.erase(0, 1);
                }
                lines.push_back(std::move(line));
            }
            return lines;
        }
    }
    return readLines(files, file);
}

/// The lines of a program as a run would get them now: directives obeyed, and included files in their places.
std::vector<std::string> readPreprocessedLines(InterpreterContext& context, FileBlock& file) {
    // A copy of the names, so directives obeyed while listing do not change what is defined for
    // the running program. It is taken before the new flow is built on the same context.
    DefinedNames defined = context.flow ? context.flow->definedNames : DefinedNames();
    FlowState flow(context);
    flow.definedNames = std::move(defined);
    flow.inclusionAllowed = true;
    flow.cursor.text = std::make_shared<ProgramText>(file.name(), readLines(context.settings().files, file));

    std::vector<std::string> lines;
    std::shared_ptr<ProgramText> text = flow.cursor.text;
    bool hidden = false;
    while (const ProgramLine* line = readPhysicalLine(context, ReadPurpose::Skip)) {
        // The exchange returns the text of the previous line, so the condition holds when an
        // included file has just been entered or left. Only then is hidden worked out anew: the
        // outermost text has no outer and is shown, an included one is hidden if it cannot be
        // opened or is protected. Hidden lines are still read, so that the reading gets past them.
        if (std::exchange(text, flow.cursor.text) != flow.cursor.text) {
            FileBlock included;
            hidden = flow.cursor.outer &&
                     (!files::openText(included, text->name()) || isProtected(context.settings().files, included));
        }
        if (!hidden) lines.push_back(line->text);
    }
    return lines;
}

/// Asks until a file opens. False after an empty answer or an error.
[[nodiscard]] bool askForFile(InterpreterContext& context, const Question& question, std::string& name,
                              FileBlock& file) {
    return !context.aborted() && ask(question, [&] {
        name = pathSplitName(readAnswerLine(context).value_or("")).path();
        // An empty name is tested before anything is opened and ends the questions with false; a
        // name that opens ends them with true.
        if (name.empty() || files::openText(file, name)) return !name.empty();
        reportFileErrorByName(name, Error::FileNotFound);
        return false;
    });
}

std::string makeControlLineVisible(std::string line) {
    return line.starts_with(kAttributeCode) ? line.replace(0, 1, "^A") : line;
}

// Lists one file on the printer channel and, unless it runs continuously, on the screen, where
// keys steer it. All movement goes through next_, the index of the line to come: run advances it
// and obey sets it elsewhere. The lines are all held in memory, so moving back simply lists them
// again. options_ is held by reference and stands before output_ among the members because the
// page layout is built from it.
class FileListing {
public:
    FileListing(const Options<TextListOption>& options, const FileBlock& file, std::vector<std::string> lines)
        : options_(options),
          lines_(std::move(lines)),
          output_(layoutFor(file)),
          steps_(!options.has(TextListOption::Continuous)) {}

    /// False when the user wants no further file either.
    bool run() {
        const bool shows = !options_.has(TextListOption::Continuous);
        if (!shows) showHint(kRunningHint);
        while (next_ < lines_.size() && !aborted() && !output_.isPastLastPage()) {
            // next_ moves on before the keys are obeyed, so a jump is not undone by the increment,
            // and the page-up arithmetic can count on next_ being at least 1.
            const std::size_t index = next_++;
            if (shows && lines_[index] != kFormFeed)
                writeLineToChannel(channel::kScreen, makeControlLineVisible(lines_[index]));
            if (printing_) writeListingLine(index);
            if (shows) showKeys();
            if (steps_.stepModeKey()) break;
            if (shows) obey(steps_.lastKey());
        }
        output_.outputPageBreak();
        // Escape tells the caller to ask for no further file; another key that breaks the listing
        // off ends this file only.
        return steps_.lastKey() != key::kEscape;
    }

private:
    bool isNumbered() const { return (options_.value(TextListOption::Preprocessed) & kNumberedLinesBit) != 0; }

    PageLayout layoutFor(const FileBlock& file) const {
        PageLayout page(channel::kPrinter);
        page.title = {msgTextPadded(kTitleMessage) + file.name()};
        if (options_.has(TextListOption::NoFurniture)) page.furniture = Furniture::None;
        page.keepsBlankLines = options_.has(TextListOption::KeepsBlankLines);
        return page;
    }

    void writeListingLine(std::size_t index) {
        constexpr int kNumberDigits = 6;
        if (lines_[index] == kFormFeed) return output_.outputPageBreak();
        std::string line = lines_[index];
        // Steps over whole coded items, so only the first byte of each is compared and the bytes
        // inside one are not replaced.
        for (std::size_t at = 0; at < line.size(); at += codedSizeAt(line, at)) {
            char& c = line[at];
            if (options_.has(TextListOption::Tabs) && (c == '\t' || isAttributeSwitch(c)))
                c = options_.value(TextListOption::Tabs) > 1 ? static_cast<char>(options_.value(TextListOption::Tabs))
                                                             : ' ';
            if (options_.has(TextListOption::TokenMarks) && c == kTokenMark) c = '<';
        }
        // Converted after the replacements, which compare the bytes as the file has them, and
        // before the number is put in front.
        if (options_.has(TextListOption::Kamenicky)) convertTextCodePage(line, CodePage::Kamenicky, internalCodePage());
        // Counts the entries of lines_, so a form feed uses up a number though none is printed for
        // it.
        if (isNumbered()) line.insert(0, intToDec(static_cast<std::int64_t>(index) + 1, -kNumberDigits) + "  ");
        output_.outputLine(line);
        if (options_.has(TextListOption::DoubleSpaced)) output_.outputBlankLines(1);
    }

    void showKeys() {
        // The hints are consecutive, 159 to 162. For the running ones silent comes before
        // printing, the other way round than for stepping.
        enum Message { kStepPrinting = 159, kStepSilent, kRunSilent, kRunPrinting };
        showHint(steps_.isStepping() ? (printing_ ? kStepPrinting : kStepSilent)
                                     : (printing_ ? kRunPrinting : kRunSilent));
    }

    void obey(KeyCode code) {
        if (code == 'N' || code == 'T') printing_ = code == 'T';
        if (code == key::kControlPageUp) next_ = 0;
        if (code == key::kControlPageDown) next_ = pageStart(lines_.size());
        // With the lines a, \f, b, c and b just shown, next_ is 3: pageStart(2) gives 2, the line
        // before that is the form feed at 1, and pageStart(1) gives 0, the previous page. The max
        // keeps the index from going below 0 on the first page.
        if (code == key::kPageUp) next_ = pageStart(std::max<std::size_t>(pageStart(next_ - 1), 1) - 1);
        // Stops on the form feed itself, so that it still makes a page break when printing is on;
        // without one the listing ends.
        if (code == key::kPageDown)
            next_ = std::find(lines_.begin() + std::ptrdiff_t(next_), lines_.end(), kFormFeed) - lines_.begin();
        if (code == key::alt('d')) askAndSearch();
        if (code == key::alt('l')) search(lastMatch_ + 1);
    }

    /// The line behind the last form feed before `index`.
    std::size_t pageStart(std::size_t index) const {
        while (index > 0 && lines_[index - 1] != kFormFeed) --index;
        return index;
    }

    void askAndSearch() {
        constexpr std::size_t kLongestPattern = 80;
        if (const auto pattern = promptLine("Hledat", pattern_, kLongestPattern)) {
            pattern_ = *pattern;
            search(0);
        }
    }

    void search(std::size_t from) {
        for (std::size_t index = from; index < lines_.size(); ++index) {
            // 0 means not found. A hit moves to the start of its page, so the page is listed whole
            // and the match comes up in its place. Without a hit there is only the beep, and next_
            // and lastMatch_ stay as they were.
            if (findSubstring(pattern_, lines_[index], Match::IgnoreCaseAndAccents) == 0) continue;
            lastMatch_ = index;
            next_ = pageStart(index);
            return;
        }
        beep();
    }

    const Options<TextListOption>& options_;
    std::vector<std::string> lines_;
    PagedOutput output_;
    StepMode steps_;
    std::size_t next_ = 0;
    bool printing_ = true;
    std::string pattern_;
    std::size_t lastMatch_ = 0;
};

/// Sends a file to the printer as it is.
void printRaw(const FileSettings& files, FileBlock& file) {
    if (isProtected(files, file) || !beginPrintPage()) return;
    if (const auto bytes = files::readBytes(file, 0, files::size(file)))
        writeToChannel(unsilenced(channel::kPrinter), *bytes);
}

/// False when the user wants no further file either.
[[nodiscard]] bool typeFile(const FileSettings& files, FileBlock& file) {
    StepMode steps;
    for (const std::string& line : readLines(files, file)) {
        // A form feed shows as four newlines. A failed write returns false and thus ends the whole
        // utility, like Escape.
        if (writeLineToChannel(unsilenced(channel::kScreen), line == kFormFeed ? "\n\n\n\n" : line) ==
            WriteResult::Failed)
            return false;
        if (steps.stepModeKey()) break;
    }
    return steps.lastKey() != key::kEscape;
}

}  // namespace

void printTextFileUtility(InterpreterContext& context) {
    Options<TextListOption> options(kOptionCodes);
    showHint(kOptionsHint);
    if (!parseOptions(context, options)) return;
    // Must come before a listing is built, since the layout takes the furniture from the options.
    if ((options.value(TextListOption::Preprocessed) & kNumberedLinesBit) != 0)
        options.set(TextListOption::NoFurniture);
    std::string name;
    showHint(kEndHint);
    // The hint is in the loop's step so that it comes back after a raw file too, which leaves by
    // continue.
    for (FileBlock file; askForFile(context, kListQuestion, name, file); showHint(kEndHint)) {
        if (options.has(TextListOption::Raw)) {
            printRaw(context.settings().files, file);
            continue;
        }
        std::vector<std::string> lines = options.has(TextListOption::Preprocessed)
                                             ? readPreprocessedLines(context, file)
                                             : readPrintFileLines(context.settings().files, file);
        if (!FileListing(options, file, std::move(lines)).run()) return;
    }
}

void typeUtility(InterpreterContext& context) {
    std::string pattern;
    for (FileBlock file; askForFile(context, kTypeQuestion, pattern, file);) {
        const PathParts parts = pathSplitName(pattern);
        for (const DirEntry& entry : findFiles(pattern)) {
            // The name of an entry is joined to the drive and directory of the pattern. A
            // directory, or a file that does not open, is passed over and the next entry tried.
            if (entry.isDirectory() || !files::openText(file, parts.drive + parts.directory + entry.name)) continue;
            if (!typeFile(context.settings().files, file)) return;
        }
    }
}

}  // namespace tuvak::inline utilities
