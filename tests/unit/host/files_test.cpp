/*
 * Runs the file, path, trash and clock functions of the host layer against real files in a scratch
 * directory. Sharing and locking are tested with a second process, since Holder forks a child that
 * keeps the file open until the object is destroyed. Several tests change state of the whole
 * process, such as environment variables, the current drive, the confinement or the clock, and set
 * it again at their end so that later tests are not affected.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "host/clock.h"
#include "host/file_system.h"
#include "host/paths.h"
#include "host/process.h"
#include "host/system.h"
#include "host/testing.h"
#include "support/scratch_directory.h"

namespace tuvak::host {
namespace {

using testing::ElementsAre;

class HostFiles : public testing::Test {
protected:
    // Gives only the status; the opened file is a temporary that is closed on return, so one
    // attempt does not stand in the way of the next.
    static Status tryOpen(Access access, Share share, Creation creation = Creation::OpenExisting) {
        return File::open("f", access, share, creation).status();
    }

    test::ScratchDirectory scratch;
};

/// A process that holds the file "f" and its bytes 10 to 19 until it is killed.
class Holder {
public:
    // The constructor returns only after the child has reported through the pipe, so the file is
    // already open and locked when the test goes on.
    Holder(Access access, Share share) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        child_ = ::fork();
        char held = 0;
        if (child_ == 0) {
            auto file = File::open("f", access, share);
            // The byte sent is 1 only if both the opening and the lock succeeded; the parent
            // expects exactly that.
            held = file && file->lock({10, 10}) == Status::Ok;
            // The child sleeps with the file open. It leaves through _exit, so it never runs the
            // exit handlers or the remaining tests of its copy of the program.
            if (::write(ready[1], &held, 1) == 1) ::pause();
            ::_exit(0);
        }
        EXPECT_TRUE(::read(ready[0], &held, 1) == 1 && held);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    // Waiting after the kill makes sure that the child is gone, and its hold on the file with it,
    // before the next Holder or check starts.
    ~Holder() {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }

private:
    pid_t child_;
};

TEST_F(HostFiles, ShareModesHoldBetweenProcesses) {
    scratch.write("f", "content");
    const auto allows = [](Share share, Access access) {
        return share == Share::All || (share == Share::Read && access == Access::Read);
    };
    for (const Access heldAccess : {Access::Read, Access::ReadWrite}) {
        for (const Share heldShare : {Share::All, Share::Read, Share::None}) {
            const Holder holder(heldAccess, heldShare);
            for (const Access access : {Access::Read, Access::ReadWrite}) {
                for (const Share share : {Share::All, Share::Read, Share::None}) {
                    // Both sides have to agree: the holder's share must allow the new access, and
                    // the new share must allow the holder's access. A reader that shares reading
                    // admits another such reader, but a newcomer with ReadWrite gets Sharing.
                    const bool granted = allows(heldShare, access) && allows(share, heldAccess);
                    EXPECT_EQ(tryOpen(access, share), granted ? Status::Ok : Status::Sharing);
                }
            }
        }
    }
}

TEST_F(HostFiles, AHeldFileIsSafeUntilItsHolderIsKilled) {
    scratch.write("f", "content");
    scratch.write("other", "other");
    for (const Access access : {Access::Read, Access::ReadWrite}) {
        const Holder holder(access, Share::All);
        for (const Access ownAccess : {Access::Read, Access::ReadWrite}) {
            auto file = File::open("f", ownAccess, Share::All);
            // Bytes 19 to 23 overlap the held range in byte 19 alone, while a range from 20 starts
            // right behind it.
            EXPECT_EQ(file->lock({19, 5}), Status::Lock);
            EXPECT_EQ(file->lock({20, 5}), Status::Ok);
            // An offset cut to 32 bits would become 10 and collide with the held bytes.
            EXPECT_EQ(file->lock({10 + (std::uint64_t{1} << 32), 10}), Status::Ok);
        }
        // The refusal has to come before the file is emptied; the content is read again below to
        // show it.
        EXPECT_EQ(tryOpen(Access::ReadWrite, Share::None, Creation::CreateOrEmpty), Status::Sharing);
        EXPECT_EQ(removeFile("f"), Status::Sharing);
        EXPECT_EQ(renameFile("f", "g"), Status::Sharing);
        EXPECT_EQ(replaceFile("other", "f"), Status::Sharing);
        EXPECT_EQ(scratch.read("f"), "content");
    }
    EXPECT_EQ(File::open("f", Access::ReadWrite, Share::None)->lock({10, 10}), Status::Ok);
}

TEST_F(HostFiles, AHolderRemovesOnlyItsOwnFileBeforeLettingGo) {
    auto held = File::open("f", Access::ReadWrite, Share::None, Creation::CreateNew);
    EXPECT_EQ(held->removeAndClose("f"), Status::Ok);
    EXPECT_FALSE(held->isOpen());
    EXPECT_FALSE(scratch.has("f"));

    held = File::open("f", Access::ReadWrite, Share::None, Creation::CreateNew);
    scratch.write("g", "successor");
    // The file is swapped directly, past the host layer, which refuses to replace a held file. The
    // name f now leads to another file than the one held open, and removeAndClose must leave that
    // one alone.
    std::filesystem::rename(scratch.path() / "g", scratch.path() / "f");
    EXPECT_EQ(held->removeAndClose("f"), Status::Ok);
    EXPECT_EQ(scratch.read("f"), "successor");
}

TEST_F(HostFiles, ChildrenInheritNoFile) {
    const auto file = File::open("held.txt", Access::ReadWrite, Share::None, Creation::CreateNew);
    // grep ends with 1 when no line matches, so the file open here is not among the descriptors of
    // the command.
    EXPECT_EQ(*runShell("ls -l /proc/self/fd/ | grep -q held.txt"), 1);
}

TEST_F(HostFiles, NamesAreFoundWithoutCaseAndOnMappedDrives) {
    ASSERT_EQ(makeDirectory("Účty"), Status::Ok);
    scratch.write("Účty/Říjen.Txt", "x");
    EXPECT_EQ(fileInfo("úČTY\\ŘÍJEN.TXT")->name, "Říjen.Txt");
    EXPECT_EQ(fileInfo("Účty\\říjen.txt")->name, "Říjen.Txt");
    // A missing last part gives NoFile, but a missing folder or an unmapped drive gives NoPath.
    EXPECT_EQ(fileInfo("účty/none").status(), Status::NoFile);
    EXPECT_EQ(fileInfo("none\\none").status(), Status::NoPath);
    EXPECT_EQ(fileInfo("q:\\x").status(), Status::NoPath);

    setEnvironmentVariable("TUVAK_DRIVES", "Q=" + scratch.path().string());
    EXPECT_EQ(environmentVariable("tuvak_Drives"), "Q=" + scratch.path().string());
    EXPECT_EQ(environmentVariable("TUVAK_DRIVE"), std::nullopt);
    const std::string start = currentDirectory();
    EXPECT_EQ(changeDirectory("q:\\ÚČTY"), Status::Ok);
    // From Q:\Účty the first step up reaches the root and the second stays there. The dot at the
    // end of "a." is dropped.
    EXPECT_EQ(fullName("..\\..\\a.\\b"), "Q:\\a\\b");
    EXPECT_EQ(setCurrentDrive('c'), Status::Ok);
    EXPECT_EQ(currentDirectory(), start);
    // Each drive keeps its own current directory, so q:x still refers to Účty after the change to
    // C. The name appears as stored on disk, not as typed in capitals.
    EXPECT_EQ(fullName("q:x"), "Q:\\Účty\\x");
    setEnvironmentVariable("TUVAK_DRIVES", "");
}

TEST_F(HostFiles, AMemoListsAFolderOnceUntilThisProcessChangesIt) {
    scratch.write("zapis.txt", "a");
    {
        const ListingMemo memo;
        EXPECT_EQ(fileInfo("ZAPIS.TXT")->name, "zapis.txt");
        // A spelling that another hand adds is not seen while the listing is kept...
        scratch.write("Zapis.txt", "b");
        EXPECT_EQ(fileInfo("ZAPIS.TXT")->name, "zapis.txt");
        // ...but one that this process makes through the layer has the folder listed again, and of two spellings the
        // first in byte order is taken.
        ASSERT_TRUE(File::open("Novy.txt", Access::ReadWrite, Share::All, Creation::CreateNew));
        EXPECT_EQ(fileInfo("NOVY.TXT")->name, "Novy.txt");
        EXPECT_EQ(fileInfo("ZAPIS.TXT")->name, "Zapis.txt");
        // This miss must not outlast the making of the folder, which is found right after
        // makeDirectory.
        EXPECT_EQ(fileInfo("sub\\a.txt").status(), Status::NoPath);
        ASSERT_EQ(makeDirectory("Sub"), Status::Ok);
        scratch.write("Sub/A.txt", "c");
        EXPECT_EQ(fileInfo("sub\\a.txt")->name, "A.txt");
    }
    // Without a memo every search of the folder sees what is there now.
    scratch.write("ZAPIS.TXT", "d");
    // Three spellings exist by now, and capitals come first in byte order.
    EXPECT_EQ(fileInfo("zApis.txt")->name, "ZAPIS.TXT");
}

TEST_F(HostFiles, WildcardsListInOrder) {
    for (const char* name : {"b.TXT", "C", "a.txt", "ab.c.txt"}) scratch.write(name, "");
    const auto namesOf = [](std::string_view pattern) {
        std::vector<std::string> names;
        const auto entries = listDirectory(pattern);
        for (const FileInfo& info : *entries) names.push_back(info.name);
        return names;
    };
    // As in DOS, *.* also takes names without a dot, and *. takes only those. The order ignores
    // case: by bytes, C would come before a.txt.
    EXPECT_THAT(namesOf("*.*"), ElementsAre("a.txt", "ab.c.txt", "b.TXT", "C"));
    EXPECT_THAT(namesOf("*."), ElementsAre("C"));
    EXPECT_THAT(namesOf("A*.txt"), ElementsAre("a.txt", "ab.c.txt"));
    // A question mark may also stand for nothing at the end of the base name, so two of them match
    // the single letter a.
    EXPECT_THAT(namesOf("??.txt"), ElementsAre("a.txt", "b.TXT"));
}

TEST_F(HostFiles, TouchingMovesTheTimeOnAndMakesNothing) {
    constexpr std::int64_t kLongAgo = 86400;
    scratch.write("f", "1");
    // The time is set far back, so the change shows however coarse the clock of the file system
    // is.
    const timespec times[2] = {{.tv_sec = kLongAgo, .tv_nsec = 0}, {.tv_sec = kLongAgo, .tv_nsec = 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "f", times, 0), 0);
    touchFile("f");
    EXPECT_GT(fileInfo("f")->written, kLongAgo);
    EXPECT_EQ(scratch.read("f"), "1");
    touchFile("absent");
    EXPECT_FALSE(fileInfo("absent"));
}

TEST_F(HostFiles, RenamingReplacesNothingButMayChangeCase) {
    scratch.write("a", "1");
    scratch.write("b", "2");
    // B is refused because b is the same name without regard to case. A is accepted for a, since
    // the only file in the way is the one being renamed.
    EXPECT_EQ(renameFile("a", "B"), Status::Exists);
    EXPECT_EQ(renameFile("a", "A"), Status::Ok);
    EXPECT_EQ(replaceFile("A", "B"), Status::Ok);
    EXPECT_EQ(scratch.read("b"), "1");
}

TEST_F(HostFiles, TheTrashKeepsNamesakesApart) {
    // This places the trash inside the scratch directory instead of the user's own.
    setEnvironmentVariable("XDG_DATA_HOME", scratch.path().string());
    for (const char* content : {"first", "second"}) {
        scratch.write("a b", content);
        EXPECT_EQ(moveToTrash("a b"), Status::Ok);
    }
    EXPECT_EQ(scratch.read("Trash/files/a b") + scratch.read("Trash/files/a b.2"), "firstsecond");
    // The info file records the original path, with the space written as %20 and without the .2
    // that only tells the two kept files apart.
    EXPECT_THAT(scratch.read("Trash/info/a b.2.trashinfo"), testing::HasSubstr("/a%20b\n"));
}

TEST_F(HostFiles, ConfinementStopsCommandsAndOutsidePaths) {
    ASSERT_EQ(makeDirectory("in"), Status::Ok);
    std::filesystem::create_directory_symlink("..", "in/up");
    confineTo("in");
    const auto create = [](const char* name) {
        return File::open(name, Access::ReadWrite, Share::None, Creation::CreateNew).status();
    };
    EXPECT_EQ(create("in\\a"), Status::Ok);
    EXPECT_EQ(create("in\\..\\a"), Status::Denied);
    EXPECT_EQ(create("in\\up\\a"), Status::Denied);
    EXPECT_EQ(runShell("true").status(), Status::Denied);
    confineTo("");
}

TEST(HostClock, IsShiftedForThisProcessOnly) {
    const LocalTime real = localNow();
    // 2023 is no leap year, so the date is refused; the same day in 2024 exists and is a Thursday,
    // weekday 4.
    EXPECT_FALSE(setLocalTime({.year = 2023, .month = 2, .day = 29}));
    ASSERT_TRUE(setLocalTime({.year = 2024, .month = 2, .day = 29, .hour = 12}));
    EXPECT_EQ(localNow().weekday, 4);
    // The system time does not follow the shift: it has not fallen behind the moment read at the
    // start.
    EXPECT_GE(systemNanoseconds() / 1'000'000'000, toSeconds(real));
    EXPECT_TRUE(setLocalTime(real));
}

}  // namespace
}  // namespace tuvak::host
