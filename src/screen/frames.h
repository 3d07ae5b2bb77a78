#pragma once

#include <optional>
#include <string_view>

#include "screen/text_window.h"

// The sides of the current text window, and windows that are opened with them.

namespace tuvak::inline screen {

/// A framed window with a title and a bottom text.
struct TitledWindow {
    Rect area;
    CellAttribute attribute = 0;
    unsigned flags = window_flag::kAllSides;
    CellAttribute frameAttribute = 0;
    std::string_view title;
    std::string_view bottomText;
    int extraTitleRoom = 0;  ///< panels only
};

/// Opens the window, in graphic mode as a panel, and draws its frame. False as for `openTextWindow`.
[[nodiscard]] bool showTextWindow(const TitledWindow& request);

/// The width of the ridge around a panel.
constexpr int kPanelBorder = 60;
int panelBarHeight(CellAttribute frameAttribute);
/// Opens a panel whose outer rectangle is exactly the area. It has a bar for each text that is not empty.
[[nodiscard]] bool openPanel(const TitledWindow& request);

/// The strip that the top or the bottom side of the current window takes, or would take.
Rect windowSideRect(unsigned side);

/// Each draws one side, if the window has it. The attribute becomes the window's frame attribute, except in a panel.
void drawWindowTopSide(CellAttribute attribute, std::string_view title, Alignment alignment = Alignment::Centred);
void drawWindowBottomSide(CellAttribute attribute, std::string_view text, Alignment alignment = Alignment::Centred);
void drawWindowLeftSide(CellAttribute attribute);
void drawWindowRightSide(CellAttribute attribute);

/// Gives the current window a side that it lacks, which takes a cell from its edges. A window without a frame style
/// gets `style`.
void addWindowSide(unsigned side, unsigned style = window_flag::kDoubleFrame);

/// The width that a window needs to show a title.
int measureWindowTitle(unsigned flags, std::string_view title, CellAttribute attribute);

/// Redraw the current window as a raised plate and move its edges inside: with the title in a panel at the left, or
/// with a title band above a sunken field.
void drawSideTitledFrame(std::string_view title, CellAttribute attribute, CellAttribute frameAttribute);
void drawDialogFrame(std::string_view title, CellAttribute attribute, CellAttribute frameAttribute);

/// Where the close button of the current window is; empty when it has none.
Rect closeButtonRect();

/// Puts aside what the title bar of the current window shows, unless that is done already; puts it back; forgets it.
enum class TitleBarCopy { Save, Restore, Drop };

}  // namespace tuvak::inline screen
