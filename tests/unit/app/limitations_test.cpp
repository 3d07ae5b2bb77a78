/*
 * Holds the documentation to the code: the keywords listed in the page must be the same set as
 * those the statement registry has no handler for.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/wiring.h"
#include "interp/registries.h"

namespace tuvak {
namespace {

/// The words of the last fenced block of docs/limitations.md.
std::set<std::string> documentedKeywords() {
    std::ifstream page(std::filesystem::path(TUVAK_SOURCE_DIR) / "docs/limitations.md");
    std::set<std::string> words;
    bool inside = false;
    for (std::string word; page >> word;) {
        if (word == "```") {
            inside = !inside;
            // Clearing at each opening fence leaves the words of the last block.
            if (inside) words.clear();
        } else if (inside) {
            words.insert(word);
        }
    }
    return words;
}

TEST(Limitations, ListExactlyTheKeywordsThatNothingRuns) {
    wireFloors();
    std::set<std::string> unregistered;
    for (const std::string_view text : statementRegistry().keywordsWithoutHandler()) {
        // Cuts blanks and carets off the end, so "abc ^" becomes "abc".
        unregistered.emplace(text.substr(0, text.find_last_not_of(" ^") + 1));
    }
    EXPECT_THAT(documentedKeywords(), testing::ContainerEq(unregistered));
}

}  // namespace
}  // namespace tuvak
