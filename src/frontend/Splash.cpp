#include "frontend/Splash.h"

#include "ads/AdsManager.h"
#include "analytics/FirebaseHandler.h"
#include "frontend/FrontEnd.h"
#include "platform/Services.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "progress/ProgressKeys.h"

namespace trailpark {

namespace {
// Real time, so a frozen time scale cannot hold the game on the splash.
constexpr double kSplashSeconds = 4;
}  // namespace

void Splash::onCreate() {
    std::string event;
    // Only the exact text counts: anything else asks for consent again.
    if (runtime().services().prefs().getString(keys::GameStarter) != "true") {
        if (auto* panel = PrivacypolicyBg.get()) panel->setShown(true);
        event = "open_first";
    } else {
        // Accepted at an earlier start: events may be kept from the first one.
        tp::FirebaseHandler::ConsentGiven();
        startSequence(LoadingScene(SceneName));
        event = "game_start";
    }
    if (auto* analytics = tp::FirebaseHandler::instance.get()) analytics->Firebaselog(event);
}

void Splash::LoadScene() {
    runtime().services().prefs().setString(keys::GameStarter, "true");
    // What was held since the start ("open_first") reaches the disk now.
    tp::FirebaseHandler::ConsentGiven();
    startSequence(LoadingScene(SceneName));
}

void Splash::PrivacypolicyLink() {
    if (auto* ads = tp::AdsManager::Instance.get()) ads->PrivacyPolicy();
}

void Splash::playVideo() {
    if (auto* video = videoplayer.get()) video->Play();
    if (!titleTween.empty()) tp::Tween::RestartAll(runtime(), titleTween);
}

tp::Routine Splash::LoadingScene(std::string scen) {
    playVideo();
    if (auto* panel = PrivacypolicyBg.get()) panel->setShown(false);
    co_await tp::WaitReal{kSplashSeconds};
    FrontEnd::showInterstitialWithLoading();
    asyn = runtime().world().loadSceneAsync(scen);
    asyn->activateWhenReady = false;
    while (!asyn->isDone) {
        // 0.9 is where a held-back load waits for its activation.
        if (asyn->progress >= 0.9f) asyn->activateWhenReady = true;
        co_await tp::NextFrame{};
    }
}

void Splash::describe(tp::TypeBuilder<Splash>& t) {
    t.field("SceneName", &Splash::SceneName)
        .field("videoplayer", &Splash::videoplayer)
        .field("PrivacypolicyBg", &Splash::PrivacypolicyBg)
        .state("asyn", &Splash::asyn)
        .field("titleTween", &Splash::titleTween)
        .method("LoadScene", &Splash::LoadScene)
        .method("PrivacypolicyLink", &Splash::PrivacypolicyLink)
        .method("LoadingScene", &Splash::LoadingScene);
}

}  // namespace trailpark
