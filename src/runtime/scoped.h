#pragma once

#include <type_traits>
#include <utility>

// An abort can unwind through any routine, so whatever is changed for a while is put back by a destructor.

namespace tuvak::inline runtime {

/// Gives a variable another value until the end of the scope.
template <typename Value>
class [[nodiscard]] ScopedValue {
public:
    ScopedValue(Value& variable, std::type_identity_t<Value> value)
        : variable_(variable), saved_(std::exchange(variable, std::move(value))) {}
    ~ScopedValue() { variable_ = std::move(saved_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    Value& variable_;
    Value saved_;
};

/// Runs an action at the end of the scope. The action must not throw.
template <typename Action>
class [[nodiscard]] OnExit {
public:
    explicit OnExit(Action action) : action_(std::move(action)) {}
    ~OnExit() { action_(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    Action action_;
};

}  // namespace tuvak::inline runtime
