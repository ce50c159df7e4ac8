/*
 * Maps C++ types to field types at compile time and builds the run-time description of each
 * component and record. TypeRegistry::add and record create an entry and run the type's static
 * describe on a TypeBuilder, which appends fields and methods to it. For each member, fieldTypeOf
 * picks the FieldTypeOf specialisation that can load and view it; vectors and records nest through
 * the same lookup. Methods are wrapped so that callers can invoke them with a list of Values. Type
 * information is erased to void pointers and Component references, so each stored function must be
 * given the type it was built for.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/TypeInfo.h"
#include "platform/Value.h"

namespace tp {

// Enum names for scene data; specialise for each enum used in a field.
template <class E>
struct EnumNames;

namespace detail {
// The JSON work lives in plain functions so that this header needs only the forward declarations
// of the JSON library. Each loader returns false after an error has gone to the context.
bool loadInt(const nlohmann::json&, LoadContext&, int&);
bool loadArray(const nlohmann::json&, LoadContext&, const FieldType* element, const std::function<void(size_t)>& resize,
               const std::function<void*(size_t)>& at);
bool loadRecord(const nlohmann::json&, LoadContext&, const TypeInfo& info, void* record);
bool loadObjectRef(const nlohmann::json&, LoadContext&, std::function<void(Object*)> assign);
bool loadComponentRef(const nlohmann::json&, LoadContext&, const std::string& typeName,
                      std::function<bool(Object*)> assign);
bool loadEnum(const nlohmann::json&, LoadContext&, std::span<const char* const> names, int& out);
std::optional<Value> componentView(Component* c);
}  // namespace detail

// Left undefined on purpose of selection: a member whose type matches no specialisation stops the
// build instead of failing at load.
template <class T>
struct FieldTypeOf;

// Clips are named in scene data and found in the audio device's library.
template <>
struct FieldTypeOf<ClipPtr> {
    static const FieldType* get();
};

template <class T>
const FieldType* fieldTypeOf() {
    return FieldTypeOf<T>::get();
}

// Built-in field types, defined in TypeRegistry.cpp.
template <> struct FieldTypeOf<int> { static const FieldType* get(); };
template <> struct FieldTypeOf<float> { static const FieldType* get(); };
template <> struct FieldTypeOf<bool> { static const FieldType* get(); };
template <> struct FieldTypeOf<std::string> { static const FieldType* get(); };
template <> struct FieldTypeOf<Vec2> { static const FieldType* get(); };
template <> struct FieldTypeOf<Vec3> { static const FieldType* get(); };
template <> struct FieldTypeOf<Quat> { static const FieldType* get(); };
template <> struct FieldTypeOf<Color> { static const FieldType* get(); };
template <> struct FieldTypeOf<Ref<Object>> { static const FieldType* get(); };

// Covers every enum, provided EnumNames is specialised for it. Its Value form is an int, not the
// name.
template <class E>
    requires std::is_enum_v<E>
struct FieldTypeOf<E> {
    struct Type : FieldType {
        Type() : FieldType(FieldKind::Enum, "enum") {}
        bool load(void* f, const nlohmann::json& j, LoadContext& ctx) const override {
            // Read into a local first, so a failed load leaves the enum as it was.
            int v = 0;
            if (!detail::loadEnum(j, ctx, EnumNames<E>::names, v)) return false;
            *static_cast<E*>(f) = static_cast<E>(v);
            return true;
        }
        std::optional<Value> get(const void* f) const override { return Value(int(*static_cast<const E*>(f))); }
        bool set(void* f, const Value& v) const override {
            if (auto* i = std::get_if<int>(&v)) {
                *static_cast<E*>(f) = static_cast<E>(*i);
                return true;
            }
            return false;
        }
    };
    static const FieldType* get() {
        static Type t;
        return &t;
    }
};

// A reference to a component is written in scene data as a path to the object that holds it. The
// callback then finds the component of type C on that object.
template <class C>
    requires std::is_base_of_v<Component, C>
struct FieldTypeOf<Ref<C>> {
    struct Type : FieldType {
        Type() : FieldType(FieldKind::ComponentRef, "component reference") {}
        bool load(void* f, const nlohmann::json& j, LoadContext& ctx) const override {
            auto* field = static_cast<Ref<C>*>(f);
            return detail::loadComponentRef(j, ctx, typeid(C).name(), [field](Object* o) {
                if (!o) {
                    *field = Ref<C>();
                    return true;
                }
                C* c = o->findComponent<C>();
                // Returning false tells the loader that the object has no such component; the
                // field keeps its old value.
                if (!c) return false;
                *field = Ref<C>(std::static_pointer_cast<C>(c->shared_from_this()));
                return true;
            });
        }
        Component* component(const void* f) const override { return static_cast<const Ref<C>*>(f)->get(); }
        std::optional<Value> get(const void* f) const override { return detail::componentView(component(f)); }
    };
    static const FieldType* get() {
        static Type t;
        return &t;
    }
};

template <class E>
struct FieldTypeOf<std::vector<E>> {
    struct Type : FieldType {
        Type() : FieldType(FieldKind::Array, "array") {}
        bool load(void* f, const nlohmann::json& j, LoadContext& ctx) const override {
            auto* v = static_cast<std::vector<E>*>(f);
            // The callbacks let loadArray resize and address the vector without knowing E.
            // Elements need real addresses, so std::vector<bool>, which packs its bits, can't be a
            // field.
            return detail::loadArray(
                j, ctx, fieldTypeOf<E>(), [v](size_t n) { v->resize(n); }, [v](size_t i) -> void* { return &(*v)[i]; });
        }
        const FieldType* element() const override { return fieldTypeOf<E>(); }
        size_t size(const void* f) const override { return static_cast<const std::vector<E>*>(f)->size(); }
        // Null past the end, so a caller can probe an index without asking for the size first.
        void* at(void* f, size_t i) const override {
            auto* v = static_cast<std::vector<E>*>(f);
            return i < v->size() ? &(*v)[i] : nullptr;
        }
    };
    static const FieldType* get() {
        static Type t;
        return &t;
    }
};

// A record is any non-component type with a static describe that takes its builder. Components are
// shut out, so one can be a field only through a Ref.
template <class T>
concept Record = !std::is_base_of_v<Component, T> && requires(TypeBuilder<T>& b) { T::describe(b); };

template <Record T>
struct FieldTypeOf<T> {
    struct Type : FieldType {
        Type() : FieldType(FieldKind::Record, "record") {}
        bool load(void* f, const nlohmann::json& j, LoadContext& ctx) const override {
            return detail::loadRecord(j, ctx, *record(), f);
        }
        // The description is looked up on demand, so describing a type that contains a record does
        // not register that record; its first load or view does.
        const TypeInfo* record() const override { return &TypeRegistry::instance().record<T>(); }
    };
    static const FieldType* get() {
        static Type t;
        return &t;
    }
};

// Passed to a type's describe, where calls chain because each returns the builder. It writes
// straight into info_, which must outlive it. Entries keep their order, and TypeInfo's lookups
// return the first match, so a field described before base() hides an inherited one of the same
// name.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A field the scene author sets.
    template <class M>
    TypeBuilder& field(std::string name, M T::*member) {
        // The address function casts its argument straight to T, so callers must pass a pointer to
        // T itself and not to a base; TypeInfo::self makes that conversion for components.
        info_.fields.push_back({std::move(name), fieldTypeOf<M>(),
                                [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); }, true});
        return *this;
    }
    // A run-time field: readable and settable by scenarios, not by scene data.
    template <class M>
    TypeBuilder& state(std::string name, M T::*member) {
        field(std::move(name), member);
        // field has just appended the entry, so back() is the one to mark.
        info_.fields.back().authored = false;
        return *this;
    }
    // A static field (a component's Instance), shown as a run-time field.
    template <class M>
    TypeBuilder& staticState(std::string name, M* member) {
        // The address function ignores its owner argument, which is why a static field can be read
        // with no component live. The two flags after it are authored = false and isStatic = true.
        info_.fields.push_back({std::move(name), fieldTypeOf<M>(), [member](void*) -> void* { return member; }, false, true});
        return *this;
    }
    // A constant of the type, readable by scenarios.
    template <class M>
    TypeBuilder& constant(std::string name, const M* member) {
        // The const is cast away only to fit the shared address signature. The last flag,
        // constant, is what tells callers not to write through the pointer.
        info_.fields.push_back({std::move(name), fieldTypeOf<M>(),
                                [member](void*) -> void* { return const_cast<M*>(member); }, false, true, true});
        return *this;
    }

    // A method scenes, buttons and scenarios may call: arguments of int, float,
    // bool, string or object (a path in scene data); a result of any type
    // with a field type (none for void; a sequence is started).
    template <class C, class R, class... A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& method(std::string name, R (C::*fn)(A...)) {
        // C may be a base of T, because the address of an inherited method names the class that
        // declares it. The wrapper takes a C reference, to which T converts.
        return addMethod<R, A...>(std::move(name), [fn](C& self, A... a) -> R { return (self.*fn)(std::forward<A>(a)...); });
    }
    template <class C, class R, class... A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& method(std::string name, R (C::*fn)(A...) const) {
        return addMethod<R, A...>(std::move(name), [fn](C& self, A... a) -> R { return (self.*fn)(std::forward<A>(a)...); });
    }

    // Inherit the fields and methods of a registered base type.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        // B's describe runs again into a temporary description, so this adds no registry entry for
        // B.
        TypeInfo tmp;
        TypeBuilder<B> bb(tmp);
        B::describe(bb);
        for (auto& f : tmp.fields) {
            auto addr = f.address;
            // B's address functions expect a B pointer behind the void pointer, while callers pass
            // a T. The two can differ under multiple inheritance, so the pointer goes through T to
            // B before the original function sees it.
            info_.fields.push_back(
                {f.name, f.type, [addr](void* o) { return addr(static_cast<B*>(static_cast<T*>(o))); }, f.authored, f.isStatic,
                 f.constant});
        }
        // Methods need no such wrapper: invoke takes a Component and does its own cast.
        for (auto& m : tmp.methods) info_.methods.push_back(m);
        return *this;
    }

private:
    template <class A>
    static constexpr ArgKind argKind() {
        using D = std::decay_t<A>;
        // Compared after decay, so const std::string& counts as a string. The final assertion
        // depends on D, so it fires only for a method that really has an unsupported argument.
        if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
        else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
        else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
        else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
        else if constexpr (std::is_same_v<D, Ref<Object>>) return ArgKind::Object;
        else static_assert(sizeof(D) == 0, "a method argument is an int, float, bool, string or object");
    }
    // A value of another kind reads as the argument type's default.
    template <class A>
    static std::decay_t<A> argFrom(std::span<const Value> v, size_t i) {
        using D = std::decay_t<A>;
        // A missing argument reads as 0, false, an empty string or an empty reference.
        if (i >= v.size()) return D{};
        // Only int to float is converted: the int 3 reaches a float parameter as 3.0, but the
        // float 3.5 reaches an int parameter as 0.
        if constexpr (std::is_same_v<D, float>)
            if (auto* n = std::get_if<int>(&v[i])) return float(*n);
        if (auto* x = std::get_if<D>(&v[i])) return *x;
        return D{};
    }
    template <class R, class... A, class F>
    TypeBuilder& addMethod(std::string name, F fn) {
        MethodInfo m;
        m.name = std::move(name);
        // One kind per parameter: a method taking (int, bool) gives {Int, Bool}, and arg becomes
        // Int. Without parameters arg stays None.
        m.args = {argKind<A>()...};
        if (!m.args.empty()) m.arg = m.args.front();
        m.invoke = [fn](Component& c, std::span<const Value> v) -> Value {
            auto& self = as(c);
            // Pairs each parameter type with its index, so the second parameter reads v[1]. The
            // values are temporaries that last until the call returns, which lets a method take
            // const references.
            auto run = [&]<size_t... I>(std::index_sequence<I...>) -> R { return fn(self, argFrom<A>(v, I)...); };
            if constexpr (std::is_void_v<R>) {
                run(std::index_sequence_for<A...>{});
                return {};
            } else if constexpr (std::is_same_v<R, Routine>) {
                // The method returns a sequence rather than a result. It is handed to the
                // component to run, and the caller gets none straight away.
                c.startSequence(run(std::index_sequence_for<A...>{}));
                return {};
            } else {
                R result = run(std::index_sequence_for<A...>{});
                // A result that fits a Value is returned as it is. Others go through their field
                // type's scalar view: a scoped enum comes back as its int, and a Vec3, which has
                // no such view, as none.
                if constexpr (std::is_constructible_v<Value, R> && !std::is_same_v<R, double>)
                    return Value(result);
                else
                    return fieldTypeOf<R>()->get(&result).value_or(Value{});
            }
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    // The cast is unchecked, so c must really be a T; isInstance is the test for that.
    static T& as(Component& c) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T&>(c);
        else
            return *static_cast<T*>(nullptr);
    }
    TypeInfo& info_;
};

// Adding the same type again returns the existing entry with its first name and does not run
// describe a second time. T must be complete, since the function inspects its members.
template <class T>
TypeInfo& TypeRegistry::add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "add<T> registers components; records register on first use");
    if (auto* existing = find(std::type_index(typeid(T)))) return const_cast<TypeInfo&>(*existing);
    TypeInfo& info = insert(typeid(T), std::move(name));
    info.isComponent = true;
    // create stays empty for abstract types and those without a default constructor, so test it
    // before calling.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    // Also true for classes derived from T, since dynamic_cast accepts them.
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    info.self = [](Component& c) -> void* { return static_cast<T*>(&c); };
    // A type that does not override a call names Component's own member.
    info.hasOnFrame = !std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
    // Tween, for example, declares onFrame, so &Tween::onFrame has type void (Tween::*)() and its
    // flag is true. It does not declare onFixedStep, so that name resolves to Component's member
    // and the flag is false. A class derived from Tween still gets hasOnFrame, because the type
    // names Tween.
    info.hasOnFixedStep = !std::is_same_v<decltype(&T::onFixedStep), void (Component::*)()>;
    info.hasOnLateFrame = !std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>;
    info.hasOnOverlay = !std::is_same_v<decltype(&T::onOverlay), void (Component::*)()>;
    TypeBuilder<T> b(info);
    T::describe(b);
    return info;
}

// Registers a record the first time it is asked for. The lookup goes by C++ type, so it finds the
// entry even when another type already holds the same name.
template <class T>
const TypeInfo& TypeRegistry::record() {
    if (auto* existing = find(std::type_index(typeid(T)))) return *existing;
    std::string name;
    // Uses the type's own kTypeName if it has one; otherwise the name is whatever typeid gives,
    // which differs between compilers.
    if constexpr (requires { T::kTypeName; })
        name = T::kTypeName;
    else
        name = typeid(T).name();
    TypeInfo& info = insert(typeid(T), name);
    TypeBuilder<T> b(info);
    T::describe(b);
    return info;
}

}  // namespace tp
