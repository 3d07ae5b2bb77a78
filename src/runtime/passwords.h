#pragma once

#include <string>
#include <string_view>

namespace tuvak::inline runtime {

/// The line as it may be shown or logged: what stands behind "/cm:", "/st:" and "/dt:", and the password of
/// an ODBC source, have become asterisks.
std::string maskPasswords(std::string_view line);

}  // namespace tuvak::inline runtime
