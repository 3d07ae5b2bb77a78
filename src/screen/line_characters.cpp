/*
 * Translates between line-drawing characters and the arms by which they leave a cell, in both
 * directions from one table. A character's position in its family's string encodes its arms, so
 * both functions depend on the order of those strings.
 */
#include "screen/line_characters.h"

#include <string_view>

namespace tuvak::inline screen {
namespace {

/// A grid of three by three junctions, then the two straight lines.
struct LineFamily {
    Arm horizontal;
    Arm vertical;
    std::u16string_view characters;
};

constexpr LineFamily kFamilies[] = {
    {kSingleArm, kSingleArm, u"┌┬┐├┼┤└┴┘─│"},
    {kDoubleArm, kDoubleArm, u"╔╦╗╠╬╣╚╩╝═║"},
    {kSingleArm, kDoubleArm, u"╓╥╖╟╫╢╙╨╜─║"},
    {kDoubleArm, kSingleArm, u"╒╤╕╞╪╡╘╧╛═│"},
};
constexpr std::size_t kGridSide = 3;
constexpr std::size_t kHorizontalLine = 9;
constexpr std::size_t kVerticalLine = 10;

/// The place in the grid along one axis, by the arms towards its start and its end.
std::size_t gridPlace(Arm back, Arm forward) { return back == kNoArm ? 0 : forward == kNoArm ? 2 : 1; }

}  // namespace

std::optional<Arms> armsOf(char16_t character) {
    for (const auto& [horizontal, vertical, characters] : kFamilies) {
        // A straight line stands in two families, but both give its axis the same arm, so the
        // first match will do.
        const std::size_t index = characters.find(character);
        if (index == characters.npos) continue;
        if (index == kHorizontalLine) return Arms{.left = horizontal, .right = horizontal};
        if (index == kVerticalLine) return Arms{.up = vertical, .down = vertical};
        // Row 0 has no arm up and row 2 none down, and columns work likewise: index 6 is row 2,
        // column 0, with arms up and right.
        const std::size_t row = index / kGridSide;
        const std::size_t column = index % kGridSide;
        return Arms{column > 0 ? horizontal : kNoArm, column < 2 ? horizontal : kNoArm, row > 0 ? vertical : kNoArm,
                    row < 2 ? vertical : kNoArm};
    }
    return std::nullopt;
}

char16_t characterOfArms(Arms arms) {
    if (arms.count() == 0) return u' ';
    // The bits of a single arm are contained in a double one, so 1 | 3 is 3 and selects the double
    // family.
    const int across = arms.left | arms.right;
    const int along = arms.up | arms.down;
    for (const auto& [horizontal, vertical, characters] : kFamilies) {
        if (along == kNoArm && across == horizontal) return characters[kHorizontalLine];
        if (across == kNoArm && along == vertical) return characters[kVerticalLine];
        if (across == horizontal && along == vertical) {
            return characters[gridPlace(arms.up, arms.down) * kGridSide + gridPlace(arms.left, arms.right)];
        }
    }
    return u' ';
}

}  // namespace tuvak::inline screen
