/*
 * Replaces the passwords in a program or command line with asterisks and leaves the rest readable.
 * maskPasswords first covers the values of three switches, then lets three passes work on the same
 * copy, for data sources, access codes and server logins. Characters are overwritten one for one
 * and the length never changes, so positions found in a lower-case copy can be used on the line
 * itself. That also requires toLowerCz to keep the length.
 */
#include "runtime/passwords.h"

#include <algorithm>
#include <array>

#include "runtime/coded_text.h"
#include "runtime/letters.h"

namespace tuvak::inline runtime {

namespace {

constexpr std::array<std::string_view, 2> kPasswordKeys{"pwd=", "password="};

// Stops before the first character found in ends, or at the end of the line, and leaves that
// character alone.
void maskUpTo(std::string& line, std::size_t start, std::string_view ends) {
    for (; start < line.size() && ends.find(line[start]) == std::string_view::npos; ++start) line[start] = '*';
}

/// The second field of each "{{source[user;password;...]}}", and the attributes that give one to a new data source.
void maskDataSourcePasswords(std::string& line) {
    for (std::size_t braces = line.find("{{"); braces != std::string::npos; braces = line.find("{{", braces + 2)) {
        const std::size_t open = line.find('[', braces);
        const std::size_t close = line.find("}}", braces);
        if (open == std::string::npos || open > close) continue;
        const std::size_t second = line.find(';', open);
        // The password ends at the nearest of the next semicolon, the bracket, the closing braces
        // and the end of the line. In {{src[joe;abc;x]}} this covers abc alone.
        const std::size_t end = std::min({line.find(';', second + 1), line.find(']', open), close, line.size()});
        for (std::size_t at = second + 1; at < end; ++at) line[at] = '*';
    }
    const std::string folded = toLowerCz(line);
    // The keys are short enough to turn up in other text, so they count only in a line that
    // mentions odbc.
    if (folded.find("odbc") == std::string::npos) return;
    for (const std::string_view key : kPasswordKeys) {
        for (std::size_t at = folded.find(key); at != std::string::npos; at = folded.find(key, at + key.size()))
            maskUpTo(line, at + key.size(), ",");
    }
}

/// What follows ".password", unless it is one of the signs that name no code.
void maskAccessCodes(std::string& line) {
    constexpr std::string_view kKeyword = ".password";
    const std::string folded = toLowerCz(line);
    for (std::size_t at = folded.find(kKeyword); at != std::string::npos; at = folded.find(kKeyword, at + 1)) {
        std::size_t start = at + kKeyword.size();
        while (start < line.size() && line[start] == ' ') ++start;
        const std::string_view rest = std::string_view(line).substr(start);
        // Trailing blanks and line ends are left out here so that a lone sign is recognised even
        // when they follow it.
        const std::string_view code = rest.substr(0, rest.find_last_not_of(" \r\n") + 1);
        if (code.size() == 1 && std::string_view("+=-#").find(code.front()) != std::string_view::npos) continue;
        maskUpTo(line, start, "\r\n");
    }
}

/// The statements of the network that take a password, and the place of it among their arguments (from 0).
struct PasswordArgument {
    std::string_view keyword;
    int position;
};
// Keywords must be in lower case, because they are sought in the folded line. Position 2 is the
// third argument.
constexpr std::array<PasswordArgument, 4> kPasswordArguments{{
    {".openftp", 2},
    {".opensftp", 2},
    {".sendmail", 8},
    {".direct_mail", 8},
}};

/// The argument at the position among those that follow `start`, separated by commas outside quotes, up to the end
/// of the statement.
void maskArgument(std::string& line, std::size_t start, int position, char alternateQuote) {
    int argument = 0;
    char quote = 0;
    for (std::size_t at = start; at < line.size() && argument <= position; ++at) {
        const char c = line[at];
        if (quote) {
            // The same character that opened the quotes must close them; the other kind is
            // ordinary text in between.
            if (c == quote) {
                quote = 0;
                continue;
            }
        } else if (c == '"' || c == alternateQuote) {
            quote = c;
            continue;
        } else if (c == ',') {
            ++argument;
            continue;
        } else if (c == ';' || c == '\r' || c == '\n') {
            return;
        } else if (c == ' ') {
            continue;
        }
        if (argument == position) line[at] = '*';
    }
}

/// The passwords of logins to servers, which a program may give in the clear or substituted.
void maskLoginPasswords(std::string& line, char alternateQuote) {
    const std::string folded = toLowerCz(line);
    for (const auto& [keyword, position] : kPasswordArguments) {
        for (std::size_t at = folded.find(keyword); at != std::string::npos; at = folded.find(keyword, at + 1)) {
            const std::size_t start = at + keyword.size();
            // The keyword must end the line or be followed by a blank or a double quote, so a
            // longer word that begins the same way is passed over.
            if (start < line.size() && line[start] != ' ' && line[start] != '"') continue;
            maskArgument(line, start, position, alternateQuote);
        }
    }
}

}  // namespace

// Surrounding blanks and letter case do not matter, but the key must stand at the start: PWD=x
// counts, xpwd=1 does not.
bool isPasswordAttribute(std::string_view attribute) {
    const std::string folded = toLowerCz(trim(attribute));
    return std::ranges::any_of(kPasswordKeys, [&](std::string_view key) { return folded.starts_with(key); });
}

std::string maskPasswords(std::string_view line) {
    constexpr std::size_t kSwitchLength = 4;
    constexpr char kAlternateQuote = '\xAC';
    std::string masked(line);
    // Searches the unmasked line and writes to the copy, with the same positions in both.
    for (std::size_t at = line.find('/'); at != std::string_view::npos; at = line.find('/', at)) {
        const std::string code = toLowerCz(line.substr(at, kSwitchLength));
        if (code != "/cm:" && code != "/st:" && code != "/dt:") {
            ++at;
            continue;
        }
        bool quoted = false;
        for (at += kSwitchLength; at < line.size() && (quoted || line[at] != '/'); ++at) {
            quoted ^= line[at] == '"' || line[at] == kAlternateQuote;
            masked[at] = '*';
        }
    }
    maskDataSourcePasswords(masked);
    maskAccessCodes(masked);
    maskLoginPasswords(masked, kAlternateQuote);
    return masked;
}

}  // namespace tuvak::inline runtime
