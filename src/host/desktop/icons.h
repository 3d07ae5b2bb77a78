#pragma once

#include "host/desktop/painter.h"

/// Our own symbols, drawn from lines at any size. Each fills a square.
namespace tuvak::host {

enum class IconLook { Normal, Greyed };

void drawIcon(Painter& painter, Icon icon, PixelRect square, IconLook look = IconLook::Normal);
void drawBoxIcon(Painter& painter, BoxIcon icon, PixelRect square);

}  // namespace tuvak::host
