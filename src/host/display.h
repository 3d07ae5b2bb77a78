#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/input_events.h"

/// The display: windows that show a bitmap, their menus and boxes, the pointer and the clipboard.
/// All texts are UTF-8. Every call may come from any thread, except `run`.
namespace tuvak::host {

/// A character cell of a display that shows text rather than pixels: a Unicode character and its colours, 0x00RRGGBB.
struct TextCell {
    char32_t character = U' ';
    std::uint32_t foreground = 0;
    std::uint32_t background = 0;
    bool operator==(const TextCell&) const = default;
};

/// Rows and columns of character cells.
struct TextGrid {
    int rows = 0;
    int columns = 0;
    bool operator==(const TextGrid&) const = default;
};

/// Cells owned by the caller, top row first.
struct TextCellView {
    const TextCell* data = nullptr;
    TextGrid size;
};

/// Pixels owned by the caller: 0x00RRGGBB, top row first, without padding.
struct PixelView {
    const std::uint32_t* data = nullptr;
    PixelSize size;
};

/// A picture that the display keeps, laid out like a `PixelView`.
struct Image {
    PixelSize size;
    std::vector<std::uint32_t> pixels;
};

enum class PointerShape {
    Arrow,
    Move,
    Wait,
    Hand,
    Hidden,
    Cross,
    WestEast,
    NorthSouth,
    NorthEastSouthWest,
    NorthWestSouthEast,
};

enum class ShowState { Minimised, Normal, Maximised, Hidden };

/// The symbols that a toolbar can show.
enum class Icon {
    None,
    Application,
    Help,
    Manual,
    ContextHelp,
    Save,
    Cut,
    Copy,
    Paste,
    PrintText,
    PrintPicture,
    Calculator,
    Find,
    FindNext,
    FindPrevious,
    Escape,
    Camera,
    Keyboard,
    Keypad,
    Enter,
};

/// An entry of a menu bar or a pop-up menu. In a bar, an entry with an icon is a toolbar button.
struct MenuItem {
    int command = 0;   ///< reported by `InputSink::onCommand`; unused when there are children
    std::string text;  ///< "&" marks the access key, "&&" is an ampersand, a tab starts the right-hand column
    std::string tooltip;
    Icon icon = Icon::None;
    std::shared_ptr<const Image> image;
    bool separator = false;
    bool enabled = true;
    bool greyed = false;
    std::vector<MenuItem> children;

    bool operator==(const MenuItem&) const = default;
};
using Menu = std::vector<MenuItem>;

enum class BoxIcon { Information, Warning, Question, Stop };

struct MessageBox {
    std::string title;
    std::string text;
    BoxIcon icon = BoxIcon::Information;
    std::vector<std::string> buttons;  ///< labels, "&" marks the access key
    int defaultButton = 0;
    std::optional<int> cancelButton;  ///< the answer of Esc and of the close button
};

struct WindowOptions {
    std::string title;
    PixelSize contentSize;
    std::optional<PixelPoint> position;  ///< centred on the desktop when absent
};

/// Whether a waiting thread asks for the user's next key. Only then are keys taken from standard input.
enum class Demand { None, Input };

enum class WaitResult { Event, TimedOut, InputEnded };

/// A key that reaches the program wherever the desktop's focus is, as `KeyEvent` names keys.
struct SystemHotKey {
    Key key = Key::None;
    char character = 0;
    int number = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool super = false;  ///< the key with the system's logo
};

class Display {
public:
    virtual ~Display() = default;

    /// False for the back end that reads keys from standard input and shows nothing.
    [[nodiscard]] virtual bool hasWindows() const = 0;

    /// Runs the event loop on the calling thread, which must be the main one, until `quit`.
    virtual void run() = 0;
    virtual void quit() = 0;

    /// Sleeps until an event was handed to the sink, `wake` was called or the time is up. An event since the
    /// previous call ends the wait at once. One thread waits at a time.
    virtual WaitResult waitForEvent(std::optional<std::chrono::milliseconds> limit, Demand demand) = 0;
    virtual void wake() = 0;

    /// The part of the desktop that windows may cover.
    [[nodiscard]] virtual PixelRect workArea() = 0;
    [[nodiscard]] virtual PixelSize desktopSize() = 0;
    /// What a window needs beyond its content: title bar, borders and menu bar.
    [[nodiscard]] virtual PixelSize decorationSize() = 0;

    /// Opens a window, or retitles and resizes an open one. The main window opens by itself with its first pixels.
    virtual void openWindow(WindowId window, const WindowOptions& options) = 0;
    virtual void closeWindow(WindowId window) = 0;
    virtual void setTitle(WindowId window, std::string_view title) = 0;
    virtual void setShowState(WindowId window, ShowState state) = 0;
    /// What a window is called in the desktop's task bar while it is `ShowState::Hidden`.
    virtual void setTrayTip(WindowId window, std::string_view tip) = 0;
    [[nodiscard]] virtual ShowState showState(WindowId window) = 0;
    virtual void moveWindow(WindowId window, PixelPoint position) = 0;
    /// Where the window's content lies on the desktop.
    [[nodiscard]] virtual PixelRect windowRect(WindowId window) = 0;
    /// Sizes and scrolls the window so that it shows just this part of its bitmap.
    virtual void fitWindow(WindowId window, PixelRect area) = 0;
    /// Whether the user may move and resize the window.
    virtual void setMovable(WindowId window, bool movable) = 0;
    /// The picture that stands for the window in the desktop's task bar; null gives it back its own.
    virtual void setIcon(WindowId window, std::shared_ptr<const Image> icon) = 0;

    /// The rows and columns of a display that shows character cells in place of pixels, as a terminal does; such a
    /// display takes `presentText` instead of `present`. Nothing for one that shows pixels.
    [[nodiscard]] virtual std::optional<TextGrid> textGrid() { return std::nullopt; }
    /// Copies the cells of a window's screen, of which those in `changed` (in rows and columns) are new.
    virtual void presentText(WindowId /*window*/, const TextCellView& /*cells*/, PixelRect /*changed*/) {}

    /// Copies the changed part of a window's bitmap, to be shown with the next frame; never waits for a paint.
    /// A bitmap of a new size is taken whole, and the window follows its size.
    virtual void present(WindowId window, const PixelView& bitmap, PixelRect changed) = 0;
    /// Shows the blinking caret over this part of the bitmap; an empty rectangle hides it.
    virtual void setCaret(WindowId window, PixelRect caret) = 0;
    /// Scrolls a window that is smaller than its bitmap until the area is visible.
    virtual void scrollIntoView(WindowId window, PixelRect area) = 0;
    /// The size of a character cell: the unit of scripted mouse positions.
    virtual void setCellSize(PixelSize cell) = 0;

    /// Shows a picture over the bitmap without changing it; null takes it away.
    virtual void setOverlay(WindowId window, std::shared_ptr<const Image> image, PixelPoint position) = 0;

    virtual void setPointerShape(WindowId window, PointerShape shape) = 0;
    virtual void movePointer(WindowId window, PixelPoint position) = 0;

    virtual void setMenuBar(WindowId window, Menu bar) = 0;
    /// Toolbar buttons big enough for a finger.
    virtual void setLargeButtons(bool large) = 0;
    virtual void hideTooltip() = 0;
    /// Shows a menu at a point of the bitmap and waits; the chosen command, or nothing when it was dismissed.
    [[nodiscard]] virtual std::optional<int> showPopupMenu(WindowId window, Menu menu, PixelPoint position) = 0;
    /// Shows a box and waits; the index of the pressed button.
    virtual int showMessageBox(const MessageBox& box) = 0;
    /// Makes open boxes and pop-up menus, and all later ones, end at once: the program is closing.
    virtual void dismissDialogs() = 0;

    [[nodiscard]] virtual std::string clipboardText() = 0;
    virtual void setClipboardText(std::string_view text) = 0;
    virtual void beep() = 0;

    /// A child that shares the standard streams runs until `resume`: a display in the terminal leaves it the terminal
    /// as it was found, and then shows the screen again.
    virtual void suspend() {}
    virtual void resume() {}

    /// Takes the key from the whole desktop: each press of it reaches the sink as `onHotKey`, whatever window has the
    /// focus. A further call puts another key in its place. False where the desktop cannot, or the key is taken.
    [[nodiscard]] virtual bool setSystemHotKey(const SystemHotKey& /*key*/) { return false; }
};

/// The display in use. Until one is installed it is one without windows, whose input has ended.
Display& display();

/// Makes a display the one in use, or goes back to the built-in one. No other thread may be using the old one.
void installDisplay(std::unique_ptr<Display> display);

/// The desktop when there is one and TUVAK_DISPLAY is neither "none" nor "terminal"; else the terminal when standard
/// input and output are one and TUVAK_DISPLAY is not "none"; else the console.
std::unique_ptr<Display> openDisplay(InputSink& sink);

/// The screen drawn in the terminal of standard input and output; null when that is no terminal that can show it.
std::unique_ptr<Display> openTerminalDisplay(InputSink& sink);

/// A display without windows. Its keys are read from `script`, or from standard input when there is none.
std::unique_ptr<Display> openConsoleDisplay(InputSink& sink, std::optional<std::string> script = std::nullopt);

}  // namespace tuvak::host
