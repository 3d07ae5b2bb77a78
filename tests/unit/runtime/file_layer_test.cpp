/*
 * Runs the file layer against a scratch directory, files held in memory, other threads and forked
 * processes. The tests share a fixture that plants faults in host calls, collects the reported
 * errors and puts process-wide settings back afterwards. Most tests write raw bytes through the
 * scratch directory, work on them through the layer, then compare the bytes stored and the error
 * taken. Taking an error also clears it for the next check, so a step expected to fail is followed
 * by a take.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <tuple>

#include "host/testing.h"
#include "runtime/bytes.h"
#include "runtime/code_page.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/files/file_ranges.h"
#include "runtime/files/station.h"
#include "runtime/length_prefix.h"
#include "runtime/settings.h"
#include "runtime/shell.h"
#include "support/caught_errors.h"
#include "support/scratch_directory.h"

namespace tuvak {
namespace {

using namespace std::string_literals;

class FileLayer : public testing::Test {
protected:
    FileLayer() { host::setRetryPauseMilliseconds(0); }
    // Faults, file settings and in-memory files outlive a test object, so they are cleared here.
    // The body runs before the members are destroyed, while the scratch directory still exists.
    ~FileLayer() override {
        host::injectFault(std::nullopt);
        settings().files = {};
        virtualFilesClear();
    }

    static FileBlock shared(std::string_view name, Access access = Access::ReadWrite) {
        FileBlock block;
        EXPECT_TRUE(openSharedName(block, name, access, Share::All));
        return block;
    }

    static std::vector<std::string> linesOf(std::string_view name) {
        FileBlock block;
        EXPECT_TRUE(files::openText(block, name));
        std::vector<std::string> lines;
        while (const auto line = files::readLine(block)) lines.push_back(toUtf8(*line));
        return lines;
    }

    /// A worker thread stands to the main one as another station does.
    static void asWorker(const std::function<void()>& work) {
        // The join comes before the return, so the work may capture the caller's locals by
        // reference.
        std::thread([&] {
            runState().threadNumber = 2;
            work();
        }).join();
    }

    /// Fails each file call of the work in turn, once and for good, until the work makes no further call.
    void failEachCall(const std::function<bool()>& work, const std::function<void(bool succeeded)>& check) {
        // The first pass fails one call and lets later ones through; the second keeps failing from
        // that call on. In both, the ordinal grows by one a round until the work ends without
        // reaching it.
        for (const bool lasting : {false, true}) {
            int ordinal = 0;
            for (bool struck = true; struck;) {
                // A round may have replaced the target, so the next one starts again from known
                // content.
                scratch.write("target", "old");
                host::injectFault(host::Fault{.ordinal = ++ordinal, .lasting = lasting});
                const bool succeeded = work();
                // Read before the fault is withdrawn, since this result decides whether another
                // round follows.
                struck = host::faultHasStruck();
                host::injectFault(std::nullopt);
                SCOPED_TRACE(ordinal);
                // Success must leave no error behind and failure must leave one; the next line
                // rejects a failure that no fault caused.
                EXPECT_EQ(succeeded, errors.take() == Error::None);
                EXPECT_TRUE(succeeded || struck);
                check(succeeded);
            }
            // Guards against a loop that ends at once because the work never reached the planted
            // fault. The last ordinal is the one not reached, so 5 means four calls were struck.
            EXPECT_GT(ordinal, 4);
        }
    }

    test::ScratchDirectory scratch;
    test::CaughtErrors errors;
};

TEST_F(FileLayer, ACopyCompletesOrReportsWhicheverCallFails) {
    const std::string content(600'000, 'x');
    scratch.write("source", content);
    // The target must hold either the whole copy or its old content, never a part of the new one.
    failEachCall([] { return copyFile("source", "target"); },
                 [&](bool succeeded) { EXPECT_TRUE(scratch.read("target") == (succeeded ? content : "old")); });
}

TEST_F(FileLayer, TextOutputCompletesOrReportsWhicheverCallFails) {
    const std::string line(998, 'x');
    const auto write = [&] {
        FileBlock file;
        if (!files::create(file, "target")) return false;
        // A write that fails is remembered by the file, and its flush tells of it.
        for (int i = 0; i < 200; ++i) std::ignore = files::writeText(file, line);
        return files::finish(file);
    };
    // 200 lines of 998 characters and a two-byte line end make 200'000 bytes. After a failure only
    // the report counts, not what the target holds.
    failEachCall(write, [&](bool succeeded) { EXPECT_TRUE(!succeeded || scratch.read("target").size() == 200'000); });
}

TEST_F(FileLayer, AFailedReadIsNotTheEndOfTheFile) {
    scratch.write("f", "abc");
    FileBlock file = shared("f");
    for (const auto& [status, error] : {std::pair{FileStatus::Denied, Error::ReadDenied},
                                        {FileStatus::Lock, Error::LockViolation},
                                        {FileStatus::Failure, Error::DiskReadFailed}}) {
        host::injectFault(host::Fault{.call = host::FileCall::Read, .lasting = true, .status = status});
        EXPECT_EQ(files::readBytes(file, 0, 3), std::nullopt);
        EXPECT_EQ(errors.take(), error);
    }
    // Without the lasting flag the read gets through after the lock. Nine bytes asked for at
    // offset 1 of a three-byte file give the two that exist.
    host::injectFault(host::Fault{.call = host::FileCall::Read, .status = FileStatus::Lock});
    EXPECT_EQ(files::readBytes(file, 1, 9), "bc");
}

TEST_F(FileLayer, TextIsFoundBetweenMarksAndTrailers) {
    const std::vector<std::string> expected{"až", "b"};
    // UTF-8 with its mark, UTF-16 in both byte orders, and code page text ending in 0x1A. The last
    // line counts without a line end, and the 0x1A adds no line. Literals are split where a
    // following "a" would be read as another hex digit; the s suffix keeps the zero bytes.
    for (const std::string& stored : {"\xEF\xBB\xBF"
                                      "až\r\nb"s,
                                      "\xFF\xFE"
                                      "a\0\x7E\x01\r\0\n\0b\0"s,
                                      "\xFE\xFF\0a\x01\x7E\0\n\0b"s, fromUtf8("až\nb\r\n\x1A")}) {
        scratch.write("f", stored);
        EXPECT_EQ(linesOf("f"), expected);
    }
}

TEST_F(FileLayer, EncipheredTextCanBeAppendedToOnlyWithItsCode) {
    settings().files.accessCode = 1234;
    FileBlock file;
    ASSERT_TRUE(files::create(file, "f") && files::writeText(file, "secret") && files::finish(file));
    ASSERT_TRUE(files::openForAppend(file, "f") && files::writeText(file, "more") && files::finish(file));
    const std::string stored = scratch.read("f");
    EXPECT_EQ(stored.find("secret"), std::string::npos);
    EXPECT_EQ(stored.back(), '\x01');
    EXPECT_EQ(linesOf("f"), (std::vector{"secret"s, "more"s}));

    settings().files.accessCode = 0;
    // With the code gone the open itself is refused, so no plain text can land behind enciphered
    // text.
    EXPECT_FALSE(files::openForAppend(file, "f"));
    EXPECT_EQ(scratch.read("f"), stored);
}

TEST_F(FileLayer, OpensOfTheMainThreadShareLocksThatOthersMeet) {
    scratch.write("f", "0123456789");
    FileBlock reader = shared("f", Access::Read);
    ASSERT_TRUE(files::lockRange(reader, 2, 3));
    // The name differs only in case and must reach the same file, or the shared lock below would
    // prove nothing.
    FileBlock writer = shared("F");
    ASSERT_TRUE(files::lockRange(writer, 2, 3) && files::writeAt(writer, "x", 2));
    EXPECT_FALSE(files::writeAt(reader, "y", 0));
    EXPECT_EQ(errors.take(), Error::DiskWriteFailed);
    FileBlock alone;
    // This open does not share, so it fails while reader and writer hold the file.
    EXPECT_FALSE(openFileRetry(alone, "f"));
    EXPECT_TRUE(lastFileWasLocked());

    const auto othersMayWrite = [&] {
        bool written = false;
        asWorker([&] {
            FileBlock other = shared("f");
            // The lock is a temporary that ends with this statement, so the write below runs
            // without it. Bytes 4 and 5 overlap the main thread's range 2 to 4 at byte 4.
            const bool locked = static_cast<bool>(RangeLock(other, 4, 2));
            written = files::writeAt(other, "z", 4);
            EXPECT_EQ(locked, written);
        });
        // Drops the error of a refused attempt, which would otherwise show up in a later take.
        errors.take();
        return written;
    };
    // Both opens locked the range, so it stays closed to others until the second one lets go as
    // well.
    EXPECT_TRUE(files::unlockRange(writer, 2, 3));
    EXPECT_FALSE(othersMayWrite());
    EXPECT_TRUE(files::unlockRange(reader, 2, 3));
    EXPECT_TRUE(othersMayWrite());
    EXPECT_EQ(scratch.read("f"), "01x3z56789");

    EXPECT_FALSE(files::unlockRange(reader, 2, 3));
    EXPECT_FALSE(aborted());
    EXPECT_EQ(errors.take(), Error::NotLocked);
}

TEST_F(FileLayer, StationsLoseNeitherUpdatesNorStamps) {
    constexpr int kStations = 3;
    constexpr int kRounds = 300;
    constexpr std::uint64_t kCounter = 5000;
    constexpr std::uint16_t kFirstStamp = 65'000;
    scratch.write("f", ByteWriter().u16(kFirstStamp).padTo(6000).view());
    for (int station = 0; station < kStations; ++station) {
        // The parent goes on to start the next station; only the child runs the rounds, and it
        // leaves through _exit so that it does not carry on with the test program.
        if (::fork() != 0) continue;
        FileBlock file = shared("f");
        file.keepPageStamps(0);
        for (int round = 0; round < kRounds; ++round) {
            // Lies outside the locked bytes 5000 to 5003, so stations compete here for the stamp
            // alone.
            EXPECT_TRUE(files::writeAt(file, "unlocked", 5500));
            while (!files::lockRange(file, kCounter, 4)) continue;
            // Read, add and write must stay inside the lock; otherwise two stations could store
            // the same sum and the total would fall short of 900.
            const std::string counter = *files::readBytes(file, kCounter, 4);
            EXPECT_TRUE(
                files::writeAt(file, ByteWriter().u32(loadLittle<std::uint32_t>(counter.data()) + 1).view(), kCounter));
            EXPECT_TRUE(files::unlockRange(file, kCounter, 4));
        }
        ::_exit(0);
    }
    while (::wait(nullptr) > 0) continue;
    const std::string stored = scratch.read("f");
    EXPECT_EQ(loadLittle<std::uint32_t>(&stored[kCounter]), kStations * kRounds);
    // Two writes a round move the stamp by 1800: 65'000 + 1800 = 66'800, which wraps to 1265.
    // Leaving out 0 makes the cycle 65'535 long instead of 65'536.
    EXPECT_EQ(loadLittle<std::uint16_t>(stored.data()),
              (kFirstStamp + 2 * kStations * kRounds) % 65535);  // 0 is skipped
}

TEST_F(FileLayer, AScanReadsByPagesAndSeesEveryChange) {
    scratch.write("f", std::string(100'000, 'a'));
    FileBlock file = shared("f");
    // The loop asks 2000 times for 50 bytes, so it stays below the 200th host read only if one
    // such read serves many requests.
    host::injectFault(host::Fault{.call = host::FileCall::Read, .ordinal = 200});
    for (std::uint64_t offset = 0; offset < 100'000; offset += 50)
        ASSERT_EQ(files::readBytes(file, offset, 50), std::string(50, 'a'));
    host::injectFault(std::nullopt);

    // The two bytes lie on either side of offset 8192, so both the write and the read back cross
    // it.
    ASSERT_TRUE(files::writeAt(file, "bb", 8191));
    EXPECT_EQ(files::readBytes(file, 8190, 4), "abba");
    // Another process changes the first byte and adds one at the end, behind the back of the open
    // block; what was read earlier must not be served again.
    runShellCommand("printf c | dd of=f conv=notrunc status=none; printf d >> f");
    EXPECT_EQ(files::readBytes(file, 0, 2), "ca");
    EXPECT_EQ(files::readBytes(file, 99'999, 9), "ad");
    ASSERT_TRUE(files::truncate(file, 1));
    EXPECT_EQ(files::readBytes(file, 0, 2), "c");
}

TEST_F(FileLayer, RangesOverlapAndStraddleChunks) {
    constexpr std::uint64_t kSeam = 1 << 18;
    FileBlock file;
    // Puts two letters of the word before the seam and two after it.
    ASSERT_TRUE(files::openMemory(file, std::string(kSeam - 2, '.') + "word" + std::string(kSeam, '.')));
    EXPECT_EQ(searchFileBlock(file, "word", {0, file.end()}), kSeam - 2);
    // Source and destination overlap, shifted by 3, so the word moves from kSeam - 2 to kSeam + 1.
    // A plain forward copy would overwrite bytes not yet read.
    ASSERT_TRUE(files::copyRange(file, file, 0, 3, file.end()));
    EXPECT_EQ(searchFileBlock(file, "WORD", {0, file.end()}, SearchDirection::Backward, Match::IgnoreCaseAndAccents),
              kSeam + 1);
    // The word now ends at kSeam + 5, so this range cuts off its last letter.
    EXPECT_EQ(searchFileBlock(file, "word", {0, kSeam + 4}), std::nullopt);
    // Starting at 10 with the full length runs past the end of the file.
    EXPECT_FALSE(files::copyRange(file, file, 10, 0, file.end()));
    EXPECT_EQ(errors.take(), Error::ReadFailed);
}

TEST_F(FileLayer, InMemoryFilesBehaveLikeFilesWithinTheirLimits) {
    ASSERT_TRUE(writeWholeFile("<>a.txt", "abc"));
    FileBlock file = shared("<>A.TXT");
    // An open file can be neither deleted nor renamed; the rename works once the block is closed.
    EXPECT_FALSE(deleteWithRetry("<>a.txt") || renameFile("<>a.txt", "<>b.txt"));
    EXPECT_TRUE(closeDataFile(file));
    EXPECT_TRUE(renameFile("<>a.txt", "<>b.txt"));
    settings().files.inMemoryDirectory = true;
    EXPECT_EQ(readWholeFile("b.txt"), "abc");
    EXPECT_EQ(dirFindOne("*.txt")->size, 3u);

    // Files "1" to "199" join b.txt, which makes 200, and the next one is refused.
    int count = 1;
    while (openFileRetry(file, std::to_string(count))) ++count;
    EXPECT_EQ(count, 200);
    std::vector<FileBlock> blocks(254);
    // One file takes 253 opens at a time; only the last block fails.
    for (FileBlock& block : blocks) EXPECT_EQ(files::openForReading(block, "1"), &block != &blocks.back());
    EXPECT_EQ(lastFileStatus(), FileStatus::TooManyFiles);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST_F(FileLayer, SearchesRunSideBySide) {
    for (const char* name : {"a.x", "b.x", "c.y"}) scratch.write(name, "12345");
    std::string seen;
    // The inner search runs to its end in each outer round, then starts afresh, without disturbing
    // the place of search 1.
    while (const auto outer = dirSearchNext(1, "*.x")) {
        while (const auto inner = dirSearchNext(0, "*.*")) seen += inner->name + ' ';
        seen += outer->name + '|';
    }
    EXPECT_EQ(seen, ". .. a.x b.x c.y a.x|. .. a.x b.x c.y b.x|");
    const DirEntry entry{"sub", kAttributeDirectory, 0, host::toSeconds({2024, 3, 5, 7, 8, 9})};
    EXPECT_EQ(formatDirListingLine(entry, ListingForm::Short), "sub.dir              0 05.03.24 07.08");
}

TEST_F(FileLayer, AStationTakesTheNextFreeNumberBelow) {
    FileBlock taken;
    ASSERT_TRUE(openFileRetry(taken, "redir000.tmp"));
    // Number 0 is held by the open file above, so the claim wraps round to 496.
    setStationNumber(0);
    ASSERT_TRUE(claimStation());
    EXPECT_TRUE(stationFileName("his000.his").ends_with("\\his496.his"));
    EXPECT_TRUE(scratch.has("redir496.tmp"));
    releaseStation();
    EXPECT_FALSE(scratch.has("redir496.tmp"));
    // The fixture does not restore the station number, so the test does.
    setStationNumber(kDefaultStation);
}

TEST_F(FileLayer, TheRegistryListsKeysAndRefusesUnknownOnes) {
    EXPECT_EQ(readRegistryTree("HKEY_LOCAL_MACHINE/System!"), "CurrentControlSet");
    // An unknown root, a missing key that is reported before its value is looked for, and a
    // missing value directly under a root.
    for (const auto& [path, error] : {std::pair{"HKEY_X/a", Error::BadRegistryRoot},
                                      {"HKEY_USERS/a=b", Error::RegistryKeyMissing},
                                      {"HKEY_USERS=b", Error::RegistryValueMissing}}) {
        EXPECT_EQ(readRegistryTree(path), std::nullopt);
        EXPECT_EQ(errors.take(), error);
    }
}

TEST_F(FileLayer, MemoryHeadsKeepUsedApartFromCapacity) {
    EXPECT_EQ(memHeadAlloc(0), MemoryHead::Empty);
    const OwnedMemoryHead head(memHeadAlloc(6));
    // Writing at 1 leaves byte 0 as a zero and makes three bytes used out of six.
    EXPECT_EQ(memHeadWrite(head.get(), 1, "ab"), 2u);
    EXPECT_EQ(memHeadBytes(head.get()), "\0ab"s);
    // Only offsets 4 and 5 remain, so "yz" is left out; the skipped byte 3 reads as zero.
    EXPECT_EQ(memHeadWrite(head.get(), 4, "wxyz"), 2u);
    EXPECT_FALSE(memHeadReserve(head.get(), std::size_t{1} << 40));
    EXPECT_EQ(errors.take(), Error::AllocationFailed);
    EXPECT_EQ(memHeadBytes(head.get()), "\0ab\0wx"s);

    std::vector<OwnedMemoryHead> heads;
    while (heads.emplace_back(memHeadAlloc(1))) continue;
    // The vector keeps the heads alive, so their number grows until an allocation returns null.
    EXPECT_EQ(errors.take(), Error::TooManyMemoryHeads);
}

TEST(LengthPrefix, TakesASecondByteFrom128) {
    // From 128 on, the top bit of the first byte marks a second one, leaving 15 bits, high byte
    // first: 300 is 0x012C, stored as 0x81 0x2C.
    for (const auto& [length, prefix] :
         {std::pair{127, "\x7F"}, {128, "\x80\x80"}, {300, "\x81\x2C"}, {32767, "\xFF\xFF"}}) {
        const std::string text(length, 'x');
        std::string stored;
        ASSERT_TRUE(appendLenPrefixed(stored, text));
        EXPECT_EQ(stored, prefix + text);
        EXPECT_EQ(lenPrefixText(stored), text);
        stored.pop_back();
        EXPECT_EQ(lenPrefixText(stored), std::nullopt);
    }
    // A short length in the two-byte form is accepted, and bytes behind the text are ignored.
    EXPECT_EQ(lenPrefixText("\x80\x02xyz"), "xy");
    std::string stored;
    // 32768 needs a sixteenth bit, which the prefix has no room for.
    EXPECT_FALSE(appendLenPrefixed(stored, std::string(32768, 'x')));
}

}  // namespace
}  // namespace tuvak
