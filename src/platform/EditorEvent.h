#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"
#include "platform/Value.h"

namespace tp {

// An editor-wired event: persistent calls bound from scene data (target
// object, component type, method, optional argument) and calls added by
// code. Firing walks a copy, so a callback may add or clear calls.
class EditorEvent {
public:
    struct PersistentCall {
        Ref<Object> target;
        std::string component;
        std::string method;
        Value argument;  // monostate: the method takes the invoker's value, or none
    };

    using Listener = std::function<void(const Value&)>;

    void addCall(std::function<void()> fn);
    void addCall(Listener fn);
    void clearAddedCalls() { listeners_.clear(); }
    void fire(const Value& value = {}) const;
    bool hasCallbacks() const { return !persistent.empty() || !listeners_.empty(); }
    size_t listenerCount() const { return listeners_.size(); }

    std::vector<PersistentCall> persistent;

private:
    std::vector<Listener> listeners_;
};

template <>
struct FieldTypeOf<EditorEvent> {
    static const FieldType* get();
};

}  // namespace tp
