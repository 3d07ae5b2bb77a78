#include "app/config_search.h"

#include <fmt/core.h>

#include <algorithm>
#include <vector>

#include "host/display.h"
#include "host/system.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_operations.h"
#include "runtime/settings.h"

namespace tuvak::inline app {
namespace {

/// A tenth of the widest standard screen width that the desktop reaches, as an extension; empty for a small one.
std::string widthClass(int width) {
    for (const int candidate : {190, 160, 128, 102, 80, 64}) {
        if (candidate <= width / 10) return fmt::format(".{:03}", candidate);
    }
    return {};
}

}  // namespace

std::optional<std::string> findConfigFile(std::string_view named, const PathSettings& paths) {
    const auto desktop = host::display().desktopSize();
    const std::string bySize = fmt::format("{:04}{:04}.i5w", desktop.width, desktop.height);
    const std::string& start = paths.startDirectory;
    if (fileExists(start + bySize)) return start + bySize;
    if (!named.empty()) return std::string(named);

    const std::string own = fromHostName(host::programDirectory()) + '\\';
    const std::string extension = widthClass(desktop.width);
    const std::vector<std::string> candidates = {
        start + "init5w" + extension, "init5w", start + "init5w", start + "init4w", own + bySize,
        own + "init4w" + extension,   "init4w", own + "init4w",   own + "init5w",
    };
    // In the usual start the start directory is the current one, and a name that is there twice is looked for once.
    std::vector<std::string> looked;
    for (const std::string& candidate : candidates) {
        std::string full = resolveFilePath(candidate);
        if (std::ranges::find(looked, full) != looked.end()) continue;
        if (fileExists(candidate)) return candidate;
        looked.push_back(std::move(full));
    }
    return std::nullopt;
}

}  // namespace tuvak::inline app
