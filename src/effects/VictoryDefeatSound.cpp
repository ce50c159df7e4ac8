/*
 * On being shown, plays at most one sound through the shared AudioManager; victory is tested
 * first, so "Defeat" is skipped when both flags are set.
 */
#include "effects/VictoryDefeatSound.h"

#include "progress/AudioManager.h"

namespace trailpark {

void VictoryDefeatSound::onShown() {
    auto* audio = AudioManager::Instance.get();
    if (!audio) return;
    if (victory) audio->PlaySFX("Victory");
    else if (defeat) audio->PlaySFX("Defeat");
}

void VictoryDefeatSound::describe(tp::TypeBuilder<VictoryDefeatSound>& t) {
    t.field("victory", &VictoryDefeatSound::victory).field("defeat", &VictoryDefeatSound::defeat);
}

}  // namespace trailpark
