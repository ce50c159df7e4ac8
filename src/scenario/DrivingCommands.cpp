/*
 * Switches the autopilot on and off and moves the vehicle in play to another object's pose. The
 * vehicle is looked up again for each command that needs it, through the field path
 * `Manager.Player`, so a scene change between commands leaves no stale pointer here. vehicleInPlay
 * and placeAtRest are also open to other command sets.
 */
#include "scenario/DrivingCommands.h"

#include "platform/World.h"
#include "scenario/FieldPath.h"
#include "scenario/ScenarioRunner.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/Body.h"
#include "platform/physics/VehicleController.h"

namespace tp::app {

namespace {

using Outcome = ScenarioRunner::Outcome;

}  // namespace

Object* vehicleInPlay(Runtime& rt) {
    if (!TypeRegistry::instance().find("Manager")) return nullptr;
    auto f = resolveField(rt, "Manager.Player");
    // A null answer covers both a path that does not resolve and a Player that holds no object;
    // callers need only test the pointer.
    if (!f.ref || !f.ref->type) return nullptr;
    return f.ref->type->object(f.ref->address);
}

// Both speeds are cleared before the teleport, otherwise the vehicle would arrive with the motion
// it had at the old place.
void placeAtRest(Object& vehicle, const Vec3& position, const Quat& rotation) {
    if (auto* body = vehicle.findComponent<Body>()) {
        body->setVelocity(Vec3(0.0f));
        body->setAngularVelocity(Vec3(0.0f));
        body->teleport(position, rotation);
    } else {
        vehicle.transform().setPositionAndRotation(position, rotation);
    }
}

void registerDrivingCommands() {
    ScenarioRunner::addCommand("autopilot", 1, 1, "autopilot on|off", [](ScenarioRunner& r, const ScenarioLine& l) {
        const std::string& a = l.args[0].text;
        if (a != "on" && a != "off") return Outcome::malformed("autopilot on|off");
        auto* pilot = r.runtime().world().findFirst<Autopilot>(true);
        if (!pilot) return Outcome::failed("this scene has no route for the autopilot");
        if (a == "off") {
            // Stopping the pilot does not touch the controller by itself, so throttle and steering
            // are zeroed and the brake is set to 1 in place of the last inputs given.
            pilot->driving = false;
            if (auto* v = pilot->vehicle.get())
                if (auto* vc = v->findComponent<VehicleController>()) {
                    vc->throttleInput = 0;
                    vc->steerInput = 0;
                    vc->brakeInput = 1;
                }
            return Outcome::ok();
        }
        // With no vehicle in play the pilot keeps the one it already had, and the command still
        // succeeds.
        if (Object* v = vehicleInPlay(r.runtime())) pilot->vehicle = v->ref();
        pilot->driving = true;
        return Outcome::ok();
    });
    ScenarioRunner::addCommand("move-vehicle", 1, 1, "move-vehicle PATH|TARGET", [](ScenarioRunner& r, const ScenarioLine& l) {
        auto named = objectNamed(r.runtime(), l.args[0].text);
        if (named.malformed) return Outcome::malformed(named.problem);
        Object* place = named.object;
        if (!place) return Outcome::failed(named.problem);
        Object* v = vehicleInPlay(r.runtime());
        if (!v) return Outcome::failed("no vehicle in play");
        placeAtRest(*v, place->transform().position(), place->transform().rotation());
        return Outcome::ok();
    });
}

}  // namespace tp::app
