#include "comm/transfers.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "comm/certificate_store.h"
#include "comm/curl_library.h"
#include "host/paths.h"
#include "runtime/byte_encodings.h"
#include "runtime/settings.h"

namespace tuvak::inline comm {
namespace {

constexpr long kConnectSeconds = 20;
constexpr long kFirstFailingStatus = 400;
constexpr std::string_view kKnownHosts = "known_hosts";

struct Easy {
    CURL* handle;
    /// A null handle when the library cannot be loaded.
    Easy() : handle(curl().loaded ? curl().curl_easy_init() : nullptr) {}
    ~Easy() {
        if (handle) curl().curl_easy_cleanup(handle);
    }
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;
};

struct StringList {
    curl_slist* list = nullptr;
    ~StringList() {
        if (list) curl().curl_slist_free_all(list);
    }
    void add(const std::string& text) { list = curl().curl_slist_append(list, text.c_str()); }
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

struct Upload {
    std::string_view rest;
};

std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* source) {
    auto& upload = *static_cast<Upload*>(source);
    const std::size_t taken = std::min(size * count, upload.rest.size());
    std::copy_n(upload.rest.data(), taken, buffer);
    upload.rest.remove_prefix(taken);
    return taken;
}

/// Adds the certificates of the folder to the authorities that the system trusts.
CURLcode addFolderAuthorities(CURL*, void* context, void*) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
    const std::string pem = trustedCertificatesPem();
    BIO* source = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    while (X509* certificate = PEM_read_bio_X509(source, nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store, certificate);
        X509_free(certificate);
    }
    BIO_free(source);
    return CURLE_OK;
}

std::string knownHostsFile() {
    const std::string& folder = settings().paths.certificateFolder;
    if (!folder.empty()) {
        if (const auto native = host::nativePath(folder)) {
            const auto path = std::filesystem::path(*native) / kKnownHosts;
            if (std::filesystem::exists(path)) return path.string();
        }
    }
    const char* home = std::getenv("HOME");
    return home ? std::string(home) + "/.ssh/" + std::string(kKnownHosts) : std::string();
}

/// What every transfer does: verified peers, bounded waiting, no signals, nothing written to the terminal.
void secure(CURL* handle) {
    curl().curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl().curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl().curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl().curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, addFolderAuthorities);
    curl().curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps,sftp,smtp,smtps");
    curl().curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Without a file of known hosts every key would be taken. A file that is not there makes every host unknown.
    const std::string knownHosts = knownHostsFile();
    curl().curl_easy_setopt(handle, CURLOPT_SSH_KNOWNHOSTS, knownHosts.empty() ? "/nonexistent" : knownHosts.c_str());
}

std::string escapedPath(CURL* handle, const std::string& path) {
    std::string escaped;
    std::size_t start = 0;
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
    return result.empty() ? "/" : result;
}

std::string quotedForSftp(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

/// A line break in a name would end the command and start another.
bool startsAnotherCommand(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

HttpAnswer httpGet(const std::string& address) {
    Easy easy;
    HttpAnswer answer;
    if (!easy.handle) return {.failure = CURLE_FAILED_INIT};
    secure(easy.handle);
    curl().curl_easy_setopt(easy.handle, CURLOPT_URL, address.c_str());
    curl().curl_easy_setopt(easy.handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().curl_easy_setopt(easy.handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl().curl_easy_setopt(easy.handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl().curl_easy_setopt(easy.handle, CURLOPT_WRITEDATA, &answer.body);
    const CURLcode code = curl().curl_easy_perform(easy.handle);
    long status = 0;
    curl().curl_easy_getinfo(easy.handle, CURLINFO_RESPONSE_CODE, &status);
    answer.failure = code != CURLE_OK                ? static_cast<int>(code)
                     : status >= kFirstFailingStatus ? static_cast<int>(status)
                                                     : 0;
    if (answer.failure) answer.body.clear();
    return answer;
}

struct RemoteSession::Connection {
    Easy easy;
};

RemoteSession::RemoteSession(RemoteLogin login, std::unique_ptr<Connection> connection)
    : login_(std::move(login)), connection_(std::move(connection)) {}

RemoteSession::~RemoteSession() = default;

std::string RemoteSession::pathOf(std::string_view name) const {
    const std::string given(name);
    return folded(given.starts_with('/') ? given : directory_ + '/' + given);
}

std::string RemoteSession::urlOf(const std::string& path) const {
    CURL* handle = connection_->easy.handle;
    curl().curl_easy_reset(handle);
    secure(handle);
    curl().curl_easy_setopt(handle, CURLOPT_USERNAME, login_.user.c_str());
    curl().curl_easy_setopt(handle, CURLOPT_PASSWORD, login_.password.c_str());
    if (login_.protocol == RemoteProtocol::Sftp) {
        curl().curl_easy_setopt(handle, CURLOPT_SSH_AUTH_TYPES, CURLSSH_AUTH_PUBLICKEY | CURLSSH_AUTH_PASSWORD);
        if (!login_.keyFile.empty()) {
            curl().curl_easy_setopt(handle, CURLOPT_SSH_PRIVATE_KEYFILE, login_.keyFile.c_str());
            curl().curl_easy_setopt(handle, CURLOPT_KEYPASSWD, login_.password.c_str());
        }
        return "sftp://" + login_.host + escapedPath(handle, path);
    }
    curl().curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl().curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    // "%2F" makes the path absolute rather than relative to the directory of the login.
    return "ftp://" + login_.host + "/%2F" + escapedPath(handle, path.substr(1));
}

std::unique_ptr<RemoteSession> RemoteSession::open(RemoteLogin login) {
    auto connection = std::make_unique<Connection>();
    if (!connection->easy.handle) return nullptr;
    std::unique_ptr<RemoteSession> session(new RemoteSession(std::move(login), std::move(connection)));
    CURL* handle = session->connection_->easy.handle;
    const std::string url = session->urlOf("/");
    curl().curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl().curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    if (curl().curl_easy_perform(handle) != CURLE_OK) return nullptr;
    char* entry = nullptr;
    curl().curl_easy_getinfo(handle, CURLINFO_FTP_ENTRY_PATH, &entry);
    // The directory of the login is where the session starts.
    if (entry && *entry) session->directory_ = folded(entry);
    return session;
}

bool RemoteSession::upload(std::string_view bytes, std::string_view name) {
    CURL* handle = connection_->easy.handle;
    const std::string url = urlOf(pathOf(name));
    Upload source{bytes};
    curl().curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl().curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl().curl_easy_setopt(handle, CURLOPT_READFUNCTION, readUpload);
    curl().curl_easy_setopt(handle, CURLOPT_READDATA, &source);
    curl().curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    return curl().curl_easy_perform(handle) == CURLE_OK;
}

std::optional<std::string> RemoteSession::download(std::string_view name) {
    CURL* handle = connection_->easy.handle;
    const std::string url = urlOf(pathOf(name));
    std::string body;
    curl().curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl().curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl().curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    if (curl().curl_easy_perform(handle) != CURLE_OK) return std::nullopt;
    return body;
}

/// Sends one command of the protocol before an empty transfer in the current directory.
bool RemoteSession::command(const std::string& text) {
    if (startsAnotherCommand(text)) return false;
    CURL* handle = connection_->easy.handle;
    const std::string url = urlOf(directory_ == "/" ? "/" : directory_ + '/');
    StringList commands;
    commands.add(text);
    curl().curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl().curl_easy_setopt(handle, CURLOPT_QUOTE, commands.list);
    curl().curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    return curl().curl_easy_perform(handle) == CURLE_OK;
}

bool RemoteSession::remove(std::string_view name) {
    const std::string path = pathOf(name);
    return command(login_.protocol == RemoteProtocol::Sftp ? "rm " + quotedForSftp(path) : "DELE " + path);
}

bool RemoteSession::makeDirectory(std::string_view name) {
    const std::string path = pathOf(name);
    return command(login_.protocol == RemoteProtocol::Sftp ? "mkdir " + quotedForSftp(path) : "MKD " + path);
}

bool RemoteSession::removeDirectory(std::string_view name) {
    const std::string path = pathOf(name);
    return command(login_.protocol == RemoteProtocol::Sftp ? "rmdir " + quotedForSftp(path) : "RMD " + path);
}

bool RemoteSession::rename(std::string_view from, std::string_view to) {
    const std::string source = pathOf(from);
    const std::string target = pathOf(to);
    if (login_.protocol == RemoteProtocol::Sftp) {
        return command("rename " + quotedForSftp(source) + ' ' + quotedForSftp(target));
    }
    if (startsAnotherCommand(source) || startsAnotherCommand(target)) return false;
    CURL* handle = connection_->easy.handle;
    const std::string url = urlOf("/");
    StringList commands;
    commands.add("RNFR " + source);
    commands.add("RNTO " + target);
    curl().curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl().curl_easy_setopt(handle, CURLOPT_QUOTE, commands.list);
    curl().curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    return curl().curl_easy_perform(handle) == CURLE_OK;
}

std::optional<std::vector<std::string>> RemoteSession::list(std::string_view name) {
    CURL* handle = connection_->easy.handle;
    const std::string path = pathOf(name);
    const std::string url = urlOf(path == "/" ? path : path + '/');
    std::string body;
    curl().curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl().curl_easy_setopt(handle, CURLOPT_DIRLISTONLY, 1L);
    curl().curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl().curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    if (curl().curl_easy_perform(handle) != CURLE_OK) return std::nullopt;
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = std::min(body.find('\n', start), body.size());
        std::string line = body.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line != "." && line != "..") names.push_back(std::move(line));
        start = end + 1;
    }
    return names;
}

bool RemoteSession::changeDirectory(std::string_view name) {
    const std::string path = pathOf(name);
    if (!list(path)) return false;
    directory_ = path;
    return true;
}

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

/// A header's text, in the encoded form when it is not plain ASCII.
std::string headerText(const std::string& text) {
    if (isAscii(text)) return text;
    std::string encoded = base64Encode(text);
    std::erase_if(encoded, [](char c) { return c == '\r' || c == '\n'; });
    return "=?UTF-8?B?" + encoded + "?=";
}

std::string dateHeader() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[64] = {};
    std::strftime(text, sizeof text, "Date: %a, %d %b %Y %H:%M:%S %z", &parts);
    return text;
}

}  // namespace

int sendMail(const MailMessage& message) {
    Easy easy;
    CURL* handle = easy.handle;
    if (!handle) return CURLE_FAILED_INIT;
    secure(handle);
    const std::string scheme = message.port == MailMessage{}.port ? "smtps://" : "smtp://";
    const std::string url = scheme + message.server + ':' + std::to_string(message.port);
    curl().curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl().curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    if (!message.user.empty()) {
        curl().curl_easy_setopt(handle, CURLOPT_USERNAME, message.user.c_str());
        curl().curl_easy_setopt(handle, CURLOPT_PASSWORD, message.password.c_str());
    }
    const std::string from = '<' + message.sender + '>';
    curl().curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    StringList recipients;
    StringList headers;
    std::string to;
    for (const std::string& recipient : message.recipients) {
        recipients.add('<' + recipient + '>');
        to += (to.empty() ? "" : ", ") + recipient;
    }
    curl().curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.list);
    headers.add(dateHeader());
    headers.add("From: " + message.sender);
    headers.add("To: " + to);
    headers.add("Subject: " + headerText(message.subject));
    curl().curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.list);

    curl_mime* mime = curl().curl_mime_init(handle);
    curl_mimepart* text = curl().curl_mime_addpart(mime);
    curl().curl_mime_data(text, message.text.data(), message.text.size());
    curl().curl_mime_type(text, "text/plain; charset=UTF-8");
    curl().curl_mime_encoder(text, "quoted-printable");
    if (!message.attachmentName.empty()) {
        curl_mimepart* attachment = curl().curl_mime_addpart(mime);
        curl().curl_mime_data(attachment, message.attachment.data(), message.attachment.size());
        curl().curl_mime_filename(attachment, message.attachmentName.c_str());
        curl().curl_mime_type(attachment, "application/octet-stream");
        curl().curl_mime_encoder(attachment, "base64");
    }
    curl().curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime);
    const CURLcode code = curl().curl_easy_perform(handle);
    curl().curl_mime_free(mime);
    return static_cast<int>(code);
}

}  // namespace tuvak::inline comm
