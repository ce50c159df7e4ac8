#pragma once

namespace tp {

// What rides along the world's Bullet substeps (a vehicle's controller): the
// world calls it around each substep and tells it when the world goes first.
class SubstepHooks {
public:
    virtual void beforeSubstep(double h) = 0;
    virtual void afterSubstep() = 0;
    virtual void worldGone() = 0;

protected:
    ~SubstepHooks() = default;
};

}  // namespace tp
