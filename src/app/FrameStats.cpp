/*
 * Stores frame and scene times as they come and works out the figures only when asked. Sorting is
 * done on copies, so the records keep their order of arrival and print() can run at any point
 * without changing them. print() builds its report from summary(), worst() and the stored records,
 * leaving out lines for which nothing was recorded.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tp::app {

// A loading frame leaves only a count behind: its time, notes and picture reach no figure.
void FrameStats::add(const Frame& frame, bool loadedScene) {
    if (loadedScene) ++loads_;
    else frames_.push_back(frame);
}

void FrameStats::sceneShown(const std::string& scene, double ms) { scenes_.emplace_back(scene, ms); }

// Only play frames are filtered by from; loadFrames is the whole run's count. Frames added by time
// alone have at 0, so any later start drops them.
FrameStats::Summary FrameStats::summary(double from) const {
    Summary s;
    s.loadFrames = loads_;
    std::vector<double> t;
    for (const Frame& f : frames_)
        if (f.at >= from) t.push_back(f.milliseconds);
    s.frames = t.size();
    // The ranks and t.back() below need at least one element.
    if (t.empty()) return s;
    std::sort(t.begin(), t.end());
    // Nearest rank: the smallest time that at least q of the frames do not exceed.
    auto rank = [&](double q) {
        // With 10 frames, q 0.5 gives k 5 and t[4]; q 0.95 gives 9.5, rounded up to 10, so t[9].
        size_t k = size_t(std::ceil(q * double(t.size())));
        return t[std::clamp<size_t>(k, 1, t.size()) - 1];
    };
    s.median = rank(0.5);
    s.p95 = rank(0.95);
    s.worst = t.back();
    // A frame of exactly 33.0 ms is not counted: 16, 33 and 40 give 1.
    s.over33 = size_t(t.end() - std::upper_bound(t.begin(), t.end(), 33.0));
    return s;
}

std::vector<FrameStats::Frame> FrameStats::worst(size_t n) const {
    std::vector<Frame> w = frames_;
    // Keeps the end of the partial sort inside the vector when fewer frames exist.
    n = std::min(n, w.size());
    std::partial_sort(w.begin(), w.begin() + long(n), w.end(),
                      [](const Frame& a, const Frame& b) { return a.milliseconds > b.milliseconds; });
    w.resize(n);
    return w;
}

void FrameStats::print(std::ostream& out) const {
    Summary s = summary();
    // snprintf cuts a longer line, such as one with many notes, to fit.
    char line[300];
    std::snprintf(line, sizeof line,
                  "frame stats: %zu frames, median %.1f ms, p95 %.1f ms, worst %.1f ms, %zu over 33 ms (%zu scene-load frames left out)",
                  s.frames, s.median, s.p95, s.worst, s.over33, s.loadFrames);
    out << line << std::endl;
    Summary later = summary(kSettleSeconds);
    std::snprintf(line, sizeof line, "  after the first %.0f s: %zu frames, median %.1f ms, p95 %.1f ms, worst %.1f ms, %zu over 33 ms",
                  kSettleSeconds, later.frames, later.median, later.p95, later.worst, later.over33);
    out << line << std::endl;
    for (const Frame& f : worst()) {
        std::snprintf(line, sizeof line, "  slow frame at %.1f s: %.1f ms (game %.1f, draw %.1f, swap %.1f)%s%s", f.at,
                      f.milliseconds, f.gameMs, f.drawMs, f.swapMs, f.notes.empty() ? "" : "; ", f.notes.c_str());
        out << line << std::endl;
    }
    // The pictures the frames were drawn at, in the order they were first seen.
    std::vector<std::pair<std::pair<int, int>, size_t>> pictures;
    for (const Frame& f : frames_) {
        auto key = std::make_pair(f.scalePercent, f.step);
        auto it = std::find_if(pictures.begin(), pictures.end(), [&](const auto& p) { return p.first == key; });
        if (it == pictures.end()) pictures.push_back({key, 1});
        else ++it->second;
    }
    // No line when every frame was drawn at the default 100% and step 0, or when there are none.
    if (pictures.size() > 1 || (pictures.size() == 1 && pictures[0].first != std::make_pair(100, 0))) {
        std::string text = "  picture:";
        for (const auto& [key, n] : pictures) {
            // Shares are of all play frames: 30 of 120 prints 25%.
            std::snprintf(line, sizeof line, " %d%% step %d for %.0f%%,", key.first, key.second,
                          100.0 * double(n) / double(frames_.size()));
            text += line;
        }
        // Drops the comma after the last picture.
        text.pop_back();
        out << text << " of the frames" << std::endl;
    }
    // Negative means the time was never given.
    if (firstFrameMs_ >= 0) {
        std::snprintf(line, sizeof line, "  start-up: %.0f ms from launch to the first frame", firstFrameMs_);
        out << line << std::endl;
    }
    if (peakMB_ >= 0) {
        std::snprintf(line, sizeof line, "  peak memory: %.0f MB", peakMB_);
        out << line << std::endl;
    }
    if (!scenes_.empty()) {
        // Searched in scenes_ because the sorted copy below loses the names; the first of equal
        // times wins.
        auto slowest = std::max_element(scenes_.begin(), scenes_.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; });
        std::vector<double> t;
        for (const auto& [scene, ms] : scenes_) t.push_back(ms);
        std::sort(t.begin(), t.end());
        // An even count takes the lower middle: 4 loads give t[1].
        std::snprintf(line, sizeof line, "  scene loads to their first frame: %zu, median %.0f ms, worst %.0f ms (%s)",
                      t.size(), t[(t.size() - 1) / 2], slowest->second, slowest->first.c_str());
        out << line << std::endl;
    }
}

}  // namespace tp::app
