#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "dailyrewards/DailyRewardTypes.h"
#include "dailyrewards/DailyRewards.h"
#include "dailyrewards/DailyRewardsInterface.h"
#include "dailyrewards/RoundTripText.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PlatformTypes.h"
#include "platform/Runtime.h"
#include "platform/SceneLoader.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "support/RuntimeHarness.h"

// The local date-time clock, standing still until a test moves it.
class StillDateTime : public tp::DateTimeClock {
public:
    explicit StillDateTime(TimePoint t) : t_(t) {}
    TimePoint now() const override { return t_; }
    void set(TimePoint t) { t_ = t; }
    void advance(std::chrono::system_clock::duration d) { t_ += d; }

private:
    TimePoint t_;
};

// A runtime on the manual clock with a still date-time clock and the game's
// assets; the calendar singletons are cleared around each test.
class DailyRewardsFixture : public ::testing::Test {
protected:
    // 2024-03-10T12:00:00Z
    static constexpr std::chrono::seconds kStart{1710072000};

    void SetUp() override {
        tp::registerPlatformTypes();
        tp::registerDailyRewardTypes();
        clearSingletons();
        capture.start();
        tp::Runtime::Config cfg;
        auto clock = std::make_unique<StillDateTime>(tp::DateTimeClock::TimePoint(kStart));
        dateTime = clock.get();
        cfg.dateTime = std::move(clock);
        rt = tp::harness::makeRuntime("assets", std::move(cfg));
    }
    void TearDown() override {
        rt.reset();
        clearSingletons();
    }
    static void clearSingletons() {
        tp::DailyRewards::_instance.reset();
        tp::DailyRewardsInterface::instance.reset();
    }

    // A calendar of `days` coin days on its own object, first run already.
    tp::DailyRewards& addCalendar(int days = 7, const std::string& name = "Calendar") {
        auto& calendar = rt->world().createObject(name).attach<tp::DailyRewards>();
        for (int d = 1; d <= days; ++d) calendar.rewards.push_back({"Coins", d * 100, "day" + std::to_string(d)});
        rt->frame();
        return calendar;
    }

    // Builds and shows a scene from JSON text; the error, if any.
    std::optional<std::string> loadText(const std::string& json) {
        auto parsed = rt->world().loader().parseText("test.json", json);
        if (!parsed->error.empty()) return parsed->error;
        auto built = rt->world().loader().build(*parsed);
        if (auto* e = std::get_if<std::string>(&built)) return *e;
        return rt->world().loadSceneNowStaged(std::move(std::get<tp::SceneLoader::Staged>(built)));
    }

    static tp::DateTime at(std::chrono::system_clock::duration sinceStart) {
        return tp::DateTime::fromClock(tp::DateTimeClock::TimePoint(kStart) + sinceStart);
    }

    std::string pref(const std::string& key) { return rt->services().prefs().getString(key); }
    int prefInt(const std::string& key) { return rt->services().prefs().getInt(key); }

    int countLogs(const std::string& text) const {
        int n = 0;
        for (auto& l : tp::Log::lines()) n += l.text.find(text) != std::string::npos;
        return n;
    }

    tp::harness::LogCapture capture;
    std::unique_ptr<tp::Runtime> rt;
    StillDateTime* dateTime = nullptr;
};
