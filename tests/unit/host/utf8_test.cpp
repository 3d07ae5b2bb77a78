#include <gtest/gtest.h>

#include <string_view>

#include "host/utf8.h"

namespace tuvak::host {
namespace {

struct Sample {
    std::string_view bytes;
    bool utf8;
};

/// What tells a program written in UTF-8 from one in an 8-bit code page.
TEST(Utf8, OnlyWellFormedTextWithWideCharactersIsTakenForUtf8) {
    constexpr Sample kSamples[] = {
        {"\xC4\x8D\x61j", true},     // "čaj"
        {"\xE2\x82\xAC 5", true},    // a euro sign
        {"\xF0\x9F\x98\x80", true},  // beyond the 16-bit plane
        {"plain ascii", false},      // reads the same either way
        {"", false},
        {"k\xF9\xF2", false},         // 8-bit text
        {"\xC4\x8D\xF9", false},      // well formed but for the last byte
        {"\xC4", false},              // cut short
        {"\xC0\xAF", false},          // an overlong "/"
        {"\xE0\x80\xAF", false},      // the same in three bytes
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xE2\x82\x41", false},      // a continuation byte missing
    };
    for (const Sample& sample : kSamples) {
        EXPECT_EQ(isMultiByteUtf8(sample.bytes), sample.utf8) << testing::PrintToString(std::string(sample.bytes));
    }
}

}  // namespace
}  // namespace tuvak::host
