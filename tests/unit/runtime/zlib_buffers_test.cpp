#include "runtime/zlib_buffers.h"

#include <gtest/gtest.h>

#include <string>

namespace tuvak {
namespace {

TEST(ZlibBuffers, WholeStreamsWithinTheLimitInflate) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += static_cast<char>(i * 7 % 251);
    const auto packed = flateCompress(text);
    ASSERT_TRUE(packed);
    EXPECT_EQ(inflateBuffer(*packed, text.size()), text);
    EXPECT_EQ(inflateBuffer(*flateCompress(""), 0), "");
    // Too small a limit, a cut stream and a damaged one give nothing.
    EXPECT_FALSE(inflateBuffer(*packed, text.size() - 1));
    EXPECT_FALSE(inflateBuffer(std::string_view(*packed).substr(0, packed->size() - 5), text.size()));
    std::string damaged = *packed;
    damaged[damaged.size() / 2] ^= 0x55;
    EXPECT_FALSE(inflateBuffer(damaged, text.size()));
}

}  // namespace
}  // namespace tuvak
