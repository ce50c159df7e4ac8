/*
 * Turns a recorded run into bytes and back, and works out the pose at a given physics step. encode
 * writes the header, the look, the poses and a closing checksum through Writer; decode takes the
 * same fields in the same order through Reader, so a change to one needs the matching change in
 * the other and in the size constants. save and load put a file around the two. Bad content comes
 * back as a GhostRead with a text and no track.
 */
#include "extras/GhostTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

#include <glm/gtc/quaternion.hpp>

#include "platform/InputFile.h"
#include "platform/Hash.h"
#include "platform/WholeFile.h"

namespace trailpark {

namespace {

constexpr char kMagic[4] = {'T', 'P', 'G', 'H'};
// magic, version, level, sample steps, milliseconds, count, the look
constexpr size_t kHeaderBytes = 4 + 2 + 2 + 2 + 4 + 4 + 4 * (3 + 1 + 1 + 1 + 8 + 4);
// 34 bytes: the position as three floats, then 16-bit numbers for rotation (4), wheel heights (4),
// steering (2) and spin (1). decode checks the file's length against this.
constexpr size_t kPoseBytes = 12 + 8 + 8 + 4 + 2;
constexpr size_t kChecksumBytes = 4;
// A ghost file of an hour is under 1.3 MB; anything much larger is not one.
constexpr uintmax_t kMaxFileBytes = kHeaderBytes + size_t(GhostTrack::kMaxSamples) * kPoseBytes + kChecksumBytes;

uint32_t checksum(const uint8_t* data, size_t n) {
    return tp::hash::fnv32(data, n);
}

class Writer {
public:
    std::vector<uint8_t> out;
    void u16(uint16_t v) { bytes(&v, 2); }
    void u32(uint32_t v) { bytes(&v, 4); }
    void i16(int16_t v) { u16(uint16_t(v)); }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }

private:
    // Little-endian whatever the machine.
    void bytes(const void* v, int n) {
        uint32_t x = 0;
        std::memcpy(&x, v, size_t(n));
        for (int i = 0; i < n; ++i) out.push_back(uint8_t(x >> (8 * i)));
    }
};

// Does no bounds check of its own: decode must have tested the buffer's length before it reads.
// The vector is held by reference and has to outlive the reader.
class Reader {
public:
    Reader(const std::vector<uint8_t>& in) : in_(in) {}
    uint16_t u16() { return uint16_t(take(2)); }
    uint32_t u32() { return take(4); }
    int16_t i16() { return int16_t(u16()); }
    float f32() {
        uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, 4);
        // The flag stays set once raised, so decode can read a whole group of floats and ask bad()
        // once afterwards.
        if (!std::isfinite(v) || std::fabs(v) > 1e6f) bad_ = true;
        return v;
    }
    bool bad() const { return bad_; }

private:
    uint32_t take(int n) {
        uint32_t x = 0;
        for (int i = 0; i < n; ++i) x |= uint32_t(in_[at_++]) << (8 * i);
        return x;
    }
    const std::vector<uint8_t>& in_;
    size_t at_ = 0;
    bool bad_ = false;
};

// Steps of 1/32767: 0.5 is stored as 16384 and reads back as about 0.500015. The clamp stops a
// component that rounding pushed just past 1 from overflowing.
int16_t packUnit(float v) { return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }
float unpackUnit(int16_t v) { return float(v) / 32767.0f; }
// Hundredths of a degree, wrapped into one turn about zero.
int16_t packAngle(float degrees) {
    // 190 degrees wraps to -170 and is stored as -17000. Half a turn is 18000, which fits 16 bits;
    // a spin angle that keeps growing would not.
    float d = std::remainder(degrees, 360.0f);
    return int16_t(std::clamp(std::lround(d * 100.0f), -32767L, 32767L));
}
float unpackAngle(int16_t v) { return float(v) / 100.0f; }
// Millimetres, within about 32 m of the body.
int16_t packHeight(float metres) { return int16_t(std::clamp(std::lround(metres * 1000.0f), -32767L, 32767L)); }
float unpackHeight(int16_t v) { return float(v) / 1000.0f; }

GhostRead refuse(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

// Step 12 lies between poses 2 and 3 with f = 0.4, since neighbouring poses are five steps apart.
// A track without poses gives a default pose.
GhostTrack::Pose GhostTrack::at(int steps) const {
    if (poses.empty()) return {};
    if (steps <= 0) return poses.front();
    size_t i = size_t(steps / kSampleSteps);
    if (i + 1 >= poses.size()) return poses.back();
    float f = float(steps % kSampleSteps) / float(kSampleSteps);
    const Pose& a = poses[i];
    const Pose& b = poses[i + 1];
    if (f == 0) return a;
    Pose p;
    p.position = glm::mix(a.position, b.position, f);
    p.rotation = glm::slerp(a.rotation, b.rotation, f);
    for (size_t w = 0; w < 4; ++w) p.wheelHeight[w] = a.wheelHeight[w] + (b.wheelHeight[w] - a.wheelHeight[w]) * f;
    p.steerDegrees = glm::mix(a.steerDegrees, b.steerDegrees, f);
    // Spin is stored within one turn, so the blend goes the short way round: from 170 to -170 the
    // difference of -340 becomes 20, and halfway gives 180 instead of 0.
    p.spinDegrees = a.spinDegrees + std::remainder(b.spinDegrees - a.spinDegrees, 360.0f) * f;
    return p;
}

std::vector<uint8_t> GhostTrack::encode() const {
    Writer w;
    for (char c : kMagic) w.out.push_back(uint8_t(c));
    w.u16(kVersion);
    w.u16(uint16_t(level));
    w.u16(uint16_t(kSampleSteps));
    w.u32(uint32_t(milliseconds));
    // Capped like the loop below, so the count agrees with the poses written; decode refuses a
    // file where they differ.
    w.u32(uint32_t(std::min<size_t>(poses.size(), kMaxSamples)));
    w.f32(chassisHalf.x), w.f32(chassisHalf.y), w.f32(chassisHalf.z);
    w.f32(lift), w.f32(wheelRadius), w.f32(wheelWidth);
    for (const tp::Vec2& at : wheelAt) w.f32(at.x), w.f32(at.y);
    w.f32(color.r), w.f32(color.g), w.f32(color.b), w.f32(color.a);
    for (size_t i = 0; i < poses.size() && i < kMaxSamples; ++i) {
        const Pose& p = poses[i];
        w.f32(p.position.x), w.f32(p.position.y), w.f32(p.position.z);
        // packUnit clamps each component to -1..1, so a longer quaternion would be bent into a
        // different rotation.
        tp::Quat q = glm::normalize(p.rotation);
        w.i16(packUnit(q.w)), w.i16(packUnit(q.x)), w.i16(packUnit(q.y)), w.i16(packUnit(q.z));
        for (float h : p.wheelHeight) w.i16(packHeight(h));
        w.i16(packAngle(p.steerDegrees.x)), w.i16(packAngle(p.steerDegrees.y));
        w.i16(packAngle(p.spinDegrees));
    }
    // Covers everything written so far, magic included: the sum is taken before its own four bytes
    // are appended.
    w.u32(checksum(w.out.data(), w.out.size()));
    return std::move(w.out);
}

// A look no vehicle of the game has (a chassis of a kilometre, a negative
// wheel, a colour beyond white) is an edited file, not a run.
static std::optional<std::string> lookOutOfRange(const GhostTrack& t) {
    constexpr float kMaxMetres = 20;
    // Both tests are phrased as what is allowed, so a NaN fails them too.
    auto size = [&](float v) { return v >= 0.01f && v <= kMaxMetres; };
    auto place = [&](float v) { return v >= -kMaxMetres && v <= kMaxMetres; };
    auto says = [](const char* what, float v) {
        char text[96];
        std::snprintf(text, sizeof text, "ghost file holds a %s of %g, out of range", what, double(v));
        return std::string(text);
    };
    for (float v : {t.chassisHalf.x, t.chassisHalf.y, t.chassisHalf.z})
        if (!size(v)) return says("chassis size", v);
    if (!place(t.lift)) return says("ground clearance", t.lift);
    if (!size(t.wheelRadius)) return says("wheel radius", t.wheelRadius);
    if (!size(t.wheelWidth)) return says("wheel width", t.wheelWidth);
    for (const tp::Vec2& at : t.wheelAt)
        if (!place(at.x) || !place(at.y)) return says("wheel place", place(at.x) ? at.y : at.x);
    for (float c : {t.color.r, t.color.g, t.color.b, t.color.a})
        if (!(c >= 0 && c <= 1)) return says("colour channel", c);
    return std::nullopt;
}

GhostRead GhostTrack::decode(const std::vector<uint8_t>& bytes) {
    // The length comes first: it keeps the memcmp and the header and look reads below inside the
    // buffer.
    if (bytes.size() < kHeaderBytes + kChecksumBytes || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return refuse("not a ghost file");
    Reader r(bytes);
    // Steps over the magic, compared above.
    r.u32();
    uint16_t version = r.u16();
    if (version != kVersion) return refuse("ghost file version " + std::to_string(version) + ", this game reads version 1");
    GhostTrack t;
    t.level = r.u16();
    uint16_t sampleSteps = r.u16();
    // A stored time above 2147483647 turns negative here and is refused at the end together with
    // zero.
    t.milliseconds = int(r.u32());
    uint32_t count = r.u32();
    // at() divides by kSampleSteps, so poses spaced otherwise would play at the wrong speed.
    if (sampleSteps != kSampleSteps) return refuse("ghost file samples every " + std::to_string(sampleSteps) + " steps, not 5");
    if (count == 0 || count > kMaxSamples) return refuse("ghost file holds " + std::to_string(count) + " poses");
    // The exact length, tested before the poses are allocated or read: ten poses need 90 + 340 + 4
    // = 434 bytes.
    if (bytes.size() != kHeaderBytes + size_t(count) * kPoseBytes + kChecksumBytes)
        return refuse("ghost file is " + std::to_string(bytes.size()) + " bytes, its header says " +
                      std::to_string(kHeaderBytes + size_t(count) * kPoseBytes + kChecksumBytes));
    size_t body = bytes.size() - kChecksumBytes;
    uint32_t sum = 0;
    for (int i = 0; i < 4; ++i) sum |= uint32_t(bytes[body + size_t(i)]) << (8 * i);
    if (sum != checksum(bytes.data(), body)) return refuse("ghost file checksum does not match");
    // Braces evaluate left to right, so the reads follow the file's order.
    t.chassisHalf = {r.f32(), r.f32(), r.f32()};
    t.lift = r.f32();
    t.wheelRadius = r.f32();
    t.wheelWidth = r.f32();
    for (tp::Vec2& at : t.wheelAt) at = {r.f32(), r.f32()};
    t.color = {r.f32(), r.f32(), r.f32(), r.f32()};
    if (r.bad()) return refuse("ghost file holds numbers out of range");
    if (auto why = lookOutOfRange(t)) return refuse(*why);
    t.poses.resize(count);
    for (Pose& p : t.poses) {
        p.position = {r.f32(), r.f32(), r.f32()};
        // Read into named floats first, because the order of arguments in the constructor's
        // parentheses is not fixed.
        float qw = unpackUnit(r.i16()), qx = unpackUnit(r.i16()), qy = unpackUnit(r.i16()), qz = unpackUnit(r.i16());
        tp::Quat q(qw, qx, qy, qz);
        // Rounding barely changes a unit quaternion's length, so one this short did not come from
        // encode, and normalizing it would invent a rotation.
        if (glm::length(q) < 0.5f) return refuse("ghost file holds a rotation of no length");
        p.rotation = glm::normalize(q);
        for (float& h : p.wheelHeight) h = unpackHeight(r.i16());
        p.steerDegrees = {unpackAngle(r.i16()), unpackAngle(r.i16())};
        p.spinDegrees = unpackAngle(r.i16());
    }
    // Asked again for the pose positions; the 16-bit fields cannot raise the flag.
    if (r.bad()) return refuse("ghost file holds numbers out of range");
    if (t.milliseconds <= 0) return refuse("ghost file holds no run time");
    return {std::move(t), {}};
}

std::filesystem::path GhostTrack::file(const std::filesystem::path& dataDir, int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.ghost", level);
    return dataDir / "ghosts" / name;
}

std::optional<std::string> GhostTrack::save(const std::filesystem::path& path) const {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return "cannot make " + path.parent_path().string() + ": " + ec.message();
    return tp::WholeFile::write(path, std::span<const uint8_t>(encode()));
}

GhostRead GhostTrack::load(const std::filesystem::path& path) {
    tp::InputFile in = tp::InputFile::open(path, tp::FileKind::Ghost);
    // Neither track nor error: a caller can tell a level without a ghost from a damaged file.
    if (in.missing()) return {};
    if (!in) return refuse(in.reason());
    // Tested before reading, so an oversized file is not pulled into memory.
    if (in.size() > kMaxFileBytes) return refuse("is " + std::to_string(in.size()) + " bytes, too large for a ghost file");
    auto bytes = in.readAllBytes();
    if (!bytes) return refuse(in.reason());
    return decode(*bytes);
}

}  // namespace trailpark
