#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The attributes of printed pages: a page shows only those of a short list, each as the list says, and all others in
// one fallback attribute.

namespace tuvak::inline utilities {

/// Attributes here are in the form that programs write (intensity, background, foreground).
struct AttributeMap {
    static constexpr std::size_t kEntries = 10;
    using Table = std::array<std::uint16_t, kEntries>;

    Table codes{};
    Table values{};
    std::uint16_t fallback = 0;

    /// An attribute that is not listed, or that is already in force, takes the fallback.
    [[nodiscard]] std::uint16_t mapped(std::uint16_t attribute, std::uint16_t current) const;
};

/// The list for paper, or for the screen, where a display of a configured type has a list of its own. Each listed
/// attribute stands for itself.
[[nodiscard]] AttributeMap chosenAttributeMap(bool onScreen, bool typedDisplay);

/// Each attribute code of a line through the map; at the line's start no attribute is in force.
[[nodiscard]] std::string mapAttributeCodes(std::string_view line, const AttributeMap& map);

}  // namespace tuvak::inline utilities
