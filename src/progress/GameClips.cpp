#include "progress/GameClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/Runtime.h"
#include "platform/Services.h"

namespace trailpark {

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2 * std::numbers::pi;

// MIDI note number to frequency.
double hz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

struct Voice {
    double harmonics[4] = {1, 0.5, 0.25, 0.12};  // relative amplitudes
    double attack = 0.01, release = 0.15;        // seconds
};

// A little additive synthesiser writing into a fixed-length buffer. Every
// note fades in and out inside the buffer, so a music clip loops cleanly.
class Track {
public:
    explicit Track(double seconds) : samples_(size_t(seconds * kRate), 0.0f) {}

    void note(double start, double length, int midi, double gain, const Voice& v = {}) {
        tone(start, length, hz(midi), hz(midi), gain, v);
    }
    // A tone gliding from one frequency to another (effects).
    void tone(double start, double length, double f0, double f1, double gain, const Voice& v = {}) {
        size_t first = size_t(start * kRate);
        size_t n = size_t(length * kRate);
        // The partials are whole multiples of the fundamental, so one sine and
        // cosine a sample give them all; a steady note turns its phase by a
        // fixed step, without a sine at all. The decay is a fixed factor a sample.
        const double decayStep = std::exp(-1.5 / (length * kRate));
        const bool steady = f0 == f1;
        const double turn = kTau * f0 / kRate;
        const double turnCos = std::cos(turn), turnSin = std::sin(turn);
        double phase = 0, c = 1, sn = 0, decay = 1;
        for (size_t i = 0; i < n && first + i < samples_.size(); ++i) {
            double t = double(i) / kRate;
            if (steady) {
                double nc = c * turnCos - sn * turnSin;
                sn = sn * turnCos + c * turnSin;
                c = nc;
            } else {
                phase += kTau * (f0 + (f1 - f0) * (double(i) / double(n))) / kRate;
                c = std::cos(phase);
                sn = std::sin(phase);
            }
            double env = std::min(1.0, t / v.attack) * std::min(1.0, (length - t) / v.release) * decay;
            decay *= decayStep;
            // sin((k+1)x) = 2 cos(x) sin(kx) - sin((k-1)x)
            double s1 = sn, s2 = 2 * c * s1, s3 = 2 * c * s2 - s1, s4 = 2 * c * s3 - s2;
            double s = v.harmonics[0] * s1 + v.harmonics[1] * s2 + v.harmonics[2] * s3 + v.harmonics[3] * s4;
            samples_[first + i] += float(gain * env * s);
        }
    }
    void noise(double start, double length, double gain, uint32_t seed) {
        size_t first = size_t(start * kRate);
        size_t n = size_t(length * kRate);
        const double decayStep = std::exp(-30.0 / kRate);
        double env = 1;
        for (size_t i = 0; i < n && first + i < samples_.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            double r = double(seed >> 8) / double(1u << 24) * 2 - 1;
            samples_[first + i] += float(gain * env * r);
            env *= decayStep;
        }
    }

    tp::ClipPtr finish(std::string name) {
        float peak = 0;
        for (float s : samples_) peak = std::max(peak, std::abs(s));
        if (peak > 0.9f)
            for (float& s : samples_) s *= 0.9f / peak;
        auto clip = std::make_shared<tp::AudioClip>();
        clip->name = std::move(name);
        clip->sampleRate = kRate;
        clip->samples = std::move(samples_);
        return clip;
    }

private:
    std::vector<float> samples_;
};

const Voice kPiano{{1, 0.4, 0.2, 0.05}, 0.005, 0.12};
const Voice kPad{{1, 0.3, 0.1, 0.05}, 0.08, 0.3};
const Voice kBass{{1, 0.6, 0.1, 0.0}, 0.01, 0.1};
const Voice kBell{{1, 0.0, 0.35, 0.2}, 0.002, 0.08};

// Four chords of one bar each, arpeggiated over a bass note.
Track chordLoop(const std::vector<std::vector<int>>& chords, double bar, int stepsPerBar, double gain,
                const Voice& lead) {
    Track t(bar * double(chords.size()));
    double step = bar / stepsPerBar;
    for (size_t c = 0; c < chords.size(); ++c) {
        double at = bar * double(c);
        t.note(at, bar * 0.95, chords[c][0] - 12, 0.35, kBass);
        for (int s = 0; s < stepsPerBar; ++s) {
            int n = chords[c][size_t(s) % chords[c].size()] + (s >= int(chords[c].size()) ? 12 : 0);
            t.note(at + step * s, step * 0.9, n, gain, lead);
        }
    }
    return t;
}

tp::ClipPtr theme() {
    // C - G - Am - F, bright and open: the menus.
    auto t = chordLoop({{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}}, 1.2, 6, 0.22, kPiano);
    return t.finish("Theme");
}

tp::ClipPtr gamePlay() {
    // D mixolydian drive with a quick pulse.
    auto t = chordLoop({{62, 66, 69}, {60, 64, 67}, {62, 66, 69}, {55, 59, 62}}, 0.9, 8, 0.18, kPiano);
    for (int i = 0; i < 16; ++i) t.noise(0.225 * i, 0.05, 0.08, 7u + uint32_t(i));
    return t.finish("GamePlay");
}

tp::ClipPtr gamePlay2() {
    // E minor, a darker ride with a low tom on every beat.
    auto t = chordLoop({{64, 67, 71}, {60, 64, 67}, {62, 66, 69}, {59, 62, 66}}, 1.0, 8, 0.17, kPiano);
    for (int i = 0; i < 8; ++i) t.tone(0.5 * i, 0.18, 110, 70, 0.3, kBass);
    return t.finish("GamePlay2");
}

tp::ClipPtr cutscene() {
    // Slow pads in A minor.
    Track t(6.0);
    const int chords[3][3] = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int c = 0; c < 3; ++c)
        for (int n : chords[c]) t.note(2.0 * c, 1.95, n, 0.18, kPad);
    return t.finish("Cutscene");
}

tp::ClipPtr button() {
    Track t(0.09);
    t.tone(0, 0.09, 1400, 900, 0.5, kBell);
    return t.finish("Button");
}

tp::ClipPtr buy() {
    Track t(0.6);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) t.note(0.1 * i, 0.3, notes[i], 0.35, kBell);
    return t.finish("Buy");
}

tp::ClipPtr coin() {
    Track t(0.35);
    t.note(0, 0.08, 83, 0.4, kBell);
    t.note(0.07, 0.28, 88, 0.4, kBell);
    return t.finish("Coin");
}

tp::ClipPtr victory() {
    Track t(2.0);
    const int notes[] = {67, 72, 76, 79};
    for (int i = 0; i < 3; ++i) t.note(0.15 * i, 0.2, notes[i], 0.35, kPiano);
    for (int n : {72, 76, 79, 84}) t.note(0.45, 1.5, n, 0.2, kPad);
    return t.finish("Victory");
}

tp::ClipPtr defeat() {
    Track t(1.8);
    const int notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) t.note(0.3 * i, 0.3, notes[i], 0.35, kPiano);
    t.tone(0.9, 0.9, hz(64), hz(62), 0.35, kPad);
    return t.finish("Defeat");
}

// One second of a low four-stroke hum; every partial completes whole cycles
// in the second, so the clip loops without a click.
tp::ClipPtr engine() {
    std::vector<float> s(kRate);
    const double partials[][2] = {{55, 0.5}, {110, 0.3}, {165, 0.15}, {220, 0.1}, {330, 0.05}};
    for (int i = 0; i < kRate; ++i) {
        double t = double(i) / kRate;
        double v = 0;
        for (auto& p : partials) v += p[1] * std::sin(kTau * p[0] * t);
        v *= 0.8 + 0.2 * std::sin(kTau * 6 * t);  // the firing pulse
        s[size_t(i)] = float(0.7 * v);
    }
    auto clip = std::make_shared<tp::AudioClip>();
    clip->name = "Engine";
    clip->sampleRate = kRate;
    clip->samples = std::move(s);
    return clip;
}

// The warning beacon on the rescue truck (vehicle 5): two tones, looping.
tp::ClipPtr beacon() {
    Track t(1.0);
    t.tone(0, 0.45, 880, 880, 0.25, kBell);
    t.tone(0.5, 0.45, 660, 660, 0.25, kBell);
    return t.finish("Beacon");
}

tp::ClipPtr cow() {
    Track t(1.2);
    t.tone(0, 1.1, 160, 120, 0.5, Voice{{1, 0.7, 0.5, 0.3}, 0.15, 0.3});
    return t.finish("Cow");
}

tp::ClipPtr bird() {
    Track t(0.8);
    for (int i = 0; i < 3; ++i) t.tone(0.22 * i, 0.15, 2800, 3600, 0.3, kBell);
    return t.finish("Bird");
}

tp::ClipPtr makeClip(const char* name, std::vector<float> s) {
    auto clip = std::make_shared<tp::AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    clip->samples = std::move(s);
    return clip;
}

// White noise in -1..1, the same every start.
struct Noise {
    uint32_t seed;
    double next() {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24) * 2 - 1;
    }
};

// The tyres' squeal: a high, wavering tone over a hiss. Its tone and waver
// complete whole cycles in the second, so the loop has no click.
tp::ClipPtr skid() {
    std::vector<float> s(kRate);
    Noise n{91};
    double low = 0, phase = 0;
    for (int i = 0; i < kRate; ++i) {
        double t = double(i) / kRate;
        double f = 820 + 60 * std::sin(kTau * 7 * t);
        phase += kTau * f / kRate;
        double r = n.next();
        low += (r - low) * 0.35;
        s[size_t(i)] = float(0.45 * (std::sin(phase) + 0.3 * std::sin(2 * phase)) + 0.35 * (r - low));
    }
    return makeClip("Skid", std::move(s));
}

// Rolling noise, a second of each: gravel crunches on the trail, grass
// swishes, sand hisses, water slaps and gurgles.
tp::ClipPtr rolling(const char* name, double lowCut, double crackles, double swish, double glug, uint32_t seed) {
    std::vector<float> s(kRate);
    Noise n{seed};
    double a = 0, b = 0, crack = 0;
    for (int i = 0; i < kRate; ++i) {
        double t = double(i) / kRate;
        double r = n.next();
        a += (r - a) * lowCut;  // low-passed
        b += (a - b) * 0.02;    // its rumble
        double v = a - b * 0.5;
        if (crackles > 0 && n.next() > 1 - crackles) crack = n.next();
        v += crack;
        crack *= 0.86;
        v *= 1 - swish * (0.5 + 0.5 * std::sin(kTau * 3 * t));
        if (glug > 0) v += glug * std::sin(kTau * (180 + 40 * std::sin(kTau * 5 * t)) * t) * (0.5 + 0.5 * std::sin(kTau * 4 * t));
        s[size_t(i)] = float(0.5 * v);
    }
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (float& v : s) v *= 0.7f / peak;
    return makeClip(name, std::move(s));
}

// A knock: a low thud falling in pitch, a burst of noise and a short clank.
tp::ClipPtr impact() {
    const int n = int(0.6 * kRate);
    std::vector<float> s(static_cast<size_t>(n));
    Noise r{5};
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        phase += kTau * (55 + 60 * std::exp(-t * 18)) / kRate;
        double thud = std::sin(phase) * std::exp(-t * 9);
        double burst = r.next() * std::exp(-t * 40);
        double clank = (std::sin(kTau * 430 * t) + 0.6 * std::sin(kTau * 910 * t)) * std::exp(-t * 22);
        s[size_t(i)] = float(0.7 * thud + 0.45 * burst + 0.18 * clank);
    }
    return makeClip("Impact", std::move(s));
}

}  // namespace

void registerGameClips(tp::Runtime& runtime) {
    // Clips are immutable, so every runtime of the process shares one set.
    static const std::vector<tp::ClipPtr> clips = {theme(),  gamePlay(), gamePlay2(), cutscene(), button(),
                                                   buy(),    coin(),     victory(),   defeat(),   engine(),
                                                   beacon(), cow(),      bird(),
                                                   skid(),   impact(),
                                                   rolling("RollTrail", 0.5, 0.004, 0.0, 0.0, 17),
                                                   rolling("RollGrass", 0.12, 0.0, 0.5, 0.0, 23),
                                                   rolling("RollSand", 0.8, 0.0, 0.2, 0.0, 29),
                                                   rolling("RollWater", 0.25, 0.002, 0.6, 0.25, 31)};
    for (auto& clip : clips) runtime.services().audio().registerClip(clip);
}

}  // namespace trailpark
