/*
 * Checks that each thread gets its own fresh state, made when first used and released when the
 * thread ends, by counting destructor calls and reading values on both sides of a join.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "runtime/files/file_errors.h"
#include "runtime/thread_part.h"

namespace tuvak {
namespace {

std::atomic<int> released{0};

struct Counted {
    int value = 0;
    ~Counted() { ++released; }
};

thread_local ThreadPart<Counted> part;

TEST(ThreadPart, EachThreadHasItsOwnAndReleasesItWhenItEnds) {
    part.get().value = 1;
    // Set to 0 after this thread has made its own part, so the count covers the worker alone.
    released = 0;
    std::thread([] {
        EXPECT_EQ(part.get().value, 0);
        part.get().value = 2;
        EXPECT_EQ(part.get().value, 2);
    }).join();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(part.get().value, 1);

    // A thread that never reaches the part makes none and releases none.
    std::thread([] {}).join();
    EXPECT_EQ(released, 1);
}

TEST(ThreadPart, FloorStateStaysWithItsThread) {
    setLastFileName("MAIN.DAT");
    std::thread([] {
        EXPECT_EQ(lastFileName(), "");
        setLastFileName("WORKER.DAT");
    }).join();
    EXPECT_EQ(lastFileName(), "MAIN.DAT");
}

}  // namespace
}  // namespace tuvak
