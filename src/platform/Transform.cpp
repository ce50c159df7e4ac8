/*
 * Converts between local and world space by recursing up the parents. Nothing is cached, so a
 * changed ancestor shows at once, and cost grows with depth.
 */
#include "platform/Transform.h"

#include "platform/Object.h"

namespace tp {

Vec3 Transform::position() const {
    auto* p = owner_.parent();
    if (!p) return localPosition;
    return p->transform().transformPoint(localPosition);
}

Quat Transform::rotation() const {
    auto* p = owner_.parent();
    if (!p) return localRotation;
    // The parent's rotation goes on the left because quaternion products apply right to left;
    // setRotation() undoes it from the same side.
    return p->transform().rotation() * localRotation;
}

void Transform::setPosition(const Vec3& world) {
    auto* p = owner_.parent();
    localPosition = p ? p->transform().inverseTransformPoint(world) : world;
}

void Transform::setRotation(const Quat& world) {
    auto* p = owner_.parent();
    localRotation = p ? glm::inverse(p->transform().rotation()) * world : world;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    auto* p = owner_.parent();
    // Scale, then rotate, then translate: x = 3 with scale 2, no rotation and position 10 gives
    // 16.
    Vec3 inParent = localPosition + localRotation * (localScale * local);
    return p ? p->transform().transformPoint(inParent) : inParent;
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    auto* p = owner_.parent();
    Vec3 inParent = p ? p->transform().inverseTransformPoint(world) : world;
    // Undoes those steps in reverse order: (16 - 10) / 2 = 3.
    Vec3 d = glm::inverse(localRotation) * (inParent - localPosition);
    return d / localScale;
}

}  // namespace tp
