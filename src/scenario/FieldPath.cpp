/*
 * Turns a text such as `Type.list[2].position` into a reference to live data, and reads, prints,
 * compares or writes the data behind it. resolveField walks the path through the type registry and
 * yields a FieldRef; readField makes a Reading from it, which show and sameValue work on, while
 * writeField stores through the reference. objectNamed builds on the same walk but also takes
 * plain object paths. A FieldRef holds raw pointers into live objects and arrays, so use it at
 * once and resolve again after anything that may move or destroy them.
 */
#include "scenario/FieldPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "platform/AudioSource.h"
#include "platform/World.h"
#include "platform/physics/Body.h"

namespace tp::app {

// Decides how objectNamed reads a text: `Manager.Player` is a target if Manager is a registered
// component type, and anything else is an object path. A type name wins over an object of the same
// name.
bool namesType(const std::string& target) {
    std::string head = target.substr(0, target.find('.'));
    auto* t = TypeRegistry::instance().find(head);
    return t && t->isComponent && head.find('/') == std::string::npos;
}

namespace {

// One component stands for the whole type: when several are loaded, a target has no way to say
// which of them it means.
Component* firstLive(Runtime& rt, const TypeInfo& type) {
    Component* found = nullptr;
    rt.world().forEachComponent(true, [&](Component& c) {
        if (type.isInstance(c)) found = &c;
        return found != nullptr;
    });
    return found;
}

// Empty parts are kept: `A.` gives "A" and "", and an empty text gives one empty part. The result
// therefore has at least one element, and resolveField can read parts[0] without a test.
std::vector<std::string> splitDots(const std::string& target) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = target.find('.', start);
        parts.push_back(target.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

// Asked only after the registered fields, so a type's own field called `position` hides the
// built-in.
BuiltIn objectBuiltIn(std::string_view name) {
    if (name == "position") return BuiltIn::Position;
    if (name == "rotation") return BuiltIn::Rotation;
    if (name == "active") return BuiltIn::Active;
    return BuiltIn::None;
}

// The built-ins a component of this type answers to (its object's included);
// `c` may be null when only the name is checked.
BuiltIn componentBuiltIn(std::string_view name, const TypeInfo& type, Component* c) {
    if (auto b = objectBuiltIn(name); b != BuiltIn::None) return b;
    if (name == "enabled") return BuiltIn::Enabled;
    // With a live component its instance test decides; without one only the exact type counts.
    auto isA = [&](const TypeInfo* t) { return t && (c ? t->isInstance(*c) : t == &type); };
    const TypeInfo* audio = TypeRegistry::instance().find(std::type_index(typeid(AudioSource)));
    const TypeInfo* body = TypeRegistry::instance().find(std::type_index(typeid(Body)));
    if (isA(audio) && name == "playing") return BuiltIn::Playing;
    if (isA(audio) && name == "time") return BuiltIn::Time;
    if (isA(body) && name == "speed") return BuiltIn::Speed;
    return BuiltIn::None;
}

}  // namespace

// On success `ref` is set, on failure only `error`. `malformed` marks a target that is wrong as
// written, such as an unknown name or a bad index. It stays false when the answer depends on the
// state of the world: no live component, an index past the end or an empty reference.
FieldLookup resolveField(Runtime& rt, const std::string& target) {
    FieldLookup out;
    auto fail = [&](std::string why, bool malformed) {
        out.error = std::move(why);
        out.malformed = malformed;
        return out;
    };
    std::vector<std::string> parts = splitDots(target);
    const TypeInfo* type = TypeRegistry::instance().find(parts[0]);
    if (!type || !type->isComponent) return fail("unknown type '" + parts[0] + "'", true);
    Component* comp = firstLive(rt, *type);
    // A static field can be reached with no component loaded, so the first field is looked up
    // before giving up. Any index is cut off for that, `list[0]` becoming `list`.
    const FieldInfo* first = parts.size() > 1 ? type->field(parts[1].substr(0, parts[1].find('['))) : nullptr;
    // Check the field names even when nothing is loaded, so typos stay typos.
    if (!comp && !(first && first->isStatic)) {
        const TypeInfo* t = type;
        for (size_t i = 1; i < parts.size() && t; ++i) {
            std::string name = parts[i].substr(0, parts[i].find('['));
            const FieldInfo* f = t->field(name);
            if (!f) {
                // A built-in has no fields of its own, so it is accepted only as the last part.
                // With no Manager loaded, `Manager.active` ends in "no live Manager", while a
                // misspelt `Manager.actve` is malformed.
                if (i + 1 == parts.size() && t->isComponent && componentBuiltIn(name, *t, nullptr) != BuiltIn::None) break;
                return fail(t->name + " has no field '" + name + "'", true);
            }
            // Null for a field without a record type, which ends the loop; names beyond that point
            // are not checked, since what they mean depends on live data.
            t = f->type->record();
        }
        return fail("no live " + parts[0], false);
    }
    FieldRef ref;
    ref.component = comp;
    ref.text = target;
    // Where the walk stands: a component's or record's fields, or an object.
    const TypeInfo* cur = type;
    // `comp` can be null here only when the next part is a static field, whose address needs no
    // instance.
    void* self = comp ? type->self(*comp) : nullptr;
    Component* curComponent = comp;
    Object* curObject = comp ? &comp->object() : nullptr;
    for (size_t i = 1; i < parts.size(); ++i) {
        std::string seg = parts[i];
        bool last = i + 1 == parts.size();
        std::optional<size_t> index;
        if (auto b = seg.find('['); b != std::string::npos) {
            if (seg.back() != ']') return fail("bad index in '" + seg + "'", true);
            // For `list[2]` the bracket is at 4 and the size is 7, so one character is taken from
            // position 5: "2".
            std::string digits = seg.substr(b + 1, seg.size() - b - 2);
            // Allowing digits only refuses `[]` and `[-1]`, and the limit of nine digits keeps the
            // number at 999999999 or below, so stoul cannot throw.
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
                return fail("bad index in '" + seg + "'", true);
            index = std::stoul(digits);
            seg = seg.substr(0, b);
        }
        // `cur` is null while the walk stands on an object, so the next part can only be one of
        // the object's built-ins.
        const FieldInfo* f = cur ? cur->field(seg) : nullptr;
        if (!f) {
            BuiltIn b = BuiltIn::None;
            if (curComponent && cur && cur->isComponent) b = componentBuiltIn(seg, *cur, curComponent);
            else if (curObject && !cur) b = objectBuiltIn(seg);
            // Built-ins are single values, so `position[0]` is refused like an unknown name.
            if (b == BuiltIn::None || index) {
                if (!cur && !curObject) return fail("'" + parts[i - 1] + "' has no fields", true);
                return fail((cur ? cur->name : parts[i - 1]) + " has no field '" + seg + "'", true);
            }
            if (!last) return fail("'" + seg + "' has no fields", true);
            ref.builtIn = b;
            ref.object = curObject;
            ref.owner = curComponent;
            // An earlier part of the path may have set the type, so it is cleared. The address may
            // still belong to that part, which is why readers must look at builtIn before anything
            // else.
            ref.type = nullptr;
            out.ref = ref;
            return out;
        }
        void* addr = f->address(self);
        const FieldType* ft = f->type;
        if (index) {
            if (ft->kind != FieldKind::Array) return fail("'" + seg + "' is not an array", true);
            size_t n = ft->size(addr);
            if (*index >= n)
                return fail(seg + "[" + std::to_string(*index) + "] is past the end (" + std::to_string(n) + " elements)",
                            false);
            // From here the element takes the place of its array, so the rest of the walk treats
            // `list[2]` like a plain field.
            addr = ft->at(addr, *index);
            ft = ft->element();
        }
        ref.type = ft;
        ref.address = addr;
        ref.constant = f->constant;
        // A reference in last place is not followed: `Manager.Player` yields the field that holds
        // the reference, and the caller reads the object out of it.
        if (last) break;
        // Go on through a record, a referenced component or a referenced object.
        curComponent = nullptr;
        // Both stay null inside a record, so a record does not answer to the built-ins of the
        // component or object it sits in.
        curObject = nullptr;
        if (ft->kind == FieldKind::Record) {
            cur = ft->record();
            self = ft->recordAt(addr);
            if (!self) return fail("'" + seg + "' is empty", false);
        } else if (ft->kind == FieldKind::ComponentRef) {
            Component* next = ft->component(addr);
            if (!next) return fail("'" + seg + "' names no live component", false);
            // The walk goes on with the type of the component found, not with the type the field
            // was declared with, so the names that follow are looked up there.
            cur = next->typeInfo();
            self = cur ? cur->self(*next) : nullptr;
            curComponent = next;
            curObject = &next->object();
        } else if (ft->kind == FieldKind::ObjectRef) {
            curObject = ft->object(addr);
            if (!curObject) return fail("'" + seg + "' names no object", false);
            // With no type to look in, only position, rotation and active can follow an object;
            // its components cannot be reached this way.
            cur = nullptr;
        } else {
            return fail("'" + seg + "' has no fields", true);
        }
    }
    out.ref = ref;
    return out;
}

ObjectLookup objectNamed(Runtime& rt, const std::string& target) {
    ObjectLookup r;
    if (!namesType(target)) {
        r.object = rt.world().findPath(target);
        if (!r.object) {
            // A path that finds nothing counts as malformed, whereas a well-formed type target
            // with nothing live behind it, handled below, is an ordinary failure.
            r.malformed = true;
            r.problem = "no object at path '" + target + "'";
        }
        return r;
    }
    auto f = resolveField(rt, target);
    if (!f.ref) {
        r.malformed = f.malformed;
        r.problem = f.error;
        return r;
    }
    const FieldRef& ref = *f.ref;
    // Only a bare type name, an object reference or a component reference can stand for an object.
    // `Manager.position` is refused although it belongs to one.
    if (ref.builtIn != BuiltIn::None || (ref.type && ref.type->kind != FieldKind::ObjectRef &&
                                         ref.type->kind != FieldKind::ComponentRef)) {
        r.malformed = true;
        r.problem = "'" + target + "' names no object";
        return r;
    }
    // Neither a built-in nor a type means the target was a bare type name, so the object is that
    // of the first live component.
    if (!ref.type) r.object = &ref.component->object();
    else if (ref.type->kind == FieldKind::ObjectRef) r.object = ref.type->object(ref.address);
    else if (Component* c = ref.type->component(ref.address)) r.object = &c->object();
    if (!r.object) r.problem = "'" + target + "' names no live object";
    return r;
}

namespace {

Reading scalar(Value v) {
    Reading r;
    r.scalar = std::move(v);
    return r;
}

Reading numbers(Reading::Kind kind, std::vector<float> n) {
    Reading r;
    r.kind = kind;
    r.numbers = std::move(n);
    return r;
}

// Keeps the rotation in two forms: the quaternion, which sameValue compares, and Euler angles in
// degrees, which show prints.
Reading rotation(const Quat& q) {
    Reading r;
    r.kind = Reading::Kind::Rotation;
    r.rotation = q;
    Vec3 e = glm::degrees(glm::eulerAngles(q));
    r.numbers = {e.x, e.y, e.z};
    return r;
}

// The casts below rely on componentBuiltIn, which gives Playing and Time only for an AudioSource
// and Speed only for a Body. A new built-in needs its type test there before it is cast here.
std::optional<Reading> builtInReading(const FieldRef& ref) {
    switch (ref.builtIn) {
        case BuiltIn::Position: {
            Vec3 p = ref.object->transform().position();
            return numbers(Reading::Kind::Vector, {p.x, p.y, p.z});
        }
        case BuiltIn::Rotation: return rotation(ref.object->transform().rotation());
        case BuiltIn::Active: return scalar(Value(ref.object->shownInTree()));
        case BuiltIn::Enabled: return scalar(Value(ref.owner->enabled()));
        case BuiltIn::Playing: return scalar(Value(static_cast<AudioSource*>(ref.owner)->isPlaying));
        case BuiltIn::Time: return scalar(Value(float(static_cast<AudioSource*>(ref.owner)->time)));
        // Speed is the length of the velocity, without direction: (3, 0, 4) reads as 5.
        case BuiltIn::Speed: return scalar(Value(glm::length(static_cast<Body*>(ref.owner)->velocity)));
        case BuiltIn::None: break;
    }
    return std::nullopt;
}

std::string number(float f) {
    char buf[32];
    // Six significant digits hide float noise: 0.1f prints as 0.1 and not as 0.100000001, but
    // 1234567 shortens to 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", double(f));
    return buf;
}

// Splits at white space, so "1 2.5 3" gives three numbers. An empty text gives an empty list and
// not a failure; wordNumbers checks the count.
std::optional<std::vector<float>> parseNumbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<float> out;
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        double d = std::strtod(word.c_str(), &end);
        // The whole word must be used up, so `2m` is refused. strtod also accepts `nan` and `inf`,
        // which the finite test turns away.
        if (*end != '\0' || !std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
        out.push_back(float(d));
    }
    return out;
}

std::optional<std::vector<float>> parseColour(const std::string& s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    // Checked before the conversion, because stoi throws on a text that does not start with a
    // digit and stops quietly at a bad second one.
    if (s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return std::nullopt;
    std::vector<float> out;
    // Each pair of hex digits becomes a share of 255: "#FF8000" gives 1, 128/255 (about 0.502) and
    // 0, and the missing alpha is then filled in as 1.
    for (size_t i = 1; i < s.size(); i += 2) out.push_back(float(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.f);
    if (out.size() == 3) out.push_back(1);
    return out;
}

const char* kindName(const Reading& r) {
    switch (r.kind) {
        case Reading::Kind::Vector: return "a vector";
        case Reading::Kind::Colour: return "a colour";
        case Reading::Kind::Rotation: return "a rotation";
        case Reading::Kind::Scalar: break;
    }
    return "a value";
}

// What the VALUE word stands for, read as the kind the target holds.
std::optional<std::vector<float>> wordNumbers(const Reading& got, const ScenarioLine::Word& w, std::string& error) {
    std::optional<std::vector<float>> n;
    // An unquoted word leaves `n` empty and so ends in the error below.
    if (w.quoted) n = got.kind == Reading::Kind::Colour ? parseColour(w.text) : parseNumbers(w.text);
    // A vector must have as many numbers as the target holds now, so "1 2" is refused for a Vec3.
    // A rotation is written as three angles, not as four quaternion parts. Callers rely on this
    // count and index the result without further tests.
    size_t want = got.kind == Reading::Kind::Colour ? 4 : got.kind == Reading::Kind::Rotation ? 3 : got.numbers.size();
    if (!n || n->size() != want) {
        error = got.kind == Reading::Kind::Colour
                    ? "a colour is written \"#RRGGBB\" or \"#RRGGBBAA\", got '" + w.text + "'"
                    : std::string(kindName(got)) + " is written as " + std::to_string(want) +
                          " numbers in quotes, got '" + w.text + "'";
        return std::nullopt;
    }
    return n;
}

}  // namespace

std::optional<Value> parseScalar(const ScenarioLine::Word& w) {
    // Quotes decide the type first: "5" is a text, a bare 5 an int and 5.0 a float. A bare word
    // that is neither a number, true nor false has no value.
    if (w.quoted) return Value(w.text);
    if (w.text == "true") return Value(true);
    if (w.text == "false") return Value(false);
    const std::string& s = w.text;
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    long long i = std::strtoll(s.c_str(), &end, 10);
    // A whole number outside the int range falls through and is read as a float: 3000000000
    // becomes 3e9. strtoll stops at its own limits on overflow, which lie outside this range too.
    if (*end == '\0' && i >= INT32_MIN && i <= INT32_MAX) return Value(int(i));
    double d = std::strtod(s.c_str(), &end);
    // Beyond the float range a number has no value here (narrowing it is undefined).
    if (*end == '\0' && std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max()))
        return Value(float(d));
    return std::nullopt;
}

// Built-ins have no address and must be dealt with first. Nothing is returned for a field whose
// type has no single value to give.
std::optional<Reading> readField(const FieldRef& ref) {
    if (ref.builtIn != BuiltIn::None) return builtInReading(ref);
    // A bare type name reads as true or false, by whether the component is shown and enabled.
    if (!ref.type) return scalar(Value(ref.component->isShownAndEnabled()));
    const void* a = ref.address;
    switch (ref.type->kind) {
        case FieldKind::Vec2: {
            auto& v = *static_cast<const Vec2*>(a);
            return numbers(Reading::Kind::Vector, {v.x, v.y});
        }
        case FieldKind::Vec3: {
            auto& v = *static_cast<const Vec3*>(a);
            return numbers(Reading::Kind::Vector, {v.x, v.y, v.z});
        }
        case FieldKind::Color: {
            auto& c = *static_cast<const Color*>(a);
            return numbers(Reading::Kind::Colour, {c.r, c.g, c.b, c.a});
        }
        case FieldKind::Quat: return rotation(*static_cast<const Quat*>(a));
        default: break;
    }
    auto v = ref.type->get(a);
    if (!v) return std::nullopt;
    return scalar(*v);
}

// Vectors, rotations and colours come out in quotes, in the form wordNumbers accepts, so a printed
// value can be copied back into a scenario.
std::string show(const Reading& r) {
    if (r.kind == Reading::Kind::Scalar) return toString(r.scalar);
    if (r.kind == Reading::Kind::Colour) {
        char buf[16];
        // Clamping keeps each part to two hex digits, so the text fits the buffer. A part of 0.5
        // gives 127.5, rounds to 128 and prints as 80.
        auto byte = [](float f) { return int(std::lround(std::clamp(f, 0.f, 1.f) * 255)); };
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(r.numbers[0]), byte(r.numbers[1]), byte(r.numbers[2]),
                      byte(r.numbers[3]));
        return "\"" + std::string(buf) + "\"";
    }
    std::string s;
    for (float f : r.numbers) s += (s.empty() ? "" : " ") + number(f == 0 ? 0.f : f);  // no "-0"
    return "\"" + s + "\"";
}

// Has three answers: true or false when the values could be compared, and nothing, with `error`
// filled in, when the wanted word does not suit the target.
std::optional<bool> sameValue(const Reading& got, const ScenarioLine::Word& want, std::string& error) {
    if (got.kind == Reading::Kind::Scalar) {
        auto v = parseScalar(want);
        if (!v) {
            error = "bad value '" + want.text + "'";
            return std::nullopt;
        }
        auto asNumber = [](const Value& x) -> std::optional<double> {
            if (auto* i = std::get_if<int>(&x)) return *i;
            if (auto* f = std::get_if<float>(&x)) return *f;
            return std::nullopt;
        };
        auto a = asNumber(got.scalar), e = asNumber(*v);
        // Numbers are compared as doubles, so an int field holding 3 matches 3.0. Anything else
        // must agree in type as well: a text "3" does not equal the number 3.
        if (a && e) return std::fabs(*a - *e) <= 1e-4;
        return got.scalar == *v;
    }
    auto n = wordNumbers(got, want, error);
    if (!n) return std::nullopt;
    if (got.kind == Reading::Kind::Rotation) {
        // Two rotations match when they turn the axes alike: Euler angles
        // have more than one spelling for one rotation.
        Quat q = eulerDegrees((*n)[0], (*n)[1], (*n)[2]);
        // "0 180 0" and "180 0 180" are the same rotation, and so are a quaternion and its
        // negative. Comparing the three turned axes accepts them, where comparing the numbers
        // would not.
        for (Vec3 axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}) {
            Vec3 d = got.rotation * axis - q * axis;
            if (std::fabs(d.x) > 1e-3f || std::fabs(d.y) > 1e-3f || std::fabs(d.z) > 1e-3f) return false;
        }
        return true;
    }
    // A colour may be off by one step of 1/255, because hex cannot spell every float: a stored 0.5
    // matches 80, which is 0.502.
    float tolerance = got.kind == Reading::Kind::Colour ? 1.f / 255.f + 1e-6f : 1e-3f;
    for (size_t i = 0; i < n->size(); ++i)
        if (std::fabs(got.numbers[i] - (*n)[i]) > tolerance) return false;
    return true;
}

// Returns false with the reason in `error` when the word is refused. Words are parsed in full
// before anything is stored, so a bad third number does not leave a vector half changed.
bool writeField(const FieldRef& ref, const ScenarioLine::Word& word, std::string& error) {
    auto cannot = [&](const std::string& why) {
        error = "cannot set " + ref.text + ": " + why;
        return false;
    };
    if (ref.constant) return cannot("it is a constant");
    if (ref.builtIn == BuiltIn::Active || ref.builtIn == BuiltIn::Enabled) {
        auto v = parseScalar(word);
        // Only a bare true or false will do; 1, 0 and a quoted "true" are refused.
        if (!v || !std::holds_alternative<bool>(*v)) return cannot("it takes true or false");
        if (ref.builtIn == BuiltIn::Active) ref.object->setShown(std::get<bool>(*v));
        else ref.owner->setEnabled(std::get<bool>(*v));
        return true;
    }
    if (ref.builtIn == BuiltIn::Position || ref.builtIn == BuiltIn::Rotation) {
        auto got = readField(ref);
        // The current reading serves only to tell wordNumbers the kind and the count of numbers.
        // It exists for both of these built-ins, so it is used without a test.
        auto n = wordNumbers(*got, word, error);
        if (!n) return false;
        if (ref.builtIn == BuiltIn::Position) ref.object->transform().setPosition(Vec3((*n)[0], (*n)[1], (*n)[2]));
        else ref.object->transform().setRotation(eulerDegrees((*n)[0], (*n)[1], (*n)[2]));
        return true;
    }
    // Playing, Time and Speed end here: they can be checked but not set.
    if (ref.builtIn != BuiltIn::None) return cannot("it is read only");
    if (!ref.type) return cannot("a component is not a value");
    void* a = ref.address;
    switch (ref.type->kind) {
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Color:
        case FieldKind::Quat: {
            auto got = readField(ref);
            auto n = wordNumbers(*got, word, error);
            if (!n) return false;
            auto& v = *n;
            // The indexes match the counts wordNumbers has enforced: two or three for vectors,
            // four for a colour and three angles in degrees for a rotation.
            if (ref.type->kind == FieldKind::Vec2) *static_cast<Vec2*>(a) = Vec2(v[0], v[1]);
            else if (ref.type->kind == FieldKind::Vec3) *static_cast<Vec3*>(a) = Vec3(v[0], v[1], v[2]);
            else if (ref.type->kind == FieldKind::Color) *static_cast<Color*>(a) = {v[0], v[1], v[2], v[3]};
            else *static_cast<Quat*>(a) = eulerDegrees(v[0], v[1], v[2]);
            return true;
        }
        default: break;
    }
    auto v = parseScalar(word);
    if (!v) {
        error = "bad value '" + word.text + "'";
        return false;
    }
    // The field's own type decides whether it takes this value, and its refusal is reported with
    // the value as it was parsed.
    if (!ref.type->set(a, *v)) return cannot("not to " + toString(*v));
    return true;
}

}  // namespace tp::app
