#pragma once
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace tp::app {

// Frame times of a windowed run, for `--frame-stats`: the median, the 95th
// percentile, the worst and how many missed 30 frames a second, the same
// after the first five seconds, the five slowest frames with what happened in
// them, and how long the game took to show its first frame and each level's.
// Frames that loaded a scene (or drew a new one for the first time) are
// counted apart: they are the loading screen's, not play.
class FrameStats {
public:
    struct Frame {
        double milliseconds = 0;
        double at = 0;  // seconds since the first frame
        double gameMs = 0, drawMs = 0, swapMs = 0;
        std::string notes;  // what else happened: GPU objects made, ...
        int scalePercent = 100, step = 0;  // the picture it was drawn at
    };

    void add(double milliseconds, bool loadedScene) {
        Frame f;
        f.milliseconds = milliseconds;
        add(f, loadedScene);
    }
    void add(const Frame& frame, bool loadedScene);
    // From the process's start to the first frame on the window.
    void firstFrame(double milliseconds) { firstFrameMs_ = milliseconds; }
    // From the frame that loaded a scene to its first picture on the window.
    void sceneShown(const std::string& scene, double milliseconds);
    // The process's peak resident memory, told with the rest when known.
    void peakMemory(double megabytes) { peakMB_ = megabytes; }

    struct Summary {
        size_t frames = 0, loadFrames = 0;
        double median = 0, p95 = 0, worst = 0;
        size_t over33 = 0;
    };
    Summary summary(double fromSeconds = 0) const;
    // The slowest play frames, slowest first.
    std::vector<Frame> worst(size_t n = 5) const;
    void print(std::ostream& out) const;

    static constexpr double kSettleSeconds = 5.0;

private:
    std::vector<Frame> frames_;
    size_t loads_ = 0;
    double firstFrameMs_ = -1;
    double peakMB_ = -1;
    std::vector<std::pair<std::string, double>> scenes_;
};

}  // namespace tp::app
