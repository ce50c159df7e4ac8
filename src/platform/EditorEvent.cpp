/*
 * Loads an event's wired calls from scene JSON and, when the event fires, runs them before the
 * listeners added by code. Loading checks component, method and argument type against the type
 * registry at once, but leaves targets and object arguments to fixups, which fill them in through
 * the event pointer and the call's index. Firing looks up component and method by name again and
 * skips a call for which any part of that lookup fails.
 */
#include "platform/EditorEvent.h"

#include <nlohmann/json.hpp>

#include "platform/SceneLoader.h"

namespace tp {

using json = nlohmann::json;

void EditorEvent::addCall(std::function<void()> fn) {
    // Wrapped to ignore the fired value, so both overloads share one list and run in the order
    // they were added.
    listeners_.push_back([fn = std::move(fn)](const Value&) { fn(); });
}

void EditorEvent::addCall(Listener fn) { listeners_.push_back(std::move(fn)); }

void EditorEvent::fire(const Value& value) const {
    auto calls = persistent;
    auto listeners = listeners_;
    for (auto& call : calls) {
        Object* target = call.target.get();
        if (!target) continue;  // its object was destroyed
        auto* type = TypeRegistry::instance().find(call.component);
        if (!type) continue;
        Component* c = target->findComponentOfType(*type);
        if (!c) continue;
        const MethodInfo* m = type->method(call.method);
        if (!m) continue;
        // An argument wired in the scene wins over the fired value: with 5 wired, firing 2 passes
        // 5; with nothing wired it passes 2.
        m->call(*c, std::holds_alternative<std::monostate>(call.argument) ? value : call.argument);
    }
    for (auto& l : listeners) l(value);
}

namespace {

bool argMatches(ArgKind kind, const json& j) {
    switch (kind) {
        // A method without a parameter accepts no "arg" at all, so giving it one fails the load.
        case ArgKind::None: return false;
        // 3 fits but 3.0 does not, since the JSON library keeps them as different number types;
        // Float takes both.
        case ArgKind::Int: return j.is_number_integer();
        case ArgKind::Float: return j.is_number();
        case ArgKind::Bool: return j.is_boolean();
        case ArgKind::String: return j.is_string();
        case ArgKind::Object: return j.is_string();
    }
    return false;
}

Value toValue(ArgKind kind, const json& j) {
    switch (kind) {
        case ArgKind::Int: return j.get<int>();
        case ArgKind::Float: return j.get<float>();
        case ArgKind::Bool: return j.get<bool>();
        case ArgKind::String: return j.get<std::string>();
        default: return {};
    }
}

struct EventType : FieldType {
    EventType() : FieldType(FieldKind::Event, "event") {}
    bool load(void* f, const json& j, LoadContext& ctx) const override {
        auto* ev = static_cast<EditorEvent*>(f);
        if (!j.is_array()) return ctx.fail("expected a list of calls {\"target\", \"component\", \"method\", \"arg\"}");
        // Sized once before the loop, because the fixups find their call by index and need it to
        // exist when they run.
        ev->persistent.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, std::to_string(i));
            const json& c = j[i];
            if (!c.is_object() || !c.contains("target") || !c.contains("component") || !c.contains("method"))
                return ctx.fail("a call needs \"target\", \"component\" and \"method\"");
            // An unknown key is an error, so a misspelt "arg" cannot silently leave the method
            // with the fired value.
            for (auto& [k, v] : c.items())
                if (k != "target" && k != "component" && k != "method" && k != "arg")
                    return ctx.fail("unknown key '" + k + "' in a call");
            if (!c["component"].is_string() || !c["method"].is_string() || !c["target"].is_string())
                return ctx.fail("\"target\", \"component\" and \"method\" are strings");
            auto& call = ev->persistent[i];
            call.component = c["component"].get<std::string>();
            call.method = c["method"].get<std::string>();
            auto* type = TypeRegistry::instance().find(call.component);
            if (!type || !type->isComponent) return ctx.fail("unknown component type '" + call.component + "'");
            const MethodInfo* m = type->method(call.method);
            if (!m) return ctx.fail(call.component + " has no method '" + call.method + "'");
            if (c.contains("arg")) {
                LoadContext::Scope a(ctx, "arg");
                if (!argMatches(m->arg, c["arg"]))
                    return ctx.fail("argument does not fit " + call.component + "." + call.method);
                if (m->arg == ArgKind::Object)
                    ctx.addFixup(
                        c["arg"].get<std::string>(),
                        [ev, i](Object* o) {
                            // A null object stores an empty reference, not monostate, so fire
                            // passes that on rather than the fired value.
                            ev->persistent[i].argument = o ? o->ref() : Ref<Object>();
                            return true;
                        },
                        "an object");
                else
                    call.argument = toValue(m->arg, c["arg"]);
            }
            std::string typeName = call.component;
            ctx.addFixup(
                c["target"].get<std::string>(),
                [ev, i, type](Object* o) {
                    // Returning false rejects an object that lacks the component; a null object is
                    // accepted and leaves the call without a target, which fire skips.
                    if (o && !o->findComponentOfType(*type)) return false;
                    ev->persistent[i].target = o ? o->ref() : Ref<Object>();
                    return true;
                },
                "an object with a " + typeName);
        }
        return true;
    }
    // Scenarios read an event as its number of callbacks, wired and added.
    std::optional<Value> get(const void* f) const override {
        auto* ev = static_cast<const EditorEvent*>(f);
        // Wired calls whose target is gone still count: two wired and one added read as 3.
        return Value(int(ev->persistent.size() + ev->listenerCount()));
    }
};

}  // namespace

const FieldType* FieldTypeOf<EditorEvent>::get() {
    static EventType t;
    return &t;
}

}  // namespace tp
