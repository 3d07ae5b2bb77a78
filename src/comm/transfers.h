#pragma once

// Transfers over the network: HTTP and HTTPS, FTP and SFTP sessions, and mail by SMTP. Servers' certificates are
// checked against the system's authorities and those of the certificate folder; hosts' keys against the file
// "known_hosts" in that folder, else the user's own, and an unknown host is refused. No password is logged or kept
// beyond its session.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tuvak::inline comm {

/// 0 for a transfer that succeeded; else the transfer layer's error number, or the server's status from 400 on.
struct HttpAnswer {
    int failure = 0;
    std::string body;
};

/// GET of an "http://" or "https://" address.
HttpAnswer httpGet(const std::string& address);

enum class RemoteProtocol { Ftp, Sftp };

struct RemoteLogin {
    RemoteProtocol protocol = RemoteProtocol::Ftp;
    std::string host;  ///< with an optional ":port"
    std::string user;
    std::string password;  ///< for SFTP with a key file, the key's pass phrase
    std::string keyFile;   ///< SFTP only: a private key instead of a password
};

/// A logged-in session with a current directory, which lives here and is absolute. Names are taken from it, or from
/// the root when they begin with "/".
class RemoteSession {
public:
    /// Nothing when the server does not answer, refuses the login, or its certificate or key does not verify.
    static std::unique_ptr<RemoteSession> open(RemoteLogin login);
    ~RemoteSession();

    [[nodiscard]] bool upload(std::string_view bytes, std::string_view name);
    [[nodiscard]] std::optional<std::string> download(std::string_view name);
    [[nodiscard]] bool remove(std::string_view name);
    [[nodiscard]] bool makeDirectory(std::string_view name);
    [[nodiscard]] bool removeDirectory(std::string_view name);
    [[nodiscard]] bool rename(std::string_view from, std::string_view to);
    /// The names in a directory, without "." and "..".
    [[nodiscard]] std::optional<std::vector<std::string>> list(std::string_view name);
    [[nodiscard]] bool changeDirectory(std::string_view name);
    const std::string& directory() const { return directory_; }

private:
    struct Connection;
    RemoteSession(RemoteLogin login, std::unique_ptr<Connection> connection);
    std::string pathOf(std::string_view name) const;
    std::string urlOf(const std::string& path) const;
    [[nodiscard]] bool command(const std::string& text);

    RemoteLogin login_;
    std::unique_ptr<Connection> connection_;
    std::string directory_ = "/";
};

struct MailMessage {
    std::string server;
    std::string sender;
    std::vector<std::string> recipients;
    std::string subject;  ///< UTF-8
    std::string text;     ///< UTF-8
    std::string attachmentName;
    std::string attachment;
    int port = 465;  ///< 465 speaks TLS from the start, another port asks for it when the server offers it
    std::string user;
    std::string password;
};

/// 0 once the server has taken the message; else the transfer layer's error number.
int sendMail(const MailMessage& message);

}  // namespace tuvak::inline comm
