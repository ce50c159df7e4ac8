/*
 * Keeps one ads manager alive across scene loads and runs the overlay shown while a full-screen ad
 * loads. onCreate claims Instance, fills empty ids from the settings and spawns the overlay;
 * onFirstFrame then starts the SDK and schedules the first loads. The three IsDisPlay flags of the
 * full-screen kinds are the shared state: the bar sequence started by ShowLoading(true) goes on
 * only while one is set, then offers the skip button. ClickSkip and ShowLoading(false) both end
 * the wait, but only the first leaves IsLoadingClose set. Callbacks hold a Ref and check it, since
 * the manager may be gone when they run.
 */
#include "ads/AdsManager.h"

#include "ads/AdsSettingsKeys.h"
#include "ads/ShowInterstitialRewardedAd.h"
#include "ads/ShowRewardedAd.h"
#include "analytics/GameEvents.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "sdk/ads/AdsService.h"

namespace tp {

// Set by the first manager's onCreate and emptied by its onHidden, so users must check it before
// each use.
Ref<AdsManager> AdsManager::Instance;

namespace {
// Child order of the loading overlay's panel.
constexpr size_t kTextChild = 0;
// Parts are found by position, not by name: reordering the panel's children in the scene would
// bind the wrong objects.
constexpr size_t kFillChild = 3;
constexpr size_t kSkipChild = 4;
}  // namespace

// A duplicate leaves before the settings and the overlay, so there is only one overlay. The frame
// rate is set ahead of that test and so by duplicates too.
void AdsManager::onCreate() {
    runtime().services().system().targetFrameRate = 60;
    if (AdsManager* live = Instance.get(); live && live != this) {
        // A later scene brought its own copy; the first manager stays in charge.
        duplicate_ = true;
        runtime().world().destroy(object());
        return;
    }
    Instance = ref<AdsManager>();
    runtime().world().keepAcrossLoads(object());
    if (readSettings) fillFromSettings();
    spawnOverlay();
}

// Values set in the scene win: a setting is read only for a field that is still empty. This must
// come before the first ad request, which needs the ids.
void AdsManager::fillFromSettings() {
    const Settings& s = runtime().services().settings();
    auto fill = [&](std::string& field, const char* key) {
        if (field.empty()) field = s.getString(key);
    };
    // The setting can turn test ads on but not off: true in the scene stays true whatever the file
    // says.
    if (!isTestAds) isTestAds = s.getBool(adskeys::kIsTestAds);
    fill(googleAdmob.AdmobBannerIds.AdmobBannerID, adskeys::kBannerId);
    fill(googleAdmob.AdmobMediumRectangleIds.AdmobMediumRectangleID, adskeys::kMediumRectangleId);
    fill(googleAdmob.AdmobAppOpenIds.AdmobAppOpenID, adskeys::kAppOpenId);
    fill(googleAdmob.AdmobinterstitalIds.AdmobInterstitalID, adskeys::kInterstitialId);
    fill(googleAdmob.AdmobRewardedIds.AdmobRewardedID, adskeys::kRewardedId);
    fill(googleAdmob.AdmobRewardedInterstitialIds.AdmobRewardedInterstitialID, adskeys::kRewardedInterstitialId);
    fill(Links.MoreGamesLink, adskeys::kMoreGamesLink);
    fill(Links.RateUsLink, adskeys::kRateUsLink);
    fill(Links.PrivacyLink, adskeys::kPrivacyLink);
    fill(TestAppId, adskeys::kTestAppId);
    fill(TestBannerID, adskeys::kTestBannerId);
    fill(TestMediumRectangleID, adskeys::kTestMediumRectangleId);
    fill(TestAppOpenID, adskeys::kTestAppOpenId);
    fill(TestInterstitalID, adskeys::kTestInterstitialId);
    fill(TestRewardedID, adskeys::kTestRewardedId);
    fill(TestRewardedInterstitialID, adskeys::kTestRewardedInterstitialId);
}

// Without a template there is no overlay and the references stay empty, which the methods below
// allow for. A missing part is logged and skipped, so the others are still bound.
void AdsManager::spawnOverlay() {
    Object* templ = LoadingCanvas.get();
    if (!templ) return;
    Object* overlay = runtime().world().spawn(*templ);
    if (!overlay) return;
    // Stored before the parts are looked up, so an overlay with parts missing can still be shown
    // and hidden.
    AdsLoading = overlay->ref();
    overlay->setShown(false);
    runtime().world().keepAcrossLoads(*overlay);

    auto warn = [&](const std::string& what) {
        Log::warning("AdsManager on " + object().path() + ": the loading overlay '" + overlay->name + "' " + what);
    };
    Object* panel = overlay->child(0);
    if (!panel) return warn("has no panel (child 0)");
    // Warns only about a missing child; a child that lacks the wanted component leaves its
    // reference empty without a message.
    auto part = [&](size_t index, const char* what) -> Object* {
        Object* o = panel->child(index);
        if (!o) warn(std::string("has no ") + what + " (child " + std::to_string(index) + " of its panel)");
        return o;
    };
    if (Object* o = part(kTextChild, "message label"))
        if (auto* t = o->findComponent<Text>()) LoadingText = t->ref<Text>();
    if (Object* o = part(kFillChild, "fill bar"))
        if (auto* i = o->findComponent<Image>()) LoadingFillBar = i->ref<Image>();
    if (Object* o = part(kSkipChild, "skip button")) {
        SkipButton = o->ref();
        if (auto* b = o->findComponent<Button>()) {
            CloseWindowbutton = b->ref<Button>();
            // The overlay is an object of its own and may outlast the manager, so the click holds
            // a Ref instead of this.
            b->onClick.addCall([self = ref<AdsManager>()] {
                if (AdsManager* m = self.get()) m->ClickSkip();
            });
        }
    }
}

void AdsManager::onFirstFrame() {
    if (duplicate_) return;
    // Events raised off the main thread would race the game, and would let a
    // full-screen ad's close arrive before the resume that follows it; so the
    // option is on whether or not the SDK is initialised now.
    ads::AdsService::deliverOnMainThread(true);
    // If this fails at start-up, neither the SDK start nor the first loads are tried again from
    // here.
    if (InternetStatus()) {
        ads::AdsService::initialize([](const ads::StartStatus& status) {
            for (const auto& [name, adapter] : status.adapters()) {
                if (adapter.state == ads::NetworkState::NotReady)
                    Log::info("Adapter: " + name + " not ready.");
                else
                    Log::info("Adapter: " + name + " is initialized.");
            }
        });
        Initializing();
    }
    runtime().services().system().screenSleep = ScreenSleep::Never;
}

// Only the manager in charge clears Instance; a duplicate being removed must leave it alone.
void AdsManager::onHidden() {
    if (Instance.get() == this) Instance.reset();
}

// Also false on devices with little memory, even when online: 1023 MB fails, 1024 MB passes.
// Whatever asks this, the store and policy links included, is then off as well.
bool AdsManager::InternetStatus() const {
    const SystemServices& sys = runtime().services().system();
    if (sys.systemMemoryMB() < 1024) return false;
    return sys.online();
}

// The two loads are spaced out, the app-open ad after 0.5 s and the medium rectangle after 2 s,
// each only if its flag is on.
void AdsManager::Initializing() {
    if (!InternetStatus()) return;
    Ref<AdsManager> self = ref<AdsManager>();
    if (googleAdmob.AdmobAppOpenIds.IsShowAppOpenAds)
        ads::AdsService::runOnMainThread([self] {
            if (AdsManager* m = self.get()) m->callLater([m] { m->RequestAndLoadAppOpenAd(); }, 0.5f);
        });
    if (googleAdmob.AdmobMediumRectangleIds.IsShowMediumRectangleAds)
        ads::AdsService::runOnMainThread([self] {
            if (AdsManager* m = self.get()) m->callLater([m] { m->LoadMediumRectangle(); }, 2.0f);
        });
}

// Banners and the app-open ad do not count, so they neither keep the bar running nor bring up the
// skip button.
bool AdsManager::anyFullScreenFlow() const {
    return IsDisPlayInterstital || IsDisPlayRewarded || IsDisPlayRewardedInterstitial;
}

void AdsManager::setLoadingText(const char* text) {
    if (Text* t = LoadingText.get()) t->text = runtime().services().words().tr(text);
}

// True shows the overlay and starts the bar; false hides it and gives up the full-screen ads. The
// skip button is hidden either way, so each wait starts without it.
void AdsManager::ShowLoading(bool val) {
    if (Object* overlay = AdsLoading.get()) {
        overlay->setShown(val);
        setLoadingText("Loading Ads...");
    }
    // The skip stands only while it keeps the overlay down. Left set, it would
    // make the next failed load with the fallback on return with the overlay
    // up and nothing left to close it.
    if (val) IsLoadingClose = false;
    if (!val) {
        IsLoadingClose = false;
        // A caller that still needs one of these ads must not close the overlay this way.
        DestroyInterstitialAd();
        DestroyRewardedAd();
        DestroyRewardedInterstitialAd();
    }
    if (Object* skip = SkipButton.get()) skip->setShown(false);
    // A bar sequence already running goes on; both then advance the same bar.
    if (val) startSequence(ShowLoadingBar(true));
}

// Fills the bar, then offers the skip. From 0 it takes about 490 steps of 0.002 to reach 0.98; if
// the sequence wakes once per frame at 60 frames per second, that is about 8 s, and the button
// follows 6 s later. With Check false the bar is only emptied and the loop is passed over.
Routine AdsManager::ShowLoadingBar(bool Check) {
    if (Image* bar = LoadingFillBar.get()) bar->fillAmount = 0;
    else co_return;
    while (Check) {
        if (Image* bar = LoadingFillBar.get()) bar->fillAmount += 0.002f;
        co_await WaitReal{0.001};
        // Looked up again because the overlay may have gone during the wait; a pointer kept from
        // before could dangle.
        Image* bar = LoadingFillBar.get();
        if (!bar || bar->fillAmount >= 0.98f || !anyFullScreenFlow()) break;
    }
    // The ad flow may have ended while the bar filled; then there is nothing to skip.
    if (!anyFullScreenFlow()) co_return;
    co_await WaitReal{6};
    // Tested again after the 6 s for the same reason. The flags do not tell one flow from the
    // next, so a flow begun during the wait counts too. shownSelf() spares a second call when two
    // bar sequences overlap.
    if (Object* skip = SkipButton.get(); skip && anyFullScreenFlow() && !skip->shownSelf()) skip->setShown(true);
}

// Hides the overlay directly instead of through ShowLoading(false), which would clear
// IsLoadingClose. The flag has to stay set so that a load result arriving later can see that the
// player skipped; the next ShowLoading clears it.
void AdsManager::ClickSkip() {
    IsLoadingClose = true;
    DestroyInterstitialAd();
    DestroyRewardedAd();
    DestroyRewardedInterstitialAd();
    if (Object* overlay = AdsLoading.get()) overlay->setShown(false);
}

void AdsManager::openInspector() {
    Log::info("Opening ad Inspector.");
    // The result is ignored, so a failure to open leaves no trace here.
    ads::AdsService::openInspector([](std::optional<ads::AdError>) {});
}

void AdsManager::RateUs() {
    if (InternetStatus()) runtime().services().system().openURL(Links.RateUsLink);
}

void AdsManager::MoreGames() {
    if (InternetStatus()) runtime().services().system().openURL(Links.MoreGamesLink);
}

void AdsManager::PrivacyPolicy() {
    if (InternetStatus()) runtime().services().system().openURL(Links.PrivacyLink);
}

void AdsManager::ExitGame() { runtime().services().system().quit(); }

// The per-event diagnostics stay out of the log on purpose: players' logs
// would fill with SDK chatter.
void AdsManager::DebugLog(std::string) {}

// Reached from the onPaid handler in passDiagnostics. The placement is the active scene's name,
// unless a rewarded kind has a live trigger, whose RewardType is used instead. The amount is
// passed on in micros, unconverted.
void AdsManager::reportPaid(ads::AdFormat format, const ads::AdRevenue& value) {
    std::string placement = runtime().world().activeScene().name;
    if (format == ads::AdFormat::Rewarded) {
        if (auto* trigger = ShowRewardedAd::instance.get()) placement = trigger->RewardType;
    } else if (format == ads::AdFormat::RewardedInterstitial) {
        if (auto* trigger = ShowInterstitialRewardedAd::instance.get()) placement = trigger->RewardType;
    }
    // The starting value covers a number outside the listed cases.
    const char* precision = "unknown";
    switch (value.precision) {
        case ads::AdRevenue::Precision::Unknown: precision = "unknown"; break;
        case ads::AdRevenue::Precision::Estimated: precision = "estimated"; break;
        case ads::AdRevenue::Precision::Reported: precision = "reported"; break;
        case ads::AdRevenue::Precision::Precise: precision = "precise"; break;
    }
    GameEvents::adImpression(ads::formatName(format), placement, isTestAds, value.micros, value.currency, precision);
}

// Registers members under quoted names, which do not follow a rename of the member.
// ShowInterstitialAd and ShowRewardedInterstitialAd need the cast to pick the overload without
// arguments.
void AdsManager::describe(TypeBuilder<AdsManager>& t) {
    using M = AdsManager;
    // The ad objects among these read as true while one is held and refuse to be loaded from data,
    // through the field type in AdObjectField.h.
    t.field("isTestAds", &M::isTestAds)
        .field("googleAdmob", &M::googleAdmob)
        .field("Links", &M::Links)
        .field("LoadingCanvas", &M::LoadingCanvas)
        .field("readSettings", &M::readSettings)
        .state("LoadingText", &M::LoadingText)
        .state("LoadingFillBar", &M::LoadingFillBar)
        .state("SkipButton", &M::SkipButton)
        .state("AdsLoading", &M::AdsLoading)
        .state("CloseWindowbutton", &M::CloseWindowbutton)
        .state("IsShowLoading", &M::IsShowLoading)
        .state("IsLoadingClose", &M::IsLoadingClose)
        .state("TestAppId", &M::TestAppId)
        .state("TestBannerID", &M::TestBannerID)
        .state("TestMediumRectangleID", &M::TestMediumRectangleID)
        .state("TestAppOpenID", &M::TestAppOpenID)
        .state("TestInterstitalID", &M::TestInterstitalID)
        .state("TestRewardedID", &M::TestRewardedID)
        .state("TestRewardedInterstitialID", &M::TestRewardedInterstitialID)
        .state("IsDisPlayMediumRectangle", &M::IsDisPlayMediumRectangle)
        .state("IsLoadMediumRectangle", &M::IsLoadMediumRectangle)
        .state("IsDisPlayInterstital", &M::IsDisPlayInterstital)
        .state("IsDisPlayRewarded", &M::IsDisPlayRewarded)
        .state("IsDisPlayRewardedInterstitial", &M::IsDisPlayRewardedInterstitial)
        .state("IsCallRewarded", &M::IsCallRewarded)
        .state("IsCallRewardedInterstitial", &M::IsCallRewardedInterstitial)
        .state("IsCloseLoadTime", &M::IsCloseLoadTime)
        .state("bannerView", &M::bannerView)
        .state("bannerViewMediumRectangle", &M::bannerViewMediumRectangle)
        .state("interstitialAd", &M::interstitialAd)
        .state("RewardedAd", &M::RewardedAd)
        .state("rewardedInterstitialAd", &M::rewardedInterstitialAd)
        .state("appOpenAd", &M::appOpenAd)
        .state("isShowingAppOpenAd", &M::isShowingAppOpenAd)
        .staticState("Instance", &M::Instance)
        .state("FirstEnter", &M::FirstEnter);

    // The manager's operations; the two timed sequences that share a name with
    // a request are reached through their request.
    t.method("Initializing", &M::Initializing)
        .method("ShowLoading", &M::ShowLoading)
        .method("ShowLoadingBar", &M::ShowLoadingBar)
        .method("ClickSkip", &M::ClickSkip)
        .method("openInspector", &M::openInspector)
        .method("DebugLog", &M::DebugLog)
        .method("RateUs", &M::RateUs)
        .method("MoreGames", &M::MoreGames)
        .method("PrivacyPolicy", &M::PrivacyPolicy)
        .method("ExitGame", &M::ExitGame)
        .method("ShowBannerads", &M::ShowBannerads)
        .method("BannerToAdEvents", &M::BannerToAdEvents)
        .method("HideBannerAd", &M::HideBannerAd)
        .method("DestroyBannerAd", &M::DestroyBannerAd)
        .method("LoadMediumRectangle", &M::LoadMediumRectangle)
        .method("MediumRectangleToAdEvents", &M::MediumRectangleToAdEvents)
        .method("ShowMediumRectangleads", &M::ShowMediumRectangleads)
        .method("HideMediumRectangleAd", &M::HideMediumRectangleAd)
        .method("DestroyMediumRectangleAd", &M::DestroyMediumRectangleAd)
        .method("ShowInterstitialAd", static_cast<void (M::*)()>(&M::ShowInterstitialAd))
        .method("LoadInterstitialAds", &M::LoadInterstitialAds)
        .method("DestroyInterstitialAd", &M::DestroyInterstitialAd)
        .method("RequestAndLoadAppOpenAd", &M::RequestAndLoadAppOpenAd)
        .method("ShowAppOpenAd", &M::ShowAppOpenAd)
        .method("ShowAdmobRewardedAd", &M::ShowAdmobRewardedAd)
        .method("LoadRewardedAd", &M::LoadRewardedAd)
        .method("_ShowRewardedAd", &M::_ShowRewardedAd)
        .method("CheckRewardedCallBack", &M::CheckRewardedCallBack)
        .method("DestroyRewardedAd", &M::DestroyRewardedAd)
        .method("ShowRewardedInterstitialAd", static_cast<void (M::*)()>(&M::ShowRewardedInterstitialAd))
        .method("RequestAndLoadRewardedInterstitialAd", &M::RequestAndLoadRewardedInterstitialAd)
        .method("CheckRewardedInterstitialCallBack", &M::CheckRewardedInterstitialCallBack)
        .method("DestroyRewardedInterstitialAd", &M::DestroyRewardedInterstitialAd);
}

}  // namespace tp
