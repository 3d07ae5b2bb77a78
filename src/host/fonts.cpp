/*
 * Opens an installed font at a pixel size and renders its characters into coverage bytes. openFont
 * asks Fontconfig for a file, opens it with FreeType, sets the size, and hands the face to a font
 * object that closes it in the end. All faces come from one FreeType library, so opening and
 * closing them take the same process-wide lock. Rendering takes none, and a single font must
 * therefore not be used by two threads at once.
 */
#include "host/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "host/process_state.h"

namespace tuvak::host {
namespace {

constexpr int kSubpixels = 64;  // FreeType's lengths are 26.6 fixed point
// Caps the requested height and width; selectStrike also uses it as a penalty, which works because
// no requested size exceeds it.
constexpr int kLargestSize = 1000;
constexpr int kUsualSize = 16;
constexpr std::uint8_t kFullInk = 255;

// Initialised on first use and kept for the life of the process. A failure is remembered as null,
// and openFont then returns null each time.
FT_Library library() {
    static const FT_Library instance = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return instance;
}

// Adds half a pixel before dividing: 11.5 pixels are 736, and (736 + 32) / 64 gives 12.
int roundedPixels(FT_Pos length) { return static_cast<int>((length + kSubpixels / 2) / kSubpixels); }

struct FontFile {
    std::string path;
    int index = 0;
};

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// The order of the families is their order of preference, so "monospace" comes into play only
// behind the family asked for.
std::optional<FontFile> matchFont(const FontRequest& request, int size) {
    const Pattern wanted(FcPatternCreate(), FcPatternDestroy);
    if (!wanted) return std::nullopt;
    const auto addFamily = [&](const char* name) {
        FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
    };
    addFamily(request.family.c_str());
    if (request.monospace) addFamily("monospace");
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(wanted.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(wanted.get(), FC_PIXEL_SIZE, size);
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());

    FcResult result{};
    const Pattern found(FcFontMatch(nullptr, wanted.get(), &result), FcPatternDestroy);
    FcChar8* path = nullptr;
    if (!found || FcPatternGetString(found.get(), FC_FILE, 0, &path) != FcResultMatch) return std::nullopt;
    FontFile file{reinterpret_cast<const char*>(path)};
    // One file may hold several faces. If the pattern has no index, the 0 set by default stays.
    FcPatternGetInteger(found.get(), FC_INDEX, 0, &file.index);
    return file;
}

/// Takes the largest size of a bitmap font that is not too high, else the smallest.
[[nodiscard]] bool selectStrike(FT_Face face, int height) {
    if (face->num_fixed_sizes < 1) return false;
    // Strikes that are too high rank behind all that fit. For height 14, strikes of 13, 16 and 20
    // score 1, 1002 and 1006, so 13 wins; for height 10 they score 1003, 1006 and 1010, and the
    // smallest wins.
    const auto distance = [&](int strike) {
        const int excess = face->available_sizes[strike].height - height;
        return excess > 0 ? kLargestSize + excess : -excess;
    };
    int best = 0;
    for (int strike = 1; strike < face->num_fixed_sizes; ++strike) {
        if (distance(strike) < distance(best)) best = strike;
    }
    return FT_Select_Size(face, best) == 0;
}

// Turns a line height into the em size that FreeType wants. With 2048 units to the em and 2400
// from descender to ascender, a line of 16 pixels gives 16 * 2048 / 2400 = 13. A height of zero or
// less means that `size` is the em already.
[[nodiscard]] bool scaleOutlines(FT_Face face, const FontRequest& request, int size) {
    const int lineUnits = std::max(1, face->ascender - face->descender);
    const int emHeight = request.height > 0 ? std::max(1, size * face->units_per_EM / lineUnits) : size;
    int emWidth = emHeight;
    // The advance of 'x' stands for the average width. For 8 pixels and an advance of 1100 in 2048
    // units, the em becomes 14 wide. A face without a usable 'x' keeps its proportions.
    if (request.width > 0 && FT_Load_Char(face, 'x', FT_LOAD_NO_SCALE) == 0 && face->glyph->advance.x > 0) {
        const long width = std::min(request.width, kLargestSize);
        emWidth = static_cast<int>(std::max(1L, width * face->units_per_EM / face->glyph->advance.x));
    }
    return FT_Set_Pixel_Sizes(face, emWidth, emHeight) == 0;
}

// Sole owner of the face, hence not copyable. The face must have its size set before construction,
// because the constructor reads the scaled metrics.
class FreeTypeFont final : public Font {
public:
    FreeTypeFont(FT_Face face, const FontRequest& request) : face_(face), smooth_(request.smooth) {
        // FreeType counts the descender as negative below the base line; here it becomes a
        // positive distance.
        descent_ = roundedPixels(-face->size->metrics.descender);
        const bool lineHeightGiven = request.height > 0 && FT_IS_SCALABLE(face);
        // Taking the ascent as the remainder makes both add up to exactly the line height asked
        // for, whatever the rounding: 16 with a descent of 3 leaves 13. A bitmap strike may differ
        // from that height and keeps its own ascent.
        ascent_ = lineHeightGiven ? std::min(request.height, kLargestSize) - descent_
                                  : roundedPixels(face->size->metrics.ascender);
    }
    ~FreeTypeFont() override {
        // Closing a face changes the shared library's list of faces, which openFont may be
        // changing on another thread.
        const std::lock_guard lock(hostProcess().fontLibraryLock);
        FT_Done_Face(face_);
    }
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    int ascent() const override { return ascent_; }
    int descent() const override { return descent_; }

    std::optional<GlyphImage> render(char32_t character) override {
        const FT_UInt index = FT_Get_Char_Index(face_, character);
        const int target = smooth_ ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO;
        // Index 0 is the face's sign for a missing character; it is reported as nothing instead of
        // drawn as a box.
        if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_RENDER | target) != 0) return std::nullopt;

        // The slot belongs to the face and is overwritten by the next load, so the pixels are
        // copied out below.
        const FT_GlyphSlotRec& slot = *face_->glyph;
        GlyphImage image{.height = static_cast<int>(slot.bitmap.rows),
                         .width = static_cast<int>(slot.bitmap.width),
                         .left = slot.bitmap_left,
                         .top = slot.bitmap_top,
                         .advance = roundedPixels(slot.advance.x)};
        image.coverage.reserve(static_cast<std::size_t>(image.height) * image.width);
        for (int row = 0; row < image.height; ++row) {
            // Rows are `pitch` bytes apart, which can differ from the width: a row may be padded,
            // or packed with eight pixels to a byte.
            const unsigned char* bytes = slot.bitmap.buffer + static_cast<std::ptrdiff_t>(row) * slot.bitmap.pitch;
            for (int column = 0; column < image.width; ++column) {
                image.coverage.push_back(coverageAt(slot.bitmap, bytes, column));
            }
        }
        return image;
    }

private:
    std::uint8_t coverageAt(const FT_Bitmap& bitmap, const unsigned char* row, int column) const {
        // The leftmost pixel is the highest bit: column 10 is tested in byte 1 with 0x80 >> 2,
        // that is 0x20.
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return row[column / 8] & 0x80 >> column % 8 ? kFullInk : 0;
        // Other formats, such as colour bitmaps, come out blank.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return 0;
        if (smooth_) return row[column];
        // Grey can turn up even without smoothing, and the image must then hold only 0 and 255:
        // 127 becomes 0, 128 becomes 255.
        return row[column] > kFullInk / 2 ? kFullInk : 0;
    }

    FT_Face face_;
    bool smooth_;
    int ascent_ = 0;
    int descent_ = 0;
};

}  // namespace

std::unique_ptr<Font> openFont(const FontRequest& request) {
    // A height of 0 gives 16, -24 gives 24, and 5000 is cut to 1000. The sign is read again from
    // the request in scaleOutlines.
    const int size = request.height == 0 ? kUsualSize : std::min(std::abs(request.height), kLargestSize);
    const std::lock_guard lock(hostProcess().fontLibraryLock);
    const auto file = matchFont(request, size);
    FT_Face face = nullptr;
    if (!file || !library() || FT_New_Face(library(), file->path.c_str(), file->index, &face) != 0) return nullptr;
    if (FT_IS_SCALABLE(face) ? scaleOutlines(face, request, size) : selectStrike(face, size)) {
        // From here the font object closes the face; if sizing failed, it is closed below.
        return std::make_unique<FreeTypeFont>(face, request);
    }
    FT_Done_Face(face);
    return nullptr;
}

}  // namespace tuvak::host

#ifdef __SANITIZE_ADDRESS__
/// Fontconfig, and the desktop's message bus under SDL, keep their state for the life of the process in a way that the
/// leak checker cannot follow.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libdbus-1\n"; }
// Keeps the leak checker from listing the suppressions it matched at exit. Its runtime looks these
// hooks up by name, hence the C linkage.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
