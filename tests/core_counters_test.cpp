/*
 * Tests the identifier counters kept as keys of the settings file. PeekNextId reads the next
 * value, TakeNextId returns it and stores one more, TakeNextIds reserves a block, and SetNextId
 * stores a value directly. A missing or empty key counts as 1, and a non-numeric value throws and
 * stays as it was. A block that would run past the 64-bit range is refused. Two concurrency tests,
 * one with forked processes and one with threads, take identifiers from one directory at once, and
 * together they must get exactly 1 through N with no repeats.
 */
#include "core/counters.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <limits>

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/settings_file.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// No settings file exists at first. Two takes return 1 and 2 and leave the text 3 stored under the
// key.
TEST(Counters, MissingKeyStartsAtOne) {
    TempDir dir;
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "IDGOS"), 1);
    EXPECT_EQ(TakeNextId(dir.path(), "SERVER", "IDGOS"), 1);
    EXPECT_EQ(TakeNextId(dir.path(), "SERVER", "IDGOS"), 2);
    EXPECT_EQ(SettingsRead(dir.path(), "SERVER", "IDGOS"), "3");
}

// Section and key are matched without regard to case, so the lower-case peek finds the value
// SetNextId stored.
TEST(Counters, TakeReturnsTheStoredValueAndStoresTheNext) {
    TempDir dir;
    SetNextId(dir.path(), "SERVER", "IDDAT", 58);
    EXPECT_EQ(PeekNextId(dir.path(), "server", "iddat"), 58);
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "IDDAT"), 58);  // peeking changes nothing
    EXPECT_EQ(TakeNextId(dir.path(), "SERVER", "IDDAT"), 58);
    EXPECT_EQ(SettingsRead(dir.path(), "SERVER", "IDDAT"), "59");
}

// The hand-written file uses CRLF lines. The empty IDGOS counts as 1 and becomes 2, CHIT moves
// from 12 to 13, and IDDAT in the same section is untouched.
TEST(Counters, EmptyValueCountsAsOneAndOtherKeysStay) {
    TempDir dir;
    std::ofstream(dir.path() / "Velmora.set")
        << "[SERVER]\r\nIDGOS=\r\nIDDAT=7\r\n[ION]\r\nCHIT=12\r\n";
    EXPECT_EQ(TakeNextId(dir.path(), "SERVER", "IDGOS"), 1);
    EXPECT_EQ(TakeNextId(dir.path(), "ION", "CHIT"), 12);
    EXPECT_EQ(SettingsRead(dir.path(), "SERVER", "IDGOS"), "2");
    EXPECT_EQ(SettingsRead(dir.path(), "SERVER", "IDDAT"), "7");
    EXPECT_EQ(SettingsRead(dir.path(), "ION", "CHIT"), "13");
}

// Both peek and take throw on 12a, and the stored text is read back afterwards to show that the
// failed take wrote nothing.
TEST(Counters, NonNumericValueIsAnErrorAndIsLeftAlone) {
    TempDir dir;
    SettingsWrite(dir.path(), "SERVER", "IDGOS", "12a");
    EXPECT_THROW(TakeNextId(dir.path(), "SERVER", "IDGOS"), std::runtime_error);
    EXPECT_THROW(PeekNextId(dir.path(), "SERVER", "IDGOS"), std::runtime_error);
    EXPECT_EQ(SettingsRead(dir.path(), "SERVER", "IDGOS"), "12a");
}

// A block of 147 starting at 58 covers 58 through 58+146 = 204, so the next single take gives 205.
TEST(Counters, ABlockIsWhatAsManySingleTakesWouldGive) {
    TempDir dir;
    SetNextId(dir.path(), "SERVER", "IDDAT", 58);
    EXPECT_EQ(TakeNextIds(dir.path(), "SERVER", "IDDAT", 147), 58);  // 58..204
    EXPECT_EQ(TakeNextId(dir.path(), "SERVER", "IDDAT"), 205);
    // A block that would run past the largest identifier is refused, untaken.
    SetNextId(dir.path(), "SERVER", "IDDAT", std::numeric_limits<std::int64_t>::max() - 2);
    // With max-2 stored, a block of 3 would hand out max-2, max-1 and max and then need to store
    // max+1, which does not fit. The call throws and the peek still shows max-2. A block of 0
    // throws invalid_argument instead.
    EXPECT_THROW(TakeNextIds(dir.path(), "SERVER", "IDDAT", 3), std::runtime_error);
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "IDDAT"),
              std::numeric_limits<std::int64_t>::max() - 2);
    EXPECT_THROW(TakeNextIds(dir.path(), "SERVER", "IDDAT", 0), std::invalid_argument);
}

// Takes count identifiers from IDCHIT one call at a time, keeping them in the order received.
std::vector<std::int64_t> TakeMany(const fs::path& dir, int count) {
    std::vector<std::int64_t> ids;
    for (int i = 0; i < count; ++i) ids.push_back(TakeNextId(dir, "SERVER", "IDCHIT"));
    return ids;
}

// Takes the vector by value so it can sort its own copy. After sorting, position i must hold i+1,
// which fails on any gap or repeat.
void ExpectOneToN(std::vector<std::int64_t> ids) {
    std::sort(ids.begin(), ids.end());
    for (std::size_t i = 0; i < ids.size(); ++i)
        ASSERT_EQ(ids[i], static_cast<std::int64_t>(i) + 1);
}

// Two processes, as two workstations would, take identifiers from one
// directory at the same time.
TEST(Counters, TwoProcessesNeverGetTheSameValue) {
    TempDir dir;
    constexpr int kPerProcess = 1000;
    // The pipe is a start signal. Each child blocks reading it, and once every write end is closed
    // both reads return, so the children's takes overlap.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int c = 0; c < 2; ++c) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // In the child, its own copy of the write end must be closed first, or its read would
        // never see end of file when the parent closes the parent's copy.
        if (pid == 0) {
            ::close(start[1]);
            char go;
            (void)!::read(start[0], &go, 1);  // both start when the parent closes the pipe
            // Any exception becomes exit status 1 for the parent to check. _exit ends the child
            // without unwinding, so objects of the test such as dir are not destroyed in the
            // child.
            int status = 0;
            try {
                std::ofstream out(dir.path() / ("ids" + std::to_string(c)));
                for (std::int64_t id : TakeMany(dir.path(), kPerProcess)) out << id << '\n';
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    // Each child must have exited normally with status 0, checked before its output file is read.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // Reads back both children's files. 2000 values must all be distinct and form 1 through 2000,
    // and the counter must then stand at 2001.
    std::vector<std::int64_t> all;
    for (int c = 0; c < 2; ++c) {
        std::ifstream in(dir.path() / ("ids" + std::to_string(c)));
        std::int64_t id;
        while (in >> id) all.push_back(id);
    }
    ASSERT_EQ(all.size(), 2u * kPerProcess);
    EXPECT_EQ(std::set<std::int64_t>(all.begin(), all.end()).size(), all.size());
    ExpectOneToN(all);
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "IDCHIT"), 2 * kPerProcess + 1);
}

// Threads of one process each open the file on their own, and their locks
// exclude one another too.
TEST(Counters, ThreadsOfOneProcessNeverGetTheSameValue) {
    TempDir dir;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 250;
    std::vector<std::vector<std::int64_t>> taken(kThreads);
    {
        // The jthreads join when this block ends, so taken is complete before it is read below.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] { taken[t] = TakeMany(dir.path(), kPerThread); });
    }
    std::vector<std::int64_t> all;
    for (const auto& ids : taken) all.insert(all.end(), ids.begin(), ids.end());
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
    ExpectOneToN(all);
}

}  // namespace
}  // namespace velmora
