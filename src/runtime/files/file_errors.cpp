#include "runtime/files/file_errors.h"

#include "runtime/error_report.h"
#include "runtime/files/file_client.h"
#include "runtime/files/open_files.h"
#include "runtime/process_state.h"
#include "runtime/scoped.h"
#include "runtime/thread_state.h"

namespace tuvak::inline runtime {

/// The file that the thread named last.
struct FileAttempt {
    std::string name;
    std::string reportedName;  ///< of the last report
};

namespace {

FileAttempt& lastAttempt() { return runtimeThread().fileAttempt.get(); }
FileStatus& lastStatus() { return runtimeThread().lastFileStatus; }

Error reasonFor(FileStatus status) {
    switch (status) {
        case FileStatus::TooManyFiles: return Error::BecauseTooManyFiles;
        case FileStatus::Sharing:
        case FileStatus::Lock: return Error::BecauseLocked;
        case FileStatus::BadHandle: return Error::BecauseNotOpen;
        case FileStatus::Denied: return Error::BecauseDenied;
        default: return Error::None;
    }
}

std::string describe(std::string_view name, Error error, FileStatus cause) {
    std::string text = std::string(name) + ' ' + errorText(error);
    if (const Error reason = reasonFor(cause); reason != Error::None) text += ' ' + errorText(reason);
    return text;
}

/// `handle` is the report of the system layer, which either fails the statement or lets it go on.
void report(std::string_view name, Error error, int (*handle)(Error)) {
    // The callers of a failed read or write pass on the news; the first report has the cause.
    if (aborted() && name == lastAttempt().reportedName) return;
    lastAttempt().reportedName = name;

    // Reporting opens files of its own.
    const std::string file(name);
    const ScopedValue keepStatus(lastStatus(), lastStatus());
    const ScopedValue keepName(lastAttempt().name, lastAttempt().name);
    const std::string text = describe(file, error, lastStatus());
    if (runningProgram().errorHandler() != RunningProgram::Handler::None) {
        if (!aborted()) runningProgram().storeErrorText(text);
        handle(error);
    } else {
        historyAppend(error, Error::None, file);
        errorDisplay().reveal();
        error == Error::NonFatalNotice ? errorDisplay().writeLine(text) : showErrorReport(error, text);
        if (error != Error::NonFatalNotice) {
            runningProgram().storeError(error);
            handle(Error::None);
            runState().lastError = errorNumber(error);
        }
    }
}

}  // namespace

FileStatus lastFileStatus() { return lastStatus(); }

bool noteFileStatus(FileStatus status) {
    lastStatus() = status;
    return status == FileStatus::Ok;
}

bool lastFileWasLocked() { return isLockedStatus(lastStatus()); }

const std::string& lastFileName() { return lastAttempt().name; }
void setLastFileName(std::string_view name) { lastAttempt().name = name; }

void reportFileErrorByName(std::string_view name, Error error) {
    if (name.empty()) {  // the user gave up choosing a file, and needs no telling
        runState().errorPending = true;
        runState().status = RunStatus::Error;
        return;
    }
    report(name, error, &handleRuntimeError);
}

void tellOfFileErrorByName(std::string_view name, Error error) {
    if (!name.empty()) report(name, error, &tellOfRuntimeError);
}

void reportFileError(const FileBlock& block, Error error) {
    reportFileErrorByName(block.isOpen() ? block.name() : "?", error);
}

void reportCurrentFileError(Error error) { reportFileErrorByName(lastFileName(), error); }

void setFileClient(FileClient* client) { runtimeProcess().fileClient = client; }
FileClient& fileClient() {
    FileClient* client = runtimeProcess().fileClient;
    return client ? *client : runtimeProcess().idleFileClient.get();
}

}  // namespace tuvak::inline runtime
