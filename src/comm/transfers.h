#pragma once

// Transfers over the network: HTTP and HTTPS, FTP and SFTP sessions, and mail by SMTP. Servers' certificates are
// checked against the system's authorities and those of the certificate folder; hosts' keys against the file
// "known_hosts" in that folder, else the user's own, and an unknown host is refused. No password is logged or kept
// beyond its session. A password goes only over TLS, unless a setting names the server as allowed to get it in the
// clear. Every transfer fails once it moves less than a byte a second for the stall time of the settings, and the
// break key or a close of the window ends one that waits.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tuvak::inline runtime {
struct NetworkSettings;
struct PathSettings;
struct Settings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline comm {

/// Takes the bytes of a download as they arrive; false stops the transfer.
using ByteSink = std::function<bool(std::string_view bytes)>;

/// Takes the names of a directory one by one as they arrive; false ends the listing, which still counts as done.
using NameSink = std::function<bool(std::string_view name)>;

/// The causes of a failed transfer that the statements tell apart, as the transfer layer numbers them.
inline constexpr int kTransferInterrupted = 42;  ///< by the break key or a close of the window
inline constexpr int kTransferStalled = 28;      ///< less than a byte a second for the stall time
inline constexpr int kTooManyRedirects = 47;     ///< more than `kMostRedirects`
inline constexpr int kNoTlsForPassword = 64;     ///< the server offers no TLS, and a password would go in the clear
inline constexpr long kMostRedirects = 20;
/// The longest name that a listing may hold: a longer one is a failed listing.
inline constexpr std::size_t kLongestRemoteName = 4096;

/// GET of an "http://" or "https://" address, its body handed to the sink. 0 for a transfer that succeeded; else the
/// transfer layer's error number, or the server's status from 400 on.
int httpGet(const std::string& address, const ByteSink& sink, const NetworkSettings& network);

/// As `httpGet`, but the body is not read.
int httpStatus(const std::string& address, const NetworkSettings& network);

enum class RemoteProtocol { Ftp, Sftp };

struct RemoteLogin {
    RemoteProtocol protocol = RemoteProtocol::Ftp;
    std::string host;  ///< with an optional ":port"
    std::string user;
    std::string password;  ///< for SFTP with a key file, the key's pass phrase
    std::string keyFile;   ///< SFTP only: a private key instead of a password
};

/// What a session does on the server, with absolute paths. Each protocol has its own.
class RemoteConnection {
public:
    virtual ~RemoteConnection() = default;
    /// The directory of the login.
    virtual std::string entryDirectory() = 0;
    [[nodiscard]] virtual bool upload(std::string_view bytes, const std::string& path) = 0;
    [[nodiscard]] virtual bool download(const std::string& path, const ByteSink& sink) = 0;
    [[nodiscard]] virtual bool remove(const std::string& path) = 0;
    [[nodiscard]] virtual bool makeDirectory(const std::string& path) = 0;
    [[nodiscard]] virtual bool removeDirectory(const std::string& path) = 0;
    [[nodiscard]] virtual bool rename(const std::string& from, const std::string& to) = 0;
    /// The names in a directory, without "." and "..", handed to the sink as they arrive.
    [[nodiscard]] virtual bool list(const std::string& path, const NameSink& each) = 0;
    /// The cause of the latest failure: one of the numbers above, else 1.
    int failure() const { return failure_; }

protected:
    int failure_ = 0;
};

/// A logged-in session with a current directory, which lives here and is absolute. Names are taken from it, or from
/// the root when they begin with "/".
class RemoteSession {
public:
    /// Nothing when the server does not answer, refuses the login, or its certificate or key does not verify; then
    /// `failure` is the cause, as `RemoteConnection::failure` gives it. The session keeps what it reads of the
    /// network settings, which the environment fixes when the system starts.
    static std::unique_ptr<RemoteSession> open(const RemoteLogin& login, const Settings& settings, int& failure);
    explicit RemoteSession(std::unique_ptr<RemoteConnection> connection);
    ~RemoteSession();

    [[nodiscard]] bool upload(std::string_view bytes, std::string_view name);
    [[nodiscard]] bool download(std::string_view name, const ByteSink& sink);
    [[nodiscard]] bool remove(std::string_view name);
    [[nodiscard]] bool makeDirectory(std::string_view name);
    [[nodiscard]] bool removeDirectory(std::string_view name);
    [[nodiscard]] bool rename(std::string_view from, std::string_view to);
    /// The names in a directory, without "." and "..", handed to the sink as they arrive.
    [[nodiscard]] bool list(std::string_view name, const NameSink& each);
    [[nodiscard]] bool changeDirectory(std::string_view name);
    const std::string& directory() const { return directory_; }
    int failure() const { return connection_->failure(); }

private:
    std::string pathOf(std::string_view name) const;

    std::unique_ptr<RemoteConnection> connection_;
    std::string directory_ = "/";
};

/// The FTP and SFTP sides of `RemoteSession::open`; nothing, with the cause in `failure`, when the login fails.
std::unique_ptr<RemoteConnection> openFtpConnection(const RemoteLogin& login, const NetworkSettings& network,
                                                    int& failure);
std::unique_ptr<RemoteConnection> openSftpConnection(const RemoteLogin& login, const Settings& settings, int& failure);

/// The file of trusted host keys: "known_hosts" in the certificate folder, else the user's own; empty without either.
std::string knownHostsFile(const PathSettings& paths);

/// "a/./b/../c" as "/a/c"; never above the root.
std::string foldedRemotePath(const std::string& path);

/// Whether the settings allow a password to go to this host, given with or without a port, without TLS.
bool mayLogInInTheClear(const NetworkSettings& network, std::string_view host);

struct MailMessage {
    std::string server;
    std::string sender;                   ///< an address, or a display name and the address in "<" and ">"
    std::vector<std::string> recipients;  ///< each as the sender
    std::string subject;                  ///< UTF-8
    std::string text;                     ///< UTF-8
    std::string attachmentName;
    std::string attachment;
    int port = 465;  ///< 465 speaks TLS from the start, another port asks for it when the server offers it
    std::string user;
    std::string password;
};

/// A sender or recipient that is not an address, alone or after a display name.
inline constexpr int kBadMailAddress = 3;

/// 0 once the server has taken the message; else `kBadMailAddress`, or the transfer layer's error number.
int sendMail(const MailMessage& message, const NetworkSettings& network);

}  // namespace tuvak::inline comm
