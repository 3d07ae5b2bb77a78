#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tuvak::inline screen {

/// The lines typed into line editors, oldest first. With a CR LF after each they fit into 4096 bytes.
const std::vector<std::string>& inputHistory();

/// Appends a line and drops the oldest ones as needed. A line that can never fit is not stored.
void inputHistoryAdd(std::string_view line);

/// The history as a file keeps it: every line followed by CR LF.
std::string inputHistoryBytes();
void setInputHistoryBytes(std::string_view bytes);

/// Offers the history as a menu with a line preselected; the index of the chosen line.
[[nodiscard]] std::optional<std::size_t> inputHistoryChoose(std::size_t preselected);

/// The lists of the station's history file "his000.his".
enum class HistoryList { Files, Searches, Lines, Directories, Memory, Other };

struct HistoryEntry {
    std::string text;
    std::int32_t value = 0;
};

/// The entries of a list, newest first.
std::vector<HistoryEntry> historyFileRead(HistoryList list);

/// Puts a text of fewer than 79 characters on top of a list of at most 20, and drops an older copy of it.
void historyFilePush(HistoryList list, std::string_view text, std::int32_t value);

}  // namespace tuvak::inline screen
