/*
 * Finds the user's standard folders and writes the text of desktop entries. `standardFolder` picks
 * a native path from the environment, the desktop's list or a fixed place, and returns it as
 * programs name it. `shortcutFileText` goes the other way and turns a shortcut's names into native
 * paths. Nothing found is kept here, so the next call looks again.
 */
#include "host/desktop_folders.h"

#include <fstream>

#include "host/paths.h"
#include "host/process.h"
#include "host/system.h"

namespace tuvak::host {
namespace {

std::string home() { return environmentVariable("HOME").value_or(""); }

std::string baseFolder(std::string_view variable, std::string_view belowHome) {
    const std::string configured = environmentVariable(variable).value_or("");
    // A relative path counts as not set, as does an empty one.
    return configured.starts_with('/') ? configured : home().append(belowHome);
}

std::string settingsFolder() { return baseFolder("XDG_CONFIG_HOME", "/.config"); }
std::string dataFolder() { return baseFolder("XDG_DATA_HOME", "/.local/share"); }

/// The desktop lists its folders, whose names follow the user's language, in lines such as KEY="$HOME/Plocha".
std::string userFolder(std::string_view key, std::string_view belowHome) {
    constexpr std::string_view kHome = "$HOME";
    const std::string start = std::string(key) + "=\"";
    std::ifstream list(settingsFolder() + "/user-dirs.dirs");
    for (std::string line; std::getline(list, line);) {
        if (!line.starts_with(start)) continue;
        // A line without a closing quote yields its whole rest, because the count is then larger
        // than what is left.
        const std::string path = line.substr(start.size(), line.find('"', start.size()) - start.size());
        return path.starts_with(kHome) ? home() + path.substr(kHome.size()) : path;
    }
    // Reached when the list cannot be opened, too, since reading then ends at once.
    return home().append(belowHome);
}

std::string nativeFolder(Folder folder) {
    switch (folder) {
        case Folder::Desktop: return userFolder("XDG_DESKTOP_DIR", "/Desktop");
        case Folder::Documents: return userFolder("XDG_DOCUMENTS_DIR", "/Documents");
        case Folder::Applications: return dataFolder() + "/applications";
        case Folder::Autostart: return settingsFolder() + "/autostart";
        case Folder::Fonts: return "/usr/share/fonts";
        case Folder::Settings: return settingsFolder();
        case Folder::LocalData: return dataFolder();
        case Folder::Installed: return "/opt";
        case Folder::Home: break;
    }
    return home();
}

// A name without a native path becomes empty, and `entryLine` then leaves out the whole line.
std::string nativeOrEmpty(std::string_view name) {
    if (name.empty()) return {};
    const auto path = nativePath(name);
    return path ? *path : std::string();
}

/// A value cannot begin another line, and so another key.
std::string entryLine(std::string_view key, std::string_view value) {
    if (value.empty()) return {};
    std::string line = std::string(key) + '=';
    for (const char character : value) {
        if (character == '\\') line += '\\';
        // The cast keeps the bytes of UTF-8 letters, negative where char is signed, from being
        // taken for control characters.
        line += static_cast<unsigned char>(character) < ' ' ? ' ' : character;
    }
    return line + '\n';
}

// The target is quoted here, and `entryLine` then doubles each backslash: a$b becomes "a\$b" and
// stands in the file as "a\\$b". The arguments follow outside the quotes as they were given.
std::string commandLine(const Shortcut& shortcut) {
    std::string command = "\"";
    for (const char character : nativeOrEmpty(shortcut.target)) {
        if (std::string_view("\"`$\\").find(character) != std::string_view::npos) command += '\\';
        command += character;
    }
    command += shortcut.arguments.empty() ? "\"" : "\" " + shortcut.arguments;
    // A percent sign begins a field code in such a command, so 100% is written 100%%. Stepping by
    // two passes the pair just made; a smaller step would find it again without end.
    for (std::size_t percent = command.find('%'); percent != command.npos; percent = command.find('%', percent + 2)) {
        command.insert(percent, 1, '%');
    }
    return command;
}

}  // namespace

std::string standardFolder(Folder folder) { return nameOfNativePath(nativeFolder(folder)); }

std::string shortcutFileText(const Shortcut& shortcut) {
    return "[Desktop Entry]\nType=Application\n" + entryLine("Name", shortcut.name) +
           entryLine("Comment", shortcut.description) + entryLine("Exec", commandLine(shortcut)) +
           entryLine("Path", nativeOrEmpty(shortcut.workingDirectory)) +
           entryLine("Icon", nativeOrEmpty(shortcut.icon));
}

bool playSoundFile(std::string_view name) {
    for (const char* player : {"paplay", "pw-play", "aplay"}) {
        // Does not wait for the sound to end; a player that cannot be started lets the next one
        // try.
        if (runProgram({player, nativeOrEmpty(name)}, Wait::No)) return true;
    }
    return false;
}

}  // namespace tuvak::host
