#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/EffectsTypes.h"
#include "level/LevelTypes.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/RuntimeFixture.h"
#include "progress/AudioManager.h"
#include "progress/GameClips.h"
#include "progress/ProgressTypes.h"

// A runtime on the manual clock (1/60 s frames) with every type the effects
// reach; scenes are built in code or from JSON text.
class EffectsTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        tp::registerPhysicsTypes();
        trailpark::registerProgressTypes();
        trailpark::registerLevelTypes();
        trailpark::registerEffectsTypes();
        trailpark::registerGameClips(*rt);
    }

    // An audio manager that plays "Victory" and "Defeat" on its effect source.
    void addAudioManager() {
        auto& o = rt->world().createObject("AudioManager");
        auto& source = rt->world().createObject("Effects", &o).attach<tp::AudioSource>();
        auto& audio = o.attach<trailpark::AudioManager>();
        audio.sfxSource = source.ref<tp::AudioSource>();
        for (const char* name : {"Victory", "Defeat"}) audio.sfxSounds.push_back({name, rt->services().audio().findClip(name)});
    }

    // The one-shot effects played so far, in order.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> out;
        for (auto& p : rt->services().audio().played())
            if (p.oneShot) out.push_back(p.clip);
        return out;
    }

    void runSeconds(double seconds) {
        double until = rt->time().time + seconds - 1e-9;
        while (rt->time().time < until) rt->frame();
    }

    tp::Object& hidden(const std::string& name, tp::Object* parent = nullptr) {
        auto& o = rt->world().createObject(name, parent);
        o.setShown(false);
        return o;
    }
};
