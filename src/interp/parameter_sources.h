#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "interp/argument_scanner.h"

namespace tuvak::inline interp {

struct InterpreterContext;
class LineSource;

/// The parameters that stand in a statement itself, separated by "|". Asking again after their end is an error.
class StatementParameters final : public ParameterSource {
public:
    explicit StatementParameters(std::string text) : text_(std::move(text)) {}
    [[nodiscard]] std::optional<std::string> readArgumentLine() override;
    [[nodiscard]] bool ended() const override { return ended_; }

private:
    std::string text_;
    std::size_t position_ = 0;
    bool ended_ = false;
    bool endDelivered_ = false;
};

/// The lines of the running program up to the one that begins with "%". Each becomes the statement line and has its
/// substitutions performed.
class ProgramParameters final : public ParameterSource {
public:
    ProgramParameters(InterpreterContext& context, LineSource& program) : context_(context), program_(program) {}
    [[nodiscard]] std::optional<std::string> readArgumentLine() override;
    /// Whether the closing "%" or the end of the program has been read.
    [[nodiscard]] bool ended() const override { return ended_; }

private:
    InterpreterContext& context_;
    LineSource& program_;
    bool ended_ = false;
};

/// The lines of a parameter file or of the terminal, as they are.
class LineParameters final : public ParameterSource {
public:
    explicit LineParameters(LineSource& lines) : lines_(lines) {}
    [[nodiscard]] std::optional<std::string> readArgumentLine() override;

private:
    LineSource& lines_;
};

/// Lines that are in memory already.
class ListedParameters final : public ParameterSource {
public:
    explicit ListedParameters(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    [[nodiscard]] std::optional<std::string> readArgumentLine() override;

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

}  // namespace tuvak::inline interp
