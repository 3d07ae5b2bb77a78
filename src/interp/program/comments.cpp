/*
 * Rebuilds a line from left to right, keeping only what stands at depth zero; the depth carries
 * over into each further line that is read while a comment is open.
 */
#include "interp/program/comments.h"

#include "runtime/coded_text.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {
namespace {

constexpr std::string_view kCommentClosing = "*>";
constexpr std::string_view kEscapedAngle = "\\<";

}  // namespace

bool stripLineComments(std::string& line, const std::function<bool(std::string&)>& readMore, CommentEscapes escapes) {
    const LanguageSettings& language = settings().language;
    if (language.textComment || line.find(kCommentOpening) == std::string::npos) return true;
    // Without nesting, the first "*>" closes the comment, however many "<*" stand in it.
    const bool nesting = language.comment;

    std::string source = std::move(line);
    line.clear();
    int depth = 0;
    for (std::size_t at = 0; depth > 0 || at < source.size();) {
        const std::string_view pair = std::string_view(source).substr(at, 2);
        if (isTokenAt(source, at)) {
            // The bytes of a character that the code page lacks are never a comment's mark.
            if (depth == 0) line.append(source, at, kTokenSize);
            at += kTokenSize;
        } else if (pair.empty()) {
            // What follows the comment joins on without a separator: `a<* x` and then `y *>b` give
            // `ab`.
            if (!readMore(source)) return false;
            at = 0;
        } else if (pair == kCommentOpening && (depth == 0 || nesting)) {
            ++depth;
            at += pair.size();
        } else if (pair == kCommentClosing && depth > 0) {
            --depth;
            at += pair.size();
        } else if (pair == kEscapedAngle && depth == 0) {
            // With Resolve, `\<* x` gives `<* x`: both characters are passed at once, so the "<"
            // opens nothing.
            line += escapes == CommentEscapes::Keep ? pair : pair.substr(1);
            at += pair.size();
        } else {
            if (depth == 0) line += source[at];
            ++at;
        }
    }
    return true;
}

}  // namespace tuvak::inline interp
