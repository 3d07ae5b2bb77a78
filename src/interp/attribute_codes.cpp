#include "interp/attribute_codes.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "interp/argument_scanner.h"
#include "interp/options.h"

namespace tuvak::inline interp {
namespace {

constexpr int kAllSides = 0x0F;
constexpr int kShadow = 0x10;
constexpr int kDoubleFrame = 0x20;
constexpr int kSingleFrame = 0x40;
constexpr int kBarFrame = 0x60;
constexpr int kPanelFrame = 0x80;

/// The codes of a window's looks.
enum class WindowOption : OptionCode {
    TopSide = optionCode("ho"),      ///< the top side
    BottomSide = optionCode("do"),   ///< the bottom side
    LeftSide = optionCode("le"),     ///< the left side
    RightSide = optionCode("pr"),    ///< the right side
    AllSides = optionCode("up"),     ///< all four sides
    NoCopy = optionCode("wi"),       ///< keeps no copy of what lies below
    BarFrame = optionCode("ro"),     ///< a frame of bars
    SingleFrame = optionCode("r1"),  ///< a single frame
    DoubleFrame = optionCode("r2"),  ///< a double frame
    Shadow = optionCode("sh"),       ///< a shadow
    PanelFrame = optionCode("rw"),   ///< a panel in the full graphic modes
    SideTitled = optionCode("w1"),   ///< the title on a side
    Dialog = optionCode("w2"),       ///< a dialog
};

template <OptionName Option>
struct CodeFlags {
    Option option;
    int flags;
};

template <OptionName Option>
int flagsOf(const Options<Option>& options, std::initializer_list<CodeFlags<Option>> table) {
    int flags = 0;
    for (const CodeFlags<Option>& row : table) flags |= options.has(row.option) ? row.flags : 0;
    return flags;
}

void skipBlanks(std::string_view& text) { text.remove_prefix(std::min(text.find_first_not_of(' '), text.size())); }

/// Whatever does not begin like a code is a number, and 0 when it has no digits.
std::optional<int> takeNumber(std::string_view& text) {
    skipBlanks(text);
    if (!text.empty() && static_cast<unsigned char>(text.front()) > '9') return std::nullopt;
    int number = 0;
    text.remove_prefix(std::from_chars(text.data(), text.data() + text.size(), number).ptr - text.data());
    return number;
}

[[nodiscard]] bool takeCodes(std::string_view& text, OptionList& options) {
    const auto endsList = [](char c) { return static_cast<unsigned char>(c) < '0' && c != '-'; };
    std::string list(text.begin(), std::ranges::find_if(text, endsList));
    text.remove_prefix(list.size() + text.substr(list.size()).starts_with('.'));
    std::ranges::replace(list, '|', ',');
    ArgumentScanner scanner(list + '.');
    return parseOptionFlags(scanner, options);
}

std::uint16_t windowFlagsOf(int number) {
    constexpr int kFrameFactor = 100;
    constexpr int kShadowFactor = 10;
    constexpr int kCentredMark = 'c';

    const int sides = number % kFrameFactor;
    const int frame = number / kFrameFactor;
    int flags = (sides == kCentredMark ? kCentredMark : sides & kAllSides) | (frame >= kShadowFactor ? kShadow : 0);
    if (flags != 0)
        flags |= frame % kShadowFactor == 0 ? kDoubleFrame : frame % kShadowFactor == 1 ? kSingleFrame : kBarFrame;
    return static_cast<std::uint16_t>(flags);
}

MenuOptions menuOptionsOf(int number) {
    const auto bit = [&](int index) { return number >> index & 1; };
    MenuOptions result;
    result.codes.set(MenuOption::Hides, bit(2));
    result.codes.set(MenuOption::Closes, bit(3));
    result.codes.set(MenuOption::FirstCharacterHotKeys, bit(4));
    if (bit(0)) result.windowFlags = kSingleFrame | kAllSides;
    if (bit(1)) result.windowFlags = kDoubleFrame | kAllSides;
    return result;
}

}  // namespace

std::optional<std::uint16_t> lookupTwoLetterCode(std::string_view& text) {
    if (const auto number = takeNumber(text)) return windowFlagsOf(*number);
    Options<WindowOption> options("hodoleprupwiror1r2shrww1w2r0sp");
    if (!takeCodes(text, options)) return std::nullopt;
    using enum WindowOption;
    return flagsOf(options, {{TopSide, 0x1},
                             {BottomSide, 0x2},
                             {LeftSide, 0x4},
                             {RightSide, 0x8},
                             {AllSides, kAllSides},
                             {NoCopy, 0x100},
                             {BarFrame, kBarFrame},
                             {SingleFrame, kSingleFrame},
                             {DoubleFrame, kDoubleFrame},
                             {Shadow, kShadow},
                             {PanelFrame, kPanelFrame},
                             {SideTitled, 0x400},
                             {Dialog, 0x800}});
}

int MenuOptions::value(MenuOption option) const {
    constexpr std::size_t kOwnCodes = 19;
    const auto index = codes.placeOf(option);
    return index && *index < kOwnCodes ? static_cast<std::uint8_t>(codes.value(option)) : 0;
}

std::optional<MenuOptions> parseSettingsOptions(std::string_view& text, FrameDrawing drawing) {
    if (const auto number = takeNumber(text)) return menuOptionsOf(*number);
    MenuOptions result;
    Options<MenuOption>& options = result.codes;
    if (!takeCodes(text, options)) return std::nullopt;
    using enum MenuOption;

    const bool panels = drawing == FrameDrawing::Panels;
    const int panelSides = kAllSides | (panels ? 0 : kSingleFrame);
    if (options.has(SingleFrame)) result.windowFlags = kSingleFrame | kAllSides;
    result.windowFlags |= flagsOf(options, {{DoubleFrame, kDoubleFrame | kAllSides},
                                            {BarFrame, kBarFrame | kAllSides},
                                            {FramedSides, kAllSides | (panels ? kPanelFrame : kSingleFrame)},
                                            {Shadow, kShadow},
                                            {PanelSides, panelSides},
                                            {RimmedSides, panelSides}});
    result.endingEdges = {.top = options.has(EndsAtTop),
                          .bottom = options.has(EndsAtBottom),
                          .left = options.has(EndsAtLeft),
                          .right = options.has(EndsAtRight)};
    result.rowSpacing = static_cast<std::int8_t>(options.value(RowSpacing));
    return result;
}

}  // namespace tuvak::inline interp
