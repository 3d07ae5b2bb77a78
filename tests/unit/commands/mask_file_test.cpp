/*
 * Turns a mask into its file image and back, then damages images to see them refused. Both tests
 * start from sampleMask, whose statement numbers lie within the 40 lines passed to maskFromImage.
 */
#include <gtest/gtest.h>

#include "commands/masks/mask.h"
#include "runtime/bytes.h"

namespace tuvak {
namespace {

constexpr std::size_t kLines = 40;
// The count of fields lies behind a head of 72 bytes and 4000 bytes of field slots, 40 bytes to a
// slot.
constexpr std::size_t kCountOffset = 72 + 4000;

Mask sampleMask() {
    Mask mask;
    mask.fields = {{.cell = {5, 10}, .position = {170, 90}, .statement = 7, .length = 4, .width = 10},
                   {.cell = {6, 10}, .position = {200, 90}, .start = 3, .statement = 8, .width = 5, .name = "kod   "}};
    mask.exit = 9;
    mask.current = 1;
    mask.editing = true;
    mask.colours = {15, 240, 14, 0, 0};
    mask.results = {.lastKey = 13, .length = 4, .field = 2, .flags = MaskResults::kLeft};
    return mask;
}

TEST(MaskFile, KeepsTheFieldsAndCounters) {
    const std::string image = maskFileImage(sampleMask(), 0);
    ASSERT_EQ(image.size(), kMaskFileSize);
    const auto file = maskFromImage(image, kLines);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->browseNumber, 0u);
    const Mask* loaded = &file->mask;
    ASSERT_EQ(loaded->fields.size(), 2u);
    EXPECT_EQ(loaded->fields[1].cell, (Point{6, 10}));
    EXPECT_EQ(loaded->fields[1].entry(), 3u);
    EXPECT_EQ(loaded->fields[1].name, "kod   ");
    EXPECT_TRUE(loaded->fields[0].name.empty());
    EXPECT_EQ(loaded->exit, 9u);
    EXPECT_EQ(loaded->current, 1u);
    EXPECT_TRUE(loaded->editing);
    EXPECT_EQ(loaded->colours[2], 14);
    EXPECT_EQ(loaded->results.field, 2u);
    // Writing the loaded mask again must give the same bytes, which also covers the members that
    // are not compared one by one above.
    EXPECT_EQ(maskFileImage(*loaded, 0), image);
}

/// Each of these makes the file unfit to load.
TEST(MaskFile, RefusesDamage) {
    const std::string good = maskFileImage(sampleMask(), 0);
    struct Damage {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    };
    // Offsets follow from the slots: 72 + 40 + 20 lies in the second field, and 72 + 80 + 16 in
    // the slot behind the two fields, where the exit is kept. Current fields count from 0, so with
    // two fields 2 is the first value refused.
    const Damage damages[] = {
        {"a browse without its number", 4, 1},
        {"a field count over 99", kCountOffset, 100},
        {"a negative field count", kCountOffset, -1},
        {"a current field past the count", kCountOffset + 4, 2},
        {"a pending jump beyond the program", kCountOffset + 12, static_cast<std::int32_t>(kLines) + 1},
        {"a field statement beyond the program", 72 + 40 + 20, static_cast<std::int32_t>(kLines) + 5},
        {"an exit beyond the program", 72 + 80 + 16, 1000},
    };
    for (const Damage& damage : damages) {
        std::string image = good;
        // Each damage goes into a fresh copy of the good image, so a refusal can be put down to
        // that one value.
        storeLittle<std::int32_t>(image.data() + damage.offset, damage.value);
        EXPECT_FALSE(maskFromImage(image, kLines)) << damage.what;
    }
    EXPECT_FALSE(maskFromImage(good.substr(0, kMaskFileSize - 1), kLines));
    // The number of a browse is handed to the caller, who knows which ones were given up; its condition has the same.
    std::string browsing = good;
    storeLittle<std::uint32_t>(browsing.data(), 7);
    const auto named = maskFromImage(browsing, kLines);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->browseNumber, 7u);
    // Browse 7 with a condition number of 0 was accepted above; a condition number of 8
    // contradicts it.
    storeLittle<std::uint32_t>(browsing.data() + 4, 8);
    EXPECT_FALSE(maskFromImage(browsing, kLines));
    EXPECT_FALSE(maskFromImage(good + '\0', kLines));
}

}  // namespace
}  // namespace tuvak
