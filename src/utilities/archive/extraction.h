#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/error.h"
#include "runtime/files/file_operations.h"

// What the unpacking of both kinds of archive shares.

namespace tuvak::inline utilities {

enum class Consent { Yes, No, Quit };

/// Chooses files by their extensions, which are given without the dot.
struct ExtensionFilter {
    std::vector<std::string> included;  ///< none: all
    std::vector<std::string> excluded;

    [[nodiscard]] bool accepts(std::string_view name) const;
};

/// Where and which members are unpacked.
struct Extraction {
    std::string directory;  ///< ends in a backslash; empty for the current one
    ExtensionFilter filter;
    /// Asked before an existing file is replaced; without it the file is replaced.
    std::function<Consent(std::string_view name)> mayOverwrite;

    Consent consentTo(const std::string& path) const;
};

/// The full name that a member gets in a directory; none when the stored name would lead out of it.
[[nodiscard]] std::optional<std::string> memberPath(std::string_view directory, std::string_view storedName);

/// Whether `tail` is the whole name or its last components; either slash separates, and case does not count.
[[nodiscard]] bool endsWithComponents(std::string_view name, std::string_view tail);

/// The part of a name behind its drive and directory.
std::string_view baseName(std::string_view name);

/// Opens a work file for the target, making its directory if need be. Reports nothing.
[[nodiscard]] bool openTarget(WorkFile& work, const std::string& target);

/// Commits the work file and gives it a time of last write.
[[nodiscard]] bool commitTarget(WorkFile& work, std::int64_t written);

/// Opens an archive or a file to be packed; a failure is error 44, or 384 when somebody holds the file.
[[nodiscard]] bool openSource(FileBlock& file, std::string_view name);

/// The first fault met in a member, kept so that the other members can be unpacked before it is reported.
class DeferredError {
public:
    void note(std::string_view name, Error error);
    /// False when there was something to report.
    [[nodiscard]] bool report() const;

private:
    std::string name_;
    Error error_ = Error::None;
};

}  // namespace tuvak::inline utilities
