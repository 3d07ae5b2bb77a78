/*
 * Decodes the prefixes of window operands into flag bits and turns sizes in cells into the unit of
 * the window. One template reads the prefix for both the statement line and an argument scanner.
 */
#include "interp/placement.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "interp/context.h"
#include "runtime/code_page.h"

namespace tuvak::inline interp {
namespace {

constexpr int kGridSide = 3;
constexpr int kFamilyStep = 0x40;
constexpr int kVerticalStep = 8;

/// Nine places, from the bottom left to the top right, each with the accented capital of its three families.
constexpr std::array<std::array<unsigned char, 3>, kGridSide* kGridSide> kPositionLetters = {{
    {0xE4, 0xE4, 0xE4},
    {0xF7, 0xE5, 0xE5},
    {0xE9, 0xE9, 0xE9},
    {0xEC, 0xEB, 0xEB},
    {0xEE, 0xEE, 0xEE},
    {0xEF, 0xF0, 0xED},
    {0xF2, 0xE6, 0xE6},
    {0xF3, 0xF3, 0xF3},
    {0xF4, 0xF4, 0xF4},
}};

int flagsOfLetter(int character) {
    if (character == '[') return placement::kFamilyMask;
    if (character == '.') return placement::kFamilyMask | placement::kCentre;
    if (character == ']') return placement::kFamilyMask | placement::kRight;
    if (character == '!') return placement::kExclamation;
    if (character < 0x80 || character > 0xFF) return 0;
    const auto letter = static_cast<unsigned char>(
        convertCharCodePage(static_cast<char>(character), internalCodePage(), CodePage::Koi8Cs));
    for (int place = 0; const auto& letters : kPositionLetters) {
        if (const auto found = std::ranges::find(letters, letter); found != letters.end()) {
            const int family = static_cast<int>(found - letters.begin()) + 1;
            // The table starts with the bottom row, so the vertical part is turned round: 0xE5 is
            // found at place 1, family 2, and gives 1 + 2 * 8 + 2 * 0x40 = 0x91, the bottom centre
            // in the current window.
            return place % kGridSide + (kGridSide - 1 - place / kGridSide) * kVerticalStep + family * kFamilyStep;
        }
        ++place;
    }
    return 0;
}

template <typename Peek, typename Take>
int readPrefix(Peek peek, Take take) {
    int flags = 0;
    // One pass over three slots accepts "+%", "%+" and "+%+", but leaves the second "%" of "%%"
    // unread.
    for (const char prefix : {'+', '%', '+'}) {
        if (peek() != prefix) continue;
        flags |= prefix == '+' ? placement::kPlus : placement::kPercent;
        take();
    }
    const int letterFlags = flagsOfLetter(peek());
    if (letterFlags != 0) take();
    return flags | letterFlags;
}

}  // namespace

int operandPrefix(InterpreterContext& context) {
    return readPrefix([&] { return context.line.skipBlanks(); }, [&] { context.line.nextChar(); });
}

int operandPrefix(ArgumentScanner& arguments) {
    return readPrefix([&] { return arguments.peekAhead(0); }, [&] { arguments.nextChar(); });
}

int resolveWindowExtent(int dimension, int cell, int extent) {
    constexpr int kWhole = 9900;
    constexpr int kLastFraction = 9999;
    constexpr int kFirstUncapped = 1000;
    const std::int64_t size = std::int64_t{dimension} * cell;
    // With cells of 8 in an extent of 100, -2 gives (100 - 16) / 8 * 8 = 80.
    if (dimension <= 0) return static_cast<int>((extent + size) / cell * cell);
    if (dimension == kWhole) return extent;
    if (dimension > kWhole && dimension <= kLastFraction) {
        // 9923 is 2/3: an extent of 640 with cells of 8 gives 640 / 3 * 2 = 426, rounded down to
        // 424. A last digit of 0 stands for tenths, so 9930 is 3/10.
        const int denominator = dimension % 10 == 0 ? 10 : dimension % 10;
        return extent / denominator * ((dimension - kWhole) / 10) / cell * cell;
    }
    // Below 1000 cells the size is cut to the extent; from there on it may exceed it.
    return static_cast<int>(dimension < kFirstUncapped ? std::min<std::int64_t>(size, extent) : size);
}

}  // namespace tuvak::inline interp
