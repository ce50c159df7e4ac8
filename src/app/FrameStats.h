#pragma once
#include <cstddef>
#include <ostream>
#include <vector>

namespace tp::app {

// Frame times of a windowed run, for `--frame-stats`: the median, the 95th
// percentile, the worst and how many missed 30 frames a second. Frames that
// loaded a scene (or drew a new one for the first time) are counted apart:
// they are the loading screen's, not play.
class FrameStats {
public:
    void add(double milliseconds, bool loadedScene);

    struct Summary {
        size_t frames = 0, loadFrames = 0;
        double median = 0, p95 = 0, worst = 0;
        size_t over33 = 0;
    };
    Summary summary() const;
    void print(std::ostream& out) const;

private:
    std::vector<double> times_;
    size_t loads_ = 0;
};

}  // namespace tp::app
