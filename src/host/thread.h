#pragma once

#include <functional>
#include <memory>

namespace tuvak::host {

/// A thread with a stack deep enough for nested programs and expressions. The destructor waits for its end.
class Thread {
public:
    explicit Thread(std::function<void()> body);
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tuvak::host
