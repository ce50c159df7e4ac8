#include "platform/VideoPlayer.h"

#include "platform/Runtime.h"

namespace tp {

void VideoPlayer::Play() {
    time = 0;
    isPlaying = true;
}

void VideoPlayer::Stop() { isPlaying = false; }

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void VideoPlayer::Update() {
    if (!isPlaying) return;
    time += runtime().time().unscaledDeltaTime;
    if (time >= length) {
        if (loop)
            time -= length;
        else {
            time = length;
            isPlaying = false;
        }
        loopPointReached.Invoke();
    }
}

void VideoPlayer::describe(TypeBuilder<VideoPlayer>& t) {
    t.field("clipName", &VideoPlayer::clipName)
        .field("length", &VideoPlayer::length)
        .field("playOnAwake", &VideoPlayer::playOnAwake)
        .field("loop", &VideoPlayer::loop)
        .field("loopPointReached", &VideoPlayer::loopPointReached)
        .state("time", &VideoPlayer::time)
        .state("isPlaying", &VideoPlayer::isPlaying)
        .method("Play", &VideoPlayer::Play)
        .method("Stop", &VideoPlayer::Stop);
}

}  // namespace tp
