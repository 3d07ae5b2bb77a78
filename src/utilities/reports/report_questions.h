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
[[nodiscard]] std::optional<std::string> askRawLine(InterpreterContext& context, const Question& question);

/// While it lives the answers that are not typed are shown as they are read.
class EchoedAnswers final : public ParameterSource {
public:
    explicit EchoedAnswers(ArgumentScanner& scanner) : scanner_(scanner), source_(*scanner.source()) {
        scanner_.setSource(this);
    }
    EchoedAnswers(const EchoedAnswers&) = delete;
    EchoedAnswers& operator=(const EchoedAnswers&) = delete;
    ~EchoedAnswers() override { scanner_.setSource(&source_); }

    [[nodiscard]] std::optional<std::string> readArgumentLine() override;
    [[nodiscard]] bool ended() const override { return source_.ended(); }

private:
    ArgumentScanner& scanner_;
    ParameterSource& source_;
};

/// While it lives the questions are shown and answered at the keyboard, wherever the other answers come from.
class TerminalAnswers {
public:
    explicit TerminalAnswers(InterpreterContext& context);

private:
    LineParameters keyboard_;
    ScopedValue<ArgumentScanner> scanner_;
    ScopedValue<Channel> prompts_;
};

}  // namespace tuvak::inline utilities
