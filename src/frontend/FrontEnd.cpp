/*
 * Gives the menu screens their shared sound, interstitial and coin-text steps. The interstitial
 * call passes no unit id, so a screen has to choose the unit with useFrontEndInterstitial first,
 * as the level grid and the main menu do in their first frame.
 */
#include "frontend/FrontEnd.h"

#include <algorithm>
#include <climits>

#include "ads/AdsSettingsKeys.h"
#include "game/Wallet.h"
#include "platform/Math.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "progress/AudioManager.h"
#include "progress/ProgressKeys.h"

namespace trailpark {

void FrontEnd::playSfx(const std::string& name) {
    if (auto* audio = AudioManager::Instance.get()) audio->PlaySFX(name);
}

// Silences the one shared effect source, whichever effect it is playing.
void FrontEnd::stopSfx() {
    if (auto* audio = AudioManager::Instance.get())
        if (auto* src = audio->sfxSource.get()) src->stop();
}

void FrontEnd::playMusic(const std::string& name) {
    if (auto* audio = AudioManager::Instance.get()) audio->PlayMusic(name);
}

void FrontEnd::useFrontEndInterstitial(tp::Runtime& rt) {
    ads().useInterstitialUnit(rt.services().settings().getString(tp::adskeys::kFrontEndInterstitialId));
}

void FrontEnd::showInterstitialWithLoading() { ads().showInterstitial(); }

std::string FrontEnd::coinsText(tp::Runtime& rt) { return rt.services().words().number(Wallet::of(rt).balance()); }

}  // namespace trailpark
