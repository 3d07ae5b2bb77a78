#include <algorithm>

#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/attention.h"
#include "screen/channels.h"
#include "screen/dialogs.h"
#include "utilities/archive/scrambling.h"
#include "utilities/file_tool/job.h"
#include "utilities/file_tool/recoding.h"

namespace tuvak::inline utilities {
namespace {

using enum FileOperation;
using Sources = std::span<const SourceFile>;

constexpr char kEndOfText = '\x1A';
/// The marker at the end of an enciphered file is a byte below this one.
constexpr unsigned char kFirstPlainByte = 3;

enum class Outcome { Done, Skipped, Stop };

Outcome stopWith(std::string_view name, Error error) {
    reportFileErrorByName(name, error);
    return Outcome::Stop;
}

[[nodiscard]] bool userRetries(std::string_view name, std::string_view titleUtf8) {
    return showMessageBox(name, fromUtf8(titleUtf8), BoxIcon::Warning, BoxButtons::RetryCancel, 2) == BoxAnswer::Retry;
}

Outcome openInput(const FileRequest& request, const FileSettings& fileSettings, const SourceFile& source,
                  FileBlock& input) {
    const bool deciphers = request.operation == Decipher && request.password.empty();
    while (!(deciphers ? files::openText(input, source.path) : files::openForReading(input, source.path))) {
        if (aborted()) return Outcome::Stop;
        if (request.onFailure == OnFailure::Skip) return Outcome::Skipped;
        if (request.onFailure == OnFailure::Report) {
            return stopWith(source.path, lastFileWasLocked() ? Error::SourceInUse : Error::FileNotFound);
        }
        if (!userRetries(source.path, "Chyba vstupu")) return Outcome::Stop;
    }
    if (!deciphers) return Outcome::Done;
    // Programs that anybody may run are not for anybody to read.
    if (input.accessCode() == fileSettings.openToAllCode) return stopWith(source.path, Error::WriteFailed);
    if (input.accessCode() == 0) input.setEnd(files::size(input));
    return Outcome::Done;
}

/// Repeats `open` for as long as the user wants it.
template <class Open>
Outcome openOutput(const FileRequest& request, const std::string& target, Open open) {
    while (!open()) {
        const bool locked = lastFileWasLocked();
        if (locked && request.onFailure != OnFailure::Ask) return stopWith(target, Error::TargetLocked);
        if (request.onFailure == OnFailure::Report) return stopWith(target, Error::CannotCreateFile);
        if (!userRetries(target, locked ? "Trvale uzamceno!" : "Chyba výstupu")) return Outcome::Stop;
    }
    return Outcome::Done;
}

[[nodiscard]] bool sendFile(const FileRequest& request, FileBlock& input, ByteSink sink) {
    if (request.recoding) sink = recodeData(*request.recoding, std::move(sink));
    const bool unscrambles = request.operation == Decipher && !request.password.empty();
    return feed(input, {0, input.end()},
                unscrambles ? unscrambleData(request.password, std::ref(sink)) : std::ref(sink)) &&
           sink({});
}

/// Done when any source was sent.
Outcome sendFiles(const FileRequest& request, const FileSettings& fileSettings, Sources sources, ByteSink sink) {
    if (request.operation == Encipher && !request.password.empty())
        sink = scrambleData(request.password, std::move(sink));
    Outcome outcome = Outcome::Skipped;
    for (const SourceFile& source : sources) {
        FileBlock input;
        const Outcome opened = openInput(request, fileSettings, source, input);
        if (opened == Outcome::Skipped) continue;
        if (opened == Outcome::Stop || !sendFile(request, input, std::ref(sink))) return Outcome::Stop;
        outcome = Outcome::Done;
    }
    return outcome;
}

Outcome sendToChannel(const FileRequest& request, const FileSettings& fileSettings, Sources sources,
                      int channelNumber) {
    std::string line;
    const auto writeLine = [&] {
        return writeLineToChannel(channelNumber, std::exchange(line, {})) != WriteResult::Failed;
    };
    const Outcome outcome = sendFiles(request, fileSettings, sources, [&](std::string_view bytes) {
        return std::ranges::all_of(bytes, [&](char c) {
            if (c != '\r' && c != '\n' && c != kEndOfText) line += c;
            return c != '\n' || writeLine();
        });
    });
    if (outcome == Outcome::Done && !line.empty()) writeLine();
    return outcome;
}

/// A failure leaves the target as it was.
Outcome appendTo(const FileRequest& request, const FileSettings& fileSettings, Sources sources,
                 const std::string& target) {
    FileBlock output;
    const Outcome opened =
        openOutput(request, target, [&] { return openSharedName(output, target, Access::ReadWrite, Share::None); });
    if (opened != Outcome::Done) return opened;
    const bool text = request.operation == AppendText && output.end() > 0;
    const auto last = text ? files::readBytes(output, output.end() - 1, 1) : std::string();
    if (!last) return Outcome::Stop;
    if (!last->empty() && static_cast<unsigned char>(last->front()) < kFirstPlainByte)
        return stopWith(target, Error::WrongFileKind);

    output.setPosition(output.end() - (last->starts_with(kEndOfText) ? 1 : 0));
    if (sendFiles(request, fileSettings, sources, sinkOf(output)) != Outcome::Stop)
        return closeDataFile(output) ? Outcome::Done : Outcome::Stop;
    if (files::truncate(output, output.end()))
        leaveToRunState(files::writeAt(output, *last, output.end() - last->size()));
    return Outcome::Stop;
}

Outcome replace(const FileRequest& request, const FileSettings& fileSettings, Sources sources,
                const std::string& target) {
    WorkFile work;
    const auto open = [&] {
        FileBlock existing;  // so that a locked target is noticed before the work and not after it
        return (!fileExists(target) || openSharedName(existing, target, Access::ReadWrite, Share::None)) &&
               openTarget(work, target);
    };
    Outcome outcome = openOutput(request, target, open);
    if (outcome != Outcome::Done) return outcome;
    if (request.operation == Encipher && request.password.empty())
        files::encipher(work.file(), fileSettings.openToAllCode);
    outcome = sendFiles(request, fileSettings, sources, sinkOf(work.file()));
    if (outcome != Outcome::Done) return outcome;
    return commitTarget(work, request.targetTime.value_or(sources.back().entry.written)) ? Outcome::Done
                                                                                         : Outcome::Stop;
}

Outcome copyTo(FileJob& job, Sources sources, const std::string& target) {
    const FileRequest& request = job.request();
    const auto isTarget = [&](const SourceFile& source) { return longPathName(source.path) == longPathName(target); };
    if (std::ranges::any_of(sources, isTarget)) return stopWith(target, Error::SameFile);
    const auto existing = dirFindOne(target);
    if (!existing) return replace(request, job.files(), sources, target);
    if (request.operation == AppendText || request.operation == AppendBinary)
        return appendTo(request, job.files(), sources, target);

    const auto isNewer = [&](const SourceFile& source) { return source.entry.written > existing->written; };
    if (request.operation == CopyMissing ||
        (request.operation == CopyNewer && std::ranges::none_of(sources, isNewer))) {
        return Outcome::Skipped;
    }
    const Consent consent = job.askToOverwrite(target);
    if (consent != Consent::Yes) return consent == Consent::No ? Outcome::Skipped : Outcome::Stop;
    return replace(request, job.files(), sources, target);
}

}  // namespace

bool copyFiles(FileJob& job, const std::vector<SourceFile>& sources) {
    if (const auto channelNumber = job.targetChannel())
        return sendToChannel(job.request(), job.files(), sources, *channelNumber) != Outcome::Stop;
    // Namesakes that meet in a directory replace each other; only a target that is one file joins its sources.
    const bool joins = !job.targetDirectory();
    std::vector<std::string> targets;
    for (const SourceFile& source : sources) targets.push_back(job.targetOf(source));
    for (std::size_t first = 0, end = 0; first < sources.size(); first = end) {
        if (attentionNeeded()) serveAttention();
        if (aborted()) return false;
        end = first + 1;
        while (joins && end < sources.size() && targets[end] == targets[first]) ++end;
        if (copyTo(job, Sources(sources).subspan(first, end - first), targets[first]) == Outcome::Stop) return false;
    }
    return true;
}

}  // namespace tuvak::inline utilities
