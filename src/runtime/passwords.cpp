#include "runtime/passwords.h"

#include "runtime/letters.h"

namespace tuvak::inline runtime {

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
    return masked;
}

}  // namespace tuvak::inline runtime
