/*
 * Hands out parameters one line at a time from four origins: the statement's own text, the running
 * program, a line source and a list in memory. An empty answer means that no line is left.
 */
#include "interp/parameter_sources.h"

#include <algorithm>
#include <utility>

#include "interp/context.h"
#include "interp/line_source.h"
#include "interp/substitution.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/messages.h"

namespace tuvak::inline interp {
namespace {

constexpr int kMessageTooFewParameters = 103;

}  // namespace

std::optional<std::string> StatementParameters::readArgumentLine() {
    if (ended_) {
        // The first request after the end answers nothing quietly; from the second on it is an
        // error.
        if (!std::exchange(endDelivered_, true)) return std::nullopt;
        writeErrorText(msgText(kMessageTooFewParameters));
        if (!aborted()) runState().status = RunStatus::Error;
        return std::nullopt;
    }
    // "!" begins a comment, so a "!" that is meant is written as "%".
    const std::size_t end = findOutsideTokens(text_, "|!", position_);
    std::string line = text_.substr(position_, end - position_);
    replaceOutsideTokens(line, '%', "!");
    ended_ = end == std::string::npos || text_[end] == '!';
    // At npos this wraps to 0, but `ended_` is then set and the position is not used again.
    position_ = end + 1;
    return line;
}

std::optional<std::string> ProgramParameters::readArgumentLine() {
    std::string line;
    if (!ended_ && !program_.readLine(line)) ended_ = true;
    if (ended_) return std::nullopt;
    if (!line.starts_with(".;") && !substituteInText(context_, line)) line = "!!!Chyba substituce!!!";
    context_.line.load(line);
    context_.line.seekToEnd();
    // Tested after the substitutions, so a "%" that one of them puts in front closes the list too.
    ended_ = trim(line).starts_with('%');
    if (ended_) return std::nullopt;
    return line;
}

std::optional<std::string> LineParameters::readArgumentLine() {
    std::string line;
    if (!lines_.readLine(line)) return std::nullopt;
    return line;
}

std::optional<std::string> ListedParameters::readArgumentLine() {
    if (next_ >= lines_.size()) return std::nullopt;
    return lines_[next_++];
}

}  // namespace tuvak::inline interp
