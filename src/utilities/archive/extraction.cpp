/*
 * Works out which archive members are unpacked, where they go and whether an existing file may be
 * replaced. memberPath turns a stored name into a full path or refuses it; openTarget then opens a
 * work file for such a path and commitTarget makes it final. Faults that need not stop the run
 * wait in DeferredError until report is called.
 */
#include "utilities/archive/extraction.h"

#include <algorithm>

#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"

namespace tuvak::inline utilities {

bool ExtensionFilter::accepts(std::string_view name) const {
    // The extension is what follows the last dot of the base name: "a.tar.gz" counts as "gz", and
    // a name without a dot has an empty extension. A listing in `excluded` wins over one in
    // `included`.
    const std::string_view base = baseName(name);
    const std::size_t dot = base.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? "" : base.substr(dot + 1);
    const auto isExtension = [&](const std::string& listed) { return equalsNoCase(listed, extension); };
    return (included.empty() || std::ranges::any_of(included, isExtension)) &&
           std::ranges::none_of(excluded, isExtension);
}

Consent Extraction::consentTo(const std::string& path) const {
    return mayOverwrite && fileExists(path) ? mayOverwrite(path) : Consent::Yes;
}

std::optional<std::string> memberPath(std::string_view directory, std::string_view storedName) {
    // The name is judged as the host will see it: codes may hide in it, and blanks at the end of a part do not count.
    std::string seen = toHostName(storedName);
    std::ranges::replace(seen, '/', '\\');
    std::erase(seen, ' ');
    if (seen.empty() || seen.starts_with('\\') || seen.find(':') != std::string::npos ||
        ('\\' + seen + '\\').find("\\..\\") != std::string::npos) {
        return std::nullopt;
    }
    if (directory.empty()) directory = isVirtualFileName(".") ? kVirtualPrefix : ".\\";
    return resolveFilePath(std::string(directory) + std::string(storedName));
}

bool endsWithComponents(std::string_view name, std::string_view tail) {
    if (tail.empty() || tail.size() > name.size()) return false;
    const std::size_t start = name.size() - tail.size();
    // What precedes the tail must end at a separator: "data\a.txt" ends "C:\data\a.txt" but not
    // "C:\mydata\a.txt".
    return compareFileNames(name.substr(start), tail) == 0 && (start == 0 || baseName(name.substr(0, start)).empty());
}

std::string_view baseName(std::string_view name) {
    if (name.starts_with(kVirtualPrefix)) name.remove_prefix(kVirtualPrefix.size());
    return name.substr(name.find_last_of("\\/:") + 1);
}

bool openTarget(WorkFile& work, const std::string& target) {
    if (work.open(target)) return true;
    const std::string_view directory = std::string_view(target).substr(0, target.size() - baseName(target).size());
    // Directories are made only when the open failed for want of a path. The status is read first,
    // before another file call can replace it.
    return lastFileStatus() == FileStatus::NoPath && makeDirectories(directory) && work.open(target);
}

bool commitTarget(WorkFile& work, std::int64_t written) {
    if (!work.commit()) return false;
    // The time is set by name once the target is in place, and a failure here does not turn the
    // commit into a failure.
    leaveToRunState(setFileTime(work.target(), written));
    return true;
}

bool openSource(FileBlock& file, std::string_view name) {
    if (files::openForReading(file, name)) return true;
    reportCurrentFileError(lastFileWasLocked() ? Error::SourceInUse : Error::FileNotFound);
    return false;
}

void DeferredError::note(std::string_view name, Error error) {
    if (error_ != Error::None) return;
    name_ = name.empty() ? "?" : name;
    error_ = error;
}

bool DeferredError::report() const {
    if (error_ == Error::None) return true;
    noteFileStatus(FileStatus::Ok);
    reportFileErrorByName(name_, error_);
    return false;
}

}  // namespace tuvak::inline utilities
