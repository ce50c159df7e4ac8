#include "sdk/analytics/EventsWriter.h"

#include <gtest/gtest.h>

#include <future>
#include <sstream>
#include <thread>

#include "platform/Log.h"
#include "sdk/analytics/StuckDisk.h"
#include "sdk/analytics/TempDir.h"

using namespace tp::analytics;
using namespace std::chrono_literals;

namespace {

size_t lineCount(const std::filesystem::path& file) {
    std::istringstream in(readWhole(file));
    size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

int warningsWith(const std::string& text) {
    int n = 0;
    for (auto& l : tp::Log::lines()) n += l.level == tp::LogLevel::Warning && l.text.find(text) != std::string::npos;
    return n;
}

class EventsWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp::Log::clear();
        tp::Log::setEcho(false);
    }
    void TearDown() override { tp::Log::setEcho(true); }
    TempDir dir;
    std::filesystem::path file = dir.path() / "events.jsonl";
};

TEST_F(EventsWriterTest, ShutdownWaitsForASlowDiskToTakeWhatIsQueued) {
    auto writer = std::make_unique<EventsWriter>(file);
    StuckDisk disk;
    writer->setBeforeAppend(disk.hook());
    for (uint64_t id = 0; id < 3; ++id) ASSERT_TRUE(writer->push(id, "game_start", 0));
    ASSERT_TRUE(disk.waitForAppend(1));
    std::thread slow([&] {
        std::this_thread::sleep_for(50ms);
        disk.unstick();
    });
    writer.reset();
    slow.join();
    EXPECT_EQ(lineCount(file), 3u);
    EXPECT_EQ(warningsWith(""), 0);
}

TEST_F(EventsWriterTest, AStuckDiskHoldsUpShutdownOnlyToItsLimitAndSaysWhatIsLost) {
    auto writer = std::make_unique<EventsWriter>(file, 50ms);
    StuckDisk disk;
    writer->setBeforeAppend(disk.hook());
    for (uint64_t id = 0; id < 3; ++id) ASSERT_TRUE(writer->push(id, "game_start", 0));
    ASSERT_TRUE(disk.waitForAppend(1));
    auto stopped = std::async(std::launch::async, [&] { writer.reset(); });
    EXPECT_EQ(stopped.wait_for(5s), std::future_status::ready) << "shutdown hangs on the stuck disk";
    disk.unstick();
    stopped.wait();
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
        EventsWriter writer(file);
        StuckDisk disk;
        writer.setBeforeAppend(disk.hook());
        ASSERT_TRUE(writer.push(0, "game_start", 0));
        ASSERT_TRUE(disk.waitForAppend(1));
        size_t accepted = 0;
        uint64_t id = 1;
        for (auto& name : c.names) accepted += writer.push(id++, name, 0);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(warningsWith("the events file is not keeping up"), 1);

        disk.unstick();
        ASSERT_TRUE(writer.waitIdle(5s));
        auto outcomes = writer.takeOutcomes();
        ASSERT_EQ(outcomes.size(), c.accepted + 1);
        for (size_t i = 0; i < outcomes.size(); ++i) {
            ASSERT_EQ(outcomes[i].id, i);
            ASSERT_TRUE(outcomes[i].written);
        }
        EXPECT_TRUE(writer.push(id, "after", 0));
        EXPECT_EQ(warningsWith("writing events again; " + std::to_string(c.names.size() - c.accepted) +
                               " event(s) were dropped"),
                  1);
        ASSERT_TRUE(writer.waitIdle(5s));
        EXPECT_EQ(lineCount(file), c.accepted + 2);
    }
}

}  // namespace
