/*
 * On being shown, tests each flag on its own and asks the shared AudioManager for the matching
 * sound; without a manager it stays silent.
 */
#include "effects/FB_onEnable.h"

#include "progress/AudioManager.h"

namespace trailpark {

void FB_onEnable::onShown() {
    if (victory)
        if (auto* audio = AudioManager::Instance.get()) audio->PlaySFX("Victory");
    if (defeat)
        if (auto* audio = AudioManager::Instance.get()) audio->PlaySFX("Defeat");
}

void FB_onEnable::describe(tp::TypeBuilder<FB_onEnable>& t) {
    t.field("victory", &FB_onEnable::victory).field("defeat", &FB_onEnable::defeat);
}

}  // namespace trailpark
