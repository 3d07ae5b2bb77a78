#include "utilities/file_tool/file_tool.h"

#include <fmt/core.h>

#include <algorithm>

#include "interp/context.h"
#include "interp/dialogue.h"
#include "interp/flow.h"
#include "interp/parameter_sources.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/volumes.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/channels.h"
#include "screen/dialogs.h"
#include "tables/query/table_info.h"
#include "utilities/archive/archive_listing.h"
#include "utilities/archive/packed_files.h"
#include "utilities/archive/packed_format.h"
#include "utilities/archive/zip_reader.h"
#include "utilities/archive/zip_writer.h"
#include "utilities/file_tool/job.h"

namespace tuvak::inline utilities {
namespace {

using enum FileOperation;
using Sources = std::vector<SourceFile>;
using Lines = std::vector<std::string>;

constexpr int kFilesMessage = 146;
constexpr int kBytesMessage = 147;

bool fail(std::string_view name, Error error) {
    reportFileErrorByName(name, error);
    return false;
}

/// Writes to the target, or without one to the screen.
[[nodiscard]] bool showLines(const FileJob& job, const Lines& lines) {
    if (job.request().target.empty() || job.targetChannel()) {
        const int channelNumber = job.targetChannel().value_or(channel::kScreen);
        return std::ranges::all_of(lines, [&](const std::string& line) {
            return writeLineToChannel(channelNumber, line) != WriteResult::Failed;
        });
    }
    WorkFile work;
    if (!openTarget(work, resolveFilePath(job.request().target))) return fail(work.target(), Error::CannotCreateFile);
    return std::ranges::all_of(lines, [&](const std::string& line) { return files::writeText(work.file(), line); }) &&
           work.commit();
}

std::string listingLine(const SourceFile& source) {
    constexpr std::size_t kNameWidth = 24;
    std::string name = source.relativeName();
    name.append(kNameWidth - std::min(kNameWidth, displayWidth(name)), ' ');
    const host::LocalTime time = source.entry.localTime();
    return name + fmt::format(" {:>12} {:02}.{:02}.{:04} {:02}:{:02}",
                              source.entry.isDirectory() ? "<DIR>" : std::to_string(source.entry.size), time.day,
                              time.month, time.year, time.hour, time.minute);
}

[[nodiscard]] bool listFiles(const FileJob& job, const Sources& sources) {
    Lines lines;
    std::uint64_t bytes = 0;
    for (const SourceFile& source : sources) {
        lines.push_back(listingLine(source));
        bytes += source.entry.size;
    }
    lines.push_back(std::to_string(sources.size()) + msgTextPadded(kFilesMessage) + std::to_string(bytes) +
                    msgText(kBytesMessage));
    return showLines(job, lines);
}

std::optional<Lines> descriptionOf(const std::string& path) {
    if (!isZipName(path) && !isPackedArchiveName(path)) return tableInfoReport(path);
    const auto contents = zipListContents(path);
    return contents ? std::optional(archiveListingLines(*contents)) : std::nullopt;
}

[[nodiscard]] bool describeFiles(const FileJob& job, const Sources& sources) {
    Lines lines;
    for (const SourceFile& source : sources) {
        const auto description = descriptionOf(source.path);
        if (!description) return false;
        lines.insert(lines.end(), description->begin(), description->end());
    }
    return showLines(job, lines);
}

/// The letter of the drive that the request is about, in upper case.
char driveOf(const FileRequest& request) {
    const std::string_view name = request.sources.empty() ? std::string_view() : request.sources.front();
    return name.size() == 1 || name.find(':') == 1 ? toUpperCz(name[0]) : static_cast<char>('A' + getCurrentDrive());
}

[[nodiscard]] bool showFreeSpace(const FileJob& job) {
    constexpr std::uint64_t kBlocksPerKilobyte = 2;
    const char drive = driveOf(job.request());
    const auto space = drive >= 'A' ? diskFreeSpace(drive - 'A' + 1) : std::nullopt;
    if (!space) return fail(std::string{drive, ':'}, Error::ChangeDirectoryFailed);
    return showLines(job, {fromUtf8(fmt::format("{} kB volných z {}", space->freeBlocks / kBlocksPerKilobyte,
                                                space->totalBlocks / kBlocksPerKilobyte))});
}

/// The program that clears and verifies diskettes is not part of this system.
[[nodiscard]] bool runDiskUtility(const FileRequest& request) {
    if (const char drive = driveOf(request); request.sources.empty() || (drive != 'A' && drive != 'B')) {
        raiseRuntimeError(Error::BadFloppyDrive);
        return false;
    }
    showMessageBox("Nenalezen ZTQ33A.EXE", "Chyba", BoxIcon::Warning);
    return true;
}

[[nodiscard]] bool renameFiles(const FileJob& job, const Sources& sources) {
    for (const SourceFile& source : sources) {
        const std::string target = job.targetOf(source);
        const std::string_view directory = std::string_view(target).substr(0, target.size() - baseName(target).size());
        if (job.request().walkTrees && !isVirtualFileName(target)) leaveToRunState(makeDirectories(directory));
        if (!renameFile(source.path, target)) return fail(source.path, Error::RenameFailed);
    }
    return true;
}

[[nodiscard]] bool deleteFiles(FileJob& job, const Sources& sources) {
    const FileRequest& request = job.request();
    for (const SourceFile& source : sources) {
        const Consent consent = job.askToDelete(source.path);
        if (consent == Consent::Quit) return false;
        if (consent == Consent::No) continue;
        const bool directory = source.entry.isDirectory() && !source.entry.link;
        const auto remove = request.operation == Recycle ? deleteToRecycleBin
                            : directory                  ? removeDirectory
                                                         : deleteWithRetry;
        if (remove(source.path) || request.onFailure == OnFailure::Skip) continue;
        if (directory) return fail(source.path, Error::RemoveDirectoryFailed);
        return fail(source.path, lastFileWasLocked() ? Error::SourceInUse : Error::FileNotFound);
    }
    return true;
}

[[nodiscard]] bool packFiles(FileJob& job, const Sources& sources) {
    const FileRequest& request = job.request();
    const bool toArchive = isZipName(request.target) || isPackedArchiveName(request.target);
    if (toArchive && !request.appendMembers && fileExists(request.target) &&
        job.askToOverwrite(request.target) != Consent::Yes)
        return false;
    if (isZipName(request.target)) {
        std::vector<ZipSource> members;
        for (const SourceFile& source : sources) members.push_back({source.path, source.relativeName()});
        return zipAddFileList(std::move(members), request.target, request.password);
    }
    std::string previousTarget;
    for (const SourceFile& source : sources) {
        const std::string target = request.target.empty() ? ""
                                   : toArchive            ? job.targetOf({.entry = source.entry})
                                                          : job.targetOf(source);
        if (toArchive && equalsNoCase(target, source.path)) continue;
        const bool appends = std::exchange(previousTarget, target) == target || request.appendMembers;
        if (!zppPack(source.path, target, source.relativeName(),
                     appends ? ExistingArchive::Append : ExistingArchive::Replace))
            return false;
    }
    return true;
}

/// A target that is a file or a pattern names the members that are wanted.
[[nodiscard]] bool unpackFile(FileJob& job, const SourceFile& source) {
    const std::string& target = job.request().target;
    const auto directory = job.targetDirectory();
    const std::string_view wanted = directory ? "" : baseName(target);
    const Extraction extraction{.directory = directory.value_or(target.substr(0, target.size() - wanted.size())),
                                .filter = job.request().extensions,
                                .mayOverwrite = [&](std::string_view name) { return job.askToOverwrite(name); }};
    if (isZipName(source.path))
        return zipExtractMember(source.path, directory ? Lines() : Lines{std::string(wanted)}, extraction);
    if (isPackedArchiveName(source.path))
        return zppUnpack(source.path, directory || wanted == "*.*" ? "" : target, extraction);
    return zppUnpack(source.path, target.empty() ? "" : job.targetOf(source), extraction);
}

[[nodiscard]] bool runJob(FileJob& job) {
    const FileOperation operation = job.request().operation;
    if (operation == None) return true;
    if (operation == FreeSpace) return showFreeSpace(job);
    if (operation == DiskUtility) return runDiskUtility(job.request());
    const auto sources = job.findSources();
    if (!sources) return false;
    switch (operation) {
        case List:
        case ListWithDirectories: return listFiles(job, *sources);
        case Describe: return describeFiles(job, *sources);
        case Rename:
        case RenameDirectories: return renameFiles(job, *sources);
        case Delete:
        case DeleteWithDirectories:
        case Recycle: return deleteFiles(job, *sources);
        case Pack: return packFiles(job, *sources);
        case Unpack:
            return std::ranges::all_of(*sources, [&](const SourceFile& source) { return unpackFile(job, source); });
        default: return copyFiles(job, *sources);
    }
}

}  // namespace

bool runFileRequest(const FileRequest& request, const FileSettings& files) {
    FileJob job(request, files);
    if (request.directory.empty()) return runJob(job);
    const std::string previous = getCurrentDirectory();
    if (!changeDirectory(request.directory)) return fail(request.directory, Error::ChangeDirectoryFailed);
    const OnExit goBack([&] { leaveToRunState(changeDirectory(previous)); });
    return runJob(job);
}

void pipUtility(InterpreterContext& context) {
    constexpr Question kPrompt{"Pip>", "<cíl>=<zdroj>/<přepínač>"};
    const auto* inStatement = dynamic_cast<const StatementParameters*>(context.arguments.source());
    do {
        showQuestion(kPrompt);
        const std::optional<std::string> line = readAnswerLine(context);
        if (!line || line->empty()) return;
        if (auto request = parseFileRequest(*line, context.settings())) {
            request->confirm = callDepth(context) == 0 && context.runState().threadNumber == kMainThreadNumber;
            leaveToRunState(runFileRequest(*request, context.settings().files));
        }
    } while ((!context.aborted() || mustAskAgain()) && !(inStatement && inStatement->ended()));
}

}  // namespace tuvak::inline utilities
