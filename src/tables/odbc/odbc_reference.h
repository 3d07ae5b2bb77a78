#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/code_page.h"

namespace tuvak::inline tables {

/// What stands between "{{" and "}}": `source\table`, `source[table]` or `source[user;password;;table]`, then "#" and
/// the digit of a code page. A statement between two characters 172 takes the place of the table.
struct OdbcReference {
    std::string source;
    std::string table;
    std::string user;
    std::string password;
    std::optional<std::string> statement;
    /// Of the source's texts; without one the driver speaks UTF-8 and the record holds them in the internal page.
    std::optional<CodePage> codePage;

    [[nodiscard]] bool listsTables() const { return !statement && table.starts_with('?'); }
    /// For messages, and so without the password.
    std::string shownName() const { return source + '\\' + table; }
};

/// Takes the reference off the front of `text`. Nothing after error 352.
[[nodiscard]] std::optional<OdbcReference> parseOdbcReference(std::string_view& text);

}  // namespace tuvak::inline tables
