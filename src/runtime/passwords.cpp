#include "runtime/passwords.h"

#include <algorithm>

#include "runtime/letters.h"

namespace tuvak::inline runtime {

namespace {

void maskUpTo(std::string& line, std::size_t start, std::string_view ends) {
    for (; start < line.size() && ends.find(line[start]) == std::string_view::npos; ++start) line[start] = '*';
}

/// The second field of "{{source[user;password;...]}}", and the attributes that give one to a new data source.
void maskDataSourcePasswords(std::string& line) {
    if (const std::size_t second = line.find(';', line.find('[', line.find("{{"))); second != std::string::npos) {
        const std::size_t end = std::min(line.find(';', second + 1), line.rfind(']'));
        for (std::size_t at = second + 1; at < (end > second ? std::min(end, line.size()) : line.size()); ++at)
            line[at] = '*';
    }
    const std::string folded = toLowerCz(line);
    if (folded.find("odbc") == std::string::npos) return;
    for (const std::string_view key : {"pwd=", "password="}) {
        if (const std::size_t at = folded.find(key); at != std::string::npos) maskUpTo(line, at + key.size(), ",");
    }
}

}  // namespace

std::string maskPasswords(std::string_view line) {
    constexpr std::size_t kSwitchLength = 4;
    constexpr char kAlternateQuote = '\xAC';
    std::string masked(line);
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
    return masked;
}

}  // namespace tuvak::inline runtime
