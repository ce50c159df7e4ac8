#pragma once
#include <memory>

#include "platform/World.h"
#include "platform/TypeRegistry.h"

namespace tp {

// A held scene load, as a component keeps it: scenarios read its progress
// and flags through it; it never comes from scene data.
template <>
struct FieldTypeOf<std::shared_ptr<SceneLoadOp>> {
    struct Type : FieldType {
        Type() : FieldType(FieldKind::Record, "scene load") {}
        bool load(void*, const nlohmann::json&, LoadContext&) const override { return false; }
        const TypeInfo* record() const override { return &TypeRegistry::instance().record<SceneLoadOp>(); }
        void* recordAt(void* f) const override { return static_cast<std::shared_ptr<SceneLoadOp>*>(f)->get(); }
    };
    static const FieldType* get() {
        static Type t;
        return &t;
    }
};

}  // namespace tp
