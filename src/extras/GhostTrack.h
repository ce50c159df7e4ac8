#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace trailpark {

struct GhostRead;

// One recorded run of a vehicle: its look and its pose at a fixed rate.
// Saved as a small binary file with a version and a checksum; anything that
// does not read back whole is refused with the reason.
struct GhostTrack {
    static constexpr uint16_t kVersion = 1;
    static constexpr int kSampleSteps = 5;          // one pose every five physics steps: 10 a second
    static constexpr float kSampleSeconds = 0.1f;
    static constexpr uint32_t kMaxSamples = 36000;  // an hour

    struct Pose {
        tp::Vec3 position{0.0f};                // the vehicle object's origin (the ground under it)
        tp::Quat rotation{1, 0, 0, 0};
        std::array<float, 4> wheelHeight{};     // each wheel's height in the vehicle's frame
        tp::Vec2 steerDegrees{0.0f};            // front left, front right
        float spinDegrees = 0;
    };

    int level = 0;
    int milliseconds = 0;  // the run's time
    // The look: chassis half extents, how high it rides, the wheels' size and
    // where they sit across and along the body.
    tp::Vec3 chassisHalf{0.9f, 0.5f, 2.0f};
    float lift = 0.5f;
    float wheelRadius = 0.4f;
    float wheelWidth = 0.3f;
    std::array<tp::Vec2, 4> wheelAt{};  // x, z
    tp::Color color{0.85f, 0.2f, 0.15f, 1};
    std::vector<Pose> poses;

    // The pose after `steps` physics steps, between the samples around it;
    // after the last one the last pose holds.
    Pose at(int steps) const;

    std::vector<uint8_t> encode() const;
    // The track, or why the bytes are no track of this version.
    static GhostRead decode(const std::vector<uint8_t>& bytes);

    // ghosts/levelNN.ghost under the data directory.
    static std::filesystem::path file(const std::filesystem::path& dataDir, int level);
    // Written to a fresh file that then takes the old one's place, so a crash
    // mid-write leaves the earlier ghost whole. An error text on failure.
    std::optional<std::string> save(const std::filesystem::path& path) const;
    // None without a file; a damaged file gives the error.
    static GhostRead load(const std::filesystem::path& path);
};

struct GhostRead {
    std::optional<GhostTrack> track;
    std::string error;  // empty with a track, and when there was no file
};

}  // namespace trailpark
