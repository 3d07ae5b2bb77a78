/*
 * Adds and finds the handlers that run statements and utilities, and runs the resets in list
 * order. The accessors at the end fetch the registries from interpreterProcess(). Statement
 * handlers must all be added before find() gives out pointers, since a growing vector moves its
 * elements.
 */
#include "interp/registries.h"

#include "interp/process_state.h"

#include <stdexcept>
#include <string>

namespace tuvak::inline interp {

void StatementRegistry::add(std::string_view keyword, StatementHandler handler) {
    const Keyword named = keywordSpelt(keyword);
    std::uint16_t& slot = slots_[static_cast<std::size_t>(named.group)][named.code];
    // Tested before the handler is, so a taken keyword refuses even an empty one.
    if (slot != kNoHandler) throw std::logic_error("two handlers for " + std::string(keyword));
    if (!handler) return;
    handlers_.push_back(std::move(handler));
    // The size after push_back is the index plus one: the first handler gets 1 and stands at
    // handlers_[0].
    slot = static_cast<std::uint16_t>(handlers_.size());
}

void StatementRegistry::add(std::initializer_list<std::string_view> keywords, const StatementHandler& handler) {
    for (const std::string_view keyword : keywords) add(keyword, handler);
}

std::vector<std::string_view> StatementRegistry::keywordsWithoutHandler() const {
    std::vector<std::string_view> texts;
    for (const auto& [text, keyword] : kKeywordTable) {
        if (!isStatementGroup(keyword.group) || isBlockWord(keyword)) continue;
        const bool utility = keyword.group == KeywordGroup::Utility || keyword.group == KeywordGroup::TerminalUtility;
        // A utility is served if either registry has a handler for it.
        if (find(keyword) || (utility && utilityRegistry().find(UtilityRegistry::numberOf(keyword)))) continue;
        texts.push_back(text);
    }
    return texts;
}

void UtilityRegistry::add(std::string_view keyword, UtilityHandler handler) {
    // A number outside 0 to 44 makes at() throw; a second handler replaces the first.
    handlers_.at(UtilityRegistry::numberOf(keywordSpelt(keyword))) = std::move(handler);
}

const UtilityHandler* UtilityRegistry::find(int number) const {
    return number >= 0 && number < kCount && handlers_[number] ? &handlers_[number] : nullptr;
}

void ResetRegistry::run(InterpreterContext& context) const {
    for (const Reset& reset : resets_) reset(context);
}

StatementRegistry& statementRegistry() { return interpreterProcess().statements.get(); }

UtilityRegistry& utilityRegistry() { return interpreterProcess().utilities.get(); }

ResetRegistry& resetRegistry() { return interpreterProcess().resets.get(); }

RunHooks& runHooks() { return interpreterProcess().runHooks.get(); }

}  // namespace tuvak::inline interp
