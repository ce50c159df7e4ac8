/*
 * Converts between local and world poses by recursing up the parent_ chain; without a parent,
 * local and world are the same.
 */
#include "platform/Transform.h"

namespace tp {

Vec3 Transform::position() const {
    const Transform* p = parent_;
    if (!p) return localPosition;
    return p->transformPoint(localPosition);
}

Quat Transform::rotation() const {
    const Transform* p = parent_;
    if (!p) return localRotation;
    return p->rotation() * localRotation;
}

void Transform::setPosition(const Vec3& world) {
    const Transform* p = parent_;
    localPosition = p ? p->inverseTransformPoint(world) : world;
}

void Transform::setRotation(const Quat& world) {
    const Transform* p = parent_;
    localRotation = p ? glm::inverse(p->rotation()) * world : world;
}

// Scale comes first, then rotation, then translation: without rotation, scale 2 and position 1
// take 3 to 7.
Vec3 Transform::transformPoint(const Vec3& local) const {
    const Transform* p = parent_;
    Vec3 inParent = localPosition + localRotation * (localScale * local);
    return p ? p->transformPoint(inParent) : inParent;
}

// Undoes transformPoint in reverse, outermost parent first: 7 becomes (7 - 1) / 2 = 3.
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    const Transform* p = parent_;
    Vec3 inParent = p ? p->inverseTransformPoint(world) : world;
    Vec3 d = glm::inverse(localRotation) * (inParent - localPosition);
    return d / localScale;
}

}  // namespace tp
