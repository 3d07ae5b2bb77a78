/*
 * Stands in for a desktop when there is none: input comes from a key script or standard input, and
 * message boxes go to standard error. One thread sits in `run` until `quit` or a signal posts the
 * process-wide semaphore, while the program's thread calls `waitForEvent`, which takes one step at
 * a time from the script and plays it into the sink. `wake` interrupts that wait through a
 * separate signal. Pointer, menu bar, cell size and clipboard are shared between threads and
 * guarded by one mutex.
 */
#include <semaphore.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>

#include "host/console/key_script.h"
#include "host/display.h"
#include "host/ending_signals.h"
#include "host/event_signal.h"
#include "host/menu_label.h"
#include "host/process_state.h"
#include "host/streams.h"
#include "host/windowless_display.h"

namespace tuvak::host {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Height comes first, so this is 1024 pixels wide; `workArea` passes the two on in the same order.
constexpr PixelSize kDesktopSize{768, 1024};
constexpr PixelSize kDefaultCell{16, 8};
/// Standard input is watched in slices, so that `wake` is noticed.
constexpr milliseconds kInputSlice{100};
/// How long a program may take to close its files after a signal.
constexpr std::time_t kGraceSeconds = 5;

// Keeps to a store and `sem_post`, which is allowed in a signal handler. The number is stored
// before the post, so that `run` finds it when it wakes. The state lives in the process because a
// plain function has no display to reach it through.
void noteSignal(int number) {
    hostProcess().console.caughtSignal = number;
    sem_post(&hostProcess().console.loopWakeUp);
}

// Searches depth first and returns the first enabled item without children whose label, stripped
// of its marks, equals the text exactly. A disabled item hides everything beneath it. The result
// points into `menu` and is good only while that menu stays unchanged.
const MenuItem* findMenuItem(const Menu& menu, std::string_view text) {
    for (const MenuItem& item : menu) {
        if (!item.enabled) continue;
        if (const MenuItem* inner = findMenuItem(item.children, text)) return inner;
        if (item.children.empty() && parseMenuLabel(item.text).text == text) return &item;
    }
    return nullptr;
}

/// Shows nothing. Keys are taken one at a time, and only when the program waits for one, so that a script gives the
/// same result however fast it arrives.
class ConsoleDisplay final : public WindowlessDisplay {
public:
    ConsoleDisplay(InputSink& sink, std::optional<std::string> script) : sink_(sink) {
        // A static initialiser runs once per process, so a second display does not reset a
        // semaphore that may already be in use.
        static const int once = sem_init(&hostProcess().console.loopWakeUp, 0, 0);
        static_cast<void>(once);
        if (!script) return;
        script_.append(*script);
        // A given script is complete at once; without this, `usedUp` would stay false and the wait
        // would not report the end of input.
        script_.finish();
    }

    bool hasWindows() const override { return false; }

    // Each wake-up only leads to another look at the flags, so interrupted waits and surplus posts
    // do no harm.
    void run() override {
        noteEndingSignals(noteSignal);
        while (!quitting_ && hostProcess().console.caughtSignal == 0) sem_wait(&hostProcess().console.loopWakeUp);
        if (quitting_) return;

        sink_.onTerminate();
        // `sem_timedwait` takes an absolute time, so further signals do not extend the grace
        // period. Whole seconds make it slightly shorter: from 10.9 the limit is 15, or 4.1
        // seconds later.
        const timespec limit{.tv_sec = std::time(nullptr) + kGraceSeconds, .tv_nsec = 0};
        while (!quitting_) {
            if (sem_timedwait(&hostProcess().console.loopWakeUp, &limit) != 0 && errno == ETIMEDOUT) {
                // Also a signal that is ignored, as that of a closed pipe.
                std::signal(hostProcess().console.caughtSignal, SIG_DFL);
                // With the default action restored, the signal raised again ends the process as if
                // it had not been caught.
                std::raise(hostProcess().console.caughtSignal);
            }
        }
    }

    void quit() override {
        // The flag must be set before the post; otherwise `run` could wake, still see false and
        // sleep again.
        quitting_ = true;
        sem_post(&hostProcess().console.loopWakeUp);
    }

    // Without a demand for input the script stays untouched and only `wake` counts. Otherwise each
    // round looks for a wake first, then plays at most one step, so a pending wake goes ahead of
    // scripted input. A limit of zero still gets one round. Each step played counts as an event,
    // even an idle step or a menu choice that matches no item.
    WaitResult waitForEvent(std::optional<milliseconds> limit, Demand demand) override {
        if (demand == Demand::None) return woken_.wait(limit) ? WaitResult::Event : WaitResult::TimedOut;

        const auto deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
        while (true) {
            if (woken_.wait(milliseconds::zero())) return WaitResult::Event;
            // Rounded up, since 0.4 ms left would otherwise become a wait of zero and spin until
            // the deadline.
            const auto slice = std::chrono::ceil<milliseconds>(
                std::clamp<Clock::duration>(deadline - Clock::now(), Clock::duration::zero(), kInputSlice));
            // Tested before the end of the script, so that a closing idle step runs its full time
            // before the input is reported as ended.
            if (Clock::now() < idleUntil_) {
                if (woken_.wait(slice)) return WaitResult::Event;
            } else if (playStep(slice)) {
                return WaitResult::Event;
            } else if (script_.usedUp()) {
                return WaitResult::InputEnded;
            }
            if (Clock::now() >= deadline) return WaitResult::TimedOut;
        }
    }

    void wake() override { woken_.raise(); }

    PixelRect workArea() override { return {0, 0, kDesktopSize.height, kDesktopSize.width}; }
    PixelSize desktopSize() override { return kDesktopSize; }
    PixelSize decorationSize() override { return {}; }

    void setCaret(WindowId, PixelRect) override {}
    void dismissDialogs() override {}
    void beep() override {}

    void setCellSize(PixelSize cell) override {
        const std::lock_guard lock(mutex_);
        cell_ = cell;
    }

    void movePointer(WindowId, PixelPoint position) override {
        const std::lock_guard lock(mutex_);
        pointer_.position = position;
    }

    void setMenuBar(WindowId, Menu bar) override {
        const std::lock_guard lock(mutex_);
        menuBar_ = std::move(bar);
    }

    std::optional<int> showPopupMenu(WindowId, Menu, PixelPoint) override { return std::nullopt; }

    int showMessageBox(const MessageBox& box) override {
        writeStandardError((box.title.empty() ? "" : box.title + ": ") + box.text + '\n');
        // Without an answer from the script the default button is taken, so an unattended program
        // goes on.
        return scriptedAnswer(box).value_or(box.defaultButton);
    }

    std::string clipboardText() override {
        const std::lock_guard lock(mutex_);
        return clipboard_;
    }

    void setClipboardText(std::string_view text) override {
        const std::lock_guard lock(mutex_);
        clipboard_ = text;
    }

private:
    /// The button that the next step of the script presses: its access letter, Enter for the default button, Esc for
    /// the cancelling one. Another step is left for the program, and the default button answers.
    std::optional<int> scriptedAnswer(const MessageBox& box) {
        for (;;) {
            if (const auto step = script_.peek()) {
                const std::optional<int> answer = buttonOfStep(box, *step);
                if (answer) static_cast<void>(script_.next());
                return answer;
            }
            if (script_.usedUp()) return std::nullopt;
            // Reached when the text held so far is empty or stops inside a step. An absent result
            // counts as the end of input; an empty one merely leads to another round.
            if (const auto bytes = readStandardInput(static_cast<int>(kInputSlice.count()))) {
                script_.append(*bytes);
            } else {
                script_.finish();
            }
        }
    }

    static std::optional<int> buttonOfStep(const MessageBox& box, const script::Step& step) {
        if (const auto* stroke = std::get_if<script::Keystroke>(&step)) {
            if (stroke->event.key == Key::Enter) return box.defaultButton;
            if (stroke->event.key == Key::Escape) return box.cancelButton;
            return std::nullopt;
        }
        const auto* character = std::get_if<script::Character>(&step);
        // Access letters are compared in ASCII only, without regard to case: y or Y presses
        // `&Yes`, v presses `Sa&ve`. Where two buttons share a letter, the first one wins.
        if (!character || character->value >= 0x80) return std::nullopt;
        const auto letter = static_cast<char>(std::toupper(static_cast<int>(character->value)));
        for (std::size_t index = 0; index < box.buttons.size(); ++index) {
            const std::string& label = box.buttons[index];
            const std::size_t mark = label.find('&');
            if (mark != std::string::npos && mark + 1 < label.size() &&
                std::toupper(static_cast<unsigned char>(label[mark + 1])) == letter)
                return static_cast<int>(index);
        }
        return std::nullopt;
    }

    /// False when no step was to be had within the time.
    bool playStep(milliseconds patience) {
        // Text already held is used up before any more is read, so steps that arrived together are
        // still played one by one.
        auto step = script_.next();
        if (!step && !script_.usedUp()) {
            if (const auto bytes = readStandardInput(static_cast<int>(patience.count()))) {
                script_.append(*bytes);
            } else {
                script_.finish();
            }
            // Asked again after `finish` as well: an unclosed `{ab` at the end of the input now
            // comes out as three plain characters.
            step = script_.next();
        }
        if (!step) return false;
        // The modifiers of a key stay down until the next step, so that the program can still ask for them.
        if (std::exchange(modifiersDown_, false)) sink_.onKey({.key = Key::Shift, .pressed = false});
        std::visit([this](const auto& action) { play(action); }, *step);
        return true;
    }

    /// Cells of the script count from 1.
    PixelPoint middleOf(PixelPoint cell) const {
        // With cells 16 high and 8 wide, row 2 and column 3 give pixel row 16 + 8 = 24 and column
        // 16 + 4 = 20. The caller must hold `mutex_`, as `cell_` may be changed by another thread.
        return {(cell.y - 1) * cell_.height + cell_.height / 2, (cell.x - 1) * cell_.width + cell_.width / 2};
    }

    void play(const script::Character& character) { sink_.onText(character.value); }
    void play(const script::Wheel& wheel) { sink_.onWheel(wheel.up); }
    void play(const script::Idle& idle) { idleUntil_ = Clock::now() + idle.duration; }
    void play(const script::CloseWindow&) { sink_.onCloseRequest(kMainWindow); }
    void play(const script::ShowScreen&) { sink_.onScreenTextRequest(); }

    void play(const script::Keystroke& stroke) {
        KeyEvent event = stroke.event;
        // Both the press and the release below carry the modifiers. This flag makes `playStep`
        // send a further release without them before the next step.
        modifiersDown_ = event.modifiers != Modifiers{};
        sink_.onKey(event);
        event.pressed = false;
        sink_.onKey(event);
    }

    void play(const script::MenuChoice& choice) {
        std::unique_lock lock(mutex_);
        const MenuItem* item = findMenuItem(menuBar_, choice.item);
        if (!item) return;
        // Copied while the lock is held, because `item` points into `menuBar_`, which `setMenuBar`
        // may replace as soon as it is released.
        const int command = item->command;
        lock.unlock();
        sink_.onCommand(command);
    }

    void play(const script::Mouse& mouse) {
        using script::Gesture;
        const std::lock_guard lock(mutex_);
        if (mouse.gesture == Gesture::Drop) {
            // Works on a copy, so a drop does not move the remembered pointer.
            PointerEvent dropped = pointer_;
            if (mouse.cell) dropped.position = middleOf(*mouse.cell);
            return sink_.onDrop(dropped);
        }
        // The pointer arrives before any button changes. A move is complete after this, and one
        // without a cell reports nothing.
        if (mouse.cell) {
            pointer_.position = middleOf(*mouse.cell);
            sink_.onPointer(pointer_);
        }
        // Changes the remembered state, so a button pressed by one step stays down through later
        // moves and makes them a drag until it is released.
        const auto set = [this](bool& button, bool down) {
            button = down;
            sink_.onPointer(pointer_);
        };
        const auto click = [&set](bool& button) {
            set(button, true);
            set(button, false);
        };
        switch (mouse.gesture) {
            // Falls through to a second click, which gives down, up, down, up.
            case Gesture::DoubleClick: click(pointer_.left); [[fallthrough]];
            case Gesture::Click: click(pointer_.left); break;
            case Gesture::RightClick: click(pointer_.right); break;
            case Gesture::MiddleClick: click(pointer_.middle); break;
            case Gesture::Press: set(pointer_.left, true); break;
            case Gesture::Release: set(pointer_.left, false); break;
            case Gesture::Move:
            case Gesture::Drop: break;
        }
    }

    InputSink& sink_;
    EventSignal woken_;
    std::atomic<bool> quitting_{false};

    // Of the waiting thread.
    KeyScript script_;
    Clock::time_point idleUntil_;
    bool modifiersDown_ = false;

    // Guards the four members below; the script and its timing belong to the waiting thread and
    // need no lock.
    std::mutex mutex_;
    PixelSize cell_ = kDefaultCell;
    PointerEvent pointer_;
    Menu menuBar_;
    std::string clipboard_;
};

}  // namespace

// The display keeps a reference to the sink, which must therefore outlive it.
std::unique_ptr<Display> openConsoleDisplay(InputSink& sink, std::optional<std::string> script) {
    return std::make_unique<ConsoleDisplay>(sink, std::move(script));
}

}  // namespace tuvak::host
