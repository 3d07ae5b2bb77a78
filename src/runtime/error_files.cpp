// The two files behind error reports: the error texts and the history.

#include <mutex>

#include "host/file.h"
#include "host/system.h"
#include "runtime/clock.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/station.h"
#include "runtime/messages.h"
#include "runtime/number_storage.h"
#include "runtime/number_text.h"
#include "runtime/process_state.h"
#include "runtime/scoped.h"
#include "runtime/thread_state.h"

namespace tuvak::inline runtime {

namespace {

constexpr std::string_view kErrorTextFile = "chb";
/// The offsets in the file are signed 16-bit numbers.
constexpr std::uint64_t kErrorTextFileLimit = 32767;
// Message used by errorText when no text is found; its last three characters are overwritten with
// the number.
constexpr int kUnknownErrorMessage = 234;
constexpr int kErrorNumberDigits = 3;

constexpr std::string_view kHistoryFile = "chb000.his";
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kLineNumberDigits = 5;
constexpr std::size_t kLongestLoggedStatement = 299;

/// The content of the error-text file. Leaves the run state and the traces of the last file operation as they were.
std::optional<std::string> readErrorTextFile() {
    // A failure to read the file is reported too, and that report must not come back here.
    bool& reading = runtimeThread().readingErrorTexts;
    // A nested call gets no content, so errorText falls back on the built-in texts and the
    // recursion ends.
    if (reading) return std::nullopt;
    const ScopedValue busy(reading, true);
    // A report can begin after the statement has already failed, so the read gets a running status
    // of its own.
    const ScopedValue running(runState().status, RunStatus::Running);
    // The name and status are captured here, before the search and the read can change them.
    const OnExit restore([name = lastFileName(), status = lastFileStatus()] {
        setLastFileName(name);
        noteFileStatus(status);
    });
    FileBlock file;
    if (!findOnSearchPath(file, kErrorTextFile)) return std::nullopt;
    std::string content(kErrorTextFileLimit, '\0');
    const auto size = files::readAt(file, content, 0, ReadFrom::File, Cipher::Skip);
    if (!size) return std::nullopt;
    // Cuts the buffer to the bytes read, so that the bounds checks in textInFile work with the
    // real size.
    content.resize(*size);
    return content;
}

/// The file starts with the offsets of the texts 1, 2, ... and of their end.
std::string_view textInFile(std::string_view file, int number) {
    constexpr std::int64_t kOffsetSize = 2;
    // An offset that lies beyond the file reads as 0, so a short or empty file needs no check of
    // its own.
    const auto offset = [file](std::int64_t index) {
        const auto at = static_cast<std::size_t>(index * kOffsetSize);
        return at + kOffsetSize <= file.size() ? getSignedLe(file.substr(at, kOffsetSize)) : 0;
    };
    // The first text begins right after the table, so its offset also tells the table's size. With
    // three texts there are four offsets and offset(0) is 8; number 3 is the last one accepted,
    // since the fourth offset only marks the end.
    if (number < 1 || number >= offset(0) / kOffsetSize) return {};
    const std::int64_t start = offset(number - 1);
    const std::int64_t end = offset(number);
    // The offsets are signed and come from a file, so both must be checked before they are cast to
    // unsigned.
    if (start < 0 || end < start || end > std::ssize(file)) return {};
    return file.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::string twoDigits(int value) { return intToDec(value, -2); }

std::string historyHead() {
    const ClockReading now = updateDateTime();
    const Date& date = now.date;
    const TimeOfDay& time = now.time;
    std::string head = "Dne " + twoDigits(date.day) + '.' + twoDigits(date.month) + '.' + twoDigits(date.year) + ' ' +
                       twoDigits(time.hour) + ':' + twoDigits(time.minute) + ':' + twoDigits(time.second);
    head += kLineEnd;
    for (const std::string& name : {host::computerName(), host::userName()}) {
        if (!name.empty()) head.append(fromUtf8(name)).append(kLineEnd);
    }
    return head;
}

std::string historyRecord(Error error, Error second, std::string_view extra) {
    std::string record = historyHead();
    const auto addLine = [&record](std::string_view line) { record.append(line).append(kLineEnd); };

    auto levels = runningProgram().callLevels();
    // Without a program one empty place stands in, so the record still gets a line with the error
    // text.
    if (levels.empty()) levels.emplace_back();
    const int thread = runState().threadNumber;
    for (const RunningProgram::Place& place : levels) {
        // Other threads log a name made from their number instead of the program file.
        const std::string file = thread == kMainThreadNumber ? place.file : "thread" + twoDigits(thread) + ".bak";
        // Compares addresses, so the loop must go by reference. Only the innermost level carries
        // the error text.
        const bool showsError = &place == &levels.back() && error != Error::None;
        addLine(file + ':' + intToDec(place.line, -kLineNumberDigits) + ' ' + (showsError ? errorText(error) : ""));
    }
    // For this error the record ends with the call levels; statement and extra texts are left out.
    if (error == Error::ThreadCallFailed) return record;

    const RunningProgram::Statement statement = runningProgram().statement();
    const bool showsStatement = !statement.text.empty() && statement.text.size() <= kLongestLoggedStatement;
    if (showsStatement) addLine(statement.text);
    // A record without an error shows by the caret where scanning stopped; the extra texts are
    // written only along with an error.
    if (error == Error::None) {
        if (showsStatement) addLine(statement.caretLine());
    } else if (!extra.empty() || second != Error::None) {
        addLine(std::string(extra) + (second != Error::None ? errorText(second) : ""));
    }
    return record;
}

}  // namespace

// The built-in texts serve only when no file could be read. A file that lacks the number leads to
// the numbered message, not to the built-in text.
std::string errorText(Error error) {
    const auto file = readErrorTextFile();
    std::string text = file ? systemText(textToUtf8(textInFile(*file, errorNumber(error)), CodePage::Koi8Cs))
                            : systemText(builtInErrorTextUtf8(error));
    if (!text.empty()) return text;
    text = msgText(kUnknownErrorMessage);
    // Writes over the last three characters, so the message must be at least that long.
    formatIntRight(errorNumber(error), text, text.size() - kErrorNumberDigits, -kErrorNumberDigits);
    return text;
}

void historyAppend(Error error, Error second, std::string_view extra) {
    // Composed before the lock is taken: it may read the error-text file, and a failure there is
    // reported too, which can lead back into this function.
    const std::string record = historyRecord(error, second, extra);
    // Straight through the host: a history that cannot be written is no reason for another report.
    const std::lock_guard lock(runtimeProcess().errorHistoryLock);
    const std::string name = historyFileName(kHistoryFile);
    auto file = host::File::open(toUtf8(name), host::Access::ReadWrite, host::Share::All, host::Creation::OpenOrCreate);
    if (!file) return;
    // The size is read under the lock, so two threads of this process do not write at the same
    // offset.
    if (const auto version = file->version()) file->writeAt(record, version->size);
    closeHistoryToOthers(name);
}

}  // namespace tuvak::inline runtime
