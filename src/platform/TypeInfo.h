#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/Value.h"

namespace tp {

class Component;
class LoadContext;
class Object;
struct TypeInfo;

enum class FieldKind { Int, Float, Bool, String, Vec2, Vec3, Quat, Color, Enum, ObjectRef, ComponentRef, Array, Record, Event, Clip };

// How one C++ type of field is read from scene data, viewed and set.
class FieldType {
public:
    FieldType(FieldKind kind, std::string name) : kind(kind), name(std::move(name)) {}
    virtual ~FieldType() = default;

    const FieldKind kind;
    const std::string name;

    // Reads scene data into the field; on error reports through ctx and returns false.
    virtual bool load(void* field, const nlohmann::json& data, LoadContext& ctx) const = 0;
    // Scalar view of the field (numbers, bools, strings; enums as int).
    virtual std::optional<Value> get(const void*) const { return std::nullopt; }
    virtual bool set(void*, const Value&) const { return false; }

    virtual const TypeInfo* record() const { return nullptr; }
    // Where the record's own fields are: the field itself, or what it points
    // to (null when it points nowhere).
    virtual void* recordAt(void* field) const { return field; }
    virtual const FieldType* element() const { return nullptr; }
    virtual size_t size(const void*) const { return 0; }
    virtual void* at(void*, size_t) const { return nullptr; }
    virtual Component* component(const void*) const { return nullptr; }
    virtual Object* object(const void*) const { return nullptr; }
};

struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(void*)> address;  // owner (as its own type) -> field
    bool authored = true;                 // scene data may set it
    bool isStatic = false;                // one for the type: readable with no component live
    bool constant = false;                // read only
};

enum class ArgKind { None, Int, Float, Bool, String, Object };

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;  // the first argument: the one events and buttons pass
    std::vector<ArgKind> args;    // every argument, in order
    // All arguments in; the result out (none for a method without one).
    std::function<Value(Component&, std::span<const Value>)> invoke;

    // With one argument (or none): a missing one reads as its type's default.
    void call(Component& c, const Value& v) const {
        if (args.empty()) invoke(c, {});
        else invoke(c, std::span<const Value>(&v, 1));
    }
};

struct TypeInfo {
    std::string name;
    uint32_t slot = 0;  // from 1, in order of registration
    bool isComponent = false;
    std::function<std::shared_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    std::function<void*(Component&)> self;  // the component as this type, for field addresses
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Which per-frame calls the type overrides; the frame loop skips the rest.
    bool hasOnFrame = true, hasOnFixedStep = true, hasOnLateFrame = true, hasOnOverlay = true;

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
};

template <class T>
class TypeBuilder;

// Every component type and nested record, by name. Filled once at start-up by
// each folder's registration function; read by the loader, events, buttons
// and the scenario runner.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class T>
    TypeInfo& add(std::string name);
    template <class T>
    const TypeInfo& record();

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

private:
    TypeInfo& insert(std::type_index type, std::string name);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::vector<std::unique_ptr<TypeInfo>> unnamed_;
    uint32_t slots_ = 0;
};

}  // namespace tp
