/*
 * Collects the vehicle's run as evenly spaced poses and writes it out as a ghost. Fixed steps
 * drive the sampling by the run clock's step count, the first sample also stores the vehicle's
 * shape and colour, and save stamps level and time on the track before encoding it.
 */
#include "extras/GhostRecorder.h"

#include "extras/RunClock.h"
#include "level/Manager.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/physics/VehicleController.h"

namespace trailpark {

void GhostRecorder::onFixedStep() {
    auto* clock = findComponent<RunClock>();
    auto* manager = Manager::Instance.get();
    if (!clock || !clock->running || !manager) return;
    auto* vehicle = manager->Player.get();
    // The pose count doubles as the index of the next sample: if samples came every 5 steps, step
    // 10 would be index 2 and need two poses already stored. A step seen twice no longer matches
    // and is skipped.
    if (!vehicle || clock->steps % GhostTrack::kSampleSteps != 0) return;
    // A pose per sample time; the clock never runs backwards within a play.
    if (size_t(clock->steps / GhostTrack::kSampleSteps) != track_.poses.size()) return;
    // A full track keeps the poses it has and takes no more.
    if (track_.poses.size() >= GhostTrack::kMaxSamples) return;
    sample(*vehicle);
}

void GhostRecorder::sample(const tp::Object& vehicle) {
    auto* vc = vehicle.findComponent<tp::VehicleController>();
    if (vc && !lookTaken_) {
        tp::VehicleTuning tuning = vc->effectiveTuning();
        track_.chassisHalf = tuning.chassisHalfExtents;
        track_.lift = vc->groundClearance();
        track_.wheelRadius = tuning.wheelRadius;
        track_.wheelWidth = tuning.wheelWidth;
        for (int i = 0; i < 4; ++i) {
            // Fewer than four wheel positions leave the rest at the origin. Only x and z are kept,
            // as the height is sampled with each pose.
            tp::Vec3 at = i < int(tuning.wheelPositions.size()) ? tuning.wheelPositions[size_t(i)] : tp::Vec3(0.0f);
            track_.wheelAt[size_t(i)] = {at.x, at.z};
        }
        track_.color = vc->bodyColor;
        lookTaken_ = true;
    }
    GhostTrack::Pose p;
    p.position = vehicle.transform().position();
    p.rotation = vehicle.transform().rotation();
    if (vc) {
        for (int i = 0; i < 4; ++i)
            if (auto* wheel = vc->wheel(i)) p.wheelHeight[size_t(i)] = wheel->transform().localPosition.y;
        p.steerDegrees = {vc->wheelSteerDegrees.x, vc->wheelSteerDegrees.y};
        p.spinDegrees = vc->wheelSpinDegrees;
    }
    track_.poses.push_back(p);
    samples = int(track_.poses.size());
}

bool GhostRecorder::save(int level, std::function<void()> landed) {
    auto* clock = findComponent<RunClock>();
    // On this early return landed is dropped without being called.
    if (track_.poses.empty() || runtime().services().dataDir().empty()) return false;
    track_.level = level;
    track_.milliseconds = clock ? clock->milliseconds() : 0;
    std::vector<uint8_t> bytes = track_.encode();
    runtime().services().heldFiles().write(GhostTrack::file(runtime().services().dataDir(), level), std::string(bytes.begin(), bytes.end()),
                                std::move(landed));
    return true;
}

void GhostRecorder::describe(tp::TypeBuilder<GhostRecorder>& t) { t.state("samples", &GhostRecorder::samples); }

}  // namespace trailpark
