#pragma once
#include <cstdint>
#include <functional>

namespace tp {

// Names a body in a PhysicsWorld. The generation changes when a slot is
// reused, so an id kept past destroyBody reads invalid instead of naming
// whatever body took its place.
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: never a body

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(BodyId, BodyId) = default;
    friend auto operator<=>(BodyId, BodyId) = default;
};

}  // namespace tp

template <>
struct std::hash<tp::BodyId> {
    size_t operator()(tp::BodyId id) const noexcept { return std::hash<uint64_t>()(uint64_t(id.index) << 32 | id.generation); }
};
