#pragma once

#include <string>
#include <string_view>

/// The user's standard folders, and what the desktop starts from them. Names are as programs see them (host/paths.h).
namespace tuvak::host {

enum class Folder { Desktop, Applications, Documents, Autostart, Fonts, Settings, LocalData, Installed, Home };

/// The folder need not exist.
std::string standardFolder(Folder folder);

struct Shortcut {
    std::string name;
    std::string icon;
    std::string target;
    std::string arguments;
    std::string workingDirectory;
    std::string description;
};

inline constexpr std::string_view kShortcutExtension = ".desktop";

/// The content of the file by which the desktop shows and starts a shortcut.
std::string shortcutFileText(const Shortcut& shortcut);

/// Starts playing a sound file with the first player that the machine has. False if it has none.
[[nodiscard]] bool playSoundFile(std::string_view name);

}  // namespace tuvak::host
