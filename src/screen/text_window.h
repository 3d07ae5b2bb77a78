#pragma once

#include <array>
#include <memory>
#include <vector>

#include "screen/canvas.h"
#include "screen/screen_state.h"
#include "screen/window_record.h"

// Text windows lie on top of each other on the screen, and each keeps what it covers. All measures are tenths of a
// pixel from the corner of the screen.

namespace tuvak::inline screen {

constexpr int kTextWindowCount = 106;
constexpr int kNoWindow = -1;
constexpr int kMessageWindow = 0;
constexpr int kBaseWindow = 1;

/// The flags of opening, to be or-ed together.
namespace window_flag {
constexpr unsigned kTopSide = 0x01;
constexpr unsigned kBottomSide = 0x02;
constexpr unsigned kLeftSide = 0x04;
constexpr unsigned kRightSide = 0x08;
constexpr unsigned kAllSides = 0x0F;
constexpr unsigned kShadow = 0x10;
constexpr unsigned kDoubleFrame = 0x20;  ///< the style of a window that has sides and names none
constexpr unsigned kSingleFrame = 0x40;
constexpr unsigned kBarFrame = 0x60;
constexpr unsigned kStyleMask = 0xE0;
constexpr unsigned kPanelInFullGraphics = 0x80;
constexpr unsigned kNoCopy = 0x100;  ///< keeps nothing of what it covers and draws no frame
constexpr unsigned kEnlarged = 0x200;
constexpr unsigned kSideTitled = 0x400;
constexpr unsigned kDialog = 0x800;
constexpr unsigned kPanel = 0x8000;
}  // namespace window_flag

enum class WindowState {
    Free,
    Shown,
    Hidden,
    Detached,  ///< closing it leaves its image on the screen
};

/// The part that a text window plays in a desktop window of its own.
enum class ChildRole { None, Placeholder, Inside };

/// The edges of the area for text. `bottom` and `right` lie just outside it.
struct Edges {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    constexpr int height() const { return bottom - top; }
    constexpr int width() const { return right - left; }
    constexpr Rect rect() const { return Rect::fromEdges(top, left, bottom, right); }
    static constexpr Edges of(Rect area) { return {area.top, area.left, area.bottom(), area.right()}; }
};

/// A piece of the screen that was put aside, and where it belongs.
struct SavedArea {
    int windowRecord = 0;
    PixelPoint corner;
    CanvasPatch patch;
};

struct VirtualArea;

struct SubWindowSeparator {
    Point from;
    Point to;
    unsigned subWindows = 0;  ///< a bit for each sub-window that the line borders
};

/// The colours and characters with which a window draws.
struct WindowStyle {
    CellAttribute text = 0;
    CellAttribute fill = 0;
    CellAttribute frame = 0;
    char fillChar = 0;  ///< 0 for the blank
    int caret = kNoCaret;
};

/// The frame around a window's edges.
struct WindowFrame {
    bool fixed = false;  ///< a panel: the sides are bars, which keep their colour
    int titleHeight = 0;
    int bottomHeight = 0;
    int titleButtons = 0;
    bool shadow = false;
    bool scrollBarRoom = false;
};

/// What was written since the user last saw the window at rest.
struct WindowOutput {
    int pageLines = 0;
    bool drawn = false;  ///< text was drawn
};

/// The desktop window that a text window stands in, and how.
struct WindowOwner {
    int record = 0;
    ChildRole role = ChildRole::None;
};

struct TextWindow;

/// The parts of a split window: the whole first, then the parts, and the lines between them.
struct WindowSplit {
    std::vector<TextWindow> parts;
    std::vector<SubWindowSeparator> separators;
    int current = 0;
};

/// What lies under a window while it is shown, and how it looks while it is hidden.
struct WindowCover {
    bool keeps = true;
    std::vector<SavedArea> under;
    CanvasPatch image;
};

struct TextWindow {
    WindowState state = WindowState::Free;
    unsigned openFlags = 0;
    int windowId = 0;  ///< the number by which a program names it

    Rect outer;    ///< with the frame, without the shadow
    Edges edges;   ///< inside the frame
    Point cursor;  ///< on the base line
    int margin = 0;
    CellMetrics cell;

    WindowStyle style;
    WindowFrame frame;
    WindowOutput output;
    WindowOwner owner;

    std::shared_ptr<VirtualArea> virtualArea;  ///< content larger than the window
    std::shared_ptr<const Picture> background;

    WindowSplit split;
    WindowCover cover;

    [[nodiscard]] bool hasSide(unsigned side) const { return (openFlags & side) != 0; }
    /// Where the first character goes.
    Point home() const { return {edges.top + cell.ascent(), edges.left}; }
    /// The area for text: the edges, or the whole virtual area from the same corner.
    Rect contentArea() const;
};

/// The text windows of one thread and the state of its output.
struct TextWindowTable {
    std::array<TextWindow, kTextWindowCount> windows;
    int current = kNoWindow;
    std::vector<int> creationOrder;  ///< the open windows, oldest first
    std::vector<int> displayOrder;   ///< the windows in view, lowest first

    std::vector<int> hiddenStack;  ///< what `hideTextWindowStack` took away, topmost first
    int currentBeforeHiding = kNoWindow;

    bool pendingLine = false;      ///< the message channel has written since it was last flushed
    bool ignoreQuiet = false;      ///< this thread writes even while output is suppressed
    bool rawOutput = false;        ///< the code that ends an attribute run is a character; lines do not wrap
    bool layoutCodes = false;      ///< the characters 19 to 24 leave a square of room
    bool pagingSuspended = false;  ///< the user asked for the rest without prompts
    int pageAnswer = 0;            ///< the letter or Esc typed at the last prompt of a full page
};

TextWindowTable& textWindows();
TextWindow& textWindow(int index);
/// Window 0 while there is none.
TextWindow& currentTextWindow();
int currentTextWindowIndex();
int highestUsedTextWindow();
int freeTextWindowCount();
/// The open window that a program knows by this number, or `kNoWindow`.
int findTextWindow(int windowId);
/// The topmost window in view at a point of the current screen; window 0 when there is none.
int textWindowAt(Point point);

/// Forgets all windows of the thread. The screen stays as it is.
void initTextWindows();

enum class WindowFit {
    Fitted,  ///< snapped to cells where the screen asks for it, and moved until it fits
    Exact,
};

/// Opens a cleared window on top of all others and makes it current. Each side named in the flags takes one cell
/// from its edges, but is not drawn. With a negative height closing leaves its image on the screen.
/// False when no slot is free; the user has been told and the statement is aborted.
[[nodiscard]] bool openTextWindow(Rect area, CellAttribute attribute, unsigned flags,
                                  WindowFit fit = WindowFit::Fitted);

/// Opens the window that stands for a whole desktop window. Those opened after it lie inside that window; closing
/// one that has `ChildRole::Inside` closes everything down to the placeholder, and the desktop window with it.
[[nodiscard]] bool openPlaceholderWindow(int windowRecordNumber, CellAttribute attribute, CellAttribute frameAttribute);

/// Makes a window current and puts the caret at its cursor.
void selectTextWindow(int index);

/// Sends output to another window for a while. The caret is not touched.
class [[nodiscard]] TextWindowScope {
public:
    explicit TextWindowScope(int index);
    ~TextWindowScope();
    TextWindowScope(const TextWindowScope&) = delete;
    TextWindowScope& operator=(const TextWindowScope&) = delete;

private:
    int previous_;
};

/// Takes the current window out of view, wherever it lies; the topmost one becomes current. The base windows stay.
void hideTextWindow();
/// Puts a window, hidden or covered, on top and makes it current.
void raiseTextWindow(int index);
/// Hides a shown window and raises a hidden one.
void toggleTextWindow(int index);
/// The F9 key: raises the window that follows the current one in the table.
void raiseNextTextWindow();
/// Moves the current window with its contents, so that its outer corner lies at the point, and raises it.
void moveTextWindow(Point corner);

/// Closes the current window and puts back what it covered. The base windows and the protected one stay.
void closeWindow();
void closeAllTextWindows();
/// Closes a desktop window other than the main one, with the text windows in it, whatever their numbers.
void closeDesktopWindow(int windowRecordNumber);

/// Takes all windows above the base window out of view, and shows them again. Nothing is closed.
void hideTextWindowStack();
void showTextWindowStack();

/// Puts a part of the screen aside and back.
SavedArea saveScreenArea(Rect area);
void restoreScreenArea(const SavedArea& saved);

/// The room that a shadow takes below and to the right of a window.
Size shadowSize();

/// The user has seen the current window: its lines count from 0 again, and full pages wait again.
void restartPaging();

}  // namespace tuvak::inline screen
