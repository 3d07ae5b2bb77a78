#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tuvak::inline interp {

inline constexpr std::string_view kCommentOpening = "<*";

/// What becomes of a backslash in front of "<", which keeps it from opening a comment.
enum class CommentEscapes { Resolve, Keep };

/// Removes the comments "<* ... *>" from a line. While one is open at the end of the line, `readMore` delivers the next
/// line, and what follows the comment there is joined on. False when the text ends inside a comment.
[[nodiscard]] bool stripLineComments(std::string& line, const std::function<bool(std::string&)>& readMore,
                                     CommentEscapes escapes = CommentEscapes::Resolve);

}  // namespace tuvak::inline interp
