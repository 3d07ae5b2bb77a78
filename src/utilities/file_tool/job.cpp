#include "utilities/file_tool/job.h"

#include <algorithm>

#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/run_state.h"
#include "screen/channels.h"

namespace tuvak::inline utilities {
namespace {

using enum FileOperation;

constexpr int kAnswersMessage = 144;
constexpr int kOverwriteMessage = 250;
constexpr int kEscapeKey = 27;

[[nodiscard]] bool isAnyOf(FileOperation operation, std::initializer_list<FileOperation> operations) {
    return std::ranges::find(operations, operation) != operations.end();
}

[[nodiscard]] bool hasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

std::string asDirectory(std::string_view name) {
    const std::string full = resolveFilePath(name.empty() ? "*" : name);
    if (name.empty()) return full.substr(0, full.size() - 1);
    return full.ends_with('\\') || full == kVirtualPrefix ? full : full + '\\';
}

/// A "*" stands for the rest of the source's part, a "?" for one character of it.
std::string fillWildcards(std::string_view pattern, std::string_view part) {
    std::string filled;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const std::string_view rest = part.substr(std::min(at, part.size()));
        if (pattern[at] == '*') return filled.append(rest).append(pattern.substr(at + 1));
        filled += pattern[at] == '?' ? rest.substr(0, 1) : pattern.substr(at, 1);
    }
    return filled;
}

std::string nameByPattern(std::string_view pattern, std::string_view name) {
    const std::size_t patternDot = pattern.rfind('.');
    if (patternDot == std::string_view::npos) return fillWildcards(pattern, name);
    const std::size_t dot = std::min(name.rfind('.'), name.size());
    return fillWildcards(pattern.substr(0, patternDot), name.substr(0, dot)) + '.' +
           fillWildcards(pattern.substr(patternDot + 1), name.substr(std::min(dot + 1, name.size())));
}

}  // namespace

bool isDirectoryName(std::string_view name) {
    return baseName(name).empty() || (fileAttributes(name).value_or(0) & kAttributeDirectory) != 0;
}

std::optional<std::vector<SourceFile>> FileJob::findSources() const {
    const bool lists = isAnyOf(request_.operation, {List, ListWithDirectories});
    const bool deletes = isAnyOf(request_.operation, {Delete, DeleteWithDirectories, Recycle});
    std::vector<SourceFile> found;
    if (request_.sources.empty() && lists) leaveToRunState(findMatches("", found));
    for (const std::string& source : request_.sources) {
        if (findMatches(source, found) || lists || (deletes && hasWildcards(source)) ||
            request_.onFailure != OnFailure::Report)
            continue;
        reportFileErrorByName(resolveFilePath(source), Error::FileNotFound);
        return std::nullopt;
    }
    return found;
}

/// False when nothing has that name, whatever the filters then leave.
bool FileJob::findMatches(const std::string& source, std::vector<SourceFile>& found) const {
    const FileOperation operation = request_.operation;
    const bool deletes = isAnyOf(operation, {Delete, DeleteWithDirectories, Recycle});
    if (!isDirectoryName(source) || operation == RenameDirectories) {
        const std::string full =
            hasWildcards(source) && source.ends_with('.') ? resolveFilePath(source + '*') : resolveFilePath(source);
        std::string mask(hasWildcards(source) ? baseName(source) : baseName(full));
        const std::string directory = full.substr(0, full.size() - baseName(full).size());
        // A name without an extension stands for all of that name, but never where that could destroy any.
        if (mask.find('.') == std::string::npos && isAnyOf(operation, {List, ListWithDirectories}) && !fileExists(full))
            mask += ".*";
        const std::size_t before = found.size();
        collect({.path = directory}, mask, found);
        return found.size() > before || dirFindOne(directory + mask);
    }

    const std::string directory = asDirectory(source);
    const auto itself = dirFindOne(directory.substr(0, directory.size() - 1));
    if (!deletes) {
        collect({.path = directory, .ofTree = true}, "*.*", found);
        return itself || dirFindOne(directory + "*.*");
    }
    if (!itself || (operation == Delete && !source.ends_with('\\'))) return false;
    if (operation == DeleteWithDirectories && request_.walkTrees && !itself->link)
        collect({.path = directory}, "*.*", found);
    found.push_back({.path = resolveFilePath(directory), .entry = *itself});
    return true;
}

/// `place` is a directory, with a backslash at the end of its path.
void FileJob::collect(const SourceFile& place, const std::string& mask, std::vector<SourceFile>& found) const {
    for (const DirEntry& entry : request_.walkTrees ? findFiles(place.path + "*.*") : std::vector<DirEntry>()) {
        if (!entry.isDirectory() || entry.link) continue;
        collect({place.path + entry.name + '\\', place.subdirectory + entry.name + '\\', {}, place.ofTree}, mask,
                found);
    }
    for (const DirEntry& entry : findFiles(place.path + mask)) {
        if (wants(entry)) found.push_back({place.path + entry.name, place.subdirectory, entry, place.ofTree});
    }
}

bool FileJob::wants(const DirEntry& entry) const {
    const FileOperation operation = request_.operation;
    if (entry.isDirectory()) return isAnyOf(operation, {ListWithDirectories, DeleteWithDirectories, RenameDirectories});
    // When unpacking, the extensions choose among the members.
    return operation != RenameDirectories && (operation == Unpack || request_.extensions.accepts(entry.name)) &&
           entry.written >= request_.writtenFrom.value_or(entry.written) &&
           (!request_.writtenBefore || entry.written < *request_.writtenBefore);
}

std::optional<int> FileJob::targetChannel() const {
    const std::string target = toLowerCz(request_.target);
    if (target == "con" || target == "con:" || target == "ti:") return channel::kScreen;
    if (target == "prn" || target == "prn:" || target == "lp:") return channel::kPrinter;
    return std::nullopt;
}

std::optional<std::string> FileJob::targetDirectory() const {
    return isDirectoryName(request_.target) ? std::optional(asDirectory(request_.target)) : std::nullopt;
}

std::string FileJob::targetOf(const SourceFile& source) const {
    if (const auto directory = targetDirectory()) return *directory + source.relativeName();
    if (source.ofTree && request_.walkTrees) return asDirectory(request_.target) + source.relativeName();
    const std::string_view pattern = baseName(request_.target);
    if (!hasWildcards(pattern)) return resolveFilePath(request_.target);
    const std::string directory = asDirectory(request_.target.substr(0, request_.target.size() - pattern.size()));
    return resolveFilePath(directory + source.subdirectory + nameByPattern(pattern, source.entry.name));
}

Consent FileJob::askToDelete(std::string_view name) { return askAbout(std::string(name)); }

Consent FileJob::askToOverwrite(std::string_view name) {
    return askAbout(std::string(name) + ' ' + msgText(kOverwriteMessage));
}

Consent FileJob::askAbout(const std::string& question) {
    while (confirm_) {
        writeLineToChannel(unsilenced(channel::kScreen), question + msgTextPadded(kAnswersMessage));
        switch (toLowerCz(errorDisplay().waitForKey())) {
            case 'g': confirm_ = false; break;
            case 'a':
            case 'y': return Consent::Yes;
            case 'n':
            case '\r': return Consent::No;
            case 'q':
            case kEscapeKey: return Consent::Quit;
            default: beep();
        }
        if (aborted()) return Consent::Quit;
    }
    return Consent::Yes;
}

}  // namespace tuvak::inline utilities
