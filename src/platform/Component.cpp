/*
 * Switches a component on and off, finds its registry entry and forwards timed work to the
 * runtime. Sequences and delayed calls pass this component along as their owner, so the runtime
 * can stop or count them per component. Those calls go through object_ unchecked, so the component
 * must be attached to an object first.
 */
#include "platform/Component.h"

#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/TypeRegistry.h"

namespace tp {

Component::~Component() = default;

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (object_) object_->runtime_->markDirty();
    // Off a shown object in the world only the flag changes, with no lifecycle call from here.
    if (!object_ || !object_->inWorld_ || !object_->shownInTree_ || destroyed_) return;
    if (on) {
        object_->runtime_->awakeAndEnable(*this);
    } else if (enabledCalled_) {
        // Cleared before the call, so code in onHidden that toggles the component cannot get a
        // second onHidden for one onShown.
        enabledCalled_ = false;
        onHidden();
    }
}

bool Component::isShownAndEnabled() const {
    return enabled_ && awoken_ && !destroyed_ && object_ && object_->shownInTree_;
}

Transform& Component::transform() const { return object_->transform(); }
Runtime& Component::runtime() const { return object_->runtime(); }

const TypeInfo* Component::typeInfo() const {
    // Types are registered before use and never removed; an unregistered one is asked again.
    if (!typeInfo_) {
        // typeid of *this gives the most derived type, so a subclass finds its own entry.
        typeInfo_ = TypeRegistry::instance().find(std::type_index(typeid(*this)));
        if (typeInfo_) typeSlot_ = typeInfo_->slot;
    }
    return typeInfo_;
}

std::string_view Component::typeName() const {
    auto* t = typeInfo();
    return t ? std::string_view(t->name) : std::string_view("?");
}

RoutineId Component::startSequence(Routine routine) { return runtime().startRoutine(*this, std::move(routine)); }
void Component::stopSequence(RoutineId id) { runtime().stopRoutine(id); }
void Component::stopSequences() { runtime().stopRoutines(*this); }
int Component::runningSequences() const { return runtime().routineCount(*this); }

void Component::callLater(std::function<void()> fn, float delay) { runtime().invoke(*this, std::move(fn), delay); }

void Component::callLater(std::string_view method, float delay) {
    auto* t = typeInfo();
    const MethodInfo* m = t ? t->method(method) : nullptr;
    if (!m) {
        Log::error(std::string("callLater: no method ") + std::string(method) + " on " + std::string(typeName()));
        return;
    }
    // The method is resolved now, so a wrong name is logged at once, not after the delay.
    auto invoke = m->invoke;
    runtime().invoke(*this, [this, invoke] { invoke(*this, {}); }, delay);
}

void Component::cancelCallsLater() { runtime().cancelCallsLater(*this); }

}  // namespace tp
