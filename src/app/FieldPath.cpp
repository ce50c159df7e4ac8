/*
 * Turns a dotted target into the address and type of a live value. The first segment picks a
 * registered component type and its first live instance. Each later segment moves a pair, the
 * current type and the memory it describes, one field deeper through records, array elements and
 * component references. A failure leaves ref empty and sets error; malformed is added only when
 * the target itself is wrong, not when the game's present state is.
 */
#include "app/FieldPath.h"

namespace tp::app {

// The type must also be a component, and a slash in the first segment rules it out.
bool namesType(const std::string& target) {
    std::string head = target.substr(0, target.find('.'));
    auto* t = TypeRegistry::instance().find(head);
    return t && t->isComponent && head.find('/') == std::string::npos;
}

// Each match overwrites found, so the callback returns true to end the walk at the first one.
static Component* firstLive(Runtime& rt, const TypeInfo& type) {
    Component* found = nullptr;
    rt.forEachComponent(true, [&](Component& c) {
        if (type.isInstance(c)) found = &c;
        return found != nullptr;
    });
    return found;
}

FieldLookup resolveField(Runtime& rt, const std::string& target) {
    FieldLookup out;
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        // "Type.pos.list[3]" splits into "Type", "pos" and "list[3]". Even an empty target gives
        // one part, so parts[0] exists.
        size_t dot = target.find('.', start);
        parts.push_back(target.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    const TypeInfo* type = TypeRegistry::instance().find(parts[0]);
    if (!type || !type->isComponent) {
        out.malformed = true;
        out.error = "unknown type '" + parts[0] + "'";
        return out;
    }
    Component* comp = firstLive(rt, *type);
    // Check the field names even when nothing is loaded, so typos stay typos.
    if (!comp) {
        // Follows types alone, without memory. Indexes are cut off unchecked, and the check ends
        // where record() gives null, so deeper names go unverified.
        const TypeInfo* t = type;
        for (size_t i = 1; i < parts.size() && t; ++i) {
            std::string name = parts[i].substr(0, parts[i].find('['));
            const FieldInfo* f = t->field(name);
            if (!f) {
                out.malformed = true;
                out.error = t->name + " has no field '" + name + "'";
                return out;
            }
            t = f->type->record();
        }
        out.error = "no live " + parts[0];
        return out;
    }
    FieldRef ref;
    ref.component = comp;
    ref.text = target;
    // Starts from the component's own type, not the one named in the target.
    const TypeInfo* cur = comp->typeInfo();
    void* self = cur->self(*comp);
    for (size_t i = 1; i < parts.size(); ++i) {
        std::string seg = parts[i];
        std::optional<size_t> index;
        if (auto b = seg.find('['); b != std::string::npos) {
            if (seg.back() != ']') {
                out.malformed = true;
                out.error = "bad index in '" + seg + "'";
                return out;
            }
            try {
                // For "list[3]" b is 4 and the size 7, so one character, "3", is parsed. An empty,
                // non-numeric or too large index throws.
                index = std::stoul(seg.substr(b + 1, seg.size() - b - 2));
            } catch (...) {
                out.malformed = true;
                out.error = "bad index in '" + seg + "'";
                return out;
            }
            seg = seg.substr(0, b);
        }
        // The previous segment was a plain value, or a component without type info.
        if (!cur) {
            out.malformed = true;
            out.error = "'" + parts[i - 1] + "' has no fields";
            return out;
        }
        const FieldInfo* f = cur->field(seg);
        if (!f) {
            out.malformed = true;
            out.error = cur->name + " has no field '" + seg + "'";
            return out;
        }
        void* addr = f->address(self);
        const FieldType* ft = f->type;
        if (index) {
            if (ft->kind != FieldKind::Array) {
                out.malformed = true;
                out.error = "'" + seg + "' is not an array";
                return out;
            }
            size_t n = ft->size(addr);
            if (*index >= n) {
                // Not malformed: the array may be longer at another moment.
                out.error = seg + "[" + std::to_string(*index) + "] is past the end (" + std::to_string(n) + " elements)";
                return out;
            }
            addr = ft->at(addr, *index);
            ft = ft->element();
        }
        // Overwritten at each segment, so the last one stands.
        ref.type = ft;
        ref.address = addr;
        // References are followed only when another segment needs them, so a target may end on an
        // empty one.
        if (i + 1 < parts.size()) {
            // Go on through a record or a referenced component.
            if (ft->kind == FieldKind::Record) {
                cur = ft->record();
                self = addr;
            } else if (ft->kind == FieldKind::ComponentRef) {
                Component* next = ft->component(addr);
                if (!next) {
                    out.error = "'" + seg + "' names no live component";
                    return out;
                }
                cur = next->typeInfo();
                self = cur ? cur->self(*next) : nullptr;
            } else {
                cur = nullptr;
            }
        }
    }
    out.ref = ref;
    return out;
}

}  // namespace tp::app
