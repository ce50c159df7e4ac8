#pragma once
#include "app/client/VehicleInput.h"

namespace tp::client {

// The driving keys held down, followed from key events: arrows or WASD steer
// and drive, space brakes.
class DriveKeys {
public:
    // An SDL scancode went down or up; false when it is no driving key.
    bool key(int scancode, bool down);
    void releaseAll() { held_ = 0; }
    DriveControls controls() const;

private:
    enum : unsigned { kLeft = 1, kRight = 2, kForward = 4, kBack = 8, kBrake = 16 };
    unsigned held_ = 0;
};

}  // namespace tp::client
