/*
 * Tests the compressor and the zip and zpp archives built on files, from single streams up to
 * whole request lines. The Implode tests work in memory, with strings wrapped as byte sources and
 * sinks. The Archives tests write real files under relative names in a scratch directory, run a
 * job and then compare its result, the error it reported and what is left on disk. Taking the
 * error after a step keeps it from being counted against the next one.
 */
#include <gtest/gtest.h>

#include <random>

#include "host/testing.h"
#include "runtime/settings.h"
#include "support/caught_errors.h"
#include "support/scratch_directory.h"
#include "utilities/archive/implode.h"
#include "utilities/archive/packed_files.h"
#include "utilities/archive/zip_reader.h"
#include "utilities/archive/zip_writer.h"
#include "utilities/file_tool/file_tool.h"
#include "utilities/file_tool/request.h"

namespace tuvak {
namespace {

using namespace std::string_literals;

// Hands out at most 1000 bytes a call, so a reader must cope with buffers that are not filled.
// Zero marks the end. The viewed bytes must outlive the source.
ByteSource sourceOf(std::string_view bytes) {
    return [bytes](std::span<char> buffer) mutable {
        const std::size_t count = bytes.copy(buffer.data(), std::min<std::size_t>(buffer.size(), 1000));
        bytes.remove_prefix(count);
        return count;
    };
}

ByteSink sinkOf(std::string& bytes) {
    return [&](std::string_view piece) { return bytes += piece, true; };
}

std::pair<ExplodeResult, std::string> exploded(std::string_view stream) {
    std::string bytes;
    const ExplodeResult result = dclExplode(sourceOf(stream), sinkOf(bytes));
    return {result, bytes};
}

/// Noise with repeats of every length and distance.
std::string sampleData(std::size_t size) {
    std::mt19937 random(1);
    std::string bytes;
    while (bytes.size() < size) {
        bytes += static_cast<char>(random());
        // The distance never reaches before the start, but may exceed the largest dictionary of
        // 4096 bytes, so some repeats lie out of the compressor's reach.
        const std::size_t distance = 1 + random() % std::min<std::size_t>(bytes.size(), 5000);
        // Two times in three nothing is copied; otherwise up to 1023 bytes are. Copying byte by
        // byte lets a short distance repeat itself: with distance 1 the last byte becomes a run.
        // The result can therefore exceed the requested size.
        for (std::size_t count = random() % 3 ? 0 : random() % (2u << random() % 10); count > 0; --count)
            bytes += bytes[bytes.size() - distance];
    }
    return bytes;
}

TEST(Implode, DecodesAKnownStreamAndRefusesBadOnes) {
    using enum ExplodeResult;
    // The first byte gives the literal mode and the second the dictionary size. Without its last
    // two bytes the known stream still yields the full text, yet counts as Broken because its end
    // was not seen.
    const std::pair<std::string, std::pair<ExplodeResult, std::string>> cases[] = {
        {"\x00\x04\x82\x24\x25\x8F\x80\x7F"s, {Done, "AIAIAIAIAIAIA"}},
        {"\x00\x04\x82\x24\x25\x8F"s, {Broken, "AIAIAIAIAIAIA"}},
        {"\x00\x04\xFF\xFF\xFF\xFF"s, {Broken, ""}},  // a copy from before the start
        {"\x00\x07\x82\x24\x25"s, {BadDictionarySize, ""}},
        {"\x02\x04\x82\x24\x25"s, {BadLiteralMode, ""}},
    };
    for (const auto& [stream, expected] : cases) EXPECT_EQ(exploded(stream), expected);
}

TEST(Implode, RestoresItsInputInEveryMode) {
    for (const std::string& data : {""s, "a"s, std::string(1000, 'a'), sampleData(150'000)}) {
        for (const LiteralMode mode : {LiteralMode::Binary, LiteralMode::Ascii}) {
            for (const DictionarySize size : {DictionarySize::Bytes1024, DictionarySize::Bytes4096}) {
                std::string stream;
                ASSERT_TRUE(dclImplode(sourceOf(data), sinkOf(stream), mode, size));
                EXPECT_TRUE(exploded(stream) == std::pair(ExplodeResult::Done, data));
                // The 8 leaves room for the fixed cost of tiny inputs: "a" may take up to 7 bytes,
                // a run of 1000 at most 757.
                EXPECT_LT(stream.size(), data.size() * 3 / 4 + 8);
            }
        }
    }
}

class Archives : public testing::Test {
protected:
    static bool run(std::string_view line) {
        return runFileRequest(*parseFileRequest(line, settings()), settings().files);
    }

    test::ScratchDirectory scratch;
    test::CaughtErrors errors;
};

TEST_F(Archives, MembersAreMatchedByWholeComponents) {
    std::filesystem::create_directories("xl/empty");
    scratch.write("xl/data.txt", "data");
    ASSERT_TRUE(zipAddFileList({{"xl", "xl"}, {"xl\\empty", "xl\\empty"}, {"xl\\data.txt", "xl\\data.txt"}}, "a.zip"));
    // By default the last component is enough, so "data.txt" finds xl\data.txt. "a.txt" below is
    // only the tail of a component and must find nothing.
    EXPECT_EQ(zipReadMember("a.zip", "data.txt", 4), "data");
    EXPECT_EQ(zipReadMember("a.zip", "xl\\data.txt", 4, MemberMatch::WholeName), "data");
    EXPECT_EQ(zipReadMember("a.zip", "data.txt", 4, MemberMatch::WholeName), std::nullopt);
    EXPECT_EQ(zipReadMember("a.zip", "a.txt", 4), std::nullopt);
    // A member that is not found gives nullopt without reporting an error.
    EXPECT_EQ(errors.take(), Error::None);
    // A member larger than the caller takes is refused before it is inflated.
    EXPECT_EQ(zipReadMember("a.zip", "data.txt", 3), std::nullopt);
    EXPECT_EQ(errors.take(), Error::NoReadBuffer);
    ASSERT_TRUE(run("out\\=a.zip/dc"));
    EXPECT_TRUE(scratch.has("out/xl/empty"));
}

TEST_F(Archives, AMissingSourceIsReportedAndLeftOut) {
    scratch.write("b", "b");
    EXPECT_FALSE(zipAddFileList({{"a", "a"}, {"b", "b"}}, "x.zip"));
    EXPECT_EQ(errors.take(), Error::FileNotFound);
    EXPECT_TRUE(run("list=x.zip/df"));
    EXPECT_TRUE(scratch.read("list").ends_with("      1         1/        1\r\n"));
}

TEST_F(Archives, PackedMembersCannotLeaveTheDirectory) {
    scratch.write("a", "content");
    // The third name climbs out if the blank and the control byte behind the dots are ignored:
    // out/sub/../../evil is evil beside out. The good name comes last to show that unpacking goes
    // on after a refusal.
    for (const char* name : {"..\\evil", "\\evil", "sub\\.. \\..\x02\\evil", "sub\\good"}) {
        ASSERT_TRUE(zppPack("a", "x.zpp", name, ExistingArchive::Append));
    }
    EXPECT_FALSE(run("out\\=x.zpp/dc"));
    EXPECT_EQ(errors.take(), Error::CannotCreateFile);
    EXPECT_EQ(scratch.read("out/sub/good"), "content");
    EXPECT_FALSE(scratch.has("evil"));
}

TEST_F(Archives, NoDamagedByteGoesUnnoticedInAZipOrHangsAnUnpacker) {
    const std::string content = sampleData(300);
    scratch.write("a", content);
    for (const std::string name : {"x.zip", "x.zpp"}) {
        ASSERT_TRUE(run(name + "=a/cm"));
        const std::string whole = scratch.read(name);
        for (std::size_t at = 0; at < whole.size(); ++at) {
            for (const char value : {'\0', '\xFF'}) {
                // Output of an earlier round must not pass for that of this one.
                std::filesystem::remove_all("out");
                scratch.write(name, std::string(whole).replace(at, 1, 1, value));
                const bool succeeded = run("out\\=" + name + "/dc");
                EXPECT_EQ(succeeded, errors.take() == Error::None) << at;
                // A zip may leave out the file but never deliver wrong content. For x.zpp only the
                // agreement of result and error is checked.
                EXPECT_TRUE(name != "x.zip" || !scratch.has("out/a") || scratch.read("out/a") == content) << at;
            }
        }
    }
}

TEST_F(Archives, AFailedJobLeavesItsTargetAsItWas) {
    scratch.write("a", sampleData(140'000));
    for (const std::string line : {"t=a", "t=a/ap", "t=a/st:x", "t=a/cm", "t.zpp=a/cm/ad", "t.zip=a/cm:x"}) {
        const std::string target = line.substr(0, line.find('='));
        // Fails the first write, then the second and so on, until a run ends before the fault is
        // reached. That last run must succeed, and it ends the loop.
        for (int ordinal = 1, struck = 1; struck; ++ordinal) {
            scratch.write(target, "old\x1A");
            host::injectFault(host::Fault{.call = host::FileCall::Write, .ordinal = ordinal});
            const bool succeeded = run(line);
            struck = host::faultHasStruck();
            host::injectFault(std::nullopt);
            EXPECT_EQ(succeeded, !struck) << line;
            EXPECT_EQ(succeeded, errors.take() == Error::None) << line;
            EXPECT_EQ(succeeded, scratch.read(target) != "old\x1A") << line;
        }
        std::filesystem::remove(target);
    }
    // Just the source "a" may remain, so a failed job must also remove its temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

}  // namespace
}  // namespace tuvak
