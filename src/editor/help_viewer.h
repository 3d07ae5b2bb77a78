#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tuvak::inline editor {

/// The lines of a topic of a compiled help file (".xhl"), in the internal code page; nothing when the file has no
/// such topic or is damaged.
[[nodiscard]] std::optional<std::vector<std::string>> readHelpTopic(std::string_view image, int topic);

/// Shows a topic of a compiled help file in a framed window, to scroll and search in, until Esc. A name without an
/// extension gets ".xhl". Negative when the file or the topic is not there.
int showHelp(std::string_view file, int topic);

struct HelpIndexEntry {
    int topic;
    std::string title;  ///< the topic's first line that is not empty
};

/// The topics of a compiled help file in the order of their numbers.
[[nodiscard]] std::vector<HelpIndexEntry> readHelpIndex(std::string_view image);

/// Offers the topics of a help file in a list, and shows the one chosen until the list is left with Esc. Negative when
/// the file is not there or holds no topic.
int showHelpIndex(std::string_view file);

}  // namespace tuvak::inline editor
