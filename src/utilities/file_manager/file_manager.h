#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menus/pickers/pickers.h"

namespace tuvak::inline runtime {
struct FileSettings;
struct Settings;
}  // namespace tuvak::inline runtime

/// The file manager: a list of a directory's subdirectories and files in which the user walks the tree, marks
/// entries, and copies, moves, deletes, renames, packs and opens them.
namespace tuvak::inline utilities {

/// How the manager ended.
enum class ManagerEnd {
    Left,
    Chosen,
    Run,  ///< a program was saved in the editor to be run
};

struct ManagerOutcome {
    ManagerEnd end = ManagerEnd::Left;
    std::string chosen;  ///< the whole name of the chosen file, or of the program to run
};

/// In the picking mode Enter on a file ends the manager with it; otherwise Enter opens the file.
enum class ManagerMode { Browse, Pick };

/// Runs the manager on the files of `directory` that match `pattern`, under the settings of the calling thread. The
/// current directory stays as it was.
ManagerOutcome fileChooser(const Settings& settings, PickerPlace at, std::string_view directory,
                           std::string_view pattern, std::string_view title, ManagerMode mode);

/// What the manager does to the entries of a list, with their whole names. Each reports its failures and tells
/// whether it succeeded. A move deletes a source only after its copy is complete.
namespace manager_actions {
[[nodiscard]] bool copyEntry(const FileSettings& files, const std::string& source, const std::string& targetDirectory);
[[nodiscard]] bool moveEntry(const FileSettings& files, const std::string& source, const std::string& targetDirectory);
[[nodiscard]] bool deleteEntry(const FileSettings& files, const std::string& name);
[[nodiscard]] bool packEntries(const FileSettings& files, const std::vector<std::string>& sources, std::string archive);
}  // namespace manager_actions

}  // namespace tuvak::inline utilities
