/*
 * Carries HTTP requests, FTP file operations and mail over libcurl, and puts one RemoteSession in
 * front of FTP and SFTP connections. A transfer starts with secure, which sets the common limits
 * and TLS checks, adds its own options and then goes through perform. There the callbacks pass
 * data on and serve a break or a close, and an exception raised in them is held until libcurl has
 * returned. RemoteSession turns names into absolute folded paths before a connection sees them,
 * and the FTP code builds its addresses on that form.
 */
#include "comm/transfers.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <tuple>

#include "comm/certificate_store.h"
#include "comm/curl_library.h"
#include "comm/mail_text.h"
#include "host/paths.h"
#include "runtime/settings.h"
#include "screen/attention.h"

namespace tuvak::inline comm {
namespace {

constexpr long kConnectSeconds = 20;
// Answers from this status on count as failures; anything lower is a success once redirects are
// followed.
constexpr long kFirstFailingStatus = 400;
constexpr std::string_view kKnownHosts = "known_hosts";

struct Easy {
    CURL* handle;
    /// A null handle when the library cannot be loaded.
    Easy() : handle(curl().loaded ? curl().curl_easy_init() : nullptr) {}
    ~Easy() {
        if (handle) curl().curl_easy_cleanup(handle);
    }
    // A copy would clean up the same handle a second time.
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;
};

// Libcurl keeps only a pointer to such a list, so it has to live until the transfer that uses it
// has ended. The texts themselves are copied when added.
struct StringList {
    curl_slist* list = nullptr;
    ~StringList() {
        if (list) curl().curl_slist_free_all(list);
    }
    void add(const std::string& text) { list = curl().curl_slist_append(list, text.c_str()); }
};

/// What the callbacks of one transfer share: the sink of a download, and the abort that a served break, close or
/// sink raised inside the transfer library, to be thrown again once it has returned.
struct Watch {
    const ByteSink* sink = nullptr;
    bool stoppedOnPurpose = false;  ///< the body was not wanted
    std::exception_ptr abort;

    template <typename Step>
    bool guarded(Step step) {
        try {
            return step();
        } catch (...) {
            // Exceptions must not cross the C frames of libcurl. The step counts as refused, which
            // stops the transfer, and perform raises the same exception afterwards.
            abort = std::current_exception();
            return false;
        }
    }
};

// Libcurl takes any count other than the one it offered as a write error and ends the transfer.
// Returning 0 is thus how both an unwanted body and a refusing sink stop it.
std::size_t takeBody(char* data, std::size_t size, std::size_t count, void* target) {
    auto& watch = *static_cast<Watch*>(target);
    if (!watch.sink) {
        watch.stoppedOnPurpose = true;
        return 0;
    }
    const std::string_view bytes(data, size * count);
    return watch.guarded([&] { return (*watch.sink)(bytes); }) ? bytes.size() : 0;
}

/// Called about once a second while a transfer waits, and whenever it moves: serves the break key and a close.
int watchTransfer(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& watch = *static_cast<Watch*>(data);
    // A result of 0 lets the transfer go on; any other ends it with CURLE_ABORTED_BY_CALLBACK.
    if (!attentionNeeded()) return 0;
    if (!watch.guarded([] {
            serveAttention();
            return true;
        })) {
        return 1;
    }
    return closeRequested() || shutdownRequested() ? 1 : 0;
}

/// Runs the transfer that the handle is set up for, handing a body to the sink. An abort that was raised meanwhile
/// is thrown again here, where nothing of the transfer library's lies between.
CURLcode perform(CURL* handle, const ByteSink* sink = nullptr, bool takesBody = false) {
    // The handle holds a pointer to this local, so each run sets the callback data again.
    Watch watch{.sink = sink};
    // Libcurl calls the progress function only while progress is switched on.
    curl().curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl().curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, watchTransfer);
    curl().curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &watch);
    // Uploads and commands bring no body and pass neither argument. With takesBody and no sink,
    // the first bytes of a body stop the transfer.
    if (sink || takesBody) {
        curl().curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, takeBody);
        curl().curl_easy_setopt(handle, CURLOPT_WRITEDATA, &watch);
    }
    const CURLcode code = curl().curl_easy_perform(handle);
    // Comes before the code is looked at, since the code would only say that a callback stopped
    // the transfer.
    if (watch.abort) std::rethrow_exception(watch.abort);
    // Only a stop because the body was not wanted becomes a success; a sink that refused still
    // shows as a write error.
    return code == CURLE_WRITE_ERROR && watch.stoppedOnPurpose ? CURLE_OK : code;
}

// The bytes not yet handed over. It is only a view, so both it and the bytes behind it must
// outlive perform.
struct Upload {
    std::string_view rest;
};

std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* source) {
    auto& upload = *static_cast<Upload*>(source);
    // With a buffer of 16384, 40000 bytes go as 16384, 16384 and 7232; after that the result is 0,
    // which libcurl reads as the end.
    const std::size_t taken = std::min(size * count, upload.rest.size());
    std::copy_n(upload.rest.data(), taken, buffer);
    upload.rest.remove_prefix(taken);
    return taken;
}

/// Adds the certificates of the folder to the authorities that the system trusts.
CURLcode addFolderAuthorities(CURL*, void* context, void*) {
    // Libcurl calls this for a new TLS context before the handshake. The cast holds only for a
    // libcurl built on OpenSSL.
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
    const std::string pem = trustedCertificatesPem();
    BIO* source = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    // Ends at the first null, which comes at the end of the text or at a block that cannot be
    // read. The store takes its own reference, so the one read here is released each time.
    while (X509* certificate = PEM_read_bio_X509(source, nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store, certificate);
        X509_free(certificate);
    }
    BIO_free(source);
    return CURLE_OK;
}

/// What every transfer does: verified peers, bounded waiting, no signals, nothing written to the terminal.
void secure(CURL* handle, const NetworkSettings& network) {
    // The options are passed as variadic arguments, so a number must already have the exact type
    // that libcurl reads, here long.
    const long stallSeconds = network.stallSeconds;
    curl().curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl().curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    // Less than one byte a second over the stall time ends the transfer as timed out. There is no
    // limit on the whole, so a long transfer goes on while data moves.
    curl().curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl().curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl().curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, stallSeconds);
    curl().curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMostRedirects);
    curl().curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host that was asked for.
    curl().curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl().curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, addFolderAuthorities);
    curl().curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps,smtp,smtps");
    // Keeps a redirect from leading to FTP, mail or a local file.
    curl().curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

// Escapes part by part, because the library's function would also escape the slashes: "/a b/c"
// becomes "/a%20b/c". A slash at the end is kept, which the listing of a directory needs.
std::string escapedPath(CURL* handle, const std::string& path) {
    std::string escaped;
    std::size_t start = 0;
    // The start may equal the size after a final slash; that round adds nothing and ends the loop.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        // A length of 0 would mean the whole rest of the text.
        if (end > start) {
            char* part = curl().curl_easy_escape(handle, path.data() + start, static_cast<int>(end - start));
            escaped += part;
            curl().curl_free(part);
        }
        if (end < path.size()) escaped += '/';
        start = end + 1;
    }
    return escaped;
}

/// "a/./b/../c" as "a/c"; never above the root.
std::string folded(const std::string& path) {
    // Empty parts vanish along with the dots, so "/a//b/" becomes "/a/b", and ".." at the root is
    // dropped: "/../x" becomes "/x".
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts) result += '/' + part;
    // The result begins with a slash whatever came in, and FtpConnection::setUp counts on that
    // when it cuts off the first character.
    return result.empty() ? "/" : result;
}

/// A line break in a name would end the command and start another.
bool startsAnotherCommand(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

namespace {

// Gives 0 for success, the small libcurl code when the transfer failed, or the HTTP status from
// 400 up, such as 404. The sink gets the body of an error page too, before the status is judged,
// so a caller must look at the result before using what arrived.
int httpTransfer(const std::string& address, const ByteSink* sink, const NetworkSettings& network) {
    Easy easy;
    if (!easy.handle) return CURLE_FAILED_INIT;
    secure(easy.handle, network);
    curl().curl_easy_setopt(easy.handle, CURLOPT_URL, address.c_str());
    // Narrows the list that secure has just set, so it must come after that call.
    curl().curl_easy_setopt(easy.handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().curl_easy_setopt(easy.handle, CURLOPT_FOLLOWLOCATION, 1L);
    const CURLcode code = perform(easy.handle, sink, true);
    long status = 0;
    curl().curl_easy_getinfo(easy.handle, CURLINFO_RESPONSE_CODE, &status);
    return code != CURLE_OK ? static_cast<int>(code) : status >= kFirstFailingStatus ? static_cast<int>(status) : 0;
}

}  // namespace

int httpGet(const std::string& address, const ByteSink& sink, const NetworkSettings& network) {
    return httpTransfer(address, &sink, network);
}

// Sends the same GET request as httpGet but stops at the first bytes of the body, so only the
// status counts.
int httpStatus(const std::string& address, const NetworkSettings& network) {
    return httpTransfer(address, nullptr, network);
}

// An empty list of servers allows none. Names are compared without regard to case and without the
// port.
bool mayLogInInTheClear(const NetworkSettings& network, std::string_view host) {
    if (host.starts_with('[')) {
        // "[::1]:21" leaves "::1".
        host = host.substr(1, host.find(']') - 1);
    } else if (std::ranges::count(host, ':') == 1) {
        // Exactly one colon parts a name from its port. An address with more colons is a bare IPv6
        // address and stays whole.
        host = host.substr(0, host.find(':'));
    }
    return std::ranges::any_of(network.clearLoginServers, [&](const std::string& allowed) {
        // The sizes are compared first because the comparison below reads as many characters of
        // the host as the allowed name has.
        return allowed.size() == host.size() &&
               std::equal(allowed.begin(), allowed.end(), host.begin(),
                          [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    });
}

namespace {

/// The cause of a failed transfer, as `RemoteConnection::failure` gives it.
int causeOf(CURLcode code) {
    switch (code) {
        case CURLE_OK: return 0;
        // Reached for a close or a shutdown; a break that throws has already left through perform.
        case CURLE_ABORTED_BY_CALLBACK: return kTransferInterrupted;
        case CURLE_OPERATION_TIMEDOUT: return kTransferStalled;
        case CURLE_USE_SSL_FAILED: return kNoTlsForPassword;
        default: return 1;
    }
}

// Uses one handle for all its operations, so libcurl can keep the connection to the server open
// between them. Each operation calls setUp first, then adds its own options, and ends in
// performed, which records the cause.
class FtpConnection final : public RemoteConnection {
public:
    FtpConnection(const RemoteLogin& login, const NetworkSettings& network) : login_(login), network_(network) {}

    bool valid() const { return easy_.handle != nullptr; }

    /// Logs in, and finds the directory of the login.
    bool logIn() {
        setUp("/");
        // Logs in without asking for a listing of the root.
        curl().curl_easy_setopt(easy_.handle, CURLOPT_NOBODY, 1L);
        if (!performed(perform(easy_.handle))) return false;
        char* entry = nullptr;
        curl().curl_easy_getinfo(easy_.handle, CURLINFO_FTP_ENTRY_PATH, &entry);
        // The text belongs to the handle and is copied by the folding. A server that names no
        // directory leaves "/".
        if (entry && *entry) entry_ = foldedRemotePath(entry);
        return true;
    }

    std::string entryDirectory() override { return entry_; }

    bool upload(std::string_view bytes, const std::string& path) override {
        Upload source{bytes};
        setUp(path);
        curl().curl_easy_setopt(easy_.handle, CURLOPT_UPLOAD, 1L);
        curl().curl_easy_setopt(easy_.handle, CURLOPT_READFUNCTION, readUpload);
        curl().curl_easy_setopt(easy_.handle, CURLOPT_READDATA, &source);
        curl().curl_easy_setopt(easy_.handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
        return performed(perform(easy_.handle));
    }

    bool download(const std::string& path, const ByteSink& sink) override {
        setUp(path);
        return performed(perform(easy_.handle, &sink));
    }

    bool remove(const std::string& path) override { return command({"DELE " + path}); }
    bool makeDirectory(const std::string& path) override { return command({"MKD " + path}); }
    bool removeDirectory(const std::string& path) override { return command({"RMD " + path}); }
    bool rename(const std::string& from, const std::string& to) override {
        // The server needs the two commands directly after one another in this order; libcurl
        // stops at the first that fails.
        return command({"RNFR " + from, "RNTO " + to});
    }

    /// The listing comes a line to a name. Only the line that is arriving is kept, and a server that sends a line
    /// without end fails the listing.
    bool list(const std::string& path, const NameSink& each) override {
        // Kept outside the sink because the pieces break anywhere: "a.tx" followed by "t\r\nb"
        // gives "a.txt" at the line break, while "b" waits for the rest.
        std::string line;
        bool ended = false;
        const ByteSink split = [&](std::string_view bytes) {
            for (const char c : bytes) {
                if (c != '\n') {
                    // Refusing here leaves the ended mark false, so the write error stays a
                    // failure.
                    if (line.size() == kLongestRemoteName) return false;
                    line += c;
                } else if (!takeName(line, each)) {
                    ended = true;
                    return false;
                }
            }
            return true;
        };
        // The slash at the end tells libcurl that the path is a directory to list and not a file
        // to fetch.
        setUp(path == "/" ? path : path + '/');
        curl().curl_easy_setopt(easy_.handle, CURLOPT_DIRLISTONLY, 1L);
        const CURLcode code = perform(easy_.handle, &split);
        // The receiver of the names had enough, which looks like a write error to libcurl but is a
        // success here.
        if (ended && code == CURLE_WRITE_ERROR) return performed(CURLE_OK);
        if (!performed(code)) return false;
        // The last line may come without a line break. Nothing follows it, so the answer no longer
        // matters.
        std::ignore = takeName(line, each);
        return true;
    }

private:
    /// Hands on the name of a line of the listing, if it is one; false when the sink wants no more.
    static bool takeName(std::string& line, const NameSink& each) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines and the two dot entries are skipped without asking the sink and let the
        // listing go on.
        const bool goesOn = line.empty() || line == "." || line == ".." || each(line);
        line.clear();
        return goesOn;
    }

    /// Sets the handle up afresh for a transfer of the path. A password goes only over TLS, unless the settings allow
    /// this server to get it in the clear: the library then fails before it sends the user's name.
    void setUp(const std::string& path) {
        CURL* handle = easy_.handle;
        // Also drops the pointers to locals of the previous operation, such as its upload source
        // or command list, while live connections stay. Options set before this call are lost.
        curl().curl_easy_reset(handle);
        secure(handle, network_);
        curl().curl_easy_setopt(handle, CURLOPT_USERNAME, login_.user.c_str());
        curl().curl_easy_setopt(handle, CURLOPT_PASSWORD, login_.password.c_str());
        const bool clear = login_.password.empty() || mayLogInInTheClear(network_, login_.host);
        // CURLUSESSL_TRY goes on without TLS when the server has none; CURLUSESSL_ALL fails, which
        // causeOf reports as kNoTlsForPassword.
        curl().curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(clear ? CURLUSESSL_TRY : CURLUSESSL_ALL));
        // Gives the server the full path in one command instead of changing directory step by
        // step.
        curl().curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        // "%2F" makes the path absolute rather than relative to the directory of the login.
        const std::string url = "ftp://" + login_.host + "/%2F" + escapedPath(handle, path.substr(1));
        // "/in/a b.txt" ends the address as "/%2Fin/a%20b.txt". Libcurl copies the text, so the
        // local string may go.
        curl().curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    }

    bool performed(CURLcode code) {
        failure_ = causeOf(code);
        return code == CURLE_OK;
    }

    /// Sends commands of the protocol before an empty transfer in the root.
    bool command(std::initializer_list<std::string> texts) {
        failure_ = 1;
        // Checked before anything is sent, with the failure already set for this return.
        if (std::ranges::any_of(texts, startsAnotherCommand)) return false;
        // Must stay alive until perform returns, because the handle only points to the list.
        StringList commands;
        for (const std::string& text : texts) commands.add(text);
        setUp("/");
        curl().curl_easy_setopt(easy_.handle, CURLOPT_QUOTE, commands.list);
        curl().curl_easy_setopt(easy_.handle, CURLOPT_NOBODY, 1L);
        return performed(perform(easy_.handle));
    }

    RemoteLogin login_;
    NetworkSettings network_;
    Easy easy_;
    std::string entry_ = "/";
};

}  // namespace

std::string foldedRemotePath(const std::string& path) { return folded(path); }

// A file in the certificate folder wins if it exists. The one under HOME is named without looking
// whether it is there, and without HOME the result is empty, which the SFTP login treats as no
// known host.
std::string knownHostsFile(const PathSettings& paths) {
    const std::string& folder = paths.certificateFolder;
    if (!folder.empty()) {
        if (const auto native = host::nativePath(folder)) {
            const auto path = std::filesystem::path(*native) / kKnownHosts;
            if (std::filesystem::exists(path)) return path.string();
        }
    }
    const char* home = std::getenv("HOME");
    return home ? std::string(home) + "/.ssh/" + std::string(kKnownHosts) : std::string();
}

std::unique_ptr<RemoteConnection> openFtpConnection(const RemoteLogin& login, const NetworkSettings& network,
                                                    int& failure) {
    auto connection = std::make_unique<FtpConnection>(login, network);
    // Stands for a handle that could not be made, and remains if a break throws out of the login.
    failure = 1;
    if (!connection->valid()) return nullptr;
    const bool loggedIn = connection->logIn();
    failure = connection->failure();
    return loggedIn ? std::move(connection) : nullptr;
}

// The directory is read through the member because the parameter is empty after the move. Members
// are initialised in the order of their declaration, so connection_ has to be declared before
// directory_. The connection must not be null.
RemoteSession::RemoteSession(std::unique_ptr<RemoteConnection> connection)
    : connection_(std::move(connection)), directory_(connection_->entryDirectory()) {}

RemoteSession::~RemoteSession() = default;

std::unique_ptr<RemoteSession> RemoteSession::open(const RemoteLogin& login, const Settings& settings, int& failure) {
    auto connection = login.protocol == RemoteProtocol::Ftp ? openFtpConnection(login, settings.network, failure)
                                                            : openSftpConnection(login, settings, failure);
    return connection ? std::make_unique<RemoteSession>(std::move(connection)) : nullptr;
}

std::string RemoteSession::pathOf(std::string_view name) const {
    const std::string given(name);
    // In the directory "/in", "../out/x" gives "/out/x", "/x" stays "/x", and an empty name gives
    // "/in" itself.
    return folded(given.starts_with('/') ? given : directory_ + '/' + given);
}

bool RemoteSession::upload(std::string_view bytes, std::string_view name) {
    return connection_->upload(bytes, pathOf(name));
}

bool RemoteSession::download(std::string_view name, const ByteSink& sink) {
    return connection_->download(pathOf(name), sink);
}

bool RemoteSession::remove(std::string_view name) { return connection_->remove(pathOf(name)); }
bool RemoteSession::makeDirectory(std::string_view name) { return connection_->makeDirectory(pathOf(name)); }
bool RemoteSession::removeDirectory(std::string_view name) { return connection_->removeDirectory(pathOf(name)); }

bool RemoteSession::rename(std::string_view from, std::string_view to) {
    return connection_->rename(pathOf(from), pathOf(to));
}

bool RemoteSession::list(std::string_view name, const NameSink& each) { return connection_->list(pathOf(name), each); }

bool RemoteSession::changeDirectory(std::string_view name) {
    const std::string path = pathOf(name);
    // A directory that lists is there; its first name is enough to know.
    if (!list(path, [](std::string_view) { return false; })) return false;
    // Changed only after the listing has succeeded, so a failed change leaves the session where it
    // was.
    directory_ = path;
    return true;
}

// Gives 0, kBadMailAddress or a libcurl code. All addresses are parsed before the network is
// touched, so one bad recipient stops the whole message.
int sendMail(const MailMessage& message, const NetworkSettings& network) {
    MailContent content{.subject = message.subject,
                        .text = message.text,
                        .attachmentName = message.attachmentName,
                        .attachment = message.attachment};
    const auto sender = parseMailbox(message.sender);
    if (!sender) return kBadMailAddress;
    content.sender = *sender;
    StringList recipients;
    for (const std::string& recipient : message.recipients) {
        const auto box = parseMailbox(recipient);
        if (!box) return kBadMailAddress;
        content.recipients.push_back(*box);
        // The envelope wants the bare address in angle brackets, while the content keeps the whole
        // parsed mailbox.
        recipients.add('<' + box->address + '>');
    }
    // Declared after the recipient list, so that on return the handle is cleaned up before the
    // list it points to.
    Easy easy;
    CURL* handle = easy.handle;
    if (!handle) return CURLE_FAILED_INIT;
    secure(handle, network);
    // The default port of a message speaks TLS from the first byte. Any other starts in the clear
    // and moves to TLS as CURLOPT_USE_SSL below demands.
    const std::string scheme = message.port == MailMessage{}.port ? "smtps://" : "smtp://";
    const std::string url = scheme + message.server + ':' + std::to_string(message.port);
    curl().curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // A password goes only over TLS, unless the settings allow this server to get it in the clear.
    const bool clear = message.user.empty() || mayLogInInTheClear(network, message.server);
    curl().curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(clear ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    // Without a user there is no login, and no password is handed to the library.
    if (!message.user.empty()) {
        curl().curl_easy_setopt(handle, CURLOPT_USERNAME, message.user.c_str());
        curl().curl_easy_setopt(handle, CURLOPT_PASSWORD, message.password.c_str());
    }
    const std::string from = '<' + content.sender.address + '>';
    curl().curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    curl().curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.list);
    // Held in a variable of its own because the upload source only views it while perform runs.
    const std::string text = composeMail(content, std::time(nullptr));
    Upload source{text};
    curl().curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl().curl_easy_setopt(handle, CURLOPT_READFUNCTION, readUpload);
    curl().curl_easy_setopt(handle, CURLOPT_READDATA, &source);
    curl().curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
    return static_cast<int>(perform(handle));
}

}  // namespace tuvak::inline comm
