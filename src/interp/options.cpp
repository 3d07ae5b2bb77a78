/*
 * Parses lists of option codes into an OptionList, whose values lie in the order of the pairs in
 * its code string. One reader handles all lists and only says how the list ended; its callers
 * decide whether that is an error and whether to report it. The dialogue form also fills the
 * thread's output options, puts the presets back before it reads a line, and asks for files and
 * columns once the list is accepted. The other two entry points report nothing.
 */
#include "interp/options.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "interp/context.h"
#include "interp/dialogue.h"
#include "interp/output_options.h"
#include "interp/scanner.h"
#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/settings.h"
#include "screen/channels.h"

namespace tuvak::inline interp {
namespace {

constexpr std::size_t kCodeLength = 2;
constexpr int kSecondValueWeight = 100;
constexpr Question kOptionsQuestion{"Zvolte režim: ", "<seznam režimů oddělených čárkou a ukončený tečkou>"};

// FullStop and LineEnd are kept apart because only the dialogue may object to a missing full stop.
enum class ListEnd { FullStop, LineEnd, BadOption, BadEnd };

class OptionListReader {
public:
    /// With `common` the list is that of a utility: it may hold the common options, and names switch over.
    OptionListReader(ArgumentScanner& scanner, OptionList& options, OutputOptions* common)
        : scanner_(scanner), options_(options), common_(common) {}

    ListEnd read() {
        // next() must come first: it passes over the blanks, so the size counts from the digit. A
        // digit that stands alone is read as a code.
        const bool numbered = !settings().language.precedence && isDigit(next()) && scanner_.rest().size() > 1;
        return numbered ? readNumbers() : readCodes();
    }

private:
    /// The next character that is no blank, not taken. The reader never leaves its line.
    int next() { return scanner_.rest().empty() ? ArgumentScanner::kLineEnd : scanner_.skipBlanks(); }

    // Leading blanks are passed over even when the character is not found.
    bool accept(char character) {
        if (next() != character) return false;
        scanner_.nextChar();
        return true;
    }

    // Reading a number also takes the character behind it, which is put back so that accept() can
    // test for ":" or ",".
    int readNumber() {
        const int value = scanner_.readIntInLine().value;
        scanner_.unread();
        return value;
    }

    /// The old form, "1 3/", which names all options that are on by their places.
    ListEnd readNumbers() {
        // Presets are cleared, since this form names everything that is on: "1 3/" in a list of
        // four gives 1, 0, 1, 0.
        const std::span<int> values = options_.values();
        std::ranges::fill(values, 0);
        while (!accept('/')) {
            // Also ends a list whose "/" is missing, because the line end is no digit.
            if (!isDigit(next())) return ListEnd::BadOption;
            const std::size_t number = readNumber();
            if (number < 1 || number > values.size()) return ListEnd::BadOption;
            values[number - 1] = 1;
            accept(',');
        }
        return ListEnd::FullStop;
    }

    ListEnd readCodes() {
        do {
            const std::string code = readCode();
            // An empty code is no error, so an empty line or a lone full stop leaves the presets
            // as they are.
            if (!code.empty() && !apply(code)) return ListEnd::BadOption;
        } while (accept(','));
        if (accept('.') || accept('!')) return ListEnd::FullStop;
        return next() == ArgumentScanner::kLineEnd ? ListEnd::LineEnd : ListEnd::BadEnd;
    }

    std::string readCode() {
        std::string code;
        // Only the first character is sought past blanks; a later blank ends the code. The range
        // is tested before the cast, which would otherwise cut a larger value down to some other
        // character.
        for (int character = next(); character > ' ' && character <= 0xFF && isIdentChar(static_cast<char>(character));
             character = scanner_.rest().empty() ? 0 : scanner_.peekChar()) {
            code += toLowerCz(static_cast<char>(scanner_.nextChar()));
        }
        return code;
    }

    bool apply(std::string_view code) {
        // A common option wins over a code of the same spelling in the utility's own list.
        if (common_ && isCommonOption(code)) return readCommonOption(code, scanner_, *common_);
        const auto index = options_.indexOf(code);
        if (!index) return false;
        int& value = options_.values()[*index];
        // In a utility's list a preset that is named goes off, whatever its value was; elsewhere
        // naming it leaves it on.
        value = common_ ? !value : 1;
        if (accept(':')) {
            value = readNumber();
            if (accept(':'))
                value = static_cast<int>(value +
                                         std::int64_t{kSecondValueWeight} * static_cast<std::int16_t>(readNumber()));
        }
        return true;
    }

    ArgumentScanner& scanner_;
    OptionList& options_;
    OutputOptions* common_;
};

void listCodes(const OptionList& options) {
    std::string line = fromUtf8("Režimy: ");
    for (std::string_view codes = options.codes(); codes.size() >= kCodeLength; codes.remove_prefix(kCodeLength)) {
        // Pairs that do not begin with a letter stay usable but are not shown to the user.
        if (isLetter(codes.front())) line.append(codes.substr(0, kCodeLength)).append(",");
    }
    if (line.ends_with(',')) line.back() = '.';
    writeLineToChannel(promptChannel(), line);
}

[[nodiscard]] bool readOptionLine(InterpreterContext& context, ArgumentScanner& scanner, OptionList& options) {
    scanner.beginLine();
    if (context.aborted()) return false;
    // With no more answers to come, the dialogue is ended rather than the question put again.
    if (scanner.atSourceEnd()) {
        endDialogue();
        return false;
    }
    // Must be found out before the reader uses up the line. An empty line needs no full stop, and
    // neither does a typed one.
    const bool empty = scanner.rest().find_first_not_of(' ') == std::string_view::npos;
    const ListEnd end = OptionListReader(scanner, options, &outputOptions()).read();
    if (end == ListEnd::BadOption) {
        handleRuntimeErrorAfterCleanup(Error::BadOption);
    } else if (end == ListEnd::BadEnd || (end == ListEnd::LineEnd && !empty && !answersAreTyped())) {
        handleRuntimeErrorAfterCleanup(Error::BadSeparator);
    }
    // The name of the output file may stand behind the list, as the next answer.
    const std::string rest = scanner.takeRest();
    const bool named = rest.find_first_not_of(' ') != std::string::npos;
    // Without a destination no file name is asked for, so the text is not handed on as an answer.
    if (named && !context.aborted() && outputOptions().destination != OutputDestination::Default) scanner.load(rest);
    return !context.aborted();
}

}  // namespace

OptionList::OptionList(std::string_view codes) : codes_(codes), values_(codes.size() / kCodeLength) {}

// If a pair occurs twice in the code string, only its first place is ever found.
std::optional<std::size_t> OptionList::indexOf(std::string_view code) const {
    for (std::size_t index = 0; index < values_.size(); ++index) {
        if (equalsNoCase(codes_.substr(index * kCodeLength, kCodeLength), code)) return index;
    }
    return std::nullopt;
}

std::optional<std::size_t> OptionList::placeOf(OptionCode code) const {
    // The first letter is in the high byte: 0x6461 is "da".
    const std::array<char, kCodeLength> text{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return indexOf({text.data(), text.size()});
}

int OptionList::valueOf(OptionCode code) const {
    const auto index = placeOf(code);
    return index ? values_[*index] : 0;
}

void OptionList::setValue(OptionCode code, int value) {
    // A code that the list does not hold is ignored, so a preset may name an option that this list
    // lacks.
    if (const auto index = placeOf(code)) values_[*index] = value;
}

bool parseOptions(InterpreterContext& context, OptionList& options) {
    if (context.aborted()) return false;
    if (answersAreTyped()) listCodes(options);
    const std::vector<int> presets(options.values().begin(), options.values().end());
    const bool accepted = ask(kOptionsQuestion, [&] {
        // Naming an option switches it over, so values left from a refused line would turn the
        // next answer around. The output options start afresh for the same reason.
        std::ranges::copy(presets, options.values().begin());
        outputOptions() = OutputOptions();
        return readOptionLine(context, context.arguments, options);
    });
    return accepted && completeOutputOptions(context, outputOptions());
}

bool parseOptionFlags(ArgumentScanner& scanner, OptionList& options) {
    // The common options must still be read, with their values, to reach what follows them; the
    // results are dropped. Without the policy such a code is a bad option, unless the list itself
    // holds it.
    OutputOptions ignored;
    const ListEnd end =
        OptionListReader(scanner, options, runState().policy.answers.passesOverOutputCodes ? &ignored : nullptr).read();
    return end == ListEnd::FullStop || end == ListEnd::LineEnd;
}

bool parseOptionText(std::string_view text, OptionList& options) {
    ArgumentScanner scanner(text);
    // No output options are passed, so naming a preset option cannot switch it off.
    const ListEnd end = OptionListReader(scanner, options, nullptr).read();
    return end == ListEnd::FullStop || end == ListEnd::LineEnd;
}

}  // namespace tuvak::inline interp
