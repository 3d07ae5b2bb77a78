/*
 * Parses a "{{...}}" reference into an `OdbcReference` by peeling it from the outside in. The
 * quoted statement is lifted out first, then the code page and the bracket fields come off the end
 * of what remains, and the names are split last. Each step shortens the text that the next one
 * sees, so their order matters.
 */
#include "tables/odbc/odbc_reference.h"

#include <algorithm>
#include <vector>

#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "tables/format/text_cursor.h"

namespace tuvak::inline tables {
namespace {

// A longer statement makes the whole reference an error, whereas the fields of a bracket list are
// cut to `kMaxFieldLength` without one.
constexpr std::size_t kMaxStatementLength = 50'000;
constexpr std::size_t kMaxFieldLength = 80;

/// The text up to the closing braces, without the statement.
std::optional<std::string> takeBraced(TextCursor& text, OdbcReference& reference) {
    std::string body;
    text.take(2);
    for (;;) {
        body += text.takeUntil("}\xAC");
        if (text.peek() != TextCursor::kOtherQuote) break;
        reference.statement = text.takeQuoted();
        std::ranges::replace(*reference.statement, '\r', ' ');
    }
    std::erase(body, '\r');
    const bool fits = !reference.statement || reference.statement->size() <= kMaxStatementLength;
    return fits && text.accept('}') && text.accept('}') ? std::optional(body) : std::nullopt;
}

// "#1" to "#9" give the indexes 0 to 8. Any other ending stays in the body, where `takeNames`
// refuses a "#" in the source.
void takeCodePage(std::string_view& body, OdbcReference& reference) {
    if (body.size() < 2 || body[body.size() - 2] != '#' || body.back() < '1' || body.back() > '9') return;
    reference.codePage = codePageOf(body.back() - '1');
    body.remove_suffix(2);
}

[[nodiscard]] bool takeBracketFields(std::string_view& body, OdbcReference& reference) {
    const std::size_t open = body.find('[');
    if (open == std::string_view::npos) return body.find(']') == std::string_view::npos;
    if (!body.ends_with(']')) return false;

    std::vector<std::string> fields;
    TextCursor inside(body.substr(open + 1, body.size() - open - 2));
    // The last field is the rest, whatever it holds.
    constexpr std::size_t kFieldCount = 4;
    do {
        fields.emplace_back(
            (fields.size() + 1 < kFieldCount ? inside.takeUntil(";") : inside.take(inside.rest().size())));
    } while (inside.accept(';'));
    body = body.substr(0, open);
    if (fields.size() == 1) {
        reference.table = trim(fields.front());
        return true;
    }
    // A short list such as "[u;p]" leaves the table empty, so `takeNames` looks for it behind the
    // backslash. The third field is ignored.
    fields.resize(kFieldCount);
    reference.user = fields[0].substr(0, kMaxFieldLength);
    reference.password = fields[1].substr(0, kMaxFieldLength);
    reference.table = trim(fields[3]).substr(0, kMaxFieldLength);
    return true;
}

[[nodiscard]] bool takeNames(std::string_view body, OdbcReference& reference) {
    const std::size_t backslash = body.find('\\');
    const std::string_view before = trim(body.substr(0, backslash));
    const std::string_view behind = backslash == std::string_view::npos ? before : trim(body.substr(backslash + 1));
    // With a table in the brackets, what stands before a backslash is only a prefix of the source.
    reference.source = reference.table.empty() ? before : behind;
    // Must follow the choice of the source, which tests the same emptiness. Without a backslash,
    // "src" becomes both source and table.
    if (reference.table.empty()) reference.table = behind;
    return !reference.source.empty() && reference.source.find('#') == std::string::npos;
}

}  // namespace

std::optional<OdbcReference> parseOdbcReference(std::string_view& written) {
    TextCursor text(written);
    OdbcReference reference;
    const auto braced = takeBraced(text, reference);
    // The caller's text moves on even when the reference turns out to be wrong.
    written = text.rest();
    if (braced) {
        std::string_view body = trim(*braced);
        // Has to come before the brackets, which must end the body: "src[t]#2" becomes "src[t]".
        takeCodePage(body, reference);
        if (takeBracketFields(body, reference) && takeNames(body, reference)) return reference;
    }
    raiseRuntimeError(Error::BadOdbcSpecification);
    return std::nullopt;
}

}  // namespace tuvak::inline tables
