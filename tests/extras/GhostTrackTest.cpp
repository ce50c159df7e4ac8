/*
 * Covers the stored form of a ghost run and the reading of poses between its samples. A sample
 * track is encoded and decoded again, then damaged either in its bytes or in its values before
 * encoding, and each refusal must give its reason. The last tests go through real files in a
 * temporary folder. A read yields a track or an error, except for a file that does not exist,
 * which yields neither.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "extras/GhostTrack.h"
#include "platform/TempDir.h"

using trailpark::GhostRead;
using trailpark::GhostTrack;

namespace {

// Builds a track in which each pose differs from the others, so a skipped or swapped sample shows
// up. The position moves 1.5 along x per pose and the body turns 10 degrees. The wheel spin stays
// from -180 to below 180: pose 5 gives 365 % 360 - 180 = -175.
GhostTrack sampleTrack(int poses = 12) {
    GhostTrack t;
    t.level = 7;
    t.milliseconds = 5420;
    t.chassisHalf = {0.95f, 0.5f, 2.1f};
    t.lift = 0.62f;
    t.wheelRadius = 0.41f;
    t.wheelWidth = 0.28f;
    t.wheelAt = {tp::Vec2{-0.8f, 1.3f}, tp::Vec2{0.8f, 1.3f}, tp::Vec2{-0.8f, -1.3f}, tp::Vec2{0.8f, -1.3f}};
    for (int i = 0; i < poses; ++i) {
        GhostTrack::Pose p;
        p.position = {float(i) * 1.5f, 2.0f + 0.01f * float(i), -40.0f + float(i)};
        p.rotation = glm::angleAxis(glm::radians(10.0f * float(i)), tp::Vec3(0, 1, 0));
        p.wheelHeight = {0.3f, 0.31f, 0.29f, 0.305f};
        p.steerDegrees = {12.5f, 11.0f};
        p.spinDegrees = float((i * 73) % 360) - 180.0f;
        t.poses.push_back(p);
    }
    return t;
}

// Compares two poses with wider tolerances for wheel heights and angles than for the position, so
// a coarser stored form of those values still passes.
void expectSamePose(const GhostTrack::Pose& a, const GhostTrack::Pose& b) {
    EXPECT_NEAR(glm::length(a.position - b.position), 0, 1e-6);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(a.rotation, b.rotation)), 1, 1e-6);
    for (size_t w = 0; w < 4; ++w) EXPECT_NEAR(a.wheelHeight[w], b.wheelHeight[w], 1e-3);
    EXPECT_NEAR(a.steerDegrees.x, b.steerDegrees.x, 0.01);
    EXPECT_NEAR(a.steerDegrees.y, b.steerDegrees.y, 0.01);
    // The remainder brings the difference into -180 to 180, so 180 and -180 count as the same
    // spin.
    EXPECT_NEAR(std::remainder(a.spinDegrees - b.spinDegrees, 360.0f), 0, 0.01);
}

}  // namespace

TEST(GhostTrack, ReadsBackWhatItWrote) {
    GhostTrack t = sampleTrack();
    GhostRead r = GhostTrack::decode(t.encode());
    ASSERT_TRUE(r.track) << r.error;
    EXPECT_EQ(r.track->level, 7);
    EXPECT_EQ(r.track->milliseconds, 5420);
    EXPECT_FLOAT_EQ(r.track->lift, 0.62f);
    EXPECT_FLOAT_EQ(r.track->wheelAt[3].y, -1.3f);
    ASSERT_EQ(r.track->poses.size(), t.poses.size());
    for (size_t i = 0; i < t.poses.size(); ++i) expectSamePose(r.track->poses[i], t.poses[i]);
}

TEST(GhostTrack, PoseAtAStepLiesBetweenTheSamplesAroundItAndHoldsAtTheEnd) {
    GhostTrack t = sampleTrack(3);
    expectSamePose(t.at(0), t.poses[0]);
    expectSamePose(t.at(GhostTrack::kSampleSteps), t.poses[1]);
    // Two steps past pose 1 is 0.4 of the way to pose 2, as samples lie five steps apart: x is 1.5
    // + 0.6 = 2.1.
    GhostTrack::Pose mid = t.at(GhostTrack::kSampleSteps + 2);
    EXPECT_NEAR(mid.position.x, 1.5f + 1.5f * 0.4f, 1e-5);
    // The wheel spin takes the short way round the seam: 170 to -170 is 20 degrees.
    t.poses[0].spinDegrees = 170;
    t.poses[1].spinDegrees = -170;
    // Step 2 is again 0.4 of the way, and 0.4 of the 20 degrees is 8, so the spin is 178. Going
    // the long way round would give 34.
    EXPECT_NEAR(std::remainder(t.at(2).spinDegrees - 178.0f, 360.0f), 0, 1e-3);
    // Three poses cover steps 0 to 10. A step beyond them gives the last pose and a negative one
    // the first, with no extrapolation.
    expectSamePose(t.at(1000), t.poses.back());
    expectSamePose(t.at(-5), t.poses.front());
}

// Each damaged file is refused with a reason, never half read.
TEST(GhostTrack, RefusesDamagedBytes) {
    const std::vector<uint8_t> good = sampleTrack().encode();
    // The damage is done to a fresh copy of the good bytes, and the reason is a part of the error
    // that must come back.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    };
    // Byte 0 begins the magic, byte 4 the version, and bytes 14 to 17 hold the pose count. The
    // checksum is not renewed after the damage, yet the magic, version, length and count cases
    // expect their own reasons, so those checks must come before it. The flipped bit changes
    // neither length nor header count, which leaves it to the checksum.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "not a ghost file"},
        {"other magic", [](auto& b) { b[0] = 'X'; }, "not a ghost file"},
        {"later version", [](auto& b) { b[4] = 2; }, "version 2"},
        {"cut short", [](auto& b) { b.resize(b.size() - 10); }, "bytes, its header says"},
        {"one more byte", [](auto& b) { b.push_back(0); }, "bytes, its header says"},
        {"a flipped bit", [](auto& b) { b[200] ^= 0x10; }, "checksum"},
        {"no poses", [](auto& b) { b[14] = b[15] = b[16] = b[17] = 0; }, "holds 0 poses"},
        {"a count past an hour", [](auto& b) { b[14] = b[15] = b[16] = 0xff, b[17] = 0x7f; }, "poses"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        GhostRead r = GhostTrack::decode(bytes);
        EXPECT_FALSE(r.track) << c.what;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
    }
}

TEST(GhostTrack, RefusesNumbersNoRunHoldsEvenWithAGoodChecksum) {
    GhostTrack t = sampleTrack();
    // Encoding accepts the bad value and puts a matching checksum on it, so just the range check
    // in decode can refuse it.
    t.poses[3].position.y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(GhostTrack::decode(t.encode()).error.find("out of range"), std::string::npos);
    t = sampleTrack();
    // This number is finite, so it is refused for its size and not for being no number.
    t.poses[2].position.x = 5e7f;
    EXPECT_FALSE(GhostTrack::decode(t.encode()).track);
}

// A look no vehicle has, behind a good checksum: an edited file.
TEST(GhostTrack, RefusesALookNoVehicleHas) {
    const struct {
        const char* name;
        void (*edit)(GhostTrack&);
        const char* says;
    } cases[] = {
        {"huge chassis", [](GhostTrack& t) { t.chassisHalf.z = 1e6f; }, "chassis size of 1e+06"},
        {"negative size", [](GhostTrack& t) { t.wheelRadius = -0.4f; }, "wheel radius of -0.4"},
        {"no width", [](GhostTrack& t) { t.wheelWidth = 0; }, "wheel width of 0"},
        {"wheel far off", [](GhostTrack& t) { t.wheelAt[2].y = -500; }, "wheel place of -500"},
        {"colour beyond white", [](GhostTrack& t) { t.color.g = 1e6f; }, "colour channel of 1e+06"},
    };
    for (const auto& c : cases) {
        GhostTrack t = sampleTrack();
        // The edit comes before encode, so the checksum matches and the reason must come from the
        // check on the look itself.
        c.edit(t);
        GhostRead read = GhostTrack::decode(t.encode());
        EXPECT_FALSE(read.track) << c.name;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << c.name << ": " << read.error;
    }
}

TEST(GhostTrack, SavedFileReplacesTheOldOneWhole) {
    tp::TempDir dir;
    auto path = GhostTrack::file(dir.path(), 3);
    EXPECT_EQ(path.filename(), "level03.ghost");
    // A level without a saved run is a normal state: there is no track, but no error either.
    GhostRead none = GhostTrack::load(path);
    EXPECT_FALSE(none.track);
    EXPECT_TRUE(none.error.empty());

    GhostTrack first = sampleTrack(4);
    // A result that tests as false means the track was saved.
    ASSERT_FALSE(first.save(path));
    GhostTrack second = sampleTrack(9);
    second.milliseconds = 4000;
    ASSERT_FALSE(second.save(path));
    // The second track differs in both pose count and time, so finding 9 poses and 4000
    // milliseconds shows that nothing of the first is left.
    GhostRead back = GhostTrack::load(path);
    ASSERT_TRUE(back.track) << back.error;
    EXPECT_EQ(back.track->poses.size(), 9u);
    EXPECT_EQ(back.track->milliseconds, 4000);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".new"));
}

TEST(GhostTrack, AFileTooLargeOrNotAFileIsRefusedUnread) {
    tp::TempDir dir;
    auto path = GhostTrack::file(dir.path(), 1);
    // A folder is put where the track file would be, under the same name.
    std::filesystem::create_directories(path);
    EXPECT_NE(GhostTrack::load(path).error.find("is a folder"), std::string::npos);
    std::filesystem::remove(path);
    {
        // The inner scope closes the stream, so all 3 * 1048576 = 3145728 bytes are written before
        // the load. The content is no ghost file either, but the error must be about the size,
        // which is therefore checked first.
        std::ofstream out(path, std::ios::binary);
        std::string block(1 << 20, 'x');
        for (int i = 0; i < 3; ++i) out << block;
    }
    EXPECT_NE(GhostTrack::load(path).error.find("a ghost file may hold"), std::string::npos);
}
