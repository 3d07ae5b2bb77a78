/*
 * Gathers what the window reports and holds it until the reading side takes it. Keys, pointer
 * samples, the wheel and window requests are kept apart but share one mutex, and changes to the
 * first three end in noteContents while the lock is held. Window requests, the break key and
 * termination also raise the attention flag, so a program that is not reading input notices them.
 */
#include "screen/input/input_queue.h"

#include <utility>

#include "host/streams.h"
#include "screen/attention.h"
#include "screen/console.h"
#include "screen/input/key_translation.h"
#include "screen/process_state.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

using Origin = QueuedKey::Origin;

constexpr int kLongestComposition = 3;
constexpr int kByteValues = 256;
constexpr char32_t kLastWideCharacter = 0xFFFF;
/// Clicks made while the program was busy are not kept for whatever it shows next.
constexpr std::chrono::seconds kClickLifetime{2};

[[nodiscard]] bool sameButtons(const host::PointerEvent& a, const host::PointerEvent& b) {
    return a.left == b.left && a.right == b.right && a.middle == b.middle;
}

// Does no locking itself, so the caller must hold the mutex of the queue.
template <typename Item>
std::optional<Item> takeFront(std::deque<Item>& queue) {
    if (queue.empty()) return std::nullopt;
    const Item item = queue.front();
    queue.pop_front();
    return item;
}

}  // namespace

InputQueue& inputQueue() { return screenProcess().inputQueue.get(); }

/// Alt with the keypad's digits types the character of that number. True when the event was part of that.
bool InputQueue::compose(const host::KeyEvent& event) {
    // The first key event without Alt delivers the composed character. It returns false because
    // that event still has to be handled for itself.
    if (!event.modifiers.alt) {
        composedDigits_ = 0;
        putKey({std::exchange(composedCode_, 0), Origin::Composed});
        return false;
    }
    if (!event.pressed || event.key != host::Key::Keypad || event.character < '0' || event.character > '9')
        return false;
    // A fourth digit discards the first three, so 1, 2, 3, 4 leaves 4.
    if (++composedDigits_ > kLongestComposition) composedDigits_ = composedCode_ = 0;
    // The digits 1, 3, 0 give 1, 13 and 130; 300 wraps round to 44.
    composedCode_ = (composedCode_ * 10 + event.character - '0') % kByteValues;
    return true;
}

void InputQueue::onKey(const host::KeyEvent& event) {
    // Stored before compose can end the call, so digits used for composing update the modifiers
    // too.
    modifiers_ = modifierBits(event.modifiers);
    if (compose(event)) return;
    if (event.pressed) {
        const Origin origin = event.key == host::Key::Keypad ? Origin::Keypad : Origin::Key;
        putKey({translateKeyDown(event), origin, event.modifiers.shift});
    } else if (event.key == host::Key::ScrollLock) {
        request({WindowRequest::Kind::PrintScreen});
    }
}

void InputQueue::onText(char32_t character) {
    // Characters above 0xFFFF are dropped, since they do not fit in one UTF-16 unit.
    if (character <= kLastWideCharacter) putKey({static_cast<KeyCode>(character), Origin::Text});
}

void InputQueue::onPointer(const host::PointerEvent& event) {
    const std::lock_guard lock(mutex_);
    // A sample whose buttons match the previous event is a move. The comparison must come before
    // latestPointer_ is overwritten.
    const PointerSample sample{event, sameButtons(event, latestPointer_), std::chrono::steady_clock::now()};
    latestPointer_ = event;
    // Successive moves shrink to the newest one, while button changes are all kept in order. A
    // full queue loses its oldest sample, whereas putKey refuses the new key.
    if (sample.isMove && !pointer_.empty() && pointer_.back().isMove) pointer_.pop_back();
    if (pointer_.size() >= kKeyCapacity) pointer_.pop_front();
    pointer_.push_back(sample);
    noteContents();
}

void InputQueue::onDrop(const host::PointerEvent& event) {
    // latestPointer has released the lock again by the time onPointer takes it.
    host::PointerEvent moved = latestPointer();
    moved.window = event.window;
    moved.position = {event.position.y, 0};
    onPointer(moved);
}

void InputQueue::onWheel(bool up) {
    const std::lock_guard lock(mutex_);
    // The first direction is kept until takeWheel fetches it; turns made in between are ignored.
    if (!wheelUp_) wheelUp_ = up;
    noteContents();
}

void InputQueue::onCommand(int command) { request({WindowRequest::Kind::Command, command}); }

void InputQueue::onCloseRequest(host::WindowId window) { request({WindowRequest::Kind::Close, window}); }

void InputQueue::onTerminate() {
    terminated_ = true;
    requestShutdown();
}

void InputQueue::onScreenTextRequest() {
    endConsoleLine();
    flushConsole();
    std::string text = screenText();
    // Removes all trailing line feeds, so that exactly one ends the output, even for an empty
    // screen.
    text.erase(text.find_last_not_of('\n') + 1);
    host::writeStandardOutput(text + '\n');
}

void InputQueue::onHotKey() { putKey({.code = key::kSystemHotKey}); }

void InputQueue::request(WindowRequest request) {
    const std::lock_guard lock(mutex_);
    requests_.push_back(request);
    // Raised after the request is queued, so whoever sees the flag also finds the request.
    attentionFlag = true;
}

void InputQueue::putKey(QueuedKey key) {
    if (key.code == key::kNone) return;
    const std::lock_guard lock(mutex_);
    if (key.code == key::kBreak) {
        // Typing ahead is thrown away, which puts the break at the front, where serveAttention
        // looks, and makes room for it in a full queue.
        keys_.clear();
        attentionFlag = true;
    }
    if (keys_.size() < kKeyCapacity) keys_.push_back(key);
    noteContents();
}

std::optional<QueuedKey> InputQueue::peekKey() const {
    const std::lock_guard lock(mutex_);
    return keys_.empty() ? std::nullopt : std::optional(keys_.front());
}

std::optional<QueuedKey> InputQueue::takeKey() {
    const std::lock_guard lock(mutex_);
    const auto key = takeFront(keys_);
    noteContents();
    return key;
}

std::optional<host::PointerEvent> InputQueue::takePointer() {
    const std::lock_guard lock(mutex_);
    if (pointer_.empty()) return std::nullopt;
    // Only the age of the newest sample counts. Clicks at 0 s and 1 s read at 4 s leave just the
    // second; had the newest come at 3 s, all would remain.
    if (pointer_.back().time + kClickLifetime < std::chrono::steady_clock::now()) {
        pointer_.erase(pointer_.begin(), pointer_.end() - 1);
    }
    const auto sample = takeFront(pointer_);
    noteContents();
    return sample->event;
}

bool InputQueue::hasPointerEvents() const {
    const std::lock_guard lock(mutex_);
    return !pointer_.empty();
}

host::PointerEvent InputQueue::latestPointer() const {
    const std::lock_guard lock(mutex_);
    return latestPointer_;
}

std::optional<bool> InputQueue::takeWheel() {
    const std::lock_guard lock(mutex_);
    const auto up = std::exchange(wheelUp_, std::nullopt);
    noteContents();
    return up;
}

std::optional<WindowRequest> InputQueue::takeRequest() {
    const std::lock_guard lock(mutex_);
    return takeFront(requests_);
}

// Resets the queue alone; the process flags for shutdown and closing are put back by
// resetAttention.
void InputQueue::clear() {
    const std::lock_guard lock(mutex_);
    keys_.clear();
    pointer_.clear();
    requests_.clear();
    wheelUp_.reset();
    latestPointer_ = {};
    modifiers_ = 0;
    terminated_ = false;
    noteContents();
}

}  // namespace tuvak::inline screen
