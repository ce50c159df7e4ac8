#include "platform/physics/VehicleController.h"

#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace tp {

void VehicleController::Awake() {
    auto& rt = runtime();
    if (!gameObject().find(kAudioObjectName)) {
        auto& audio = rt.createObject(kAudioObjectName, &gameObject());
        auto& engine = audio.AddComponent<AudioSource>();
        engine.clip = rt.audio().findClip("Engine");
        engine.loop = true;
        engine.volume = 0.6f;
        if (engine.clip) engine.Play();
    }
}

std::optional<std::string> VehicleController::validate() const {
    if (tuning < 0 || tuning > 9) return "tuning must be 0 to 9";
    return std::nullopt;
}

void VehicleController::describe(TypeBuilder<VehicleController>& t) {
    t.field("tuning", &VehicleController::tuning)
        .field("bodyColor", &VehicleController::bodyColor)
        .field("model", &VehicleController::model)
        .state("steerInput", &VehicleController::steerInput)
        .state("throttleInput", &VehicleController::throttleInput)
        .state("brakeInput", &VehicleController::brakeInput)
        .state("engineRunning", &VehicleController::engineRunning)
        .state("speedKmh", &VehicleController::speedKmh)
        .method("StopEngine", &VehicleController::StopEngine)
        .method("StartEngine", &VehicleController::StartEngine);
}

}  // namespace tp
