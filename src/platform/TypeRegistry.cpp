/*
 * Turns scene JSON into C++ field values and gives scalar views of those fields. Each built-in
 * field type is a small stateless object that FieldTypeOf<T>::get returns; its load checks the
 * JSON and writes through an untyped field pointer. The detail functions do the same work for the
 * templates in the header, and arrays and records recurse through FieldType::load. A failure goes
 * to ctx.fail and stops the load, while references given as object paths are passed to
 * ctx.addFixup with a callback that sets the field.
 */
#include "platform/TypeRegistry.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/LoadContext.h"

namespace tp {

using json = nlohmann::json;

std::string toString(const Value& v) {
    struct V {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", double(f));
            return buf;
        }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const Ref<Object>& o) const { return o ? "an object" : "no object"; }
    };
    return std::visit(V{}, v);
}

namespace {

// A double beyond the float range has no float value: converting it is undefined.
bool finite(double d) { return std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max()); }

// Writes n consecutive floats from out, so callers pass the address of a first member whose
// siblings follow it in memory. Elements are checked as they are copied: [1, "a", 3] sets the
// first float and then fails, leaving the other two as they were.
bool readFloats(const json& j, LoadContext& ctx, float* out, size_t n, const char* what) {
    if (!j.is_array() || j.size() != n) return ctx.fail(std::string("expected ") + what);
    for (size_t i = 0; i < n; ++i) {
        // The type test must come first, since get<double> throws on a value that is not a number.
        if (!j[i].is_number() || !finite(j[i].get<double>())) return ctx.fail(std::string("expected ") + what);
        out[i] = j[i].get<float>();
    }
    return true;
}

struct IntType : FieldType {
    IntType() : FieldType(FieldKind::Int, "int") {}
    bool load(void* f, const json& j, LoadContext& ctx) const override { return detail::loadInt(j, ctx, *static_cast<int*>(f)); }
    std::optional<Value> get(const void* f) const override { return Value(*static_cast<const int*>(f)); }
    // Takes an int only; a float is refused rather than rounded.
    bool set(void* f, const Value& v) const override {
        if (auto* i = std::get_if<int>(&v)) return *static_cast<int*>(f) = *i, true;
        return false;
    }
};

struct FloatType : FieldType {
    FloatType() : FieldType(FieldKind::Float, "float") {}
    bool load(void* f, const json& j, LoadContext& ctx) const override {
        if (!j.is_number() || !finite(j.get<double>())) return ctx.fail("expected a number");
        *static_cast<float*>(f) = j.get<float>();
        return true;
    }
    std::optional<Value> get(const void* f) const override { return Value(*static_cast<const float*>(f)); }
    bool set(void* f, const Value& v) const override {
        if (auto* x = std::get_if<float>(&v)) return *static_cast<float*>(f) = *x, true;
        // An int widens to float here, so a caller holding the int 2 can set a float field to 2.0.
        if (auto* i = std::get_if<int>(&v)) return *static_cast<float*>(f) = float(*i), true;
        return false;
    }
};

struct BoolType : FieldType {
    BoolType() : FieldType(FieldKind::Bool, "bool") {}
    bool load(void* f, const json& j, LoadContext& ctx) const override {
        if (!j.is_boolean()) return ctx.fail("expected true or false");
        *static_cast<bool*>(f) = j.get<bool>();
        return true;
    }
    std::optional<Value> get(const void* f) const override { return Value(*static_cast<const bool*>(f)); }
    bool set(void* f, const Value& v) const override {
        if (auto* b = std::get_if<bool>(&v)) return *static_cast<bool*>(f) = *b, true;
        return false;
    }
};

struct StringType : FieldType {
    StringType() : FieldType(FieldKind::String, "string") {}
    bool load(void* f, const json& j, LoadContext& ctx) const override {
        // Null in scene data means the empty string.
        if (j.is_null()) return static_cast<std::string*>(f)->clear(), true;
        if (!j.is_string()) return ctx.fail("expected a string");
        *static_cast<std::string*>(f) = j.get<std::string>();
        return true;
    }
    std::optional<Value> get(const void* f) const override { return Value(*static_cast<const std::string*>(f)); }
    bool set(void* f, const Value& v) const override {
        if (auto* s = std::get_if<std::string>(&v)) return *static_cast<std::string*>(f) = *s, true;
        return false;
    }
};

struct Vec2Type : FieldType {
    Vec2Type() : FieldType(FieldKind::Vec2, "vector2") {}
    bool load(void* f, const json& j, LoadContext& ctx) const override {
        return readFloats(j, ctx, &static_cast<Vec2*>(f)->x, 2, "[x, y]");
    }
};

struct Vec3Type : FieldType {
    Vec3Type() : FieldType(FieldKind::Vec3, "vector3") {}
    bool load(void* f, const json& j, LoadContext& ctx) const override {
        return readFloats(j, ctx, &static_cast<Vec3*>(f)->x, 3, "[x, y, z]");
    }
};

struct QuatType : FieldType {
    QuatType() : FieldType(FieldKind::Quat, "rotation") {}
    bool load(void* f, const json& j, LoadContext& ctx) const override {
        auto* q = static_cast<Quat*>(f);
        // The array length picks the form: three numbers are euler degrees, and everything else
        // must pass as a four-number quaternion. Both forms are read into a local array first, so
        // a bad element leaves the field untouched.
        if (j.is_array() && j.size() == 3) {
            float e[3];
            if (!readFloats(j, ctx, e, 3, "euler degrees [x, y, z]")) return false;
            *q = eulerDegrees(e[0], e[1], e[2]);
            return true;
        }
        float v[4];
        if (!readFloats(j, ctx, v, 4, "euler degrees [x, y, z] or a quaternion [x, y, z, w]")) return false;
        *q = glm::normalize(Quat(v[3], v[0], v[1], v[2]));
        return true;
    }
};

struct ColorType : FieldType {
    ColorType() : FieldType(FieldKind::Color, "colour") {}
    bool load(void* f, const json& j, LoadContext& ctx) const override {
        auto* c = static_cast<Color*>(f);
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            unsigned r, g, b, a = 255;
            // The length is tested as well as the sscanf count, because sscanf ignores trailing
            // characters and would accept a longer string. "#ff8000" reads 255, 128 and 0, which
            // gives 1, about 0.502 and 0; alpha keeps its starting 255 and becomes 1.
            if (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) {
            } else if (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4) {
            } else {
                return ctx.fail("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
            }
            *c = {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
            return true;
        }
        if (j.is_array() && j.size() == 3) {
            // readFloats fills only r, g and b here, so the opaque alpha has to be set separately.
            c->a = 1;
            return readFloats(j, ctx, &c->r, 3, "[r, g, b]");
        }
        return readFloats(j, ctx, &c->r, 4, "a colour [r, g, b, a]");
    }
};

struct ObjectRefType : FieldType {
    ObjectRefType() : FieldType(FieldKind::ObjectRef, "object reference") {}
    bool load(void* f, const json& j, LoadContext& ctx) const override {
        auto* field = static_cast<Ref<Object>*>(f);
        // The callback holds the field's address and may be kept after load returns, so the object
        // that owns the field must not move before the reference is resolved.
        return detail::loadObjectRef(j, ctx, [field](Object* o) {
            *field = o ? o->ref() : Ref<Object>();
        });
    }
    Object* object(const void* f) const override { return static_cast<const Ref<Object>*>(f)->get(); }
    // A reference is viewed as a bool: true when it points to an object and that object's
    // shownInTree is true. With no set override, it can't be changed through a Value.
    std::optional<Value> get(const void* f) const override {
        auto* o = object(f);
        return Value(o != nullptr && o->shownInTree());
    }
};

}  // namespace

// Each get returns a function-local static, built on first use. That makes it usable during static
// initialisation, and the pointers stored in FieldInfo stay good while the program runs.
const FieldType* FieldTypeOf<int>::get() { static IntType t; return &t; }
const FieldType* FieldTypeOf<float>::get() { static FloatType t; return &t; }
const FieldType* FieldTypeOf<bool>::get() { static BoolType t; return &t; }
const FieldType* FieldTypeOf<std::string>::get() { static StringType t; return &t; }
const FieldType* FieldTypeOf<Vec2>::get() { static Vec2Type t; return &t; }
const FieldType* FieldTypeOf<Vec3>::get() { static Vec3Type t; return &t; }
const FieldType* FieldTypeOf<Quat>::get() { static QuatType t; return &t; }
const FieldType* FieldTypeOf<Color>::get() { static ColorType t; return &t; }
const FieldType* FieldTypeOf<Ref<Object>>::get() { static ObjectRefType t; return &t; }

namespace detail {

// Accepts whole numbers written as floats: 3.0 loads as 3, while 3.5 is refused.
bool loadInt(const json& j, LoadContext& ctx, int& out) {
    if (!j.is_number_integer()) {
        if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() && finite(j.get<double>())) {
        } else {
            return ctx.fail("expected an integer");
        }
    }
    // The range is checked as a double, which holds every 32-bit int exactly, before the narrowing
    // cast. 2147483647 passes and 2147483648 fails.
    double d = j.get<double>();
    if (d < -2147483648.0 || d > 2147483647.0) return ctx.fail("integer out of range");
    out = int(j.get<long long>());
    return true;
}

bool loadArray(const json& j, LoadContext& ctx, const FieldType* element, const std::function<void(size_t)>& resize,
               const std::function<void*(size_t)>& at) {
    if (!j.is_array()) return ctx.fail("expected an array");
    // Sized once, before any element loads, because element loads may hand out addresses into the
    // array that a later resize would invalidate. Elements already present keep their values, so a
    // record element keeps its old value for keys the data leaves out.
    resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope s(ctx, std::to_string(i));
        if (!element->load(at(i), j[i], ctx)) return false;
    }
    return true;
}

// record must point to the type that info describes, since the field address functions cast it
// back without a check. Fields missing from the data keep their current values; an unknown key or
// a run-time field is an error. nlohmann::json iterates objects in key order, so fields load
// alphabetically and not in the order they were described.
bool loadRecord(const json& j, LoadContext& ctx, const TypeInfo& info, void* record) {
    if (!j.is_object()) return ctx.fail("expected an object for " + info.name);
    for (auto& [key, value] : j.items()) {
        LoadContext::Scope s(ctx, key);
        const FieldInfo* f = info.field(key);
        if (!f) return ctx.fail("unknown field '" + key + "' of " + info.name);
        if (!f->authored) return ctx.fail("field '" + key + "' of " + info.name + " is set at run time");
        if (!f->type->load(f->address(record), value, ctx)) return false;
    }
    return true;
}

// Null and "" clear the reference. "prefab:Coin" is looked up at once under the name Coin, the
// text after the seven-character prefix. Other strings are object paths, which go to addFixup with
// the callback.
bool loadObjectRef(const json& j, LoadContext& ctx, std::function<void(Object*)> assign) {
    if (j.is_null()) return assign(nullptr), true;
    if (!j.is_string()) return ctx.fail("expected an object path or \"prefab:NAME\"");
    std::string s = j.get<std::string>();
    if (s.empty()) return assign(nullptr), true;
    if (s.rfind("prefab:", 0) == 0) {
        std::string err;
        Object* t = ctx.prefabs.prefabTemplate(s.substr(7), &err);
        if (!t) return ctx.fail(err);
        assign(t);
        return true;
    }
    // The fixup callback reports whether the object was acceptable; a plain object reference has
    // no further demand, so it returns true.
    ctx.addFixup(s, [assign](Object* o) { return assign(o), true; }, "an object");
    return true;
}

// Same three cases as loadObjectRef, but assign can refuse: it returns false when the object lacks
// the wanted component. For a prefab that is reported here; for a path the callback itself goes to
// addFixup along with a description of what was expected.
bool loadComponentRef(const json& j, LoadContext& ctx, const std::string& typeName, std::function<bool(Object*)> assign) {
    if (j.is_null()) return assign(nullptr);
    if (!j.is_string()) return ctx.fail("expected an object path");
    std::string s = j.get<std::string>();
    if (s.empty()) return assign(nullptr);
    if (s.rfind("prefab:", 0) == 0) {
        std::string err;
        Object* t = ctx.prefabs.prefabTemplate(s.substr(7), &err);
        if (!t) return ctx.fail(err);
        if (!assign(t)) return ctx.fail("prefab '" + s.substr(7) + "' has no component of the field's type");
        return true;
    }
    auto* info = TypeRegistry::instance().find(std::type_index(typeid(void)));
    (void)info;
    ctx.addFixup(s, std::move(assign), "an object with a component of the field's type (" + typeName + ")");
    return true;
}

// Names are matched exactly, including case, and the position in names is the value. With Move,
// Scale, Rotate, Fade, both "Rotate" and 2 give 2, while 4 is out of range. This needs enumerators
// that count up from 0 in the same order as names.
bool loadEnum(const json& j, LoadContext& ctx, std::span<const char* const> names, int& out) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v < 0 || size_t(v) >= names.size()) return ctx.fail("enum value out of range");
        out = v;
        return true;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        for (size_t i = 0; i < names.size(); ++i)
            if (s == names[i]) return out = int(i), true;
        // Lists the accepted names in the error, so the author can correct the scene data from the
        // message alone.
        std::string all;
        for (auto* n : names) all += std::string(all.empty() ? "" : ", ") + n;
        return ctx.fail("unknown value '" + s + "', expected one of: " + all);
    }
    return ctx.fail("expected an enum name");
}

std::optional<Value> componentView(Component* c) {
    if (!c) return Value(false);
    // A reference to a text label compares by its text; to anything else, by
    // whether it is shown.
    if (auto* info = c->typeInfo()) {
        // self converts the Component pointer to the described type first, because the field's
        // address function expects exactly that type behind its void pointer.
        if (auto* f = info->field("text"); f && f->type->kind == FieldKind::String)
            return f->type->get(f->address(info->self(*c)));
    }
    return Value(c->isShownAndEnabled());
}

}  // namespace detail
}  // namespace tp
