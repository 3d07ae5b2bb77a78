#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menus/menu.h"
#include "runtime/files/directory.h"

namespace tuvak::inline runtime {
struct ScreenSettings;
}  // namespace tuvak::inline runtime

/// Menus of drives, directories and files, built on the spot from what the disk holds. Names are kept whole.
namespace tuvak::inline menus {

/// The current drive and directory come back at the end of the scope.
class [[nodiscard]] KeptDirectory {
public:
    KeptDirectory() = default;
    ~KeptDirectory();
    KeptDirectory(const KeptDirectory&) = delete;
    KeptDirectory& operator=(const KeptDirectory&) = delete;

private:
    const std::string directory_ = getCurrentDirectory();
};

/// Where a picker opens: at a cell counted from 1, or centred on the screen where a value is 0 or less. A picker asked
/// for at row 0 opens where the screen settings keep the placement that `.setdir` stored, if it stored one.
struct PickerPlace {
    int row = 0;
    int column = 0;

    MenuPlace menuPlace() const;
    /// One cell lower and to the right, where the next window of a cascade opens.
    PickerPlace below() const;
};

/// " xxxxxxx souborů xxxxxxxxxx kB": the count in 7 cells and the kilobytes in 11, right-aligned.
std::string formatFileCountLine(std::uint64_t count, std::uint64_t kilobytes);

/// The name inside the directory, with one backslash between them.
std::string inDirectory(std::string_view directory, std::string_view name);

/// The text with blanks behind it up to so many characters.
std::string padToCells(std::string text, std::size_t cells);

/// What a file adds to the kilobytes of a summary: its size rounded to whole thousands of bytes.
constexpr std::uint64_t summaryKilobytes(std::uint64_t size) { return (size + 500) / 1000; }

/// Whole names in Czech order, case aside; the sign of the first difference.
int compareDirNames(std::string_view a, std::string_view b);

/// The subdirectories of a directory, without those whose name begins with ".", sorted by `compareDirNames`.
std::vector<std::string> listSubdirectories(std::string_view directory);

/// The name of a drive's menu item: "C:" for drive number 3.
std::string driveName(int drive);

/// A size of a drive's menu line: thousands of the unit in three cells or more, a point and three digits.
std::string driveSizeText(std::uint64_t value);

enum class DriveMenuForm { Short, Detailed };

/// The ready drives as menu lines: "C:" with its label, kind, sizes and file system in the detailed form.
std::vector<std::string> driveMenuLines(DriveMenuForm form, std::vector<int>& drives);

/// Offers the ready drives; the chosen one counted from 1 for A, nothing after Esc.
[[nodiscard]] std::optional<int> chooseDrive(PickerPlace at, const ScreenSettings& screen, std::string_view title,
                                             DriveMenuForm form);

enum class DirectoryMode {
    Summary = 0,  ///< the subdirectories of the start, under a count of its files
    Subtree = 1,  ///< every directory below the start, by its path below it
    Tree = 10,    ///< the subdirectories of the start, marked where they have subdirectories of their own
};

/// How a directory menu ended.
struct DirectoryChoice {
    KeyCode key = key::kNone;
    std::string path;     ///< the chosen directory, whole; empty when none was chosen
    bool itself = false;  ///< the item that stands for the start directory, in a tree without subdirectories
};

/// Offers the directories of `start` (the current directory when it is empty) as the mode says. With a window number
/// other than 0 the menu's window stays open, known by that number.
DirectoryChoice showDirectoryMenu(PickerPlace at, const ScreenSettings& screen, std::string_view start,
                                  DirectoryMode mode, std::string_view title, int windowId);

/// The chosen directory, nothing when the user left. The current drive and directory stay as they were.
[[nodiscard]] std::optional<std::string> chooseDirectory(PickerPlace at, const ScreenSettings& screen,
                                                         std::string_view start, DirectoryMode mode,
                                                         std::string_view title);

/// Walks down ("+" or keypad plus) and up (Esc) the tree in stacked menus, from the start or, when it is empty, from
/// a menu of drives. Enter chooses; the path ends in "\". Nothing when the user left.
[[nodiscard]] std::optional<std::string> chooseDriveAndDirectory(PickerPlace at, const ScreenSettings& screen,
                                                                 std::string_view start, std::string_view title);

/// The files (no directories) that match the wildcards of a pattern's last component, in the order of the disk's
/// listing, which is sorted.
std::vector<DirEntry> matchingFiles(std::string_view pattern);

struct FileChoice {
    std::string name;                 ///< as listed, without the pattern's directory
    bool several = false;             ///< more than one file was offered
    std::vector<std::string> marked;  ///< in the order listed; empty unless marking was on and files were marked
};

enum class FileMarking { Off, On };

/// Offers the files that match the pattern; nothing when the user left or none matched. With marking, Space and Ins
/// mark files, and the marked ones come back besides the current one.
[[nodiscard]] std::optional<FileChoice> chooseFile(PickerPlace at, const ScreenSettings& screen,
                                                   std::string_view pattern, std::string_view title,
                                                   FileMarking marking = FileMarking::Off);

}  // namespace tuvak::inline menus
