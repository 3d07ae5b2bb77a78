#include "screen/window_measures.h"

#include <algorithm>
#include <array>
#include <utility>

#include "screen/text_window.h"
#include "screen/virtual_area.h"

namespace tuvak::inline screen {
namespace {

using Measure = int (*)(const TextWindow&);

int pixels(int tenths) { return tenths / kTenthsPerPixel; }
int rows(const TextWindow& window, int tenths) { return window.cell.height > 0 ? tenths / window.cell.height : 0; }
int columns(const TextWindow& window, int tenths) { return window.cell.width > 0 ? tenths / window.cell.width : 0; }

// Without a virtual area the content is just as large as the window, so the measures of both
// agree.
Size contentSize(const TextWindow& window) {
    return window.virtualArea ? window.virtualArea->size : Size{window.edges.height(), window.edges.width()};
}
Point scrolledBy(const TextWindow& window) { return window.virtualArea ? window.virtualArea->view : Point{}; }

/// The order follows the letters of the names; the reference lists the same table.
constexpr std::array<std::pair<std::string_view, Measure>, 24> kMeasures{{
    {"tr", [](const TextWindow& w) { return rows(w, w.edges.top); }},
    {"ts", [](const TextWindow& w) { return columns(w, w.edges.left); }},
    {"gr", [](const TextWindow& w) { return pixels(w.edges.top); }},
    {"gs", [](const TextWindow& w) { return pixels(w.edges.left); }},
    {"mr", [](const TextWindow& w) { return rows(w, w.edges.height()); }},
    {"ms", [](const TextWindow& w) { return columns(w, w.edges.width()); }},
    {"fr", [](const TextWindow& w) { return rows(w, w.outer.height); }},
    {"fs", [](const TextWindow& w) { return columns(w, w.outer.width); }},
    {"fb", [](const TextWindow& w) { return pixels(w.edges.left - w.outer.left); }},
    {"rs", [](const TextWindow& w) { return rows(w, contentSize(w).height); }},
    {"pr", [](const TextWindow& w) { return rows(w, w.cursor.row - w.home().row); }},
    {"ps", [](const TextWindow& w) { return columns(w, w.cursor.column - w.home().column); }},
    {"hr", [](const TextWindow& w) { return pixels(w.edges.height()); }},
    {"hs", [](const TextWindow& w) { return pixels(w.edges.width()); }},
    {"mn", [](const TextWindow& w) { return pixels(w.margin); }},
    {"rh", [](const TextWindow& w) { return pixels(w.cell.height); }},
    {"rd", [](const TextWindow& w) { return pixels(w.cell.descent); }},
    {"rf", [](const TextWindow& w) { return pixels(w.cell.ascent()); }},
    {"sf", [](const TextWindow& w) { return columns(w, contentSize(w).width); }},
    {"bf", [](const TextWindow& w) { return pixels(w.cell.width); }},
    {"sr", [](const TextWindow& w) { return rows(w, scrolledBy(w).row); }},
    {"ss", [](const TextWindow& w) { return columns(w, scrolledBy(w).column); }},
    {"rp", [](const TextWindow&) { return screenState().textSize.height; }},
    {"sp", [](const TextWindow&) { return screenState().textSize.width; }},
}};

int measuredIndex(MeasuredWindow which) {
    const int current = currentTextWindowIndex();
    if (which == MeasuredWindow::Current) return current;
    const auto& order = textWindows().displayOrder;
    const auto place = std::ranges::find(order, current);
    // The list runs from the back to the front. In the order 4, 1, 7 the window behind 7 is 1, and
    // behind 4 there is none. A current window that is not in the list has none either.
    return place == order.end() || place == order.begin() ? kNoWindow : *(place - 1);
}

}  // namespace

std::optional<int> windowMeasure(std::string_view letters, MeasuredWindow which) {
    const auto entry = std::ranges::find(kMeasures, letters, &std::pair<std::string_view, Measure>::first);
    // Unknown letters give nothing, which differs from the 0 of a missing window.
    if (entry == kMeasures.end()) return std::nullopt;
    const int index = measuredIndex(which);
    static const TextWindow kAbsent{.cell = {0, 0, 0}};
    return entry->second(index == kNoWindow ? kAbsent : textWindow(index));
}

}  // namespace tuvak::inline screen
