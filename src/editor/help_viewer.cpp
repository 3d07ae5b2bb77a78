/*
 * Reads topics out of a help image and shows them in the text editor's view mode, either one by
 * number or through a list of titles. readHelpTopic decodes the lines for both uses: showHelp
 * calls it for the topic on display, and readHelpIndex to find the titles. showHelpIndex
 * alternates between the list and showHelp until the user leaves or the program is aborted. The
 * two showing functions answer 0, or -1 when something could not be read or shown.
 */
#include "editor/help_viewer.h"

#include <algorithm>

#include "editor/text_editor.h"
#include "menus/system_menus.h"
#include "runtime/bytes.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/files/file_operations.h"
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/frames.h"
#include "screen/input.h"
#include "screen/text_window.h"

namespace tuvak::inline editor {
namespace {

// The index at the start holds for each topic the position of its first line times 1,024 plus its number of lines.
// A line is its length, the length of the line before it and its text; the length 255 ends the last topic.
constexpr std::size_t kEntrySize = 4;
// The low 10 bits of an entry hold the count, so a topic has at most 1,023 lines; 409,603 is
// position 400 with 3 lines.
constexpr std::uint32_t kPositionFactor = 1024;
constexpr std::uint8_t kEndMark = 255;
constexpr std::size_t kLineHead = 2;
constexpr int kMargin = 2;  ///< cells between the window of help and the screen's edges
constexpr std::string_view kTitle = "Nápověda";
constexpr std::string_view kUntitled = "Téma ";

std::optional<std::string> readHelpImage(std::string_view file) {
    const std::string name = withDefaultExtension(file, "xhl");
    return fileExists(name) ? readWholeFile(name) : std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> readHelpTopic(std::string_view image, int topic) {
    const std::size_t at = static_cast<std::size_t>(topic) * kEntrySize;
    if (topic < 0 || at + kEntrySize > image.size()) return std::nullopt;
    const auto entry = loadLittle<std::uint32_t>(image.data() + at);
    std::size_t position = entry / kPositionFactor;
    const std::uint32_t count = entry % kPositionFactor;
    if (count == 0) return std::nullopt;  // no topic, or a place referred to inside one
    std::vector<std::string> lines;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (position >= image.size()) return std::nullopt;
        // Goes through an unsigned byte, since a signed char would never equal 255 and would make
        // lengths above 127 negative.
        const auto length = static_cast<std::uint8_t>(image[position]);
        if (length == kEndMark) break;
        // A line cut short by the end of the image voids the whole topic, whereas the end mark
        // above keeps the lines read so far.
        if (position + kLineHead + length > image.size()) return std::nullopt;
        lines.emplace_back(image.substr(position + kLineHead, length));
        // A line of 5 bytes at 400 has its text at 402 and the next line at 407.
        position += kLineHead + length;
    }
    return lines;
}

int showHelp(std::string_view file, int topic) {
    const std::optional<std::string> image = readHelpImage(file);
    const auto lines = image ? readHelpTopic(*image, topic) : std::nullopt;
    if (!lines) return -1;

    std::u16string text;
    for (const std::string& line : *lines) text += textToWideChecked(line) + u'\n';
    GapBuffer buffer(text);

    const TextWindow& base = textWindow(kBaseWindow);
    // With cells 8 wide and 16 high, both margins come to 16.
    const int marginRows = kMargin * base.cell.height / 2;
    const int marginColumns = kMargin * base.cell.width;
    const Rect area{base.edges.top + marginRows, base.edges.left + marginColumns, base.edges.height() - 2 * marginRows,
                    base.edges.width() - 2 * marginColumns};
    const std::string title = fromUtf8(kTitle);
    if (!showTextWindow({.area = area,
                         .attribute = base.style.text,
                         .flags = window_flag::kAllSides,
                         .frameAttribute = base.style.frame,
                         .title = title,
                         .bottomText = {}})) {
        return -1;
    }
    // Holds until the function returns; under showHelpIndex the value was Help already.
    const ScopedValue activity(inputState().activity, ScreenActivity::Help);
    leaveToRunState(runTextEditor(
        buffer, {.mode = EditorMode::View, .line = 0, .colours = std::nullopt, .title = title, .save = {}}));
    closeWindow();
    return 0;
}

std::vector<HelpIndexEntry> readHelpIndex(std::string_view image) {
    // The entries end where the first line of a topic begins.
    std::size_t indexEnd = image.size();
    for (std::size_t at = 0; at + kEntrySize <= indexEnd; at += kEntrySize) {
        const auto entry = loadLittle<std::uint32_t>(image.data() + at);
        // No count of topics is read, so the lowest text position seen so far bounds the index. If
        // entry 0 points to 12, the loop ends after three entries and does not take text for an
        // entry. Entries without lines set no bound.
        if (entry % kPositionFactor != 0) indexEnd = std::min<std::size_t>(indexEnd, entry / kPositionFactor);
    }
    std::vector<HelpIndexEntry> index;
    for (int topic = 0; static_cast<std::size_t>(topic + 1) * kEntrySize <= indexEnd; ++topic) {
        const auto lines = readHelpTopic(image, topic);
        // Numbers without a readable topic are left out, so an entry's place in the list may
        // differ from its topic number.
        if (!lines) continue;
        const auto titled = std::ranges::find_if(*lines, [](const std::string& line) { return !trim(line).empty(); });
        index.push_back(
            {topic, titled == lines->end() ? fromUtf8(kUntitled) + std::to_string(topic) : std::string(trim(*titled))});
    }
    return index;
}

int showHelpIndex(std::string_view file) {
    const std::optional<std::string> image = readHelpImage(file);
    const std::vector<HelpIndexEntry> index = image ? readHelpIndex(*image) : std::vector<HelpIndexEntry>();
    if (index.empty()) return -1;
    std::vector<std::string> titles;
    for (const HelpIndexEntry& entry : index) titles.push_back(entry.title);
    const ScopedValue activity(inputState().activity, ScreenActivity::Help);
    for (std::size_t chosen = 0; !aborted();) {
        const auto choice = chooseLine(titles, chosen);
        if (!choice || *choice >= index.size()) break;
        // Remembered so that the list opens again at the topic just read.
        chosen = *choice;
        if (showHelp(file, index[chosen].topic) < 0) return -1;
    }
    return 0;
}

}  // namespace tuvak::inline editor
