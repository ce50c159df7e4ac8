/*
 * Looks up components, methods and fields by their registered names, returning null or false when
 * a step finds nothing.
 */
#include "dailyrewards/RegistryLink.h"

#include "platform/TypeRegistry.h"
#include "platform/World.h"

namespace tp {

Component* RegistryLink::firstShown(Runtime& rt, std::string_view typeName) {
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    if (!type || !type->isComponent || !type->isInstance) return nullptr;
    Component* found = nullptr;
    rt.world().forEachComponent(false, [&](Component& c) {
        if (type->isInstance(c)) found = &c;
        // Returning true ends the walk, which keeps the first match from being overwritten by a
        // later one.
        return found != nullptr;
    });
    return found;
}

bool RegistryLink::call(Component& target, std::string_view method, const Value& arg) {
    const TypeInfo* type = target.typeInfo();
    const MethodInfo* m = type ? type->method(method) : nullptr;
    if (!m) return false;
    m->call(target, arg);
    return true;
}

Component* RegistryLink::componentField(Component& owner, std::string_view field) {
    const TypeInfo* type = owner.typeInfo();
    const FieldInfo* f = type ? type->field(field) : nullptr;
    // The kind is checked before component() is asked to read the address as a component
    // reference.
    if (!f || f->type->kind != FieldKind::ComponentRef) return nullptr;
    return f->type->component(f->address(type->self(owner)));
}

}  // namespace tp
