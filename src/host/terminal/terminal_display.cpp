/*
 * Runs a character-cell display on the process's terminal, as one loop on the thread that calls
 * `run`. Signal handlers and other threads leave flags, cells, the caret and dialogs behind and
 * write a byte to a pipe; the loop wakes from `poll`, reads keys, then settles loans, signals,
 * size and dialogs before it draws. Input goes to the open dialog if there is one, else to the
 * sink. A thread that shows a dialog or borrows the terminal blocks until the loop has answered,
 * so the loop must do neither. Restoring the terminal uses process-wide data, which handlers can
 * reach without the display.
 */
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <string_view>

#include "host/display.h"
#include "host/ending_signals.h"
#include "host/event_signal.h"
#include "host/process_state.h"
#include "host/system.h"
#include "host/terminal/terminal_description.h"
#include "host/terminal/terminal_dialogs.h"
#include "host/utf8.h"
#include "host/windowless_display.h"

namespace tuvak::host {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr PixelSize kDefaultCell{16, 8};
constexpr TextGrid kUsualGrid{24, 80};
/// How long an Esc waits for the rest of a sequence, unless ESCDELAY says otherwise.
constexpr milliseconds kEscapeDelay{100};
/// How long a program may take to close its files after a signal.
constexpr milliseconds kGrace{5000};
constexpr std::size_t kReadSize = 4096;

/// What the signal handlers reach: plain data of the process, there from the start.
TerminalSignals& signals() { return hostProcess().terminal; }

// Goes on after a short write or an interruption, and gives up silently on any other failure.
void writeAll(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

/// Safe in a signal handler.
void restoreTerminal() {
    // The exchange lets one caller through, so `run`, the destructor, the exit handler and a fatal
    // signal can each call this; a second call finds nothing to do until `takeTerminal` sets the
    // flag again.
    if (!signals().restoration.pending.exchange(false)) return;
    writeAll(STDOUT_FILENO, signals().restoration.leave.data(), signals().restoration.leaveSize);
    // TCSADRAIN waits until the leaving sequence has gone out before the settings change.
    tcsetattr(STDIN_FILENO, TCSADRAIN, &signals().restoration.saved);
}

void wakeLoop() {
    const char byte = 0;
    // The pipe does not block: if it is full the byte is lost, but those already in it wake the
    // loop just as well.
    [[maybe_unused]] const ssize_t ignored = ::write(signals().wakeWriter, &byte, 1);
}

void noteEndingSignal(int number) {
    signals().endingSignal = number;
    wakeLoop();
}

void noteResize(int) {
    signals().resized = true;
    wakeLoop();
}

/// After a stop from outside, the terminal may have been set otherwise and written over.
void noteContinue(int) {
    signals().continued = true;
    wakeLoop();
}

/// A fault or a signal that ends the process at once: the terminal is put back, then the signal has its former way.
void leaveOnFatalSignal(int number) {
    restoreTerminal();
    // The former action goes back first, so that the signal raised next meets it, be it another
    // handler or the default.
    sigaction(number, &signals().formerActions[static_cast<std::size_t>(number)], nullptr);
    std::raise(number);
}

void install(int number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, &signals().formerActions[static_cast<std::size_t>(number)]);
}

TextGrid terminalSize(TextGrid fallback) {
    winsize size{};
    // A terminal can report zero rows or columns; the fallback is then taken, and 24 by 80 if that
    // is empty as well.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        return {size.ws_row, size.ws_col};
    }
    return fallback.rows > 0 && fallback.columns > 0 ? fallback : kUsualGrid;
}

milliseconds escapeDelay() {
    const auto configured = environmentVariable("ESCDELAY");
    if (!configured) return kEscapeDelay;
    // `atoi` gives 0 for text that is no number, so such a value, like zero or a negative one,
    // means the usual 100 ms.
    const int value = std::atoi(configured->c_str());
    return value > 0 ? milliseconds(value) : kEscapeDelay;
}

/// The character set of the user's locale, where it is not UTF-8 (nor plain ASCII, which is taken as UTF-8).
std::optional<std::string> foreignCharset() {
    const char* const former = std::setlocale(LC_CTYPE, nullptr);
    // Copied because the next `setlocale` may overwrite the string it returned; the process locale
    // is changed just long enough to ask for the charset and then put back.
    const std::string kept = former ? former : "C";
    std::setlocale(LC_CTYPE, "");
    const std::string charset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, kept.c_str());
    if (charset == "UTF-8" || charset == "utf8" || charset == "ANSI_X3.4-1968" || charset.empty()) return std::nullopt;
    return charset;
}

/// What stands for a line-drawing character, a block or an arrow in a character set without them.
char plainFormOf(char32_t character) {
    constexpr char32_t kLinesStart = 0x2500;
    constexpr char32_t kBlocksStart = 0x2580;
    constexpr char32_t kBlocksEnd = 0x25A0;
    constexpr std::u32string_view kHorizontal = U"─━┄┅┈┉╌╍";
    constexpr std::u32string_view kVertical = U"│┃┆┇┊┋╎╏║";
    constexpr std::u32string_view kArrows = U"←↑→↓↕↔";
    constexpr std::string_view kArrowForms = "<^>v|-";
    if (character == U'═') return '=';
    if (kHorizontal.find(character) != std::u32string_view::npos) return '-';
    if (kVertical.find(character) != std::u32string_view::npos) return '|';
    if (const auto arrow = kArrows.find(character); arrow != std::u32string_view::npos) return kArrowForms[arrow];
    if (character >= kLinesStart && character < kBlocksStart) return '+';
    if (character >= kBlocksStart && character < kBlocksEnd) return '#';
    return '?';
}

/// Text between UTF-8 and the terminal's character set, both ways; what the other lacks becomes a question mark.
class CharsetConverter {
public:
    enum class Direction { ToTerminal, FromTerminal };

    // Without a charset both converters stay invalid and text passes unchanged. The
    // transliterating one serves the way to the terminal alone, for characters that `plainFormOf`
    // has no form for.
    CharsetConverter(const std::optional<std::string>& charset, Direction direction) : direction_(direction) {
        if (!charset) return;
        if (direction == Direction::FromTerminal) {
            converter_ = iconv_open("UTF-8", charset->c_str());
            return;
        }
        converter_ = iconv_open(charset->c_str(), "UTF-8");
        transliterator_ = iconv_open((*charset + "//TRANSLIT").c_str(), "UTF-8");
    }
    ~CharsetConverter() {
        for (const iconv_t converter : {converter_, transliterator_}) {
            if (converter != invalid()) iconv_close(converter);
        }
    }
    CharsetConverter(const CharsetConverter&) = delete;
    CharsetConverter& operator=(const CharsetConverter&) = delete;

    std::string operator()(std::string text) {
        constexpr std::size_t kLongestCharacter = 4;
        if (converter_ == invalid()) return text;
        std::string result(text.size() * kLongestCharacter + 16, '\0');
        char* in = text.data();
        std::size_t inLeft = text.size();
        char* out = result.data();
        std::size_t outLeft = result.size();
        while (inLeft > 0) {
            // `iconv` stops at the first character it cannot convert, with `in` and `out` moved
            // past what it did, so each pass handles one such character and goes on from there.
            if (iconv(converter_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) break;
            // A character without a form, or cut off: a line or an arrow drawn plainly, a letter as near as the set
            // comes, else a question mark; and on behind it.
            std::string_view rest(in, inLeft);
            // `rest` loses the failing character, so `inLeft - rest.size()` is its length: 2 for
            // 'é' towards the terminal, while from the terminal a single byte is skipped.
            const char32_t missing = direction_ == Direction::ToTerminal ? takeCharacter(rest) : U'?';
            if (direction_ == Direction::FromTerminal) rest.remove_prefix(1);
            char* character = in;
            std::size_t characterLeft = inLeft - rest.size();
            const char plain = plainFormOf(missing);
            const bool near =
                plain == '?' && transliterator_ != invalid() &&
                iconv(transliterator_, &character, &characterLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
            if (!near && outLeft > 0) {
                *out++ = plain;
                --outLeft;
            }
            in += inLeft - rest.size();
            inLeft = rest.size();
        }
        result.resize(result.size() - outLeft);
        return result;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    Direction direction_;
    iconv_t converter_ = invalid();
    iconv_t transliterator_ = invalid();
};

/// A box or menu that a thread waits on.
struct OpenDialog {
    TerminalDialog dialog;
    // The answer if `dismissDialogs` ends it: the default button of a box, nothing for a menu.
    std::optional<int> whenDismissed;
    std::promise<std::optional<int>> answer;
};

/// The main thread owns the terminal: it reads the keys and writes the screen. Other threads leave cells, the caret
/// and dialogs under the lock and wake it.
class TerminalDisplay final : public WindowlessDisplay {
public:
    TerminalDisplay(InputSink& sink, TerminalDescription description, TerminalKeys keys)
        : sink_(sink),
          description_(std::move(description)),
          keys_(std::move(keys)),
          screen_(description_.controls),
          toCharset_(foreignCharset(), CharsetConverter::Direction::ToTerminal),
          fromCharset_(foreignCharset(), CharsetConverter::Direction::FromTerminal),
          escapeDelay_(escapeDelay()) {
        grid_ = terminalSize(description_.size);
        screen_.resize(grid_);
        enterTerminal();
    }

    ~TerminalDisplay() override { restoreTerminal(); }
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;

    bool hasWindows() const override { return true; }

    void run() override {
        noteEndingSignals(noteEndingSignal);
        install(SIGWINCH, noteResize, SA_RESTART);
        install(SIGCONT, noteContinue, SA_RESTART);
        // Loans come before size and drawing, which both ask whether the terminal is lent; drawing
        // comes last, to show in one frame what the steps before it changed.
        while (!quitting_) {
            waitForInput();
            takeLoan();
            takeEndingSignal();
            takeResize();
            takeDialogs();
            drawFrame();
        }
        restoreTerminal();
    }

    void quit() override {
        {
            // The flag changes under the lock so that a thread in `lend` cannot check it and then
            // miss the notice.
            const std::lock_guard lock(mutex_);
            quitting_ = true;
            loanChanged_.notify_all();
        }
        wakeLoop();
    }

    WaitResult waitForEvent(std::optional<milliseconds> limit, Demand) override {
        return inputArrived_.wait(limit) ? WaitResult::Event : WaitResult::TimedOut;
    }

    void wake() override { inputArrived_.raise(); }

    std::optional<TextGrid> textGrid() override {
        const std::lock_guard lock(mutex_);
        return grid_;
    }

    PixelRect workArea() override {
        const std::lock_guard lock(mutex_);
        return {0, 0, grid_.rows * cell_.height, grid_.columns * cell_.width};
    }
    PixelSize desktopSize() override {
        const PixelRect area = workArea();
        return {area.height, area.width};
    }
    PixelSize decorationSize() override { return {}; }

    void movePointer(WindowId, PixelPoint) override {}
    void setMenuBar(WindowId, Menu) override {}

    void presentText(WindowId window, const TextCellView& cells, PixelRect) override {
        if (window != kMainWindow) return;
        const std::lock_guard lock(mutex_);
        const auto count = static_cast<std::size_t>(cells.size.rows) * cells.size.columns;
        staged_.assign(cells.data, cells.data + count);
        stagedSize_ = cells.size;
        announceFrame();
    }

    void setCaret(WindowId window, PixelRect caret) override {
        if (window != kMainWindow) return;
        const std::lock_guard lock(mutex_);
        caret_ = caret;
        announceFrame();
    }

    void setCellSize(PixelSize cell) override {
        const std::lock_guard lock(mutex_);
        // At least 1 each way, because positions are divided by the cell's sides.
        cell_ = {std::max(cell.height, 1), std::max(cell.width, 1)};
    }

    std::optional<int> showPopupMenu(WindowId, Menu menu, PixelPoint position) override {
        TextPoint at;
        {
            const std::lock_guard lock(mutex_);
            // With cells 16 high and 8 wide, y 40 and x 100 open the menu at row 2, column 12.
            at = {position.y / cell_.height, position.x / cell_.width};
        }
        return awaitDialog(TerminalDialog::menu(menu, at), std::nullopt);
    }

    int showMessageBox(const MessageBox& box) override {
        return awaitDialog(TerminalDialog::box(box), box.defaultButton).value_or(box.defaultButton);
    }

    void dismissDialogs() override {
        const std::lock_guard lock(mutex_);
        // Never cleared again, so dialogs asked for later return their dismissed answer at once.
        dismissed_ = true;
        announceFrame();
    }

    std::string clipboardText() override {
        const std::lock_guard lock(mutex_);
        return clipboard_;
    }

    void setClipboardText(std::string_view text) override {
        const std::lock_guard lock(mutex_);
        clipboard_ = text;
    }

    void beep() override {
        const std::lock_guard lock(mutex_);
        bellWanted_ = true;
        announceFrame();
    }

    void suspend() override { lend(true); }
    void resume() override { lend(false); }

private:
    // Any thread

    /// With the lock held.
    void announceFrame() {
        frameWanted_ = true;
        wakeLoop();
    }

    // Waits until the loop has given up or taken back the terminal, so that after `suspend`
    // nothing is drawn and no key is read. On the loop's own thread this would wait for itself.
    // `quitting_` ends the wait, since `takeLoan` may not run again.
    void lend(bool lent) {
        std::unique_lock lock(mutex_);
        loanWanted_ = lent;
        wakeLoop();
        loanChanged_.wait(lock, [&] { return lent_ == lent || quitting_; });
    }

    // Called on a thread other than the loop's, which it blocks until the user answers or
    // `dismissDialogs` is called. The future is taken under the lock, before the loop can move the
    // dialog out of the queue and finish it.
    std::optional<int> awaitDialog(TerminalDialog dialog, std::optional<int> whenDismissed) {
        std::future<std::optional<int>> answer;
        {
            const std::lock_guard lock(mutex_);
            if (dismissed_ || quitting_) return whenDismissed;
            auto& open = waitingDialogs_.emplace_back(
                std::make_unique<OpenDialog>(OpenDialog{std::move(dialog), whenDismissed, {}}));
            answer = open->answer.get_future();
            announceFrame();
        }
        return answer.get();
    }

    // The main thread

    void enterTerminal() {
        // The settings as found are saved first; the raw ones start as a copy, so what is not
        // named below stays as it was.
        tcgetattr(STDIN_FILENO, &signals().restoration.saved);
        raw_ = signals().restoration.saved;
        raw_.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
        // Without ISIG, Ctrl+C and its like arrive as bytes instead of signals; without ICANON,
        // keys come one by one and not by lines.
        raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        raw_.c_cflag |= CS8;
        raw_.c_cc[VMIN] = 1;
        raw_.c_cc[VTIME] = 0;
        // Handlers cannot reach the display's strings, so the leaving sequence is copied into the
        // process's fixed array and cut to its size.
        const std::size_t size = std::min(description_.leave.size(), signals().restoration.leave.size());
        std::memcpy(signals().restoration.leave.data(), description_.leave.data(), size);
        signals().restoration.leaveSize = size;

        // Pipe and handlers belong to the process, so a second display uses those of the first.
        static const bool once = [] {
            std::array<int, 2> ends{};
            if (pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) == 0) {
                signals().wakeReader = ends[0];
                signals().wakeWriter = ends[1];
            }
            std::atexit(restoreTerminal);
            for (const int number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT}) {
                install(number, leaveOnFatalSignal, SA_RESETHAND | SA_NODEFER);
            }
            return true;
        }();
        static_cast<void>(once);
        takeTerminal();
    }

    /// Raw keys, the whole screen and the mouse; nothing of the screen is known to be shown.
    void takeTerminal() {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_);
        // Set before `enter` is written, so that a fault in the middle of it still puts the
        // terminal back.
        signals().restoration.pending = true;
        write(description_.enter);
        {
            const std::lock_guard lock(mutex_);
            grid_ = terminalSize(grid_);
        }
        screen_.resize(grid_);
        frameWanted_ = true;
    }

    /// Between `suspend` and `resume` the terminal is as it was found, and its input is left alone.
    void takeLoan() {
        std::unique_lock lock(mutex_);
        if (loanWanted_ == lent_) return;
        // The lock is not held while switching, since `takeTerminal` takes it itself.
        lock.unlock();
        if (loanWanted_) {
            restoreTerminal();
        } else {
            takeTerminal();
        }
        lock.lock();
        lent_ = loanWanted_;
        loanChanged_.notify_all();
    }

    void write(std::string text) {
        if (text.empty()) return;
        text = toCharset_(std::move(text));
        writeAll(STDOUT_FILENO, text.data(), text.size());
    }

    void waitForInput() {
        int timeout = -1;
        const auto now = Clock::now();
        if (keys_.waiting()) timeout = remaining(escapeSince_ + escapeDelay_, now);
        // The nearer of the two deadlines counts; -1, no deadline, is replaced first because as a
        // number it would win.
        if (endingSince_) timeout = std::min(timeout < 0 ? INT32_MAX : timeout, remaining(*endingSince_ + kGrace, now));
        std::array<pollfd, 2> watched{pollfd{signals().wakeReader, POLLIN, 0}, pollfd{STDIN_FILENO, POLLIN, 0}};
        // One entry leaves just the pipe, hence its first place. Standard input is left out while
        // lent, so that its bytes stay for whoever has the terminal, and after it has ended, as
        // `poll` would return at once each time.
        const nfds_t count = inputEnded_ || lent() ? 1 : 2;
        const int ready = ::poll(watched.data(), count, timeout);
        if (ready < 0) return;
        if (watched[0].revents & POLLIN) {
            std::array<char, 64> drained{};
            // Empties the pipe, as bytes left there would end the next wait at once; the flags,
            // not the bytes, say what happened. The loop ends because the pipe does not block.
            while (::read(signals().wakeReader, drained.data(), drained.size()) > 0) {
            }
        }
        if (count > 1 && (watched[1].revents & (POLLIN | POLLHUP | POLLERR))) readKeys();
        if (keys_.waiting() && Clock::now() >= escapeSince_ + escapeDelay_) deliver(keys_.timeOut());
    }

    static int remaining(Clock::time_point until, Clock::time_point now) {
        // Rounded up, as 0.4 ms cut to 0 would make `poll` return before the deadline; a deadline
        // that has passed gives 0.
        const auto left = std::chrono::ceil<milliseconds>(until - now).count();
        return static_cast<int>(std::clamp<long long>(left, 0, INT32_MAX));
    }

    void readKeys() {
        std::array<char, kReadSize> bytes{};
        const ssize_t got = ::read(STDIN_FILENO, bytes.data(), bytes.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (got <= 0) {
            // The terminal has gone, as when the connection to it broke.
            inputEnded_ = true;
            if (!endingSince_) {
                endingSince_ = Clock::now();
                sink_.onTerminate();
                inputArrived_.raise();
            }
            return;
        }
        const bool wasWaiting = keys_.waiting();
        deliver(keys_.feed(fromCharset_(std::string(bytes.data(), static_cast<std::size_t>(got)))));
        if (keys_.waiting() && !wasWaiting) escapeSince_ = Clock::now();
    }

    void deliver(const std::vector<TerminalInput>& inputs) {
        for (const TerminalInput& input : inputs) {
            if (dialog_) {
                // Input behind the one that ends a dialog, in the same read, goes to the sink.
                if (dialog_->dialog.take(input, grid_)) endDialog(dialog_->dialog.answer());
                frameWanted_ = true;
                continue;
            }
            std::visit([this](const auto& each) { pass(each); }, input);
        }
        if (!inputs.empty()) inputArrived_.raise();
    }

    // No release of a modifier comes from the terminal, so a key that had one is followed by this
    // release before the next key or character.
    void releaseModifiers() {
        if (std::exchange(modifiersDown_, false)) sink_.onKey({.key = Key::Shift, .pressed = false});
    }

    void pass(const KeyEvent& key) {
        releaseModifiers();
        KeyEvent event = key;
        modifiersDown_ = event.modifiers != Modifiers{};
        sink_.onKey(event);
        // Releases are not reported either, so each key is sent as pressed and released at once.
        event.pressed = false;
        sink_.onKey(event);
    }

    void pass(char32_t character) {
        releaseModifiers();
        sink_.onText(character);
    }

    PixelPoint middleOf(int row, int column) {
        const std::lock_guard lock(mutex_);
        // The middle of the cell: row 3, column 10 of 16 by 8 cells gives y 56, x 84.
        return {row * cell_.height + cell_.height / 2, column * cell_.width + cell_.width / 2};
    }

    void pass(const TerminalMouse& mouse) {
        sink_.onPointer({.position = middleOf(mouse.row, mouse.column),
                         .left = mouse.left,
                         .right = mouse.right,
                         .middle = mouse.middle});
    }

    void pass(const TerminalWheel& wheel) { sink_.onWheel(wheel.up); }

    void takeEndingSignal() {
        // The number is not cleared, so after the first notice later passes come back here to see
        // whether the 5 seconds are over; `waitForInput` limits its wait for that.
        const int number = signals().endingSignal.load();
        if (number == 0) return;
        if (!endingSince_) {
            endingSince_ = Clock::now();
            sink_.onTerminate();
            inputArrived_.raise();
        } else if (Clock::now() >= *endingSince_ + kGrace) {
            restoreTerminal();
            std::raise(number);
        }
    }

    void takeResize() {
        // Each flag is cleared before the size is asked for, so that a signal during the work
        // brings another pass.
        if (signals().continued.exchange(false) && !lent()) takeTerminal();
        if (!signals().resized.exchange(false)) return;
        {
            const std::lock_guard lock(mutex_);
            grid_ = terminalSize(grid_);
        }
        screen_.resize(grid_);
        frameWanted_ = true;
    }

    void takeDialogs() {
        std::unique_lock lock(mutex_);
        if (dismissed_) {
            // `endDialog` may run with the lock held, as it takes no lock itself.
            if (dialog_) endDialog(dialog_->whenDismissed);
            for (auto& waiting : std::exchange(waitingDialogs_, {})) waiting->answer.set_value(waiting->whenDismissed);
        }
        if (!dialog_ && !waitingDialogs_.empty()) {
            dialog_ = std::move(waitingDialogs_.front());
            waitingDialogs_.pop_front();
            frameWanted_ = true;
        }
    }

    void endDialog(std::optional<int> answer) {
        dialog_->answer.set_value(answer);
        dialog_.reset();
        frameWanted_ = true;
    }

    // Takes the lock, so it must not be called by a method that holds it.
    bool lent() {
        const std::lock_guard lock(mutex_);
        return lent_;
    }

    void drawFrame() {
        if (lent()) return;
        std::unique_lock lock(mutex_);
        // While lent the wish is left standing above; here it is cleared under the lock together
        // with the copy, so a frame announced later is drawn in the next pass.
        if (!frameWanted_.exchange(false)) return;
        std::vector<TextCell> cells = staged_;
        const TextGrid size = stagedSize_;
        std::optional<TextPoint> cursor;
        if (!caret_.empty()) {
            // The caret's middle picks the cell, so a low one at the foot still counts for its
            // row: top 62 and height 2 give 63 / 16 = 3.
            cursor = TextPoint{(caret_.top + caret_.height / 2) / cell_.height,
                               (caret_.left + caret_.width / 2) / cell_.width};
        }
        const bool bell = std::exchange(bellWanted_, false);
        lock.unlock();

        if (dialog_) {
            // The box is drawn on the terminal's own grid, over what of the screen it shows.
            std::vector<TextCell> shown(static_cast<std::size_t>(grid_.rows) * grid_.columns);
            for (int row = 0; row < std::min(size.rows, grid_.rows); ++row) {
                for (int column = 0; column < std::min(size.columns, grid_.columns); ++column) {
                    shown[static_cast<std::size_t>(row) * grid_.columns + column] =
                        cells[static_cast<std::size_t>(row) * size.columns + column];
                }
            }
            dialog_->dialog.draw(shown, grid_);
            write(screen_.update(shown, grid_, std::nullopt));
        } else {
            write(screen_.update(cells, size, cursor));
        }
        if (bell) write(description_.alert);
    }

    InputSink& sink_;
    // Stands before `screen_`, which is built from its controls; members are initialised in this
    // order.
    TerminalDescription description_;
    TerminalKeys keys_;
    TerminalScreen screen_;
    CharsetConverter toCharset_;
    CharsetConverter fromCharset_;
    const milliseconds escapeDelay_;
    EventSignal inputArrived_;
    std::atomic<bool> quitting_{false};

    // Of the main thread.
    termios raw_{};
    Clock::time_point escapeSince_;
    std::optional<Clock::time_point> endingSince_;
    bool inputEnded_ = false;
    bool modifiersDown_ = false;
    std::unique_ptr<OpenDialog> dialog_;

    std::mutex mutex_;
    // Written by the main thread under the lock; that thread may read it without, others may not.
    TextGrid grid_;
    PixelSize cell_ = kDefaultCell;
    std::vector<TextCell> staged_;
    TextGrid stagedSize_;
    PixelRect caret_;
    std::deque<std::unique_ptr<OpenDialog>> waitingDialogs_;
    bool dismissed_ = false;
    // Atomic, since the main thread also sets it without the lock.
    std::atomic<bool> frameWanted_{true};
    bool loanWanted_ = false;
    bool lent_ = false;
    std::condition_variable loanChanged_;
    bool bellWanted_ = false;
    std::string clipboard_;
};

}  // namespace

// Null means no usable terminal: input or output is redirected, or `describeTerminal` found no
// description that can place the cursor. The terminal's settings change in the constructor, so up
// to then nothing needs putting back.
std::unique_ptr<Display> openTerminalDisplay(InputSink& sink) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
    TerminalKeys keys;
    auto description = describeTerminal(STDOUT_FILENO, keys);
    if (!description) return nullptr;
    return std::make_unique<TerminalDisplay>(sink, std::move(*description), std::move(keys));
}

}  // namespace tuvak::host
