#pragma once
#include <cstddef>
#include <vector>

namespace tp {

// Chooses how much picture a frame can afford from the times frames took to
// draw: first the 3D scene's resolution (the UI stays sharp), then the quality
// steps, then the resolution again down to its floor. It moves one rung at a
// time and only after a sustained change, so that a single slow frame or a
// short stretch of heavy scenery does not make the picture flicker between
// two choices. Plain arithmetic: the window feeds it, tests feed it numbers.
class PictureBudget {
public:
    struct Rules {
        double frameMs = 1000.0 / 60.0;  // what a frame may cost
        bool adaptScale = true;          // false: the scene at the window's resolution
        int maxStep = 0;                 // quality steps it may take (0: none)
        float minScale = 0.5f;
    };

    struct Choice {
        float renderScale = 1.0f;  // of the window's size, for the 3D scene
        int step = 0;              // 0: the picture as chosen; higher: plainer
        bool operator==(const Choice&) const = default;
    };

    PictureBudget() { setRules({}); }
    explicit PictureBudget(const Rules& rules) { setRules(rules); }

    // New rules keep the rung only as far as the new ladder reaches.
    void setRules(const Rules& rules);
    const Rules& rules() const { return rules_; }

    // One frame's cost in milliseconds (work only: not the wait for the next
    // frame's turn). True when the choice moved.
    bool frame(double milliseconds);
    // A new scene, or frames that did not draw the usual picture: what was
    // measured before says nothing about what follows.
    void forget();

    Choice choice() const { return ladder_[rung_]; }
    size_t rung() const { return rung_; }
    size_t rungs() const { return ladder_.size(); }

    // Frames in one judgement; a move down needs two judgements over budget in
    // a row (half a second each at 60 frames a second), a move up four under.
    static constexpr size_t kWindow = 30;
    static constexpr int kDownAfter = 2;
    static constexpr int kUpAfter = 4;

private:
    void judge();
    void moveTo(size_t rung);

    Rules rules_;
    std::vector<Choice> ladder_;
    size_t rung_ = 0;
    std::vector<double> window_;
    int over_ = 0, under_ = 0;
    // Judgements to wait before the next move up: grows each time a move up
    // had to be taken back, so two rungs do not take turns.
    int upHold_ = kUpAfter;
    bool justRaised_ = false;
    bool settling_ = false;  // after forget(): the first judgement may hold a load's frames
};

}  // namespace tp
