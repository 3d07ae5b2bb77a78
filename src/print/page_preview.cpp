#include "print/page_preview.h"

#include <algorithm>
#include <iterator>

#include "interp/output_options.h"
#include "print/bitmap_surface.h"
#include "print/page_background.h"
#include "print/page_pictures.h"
#include "print/print_line_walker.h"
#include "print/printer_driver.h"
#include "runtime/error_report.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/virtual_area.h"

namespace tuvak::inline print {
namespace {

/// What lies beside the sheet.
constexpr Rgb kDeskRgb = greyRgb(128);
constexpr int kScrollParts = 4;
/// With a zoom, the arrows move by a sixth of the sheet across and a twelfth of it down.
constexpr int kZoomedAcrossParts = 6;
constexpr int kZoomedDownParts = 12;
/// In percent; the sheet starts at its own size, which is no zoom.
constexpr int kZooms[] = {25, 50, 100, 200, 400};
constexpr int kUnzoomed = 2;
constexpr int kZoomCount = static_cast<int>(std::size(kZooms));

enum class PageAnswer { Next, Cancel };

/// The part of the page that the window shows, and the keys that move it.
class PageView {
public:
    PageView(PixelSize page, PixelSize window) : page_(page), window_(window) {}

    /// Where the sheet lies, at its zoom, measured from the window's corner.
    PixelRect sheet() const { return {-corner_.row, -corner_.column, zoomed().height, zoomed().width}; }

    /// False for a key that is no scroll key.
    bool move(KeyCode key) {
        const bool isZoomed = zoom_ != kUnzoomed;
        const int down = std::max(1, isZoomed ? zoomed().height / kZoomedDownParts : window_.height / kScrollParts);
        const int across = std::max(1, isZoomed ? zoomed().width / kZoomedAcrossParts : window_.width / kScrollParts);
        switch (key) {
            case key::kHome: corner_.row = 0; break;
            case key::kEnd: corner_.row = lowest(); break;
            case key::kPageUp: corner_.column = 0; break;
            case key::kPageDown: corner_.column = rightmost(); break;
            case key::kUp: corner_.row -= down; break;
            case key::kDown: corner_.row += down; break;
            case key::kLeft: corner_.column -= across; break;
            case key::kRight: corner_.column += across; break;
            case '+': zoom_ = std::min(zoom_ + 1, kZoomCount - 1); break;
            case '-':
            case key::kInsert: zoom_ = std::max(zoom_ - 1, 0); break;
            default: return false;
        }
        corner_ = {std::clamp(corner_.row, 0, lowest()), std::clamp(corner_.column, 0, rightmost())};
        return true;
    }

private:
    PixelSize zoomed() const {
        return {page_.height * kZooms[zoom_] / kZooms[kUnzoomed], page_.width * kZooms[zoom_] / kZooms[kUnzoomed]};
    }
    int lowest() const { return std::max(0, zoomed().height - window_.height); }
    int rightmost() const { return std::max(0, zoomed().width - window_.width); }

    PixelSize page_;
    PixelSize window_;
    PixelPoint corner_;
    int zoom_ = kUnzoomed;
};

PageAnswer showPage(const Picture& page) {
    const DrawingTarget target(DrawingTarget::Layer::Screen);
    if (!target) return PageAnswer::Next;
    Picture& screen = target.canvas().pixels();
    const Picture saved = screen;
    PageView view(page.size(), screen.size());
    KeyCode key = key::kNone;
    do {
        screen.fill(screen.bounds(), kDeskRgb);
        screen.pasteScaled(page, view.sheet(), screen.bounds());
        target.changed(screen.bounds());
        key = getKey();
    } while (view.move(key));
    screen.paste(saved, {});
    target.changed(screen.bounds());
    return key == key::kEscape ? PageAnswer::Cancel : PageAnswer::Next;
}

class PagePreview final : public PrintDevice {
public:
    explicit PagePreview(const OutputOptions& options)
        : surface_(bitmapPageGeometry(), [](const Picture& page, int) { return show(page); }), walker_(surface_) {
        background_.install(walker_, options);
    }

    bool beginPage() override { return walker_.beginPage(); }
    bool write(std::string_view text) override { return walker_.write(text); }
    bool finish() override { return walker_.endPage(); }

private:
    static bool show(const Picture& page) {
        // A driver written for a printer of one colour sees its pages in black and white.
        const bool monochrome = printerDriver().pageDriver;
        if (showPage(monochrome ? blackAndWhite(page) : page) == PageAnswer::Next) return true;
        raiseRuntimeError(Error::PreviewCancelled);
        return false;
    }

    BitmapSurface surface_;
    PrintLineWalker walker_;
    PageBackground background_;
};

}  // namespace

bool isPagePreviewTarget(const OutputOptions& options) { return options.printFile.mode != 0 && !options.file.isOpen(); }

std::unique_ptr<PrintDevice> openPagePreview(const OutputOptions& options) {
    return std::make_unique<PagePreview>(options);
}

}  // namespace tuvak::inline print
