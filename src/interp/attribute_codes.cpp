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

struct CodeFlags {
    std::string_view code;
    int flags;
};

int flagsOf(const Options& options, std::initializer_list<CodeFlags> table) {
    int flags = 0;
    for (const CodeFlags& row : table) flags |= options.has(row.code) ? row.flags : 0;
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

[[nodiscard]] bool takeCodes(std::string_view& text, Options& options) {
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

MenuOptionBytes menuOptionsOf(int number) {
    const auto bit = [&](int index) { return static_cast<std::uint8_t>(number >> index & 1); };
    MenuOptionBytes result{{0, bit(2), bit(3), bit(4)}};
    if (bit(0)) result.bytes[MenuOptionBytes::kFrame] = kSingleFrame | kAllSides;
    if (bit(1)) result.bytes[MenuOptionBytes::kFrame] = kDoubleFrame | kAllSides;
    return result;
}

}  // namespace

std::optional<std::uint16_t> lookupTwoLetterCode(std::string_view& text) {
    if (const auto number = takeNumber(text)) return windowFlagsOf(*number);
    Options options("hodoleprupwiror1r2shrww1w2r0sp");
    if (!takeCodes(text, options)) return std::nullopt;
    return flagsOf(options, {{"ho", 0x1},
                             {"do", 0x2},
                             {"le", 0x4},
                             {"pr", 0x8},
                             {"up", kAllSides},
                             {"wi", 0x100},
                             {"ro", kBarFrame},
                             {"r1", kSingleFrame},
                             {"r2", kDoubleFrame},
                             {"sh", kShadow},
                             {"rw", kPanelFrame},
                             {"w1", 0x400},
                             {"w2", 0x800}});
}

int MenuOptionBytes::value(std::string_view code) const {
    const auto index = Options(kCodes).indexOf(code);
    return index && *index < kPlacing ? bytes[*index] : 0;
}

std::optional<MenuOptionBytes> parseSettingsOptions(std::string_view& text, FrameDrawing drawing) {
    if (const auto number = takeNumber(text)) return menuOptionsOf(*number);
    Options options(MenuOptionBytes::kCodes);
    if (!takeCodes(text, options)) return std::nullopt;

    MenuOptionBytes result;
    auto& bytes = result.bytes;
    std::copy_n(options.values().begin(), MenuOptionBytes::kPlacing, bytes.begin());
    const bool panels = drawing == FrameDrawing::Panels;
    const int panelSides = kAllSides | (panels ? 0 : kSingleFrame);
    if (options.has("r2")) bytes[MenuOptionBytes::kFrame] = kSingleFrame | kAllSides;
    bytes[MenuOptionBytes::kFrame] |= flagsOf(options, {{"rw", kDoubleFrame | kAllSides},
                                                        {"r1", kBarFrame | kAllSides},
                                                        {"sh", kAllSides | (panels ? kPanelFrame : kSingleFrame)},
                                                        {"w1", kShadow},
                                                        {"w2", panelSides},
                                                        {"rm", panelSides}});
    bytes[MenuOptionBytes::kPlacing] = flagsOf(options, {{"do", 1}, {"vl", 2}, {"vp", 4}, {"r0", 8}});
    bytes[MenuOptionBytes::kPanel] = panels ? flagsOf(options, {{"w2", 4}, {"rm", 8}}) : 0;
    bytes[MenuOptionBytes::kNumber] = options.value("nu");
    return result;
}

}  // namespace tuvak::inline interp
