#pragma once
// Only the physics sources include this.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>
#include <btBulletDynamicsCommon.h>

namespace tp {

// The world's ray test less its walk down the broadphase tree: a level holds
// a few solid bodies among many trigger volumes, and the walk cost more than
// the tests. Each of `objects` (in the world's order, or a part of them kept
// in that order) that the callback wants and whose tree box the ray crosses
// (the box test the tree makes) is tested as the world tests it; the world's
// broadphase must be a btDbvtBroadphase.
template <class Objects, class Callback>
void rayTestAmong(const Objects& objects, const btVector3& from, const btVector3& to, Callback& cb) {
    btVector3 dir = (to - from).normalized();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        signs[i] = inverse[i] < btScalar(0);
    }
    btScalar lambdaMax = dir.dot(to - from);
    btTransform fromT, toT;
    fromT.setIdentity();
    fromT.setOrigin(from);
    toT.setIdentity();
    toT.setOrigin(to);
    for (int i = 0; i < int(objects.size()); ++i) {
        if (cb.m_closestHitFraction == btScalar(0)) return;
        btCollisionObject* o = objects[i];
        btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        if (!proxy || !cb.needsCollision(proxy)) continue;
        const btDbvtNode* leaf = static_cast<const btDbvtProxy*>(proxy)->leaf;
        if (!leaf) continue;
        btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
        btScalar tmin = 1, lambdaMin = 0;
        if (!btRayAabb2(from, inverse, signs, bounds, tmin, lambdaMin, lambdaMax)) continue;
        btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
}

template <class Callback>
void rayTestBodies(const btCollisionWorld& world, const btVector3& from, const btVector3& to, Callback& cb) {
    rayTestAmong(world.getCollisionObjectArray(), from, to, cb);
}

}  // namespace tp
