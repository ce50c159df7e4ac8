/*
 * Simulates the particles of all effects on the CPU. update runs once per frame: it finds the
 * record of each emitter's effect, works out how many particles are due, has spawn create them,
 * then ages and moves everything and drops records no longer needed. particles_ and owner_ run in
 * parallel, and owner_[i] is an index into sources_. Whatever adds, removes or reorders entries
 * must keep those indices and the alive counts in step.
 */
#include "app/client/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/ParticleEffect.h"

namespace tp::client {

namespace {
enum class Kind { Coins, Confetti, Mud, Dust, Water, Rain, Snow, Unlock, Completion, Sparks };

// The name must match exactly, case included; an unknown name becomes Sparks rather than an error.
Kind kindOf(const std::string& name) {
    static const std::pair<const char*, Kind> names[] = {
        {"coins", Kind::Coins}, {"coin", Kind::Coins},       {"confetti", Kind::Confetti},
        {"mud", Kind::Mud},     {"dust", Kind::Dust},         {"water", Kind::Water},
        {"splash", Kind::Water}, {"rain", Kind::Rain},       {"snow", Kind::Snow},
        {"unlock", Kind::Unlock}, {"completion", Kind::Completion}, {"complete", Kind::Completion},
    };
    for (auto& [n, k] : names)
        if (name == n) return k;
    return Kind::Sparks;
}

// Weather gets no opening burst and four times the steady rate in update.
bool isWeather(Kind k) { return k == Kind::Rain || k == Kind::Snow; }

const glm::vec4 kPalette[] = {{1.0f, 0.3f, 0.3f, 1},  {1.0f, 0.8f, 0.2f, 1}, {0.3f, 0.8f, 0.35f, 1},
                              {0.3f, 0.6f, 1.0f, 1},  {0.9f, 0.4f, 0.9f, 1}, {1.0f, 0.6f, 0.2f, 1}};

// White is taken as no colour chosen, so coins, mud and water then use their own. Alpha is not
// looked at.
bool isWhite(const Color& c) { return c.r > 0.99f && c.g > 0.99f && c.b > 0.99f; }
}  // namespace

// A xorshift generator, so the same seed gives the same run of numbers, and a seed of 0 would stay
// 0 for good. The low 24 bits are divided by 2^24, which a float holds exactly, so the result is
// at least 0 and below 1.
float ParticleSystem::rnd() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return float(seed_ & 0xffffff) / float(0x1000000);
}

glm::vec3 ParticleSystem::rndInSphere() {
    // Draws points in a cube until one falls inside the unit sphere, about an even chance per try.
    // After eight misses, roughly 0.3% of calls, the centre is used so the loop has a bound.
    for (int i = 0; i < 8; ++i) {
        glm::vec3 p(rnd() * 2 - 1, rnd() * 2 - 1, rnd() * 2 - 1);
        if (glm::dot(p, p) <= 1) return p;
    }
    return glm::vec3(0);
}

void ParticleSystem::clear() {
    particles_.clear();
    owner_.clear();
    sources_.clear();
}

// A record counts only while its key is alive, because a new effect can appear at a freed one's
// address. The effect must be owned by a shared_ptr for shared_from_this to work. The returned
// reference holds until the next record is added.
ParticleSystem::Source& ParticleSystem::sourceFor(const ParticleEffect& e) {
    for (Source& s : sources_)
        if (s.raw == &e && !s.key.expired()) return s;
    Source s;
    s.key = e.shared_from_this();
    s.raw = &e;
    s.plays = e.plays;
    // A burst is owed when the effect started playing before we first saw it.
    if (e.isPlaying && e.time <= 0.1f) s.plays = e.plays - 1;
    sources_.push_back(s);
    return sources_.back();
}

void ParticleSystem::update(const std::vector<Emitter>& emitters, float dt) {
    for (Source& s : sources_) s.seen = false;
    if (dt > 0) {
        for (const Emitter& em : emitters) {
            const ParticleEffect& e = *em.effect;
            Source& src = sourceFor(e);
            src.seen = true;
            Kind k = kindOf(e.effect);
            int count = 0;
            bool burst = false;
            // Compares for difference only, so several plays between two updates give one burst.
            if (e.plays != src.plays) {
                src.plays = e.plays;
                if (!isWeather(k)) {
                    // A rate of 10 gives 6, raised to 12; a rate of 100 gives 60; a rate of 1000
                    // gives 600, cut to 220.
                    count += int(std::clamp(e.rate * 0.6f, 12.0f, 220.0f));
                    burst = true;
                }
            }
            if (e.isPlaying) {
                // Carries the fraction over between frames: at rate 20 and 60 frames a second a
                // third of a particle is due per frame, so one appears about every third frame.
                // Without it, low rates would emit nothing.
                src.carry += e.rate * dt * (isWeather(k) ? 4.0f : 1.0f);
                int n = int(src.carry);
                src.carry -= float(n);
                count += n;
            }
            if (count > 0) spawn(e, em.position, count, burst);
        }
    } else {
        // Marks the records as seen even while time stands still, or the clean-up below would
        // forget effects with nothing in the air and lose their play count.
        for (const Emitter& em : emitters) sourceFor(*em.effect).seen = true;
    }

    // Move and age; a frozen game leaves everything where it is.
    if (dt > 0) {
        // Survivors are moved down in place and keep their order; owner_ is moved the same way so
        // it still matches.
        size_t out = 0;
        for (size_t i = 0; i < particles_.size(); ++i) {
            Particle p = particles_[i];
            p.age += dt;
            if (p.age >= p.life) {
                if (owner_[i] < sources_.size()) --sources_[owner_[i]].alive;
                continue;
            }
            p.velocity -= up_ * p.gravity * dt;
            // The floor at 0 stops a long frame from turning the velocity round.
            p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
            p.position += p.velocity * dt;
            if (p.flutter) p.spin += dt * 6.0f;
            p.size += p.grow * dt;
            particles_[out] = p;
            owner_[out] = owner_[i];
            ++out;
        }
        particles_.resize(out);
        owner_.resize(out);
    }

    // Forget sources that are gone and have nothing left in the air.
    std::vector<uint16_t> remap(sources_.size());
    size_t kept = 0;
    for (size_t i = 0; i < sources_.size(); ++i) {
        bool keep = sources_[i].alive > 0 || (sources_[i].seen && !sources_[i].key.expired());
        // remap gives a record's index after compaction: if the first of three goes, the table is
        // 0, 0, 1. The entry of a dropped record is not used, because a record with particles
        // alive is kept.
        remap[i] = uint16_t(kept);
        if (keep) sources_[kept++] = sources_[i];
    }
    if (kept != sources_.size()) {
        sources_.resize(kept);
        for (auto& o : owner_) o = remap[o];
    }
}

void ParticleSystem::spawn(const ParticleEffect& e, const glm::vec3& at, int count, bool burst) {
    Kind k = kindOf(e.effect);
    size_t index = 0;
    // Runs to the end without stopping, so the newest record wins when an expired one shares the
    // address. update has called sourceFor first, so there is a match.
    for (size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i].raw == &e) index = i;
    Source& src = sources_[index];
    // Limits the count to the room left for this effect and for the whole system. The inner
    // minimums keep the unsigned subtractions from wrapping below zero.
    count = int(std::min<size_t>(size_t(count), std::min(kMaxPerEffect - std::min(kMaxPerEffect, src.alive),
                                                          kMaxTotal - std::min(kMaxTotal, particles_.size()))));
    const float u = unit_;
    const glm::vec3 up = up_;
    // Two axes across `up` for discs and cones.
    glm::vec3 side = std::abs(up.x) < 0.9f ? glm::normalize(glm::cross(up, glm::vec3(1, 0, 0))) : glm::vec3(0, 0, 1);
    glm::vec3 side2 = glm::cross(up, side);
    glm::vec4 tint(e.color.r, e.color.g, e.color.b, e.color.a);
    float gravity = 9.81f;
    for (int i = 0; i < count; ++i) {
        Particle p{};
        glm::vec3 dir = rndInSphere();
        // The part along up is at least 1.2 and the sideways parts at most 1 each, so the sum has
        // length to normalise and leans no more than about 50 degrees.
        glm::vec3 cone = glm::normalize(up * (1.2f + rnd()) + side * (rnd() * 2 - 1) + side2 * (rnd() * 2 - 1));
        // A multiple of normal gravity for this kind; below 0 the particle drifts upwards.
        float g = 1;
        p.position = at + dir * e.radius * u;
        switch (k) {
            case Kind::Coins:
                p.velocity = cone * (4 + 3 * rnd()) * u;
                p.color = isWhite(e.color) ? glm::vec4(1, 0.82f, 0.2f, 1) : tint;
                p.size = 0.25f;
                p.life = 1.2f;
                break;
            case Kind::Confetti:
            case Kind::Completion: {
                bool big = k == Kind::Completion;
                p.velocity = cone * ((big ? 6 : 4) + 3 * rnd()) * u;
                // rnd stays below 1, so the index is 0 to 5, matching the six palette entries.
                p.color = kPalette[size_t(rnd() * 6) % 6];
                p.size = big ? 0.22f : 0.18f;
                p.life = big ? 3.0f : 2.4f;
                p.spin = rnd() * 6.28f;
                p.flutter = true;
                g = 0.3f;
                break;
            }
            case Kind::Mud:
                p.velocity = cone * (2 + 2 * rnd()) * u;
                p.color = isWhite(e.color) ? glm::vec4(0.36f, 0.26f, 0.15f, 1) : tint;
                p.size = 0.3f;
                p.life = 0.9f;
                break;
            case Kind::Dust:
                // Soft puffs kicked up behind the wheels, spreading and drifting up.
                p.velocity = (cone * (0.6f + 0.8f * rnd()) + side * (rnd() - 0.5f)) * u;
                p.color = tint;
                p.size = 0.45f + 0.3f * rnd();
                // Scaled by u here, because the scaling after the switch covers size but not grow.
                p.grow = (0.7f + 0.5f * rnd()) * u;
                p.life = 1.5f;
                g = -0.04f;
                break;
            case Kind::Water:
                p.velocity = cone * (3 + 2 * rnd()) * u;
                p.color = isWhite(e.color) ? glm::vec4(0.75f, 0.88f, 1.0f, 0.8f) : tint;
                p.size = 0.2f;
                p.life = 0.8f;
                break;
            case Kind::Rain:
            case Kind::Snow: {
                bool rain = k == Kind::Rain;
                float area = std::max(e.radius, 12.0f) * u;
                glm::vec2 d(rnd() * 2 - 1, rnd() * 2 - 1);
                // Replaces the starting point set above with one on a wide square overhead. Rain
                // falls at 14 for about 0.95 s, some 12 to 13 units with drag, so it ends near the
                // emitter's height.
                p.position = at + side * d.x * area + side2 * d.y * area + up * (rain ? 12.0f : 10.0f) * u;
                p.velocity = rain ? -up * 14.0f * u : (-up * 1.5f + side * (rnd() - 0.5f)) * u;
                p.color = rain ? glm::vec4(0.7f, 0.75f, 0.85f, 0.6f) : glm::vec4(1, 1, 1, 0.95f);
                p.size = rain ? 0.05f : 0.12f;
                p.life = rain ? 0.95f : 6.0f;
                p.streak = rain;
                g = 0;
                break;
            }
            case Kind::Unlock: {
                float a = rnd() * 6.2832f;
                // Starts on a ring round the emitter, at least 0.5 in radius, instead of inside
                // the sphere.
                p.position = at + (side * std::cos(a) + side2 * std::sin(a)) * std::max(e.radius, 0.5f) * u;
                p.velocity = up * (1.5f + rnd() * 1.5f) * u;
                p.color = rnd() < 0.5f ? glm::vec4(1, 0.9f, 0.4f, 1) : glm::vec4(1, 1, 1, 1);
                p.size = 0.2f;
                p.life = 1.5f;
                g = -0.1f;
                break;
            }
            case Kind::Sparks:
                p.velocity = (burst ? rndInSphere() * 5.0f : cone * 3.0f) * u;
                p.color = tint;
                p.size = 0.12f;
                p.life = 0.8f;
                g = 0.6f;
                break;
        }
        p.size *= u;
        // Varies the life by up to 20% either way so a burst does not vanish all at once: coins
        // last 0.96 to 1.44 s.
        p.life *= 0.8f + 0.4f * rnd();
        p.gravity = g * gravity * u;
        p.drag = (k == Kind::Confetti || k == Kind::Completion) ? 1.6f : k == Kind::Dust ? 1.8f : 0.2f;
        // All three updates belong together: update relies on owner_ matching particles_ and
        // lowers alive once per particle that dies.
        particles_.push_back(p);
        owner_.push_back(uint16_t(index));
        ++src.alive;
    }
}

}  // namespace tp::client
