/*
 * Registers the statements that fetch over HTTP, work with a remote FTP or SFTP directory and send
 * mail, and carries each of them out. A handler reads its arguments from the statement first, then
 * calls the transfer layer, then puts a number in $filerr, where 0 means success. An open
 * statement leaves a session in a slot of the thread, the other remote statements find it there,
 * and a close statement or a reset empties the slot. Incoming data goes through a work file that
 * is committed only after a complete transfer. A handler that finds the run aborted after a
 * transfer returns Failed without setting $filerr.
 */
#include "commands/network_statements.h"

#include <memory>
#include <tuple>

#include "comm/transfers.h"
#include "commands/settings/settings_statements.h"
#include "commands/thread_state.h"
#include "host/paths.h"
#include "interp/context.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/run_state.h"

namespace tuvak::inline commands {
namespace {

/// A failure that the transfer layer has no number for.
constexpr int kFailed = 1;

void setResult(InterpreterContext& context, int result) { context.variables.setNumber(SystemVariable::Filerr, result); }

/// The names of the statements: the text of the program, in the system's code page.
std::optional<std::string> readUtf8Argument(InterpreterContext& context) {
    // An argument that could not be read stays an empty optional, distinct from an empty text, so
    // callers can chain reads and stop at the first failure.
    const auto text = readWordArgument(context);
    return text ? std::optional(textToUtf8(*text)) : std::nullopt;
}

// Nothing is returned when the read fails. The aborted() test keeps a second error from being
// reported over a run that has already been stopped.
std::optional<std::string> readLocalFile(const std::string& name) {
    auto bytes = readWholeFile(name);
    if (!bytes && !aborted()) reportFileErrorByName(name, Error::FileNotFound);
    return bytes;
}

// ---- HTTP

/// Bytes of a download that go to a work file beside the target, which takes the target's name only when the
/// transfer is whole. Memory stays bounded whatever the peer sends.
class DownloadFile {
public:
    bool open(std::string_view target) {
        if (work_.open(target)) return true;
        reportCurrentFileError(Error::CannotOpenForWriting);
        return false;
    }
    // The returned function holds a pointer to this object, so the DownloadFile must stay in place
    // and alive until the transfer has finished. It passes on the result of each write, which
    // tells the caller whether the bytes were taken.
    ByteSink sink() {
        return [this](std::string_view bytes) { return files::write(work_.file(), bytes); };
    }
    // To be called once, after the last byte and only when the transfer succeeded. On every other
    // path the object is left uncommitted.
    bool commit() { return work_.commit(); }

private:
    WorkFile work_;
};

/// .readhttp address, target file: $filerr 0 when the file is there, else the cause.
Action readHttpStatement(InterpreterContext& context, bool reportsFailure) {
    const auto address = readUtf8Argument(context);
    // Each argument is read only if the one before it was, so testing the last one covers them
    // all. The same chain is used in the other statements here.
    const auto target = address ? readWordArgument(context) : std::nullopt;
    if (!target) return Action::Failed;
    DownloadFile file;
    if (!file.open(*target)) return Action::Failed;
    // The target is already open for writing at this point, so a target that cannot be written
    // costs no request. The bytes reach the work file while httpGet runs.
    const int failure = httpGet(*address, file.sink(), context.settings().network);
    if (context.aborted()) return Action::Failed;
    setResult(context, failure);
    // The cause is in $filerr either way. Only with reportsFailure does it become a runtime error
    // as well; without it the program goes on and has to look at $filerr itself.
    if (failure) return reportsFailure ? fail(Error::DownloadFailed) : Action::Continue;
    return continueIf(file.commit());
}

/// .testhttp address: $filerr 0 when the address answers without an error.
Action testHttpStatement(InterpreterContext& context) {
    const auto address = readUtf8Argument(context);
    if (!address) return Action::Failed;
    setResult(context, httpStatus(*address, context.settings().network));
    return Action::Continue;
}

// ---- FTP and SFTP

/// Each thread has one session of each protocol.
std::unique_ptr<RemoteSession>& sessionOf(RemoteProtocol protocol) {
    // The slot is returned by reference, so a reset or an assignment by the caller changes the
    // thread's own session. A null pointer in it means that no session is open.
    return commandsThread().remoteSessions[protocol == RemoteProtocol::Ftp ? 0 : 1];
}

/// How the statements of one protocol end: FTP leaves the outcome in $filerr alone, SFTP raises its error as well.
/// $filerr is 1 after a failure, or the cause that the transfer layer tells apart.
struct Outcome {
    RemoteProtocol protocol;
    Error error;

    // A success sets 0 whatever cause is passed. With cause 5, a failed FTP statement sets $filerr
    // to 5 and continues, while a failed SFTP statement sets 5 and then raises the error.
    Action operator()(InterpreterContext& context, bool succeeded, int cause = kFailed) const {
        setResult(context, succeeded ? 0 : cause);
        if (succeeded || protocol == RemoteProtocol::Ftp) return Action::Continue;
        return fail(error);
    }
    // For steps that have just used the session: its failure() is the cause, and it counts only
    // when succeeded is false.
    Action operator()(InterpreterContext& context, const RemoteSession& session, bool succeeded) const {
        return (*this)(context, succeeded, session.failure());
    }
};

using SessionStep = Action (*)(InterpreterContext&, RemoteSession&, const Outcome&);

/// A statement that needs an open session of the protocol.
StatementHandler withSession(RemoteProtocol protocol, Error error, SessionStep step) {
    // Captured by value, because the handler runs long after registration has returned.
    return [=](InterpreterContext& context) {
        const Outcome outcome{protocol, error};
        RemoteSession* session = sessionOf(protocol).get();
        if (!session) {
            // The step that would have read the arguments does not run, so they have to be skipped
            // here. Otherwise an FTP program, which continues after this failure, would go on in
            // the middle of them.
            std::ignore = skipBalanced(context, ';');  // the rest is passed over, up to the end or a ";"
            return outcome(context, false);
        }
        return step(context, *session, outcome);
    };
}

/// .openftp host[:port], user, password; .opensftp host[:port], user, password [, private key file]
StatementHandler openingSession(RemoteProtocol protocol, Error error) {
    return [=](InterpreterContext& context) {
        RemoteLogin login{.protocol = protocol};
        const auto host = readUtf8Argument(context);
        const auto user = host ? readUtf8Argument(context) : std::nullopt;
        const auto password = user ? readUtf8Argument(context) : std::nullopt;
        if (!password) return Action::Failed;
        // Only SFTP looks for a fourth argument. Without one, keyFile keeps its default and the
        // login rests on the password.
        if (protocol == RemoteProtocol::Sftp && statementRest(context)) {
            const auto keyFile = readWordArgument(context);
            if (!keyFile) return Action::Failed;
            const auto path = host::nativePath(*keyFile);
            if (!path) {
                reportFileErrorByName(*keyFile, Error::FileNotFound);
                return Action::Failed;
            }
            login.keyFile = *path;
        }
        login.host = *host;
        login.user = *user;
        login.password = *password;
        auto& session = sessionOf(protocol);
        // The old session is closed before the new one is opened, so a failed open leaves the
        // thread with no session rather than with the previous one.
        session.reset();
        int failure = 0;
        session = RemoteSession::open(login, context.settings(), failure);
        if (context.aborted()) return Action::Failed;
        return Outcome{protocol, error}(context, session != nullptr, failure);
    };
}

Action uploadStep(InterpreterContext& context, RemoteSession& session, const Outcome& outcome) {
    const auto local = readWordArgument(context);
    const auto remote = local ? readUtf8Argument(context) : std::nullopt;
    // The whole local file is read into memory before the upload starts, so an unreadable file
    // fails the statement before anything is sent.
    const auto bytes = remote ? readLocalFile(*local) : std::nullopt;
    if (!bytes) return Action::Failed;
    const bool sent = session.upload(*bytes, *remote);
    return context.aborted() ? Action::Failed : outcome(context, session, sent);
}

Action downloadStep(InterpreterContext& context, RemoteSession& session, const Outcome& outcome) {
    const auto remote = readUtf8Argument(context);
    const auto local = remote ? readWordArgument(context) : std::nullopt;
    if (!local) return Action::Failed;
    DownloadFile file;
    if (!file.open(*local)) return Action::Failed;
    const bool fetched = session.download(*remote, file.sink());
    // The commit runs only after a complete fetch. When it fails, the statement ends here and the
    // outcome is not set.
    if (context.aborted() || (fetched && !file.commit())) return Action::Failed;
    return outcome(context, session, fetched);
}

// The session method is a template argument, so each instance is a plain function that fits
// SessionStep, which has no room for a further parameter.
template <bool (RemoteSession::*operation)(std::string_view)>
Action oneNameStep(InterpreterContext& context, RemoteSession& session, const Outcome& outcome) {
    const auto name = readUtf8Argument(context);
    if (!name) return Action::Failed;
    const bool done = (session.*operation)(*name);
    return context.aborted() ? Action::Failed : outcome(context, session, done);
}

Action renameStep(InterpreterContext& context, RemoteSession& session, const Outcome& outcome) {
    const auto from = readUtf8Argument(context);
    const auto to = from ? readUtf8Argument(context) : std::nullopt;
    if (!to) return Action::Failed;
    const bool done = session.rename(*from, *to);
    return context.aborted() ? Action::Failed : outcome(context, session, done);
}

/// The names in the current directory, a line each, into a local file.
Action listStep(InterpreterContext& context, RemoteSession& session, const Outcome& outcome) {
    const auto target = readWordArgument(context);
    if (!target) return Action::Failed;
    DownloadFile file;
    if (!file.open(*target)) return Action::Failed;
    const ByteSink write = file.sink();
    // Names arrive in UTF-8 and are written in the program's code page, each closed by CR LF: "a"
    // and "b" become "a\r\nb\r\n". The result of the write goes back to list().
    const bool listed = session.list(".", [&](std::string_view name) { return write(utf8ToText(name) + "\r\n"); });
    if (context.aborted()) return Action::Failed;
    if (!listed) return outcome(context, session, false);
    return file.commit() ? outcome(context, true) : Action::Failed;
}

/// The current directory into a variable.
Action directoryStep(InterpreterContext& context, RemoteSession& session, const Outcome& outcome) {
    const auto variable = parseNameArgument(context);
    if (!variable) return Action::Failed;
    if (!assignVariable(context, *variable, utf8ToText(session.directory()))) return Action::Failed;
    return outcome(context, true);
}

StatementHandler closingSession(RemoteProtocol protocol) {
    return [=](InterpreterContext& context) {
        // Resetting an empty slot does nothing, so closing without an open session also gives 0.
        sessionOf(protocol).reset();
        setResult(context, 0);
        return Action::Continue;
    };
}

void registerRemoteStatements(StatementRegistry& statements, RemoteProtocol protocol, std::string_view suffix) {
    const auto keyword = [&](std::string_view stem) { return std::string(stem) + std::string(suffix); };
    // Adds the check for an open session. The open and close statements are added without it,
    // since they must work when there is none.
    const auto add = [&](std::string_view stem, Error error, SessionStep step) {
        statements.add(keyword(stem), withSession(protocol, error, step));
    };
    statements.add(keyword(".open"), openingSession(protocol, Error::ConnectFailed));
    statements.add(keyword(".close"), closingSession(protocol));
    add(".write", Error::UploadFailed, uploadStep);
    add(".read", Error::DownloadFailed, downloadStep);
    add(".del", Error::RemoteDeleteFailed, oneNameStep<&RemoteSession::remove>);
    add(".dir", Error::RemoteListFailed, listStep);
    add(".cd", Error::RemoteChangeDirFailed, oneNameStep<&RemoteSession::changeDirectory>);
    add(".md", Error::RemoteMakeDirFailed, oneNameStep<&RemoteSession::makeDirectory>);
    add(".rd", Error::RemoteRemoveDirFailed, oneNameStep<&RemoteSession::removeDirectory>);
    add(".getdir", Error::ConnectFailed, directoryStep);
    add(".rn", Error::ConnectFailed, renameStep);
}

// ---- Mail

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Pieces are trimmed of blanks and empty ones dropped. In "a@x; b@y" the first piece ends at 3 and
// gives "a@x"; the second starts at 4, its first letter is at 5, and it gives "b@y". A list of
// only blanks and semicolons gives no recipients.
std::vector<std::string> splitRecipients(const std::string& list) {
    std::vector<std::string> recipients;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::size_t first = list.find_first_not_of(' ', start);
        const std::size_t last = list.find_last_not_of(' ', end == 0 ? 0 : end - 1);
        if (first < end && last != std::string::npos && last >= first) {
            recipients.push_back(list.substr(first, last - first + 1));
        }
        start = end + 1;
    }
    return recipients;
}

/// server, sender, recipients (";" between them), subject, text, attachment file (may be empty) [, port [, user,
/// password]]. A line break in an address or the subject would make a header of its own, and is refused.
Action sendMailStatement(InterpreterContext& context) {
    MailMessage message;
    const auto server = readUtf8Argument(context);
    const auto sender = server ? readUtf8Argument(context) : std::nullopt;
    const auto recipients = sender ? readUtf8Argument(context) : std::nullopt;
    const auto subject = recipients ? readUtf8Argument(context) : std::nullopt;
    const auto text = subject ? readUtf8Argument(context) : std::nullopt;
    const auto attachment = text ? readWordArgument(context) : std::nullopt;
    if (!attachment) return Action::Failed;
    // The port, and behind it the user and password, are optional; what is left out keeps the
    // default of MailMessage. A user without a password fails the statement.
    if (statementRest(context)) {
        const auto port = evalInt32Argument(context);
        if (!port) return Action::Failed;
        message.port = *port;
        context.line.accept(',');
        if (statementRest(context)) {
            const auto user = readUtf8Argument(context);
            const auto password = user ? readUtf8Argument(context) : std::nullopt;
            if (!password) return Action::Failed;
            message.user = *user;
            message.password = *password;
        }
    }
    message.recipients = splitRecipients(*recipients);
    // Checked before the attachment is read and before sendMail is called, so a refused message
    // causes no file or network access.
    if (hasLineBreak(*server) || hasLineBreak(*sender) || hasLineBreak(*recipients) || hasLineBreak(*subject) ||
        message.recipients.empty()) {
        setResult(context, kFailed);
        return fail(Error::MailFailed);
    }
    if (!attachment->empty()) {
        const auto bytes = readLocalFile(*attachment);
        if (!bytes) return Action::Failed;
        message.attachment = *bytes;
        // Only the name behind the last separator goes into the message: "C:\docs\a.txt" is cut
        // after position 7 and gives "a.txt", and "c:a.txt" gives the same.
        const std::size_t slash = attachment->find_last_of("\\/:");
        message.attachmentName = textToUtf8(slash == std::string::npos ? *attachment : attachment->substr(slash + 1));
    }
    message.server = *server;
    message.sender = *sender;
    message.subject = *subject;
    message.text = *text;
    const int result = sendMail(message, context.settings().network);
    if (context.aborted()) return Action::Failed;
    setResult(context, result);
    return result == 0 ? Action::Continue : fail(Error::MailFailed);
}

}  // namespace

void registerNetworkStatements(StatementRegistry& statements) {
    statements.add(".readhttp", [](InterpreterContext& context) { return readHttpStatement(context, false); });
    // Both keywords run the same code with the address as given. They differ only in that this one
    // raises an error when the download fails.
    statements.add(".readhttps", [](InterpreterContext& context) { return readHttpStatement(context, true); });
    statements.add(".testhttp", testHttpStatement);
    registerRemoteStatements(statements, RemoteProtocol::Ftp, "ftp");
    registerRemoteStatements(statements, RemoteProtocol::Sftp, "sftp");
    statements.add({".sendmail", ".direct_mail"}, sendMailStatement);
    // A reset closes the sessions of the thread it runs on, so statements after it must open their
    // own.
    resetRegistry().add([](InterpreterContext&) {
        sessionOf(RemoteProtocol::Ftp).reset();
        sessionOf(RemoteProtocol::Sftp).reset();
    });
}

}  // namespace tuvak::inline commands
