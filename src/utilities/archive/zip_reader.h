#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/archive/extraction.h"

// Taking members out of a ZIP archive. It is read from local header to local header, so a damaged central directory
// does no harm. A request is a name, which may have wildcards.

namespace tuvak::inline utilities {

enum class MemberMatch {
    WholeName,
    /// Also a member whose last components are the request, or that is the last components of the request.
    Tail,
};

/// Writes every requested member (all, when none is requested) to a file with the member's time. A damaged member
/// (error 391) or one that would land outside the directory (error 48) leaves no file, and is reported after the
/// others have been extracted. False after an error and when the user quits.
[[nodiscard]] bool zipExtractMember(std::string_view archiveName, const std::vector<std::string>& requests,
                                    const Extraction& extraction, MemberMatch match = MemberMatch::Tail);

/// The content of the first matching member. None without a report when there is no such member or archive, after
/// error 391 when it is damaged, and after error 11 when it is larger than `largest`.
[[nodiscard]] std::optional<std::string> zipReadMember(std::string_view archiveName, std::string_view request,
                                                       std::uint64_t largest, MemberMatch match = MemberMatch::Tail);

enum class MemberScan { Missing, Damaged, Stopped, Whole };

/// Hands the content of the first matching member to `sink` piece by piece, until it returns false. A damaged member is
/// reported as error 391.
MemberScan zipScanMember(std::string_view archiveName, std::string_view request,
                         const std::function<bool(std::string_view)>& sink, MemberMatch match = MemberMatch::Tail);

}  // namespace tuvak::inline utilities
