/*
 * Builds a mail message as one string and parses the mailboxes that go into it. composeMail writes
 * the headers in order and then either the text part alone or a multipart body with the
 * attachment. Each kind of value has its own encoder: encoded words for the subject and display
 * names, quoted-printable for the text, percent escapes for file names, Base64 for the attachment.
 * The encoders return finished text with their own folding, so composeMail only joins them and
 * never breaks a line afterwards.
 */
#include "comm/mail_text.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "runtime/byte_encodings.h"

namespace tuvak::inline comm {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
/// The bytes of text in one encoded word: 52 characters of Base64, so that a word with its frame is 64 characters
/// long and a header line that holds one stays within 76.
constexpr std::size_t kWordBytes = 39;
/// A quoted-printable line, without the "=" of a soft break.
constexpr std::size_t kQuotedLine = 75;
/// The characters of one piece of a long parameter value.
constexpr std::size_t kParameterPiece = 60;
constexpr std::size_t kIdentifierBytes = 16;

bool isAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Takes off spaces and tabs only. Line breaks stay, so that parseMailbox can see and refuse them.
std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// An encoded word may not contain a line break, so those that the encoder puts in are removed.
std::string base64OnOneLine(std::string_view bytes) {
    std::string encoded = base64Encode(bytes);
    std::erase_if(encoded, [](char c) { return c == '\r' || c == '\n'; });
    return encoded;
}

/// Encoded words of at most `kWordBytes` each, never splitting a character, separated by a folding line break.
std::string encodedWords(std::string_view text) {
    std::string words;
    while (!text.empty()) {
        std::size_t size = std::min(text.size(), kWordBytes);
        while (size < text.size() && size > 1 && isUtf8Continuation(text[size])) --size;
        // A break followed by a space continues the header. Readers drop the white space between
        // neighbouring encoded words, so the text joins up again without a gap.
        if (!words.empty()) words += "\r\n ";
        words += "=?UTF-8?B?" + base64OnOneLine(text.substr(0, size)) + "?=";
        text.remove_prefix(size);
    }
    return words;
}

/// A header's free text: as it stands when it is short plain ASCII, else in encoded words.
std::string headerText(std::string_view text) {
    // Plain text with "=?" in it is encoded too, because a reader could take it for the start of
    // an encoded word.
    if (isAscii(text) && text.size() <= kWordBytes * 2 && text.find("=?") == std::string_view::npos)
        return std::string(text);
    return encodedWords(text);
}

/// The characters of an atom, which a display name may hold without quotes.
bool isAtomText(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-/=?^_`{|}~ ").find(c) != std::string_view::npos;
}

// Chooses the lightest form that the name allows: bare for atom characters and spaces, quoted for
// other ASCII, encoded words for the rest. The name Sales, Prague gets quotes for its comma, which
// would otherwise separate two addresses.
std::string mailboxHeader(const Mailbox& box) {
    if (box.name.empty()) return box.address;
    std::string name;
    if (!isAscii(box.name) || box.name.find("=?") != std::string::npos) {
        name = encodedWords(box.name);
    } else if (std::ranges::all_of(box.name, isAtomText)) {
        name = box.name;
    } else {
        name = "\"";
        for (const char c : box.name) {
            if (c == '"' || c == '\\') name += '\\';
            name += c;
        }
        name += '"';
    }
    return name + " <" + box.address + '>';
}

std::string dateHeader(std::time_t now) {
    // The names are spelled out because strftime would take them from the locale, while the header
    // needs the English ones. Only the numeric rest is left to strftime.
    static constexpr std::array<std::string_view, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm parts{};
    localtime_r(&now, &parts);
    std::array<char, 40> rest{};
    std::strftime(rest.data(), rest.size(), " %Y %H:%M:%S %z", &parts);
    return std::string(kDays[static_cast<std::size_t>(parts.tm_wday)]) + ", " + std::to_string(parts.tm_mday) + ' ' +
           std::string(kMonths[static_cast<std::size_t>(parts.tm_mon)]) + rest.data();
}

std::string randomHex(std::size_t bytes) {
    std::string random(bytes, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), static_cast<int>(random.size()));
    return hexEncode(random);
}

std::string messageId(const Mailbox& sender, std::time_t now) {
    const std::size_t at = sender.address.rfind('@');
    const std::string domain = at == std::string::npos ? "localhost" : sender.address.substr(at + 1);
    return '<' + std::to_string(now) + '.' + randomHex(kIdentifierBytes) + '@' + domain + '>';
}

/// Quoted-printable, with CR LF for each line break of the text and soft breaks in long lines.
std::string quotedPrintable(std::string_view text) {
    static constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string encoded;
    std::size_t column = 0;
    // Appends a piece whole or starts a new line first, so an escape is never split. At column 73
    // an escape of three would reach 76, over the limit of 75, and goes to the next line; the "="
    // of the soft break then still fits within 76.
    const auto put = [&](std::string_view piece) {
        if (column + piece.size() > kQuotedLine) {
            encoded += "=\r\n";
            column = 0;
        }
        encoded += piece;
        column += piece.size();
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        // The CR of a CR LF pair is skipped and its LF writes the break, so the pair counts once.
        // A CR or LF standing alone also becomes a full line break.
        if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
        if (c == '\n' || c == '\r') {
            encoded += kLineEnd;
            column = 0;
            continue;
        }
        // A space or tab at the end of a line is escaped, since mail servers on the way may strip
        // it. Elsewhere it stays as it is.
        const bool lineEnds = at + 1 == text.size() || text[at + 1] == '\r' || text[at + 1] == '\n';
        const bool plain = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnds);
        if (plain) {
            put(std::string_view(text.data() + at, 1));
        } else {
            // One escape for each byte: a character stored as C3 A1 becomes =C3=A1.
            const std::array<char, 3> escape{'=', kDigits[c >> 4], kDigits[c & 0xF]};
            put(std::string_view(escape.data(), escape.size()));
        }
    }
    return encoded;
}

/// A parameter of a header: quoted when it is ASCII, else in the form of RFC 2231, in pieces when it is long.
std::string parameter(std::string_view name, std::string_view value) {
    // A quote, a backslash or a line break would need care inside the quotes, so such values take
    // the escaped form even when they are ASCII.
    if (isAscii(value) && value.find_first_of("\"\\\r\n") == std::string_view::npos)
        return std::string(name) + "=\"" + std::string(value) + '"';
    static constexpr std::string_view kDigits = "0123456789ABCDEF";
    // The character set, then an empty language between the two apostrophes. Being part of the
    // string that is cut up below, it lands in the first piece only, as the standard asks.
    std::string escaped = "UTF-8''";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kDigits[byte >> 4];
            escaped += kDigits[byte & 0xF];
        }
    }
    if (escaped.size() <= kParameterPiece) return std::string(name) + "*=" + escaped;
    std::string pieces;
    for (int number = 0; !escaped.empty(); ++number) {
        std::size_t size = std::min(escaped.size(), kParameterPiece);
        // A piece never ends inside an escape.
        if (size < escaped.size()) {
            // A percent sign in the value is itself escaped, so each "%" here begins an escape of
            // three characters. In a cut at 60, one at index 59 shortens the piece to 59 and one
            // at index 58 to 58; the escape then opens the next piece.
            if (escaped[size - 1] == '%') size -= 1;
            if (size >= 2 && escaped[size - 2] == '%') size -= 2;
        }
        if (!pieces.empty()) pieces += ";\r\n ";
        // The pieces are numbered from 0, as in filename*0*= and filename*1*=, and the reader
        // joins them by number.
        pieces += std::string(name) + '*' + std::to_string(number) + "*=" + escaped.substr(0, size);
        escaped.erase(0, size);
    }
    return pieces;
}

// Takes what follows the last dot, so archive.tar.GZ gives gz. A name without a dot gives an empty
// string, which matches no entry of the table of media types.
std::string lowerExtension(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(fileName.substr(dot + 1));
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension;
}

}  // namespace

std::optional<Mailbox> parseMailbox(std::string_view text) {
    Mailbox box;
    std::string address = trimmed(text);
    if (const std::size_t open = address.find('<'); open != std::string::npos) {
        if (!address.ends_with('>')) return std::nullopt;
        box.name = trimmed(std::string_view(address).substr(0, open));
        if (box.name.size() >= 2 && box.name.front() == '"' && box.name.back() == '"')
            box.name = box.name.substr(1, box.name.size() - 2);
        address = address.substr(open + 1, address.size() - open - 2);
    }
    // The excluded characters also turn away lists: a comma, a semicolon or a second pair of
    // brackets means more than one address.
    const bool whole = !address.empty() && address.find('@') != std::string::npos &&
                       address.find_first_of(" \t\r\n<>\",;()[]\\") == std::string::npos;
    // The name goes into a header line, where a line break would begin another header.
    if (!whole || box.name.find_first_of("\r\n") != std::string::npos) return std::nullopt;
    box.address = std::move(address);
    return box;
}

std::string_view mediaTypeOf(std::string_view fileName) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 26> kTypes{{
        {"pdf", "application/pdf"},
        {"xml", "application/xml"},
        {"isdoc", "application/xml"},
        {"json", "application/json"},
        {"zip", "application/zip"},
        {"rtf", "application/rtf"},
        {"doc", "application/msword"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"odt", "application/vnd.oasis.opendocument.text"},
        {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
        {"p7s", "application/pkcs7-signature"},
        {"p7m", "application/pkcs7-mime"},
        {"txt", "text/plain"},
        {"csv", "text/csv"},
        {"htm", "text/html"},
        {"html", "text/html"},
        {"eml", "message/rfc822"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"png", "image/png"},
        {"gif", "image/gif"},
        {"bmp", "image/bmp"},
        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},
    }};
    const std::string extension = lowerExtension(fileName);
    const auto found = std::ranges::find(kTypes, extension, &std::pair<std::string_view, std::string_view>::first);
    return found == kTypes.end() ? "application/octet-stream" : found->second;
}

std::string composeMail(const MailContent& content, std::time_t now) {
    std::string message;
    const auto header = [&](std::string_view name, const std::string& value) {
        message.append(name).append(": ").append(value).append(kLineEnd);
    };
    header("Date", dateHeader(now));
    header("Message-ID", messageId(content.sender, now));
    header("From", mailboxHeader(content.sender));
    std::string to;
    // Each further recipient goes on a folded line of its own, which keeps a long list from making
    // one overlong line.
    for (const Mailbox& box : content.recipients) to += (to.empty() ? "" : ",\r\n ") + mailboxHeader(box);
    header("To", to);
    header("Subject", headerText(content.subject));
    header("MIME-Version", "1.0");

    // Begins with its own headers and the empty line after them. It can therefore close the
    // message's headers directly when there is no attachment, or stand as the first part of a
    // multipart body.
    const std::string textPart =
        "Content-Type: text/plain; charset=UTF-8\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n\r\n" +
        quotedPrintable(content.text) + std::string(kLineEnd);
    // The name decides whether there is an attachment; the content is not consulted, so an empty
    // file with a name is still sent.
    if (content.attachmentName.empty()) return message + textPart;

    // Neither encoding can produce "=_": in quoted-printable an "=" is followed by a hex digit or
    // a line break, and Base64 has no underscore. The boundary therefore cannot turn up inside an
    // encoded body.
    const std::string boundary = "=_" + randomHex(kIdentifierBytes);
    header("Content-Type", "multipart/mixed; boundary=\"" + boundary + '"');
    message.append(kLineEnd);
    message += "--" + boundary + "\r\n" + textPart;
    message += "--" + boundary + "\r\n";
    message += "Content-Type: " + std::string(mediaTypeOf(content.attachmentName)) + ";\r\n " +
               parameter("name", content.attachmentName) + "\r\n";
    message += "Content-Disposition: attachment;\r\n " + parameter("filename", content.attachmentName) + "\r\n";
    message += "Content-Transfer-Encoding: base64\r\n\r\n";
    message += base64Encode(content.attachment);
    // The boundary has to start on a line of its own, whether or not the encoder closed its last
    // line.
    if (!message.ends_with(kLineEnd)) message += kLineEnd;
    message += "--" + boundary + "--\r\n";
    return message;
}

}  // namespace tuvak::inline comm
