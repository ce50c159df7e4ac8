/*
 * Drives the events writer through slow, stuck and full disks, and checks the file, the logged
 * warnings and the outcome of each accepted push. Lines are pushed on the test thread and appended
 * on another, so tests hold the writer at a known point with a hook run before each append, or
 * replace its write call. They then wait for it to go idle, or destroy it, before reading the
 * file.
 */
#include "sdk/analytics/EventsWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <sstream>
#include <thread>

#include "platform/Log.h"
#include "sdk/analytics/StuckDisk.h"
#include "sdk/analytics/AnalyticsFixture.h"

using namespace tp::analytics;
using namespace std::chrono_literals;

namespace {

const std::string kDay = "2026-01-05";

size_t lineCount(const std::filesystem::path& file) { return fileLines(file).size(); }

class EventsWriterTest : public AnalyticsTest {
protected:
    std::filesystem::path file = dir.path() / EventsWriter::fileName(kDay);
};

TEST_F(EventsWriterTest, ShutdownWaitsForASlowDiskToTakeWhatIsQueued) {
    auto writer = std::make_unique<EventsWriter>(dir.path());
    // Declared after the writer so that it is destroyed first: if an assertion returns early, its
    // destructor opens the gate before the writer's destructor waits on the append.
    StuckDisk disk;
    writer->setBeforeAppend(disk.hook());
    for (uint64_t id = 0; id < 3; ++id) ASSERT_TRUE(writer->push(id, "{}", kDay));
    ASSERT_TRUE(disk.waitForAppend(1));
    std::thread slow([&] {
        std::this_thread::sleep_for(50ms);
        disk.unstick();
    });
    // Destroying the writer waits for the queue to drain; the other thread opens the gate about 50
    // ms into that wait.
    writer.reset();
    slow.join();
    EXPECT_EQ(lineCount(file), 3u);
    EXPECT_EQ(warningsWith(""), 0);
}

TEST_F(EventsWriterTest, AStuckDiskHoldsUpShutdownOnlyToItsLimitAndSaysWhatIsLost) {
    auto writer = std::make_unique<EventsWriter>(dir.path(), 50ms);
    StuckDisk disk;
    writer->setBeforeAppend(disk.hook());
    for (uint64_t id = 0; id < 3; ++id) ASSERT_TRUE(writer->push(id, "{}", kDay));
    ASSERT_TRUE(disk.waitForAppend(1));
    // Shutdown runs on its own thread so that a hang shows up as a timeout here. The disk is freed
    // before the final wait, which lets even a hung shutdown end.
    auto stopped = std::async(std::launch::async, [&] { writer.reset(); });
    EXPECT_EQ(stopped.wait_for(5s), std::future_status::ready) << "shutdown hangs on the stuck disk";
    disk.unstick();
    stopped.wait();
    // The count takes in the append that is stuck as well as the lines behind it: 3 pushed, none
    // finished.
    EXPECT_EQ(warningsWith("up to 3 event(s) not written"), 1);
}

// Events are dropped, with one warning, rather than the queue growing without
// end; the count dropped is told once the file has caught up.
TEST_F(EventsWriterTest, AFileFarBehindDropsNewEventsRatherThanGrowTheQueue) {
    struct Case {
        const char* what;
        std::vector<std::string> names;  // queued behind the append that is stuck
        size_t accepted;
    };
    // One such line fits the byte limit, but two come to one and a half times it. The short name
    // after them would fit beside the first, yet it is refused too: once dropping starts, it goes
    // on until the file has caught up.
    const std::string big(EventsWriter::kMaxQueuedBytes * 3 / 4, 'x');
    const Case cases[] = {
        {"lines", std::vector<std::string>(EventsWriter::kMaxQueuedLines + 50, "mode_btn_1"),
         EventsWriter::kMaxQueuedLines},
        {"bytes", {big, big, "mode_btn_1"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tp::Log::clear();
        std::filesystem::remove(file);
        EventsWriter writer(dir.path());
        StuckDisk disk;
        writer.setBeforeAppend(disk.hook());
        ASSERT_TRUE(writer.push(0, "{}", kDay));
        ASSERT_TRUE(disk.waitForAppend(1));
        size_t accepted = 0;
        uint64_t id = 1;
        for (auto& name : c.names) accepted += writer.push(id++, name, kDay);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(warningsWith("the events file is not keeping up"), 1);

        disk.unstick();
        ASSERT_TRUE(writer.waitIdle(5s));
        auto outcomes = writer.takeOutcomes();
        // The extra outcome is the line that was stuck. Dropped events get no outcome, and the
        // accepted ids run without gaps from 0 because dropping begins only after the last of
        // them.
        ASSERT_EQ(outcomes.size(), c.accepted + 1);
        for (size_t i = 0; i < outcomes.size(); ++i) {
            ASSERT_EQ(outcomes[i].id, i);
            ASSERT_TRUE(outcomes[i].written);
        }
        // This push ends the dropping and logs the total: 50 for the lines case, 3 - 1 = 2 for the
        // bytes case.
        EXPECT_TRUE(writer.push(id, "{}", kDay));
        EXPECT_EQ(warningsWith("writing events again; " + std::to_string(c.names.size() - c.accepted) +
                               " event(s) were dropped"),
                  1);
        ASSERT_TRUE(writer.waitIdle(5s));
        // Accepted lines plus two: the one first stuck and the one pushed after recovery.
        EXPECT_EQ(lineCount(file), c.accepted + 2);
    }
}

// Each line goes to the file of the day it names, whole: never a line split
// across two files.
TEST_F(EventsWriterTest, LinesGoToTheFileOfTheirDay) {
    {
        EventsWriter writer(dir.path());
        writer.push(0, "{\"n\":1}", "2026-01-05");
        writer.push(1, "{\"n\":2}", "2026-01-06");
        writer.push(2, "{\"n\":3}", "2026-01-05");
    }
    EXPECT_EQ(readWhole(dir.path() / "events-2026-01-05.jsonl"), "{\"n\":1}\n{\"n\":3}\n");
    EXPECT_EQ(readWhole(dir.path() / "events-2026-01-06.jsonl"), "{\"n\":2}\n");
}

// A crash or a full disk mid-line left a torn tail: the next run cuts it off
// (and says how much) so the file is whole lines again.
TEST_F(EventsWriterTest, ATornTailIsCutOffWhenTheFileIsNextOpened) {
    const struct {
        const char* what;
        std::string before;
        std::string kept;
    } cases[] = {
        {"a torn line after whole ones", "{\"a\":1}\n{\"b\":", "{\"a\":1}\n"},
        {"only a torn line", std::string(100000, '\0'), ""},
        {"whole lines", "{\"a\":1}\n", "{\"a\":1}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tp::Log::clear();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.before;
        {
            EventsWriter writer(dir.path());
            writer.push(0, "{\"new\":1}", kDay);
        }
        EXPECT_EQ(readWhole(file), c.kept + "{\"new\":1}\n");
        // In the first case 13 bytes shrink to 8, so the warning must say 5. Whole lines give 0
        // and must log nothing.
        size_t cut = c.before.size() - c.kept.size();
        EXPECT_EQ(warningsWith("cut off a torn last line (" + std::to_string(cut) + " bytes)"), cut ? 1 : 0);
    }
}

// A full disk takes part of a line: the part is taken back, the events lost
// while it stays full are counted and told once it takes lines again.
TEST_F(EventsWriterTest, AFullDiskLeavesNoHalfLineAndCountsWhatItDropped) {
    std::ofstream(file, std::ios::binary) << "{\"a\":1}\n";
    EventsWriter writer(dir.path());
    // Atomic because the test thread clears it while the writer's thread may read it.
    std::atomic<bool> full{true};
    writer.setWrite([&](int fd, const char* data, size_t size) -> long {
        if (!full) return long(::write(fd, data, size));
        // Really writes the first half, so there are stray bytes on disk for the writer to take
        // back.
        long half = long(::write(fd, data, size / 2));
        errno = ENOSPC;
        return half;
    });
    for (uint64_t id = 0; id < 3; ++id) writer.push(id, "{\"lost\":" + std::to_string(id) + "}", kDay);
    ASSERT_TRUE(writer.waitIdle(5s));
    EXPECT_EQ(readWhole(file), "{\"a\":1}\n");
    // Three events fail but the error is logged once; each failure is still reported in its own
    // outcome.
    EXPECT_EQ(warningsWith("No space left on device"), 1);
    for (auto& o : writer.takeOutcomes()) EXPECT_FALSE(o.written);

    full = false;
    writer.push(3, "{\"b\":2}", kDay);
    ASSERT_TRUE(writer.waitIdle(5s));
    EXPECT_EQ(readWhole(file), "{\"a\":1}\n{\"b\":2}\n");
    EXPECT_EQ(warningsWith("writing events again; 3 event(s) were dropped while"), 1);
}

}  // namespace
