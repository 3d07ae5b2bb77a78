#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>

#include "host/input_events.h"
#include "screen/keys.h"

namespace tuvak::inline screen {

struct QueuedKey {
    enum class Origin {
        Key,
        Keypad,
        Composed,  ///< with Alt and the keypad's digits
        Text,      ///< the code is a Unicode character
    };
    KeyCode code = key::kNone;
    Origin origin = Origin::Key;
    bool shift = false;
};

/// What the user asked of the window itself.
struct WindowRequest {
    enum class Kind { Command, Close, PrintScreen };
    Kind kind = Kind::Command;
    int value = 0;  ///< the command, or the window to close
};

/// Holds the display's events until an interpreter thread takes them. Safe for all threads.
class InputQueue final : public host::InputSink {
public:
    static constexpr std::size_t kKeyCapacity = 127;

    void onKey(const host::KeyEvent& event) override;
    void onText(char32_t character) override;
    void onPointer(const host::PointerEvent& event) override;
    void onWheel(bool up) override;
    /// The program learns of a drop as the pointer's moving to the left edge, at the height of the drop.
    void onDrop(const host::PointerEvent& event) override;
    void onCommand(int command) override;
    void onCloseRequest(host::WindowId window) override;
    void onTerminate() override;
    void onScreenTextRequest() override;
    void onHotKey() override;

    /// A key that finds the queue full is dropped. The break key takes the place of all that wait.
    void putKey(QueuedKey key);
    [[nodiscard]] std::optional<QueuedKey> peekKey() const;
    std::optional<QueuedKey> takeKey();

    /// The next change of the buttons, or the latest move.
    [[nodiscard]] std::optional<host::PointerEvent> takePointer();
    [[nodiscard]] bool hasPointerEvents() const;
    host::PointerEvent latestPointer() const;

    /// Whether the wheel was turned up, once for all turns since the last call.
    [[nodiscard]] std::optional<bool> takeWheel();
    [[nodiscard]] std::optional<WindowRequest> takeRequest();

    /// Whether a key or an event of the mouse waits. Cheap.
    [[nodiscard]] bool hasInput() const { return hasInput_.load(std::memory_order_relaxed); }
    int modifiers() const { return modifiers_; }
    [[nodiscard]] bool terminated() const { return terminated_; }

    void clear();

private:
    struct PointerSample {
        host::PointerEvent event;
        bool isMove = false;
        std::chrono::steady_clock::time_point time;
    };

    [[nodiscard]] bool compose(const host::KeyEvent& event);
    void request(WindowRequest request);
    void noteContents() { hasInput_ = !keys_.empty() || !pointer_.empty() || wheelUp_; }

    mutable std::mutex mutex_;
    std::deque<QueuedKey> keys_;
    std::deque<PointerSample> pointer_;
    host::PointerEvent latestPointer_;
    std::optional<bool> wheelUp_;
    std::deque<WindowRequest> requests_;
    std::atomic<bool> hasInput_{false};
    std::atomic<int> modifiers_{0};
    std::atomic<bool> terminated_{false};

    // Of the thread that delivers the events.
    int composedCode_ = 0;
    int composedDigits_ = 0;
};

InputQueue& inputQueue();

}  // namespace tuvak::inline screen
