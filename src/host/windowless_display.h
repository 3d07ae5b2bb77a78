#pragma once

// What a display without windows of its own does with the requests about windows: the text of the screen is all that it
// shows, so a window is the whole work area, and only the state that a program may ask back is kept.

#include <atomic>
#include <memory>
#include <string_view>

#include "host/display.h"

namespace tuvak::host {

class WindowlessDisplay : public Display {
public:
    void openWindow(WindowId, const WindowOptions&) override {}
    void closeWindow(WindowId) override {}
    void setTitle(WindowId, std::string_view) override {}
    void setShowState(WindowId, ShowState state) override { showState_ = state; }
    void setTrayTip(WindowId, std::string_view) override {}
    ShowState showState(WindowId) override { return showState_; }
    void moveWindow(WindowId, PixelPoint) override {}
    PixelRect windowRect(WindowId) override { return workArea(); }
    void fitWindow(WindowId, PixelRect) override {}
    void setMovable(WindowId, bool) override {}
    void setIcon(WindowId, std::shared_ptr<const Image>) override {}
    void present(WindowId, const PixelView&, PixelRect) override {}
    void scrollIntoView(WindowId, PixelRect) override {}
    void setOverlay(WindowId, std::shared_ptr<const Image>, PixelPoint) override {}
    void setPointerShape(WindowId, PointerShape) override {}
    void setLargeButtons(bool) override {}
    void hideTooltip() override {}

private:
    std::atomic<ShowState> showState_{ShowState::Normal};
};

}  // namespace tuvak::host
