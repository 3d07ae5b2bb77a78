#include "host/desktop/pictures.h"

#include "host/desktop/icons.h"
#include "host/desktop/sdl.h"

namespace tuvak::host {
namespace {

constexpr std::size_t kLargestFile = std::size_t{1} << 28;
constexpr Colour kAllChannels = 0xFFFFFF;

constexpr int kEmblemSize = 100;
constexpr int kNameSize = 48;
constexpr int kCaptionSize = 16;
constexpr int kSpacing = 10;
constexpr int kStripeHeight = 6;

}  // namespace

std::optional<Image> decodeBitmap(std::string_view bytes, std::optional<PixelSize> size) {
    if (bytes.empty() || bytes.size() > kLargestFile || !sdl().loaded) return std::nullopt;
    // SDL keeps the text of a thread's last error for the thread, and frees it only for threads of its own making.
    const struct ForgetThreadState {
        ~ForgetThreadState() { sdl().SDL_TLSCleanup(); }
    } forget;
    const SdlSurface loaded(
        sdl().SDL_LoadBMP_RW(sdl().SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), SDL_TRUE));
    const SdlSurface converted(loaded ? sdl().SDL_ConvertSurfaceFormat(loaded.get(), kImageFormat, 0) : nullptr);
    if (!converted) return std::nullopt;

    Image image = makeImage(size.value_or(PixelSize{converted->h, converted->w}));
    if (sdl().SDL_UpperBlitScaled(converted.get(), nullptr, surfaceOver(image).get(), nullptr) != 0)
        return std::nullopt;
    for (Colour& pixel : image.pixels) pixel &= kAllChannels;
    return image;
}

Image drawTitlePicture(PixelSize size, std::string_view name, std::string_view caption) {
    Image image = makeImage(size);
    Painter painter(image);
    for (int y = 0; y < size.height; ++y) {
        painter.fill({y, 0, 1, size.width}, mix(theme::kSurface, theme::kHover, static_cast<double>(y) / size.height));
    }
    painter.fill({size.height - kStripeHeight, 0, kStripeHeight, size.width}, theme::kAccent);

    UiFont large(kNameSize, UiFont::Weight::Bold);
    UiFont small(kCaptionSize, UiFont::Weight::Regular);
    int top = (size.height - kEmblemSize - kSpacing - large.lineHeight() - small.lineHeight()) / 2;
    drawIcon(painter, Icon::Application, {top, (size.width - kEmblemSize) / 2, kEmblemSize, kEmblemSize});
    top += kEmblemSize + kSpacing;
    painter.drawText(large, {top, (size.width - large.width(name)) / 2}, name, theme::kText);
    top += large.lineHeight();
    painter.drawText(small, {top, (size.width - small.width(caption)) / 2}, caption, theme::kSoftText);
    return image;
}

}  // namespace tuvak::host
