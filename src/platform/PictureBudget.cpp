#include "platform/PictureBudget.h"

#include <algorithm>

namespace tp {

namespace {

// The share of frames below a cost, nearest rank.
double rank(std::vector<double> t, double q) {
    std::sort(t.begin(), t.end());
    size_t k = size_t(q * double(t.size()));
    return t[std::min(k, t.size() - 1)];
}

}  // namespace

void PictureBudget::setRules(const Rules& rules) {
    rules_ = rules;
    rules_.maxStep = std::max(0, rules_.maxStep);
    rules_.minScale = std::clamp(rules_.minScale, 0.25f, 1.0f);
    Choice current = ladder_.empty() ? Choice{} : ladder_[rung_];
    ladder_.clear();
    // Resolution goes first while it costs little to look at, then the steps,
    // then resolution down to the floor: a soft picture beats a stutter.
    std::vector<float> early{1.0f}, late;
    if (rules_.adaptScale) {
        for (float s : {0.85f, 0.75f})
            if (s >= rules_.minScale) early.push_back(s);
        for (float s : {0.65f, 0.5f})
            if (s >= rules_.minScale && s < early.back()) late.push_back(s);
        if (rules_.minScale < early.back() && (late.empty() || rules_.minScale < late.back()))
            late.push_back(rules_.minScale);
    }
    for (float s : early) ladder_.push_back({s, 0});
    for (int step = 1; step <= rules_.maxStep; ++step) ladder_.push_back({early.back(), step});
    for (float s : late) ladder_.push_back({s, rules_.maxStep});
    // The nearest rung that is not richer than what was drawn.
    rung_ = 0;
    while (rung_ + 1 < ladder_.size() &&
           (ladder_[rung_].step < current.step || ladder_[rung_].renderScale > current.renderScale))
        ++rung_;
}

bool PictureBudget::frame(double ms) {
    window_.push_back(ms);
    if (window_.size() < kWindow) return false;
    size_t before = rung_;
    judge();
    window_.clear();
    return rung_ != before;
}

void PictureBudget::forget() {
    window_.clear();
    over_ = under_ = 0;
    upHold_ = kUpAfter;
    justRaised_ = false;
    settling_ = true;
}

void PictureBudget::judge() {
    if (settling_) {
        settling_ = false;
        return;
    }
    double median = rank(window_, 0.5), p90 = rank(window_, 0.9);
    bool over = median > 0.9 * rules_.frameMs || p90 > 1.15 * rules_.frameMs;
    bool under = p90 < 0.65 * rules_.frameMs;
    if (over && justRaised_) {
        // The rung above does not hold: back down at once, and wait longer
        // before trying it again.
        upHold_ = std::min(upHold_ * 2, 32);
        justRaised_ = false;
        moveTo(rung_ + 1);
        return;
    }
    justRaised_ = false;
    over_ = over ? over_ + 1 : 0;
    under_ = under ? under_ + 1 : 0;
    // Nine frames in ten far over budget for a whole judgement is no passing
    // stretch: down at once, two rungs when the frame costs half again as much
    // as it may.
    bool far = rank(window_, 0.1) > 1.2 * rules_.frameMs;
    if ((over_ >= kDownAfter || far) && rung_ + 1 < ladder_.size()) {
        moveTo(rung_ + (median > 1.5 * rules_.frameMs ? 2 : 1));
    } else if (under_ >= upHold_ && rung_ > 0) {
        moveTo(rung_ - 1);
        // The next judgement sees the new rung's cost: settle-free, but a
        // move up that does not hold is taken back at once.
        justRaised_ = true;
    }
}

void PictureBudget::moveTo(size_t rung) {
    // The window is emptied at each judgement, so the next one measures only
    // frames drawn at the new rung.
    rung_ = std::min(rung, ladder_.size() - 1);
    over_ = under_ = 0;
}

}  // namespace tp
