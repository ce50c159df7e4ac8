/*
 * Gives components their enabled state, type lookup, sequences and delayed calls. The scheduling
 * goes through the host, which must be set before those methods are used; setEnabled alone copes
 * without one. The mirrored object flag and the destroyed flag decide whether a change is
 * delivered or a sequence may start.
 */
#include "platform/Component.h"

#include "platform/Log.h"
#include "platform/ObjectHost.h"
#include "platform/Scheduler.h"
#include "platform/TypeInfo.h"

namespace tp {

Component::~Component() = default;

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (host_) host_->structureChanged();
    // The object's shown flag is only ever set while it is in the world.
    if (!host_ || !objectActive_ || destroyed_) return;
    if (on) {
        // The host may have to deliver onCreate first, as a component can be enabled for the first
        // time here.
        host_->createAndShow(*this);
    } else if (shownDelivered_) {
        // Cleared before the call, so that code in onHidden which toggles the component again does
        // not get a second onHidden for one onShown.
        shownDelivered_ = false;
        onHidden();
    }
}

bool Component::isShownAndEnabled() const { return enabled_ && created_ && !destroyed_ && objectActive_; }

Runtime& Component::runtime() const { return host_->runtime(); }

const TypeInfo* Component::typeInfo() const {
    // Types are registered before use and never removed; an unregistered one is asked again.
    if (!typeInfo_) {
        typeInfo_ = TypeRegistry::instance().find(std::type_index(typeid(*this)));
        if (typeInfo_) typeSlot_ = typeInfo_->slot;
    }
    return typeInfo_;
}

std::string_view Component::typeName() const {
    auto* t = typeInfo();
    return t ? std::string_view(t->name) : std::string_view("?");
}

RoutineId Component::startSequence(Routine routine) {
    // An id of 0 means nothing was started. Being disabled is no obstacle.
    if (destroyed_ || !objectActive_) return 0;
    return host_->scheduler().startSequence(this, std::move(routine));
}
void Component::stopSequence(RoutineId id) { host_->scheduler().stopSequence(id); }
void Component::stopSequences() { host_->scheduler().stopSequences(this); }
int Component::runningSequences() const { return host_->scheduler().runningSequences(this); }

void Component::callLater(std::function<void()> fn, float delay) {
    // The weak pointer does not keep the component alive; the flag covers one that is destroyed
    // but still held by someone.
    host_->scheduler().callLater(this, weak_from_this(), [this, fn = std::move(fn)] {
        if (!destroyed_) fn();
    }, delay);
}

void Component::callLater(std::string_view method, float delay) {
    auto* t = typeInfo();
    const MethodInfo* m = t ? t->method(method) : nullptr;
    if (!m) {
        Log::error(std::string("callLater: no method ") + std::string(method) + " on " + std::string(typeName()));
        return;
    }
    // The method is looked up now, not when the delay ends, so a wrong name is logged at the call.
    callLater([this, invoke = m->invoke] { invoke(*this, {}); }, delay);
}

void Component::cancelCallsLater() { host_->scheduler().cancelCallsLater(this); }

}  // namespace tp
