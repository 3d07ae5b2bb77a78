#pragma once

#include <memory>

#include "host/desktop/sdl_library.h"
#include "host/display.h"

namespace tuvak::host {

struct SdlDeleter {
    void operator()(SDL_Window* window) const { sdl().SDL_DestroyWindow(window); }
    void operator()(SDL_Surface* surface) const { sdl().SDL_FreeSurface(surface); }
    void operator()(SDL_Cursor* cursor) const { sdl().SDL_FreeCursor(cursor); }
    void operator()(char* text) const { sdl().SDL_free(text); }
};
using SdlWindow = std::unique_ptr<SDL_Window, SdlDeleter>;
using SdlSurface = std::unique_ptr<SDL_Surface, SdlDeleter>;
using SdlCursor = std::unique_ptr<SDL_Cursor, SdlDeleter>;
using SdlText = std::unique_ptr<char, SdlDeleter>;

constexpr Uint32 kImageFormat = SDL_PIXELFORMAT_XRGB8888;

/// A surface that uses the image's own pixels.
inline SdlSurface surfaceOver(Image& image) {
    const int rowBytes = image.size.width * SDL_BYTESPERPIXEL(kImageFormat);
    return SdlSurface(sdl().SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.size.width, image.size.height,
                                                               SDL_BITSPERPIXEL(kImageFormat), rowBytes, kImageFormat));
}

}  // namespace tuvak::host
