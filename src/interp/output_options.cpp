/*
 * Reads the output options common to all utilities and carries out what they call for. A table
 * leads from each code to a small reader, which takes its values from the scanner and changes the
 * OutputOptions; when a needed value is missing it returns false, and the list is refused. After
 * the whole list is read, completeOutputOptions() asks for the output file, the picture and the
 * columns, in that order. A new file is written under a work name and takes the target's place
 * only on commit, so a failed run can be discarded without touching the old file.
 */
#include "interp/output_options.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "interp/context.h"
#include "interp/dialogue.h"
#include "interp/line_source.h"
#include "interp/thread_state.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"
#include "runtime/path_parts.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "screen/input.h"

namespace tuvak::inline interp {
namespace {

constexpr Question kOutputFileQuestion{"Jméno výstupního souboru: ", "<jméno souboru>"};
constexpr Question kPictureQuestion{"Soubor s obrázkem: ", "<jméno souboru>"};
constexpr Question kColumnsQuestion{"Sloupce: ", "<čísla oddělená dvojtečkou a ukončená tečkou>"};
constexpr std::size_t kMaxColumns = 30;

/// The values behind one option's code.
class OptionValues {
public:
    explicit OptionValues(ArgumentScanner& scanner) : scanner_(scanner) {}

    bool accept(char character) {
        // Unlike the list reader's accept(), this one passes over no blanks: the values must
        // follow the code directly.
        if (scanner_.exhausted() || scanner_.peekChar() != character) return false;
        scanner_.nextChar();
        return true;
    }
    std::optional<int> next() { return read(&ArgumentScanner::readIntInLine); }
    std::optional<int> nextOctal() { return read(&ArgumentScanner::readOctal); }
    std::optional<char> nextCharacter() {
        // Any character counts, even one that has a meaning in the list: "tc:." takes the full
        // stop as the separator.
        if (!accept(':') || scanner_.rest().empty()) return std::nullopt;
        return static_cast<char>(scanner_.nextChar());
    }

    /// Fills the first places of `target` with the values given; false when there is none.
    template <std::size_t Count>
    bool readInto(std::array<int, Count>& target) {
        for (std::size_t i = 0; i < Count; ++i) {
            const auto value = next();
            // Places without a value keep what they held, so only a missing first value is a
            // failure.
            if (!value) return i > 0;
            target[i] = *value;
        }
        return true;
    }

private:
    std::optional<int> read(ArgumentNumber (ArgumentScanner::*reader)()) {
        // Without a colon nothing is taken, and the list goes on at the same character.
        if (!accept(':')) return std::nullopt;
        const int value = (scanner_.*reader)().value;
        // Gives back the character behind the number, which may be the next colon, a "#" or the
        // end of the code.
        scanner_.unread();
        return value;
    }

    ArgumentScanner& scanner_;
};

[[nodiscard]] bool readForm(OptionValues& values, OutputOptions& output) {
    // Starts from the present form, so that "fo:60" changes the length and keeps the width.
    OptionPair form{output.page.length, output.page.width};
    if (!values.readInto(form)) return false;
    output.page.length = form[0];
    // The width stays three below the longest line that can be read: 70000 - 3 = 69997.
    output.page.width = std::min(form[1], static_cast<int>(kMaxLineLength) - 3);
    return true;
}

/// Single sheets hold fewer lines than the two usual forms of continuous paper.
void fitFormToSheets(OutputOptions& output) {
    if (!output.page.singleSheets) return;
    // Only these two lengths change. A form that is named after the sheets is kept as given:
    // "fo:65,li" gives 62, but "li,fo:65" gives 65.
    if (output.page.length == 65) output.page.length = 62;
    if (output.page.length == 86) output.page.length = 80;
}

[[nodiscard]] bool readSheets(OptionValues&, OutputOptions& output) {
    // Must be set before the call, which does nothing for continuous paper.
    output.page.singleSheets = true;
    fitFormToSheets(output);
    return true;
}

[[nodiscard]] bool readContinuous(OptionValues&, OutputOptions& output) {
    output.page.singleSheets = false;
    return true;
}

[[nodiscard]] bool readSmallPrint(OptionValues& values, OutputOptions& output) {
    // "mp:0" is accepted and changes nothing; a missing value counts as 1.
    if (values.next().value_or(1) == 0) return true;
    output.colours.attribute = 0x33;
    output.page.length = 86;
    output.page.width = 110;
    output.page.margins[0] = 10;
    // On single sheets the 86 lines just set become 80.
    fitFormToSheets(output);
    return true;
}

[[nodiscard]] bool readColours(OptionValues& values, OutputOptions& output) {
    const auto colour = values.nextOctal();
    if (!colour) return false;
    output.colours.attribute = attrFromLangCode(*colour);
    // The second colour may be left out and then keeps its value; the first is required.
    output.colours.second = values.next().value_or(output.colours.second);
    output.colours.given = true;
    return true;
}

[[nodiscard]] bool readMargins(OptionValues& values, OutputOptions& output) {
    for (std::size_t i = 0; i < output.page.margins.size(); ++i) {
        const auto value = values.next();
        if (!value) return i > 0;
        const bool fine = values.accept('#');
        // A "#" behind the number sends it to the fine margins and clears the plain one: "ok:12#"
        // gives a margin of 0 and a fine margin of 12.
        output.page.margins[i] = fine ? 0 : *value;
        if (fine) output.page.fineMargins[i] = *value;
    }
    return true;
}

template <OutputDestination Destination>
[[nodiscard]] bool readDestination(OptionValues& values, OutputOptions& output) {
    // Of several destinations in one list the last one counts, and its "+" alone decides about
    // appending.
    output.destination = Destination;
    // The "+" is looked for before any value, so it must stand right behind the code.
    output.append = values.accept('+');
    if (Destination == OutputDestination::ColouredFile) {
        if (const auto colour = values.nextOctal()) output.colours.attribute = attrFromLangCode(*colour);
    } else if (Destination == OutputDestination::PrintFile || Destination == OutputDestination::Printer) {
        output.printFile.transferSize = values.next().value_or(output.printFile.transferSize);
    }
    return true;
}

[[nodiscard]] bool readLineSpacing(OptionValues& values, OutputOptions& output) {
    output.page.lineSpacing = values.next();
    // A missing value leaves the spacing unset and also refuses the list.
    return output.page.lineSpacing.has_value();
}

[[nodiscard]] bool readJoinedPages(OptionValues&, OutputOptions& output) {
    // Once a print file mode other than 0 has been chosen, its own choice about separate pages
    // stands.
    if (output.printFile.mode == 0) output.printFile.separatePages = false;
    return true;
}

[[nodiscard]] bool readRecoding(OptionValues& values, OutputOptions& output) {
    constexpr int kLowest = 11;
    constexpr int kHighest = 99;
    const int digits = values.next().value_or(0);
    if (digits < kLowest || digits > kHighest) return false;
    // Both digits count from 1, as 11 is taken off first: 23 leaves 12, which gives the indexes 1
    // and 2. A 0 in the last place borrows from the first, so 20 leaves 9 and gives 0 and 9.
    output.recoding = {codePageOf((digits - kLowest) / 10), codePageOf((digits - kLowest) % 10)};
    return true;
}

template <bool FirstPageOnly>
[[nodiscard]] bool readPicture(OptionValues& values, OutputOptions& output) {
    output.picture.wanted = true;
    output.picture.firstPageOnly = FirstPageOnly;
    // The place is optional, so the result is not looked at.
    values.readInto(output.picture.place);
    // A value still left after the place has been filled is one too many and refuses the list.
    return !values.next();
}

[[nodiscard]] bool readColumns(OptionValues& values, OutputOptions& output) {
    output.columns.wanted = true;
    // A value behind the code is read and dropped; the widths come later, from askColumns().
    values.next();
    return true;
}

[[nodiscard]] bool readPrintFileMode(OptionValues& values, OutputOptions& output) {
    const int mode = values.next().value_or(1);
    // Mode 2 is stored as 3. The bit of value 2 then tells separate pages: modes 2 and 3 have
    // them, 0 and 1 do not.
    output.printFile.mode = mode == 2 ? 3 : mode;
    output.printFile.separatePages = (output.printFile.mode & 2) != 0;
    output.printFile.transferSize = values.next().value_or(output.printFile.transferSize);
    return true;
}

[[nodiscard]] bool readLanguage(OptionValues& values, OutputOptions& output) {
    const int value = values.next().value_or(1);
    // The low two bits are exchanged, 1 becoming 2 and all else 1, while the bits 4, 8 and 16 are
    // kept: 5 gives 2 | 4 = 6, and 4 gives 1 | 4 = 5.
    output.language = ((value & 3) == 1 ? 2 : 1) | (value & 28);
    return true;
}

[[nodiscard]] bool readThousandsSeparator(OptionValues& values, OutputOptions& output) {
    const auto separator = values.nextCharacter();
    output.thousandsSeparator = separator.value_or(output.thousandsSeparator);
    return separator.has_value();
}

[[nodiscard]] bool readTransferSize(OptionValues& values, OutputOptions& output) {
    const auto size = values.next();
    output.printFile.transferSize = size.value_or(output.printFile.transferSize);
    return size.has_value();
}

// Serves the page settings that are plain arrays of numbers; at least one number must be given.
template <auto Member>
[[nodiscard]] bool readList(OptionValues& values, OutputOptions& output) {
    return values.readInto(output.page.*Member);
}

struct CommonOption {
    std::string_view code;
    bool (*read)(OptionValues&, OutputOptions&);
};

// Codes are compared whole, so "hp" and "hp1" do not get in each other's way and the order is
// free. They must be in lower case, because the list reader lowers what it reads.
constexpr CommonOption kCommonOptions[] = {
    {"fo", readForm},
    {"li", readSheets},
    {"ss", readContinuous},
    {"ba", readColours},
    {"ok", readMargins},
    {"so", readDestination<OutputDestination::FileOnly>},
    {"sp", readDestination<OutputDestination::File>},
    {"sb", readDestination<OutputDestination::ColouredFile>},
    {"ra", readLineSpacing},
    {"px", readJoinedPages},
    {"mp", readSmallPrint},
    {"pg", readList<&OutputPage::range>},
    {"ls", readList<&OutputPage::listing>},
    {"q5", readRecoding},
    {"hp", readPicture<false>},
    {"hp1", readPicture<true>},
    {"zo", readList<&OutputPage::zoom>},
    {"cl", readColumns},
    {"tt", readPrintFileMode},
    {"la", readLanguage},
    {"tc", readThousandsSeparator},
    {"xx", readDestination<OutputDestination::PrintFile>},
    {"pf", readDestination<OutputDestination::Printer>},
    {"oo", readList<&OutputPage::oppositeMargins>},
    {"sx", readDestination<OutputDestination::HeadedFile>},
    {"zx", readTransferSize},
};

const CommonOption* findCommonOption(std::string_view code) {
    const auto found = std::ranges::find(kCommonOptions, code, &CommonOption::code);
    return found == std::end(kCommonOptions) ? nullptr : found;
}

std::optional<std::string> askFileName(InterpreterContext& context, const Question& question) {
    // No answer gives nullopt, which ends the loop in openOutputFile(); an empty answer is still
    // an answer.
    const auto answer = askLine(context, question);
    if (!answer) return std::nullopt;
    return copyPathFolded(pathSplitName(*answer).path());
}

[[nodiscard]] bool mayOverwrite() {
    beep();
    writeLineToChannel(promptChannel(), fromUtf8("Soubor existuje! Přepsat a/n? "));
    const int answer = toLowerCz(getKey());
    // Any key other than these two means no, and the file name is asked for again.
    return answer == 'a' || answer == 'y';
}

[[nodiscard]] bool openOutputFile(InterpreterContext& context, OutputOptions& output) {
    while (const auto name = askFileName(context, kOutputFileQuestion)) {
        if (output.append) return files::openForAppend(output.file, *name);
        // The tests run from left to right: when answers are not typed, an existing file is
        // replaced without a question, as there is nobody to ask.
        if (!answersAreTyped() || !fileExists(*name) || mayOverwrite()) return createOutputFile(output, *name);
    }
    return false;
}

bool isPdfName(std::string_view name) {
    constexpr std::string_view kExtension = ".pdf";
    // The length is tested first, since substr() would throw if the start lay beyond the name.
    // "A.PDF" counts as well.
    return name.size() >= kExtension.size() &&
           std::ranges::equal(name.substr(name.size() - kExtension.size()), kExtension,
                              [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

void loadPicture(InterpreterContext& context, OutputOptions& output) {
    const std::string name = askFileName(context, kPictureQuestion).value_or("");
    if (!name.empty()) output.picture.contents = readWholeFile(name).value_or("");
    // A picture that cannot be read, or is empty, is given up without ending the utility.
    output.picture.wanted = !output.picture.contents.empty();
}

/// Numbers parted by colons, up to a full stop. A single 0 stands for none.
void askColumns(InterpreterContext& context, OutputOptions& output) {
    const auto answer = askLine(context, kColumnsQuestion);
    if (!answer) return;
    ArgumentScanner scanner(*answer);
    // "10:20:30." gives three widths and stops at the full stop. After kMaxColumns widths the rest
    // of the answer is ignored.
    for (int end = ':'; end == ':' && output.columns.widths.size() < kMaxColumns;) {
        const ArgumentNumber column = scanner.readIntInLine();
        output.columns.widths.push_back(column.value);
        end = column.end;
    }
    if (output.columns.widths == std::vector{0}) output.columns.widths.clear();
}

}  // namespace

// Takes the print settings at the moment of construction, so every fresh object begins with the
// configured form and colour.
OutputOptions::OutputOptions() : OutputOptions(settings().print) {}

OutputOptions::OutputOptions(const PrintSettings& print)
    : page{.length = print.formLength, .width = print.formWidth, .singleSheets = print.singleSheets},
      colours{.attribute = print.outputAttribute} {}

OutputOptions& outputOptions() { return interpreterThread().outputOptions.get(); }

bool createOutputFile(OutputOptions& output, std::string_view name) {
    WorkFile work;
    // A failed opening returns before `output` is changed.
    if (!work.openText(name)) return false;
    output.file = std::move(work.file());
    output.target = work.target();
    // Comes last, when `output` already holds both the file and the target that commitOutputFile()
    // will need.
    work.release();
    return true;
}

std::string outputFileName(const OutputOptions& output) {
    // While a target is set, the open file bears only its work name, which is of no use for
    // messages or for the test of the extension.
    return output.target.empty() ? output.file.name() : output.target;
}

bool commitOutputFile(OutputOptions& output) {
    // The names are fetched before closing. Taking the target out also keeps a later commit from
    // replacing it a second time.
    const std::string workName = output.file.name();
    const std::string target = std::exchange(output.target, {});
    if (!closeDataFile(output.file)) {
        if (!target.empty()) discardWorkFile(workName);
        return false;
    }
    // Without a target the file was written in place, as when appending, and closing it was all
    // there was to do. Otherwise the replacement waits for a successful close, so an incomplete
    // file never takes the target's place.
    if (target.empty() || replaceFile(workName, target)) return true;
    discardWorkFile(workName);
    reportFileErrorByName(target, Error::CannotOpenForWriting);
    return false;
}

void discardOutputFile(OutputOptions& output) {
    const std::string name = output.file.name();
    const bool workFile = !std::exchange(output.target, {}).empty();
    std::ignore = closeDataFile(output.file);
    // A file that was opened for appending held earlier contents and is kept; a work file is
    // removed in any case.
    if (workFile || !output.append) discardWorkFile(name);
}

bool isCommonOption(std::string_view code) { return findCommonOption(code) != nullptr; }

bool readCommonOption(std::string_view code, ArgumentScanner& scanner, OutputOptions& output) {
    OptionValues values(scanner);
    // The code must be one that isCommonOption() accepts, because the entry found is used without
    // a test.
    return findCommonOption(code)->read(values, output);
}

bool completeOutputOptions(InterpreterContext& context, OutputOptions& output) {
    if (output.destination == OutputDestination::Printer) {
        // No printer is driven here; the printer's pages go only into a PDF document.
        if (!openOutputFile(context, output)) return false;
        // The name is tested only after opening, so a refused file has to be closed and removed
        // again.
        if (!isPdfName(outputFileName(output))) {
            discardOutputFile(output);  // the error raised below is the one that counts
            raiseRuntimeError(Error::NoPrinterDriver);
            return false;
        }
    } else {
        // A print file needs a mode as well: "xx" without "tt", or with "tt:0", falls back to the
        // default output and asks for no name.
        if (output.destination == OutputDestination::PrintFile && output.printFile.mode == 0) {
            output.destination = OutputDestination::Default;
        }
        if (output.destination != OutputDestination::Default && !openOutputFile(context, output)) return false;
    }
    // These questions follow the one for the file, so prepared answers must stand in the same
    // order.
    if (output.picture.wanted) loadPicture(context, output);
    if (output.columns.wanted) askColumns(context, output);
    return !context.aborted();
}

}  // namespace tuvak::inline interp
