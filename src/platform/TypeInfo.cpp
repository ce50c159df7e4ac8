/*
 * Looks up type descriptions by name or by C++ type, and owns them until the program ends. insert
 * files a new description and hands back a reference for the caller to fill in. Lookups that find
 * nothing return null.
 */
#include "platform/TypeInfo.h"

#include "platform/Log.h"

namespace tp {

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

// Descriptions sit behind unique_ptr, so the raw pointers in byType_ and the returned reference
// stay valid as the containers grow.
TypeInfo& TypeRegistry::insert(std::type_index type, std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->slot = ++slots_;
    TypeInfo* raw = info.get();
    if (byName_.count(name)) {
        // Two types under one name: scene data keeps the first; the second is
        // still known by its C++ type so its objects have fields.
        Log::error("type name '" + name + "' is registered twice; scene data keeps the first");
        unnamed_.push_back(std::move(info));
    } else {
        byName_[name] = std::move(info);
    }
    byType_[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// In name order, without the types held in unnamed_.
std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_) out.push_back(t.get());
    return out;
}

}  // namespace tp
