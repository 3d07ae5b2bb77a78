#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/thread_part.h"
#include "screen/channels.h"

// What the interpreter keeps for each thread, in one struct: the thread's current context, the interpreter's own
// per-thread state, and the per-thread structs of the floors above, which this floor knows only by their types.

namespace tuvak::inline interp {

struct InterpreterContext;
struct OutputOptions;
struct ParameterList;
struct RandomNumbers;
struct ScratchTextStore;

/// The per-thread structs of the floors above, one of each type, made on first use.
class UpperParts {
public:
    UpperParts() = default;
    ~UpperParts();
    UpperParts(const UpperParts&) = delete;
    UpperParts& operator=(const UpperParts&) = delete;

    template <typename Part>
    Part& get() {
        static const std::size_t index = nextIndex();
        if (index >= parts_.size()) parts_.resize(index + 1);
        Owned& owned = parts_[index];
        if (!owned.part) owned = {new Part(), [](void* part) { delete static_cast<Part*>(part); }};
        return *static_cast<Part*>(owned.part);
    }

private:
    struct Owned {
        void* part = nullptr;
        void (*release)(void*) = nullptr;
    };
    /// A number for each type, the same in every thread.
    static std::size_t nextIndex();

    std::vector<Owned> parts_;
};

struct InterpreterThread {
    /// The innermost context made on this thread that still lives.
    InterpreterContext* context = nullptr;
    /// The channel that questions are written to; none while answers are not typed.
    Channel prompts = channel::kNone;
    /// The colour that the colour dialogue chose last.
    std::optional<std::uint16_t> chosenColour;
    /// How many of the scratch texts are lent.
    std::size_t scratchTaken = 0;
    ThreadPart<ScratchTextStore> scratchTexts;
    ThreadPart<OutputOptions> outputOptions;
    ThreadPart<ParameterList> parameters;
    ThreadPart<RandomNumbers> random;
    ThreadPart<UpperParts> upper;
};

namespace detail {
inline constinit thread_local InterpreterThread interpreterThread;
}  // namespace detail

/// The interpreter's state of the calling thread.
inline InterpreterThread& interpreterThread() { return detail::interpreterThread; }

/// The per-thread struct of a floor above the interpreter, for the calling thread.
template <typename Part>
Part& upperThreadPart() {
    return interpreterThread().upper.get().get<Part>();
}

}  // namespace tuvak::inline interp
