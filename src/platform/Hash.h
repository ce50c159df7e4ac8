#pragma once
#include <cstddef>
#include <cstdint>

// The engine's integer hashes, in one place. Their values are stored (ghost
// checksums), seeded (terrain, noise, analytics ids) or compared (world state
// hashes), so none of them may change.
namespace tp::hash {

// A 32-bit finaliser: every input bit reaches every output bit.
constexpr uint32_t mix32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// One step of the split-mix sequence: the value after `x`, well mixed.
constexpr uint64_t splitMix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

constexpr uint32_t kFnv32Start = 2166136261u;
constexpr uint64_t kFnv64Start = 1469598103934665603ull;

// FNV-1a over bytes, continuing from `h` so a caller can feed it in pieces.
inline uint32_t fnv32(const void* data, size_t n, uint32_t h = kFnv32Start) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

inline uint64_t fnv64(const void* data, size_t n, uint64_t h = kFnv64Start) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

}  // namespace tp::hash
