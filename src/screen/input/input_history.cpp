/*
 * Keeps typed lines in memory, bounded by their total size, and separate lists of recent entries
 * in a file. The lines can be turned into one text and read back from it. The file has a fixed
 * slot for each list, so a push reads one list, changes it and writes it back without moving the
 * others.
 */
#include "screen/input_history.h"

#include <algorithm>

#include "runtime/bytes.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_operations.h"
#include "runtime/files/station.h"
#include "runtime/passwords.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/input_client.h"
#include "screen/process_state.h"

namespace tuvak::inline screen {
namespace {

constexpr std::size_t kHistoryBytes = 4096;
constexpr std::string_view kLineEnd = "\r\n";

constexpr std::string_view kHistoryFile = "his000.his";
constexpr std::size_t kEntriesPerList = 20;
constexpr std::size_t kEntryTextSize = 80;
// Two less than the field of 80, so a stored text is always followed by zero bytes.
constexpr std::size_t kLongestEntry = 78;
// A count of 2 bytes and 20 entries of 4 + 80 bytes make 1682 bytes, so the list numbered 2 starts
// at offset 3364.
constexpr std::size_t kListSize = sizeof(std::uint16_t) + kEntriesPerList * (sizeof(std::int32_t) + kEntryTextSize);

}  // namespace

struct InputHistoryLines {
    std::vector<std::string> lines;
};

namespace {

InputHistoryLines& historyLines() { return screenProcess().inputHistory.get(); }

std::uint64_t offsetOf(HistoryList list) { return static_cast<std::uint64_t>(list) * kListSize; }

std::vector<HistoryEntry> readList(FileBlock& file, HistoryList list) {
    std::string bytes = files::readBytes(file, offsetOf(list), kListSize).value_or("");
    // A list that is missing or cut short is filled up with zeros, and a count of zero reads as an
    // empty list.
    bytes.resize(kListSize);
    ByteReader reader(bytes);
    // The count comes from the file, so it is capped to keep the reader within the bytes of this
    // list.
    std::vector<HistoryEntry> entries(std::min<std::size_t>(reader.u16(), kEntriesPerList));
    for (HistoryEntry& entry : entries) {
        entry.value = reader.i32();
        const std::string_view text = reader.bytes(kEntryTextSize);
        entry.text = text.substr(0, text.find('\0'));
    }
    return entries;
}

}  // namespace

const std::vector<std::string>& inputHistory() { return historyLines().lines; }

void inputHistoryAdd(std::string_view line) {
    // Refusing a line that would not fit by itself ensures that the trimming below never removes
    // the line just added.
    if (!settings().input.history || line.size() + kLineEnd.size() > kHistoryBytes) return;
    // A masked line could be recalled and run with the asterisks for its password.
    if (maskPasswords(line) != line) return;
    historyLines().lines.emplace_back(line);
    // Walks from the newest line back and stops before the one that breaks the limit. Three lines
    // of 2000 characters add up to 2002, 4004 and 6006, so the oldest is dropped.
    auto oldestKept = historyLines().lines.end();
    for (std::size_t used = 0; oldestKept != historyLines().lines.begin(); --oldestKept) {
        used += oldestKept[-1].size() + kLineEnd.size();
        if (used > kHistoryBytes) break;
    }
    historyLines().lines.erase(historyLines().lines.begin(), oldestKept);
}

std::string inputHistoryBytes() {
    std::string bytes;
    for (const std::string& line : historyLines().lines) bytes.append(line).append(kLineEnd);
    return bytes;
}

// Each line passes through inputHistoryAdd and so meets the same size, password and settings
// checks as a typed one. Text after the last line end is ignored.
void setInputHistoryBytes(std::string_view bytes) {
    historyLines().lines.clear();
    for (auto end = bytes.find(kLineEnd); end != std::string_view::npos; end = bytes.find(kLineEnd)) {
        inputHistoryAdd(bytes.substr(0, end));
        bytes.remove_prefix(end + kLineEnd.size());
    }
}

std::optional<std::size_t> inputHistoryChoose(std::size_t preselected) {
    // The test for an empty history also keeps size() - 1 below from wrapping round.
    if (historyLines().lines.empty() || !inputClient().chooseLine) return std::nullopt;
    return inputClient().chooseLine(historyLines().lines, std::min(preselected, historyLines().lines.size() - 1));
}

std::vector<HistoryEntry> historyFileRead(HistoryList list) {
    FileBlock file;
    if (!files::openForReading(file, historyFileName(kHistoryFile))) return {};
    return readList(file, list);
}

void historyFilePush(HistoryList list, std::string_view text, std::int32_t value) {
    if (text.empty() || text.size() > kLongestEntry) return;
    const std::string name = historyFileName(kHistoryFile);
    FileBlock file;
    const bool opened = fileExists(name) ? openSharedName(file, name, Access::ReadWrite, Share::All, Retry::No)
                                         : openFileRetry(file, name, Retry::No);
    if (!opened) return;

    std::vector<HistoryEntry> entries = readList(file, list);
    // A text already listed is removed first, so it moves to the front with its new value and does
    // not appear twice.
    std::erase_if(entries, [&](const HistoryEntry& entry) { return entry.text == text; });
    entries.insert(entries.begin(), {std::string(text), value});
    // The list held at most 20 entries and gained one, so dropping a single entry is enough.
    if (entries.size() > kEntriesPerList) entries.pop_back();

    ByteWriter writer;
    writer.u16(static_cast<std::uint16_t>(entries.size()));
    for (HistoryEntry& entry : entries) {
        writer.i32(entry.value);
        // Pads with zero bytes to the fixed field size, on which the offsets of the following
        // entries depend.
        entry.text.resize(kEntryTextSize);
        writer.bytes(entry.text);
    }
    leaveToRunState(files::writeAt(file, writer.view(), offsetOf(list)));
    closeHistoryToOthers(name);
}

}  // namespace tuvak::inline screen
