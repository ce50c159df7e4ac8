/*
 * Collects frame times one by one and reduces them to a few figures on request; frames that loaded
 * a scene are only counted and their times dropped.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tp::app {

void FrameStats::add(double ms, bool loadedScene) {
    if (loadedScene) ++loads_;
    else times_.push_back(ms);
}

FrameStats::Summary FrameStats::summary() const {
    Summary s;
    s.frames = times_.size();
    s.loadFrames = loads_;
    // With no times the figures stay zero, and t.back() below is never asked of an empty vector.
    if (times_.empty()) return s;
    std::vector<double> t = times_;
    std::sort(t.begin(), t.end());
    // Nearest rank: the smallest time that at least q of the frames do not exceed.
    auto rank = [&](double q) {
        // For 10 frames, 0.95 gives ceil(9.5) = 10, the slowest; 0.5 gives 5, the lower of the two
        // middle ones.
        size_t k = size_t(std::ceil(q * double(t.size())));
        return t[std::clamp<size_t>(k, 1, t.size()) - 1];
    };
    s.median = rank(0.5);
    s.p95 = rank(0.95);
    s.worst = t.back();
    // A frame of exactly 33.0 ms does not count as over.
    s.over33 = size_t(t.end() - std::upper_bound(t.begin(), t.end(), 33.0));
    return s;
}

void FrameStats::print(std::ostream& out) const {
    Summary s = summary();
    char line[200];
    std::snprintf(line, sizeof line,
                  "frame stats: %zu frames, median %.1f ms, p95 %.1f ms, worst %.1f ms, %zu over 33 ms (%zu scene-load frames left out)",
                  s.frames, s.median, s.p95, s.worst, s.over33, s.loadFrames);
    out << line << std::endl;
}

}  // namespace tp::app
