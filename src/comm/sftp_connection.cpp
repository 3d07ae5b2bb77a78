/*
 * Runs remote file operations over SFTP through libssh, whose functions are bound at run time into
 * one shared table. openSftpConnection refuses when the table is incomplete, then logs in:
 * connect, check the host key, authenticate, start SFTP, ask for the entry directory. Uploads,
 * downloads and listings work in pieces and look between them for a break or a close. Operations
 * record their cause in failure_, which succeeded and failed set, and a close is remembered in
 * interrupted_ until failed turns it into its own cause.
 */
#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <array>
#include <charconv>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include "comm/transfers.h"
#include "host/system_library.h"
#include "runtime/settings.h"
#include "screen/attention.h"

// SFTP speaks through its own library rather than the transfer library's, which signs with RSA keys only by SHA-1,
// an algorithm that current servers refuse. This one signs with SHA-256 or SHA-512 as the server asks.

namespace tuvak::inline comm {
namespace {

// clang-format off
#define TUVAK_SSH_FUNCTIONS(F) \
    F(ssh_new) F(ssh_free) F(ssh_options_set) F(ssh_connect) F(ssh_disconnect) F(ssh_session_is_known_server) \
    F(ssh_pki_import_privkey_file) F(ssh_key_free) F(ssh_userauth_publickey) F(ssh_userauth_password) \
    F(ssh_string_free_char) F(ssh_set_blocking) \
    F(sftp_new) F(sftp_free) F(sftp_init) F(sftp_canonicalize_path) F(sftp_open) F(sftp_close) F(sftp_read) \
    F(sftp_write) F(sftp_unlink) F(sftp_mkdir) F(sftp_rmdir) F(sftp_rename) F(sftp_opendir) F(sftp_readdir) \
    F(sftp_dir_eof) F(sftp_closedir) F(sftp_attributes_free)
// clang-format on

/// The library is loaded when a session is first opened.
struct SshLibrary {
    // Becomes true only when the library reports its bindings complete, so one absent function
    // rules out the whole table.
    bool loaded = false;  ///< without it no function may be called
#define TUVAK_SSH_MEMBER(name) decltype(&::name) name = nullptr;
    TUVAK_SSH_FUNCTIONS(TUVAK_SSH_MEMBER)
#undef TUVAK_SSH_MEMBER
};

// The static is filled on the first call and shared by all threads from then on; the language lets
// only one thread run the loading.
const SshLibrary& ssh() {
    static const SshLibrary library = [] {
        host::SystemLibrary system("libssh.so.4");
        SshLibrary loaded;
#define TUVAK_SSH_BIND(name) system.bind(loaded.name, #name);
        TUVAK_SSH_FUNCTIONS(TUVAK_SSH_BIND)
#undef TUVAK_SSH_BIND
        loaded.loaded = system.complete();
        return loaded;
    }();
    return library;
}

// The largest piece of one read or write, and so also the amount of data that moves between two
// looks at the break key.
constexpr std::size_t kChunk = 32 * 1024;
constexpr std::chrono::milliseconds kRetryPause{20};
constexpr unsigned kDefaultPort = 22;
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kNewDirectoryMode = 0755;

/// "host", "host:port" or "[host]:port".
std::pair<std::string, unsigned> hostAndPort(const std::string& given) {
    // "[::1]:2222" has its closing bracket at 4, which gives the host "::1" and the port text
    // "2222". Without brackets the last colon splits, so an IPv6 address has to come in brackets.
    std::string host = given;
    std::string port;
    if (given.starts_with('[')) {
        const std::size_t close = given.find(']');
        host = given.substr(1, close - 1);
        if (close != std::string::npos && close + 1 < given.size() && given[close + 1] == ':')
            port = given.substr(close + 2);
    } else if (const std::size_t colon = given.rfind(':'); colon != std::string::npos) {
        host = given.substr(0, colon);
        port = given.substr(colon + 1);
    }
    unsigned number = kDefaultPort;
    // Text that does not start with a number leaves the default port in place.
    if (!port.empty()) std::from_chars(port.data(), port.data() + port.size(), number);
    return {host, number};
}

class SftpConnection final : public RemoteConnection {
public:
    // The SFTP session runs on the SSH session and is freed before it. Either may be null after a
    // login that stopped early.
    ~SftpConnection() override {
        if (sftp_) ssh().sftp_free(sftp_);
        if (session_) {
            ssh().ssh_disconnect(session_);
            ssh().ssh_free(session_);
        }
    }

    bool logIn(const RemoteLogin& login, const Settings& settings) {
        // Set first, so that each early return below reports a failure without naming it again.
        failure_ = 1;
        session_ = ssh().ssh_new();
        if (!session_) return false;
        const auto [host, port] = hostAndPort(login.host);
        const unsigned portNumber = port;
        stallSeconds_ = settings.network.stallSeconds;
        // The library reads this option as a long through an untyped pointer, so the int is
        // widened into a variable of the right type.
        const long seconds = stallSeconds_;
        // Keeps the user's and the system's SSH configuration files from changing the options set
        // here.
        const int noConfig = 0;
        const std::string knownHosts = knownHostsFile(settings.paths);
        ssh().ssh_options_set(session_, SSH_OPTIONS_HOST, host.c_str());
        ssh().ssh_options_set(session_, SSH_OPTIONS_PORT, &portNumber);
        ssh().ssh_options_set(session_, SSH_OPTIONS_USER, login.user.c_str());
        ssh().ssh_options_set(session_, SSH_OPTIONS_TIMEOUT, &seconds);
        ssh().ssh_options_set(session_, SSH_OPTIONS_PROCESS_CONFIG, &noConfig);
        // A file that is not there makes every host unknown.
        ssh().ssh_options_set(session_, SSH_OPTIONS_KNOWNHOSTS,
                              knownHosts.empty() ? "/nonexistent" : knownHosts.c_str());
        // Leaves the file chosen above as the only one that can vouch for a host.
        ssh().ssh_options_set(session_, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/nonexistent");
        // Until the login is done the library does not wait by itself, so that a break or a close is served while
        // the server keeps silent.
        ssh().ssh_set_blocking(session_, 0);
        // The order matters: the host key is checked after the connection stands and before
        // authentication, so a host that is unknown or whose key has changed never gets the
        // password. Nobody is asked to accept a new key.
        if (!repeated([this] { return ssh().ssh_connect(session_); }, SSH_AGAIN) ||
            ssh().ssh_session_is_known_server(session_) != SSH_KNOWN_HOSTS_OK || !authenticated(login)) {
            return failed();
        }
        // The SFTP calls from here on are written for a library that waits for the answer; none of
        // them tries again.
        ssh().ssh_set_blocking(session_, 1);
        sftp_ = ssh().sftp_new(session_);
        if (!sftp_ || ssh().sftp_init(sftp_) != SSH_OK) return false;
        // Without an answer the entry directory stays "/". The returned text belongs to the
        // library and goes back to it once folded into a copy.
        if (char* entry = ssh().sftp_canonicalize_path(sftp_, ".")) {
            entry_ = foldedRemotePath(entry);
            ssh().ssh_string_free_char(entry);
        }
        failure_ = 0;
        return true;
    }

    std::string entryDirectory() override { return entry_; }

    bool upload(std::string_view bytes, const std::string& path) override {
        // An existing file is emptied here, before the first piece goes out; empty input therefore
        // leaves an empty file.
        sftp_file file = ssh().sftp_open(sftp_, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, kNewFileMode);
        if (!file) return failed();
        bool written = true;
        while (written && !bytes.empty()) {
            // 70000 bytes go out as 32768, 32768 and 4464. A write that takes less than its piece
            // counts as failed.
            const std::size_t size = std::min(bytes.size(), kChunk);
            written = ssh().sftp_write(file, bytes.data(), size) == static_cast<ssize_t>(size) && attended();
            bytes.remove_prefix(size);
        }
        // The close stands first in the condition so that it also runs after a failed write, and
        // its own result counts too.
        return ssh().sftp_close(file) == SSH_OK && written ? succeeded() : failed();
    }

    bool download(const std::string& path, const ByteSink& sink) override {
        sftp_file file = ssh().sftp_open(sftp_, path.c_str(), O_RDONLY, 0);
        if (!file) return failed();
        std::array<char, kChunk> buffer{};
        ssize_t count = 0;
        bool taken = true;
        while (taken && (count = ssh().sftp_read(file, buffer.data(), buffer.size())) > 0) {
            taken = sink(std::string_view(buffer.data(), static_cast<std::size_t>(count))) && attended();
        }
        ssh().sftp_close(file);
        // A count of 0 is the end of the file and a negative one an error. A sink that refuses a
        // piece makes the download fail.
        return taken && count == 0 ? succeeded() : failed();
    }

    bool remove(const std::string& path) override { return outcome(ssh().sftp_unlink(sftp_, path.c_str())); }
    bool makeDirectory(const std::string& path) override {
        return outcome(ssh().sftp_mkdir(sftp_, path.c_str(), kNewDirectoryMode));
    }
    bool removeDirectory(const std::string& path) override { return outcome(ssh().sftp_rmdir(sftp_, path.c_str())); }
    bool rename(const std::string& from, const std::string& to) override {
        return outcome(ssh().sftp_rename(sftp_, from.c_str(), to.c_str()));
    }

    bool list(const std::string& path, const NameSink& each) override {
        // Closed however the listing ends, a break included.
        const std::unique_ptr<sftp_dir_struct, void (*)(sftp_dir)> directory(
            ssh().sftp_opendir(sftp_, path.c_str()), [](sftp_dir open) { ssh().sftp_closedir(open); });
        if (!directory) return failed();
        while (sftp_attributes attributes = ssh().sftp_readdir(sftp_, directory.get())) {
            // Copied out before the attributes that own the name are freed.
            const std::string name = attributes->name ? attributes->name : "";
            ssh().sftp_attributes_free(attributes);
            if (name.empty() || name == "." || name == "..") continue;
            if (!attended()) return failed();
            // A sink that wants no more names ends the listing as a success, which
            // RemoteSession::changeDirectory relies on.
            if (!each(name)) return succeeded();
        }
        // The loop ends with null both at the end of the directory and on an error; only this
        // question tells them apart.
        return ssh().sftp_dir_eof(directory.get()) != 0 ? succeeded() : failed();
    }

private:
    /// A step of the library that does not wait, again until it is done, serving the break key and a close between
    /// the tries, for at most the stall time.
    template <typename Step>
    bool repeated(Step step, int again) {
        // Counted anew in each call, so connecting and authenticating may each take the full stall
        // time. The steady clock keeps a change of the system time out of it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(stallSeconds_);
        int result = again;
        while ((result = step()) == again) {
            if (!attended() || std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(kRetryPause);
        }
        // SSH_OK and SSH_AUTH_SUCCESS are both 0, so one test serves both kinds of step.
        return result == 0;
    }

    /// With a key file the password is its pass phrase; the library signs with an RSA key as the server asks.
    bool authenticated(const RemoteLogin& login) {
        if (login.keyFile.empty()) {
            // The null user name stands for the one set in the session's options.
            return repeated([&] { return ssh().ssh_userauth_password(session_, nullptr, login.password.c_str()); },
                            SSH_AUTH_AGAIN);
        }
        ssh_key key = nullptr;
        // An empty password means a key without a pass phrase, which the library expects as null.
        const char* phrase = login.password.empty() ? nullptr : login.password.c_str();
        if (ssh().ssh_pki_import_privkey_file(login.keyFile.c_str(), phrase, nullptr, nullptr, &key) != SSH_OK)
            return false;
        const bool accepted =
            repeated([&] { return ssh().ssh_userauth_publickey(session_, nullptr, key); }, SSH_AUTH_AGAIN);
        ssh().ssh_key_free(key);
        return accepted;
    }

    /// Between the pieces of a transfer: serves a break, which may throw, and ends the transfer on a close.
    bool attended() {
        if (!attentionNeeded()) return true;
        serveAttention();
        if (!closeRequested() && !shutdownRequested()) return true;
        interrupted_ = true;
        return false;
    }

    bool succeeded() {
        failure_ = 0;
        return true;
    }
    bool failed() {
        // Reading the mark also clears it, so a later ordinary failure is not taken for an
        // interruption.
        failure_ = std::exchange(interrupted_, false) ? kTransferInterrupted : 1;
        return false;
    }
    bool outcome(int result) { return result == SSH_OK ? succeeded() : failed(); }

    ssh_session session_ = nullptr;
    sftp_session sftp_ = nullptr;
    std::string entry_ = "/";
    bool interrupted_ = false;
    int stallSeconds_ = 0;
};

}  // namespace

std::unique_ptr<RemoteConnection> openSftpConnection(const RemoteLogin& login, const Settings& settings, int& failure) {
    failure = 1;
    if (!ssh().loaded) return nullptr;
    auto connection = std::make_unique<SftpConnection>();
    const bool loggedIn = connection->logIn(login, settings);
    // Read before the return, since a connection that failed to log in is destroyed there.
    failure = connection->failure();
    return loggedIn ? std::move(connection) : nullptr;
}

}  // namespace tuvak::inline comm
