#include "level/ParkingPoint.h"

#include "level/Manager.h"
#include "level/Player.h"
#include "level/Timer.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/physics/VehicleController.h"

namespace trailpark {

namespace {

// The parking point holds the first registered vehicle's engine.
tp::VehicleController* registeredVehicle() {
    auto* vehicle = Player::Instance.get();
    return vehicle ? vehicle->findComponent<tp::VehicleController>() : nullptr;
}

// From the run-out until a revive the level waits on the revive offer; a
// completion then would put two results on screen at once.
bool outOfTime() {
    auto* countdown = Timer::instance.get();
    return countdown && countdown->onetime;
}

}  // namespace

void ParkingPoint::onTriggerEntered(tp::Collider& other) {
    if (other.object().tag == "Wheel") collisionCount += 1;
}

void ParkingPoint::onTriggerLeft(tp::Collider& other) {
    if (other.object().tag == "Wheel") collisionCount -= 1;
}

void ParkingPoint::onFrame() {
    auto* bar = parkingporgress.get();
    if (collisionCount >= 1) {
        if (auto* engine = registeredVehicle()) engine->StopEngine();
        if (Parked || outOfTime()) return;
        if (bar) bar->fillAmount += speed * runtime().time().deltaTime;
        float fill = bar ? bar->fillAmount : 0;
        if (fill >= 1) {
            // Parked is won: the countdown must not run out during the completion cutscene.
            if (auto* countdown = Timer::instance.get()) countdown->setEnabled(false);
            if (auto* manager = Manager::Instance.get()) {
                if (completecheck) {
                    if (On_Complete.hasCallbacks()) On_Complete.fire();
                } else {
                    if (auto* fx = manager->completeParticles.get()) fx->setShown(true);
                    if (auto* director = completeDirector.get()) director->Play();
                }
            }
            Parked = true;
        } else {
            NotParked = true;
        }
        return;
    }
    if (auto* engine = registeredVehicle()) engine->StartEngine();
    if (NotParked) {
        if (bar) bar->fillAmount = 0;
        NotParked = false;
    }
}

void ParkingPoint::describe(tp::TypeBuilder<ParkingPoint>& t) {
    t.state("collisionCount", &ParkingPoint::collisionCount)
        .state("Parked", &ParkingPoint::Parked)
        .state("NotParked", &ParkingPoint::NotParked)
        .field("parkingporgress", &ParkingPoint::parkingporgress)
        .field("speed", &ParkingPoint::speed)
        .field("completecheck", &ParkingPoint::completecheck)
        .field("completeDirector", &ParkingPoint::completeDirector)
        .field("On_Complete", &ParkingPoint::On_Complete);
}

}  // namespace trailpark
