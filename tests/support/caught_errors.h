#pragma once

#include <utility>

#include "runtime/error_report.h"

namespace tuvak::test {

/// Stands in for a program that handles its errors, while it lives.
class CaughtErrors final : public RunningProgram {
public:
    CaughtErrors() { setRunningProgram(this); }
    ~CaughtErrors() override {
        take();
        setRunningProgram(nullptr);
    }

    /// The error reported since the last call; the run then goes on.
    Error take() {
        runState().status = RunStatus::Running;
        runState().lastError = 0;
        return std::exchange(error_, Error::None);
    }

    Handler errorHandler() const override { return Handler::MarkOnly; }
    std::vector<Place> callLevels() const override { return {}; }
    Statement statement() const override { return {}; }
    void storeError(Error error) override { error_ = error; }
    void storeErrorText(std::string_view) override {}
    std::optional<std::string> textVariable(std::string_view) const override { return std::nullopt; }

private:
    Error error_ = Error::None;
};

}  // namespace tuvak::test
