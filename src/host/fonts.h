#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The fonts installed on the system. All sizes are pixels.
namespace tuvak::host {

struct FontRequest {
    std::string family;  ///< a family that is not installed gets the system's substitute
    int height = 16;     ///< positive: the height of a line; negative: the size of the em square
    int width = 0;       ///< the average width of a character; 0 keeps the design's proportions
    bool bold = false;
    bool italic = false;
    bool monospace = false;  ///< a substitute must have a fixed pitch
    bool smooth = false;     ///< anti-aliased glyphs; otherwise every pixel is 0 or 255
};

struct GlyphImage {
    int height = 0;
    int width = 0;
    int left = 0;  ///< from the pen to the first column
    int top = 0;   ///< rows above the base line
    int advance = 0;
    std::vector<std::uint8_t> coverage;  ///< a byte for each pixel, top row first
};

/// One face at one size. Different fonts may be used by different threads.
class Font {
public:
    virtual ~Font() = default;

    [[nodiscard]] virtual int ascent() const = 0;
    [[nodiscard]] virtual int descent() const = 0;
    /// Renders a character; nothing when the face lacks it. The caller keeps what it needs again.
    [[nodiscard]] virtual std::optional<GlyphImage> render(char32_t character) = 0;
};

/// The installed font nearest to the request; null only when the system has no usable font.
std::unique_ptr<Font> openFont(const FontRequest& request);

}  // namespace tuvak::host
