#include "utilities/file_tool/request.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "host/clock.h"
#include "interp/scanner.h"
#include "interp/statement_line.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/settings.h"

namespace tuvak::inline utilities {
namespace {

using enum FileOperation;

constexpr std::size_t kNowhere = std::string_view::npos;
constexpr std::size_t kCodeLength = 2;

constexpr std::pair<std::string_view, FileOperation> kOperations[] = {
    {"st", Encipher},
    {"dt", Decipher},
    {"re", Rename},
    {"rd", RenameDirectories},
    {"li", List},
    {"ln", List},
    {"di", ListWithDirectories},
    {"de", Delete},
    {"sd", Delete},
    {"dd", DeleteWithDirectories},
    {"du", DeleteWithDirectories},
    {"rc", Recycle},
    {"pu", None},
    {"fr", FreeSpace},
    {"ap", AppendText},
    {"bi", AppendBinary},
    {"nd", Copy},
    {"ne", CopyMissing},
    {"nw", CopyNewer},
    {"df", Describe},
    {"zu", Describe},
    {"cv", Describe},
    {"id", Describe},
    {"cm", Pack},
    {"dc", Unpack},
    {"cl", DiskUtility},
    {"ve", DiskUtility},
};

[[nodiscard]] bool isQuoteAt(std::string_view text, std::size_t at) {
    return isQuote(static_cast<unsigned char>(text[at]));
}

/// The text with every character between quotes made harmless, so that separators can be looked for.
std::string maskQuoted(std::string_view text) {
    std::string masked(text);
    char quote = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (quote != 0) masked[at] = '_';
        if (quote == 0 ? isQuoteAt(text, at) : text[at] == quote) quote = quote == 0 ? text[at] : '\0';
    }
    // The directory of /cd: stands between two delimiters of any kind.
    constexpr std::string_view kDirectorySwitch = "/cd:";
    const std::size_t found = findSubstring(kDirectorySwitch, masked, Match::IgnoreCaseAndAccents);
    if (const std::size_t open = found + kDirectorySwitch.size() - 1; found > 0 && open < text.size()) {
        const std::size_t count = std::min(text.find(text[open], open + 1), text.size() - 1) - open + 1;
        masked.replace(open, count, count, '_');
    }
    return masked;
}

std::vector<std::string_view> splitUnquoted(std::string_view text, char separator) {
    const std::string masked = maskQuoted(text);
    std::vector<std::string_view> parts;
    for (std::size_t start = 0, end = 0; end != kNowhere; start = end + 1) {
        end = masked.find(separator, start);
        parts.push_back(trim(text.substr(start, end - start)));
    }
    return parts;
}

enum class Unquoted { KeepsCase, InLowerCase };

/// Takes the quotes away; a doubled one stands for itself.
std::string unquote(std::string_view text, Unquoted unquoted) {
    std::string plain;
    char quote = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (quote == 0 && isQuoteAt(text, at)) {
            quote = text[at];
        } else if (quote == 0) {
            const std::string_view character = text.substr(at, codedSizeAt(text, at));
            plain += unquoted == Unquoted::InLowerCase ? toLowerCz(character) : std::string(character);
            at += character.size() - 1;
        } else if (text[at] != quote || (at + 1 < text.size() && text[at + 1] == quote && ++at)) {
            plain += text[at];
        } else {
            quote = 0;
        }
    }
    return plain;
}

std::string nameOf(std::string_view text, const FileSettings& files) {
    std::string name = unquote(text, files.namesKeepCase ? Unquoted::KeepsCase : Unquoted::InLowerCase);
    std::ranges::replace(name, '/', '\\');
    return name;
}

/// The keys of files that are already scrambled depend on these changes.
std::string passwordOf(std::string_view text) {
    std::string password = unquote(text, Unquoted::InLowerCase);
    if (text.empty() || !isQuoteAt(text, 0)) return password;
    std::ranges::replace(password, '/', '\\');
    std::ranges::replace(password, ' ', '\x02');
    std::ranges::replace(password, ',', '\x03');
    return password;
}

std::vector<std::string> extensionsOf(std::string_view list, const FileSettings& files) {
    std::vector<std::string> extensions;
    for (const std::string_view part : splitUnquoted(list, ':')) extensions.push_back(nameOf(part, files));
    return extensions;
}

std::int64_t startOfDay(int daysAgo) {
    const host::LocalTime now = host::localNow();
    return host::toSeconds({.year = now.year, .month = now.month, .day = now.day - daysAgo});
}

/// Reads d.m.y-h.m.s.
std::int64_t momentOf(std::string_view text, const DateSettings& dates) {
    constexpr int kLargestField = 100'000;
    std::array<int, 6> fields{};
    std::size_t field = 0;
    for (const char c : text) {
        if (!isDigit(c) && ++field == fields.size()) break;
        if (isDigit(c)) fields[field] = std::min(fields[field] * 10 + c - '0', kLargestField);
    }
    auto [day, month, year, hour, minute, second] = fields;
    if (year < 100) year += year < dates.centuryPivot ? 2000 : 1900;
    return host::toSeconds({year, month, day, hour, minute, second});
}

/// "kx": the target's page, then the source's; "x" is the internal one.
std::optional<Recoding> recodingOf(std::string_view code) {
    const auto pageOf = [](char letter) {
        return letter == 'k'   ? CodePage::Kamenicky
               : letter == 'l' ? CodePage::Cp852
               : letter == 'w' ? CodePage::Windows1250
                               : internalCodePage();
    };
    for (const std::string_view known : {"kx", "xk", "lx", "xl", "wx", "xw"}) {
        if (code == known) return Recoding{static_cast<int>(pageOf(code[1])), static_cast<int>(pageOf(code[0]))};
    }
    return std::nullopt;
}

/// Applies a switch that only modifies the operation; false for any other.
[[nodiscard]] bool applyModifier(FileRequest& request, std::string_view code, std::string_view value, bool isLast,
                                 const Settings& current) {
    std::int16_t number = 0;
    std::from_chars(value.begin(), value.end(), number);
    if (code == "tr") {
        request.walkTrees = true;
    } else if (code == "ad") {
        request.appendMembers = true;
    } else if (code == "ig") {
        request.onFailure = number == 2 ? OnFailure::Ask : OnFailure::Skip;
    } else if (code == "td") {
        request.writtenFrom = startOfDay(number);
    } else if (code == "pu" && !(isLast && value.empty())) {
        request.writtenBefore = startOfDay(number);
    } else if (code == "tm") {
        request.targetTime = momentOf(value, current.dates);
    } else if (code == "in" || code == "ex") {
        (code == "in" ? request.extensions.included : request.extensions.excluded) = extensionsOf(value, current.files);
    } else if (code == "cd" && value.size() >= 2) {
        request.directory = value.substr(1, value.size() - 2);
    } else if (code == "q5" && value.size() == 2 && value.find_first_not_of("123456789") == kNowhere) {
        request.recoding = {value[0] - '1', value[1] - '1'};
    } else {
        return false;
    }
    return true;
}

[[nodiscard]] bool applyOperation(FileRequest& request, std::string_view code, std::string_view value) {
    if (const auto recoding = recodingOf(code)) {
        request.recoding = recoding;
        return true;
    }
    const auto* known = std::ranges::find(kOperations, code, &std::pair<std::string_view, FileOperation>::first);
    if (known == std::end(kOperations)) return false;
    request.operation = known->second;
    if (known->second != Unpack) request.password = passwordOf(value);
    return true;
}

}  // namespace

std::size_t findSwitches(std::string_view line) {
    const std::string masked = maskQuoted(line);
    std::size_t start = line.size();
    while (start > 0) {
        std::size_t slash = masked.rfind('/', start - 1);
        const std::string_view text = slash == kNowhere ? "" : trimRight(line.substr(slash + 1, start - slash - 1));
        const bool isSwitch = text.size() >= kCodeLength && isAsciiLetter(text[0]) && continuesIdentifier(text[1]) &&
                              (text.size() == kCodeLength || text[kCodeLength] == ':');
        if (!isSwitch) break;
        if (slash > 0 && masked[slash - 1] == '/') --slash;
        start = slash;
    }
    return start;
}

std::optional<FileRequest> parseFileRequest(std::string_view line, const Settings& current) {
    // The start of a name that was cut off within its quotes is the name of another file.
    if (maskQuoted(std::string(line) + ' ').back() != ' ') {
        raiseRuntimeError(Error::InvalidStatement);
        return std::nullopt;
    }
    FileRequest request;
    const std::size_t switchesStart = findSwitches(line);
    const std::vector<std::string_view> switches = splitUnquoted(line.substr(switchesStart), '/');
    for (const std::string_view& text : switches) {
        if (text.empty()) continue;
        const std::string code = toLowerCz(text.substr(0, kCodeLength));
        const std::string_view value = text.substr(std::min(text.size(), kCodeLength + 1));
        if (!applyModifier(request, code, value, &text == &switches.back(), current) &&
            !applyOperation(request, code, value)) {
            raiseRuntimeError(Error::UnknownSwitch);
            return std::nullopt;
        }
    }

    std::string_view operands = line.substr(0, switchesStart);
    if (const std::size_t equals = maskQuoted(operands).find('='); equals != kNowhere) {
        request.target = nameOf(trim(operands.substr(0, equals)), current.files);
        operands.remove_prefix(equals + 1);
    }
    for (const std::string_view source : splitUnquoted(operands, ',')) {
        if (!source.empty()) request.sources.push_back(nameOf(source, current.files));
    }
    return request;
}

}  // namespace tuvak::inline utilities
