/*
 * Looks a program's texts up in a table and replaces the part that matches, leaving its
 * surroundings as they were. The table belongs to the whole process, so filling, clearing and
 * lookup take its lock. `coreOf` cuts away attribute codes and, if asked, outer blanks;
 * `translateText` searches for the rest.
 */
#include "screen/translation.h"

#include <map>
#include <mutex>

#include "runtime/coded_text.h"
#include "screen/process_state.h"

namespace tuvak::inline screen {
namespace {}  // namespace

struct TranslationTable {
    std::mutex tableLock;
    std::map<std::string, std::string, std::less<>> table;
};

namespace {

TranslationTable& translations() { return screenProcess().translations.get(); }

/// The part of a text that is looked up.
std::string_view coreOf(std::string_view text, OuterBlanks blanks) {
    const auto stepOverBlanks = [&] {
        while (blanks == OuterBlanks::SteppedOver && text.starts_with(' ')) text.remove_prefix(1);
        // A blank that ends an attribute code belongs to the code and is not cut off here.
        while (blanks == OuterBlanks::SteppedOver && withoutTrailing(text).size() < text.size() &&
               !(text.size() >= kAttributeCodeSize && isAttributeCodeAt(text, text.size() - kAttributeCodeSize))) {
            text.remove_suffix(1);
        }
    };
    stepOverBlanks();
    if (isAttributeCodeAt(text, 0)) text.remove_prefix(kAttributeCodeSize);
    if (text.size() >= kAttributeCodeSize && isAttributeCodeAt(text, text.size() - kAttributeCodeSize)) {
        text.remove_suffix(kAttributeCodeSize);
    }
    stepOverBlanks();
    return text;
}

}  // namespace

void clearTranslations() {
    const std::lock_guard lock(translations().tableLock);
    translations().table.clear();
}

void addTranslation(std::string_view source, std::string_view translation) {
    const std::lock_guard lock(translations().tableLock);
    if (!source.empty()) translations().table.emplace(source, translation);
}

std::string translateText(std::string_view text, OuterBlanks blanks) {
    std::string translated(text);
    const std::lock_guard lock(translations().tableLock);
    if (translations().table.empty()) return translated;
    const std::string_view core = coreOf(text, blanks);
    if (const auto entry = translations().table.find(core); entry != translations().table.end()) {
        // The core is a view into `text`, so the pointer difference is its offset, which holds for
        // the copy too: in "  Yes " it is 2, with size 3.
        translated.replace(core.data() - text.data(), core.size(), entry->second);
    }
    return translated;
}

}  // namespace tuvak::inline screen
