#pragma once
#include "platform/Math.h"

namespace tp {

class Object;

// Local pose relative to the parent; world pose is derived on demand so a
// moved parent never leaves stale children behind.
class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    Vec3 localPosition{0.0f};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1.0f};

    Vec3 position() const;
    Quat rotation() const;
    void setPosition(const Vec3& world);
    void setRotation(const Quat& world);
    void setPositionAndRotation(const Vec3& p, const Quat& r) {
        setPosition(p);
        setRotation(r);
    }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;

    Object& object() const { return owner_; }

private:
    friend class Object;
    Object& owner_;
    const Transform* parent_ = nullptr;  // the parent object's, kept by it
};

}  // namespace tp
