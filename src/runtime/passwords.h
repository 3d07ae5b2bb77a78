#pragma once

#include <string>
#include <string_view>

namespace tuvak::inline runtime {

/// The line as it may be shown or logged: what stands behind "/cm:", "/st:" and "/dt:", the passwords of ODBC
/// sources, the access code of ".password" and the passwords of the statements that log in to servers have become
/// asterisks.
std::string maskPasswords(std::string_view line);

/// "PWD=..." or "PASSWORD=...", in any case: an attribute of a data source that holds its password.
bool isPasswordAttribute(std::string_view attribute);

}  // namespace tuvak::inline runtime
