/*
 * Follows a full-screen ad from show to close and checks which events reach the game, in what
 * order and at which pump. The fixture collects the events as words in trace and the errors of
 * failed shows in showErrors. By default only "pause" arrives while an ad covers the app; the rest
 * is held and comes in one pump once the ad has closed. The settings choose how an ad behaves,
 * dismiss plays the player closing it, and frame and run move time on.
 */
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "sdk/ads/BannerAd.h"
#include "sdk/ads/AdsService.h"

namespace tp::ads::test {
namespace {

using Kind = AdsSdk::Record::Kind;

// What follows "pause" when events are held until the close. Rewarded formats have the reward
// between the impression and the payment.
Trace closingOrder(AdFormat f) {
    if (isRewarded(f)) return {"resume", "opened", "impression", "reward coins", "paid", "closed"};
    return {"resume", "opened", "impression", "paid", "closed"};
}

class AdsSdkShow : public AdsFixture, public testing::WithParamInterface<AdFormat> {};

TEST_P(AdsSdkShow, PlayerClosingGivesResumeFirstThenTheEventsInOrder) {
    const AdFormat f = GetParam();
    // An empty watch means that the ad does not close by itself, so only the dismiss below can end
    // it.
    sdk.network().settings[f].watch.reset();  // never: waits for the player
    frame();
    auto ad = loadAd(f);
    show(ad);
    EXPECT_TRUE(sdk.isFullScreenShowing()) << "on screen from the Show call";
    EXPECT_EQ(sdk.currentFormat(), f);
    EXPECT_FALSE(ad->canShow());
    EXPECT_TRUE(trace.empty()) << "nothing from inside Show";

    run(30);
    EXPECT_EQ(trace, Trace{"pause"}) << "events wait while the ad covers the app";
    EXPECT_TRUE(sdk.isFullScreenShowing());

    // dismiss takes the ad off the screen at once but only queues the events. It returns false
    // when no ad is up, as the last line of the test checks.
    ASSERT_TRUE(sdk.dismiss());
    EXPECT_FALSE(sdk.isFullScreenShowing());
    EXPECT_EQ(sdk.currentFormat(), std::nullopt);
    EXPECT_EQ(trace, Trace{"pause"}) << "delivered by the pump, not by dismiss";
    frame();
    Trace expected = closingOrder(f);
    expected.insert(expected.begin(), "pause");
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(sdk.dismiss());
}

TEST_P(AdsSdkShow, AdClosesItselfAfterWatchSeconds) {
    const AdFormat f = GetParam();
    sdk.network().settings[f].watch = 3.0;
    frame();
    auto ad = loadAd(f);
    show(ad);
    // Stops one frame short of the three seconds, so the presentation must show 3 - 1/60 s on
    // screen and 1/60 s to go.
    run(3 - kFrame);
    ASSERT_TRUE(sdk.isFullScreenShowing());
    auto p = sdk.presentation();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->formatName, formatName(f));
    EXPECT_EQ(p->unitId, "unit");
    EXPECT_NEAR(p->timeOnScreen, 3 - kFrame, 1e-6);
    ASSERT_TRUE(p->closesIn);
    EXPECT_NEAR(*p->closesIn, kFrame, 1e-6);
    EXPECT_EQ(p->rewarded, isRewarded(f));
    EXPECT_FALSE(p->rewardEarned) << "not before the ad has run to its end";
    EXPECT_EQ(trace, Trace{"pause"});

    // When the ad closes by itself, the pump that closes it also delivers the events; no further
    // frame is needed.
    frame();
    EXPECT_FALSE(sdk.isFullScreenShowing());
    Trace expected = closingOrder(f);
    expected.insert(expected.begin(), "pause");
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(sdk.count(Kind::Dismiss, f), 1);
    EXPECT_EQ(ad->state(), FullScreenAd::State::Used);
}

TEST_P(AdsSdkShow, ShowFailRaisesFailedAndNeverCoversTheApp) {
    const AdFormat f = GetParam();
    sdk.network().settings[f].showFails = true;
    frame();
    auto ad = loadAd(f);
    show(ad);
    EXPECT_FALSE(sdk.isFullScreenShowing());
    // The failure too is delivered by a pump and not from inside the show call.
    frame();
    EXPECT_EQ(trace, Trace{"failed"}) << "no pause, no reward";
    EXPECT_EQ(showErrors, std::vector{AdErrorCode::ShowFailed});
    EXPECT_FALSE(ad->canShow()) << "a failed show uses the ad up";
}

TEST_P(AdsSdkShow, ShowRefuseLoadsAnAdThatCannotBeShown) {
    const AdFormat f = GetParam();
    sdk.network().settings[f].showRefused = true;
    frame();
    auto ad = loadAd(f);
    // Switched off between load and show, so that a check made only at the show would wrongly let
    // the ad through.
    sdk.network().settings[f].showRefused = false;  // the verdict was the network's at the load
    ASSERT_TRUE(ad) << "the load fills";
    EXPECT_FALSE(ad->canShow());
    show(ad);
    EXPECT_FALSE(sdk.isFullScreenShowing());
    frame();
    EXPECT_EQ(trace, Trace{"failed"}) << "a show asked for anyway fails: no pause, no reward";

    auto next = loadAd(f);
    EXPECT_TRUE(next->canShow()) << "the next load is judged afresh";
}

TEST_P(AdsSdkShow, AnAdObjectIsShownOnlyOnce) {
    const AdFormat f = GetParam();
    frame();
    auto ad = loadAd(f);
    show(ad);
    show(ad);  // again while on screen
    // Six seconds outlast the default watch of five, so the ad closes by itself.
    run(6);
    ASSERT_FALSE(sdk.isFullScreenShowing());
    show(ad);  // again after it closed
    EXPECT_FALSE(sdk.isFullScreenShowing());
    // The second show's failure has already been delivered and is dropped here with the first
    // show's events. Only the third show's "failed" is left for the next frame, while showErrors
    // is not cleared and holds both.
    trace.clear();
    frame();
    EXPECT_EQ(trace, Trace{"failed"});
    EXPECT_EQ(showErrors, (std::vector{AdErrorCode::AdReused, AdErrorCode::AdReused}));
    EXPECT_EQ(sdk.count(Kind::Show, f), 1);
    EXPECT_EQ(sdk.count(Kind::ShowFailed, f), 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, AdsSdkShow, testing::ValuesIn(kFullScreenFormats),
                         [](const auto& info) { return std::string(formatName(info.param)); });

class AdsSdkReward : public AdsFixture {};

TEST_F(AdsSdkReward, ClosingBeforeTheEndOrRewardSkipEarnsNothing) {
    struct Case {
        const char* settings;
        double watchFor;  // then the player closes it, if still up
        bool earned;
    };
    // With watch=10 the player closes after 2 s, before the end, and earns nothing. With watch=2
    // the ad has ended by itself before the 3 s are over. With watch=never there is no end to
    // reach, so the reward is earned on opening and 1 s is enough.
    const Case cases[] = {
        {"rewarded watch=10 reward=earn", 2, false},
        {"rewarded watch=2 reward=earn", 3, true},
        {"rewarded watch=never reward=earn", 1, true},
        {"rewarded watch=2 reward=skip", 3, false},
        {"rewarded watch=never reward=skip", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        ASSERT_EQ(sdk.network().settings.apply(c.settings), std::nullopt);
        frame();
        auto ad = loadAd(AdFormat::Rewarded);
        // The trace is shared by the cases, and a reward left over from an earlier one would be
        // found again below.
        trace.clear();
        show(ad);
        run(c.watchFor);
        // The result is ignored because the ad may have closed by itself already.
        sdk.dismiss();
        frame();
        const bool rewarded = std::find(trace.begin(), trace.end(), "reward coins") != trace.end();
        EXPECT_EQ(rewarded, c.earned);
        EXPECT_EQ(trace.back(), "closed");
    }
}

TEST_F(AdsSdkReward, WatchNeverEarnsOnOpeningSoTheCardCanSayIt) {
    sdk.network().settings.apply("rewarded_interstitial watch=never");
    frame();
    auto ad = loadAd(AdFormat::RewardedInterstitial);
    show(ad);
    frame();
    ASSERT_TRUE(sdk.presentation());
    EXPECT_TRUE(sdk.presentation()->rewardEarned);
    EXPECT_FALSE(sdk.presentation()->closesIn);
}

class AdsSdkCover : public AdsFixture {};

TEST_F(AdsSdkCover, EverythingForTheMainThreadWaitsUntilTheAdHasClosed) {
    sdk.network().settings.apply("all watch=never");
    frame();
    auto ad = loadAd(AdFormat::Interstitial);
    show(ad);
    // Queued while the ad is up, ahead of the banner's result, and delivered in that order after
    // the ad's own events.
    AdsService::runOnMainThread([this] { trace.push_back("action"); });
    auto banner = BannerAd::create("banner", AdSize::Banner(), AdPosition::Bottom);
    banner->onLoaded += [this] { trace.push_back("banner loaded"); };
    banner->load({});
    // Long enough for the banner's load to finish behind the ad, so its event is held back by the
    // cover and not by its latency.
    run(5);
    EXPECT_EQ(trace, Trace{"pause"});
    sdk.dismiss();
    frame();
    EXPECT_EQ(trace, (Trace{"pause", "resume", "opened", "impression", "paid", "closed", "action", "banner loaded"}));
}

TEST_F(AdsSdkCover, ShowAndDismissBetweenTwoPumpsKeepPauseBeforeResume) {
    frame();
    auto ad = loadAd(AdFormat::AppOpen);
    show(ad);
    // No pump has run since the show, so "pause" is still waiting and must come out ahead of
    // "resume".
    sdk.dismiss();
    frame();
    EXPECT_EQ(trace, (Trace{"pause", "resume", "opened", "impression", "paid", "closed"}));
}

TEST_F(AdsSdkCover, AnotherAdWhileOneIsUpIsRefusedButStaysShowable) {
    sdk.network().settings.apply("all watch=never");
    frame();
    auto first = loadAd(AdFormat::AppOpen);
    auto second = loadAd(AdFormat::Interstitial);
    show(first);
    // Unlike a second show of the same ad, this refusal does not use the ad up, so it can be shown
    // once the first has closed.
    show(second);
    EXPECT_EQ(sdk.currentFormat(), AdFormat::AppOpen);
    EXPECT_TRUE(second->canShow());
    sdk.dismiss();
    // The refusal was raised while the first ad covered the app, so it reaches the handler only
    // now.
    frame();
    EXPECT_EQ(showErrors, std::vector{AdErrorCode::AnotherAdShowing});
    show(second);
    EXPECT_EQ(sdk.currentFormat(), AdFormat::Interstitial);
}

TEST_F(AdsSdkCover, ClickIsReportedOnceAfterTheImpression) {
    sdk.network().settings.apply("rewarded watch=never");
    frame();
    auto ad = loadAd(AdFormat::Rewarded);
    show(ad);
    frame();
    EXPECT_TRUE(sdk.click());
    // A further click is accepted while the ad is up but adds no second "clicked" to the trace.
    EXPECT_TRUE(sdk.click());
    sdk.dismiss();
    frame();
    EXPECT_EQ(trace, (Trace{"pause", "resume", "opened", "impression", "clicked", "reward coins", "paid", "closed"}));
    EXPECT_FALSE(sdk.click());
}

TEST_F(AdsSdkCover, DestroyWhileOnScreenWaitsForTheCloseAndLosesNoReward) {
    sdk.network().settings.apply("rewarded watch=2");
    frame();
    auto ad = loadAd(AdFormat::Rewarded);
    show(ad);
    frame();
    // Takes effect in two steps: the ad counts as destroyed and cannot be shown from now on, but
    // it stays on screen, runs to its end and still earns its reward.
    ad->destroy();
    EXPECT_TRUE(ad->destroyed());
    EXPECT_FALSE(ad->canShow());
    EXPECT_TRUE(sdk.isFullScreenShowing());
    run(2);
    EXPECT_FALSE(sdk.isFullScreenShowing());
    EXPECT_EQ(trace, (Trace{"pause", "resume", "opened", "impression", "reward coins", "paid", "closed"}));
    EXPECT_EQ(ad->state(), FullScreenAd::State::Destroyed);
    // The deferred destroy is recorded once, not again at the close.
    EXPECT_EQ(sdk.count(Kind::Destroy, AdFormat::Rewarded), 1);
}

TEST_F(AdsSdkCover, TheGameMayDropAnAdWhileItIsOnScreen) {
    sdk.network().settings.apply("interstitial watch=1");
    frame();
    auto ad = loadAd(AdFormat::Interstitial);
    // A weak pointer watches the ad without keeping it alive, so it can tell when the last owner
    // lets go.
    std::weak_ptr<FullScreenAd> weak = ad;
    show(ad);
    // The test gives up its own reference; the ad must be kept alive elsewhere until its events
    // are out.
    ad.reset();
    run(1);
    EXPECT_EQ(trace, (Trace{"pause", "resume", "opened", "impression", "paid", "closed"}));
    EXPECT_TRUE(weak.expired()) << "released once its events are delivered";
}

TEST_F(AdsSdkCover, EventsAlreadyRaisedSurviveADestroyBeforeTheNextPump) {
    sdk.network().settings.apply("rewarded watch=never");
    frame();
    auto ad = loadAd(AdFormat::Rewarded);
    show(ad);
    frame();
    sdk.dismiss();
    // The events of the close are queued but not yet delivered; the destroy must not take them
    // away.
    ad->destroy();
    EXPECT_EQ(ad->state(), FullScreenAd::State::Destroyed);
    frame();
    EXPECT_EQ(trace, (Trace{"pause", "resume", "opened", "impression", "reward coins", "paid", "closed"}));
    show(ad);
    frame();
    EXPECT_FALSE(sdk.isFullScreenShowing());
    EXPECT_EQ(trace.back(), "closed") << "a destroyed ad raises nothing more";
}

TEST_F(AdsSdkCover, ShowingFromALoadCallbackCoversTheRestOfThatPump) {
    frame();
    RewardedAd::load("unit", {}, [this](std::shared_ptr<RewardedAd> ad, auto) {
        // The handlers are attached before the show, so none of its events can be missed.
        traceEvents(*ad);
        ad->show([this](const Reward&) { trace.push_back("reward coins"); });
    });
    AdsService::runOnMainThread([this] { trace.push_back("action"); });
    // The action runs in an early pump, long before the load completes. The ad is shown from the
    // callback in the last of these pumps, so its "pause" waits for the next frame.
    run(1);
    EXPECT_EQ(trace, Trace{"action"});
    frame();
    EXPECT_EQ(trace, (Trace{"action", "pause"}));
    run(5);
    EXPECT_EQ(trace, (Trace{"action", "pause", "resume", "opened", "impression", "reward coins", "paid", "closed"}));
}

TEST_F(AdsSdkCover, WithoutTheMainThreadOptionEventsArriveWhileTheAdIsUp) {
    // With the option off, the ad's events are delivered while it is on screen instead of being
    // held until the close.
    sdk.setRaiseAdEventsOnMainThread(false);
    sdk.network().settings.apply("rewarded watch=2");
    frame();
    auto ad = loadAd(AdFormat::Rewarded);
    show(ad);
    AdsService::runOnMainThread([this] { trace.push_back("action"); });
    frame();
    // "paid" comes before the reward here, since the reward is earned only when the two seconds
    // are over.
    EXPECT_EQ(trace, (Trace{"pause", "opened", "impression", "paid"}));
    run(2);
    // "resume" now follows "closed" instead of leading the events. The queued action still waits
    // for the close, whatever the option says.
    EXPECT_EQ(trace, (Trace{"pause", "opened", "impression", "paid", "reward coins", "closed", "resume", "action"}));
}

TEST_F(AdsSdkCover, RecordsTheFlowWithFormatAndUnit) {
    sdk.network().settings.apply("interstitial watch=never");
    frame();
    auto ad = loadAd(AdFormat::Interstitial, "inter-7");
    show(ad);
    // No pump runs between the show and the end of the test, so the history must be written when
    // each call is made, not when its events are delivered.
    sdk.dismiss();
    ad->destroy();
    std::vector<Kind> kinds;
    for (const auto& r : sdk.history()) {
        kinds.push_back(r.kind);
        EXPECT_EQ(r.format, AdFormat::Interstitial);
        EXPECT_EQ(r.unitId, "inter-7");
    }
    EXPECT_EQ(kinds, (std::vector{Kind::Request, Kind::Loaded, Kind::Show, Kind::Dismiss, Kind::Destroy}));
    // Index 3 is the Dismiss record in the sequence checked above.
    EXPECT_EQ(sdk.history()[3].detail, "closed by the player");
}

}  // namespace
}  // namespace tp::ads::test
