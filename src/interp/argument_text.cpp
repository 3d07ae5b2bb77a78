#include "interp/argument_text.h"

#include <algorithm>
#include <string_view>

#include "interp/argument_scanner.h"
#include "runtime/error_report.h"

namespace tuvak::inline interp {
namespace {

constexpr char kAttributeMark = 1;
constexpr std::size_t kAttributeBytes = 3;
constexpr std::string_view kTokenMark = "\x02\xFD";
constexpr std::size_t kTokenBytes = 4;
constexpr std::string_view kProtected = "\\\"\xAC";

}  // namespace

ArgumentText readTextField(ArgumentScanner& arguments, std::size_t minimumWidth, char end) {
    const std::string_view line = arguments.rest();
    ArgumentText field;
    std::size_t width = 0;
    std::size_t i = 0;
    while (i < line.size() && line[i] != end) {
        const bool escape = line[i] == '\\' && i + 1 < line.size() &&
                            (line[i + 1] == end || kProtected.find(line[i + 1]) != std::string_view::npos);
        i += escape;
        const bool attribute = line[i] == kAttributeMark;
        const std::size_t bytes = attribute                                ? kAttributeBytes
                                  : line.substr(i).starts_with(kTokenMark) ? kTokenBytes
                                                                           : 1;
        field.text += line.substr(i, bytes);
        i += bytes;
        if (attribute) continue;
        ++width;
        field.length = field.text.size();
    }
    arguments.seek(arguments.position() + std::min(i + 1, line.size()));
    field.text.append(minimumWidth - std::min(width, minimumWidth), ' ');
    return field;
}

std::optional<RepeatCode> parseRepeatCode(ArgumentScanner& arguments, int count, char letter) {
    constexpr int kLargestCount = 255;
    constexpr std::string_view kLetters = "bcnmrstz";
    constexpr char kCodes[] = {0, 11, 9, ' ', 13, 12, 31, 2};

    char code = '\0';
    if (letter == 'd') {
        count = arguments.readSignedDigits().value;
        arguments.unread();
    } else if (const std::size_t place = kLetters.find(letter); place != std::string_view::npos) {
        code = kCodes[place];
    } else {
        return std::nullopt;
    }
    if (count <= kLargestCount) return RepeatCode{std::max(count, 1), code};
    handleRuntimeErrorAfterCleanup(Error::BadConditionalValue);
    return std::nullopt;
}

}  // namespace tuvak::inline interp
