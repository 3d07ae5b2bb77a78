#pragma once

// Questions that %tbn and %opt share. After an error each answers what an empty answer would give.

#include "interp/context.h"
#include "interp/dialogue.h"
#include "interp/parameter_sources.h"
#include "runtime/scoped.h"
#include "tables/query/condition/condition_list.h"

namespace tuvak::inline utilities {

int askNumber(InterpreterContext& context, const Question& question, int whenEmpty);
int askWidth(InterpreterContext& context, int whenEmpty);
ConditionList askSelectionCondition(InterpreterContext& context, const FieldScope& scope);

/// With its leading blanks. Nothing when the answers have run out.
std::optional<std::string> askRawLine(InterpreterContext& context, const Question& question);

/// While it lives the questions are shown and answered at the keyboard, wherever the other answers come from.
class TerminalAnswers {
public:
    explicit TerminalAnswers(InterpreterContext& context);

private:
    LineParameters keyboard_;
    ScopedValue<ArgumentScanner> scanner_;
    ScopedValue<int> prompts_;
};

}  // namespace tuvak::inline utilities
