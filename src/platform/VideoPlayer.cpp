/*
 * Advances a video's clock each frame in unscaled time, so a scaled or paused game clock does not
 * slow it. Play rewinds and starts; onFrame counts up to length, then wraps or stops.
 */
#include "platform/VideoPlayer.h"

#include "platform/Runtime.h"

namespace tp {

void VideoPlayer::Play() {
    time = 0;
    isPlaying = true;
}

void VideoPlayer::Stop() { isPlaying = false; }

void VideoPlayer::onShown() {
    if (playWhenShown) Play();
}

void VideoPlayer::onFrame() {
    if (!isPlaying) return;
    time += runtime().time().unscaledDeltaTime;
    if (time >= length) {
        // At length 3, a time of 3.02 wraps to 0.02, so looping loses no time.
        if (loop)
            time -= length;
        else {
            time = length;
            isPlaying = false;
        }
        // Fired last, so a listener calling Play() is not undone.
        reachedEnd.fire();
    }
}

void VideoPlayer::describe(TypeBuilder<VideoPlayer>& t) {
    t.field("clipName", &VideoPlayer::clipName)
        .field("length", &VideoPlayer::length)
        .field("playWhenShown", &VideoPlayer::playWhenShown)
        .field("loop", &VideoPlayer::loop)
        .field("reachedEnd", &VideoPlayer::reachedEnd)
        .state("time", &VideoPlayer::time)
        .state("isPlaying", &VideoPlayer::isPlaying)
        .method("Play", &VideoPlayer::Play)
        .method("Stop", &VideoPlayer::Stop);
}

}  // namespace tp
