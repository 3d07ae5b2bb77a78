/*
 * Checks that a ProcessPart builds its object once, even when eight threads ask together, and
 * whether the object is destroyed at exit. The exit tests run in child processes and judge them by
 * what they print to stderr.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "host/process_part.h"

namespace tuvak::host {
namespace {

// Counts constructions over the whole process; a second Counted made by a losing thread would show
// here.
std::atomic<int> made{0};

struct Counted {
    Counted() { made.fetch_add(1); }
};

struct Loud {
    ~Loud() { std::fputs("part destroyed\n", stderr); }
};
using KeptToTheEnd = ProcessPart<Loud, PartEnd::Never>;

TEST(ProcessPart, ThreadsThatAskAtOnceShareOnePart) {
    constinit static ProcessPart<Counted> part;
    // Holds the threads back until all are started, so their first calls to get fall as close
    // together as possible.
    std::atomic<bool> go{false};
    std::vector<Counted*> seen(8);
    std::vector<std::thread> threads;
    for (Counted*& found : seen) {
        threads.emplace_back([&] {
            while (!go) std::this_thread::yield();
            found = &part.get();
        });
    }
    go = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(made, 1);
    for (Counted* found : seen) EXPECT_EQ(found, seen.front());
}

TEST(ProcessPartDeathTest, APartIsDestroyedAtExitUnlessKeptToTheEnd) {
    EXPECT_EXIT(
        {
            constinit static ProcessPart<Loud> part;
            part.get();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "part destroyed");
    // The pattern covers the whole output, so a message from the destructor after "exits" would
    // fail the test.
    EXPECT_EXIT(
        {
            constinit static KeptToTheEnd part;
            part.get();
            std::fputs("exits\n", stderr);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^exits\n$");
}

}  // namespace
}  // namespace tuvak::host
