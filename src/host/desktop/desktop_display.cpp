/*
 * Shows a program's windows on an SDL desktop and turns calls from other threads into work for the
 * main thread. `run` waits for an SDL event, hands what has arrived to the windows, runs the
 * queued tasks and draws a frame if one is due. Orders such as a new title travel through
 * `tasks_`, while pixels, caret and scrolling wishes gather in `staging_` until `takeStaged` moves
 * them into the viewports. Calls that return an answer from the main thread block on a future, so
 * they need `run` to be going and would hang if made on the main thread itself.
 */
#include "host/desktop/desktop_display.h"

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>

#include "host/desktop/bell.h"
#include "host/desktop/desktop_window.h"
#include "host/desktop/system_hot_key.h"
#include "host/desktop/x11_errors.h"
#include "host/ending_signals.h"
#include "host/event_signal.h"

namespace tuvak::host {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The shortest time from the start of one frame to the next, about 60 frames a second. Changes
// that come in between are merged into the next frame.
constexpr milliseconds kFrameInterval{16};

/// What a program has drawn in a window since the last frame.
struct Staging {
    // Kept from frame to frame, since a program hands over only the parts that it has changed.
    Image bitmap;
    // One rectangle around what was presented since the main thread last looked. Empty means that
    // the viewport is up to date.
    PixelRect changed;
    // Not cleared when it is taken, unlike the rectangles before and after it, so each frame hands
    // it over again.
    PixelRect caret;
    PixelRect wantedInView;
};

SDL_SystemCursor systemCursor(PointerShape shape) {
    switch (shape) {
        case PointerShape::Move: return SDL_SYSTEM_CURSOR_SIZEALL;
        case PointerShape::Wait: return SDL_SYSTEM_CURSOR_WAIT;
        case PointerShape::Hand: return SDL_SYSTEM_CURSOR_HAND;
        case PointerShape::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case PointerShape::WestEast: return SDL_SYSTEM_CURSOR_SIZEWE;
        case PointerShape::NorthSouth: return SDL_SYSTEM_CURSOR_SIZENS;
        case PointerShape::NorthEastSouthWest: return SDL_SYSTEM_CURSOR_SIZENESW;
        case PointerShape::NorthWestSouthEast: return SDL_SYSTEM_CURSOR_SIZENWSE;
        // A hidden pointer ends up here too; `showPointerShape` switches the cursor off for it, so
        // the arrow is not seen.
        default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

/// 0 for an event that belongs to no window.
Uint32 windowOfEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT: return event.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return event.key.windowID;
        case SDL_TEXTINPUT: return event.text.windowID;
        case SDL_MOUSEMOTION: return event.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return event.button.windowID;
        case SDL_MOUSEWHEEL: return event.wheel.windowID;
        case SDL_DROPFILE:
        case SDL_DROPTEXT: return event.drop.windowID;
        // The wake-up event of `wakeLoop` and SDL_QUIT come here. SDL gives no window the number
        // 0, so `dispatch` finds no target and stops.
        default: return 0;
    }
}

/// Only the main thread touches SDL and the windows. The others queue tasks for it, and leave pixels in `staging_`.
class DesktopDisplay final : public Display {
public:
    explicit DesktopDisplay(InputSink& sink) : sink_(sink) {
        SDL_Rect bounds{};
        sdl().SDL_GetDisplayBounds(0, &bounds);
        // SDL names the horizontal value first, while the pixel types here put height before width
        // and top before left.
        desktopSize_ = {bounds.h, bounds.w};
        sdl().SDL_GetDisplayUsableBounds(0, &bounds);
        workArea_ = {bounds.y, bounds.x, bounds.h, bounds.w};
        // This entry exists from the start and `closeWindow` refuses to remove it, so
        // `windowOrMain` and `frontWindow` can rely on there being a window. No SDL window is
        // created yet.
        addWindow(kMainWindow);
    }

    ~DesktopDisplay() override {
        {
            // Threads that are still drawing wake no loop once the windows go.
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        // Members are destroyed after this body, which would be after SDL_Quit. Windows and
        // cursors hold SDL objects, so they are released by hand first.
        windows_.clear();
        cursors_.clear();
        sdl().SDL_Quit();
    }

    bool hasWindows() const override { return true; }

    void run() override {
        while (!quitting_) {
            SDL_Event event;
            // Only the first call may sleep. The rest empties the queue without waiting, so that
            // tasks and the frame come after the input that is already there. A wait that timed
            // out skips the loop body.
            for (bool more = nextEvent(event); more; more = sdl().SDL_PollEvent(&event) != 0) dispatch(event);
            runTasks();
            takeWaitingHotKey();
            if (Clock::now() >= lastFrame_ + kFrameInterval) {
                showFrame();
            } else {
                // Too early for a frame, so the next wait is cut short at the moment one is due.
                // With the last frame at 100 ms and an event at 105 ms, the loop sleeps for at
                // most 11 ms and draws at 116 ms.
                nextRefresh_ = lastFrame_ + kFrameInterval;
            }
        }
    }

    void quit() override {
        // Sent as a task so that the flag is touched by the main thread alone and a sleeping loop
        // wakes up to see it. The pass in which it is set still runs to its end.
        post([this] { quitting_ = true; });
    }

    WaitResult waitForEvent(std::optional<milliseconds> limit, Demand) override {
        return inputArrived_.wait(limit) ? WaitResult::Event : WaitResult::TimedOut;
    }

    void wake() override { inputArrived_.raise(); }

    // Read without the mutex by other threads: both values are set in the constructor and stay as
    // they are.
    PixelRect workArea() override { return workArea_; }
    PixelSize desktopSize() override { return desktopSize_; }
    PixelSize decorationSize() override { return {DesktopWindow::kTitleBarHeight + barHeight_, 0}; }

    void openWindow(WindowId id, const WindowOptions& options) override {
        // Waits, so that the window is there when the caller goes on. The bool means nothing;
        // `await` needs some value to pass back.
        call<bool>([&] {
            addWindow(id).open(options);
            return true;
        });
    }

    void closeWindow(WindowId id) override {
        call<bool>([&] {
            if (!windows_.contains(id) || id == kMainWindow) return false;
            // Threads that wait for a box of this window get their answer before it goes. A
            // promise destroyed without a value would make their future throw.
            windows_.at(id).dismissDialogs();
            windows_.erase(id);
            if (SDL_Window* next = frontWindow().handle()) sdl().SDL_RaiseWindow(next);
            const std::lock_guard lock(mutex_);
            // Otherwise a later window with the same number would begin with the old picture and
            // caret.
            return staging_.erase(id) > 0;
        });
    }

    void setTitle(WindowId id, std::string_view title) override {
        // The task runs after this call has returned, when the caller's text may be gone, so it
        // takes a copy.
        tell(id, &DesktopWindow::setTitle, std::string(title));
    }
    void setTrayTip(WindowId id, std::string_view tip) override {
        tell(id, &DesktopWindow::setTrayTip, std::string(tip));
    }
    void setShowState(WindowId id, ShowState state) override { tell(id, &DesktopWindow::setShowState, state); }
    void moveWindow(WindowId id, PixelPoint position) override { tell(id, &DesktopWindow::moveTo, position); }
    void fitWindow(WindowId id, PixelRect area) override { tell(id, &DesktopWindow::fitTo, area); }
    void setMovable(WindowId id, bool movable) override { tell(id, &DesktopWindow::setMovable, movable); }
    void setIcon(WindowId id, std::shared_ptr<const Image> icon) override {
        tell(id, &DesktopWindow::setIcon, std::move(icon));
    }
    void setPointerShape(WindowId id, PointerShape shape) override { tell(id, &DesktopWindow::setPointerShape, shape); }
    void movePointer(WindowId id, PixelPoint position) override { tell(id, &DesktopWindow::movePointer, position); }
    void setMenuBar(WindowId id, Menu bar) override { tell(id, &DesktopWindow::setMenuBar, std::move(bar)); }
    void hideTooltip() override { tell(kMainWindow, &DesktopWindow::hideTooltip); }
    void setCellSize(PixelSize) override {}

    void setOverlay(WindowId id, std::shared_ptr<const Image> image, PixelPoint position) override {
        tell(id, &DesktopWindow::setOverlay, std::move(image), position);
    }

    void setLargeButtons(bool large) override {
        // Set at once on the calling thread, so that a `decorationSize` right after this call
        // already counts the new height. The window itself follows when the task runs.
        barHeight_ = large ? MenuView::kLargeBarHeight : MenuView::kBarHeight;
        tell(kMainWindow, &DesktopWindow::setLargeButtons, large);
    }

    ShowState showState(WindowId id) override {
        return call<ShowState>([&] { return windowOrMain(id).showState(); });
    }

    PixelRect windowRect(WindowId id) override {
        return call<PixelRect>([&] { return windowOrMain(id).contentRect(); });
    }

    void present(WindowId id, const PixelView& bitmap, PixelRect changed) override {
        stage(id, [&](Staging& staged) {
            // A new image holds none of the earlier pixels, so the whole picture is copied,
            // whatever part the caller named.
            if (staged.bitmap.size != bitmap.size) {
                staged.bitmap = makeImage(bitmap.size);
                changed = PixelRect::of(bitmap.size);
            }
            copyPixels(bitmap, staged.bitmap, changed);
            staged.changed = staged.changed.united(changed);
        });
    }

    void setCaret(WindowId id, PixelRect caret) override {
        stage(id, [&](Staging& staged) { staged.caret = caret; });
    }

    void scrollIntoView(WindowId id, PixelRect area) override {
        // The last wish before a frame wins.
        stage(id, [&](Staging& staged) { staged.wantedInView = area; });
    }

    std::optional<int> showPopupMenu(WindowId id, Menu menu, PixelPoint position) override {
        return awaitDialog<std::optional<int>>(
            std::nullopt, [&](auto answer) { windowOrMain(id).showPopupMenu(std::move(menu), position, answer); });
    }

    int showMessageBox(const MessageBox& box) override {
        return awaitDialog<int>(box.defaultButton, [&](auto answer) { frontWindow().showBox(box, answer); });
    }

    void dismissDialogs() override {
        post([this] {
            // Stays set for good: dialogs that are asked for later are answered in `awaitDialog`
            // without being shown.
            dialogsDismissed_ = true;
            for (auto& [id, window] : windows_) window.dismissDialogs();
        });
    }

    std::string clipboardText() override {
        return call<std::string>([] {
            const SdlText text(sdl().SDL_GetClipboardText());
            return std::string(text ? text.get() : "");
        });
    }

    void setClipboardText(std::string_view text) override {
        post([this, copy = std::string(text)] {
            // The clipboard belongs to a window, so one must exist.
            takeStaged();
            sdl().SDL_SetClipboardText(copy.c_str());
        });
    }

    void beep() override {
        post([this] {
            if (SDL_Window* window = frontWindow().handle()) ringBell(window);
        });
    }

    /// The window system is reached through the main window; before that opens, the key waits for it.
    bool setSystemHotKey(const SystemHotKey& key) override {
        return call<bool>([&] {
            // A new key takes the place of one that still waits.
            waitingHotKey_.reset();
            if (SDL_Window* const window = addWindow(kMainWindow).handle()) return grabSystemHotKey(window, key);
            // True means here only that the key was kept. Whether it can be grabbed shows later,
            // and `takeWaitingHotKey` drops that result.
            waitingHotKey_ = key;
            return true;
        });
    }

private:
    // Any thread

    /// With the mutex held. One event in SDL's queue stands for all that is to be done.
    void wakeLoop(bool& alreadyAsked) {
        // Each flag is cleared under the same mutex when its work is taken, so work added after
        // that pushes a new event and no wake-up is lost. A hundred `present` calls before the
        // next `takeStaged` push one event. Once `closed_` is set SDL may be shut down and must
        // not be called.
        if (closed_ || std::exchange(alreadyAsked, true)) return;
        SDL_Event event{.type = SDL_USEREVENT};
        sdl().SDL_PushEvent(&event);
    }

    void post(std::function<void()> task) {
        // The mutex is not recursive, so a caller must not hold it. Tasks run in the order in
        // which they were posted.
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        wakeLoop(tasksAnnounced_);
    }

    template <typename Change>
    void stage(WindowId id, Change change) {
        const std::lock_guard lock(mutex_);
        // Runs on the calling thread with the mutex held, so `change` must neither post nor stage.
        // What is staged for a number without a window waits until that window is added.
        change(staging_[id]);
        wakeLoop(frameAnnounced_);
    }

    template <typename Method, typename... Arguments>
    void tell(WindowId id, Method method, Arguments... arguments) {
        // Copies the arguments and does not wait. If the window is closed before the task runs,
        // the order is dropped.
        post([=, this] {
            if (const auto found = windows_.find(id); found != windows_.end()) (found->second.*method)(arguments...);
        });
    }

    /// Has the main thread start something, and waits until it calls the function that it is given.
    template <typename Result, typename Start>
    Result await(Start start) {
        // A std::function must be copyable and a promise is not, hence the shared pointer. It also
        // keeps the promise alive when the answer comes long after the task, as with a dialog. The
        // answer may be given only once; a second set_value would throw.
        const auto promise = std::make_shared<std::promise<Result>>();
        auto future = promise->get_future();
        post([start, promise] { start([promise](Result result) { promise->set_value(std::move(result)); }); });
        return future.get();
    }

    template <typename Result, typename Task>
    Result call(Task task) {
        // The tasks may refer to the caller's variables, since the caller stays blocked here until
        // they have run.
        return await<Result>([&](auto answer) { answer(task()); });
    }

    template <typename Result, typename Open>
    Result awaitDialog(Result whenDismissed, Open open) {
        return await<Result>([this, whenDismissed, open](auto answer) {
            // Brings the windows up to date first, so that the dialog appears over what the
            // program drew before it asked.
            takeStaged();
            dialogsDismissed_ ? answer(whenDismissed) : open(answer);
        });
    }

    // The main thread

    DesktopWindow& addWindow(WindowId id) {
        // The first `id` is the key, the second goes to the window's constructor. A window that
        // exists is returned unchanged.
        return windows_.try_emplace(id, id, sink_, fonts_, workArea_).first->second;
    }
    DesktopWindow& windowOrMain(WindowId id) { return windows_.at(windows_.contains(id) ? id : kMainWindow); }
    /// Windows are opened on top of each other, with rising numbers.
    DesktopWindow& frontWindow() { return windows_.rbegin()->second; }

    bool nextEvent(SDL_Event& event) const {
        if (!nextRefresh_) return sdl().SDL_WaitEvent(&event) != 0;
        // Rounded up, as a rest of 0.4 ms cut to 0 would make the loop spin until the time has
        // come. A moment already past gives 0, because SDL takes -1 as a wait without end.
        const auto patience =
            std::max(std::chrono::ceil<milliseconds>(*nextRefresh_ - Clock::now()), milliseconds::zero());
        return sdl().SDL_WaitEventTimeout(&event, static_cast<int>(patience.count())) != 0;
    }

    void dispatch(const SDL_Event& event) {
        const bool dropped = event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT;
        // SDL leaves the text of a drop to the receiver to free. Owning it here covers the early
        // returns as well. The field is read for drops only, since other events keep different
        // data in that place.
        const SdlText droppedText(dropped ? event.drop.file : nullptr);
        if (event.type == SDL_QUIT) sink_.onTerminate();
        if (isSystemHotKeyPress(event)) {
            sink_.onHotKey();
            inputArrived_.raise();
            return;
        }
        SDL_Window* target = sdl().SDL_GetWindowFromID(windowOfEvent(event));
        // A window may have been closed while its event was still queued.
        if (!target) return;
        for (auto& [id, window] : windows_) {
            if (window.handle() != target) continue;
            // A box is answered with the keyboard, whichever window has it.
            const bool isKey = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
            (isKey && frontWindow().showsBox() ? frontWindow() : window).handle(event);
        }
        // Raised after the window has handled the event, so that a thread that wakes finds the
        // input already delivered.
        inputArrived_.raise();
    }

    void takeWaitingHotKey() {
        if (!waitingHotKey_) return;
        if (SDL_Window* const window = addWindow(kMainWindow).handle()) {
            static_cast<void>(grabSystemHotKey(window, *waitingHotKey_));
            waitingHotKey_.reset();
        }
    }

    void runTasks() {
        std::unique_lock lock(mutex_);
        // The tasks are taken out and run without the mutex, because some of them lock it
        // themselves. A task posted meanwhile pushes its own event and runs in the next pass.
        const auto tasks = std::exchange(tasks_, {});
        tasksAnnounced_ = false;
        lock.unlock();
        for (const auto& task : tasks) task();
    }

    void takeStaged() {
        std::unique_lock lock(mutex_);
        frameAnnounced_ = false;
        for (auto& [id, window] : windows_) {
            Staging& staged = staging_[id];
            Viewport& viewport = window.viewport();
            if (!staged.changed.empty()) {
                // The mutex is held while the viewport reads the staged pixels, so `present` can
                // neither overwrite nor replace them halfway.
                viewport.update({staged.bitmap.pixels.data(), staged.bitmap.size}, std::exchange(staged.changed, {}));
            }
            viewport.scrollIntoView(std::exchange(staged.wantedInView, {}));
            window.setCaret(staged.caret);
        }
        lock.unlock();
        // Resizing and opening windows needs nothing from `staging_`, so drawing threads are not
        // held up by it.
        for (auto& [id, window] : windows_) window.followBitmap();
    }

    void showPointerShape(PointerShape shape) {
        if (std::exchange(pointerShape_, shape) == shape) return;
        sdl().SDL_ShowCursor(shape == PointerShape::Hidden ? SDL_DISABLE : SDL_ENABLE);
        // Each system cursor is created at its first use and kept for the next.
        SdlCursor& cursor = cursors_[shape];
        if (!cursor) cursor.reset(sdl().SDL_CreateSystemCursor(systemCursor(shape)));
        sdl().SDL_SetCursor(cursor.get());
    }

    void showFrame() {
        lastFrame_ = Clock::now();
        nextRefresh_.reset();
        takeStaged();
        for (auto& [id, window] : windows_) {
            // Keeps the earliest moment that a window asks for. If none does, `nextRefresh_` stays
            // empty and the loop sleeps until an event comes.
            if (const auto next = window.refresh()) nextRefresh_ = std::min(*next, nextRefresh_.value_or(*next));
            // SDL reports null when the pointer is over no window, and a window not yet opened has
            // a null handle too. Without the first test these two would match.
            if (window.handle() && window.handle() == sdl().SDL_GetMouseFocus())
                showPointerShape(window.pointerShape());
        }
    }

    InputSink& sink_;
    std::optional<SystemHotKey> waitingHotKey_;
    PixelSize desktopSize_;
    PixelRect workArea_;
    std::atomic<int> barHeight_{MenuView::kBarHeight};
    EventSignal inputArrived_;

    // Guards the members from here to `closed_`. Those after them belong to the main thread.
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::map<WindowId, Staging> staging_;
    bool tasksAnnounced_ = false;
    bool frameAnnounced_ = false;
    bool closed_ = false;

    // Declared before the windows, which keep references to it.
    UiFonts fonts_;
    std::map<WindowId, DesktopWindow> windows_;
    std::map<PointerShape, SdlCursor> cursors_;
    PointerShape pointerShape_ = PointerShape::Arrow;
    Clock::time_point lastFrame_;
    std::optional<Clock::time_point> nextRefresh_;
    bool dialogsDismissed_ = false;
    bool quitting_ = false;
};

}  // namespace

std::unique_ptr<Display> openDesktopDisplay(InputSink& sink) {
    if (!sdl().loaded) return nullptr;
    // Without this SDL falls back to drivers that show nothing, where no key would ever come. A driver whose server is
    // not named is not tried, since its library would tell of the failure on standard error.
    const auto named = [](const char* variable) {
        const char* value = sdl().SDL_getenv(variable);
        return value != nullptr && *value != '\0';
    };
    // A server named by a relative name lies in XDG_RUNTIME_DIR, without which it cannot be reached.
    const auto absolute = [](const char* variable) {
        const char* value = sdl().SDL_getenv(variable);
        return value != nullptr && *value == '/';
    };
    std::string drivers = named("DISPLAY") ? "x11" : "";
    // With DISPLAY ":0", WAYLAND_DISPLAY "wayland-0" and XDG_RUNTIME_DIR "/run/user/1000" the list
    // becomes "x11,wayland", and SDL tries X11 first.
    if (named("WAYLAND_DISPLAY") && (absolute("WAYLAND_DISPLAY") || absolute("XDG_RUNTIME_DIR")))
        drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) return nullptr;
    // The driver is chosen in SDL_Init, so this hint has to come before it.
    sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, sdl().SDL_getenv("DISPLAY") ? "0" : "1");
    // Otherwise closing the last window would bring SDL_QUIT, which `dispatch` passes on as an
    // order to terminate. A close request is for the program to decide.
    sdl().SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    sdl().SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    sdl().SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    tolerateWakeupsOfClosedWindows();
    if (sdl().SDL_Init(SDL_INIT_VIDEO) != 0) {
        sdl().SDL_Quit();
        return nullptr;
    }
    // SDL turns these signals into a request to quit; their number gives the exit code.
    noteEndingSignals();
    return std::make_unique<DesktopDisplay>(sink);
}

}  // namespace tuvak::host
