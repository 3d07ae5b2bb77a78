/*
 * Runs one window of the program: a menu bar, a scrolling picture below it, and message boxes on
 * top. The SDL window is created late, by `ensureOpen`; until then the setters only store their
 * values, which are applied when it opens. Events enter through `handle` and go to the open box, a
 * scroll bar being dragged or the menu before the rest reaches the sink. Painting goes the other
 * way: changes are noted as damage, and `refresh` draws just that area into `frame_` and copies it
 * to the screen.
 */
#include "host/desktop/desktop_window.h"

#include <algorithm>

#include "host/desktop/icons.h"
#include "host/desktop/keyboard.h"
#include "host/streams.h"
#include "host/utf8.h"

namespace tuvak::host {
namespace {

// Height before width: 400 high and 640 wide, until the program asks for another size or draws a
// picture.
constexpr PixelSize kEmptyContent{400, 640};
constexpr PixelSize kSmallestWindow{64, 64};
constexpr int kWindowIconSize = 60;
constexpr int kLinesPerWheelStep = 3;
constexpr std::chrono::milliseconds kBlinkInterval{530};
/// After so many changes the caret stays lit, and a waiting window costs nothing.
constexpr int kBlinks = 20;

Image applicationIcon() {
    Image icon = makeImage({kWindowIconSize, kWindowIconSize}, theme::kAccent);
    Painter painter(icon);
    drawIcon(painter, Icon::Application, PixelRect::of(icon.size));
    return icon;
}

}  // namespace

DesktopWindow::DesktopWindow(WindowId id, InputSink& sink, UiFonts& fonts, PixelRect workArea)
    : sink_(sink),
      fonts_(fonts),
      workArea_(workArea),
      menu_(fonts, [&sink](int command) { sink.onCommand(command); }),
      contentSize_(kEmptyContent),
      pointer_{.window = id} {}

// Size, place and state

void DesktopWindow::open(const WindowOptions& options) {
    // Title, size and place are stored first, so that a new window appears with them. On a window
    // that is already open they take effect one by one, and `ensureOpen` does nothing.
    setTitle(options.title);
    resizeContent(options.contentSize);
    if (options.position) moveTo(*options.position);
    ensureOpen();
}

void DesktopWindow::ensureOpen() {
    if (window_) return;
    // Created hidden, so that icon, size and place are settled before the user sees it.
    window_.reset(sdl().SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         contentSize_.width, contentSize_.height,
                                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
    if (!window_) {
        writeStandardError(std::string(sdl().SDL_GetError()) + '\n');
        // `window_` stays empty, which the other methods take as not yet open.
        return sink_.onTerminate();
    }
    sdl().SDL_SetWindowMinimumSize(handle(), kSmallestWindow.width, kSmallestWindow.height);
    applyIcon();
    // Set aside until the window is shown, when `setShowState` applies it.
    const ShowState wanted = std::exchange(state_, ShowState::Normal);
    // Only now is there a window to give the stored size to. `frame_` is still empty, so the width
    // counts as new and the window gets its place as well.
    resizeContent(contentSize_);
    // A window that starts maximised says so before it is shown, so that it never flashes up in its normal size,
    // which it keeps for when it is restored.
    if (wanted == ShowState::Maximised) sdl().SDL_MaximizeWindow(handle());
    sdl().SDL_ShowWindow(handle());
    if (wanted != ShowState::Normal) setShowState(wanted);
    // Pins an unmovable window where it finally stands. Before it was open only the wish could be
    // stored.
    setMovable(movable_);
}

void DesktopWindow::resizeContent(PixelSize size) {
    contentSize_ = size;
    // A maximised window keeps its size; the new one is just remembered in `contentSize_`.
    if (!window_ || (sdl().SDL_GetWindowFlags(handle()) & SDL_WINDOW_MAXIMIZED) != 0) return layOut();
    // A picture 3000 wide on a work area 1920 wide gets a window of 1920, and the viewport scrolls
    // the rest.
    const int width = std::min(size.width, workArea_.width);
    // The bar is laid out for the new width first, because the height below is computed from what
    // it then takes up.
    menu_.layOut({frame_.size.height, width});
    const int height = std::min(size.height + menu_.barHeight(), workArea_.height - kTitleBarHeight);
    // Compared before `layOut` replaces `frame_`. A change in height alone does not centre the
    // window again, so it stays where the user has put it.
    const bool newWidth = width != frame_.size.width;
    sdl().SDL_SetWindowSize(handle(), width, height);
    if (position_) {
        moveTo(*position_);
    } else if (newWidth) {
        // SDL places the area below the title bar, so the sum centres both together. With a work
        // area 1000 high, a title bar of, say, 30 and a height of 570, the area starts at (1000 +
        // 30 - 570) / 2 = 230. The title bar then starts at 200, and 200 remain free below.
        sdl().SDL_SetWindowPosition(handle(), workArea_.left + (workArea_.width - width) / 2,
                                    workArea_.top + (workArea_.height + kTitleBarHeight - height) / 2);
    }
    layOut();
}

void DesktopWindow::layOut() {
    if (!window_) return;
    PixelSize size;
    // Asks for the real size, since the desktop need not grant the one that was requested.
    sdl().SDL_GetWindowSize(handle(), &size.width, &size.height);
    if (size != frame_.size) frame_ = makeImage(size);
    menu_.layOut(size);
    viewport_.setArea({menu_.barHeight(), 0, size.height - menu_.barHeight(), size.width});
    // Only the front box is shown. The next one is laid out when it moves up.
    if (!boxes_.empty()) boxes_.front().view.layOut(size);
    damage_ = PixelRect::of(size);
}

void DesktopWindow::setTitle(std::string title) {
    title_ = std::move(title);
    applyTitle();
}

void DesktopWindow::setTrayTip(std::string tip) {
    trayTip_ = std::move(tip);
    applyTitle();
}

// A hidden window still sits in the task bar, where the tray tip, if there is one, stands in for
// its title.
void DesktopWindow::applyTitle() {
    if (window_)
        sdl().SDL_SetWindowTitle(handle(),
                                 (state_ == ShowState::Hidden && !trayTip_.empty() ? trayTip_ : title_).c_str());
}

void DesktopWindow::setIcon(std::shared_ptr<const Image> icon) {
    icon_ = std::move(icon);
    applyIcon();
}

void DesktopWindow::applyIcon() {
    if (!window_) return;
    // The desktop copies the pixels, so the picture need not outlive the call.
    Image shown = icon_ ? *icon_ : applicationIcon();
    sdl().SDL_SetWindowIcon(handle(), surfaceOver(shown).get());
}

void DesktopWindow::setShowState(ShowState state) {
    state_ = state;
    if (!window_) return;
    applyTitle();
    // There is no notification area that every desktop has, so the task bar takes its place.
    if (state == ShowState::Minimised || state == ShowState::Hidden) return sdl().SDL_MinimizeWindow(handle());
    // A minimised window has to be restored before it can be maximised. For the normal state this
    // also undoes maximising.
    if (state == ShowState::Normal || (sdl().SDL_GetWindowFlags(handle()) & SDL_WINDOW_MINIMIZED) != 0)
        sdl().SDL_RestoreWindow(handle());
    if (state == ShowState::Maximised) sdl().SDL_MaximizeWindow(handle());
}

void DesktopWindow::bringToUser() {
    // Something waits for the user's answer, so the window must be there and in sight.
    ensureOpen();
    if (state_ == ShowState::Minimised || state_ == ShowState::Hidden) setShowState(ShowState::Normal);
}

void DesktopWindow::moveTo(PixelPoint position) {
    position_ = position;
    if (!window_) return;
    // The position means the corner of the title bar, while SDL expects that of the area below it.
    sdl().SDL_SetWindowPosition(handle(), position.x, position.y + kTitleBarHeight);
    // Pins an unmovable window at its new place; with the old pin the handler of
    // SDL_WINDOWEVENT_MOVED would push it back.
    setMovable(movable_);
}

void DesktopWindow::setMovable(bool movable) {
    movable_ = movable;
    pinnedAt_.reset();
    if (!window_) return;
    sdl().SDL_SetWindowResizable(handle(), movable ? SDL_TRUE : SDL_FALSE);
    if (movable) return;
    // From here on the handler of SDL_WINDOWEVENT_MOVED returns the window to this point.
    pinnedAt_.emplace();
    sdl().SDL_GetWindowPosition(handle(), &pinnedAt_->x, &pinnedAt_->y);
}

PixelRect DesktopWindow::contentRect() const {
    PixelPoint corner;
    if (window_) sdl().SDL_GetWindowPosition(handle(), &corner.x, &corner.y);
    const PixelRect area = viewport_.area();
    // The place of the picture on the desktop, without the bar. A window at x 100 and y 50 with a
    // bar 25 high gives left 100 and top 75.
    return {corner.y + area.top, corner.x + area.left, area.height, area.width};
}

void DesktopWindow::fitTo(PixelRect part) {
    const PixelSize whole = viewport_.bitmapSize();
    // If the part is smaller than the picture in either direction, room for both scroll bars is
    // added, so that they do not cover any of the part.
    const int bars = part.height < whole.height || part.width < whole.width ? Viewport::kScrollBarWidth : 0;
    resizeContent({part.height + bars, part.width + bars});
    // Comes after the resizing, so that the offset applies to the new area.
    viewport_.scrollTo({part.top, part.left});
}

// Contents

void DesktopWindow::followBitmap() {
    // Acts only when the picture's size has changed. Otherwise each frame would undo a size that
    // the user has given the window. A window that is not yet open appears with its first picture.
    if (std::exchange(followedSize_, viewport_.bitmapSize()) == viewport_.bitmapSize()) return;
    resizeContent(followedSize_);
    ensureOpen();
}

void DesktopWindow::setCaret(PixelRect caret) {
    // The display hands over the caret with each frame. Without this test the blinking would start
    // anew each time and the caret would never go dark.
    if (caret == viewport_.caret()) return;
    viewport_.setCaret(caret);
    caretMovedAt_ = Clock::now();
}

PointerShape DesktopWindow::pointerShape() const {
    return boxes_.empty() && !menu_.wantsPointer(pointerInWindow_) ? pointerShape_ : PointerShape::Arrow;
}

void DesktopWindow::movePointer(PixelPoint position) {
    const PixelRect target = viewport_.toWindow({position.y, position.x, 1, 1});
    // Without the focus the pointer is left alone, since the user is busy elsewhere.
    if (window_ && focused_) sdl().SDL_WarpMouseInWindow(handle(), target.left, target.top);
}

void DesktopWindow::setMenuBar(Menu bar) {
    const int height = menu_.barHeight();
    menu_.setBar(std::move(bar));
    // The window grows or shrinks with the bar, so that the picture keeps its room.
    if (menu_.barHeight() != height) resizeContent(contentSize_);
}

void DesktopWindow::setLargeButtons(bool large) {
    const int height = menu_.barHeight();
    menu_.setLarge(large);
    if (menu_.barHeight() != height) resizeContent(contentSize_);
}

void DesktopWindow::showPopupMenu(Menu menu, PixelPoint position, MenuView::PopupEnd onEnd) {
    // Must come first: opening the window lays it out, and the conversion below depends on where
    // the viewport lies.
    bringToUser();
    const PixelRect corner = viewport_.toWindow({position.y, position.x, 1, 1});
    menu_.openPopup(std::move(menu), {corner.top, corner.left}, std::move(onEnd));
}

void DesktopWindow::showBox(MessageBox box, std::function<void(int)> onAnswer) {
    bringToUser();
    menu_.close();
    menu_.pointerLeft();
    // Boxes are answered in the order in which they came. A new one waits behind those already
    // there.
    boxes_.push_back({BoxView(std::move(box), fonts_), std::move(onAnswer)});
    layOut();
}

void DesktopWindow::closeAnsweredBox() {
    if (boxes_.empty() || !boxes_.front().view.answer()) return;
    // The answer is passed on before the box is removed, as both the function and the answer live
    // in it.
    boxes_.front().onAnswer(*boxes_.front().view.answer());
    boxes_.pop_front();
    layOut();
}

void DesktopWindow::dismissDialogs() {
    menu_.close();
    // The list is emptied before the answers go out. Each box is answered with 0, whatever its
    // buttons are.
    for (const OpenBox& box : std::exchange(boxes_, {})) box.onAnswer(0);
    damage_ = PixelRect::of(frame_.size);
}

// Input

void DesktopWindow::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(translateKeyEvent(event.key)); break;
        case SDL_TEXTINPUT: handleText(event.text.text); break;
        case SDL_MOUSEMOTION: handleMotion({event.motion.y, event.motion.x}); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: handleButton(event.button); break;
        case SDL_MOUSEWHEEL:
            // A purely horizontal turn has 0 here and is ignored.
            if (event.wheel.y != 0) handleWheel(event.wheel.y > 0);
            break;
        case SDL_DROPFILE: handleDrop(); break;
        default: break;
    }
    // Done after the event and not inside the box's own methods, which would otherwise be running
    // in a box that is being removed.
    closeAnsweredBox();
}

void DesktopWindow::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: layOut(); break;
        case SDL_WINDOWEVENT_EXPOSED: damage_ = PixelRect::of(frame_.size); break;
        case SDL_WINDOWEVENT_LEAVE: menu_.pointerLeft(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            // Alt may be released while another window has the focus, so its press no longer
            // counts as the start of a tap.
            altAlone_ = false;
            if (!focused_) menu_.close();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // Hiding minimises the window as well, and this event must not turn the hidden state
            // into a plain minimised one.
            if (state_ != ShowState::Hidden) state_ = ShowState::Minimised;
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            // A window restored from the task bar may come back maximised, so the flags decide and
            // not the event.
            state_ = (sdl().SDL_GetWindowFlags(handle()) & SDL_WINDOW_MAXIMIZED) != 0 ? ShowState::Maximised
                                                                                      : ShowState::Normal;
            applyTitle();
            break;
        case SDL_WINDOWEVENT_MOVED:
            // Putting the window back causes another such event. The comparison ends the exchange
            // once the place is right.
            if (pinnedAt_ && *pinnedAt_ != PixelPoint{event.data2, event.data1}) {
                sdl().SDL_SetWindowPosition(handle(), pinnedAt_->x, pinnedAt_->y);
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // Closing the window counts as cancelling the box. `closeAnsweredBox` delivers that
            // answer at the end of the same event, and the program gets no close request.
            if (!boxes_.empty()) return boxes_.front().view.cancel();
            menu_.close();
            sink_.onCloseRequest(pointer_.window);
            break;
        default: break;
    }
}

void DesktopWindow::handleKey(const KeyEvent& event) {
    // SDL sends the text after the key press that caused it. The flag tells `handleText` to drop
    // that text when the key itself is passed on.
    dropText_ = replacesText(event);
    // The flag is set by pressing Alt without Shift or Control and cleared by any other key event.
    // Alt down, Alt up is a tap; Alt down, F down, F up, Alt up is not, since F has cleared it.
    const bool altTapped = std::exchange(altAlone_, event.key == Key::Alt && event.pressed && !event.modifiers.shift &&
                                                        !event.modifiers.control) &&
                           event.key == Key::Alt && !event.pressed;
    // Modifiers and releases always get through, so that the program never finds a key stuck.
    if (!dropText_) {
        // SDL releases held keys by itself when the focus goes, which would make switching windows
        // with Alt look like a tap. Hence the question who has the focus now.
        if (altTapped && boxes_.empty() && sdl().SDL_GetKeyboardFocus() == handle()) menu_.toggleKeyboard();
        return sink_.onKey(event);
    }
    menu_.hideTooltip();
    if (!boxes_.empty()) return boxes_.front().view.pressKey(event);
    // An access key works with the menu closed too. If the menu does not take it, the key goes the
    // usual way.
    if (event.key == Key::Character && event.modifiers.alt && menu_.typeAccessKey(event.character)) return;
    menu_.active() ? menu_.pressKey(event.key) : sink_.onKey(event);
}

void DesktopWindow::handleText(std::string_view text) {
    if (std::exchange(dropText_, false)) return;
    menu_.hideTooltip();
    // One event may bring several characters, and each is routed anew, since the one before may
    // have closed the menu. While a menu is open, a character that it does not take is dropped.
    while (!text.empty()) {
        const char32_t character = takeCharacter(text);
        if (!boxes_.empty()) {
            boxes_.front().view.type(character);
        } else if (!menu_.active()) {
            sink_.onText(character);
        } else if (!menu_.typeAccessKey(character) && !menu_.hasOpenMenu()) {
            // Alt was touched by accident, and the user goes on typing.
            menu_.close();
            sink_.onText(character);
        }
    }
}

void DesktopWindow::handleMotion(PixelPoint position) {
    pointerInWindow_ = position;
    if (!boxes_.empty()) return boxes_.front().view.pointerMoved(position);
    // A scroll bar keeps the pointer until the button is released, even when the pointer leaves
    // it.
    if (viewport_.dragging()) return viewport_.drag(position);
    // A drag that began in the picture goes on to the program when it crosses the bar, unless the
    // menu is active.
    if (menu_.wantsPointer(position) && (!programHoldsButton() || menu_.active())) return menu_.pointerMoved(position);
    menu_.pointerLeft();
    pointer_.position = viewport_.toBitmap(position);
    sink_.onPointer(pointer_);
}

/// The drop brings no position, and the pointer may not have been seen over the window while it was dragged.
void DesktopWindow::handleDrop() {
    PixelPoint desktop;
    PixelPoint corner;
    sdl().SDL_GetGlobalMouseState(&desktop.x, &desktop.y);
    sdl().SDL_GetWindowPosition(handle(), &corner.x, &corner.y);
    // A copy, so that the place remembered for ordinary pointer events stays as it was.
    PointerEvent dropped = pointer_;
    // Desktop position minus window corner gives the place in the window: x 500 with the corner at
    // 400 is 100.
    dropped.position = viewport_.toBitmap({desktop.y - corner.y, desktop.x - corner.x});
    sink_.onDrop(dropped);
}

/// The program sees the release of just those buttons whose press it has seen.
void DesktopWindow::reportButton(int button, bool down) {
    if (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT && button != SDL_BUTTON_MIDDLE) return;
    bool& held = button == SDL_BUTTON_LEFT    ? pointer_.left
                 : button == SDL_BUTTON_RIGHT ? pointer_.right
                                              : pointer_.middle;
    // A release without a press seen before changes nothing and ends here, which lets
    // `handleButton` report releases without checking.
    if (std::exchange(held, down) == down) return;
    pointer_.position = viewport_.toBitmap(pointerInWindow_);
    sink_.onPointer(pointer_);
}

void DesktopWindow::handleButton(const SDL_MouseButtonEvent& event) {
    const PixelPoint position = pointerInWindow_ = {event.y, event.x};
    const bool down = event.state == SDL_PRESSED;
    const bool left = event.button == SDL_BUTTON_LEFT;
    // A click while Alt is held makes it more than a tap.
    altAlone_ = false;
    // Comes before the routing below. If a box or menu has opened since the press, the program
    // still learns that the button is up.
    if (!down) reportButton(event.button, false);

    if (!boxes_.empty()) {
        BoxView& box = boxes_.front().view;
        if (left) down ? box.pointerPressed(position) : box.pointerReleased(position);
    } else if (viewport_.dragging()) {
        if (left && !down) viewport_.release();
    } else if (menu_.wantsPointer(position)) {
        // Buttons other than the left one matter to the menu only while it is active.
        if (left || menu_.active()) down ? menu_.pointerPressed(position) : menu_.pointerReleased(position);
    } else if (down && !(left && viewport_.press(position))) {
        // The middle button also brings the caret into view, and the program sees the press all
        // the same.
        if (event.button == SDL_BUTTON_MIDDLE) viewport_.scrollIntoView(viewport_.caret());
        reportButton(event.button, true);
    }
}

void DesktopWindow::handleWheel(bool up) {
    // Turning the wheel up moves towards the first line, so the number is negative: one step up is
    // -3.
    if (!boxes_.empty()) return boxes_.front().view.scrollBy(up ? -kLinesPerWheelStep : kLinesPerWheelStep);
    menu_.active() ? menu_.pressKey(up ? Key::Up : Key::Down) : sink_.onWheel(up);
}

// Painting

std::optional<DesktopWindow::Clock::time_point> DesktopWindow::blinkCaret() {
    const bool wanted = focused_ && boxes_.empty() && !viewport_.caret().empty();
    // Whole intervals since the caret last moved. After 1200 ms that is 2, which is even, so the
    // caret is lit, and the next change is due at 3 * 530 = 1590 ms. From 20 changes on, at 10600
    // ms, it stays lit and no further wake-up is asked for.
    const auto changes = (Clock::now() - caretMovedAt_) / kBlinkInterval;
    viewport_.showCaret(wanted && (changes % 2 == 0 || changes >= kBlinks));
    if (!wanted || changes >= kBlinks) return std::nullopt;
    return caretMovedAt_ + (changes + 1) * kBlinkInterval;
}

void DesktopWindow::paint(PixelRect area) {
    // Fetched for each painting, since SDL discards the surface when the window changes size.
    SDL_Surface* surface = sdl().SDL_GetWindowSurface(handle());
    if (!surface) return;
    const Painter painter = Painter(frame_).clipped(area);
    // From back to front: the menu may cover the picture, and the box covers both.
    viewport_.paint(painter);
    menu_.paint(painter);
    if (!boxes_.empty()) boxes_.front().view.paint(painter);

    const SDL_Rect source{area.left, area.top, area.width, area.height};
    // The blit cuts this rectangle to what was really copied, and that is then sent to the screen.
    // `source` has to stay as it is.
    SDL_Rect target = source;
    sdl().SDL_UpperBlit(surfaceOver(frame_).get(), &source, surface, &target);
    sdl().SDL_UpdateWindowSurfaceRects(handle(), &target, 1);
}

std::optional<DesktopWindow::Clock::time_point> DesktopWindow::refresh() {
    if (!window_) return std::nullopt;
    // The passing of time and the caret may cause damage, so both come before it is collected;
    // otherwise it would wait for the next frame.
    menu_.passTime();
    const auto blink = blinkCaret();
    PixelRect area = std::exchange(damage_, {}).united(viewport_.takeDamage()).united(menu_.takeDamage());
    if (!boxes_.empty()) area = area.united(boxes_.front().view.takeDamage());
    area = area.intersected(PixelRect::of(frame_.size));
    if (!area.empty()) paint(area);

    const auto tooltip = menu_.deadline();
    // An empty optional counts as less than any time, so the minimum of the two alone would lose
    // the only deadline. It is taken just when both are there.
    return blink && tooltip ? std::min(blink, tooltip) : blink ? blink : tooltip;
}

}  // namespace tuvak::host
