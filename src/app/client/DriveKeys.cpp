/*
 * Keeps one bit per held key and folds the bits into five actions for VehicleInput::fromKeys. key
 * and controls are tied by position: bit i stands for row i of both tables, so a new key needs an
 * entry at the same place in each and a higher loop count in controls.
 */
#include "app/client/DriveKeys.h"

#include <SDL2/SDL_scancode.h>

namespace tp::client {

namespace {
// Each key has its own bit so letting go of A does not cancel a held left arrow.
struct Binding {
    int scancode;
    unsigned action;
};
}  // namespace

bool DriveKeys::key(int scancode, bool down) {
    static const Binding bindings[] = {
        {SDL_SCANCODE_LEFT, kLeft},     {SDL_SCANCODE_A, kLeft},  {SDL_SCANCODE_RIGHT, kRight},
        {SDL_SCANCODE_D, kRight},       {SDL_SCANCODE_UP, kForward}, {SDL_SCANCODE_W, kForward},
        {SDL_SCANCODE_DOWN, kBack},     {SDL_SCANCODE_S, kBack},  {SDL_SCANCODE_SPACE, kBrake},
    };
    for (unsigned i = 0; i < sizeof bindings / sizeof bindings[0]; ++i)
        if (bindings[i].scancode == scancode) {
            unsigned bit = 1u << i;
            // Setting a bit that is already set changes nothing, so repeated key-down events do no
            // harm.
            held_ = down ? (held_ | bit) : (held_ & ~bit);
            return true;
        }
    return false;
}

DriveControls DriveKeys::controls() const {
    static const unsigned actions[] = {kLeft, kLeft, kRight, kRight, kForward, kForward, kBack, kBack, kBrake};
    unsigned on = 0;
    for (unsigned i = 0; i < 9; ++i)
        if (held_ & (1u << i)) on |= actions[i];
    return VehicleInput::fromKeys(on & kLeft, on & kRight, on & kForward, on & kBack, on & kBrake);
}

}  // namespace tp::client
