/*
 * Tracks the playing state of an effect without drawing it. Play restarts the clock and counts the
 * start, onFrame adds scaled frame time while playing, and Stop, hiding or reaching the duration
 * clears isPlaying.
 */
#include "platform/ParticleEffect.h"

#include "platform/Runtime.h"

namespace tp {

void ParticleEffect::Play() {
    isPlaying = true;
    time = 0;
    ++plays;
}

void ParticleEffect::Stop() { isPlaying = false; }

void ParticleEffect::onShown() {
    if (playWhenShown) Play();
}

void ParticleEffect::onFrame() {
    if (!isPlaying) return;
    time += runtime().time().deltaTime;
    // With duration 1.5 a single run ends in the first frame where time reaches 1.5; a looping one
    // counts on past it.
    if (!loop && time >= duration) isPlaying = false;
}

void ParticleEffect::describe(TypeBuilder<ParticleEffect>& t) {
    t.field("effect", &ParticleEffect::effect)
        .field("color", &ParticleEffect::color)
        .field("rate", &ParticleEffect::rate)
        .field("duration", &ParticleEffect::duration)
        .field("radius", &ParticleEffect::radius)
        .field("loop", &ParticleEffect::loop)
        .field("playWhenShown", &ParticleEffect::playWhenShown)
        .state("isPlaying", &ParticleEffect::isPlaying)
        .state("plays", &ParticleEffect::plays)
        .method("Play", &ParticleEffect::Play)
        .method("Stop", &ParticleEffect::Stop);
}

}  // namespace tp
