#pragma once

// A mail message as it goes to the server: headers that the standards and the filters of spam accept, a text part in
// quoted-printable UTF-8, and an attachment in Base64 whose media type follows its extension.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tuvak::inline comm {

/// "faktury@example.cz", or "Faktury ZK <faktury@example.cz>" with a display name, which may be quoted.
struct Mailbox {
    std::string name;  ///< UTF-8, may be empty
    std::string address;
};

/// Nothing when the text holds no address of one piece with an "@", or more than the two forms.
std::optional<Mailbox> parseMailbox(std::string_view text);

struct MailContent {
    Mailbox sender;
    std::vector<Mailbox> recipients;
    std::string subject;  ///< UTF-8
    std::string text;     ///< UTF-8
    std::string attachmentName;
    std::string attachment;
};

/// The whole message with CR LF line ends, dated `now`. The identifier of the message is random.
std::string composeMail(const MailContent& content, std::time_t now);

/// The media type of a file, by its extension; "application/octet-stream" for one not known here.
std::string_view mediaTypeOf(std::string_view fileName);

}  // namespace tuvak::inline comm
