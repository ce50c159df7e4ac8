#pragma once
#include <memory>
#include <type_traits>

#include "platform/TypeRegistry.h"
#include "sdk/ads/BannerAd.h"
#include "sdk/ads/FullScreenAd.h"

namespace tp {

// The manager's SDK objects as scenarios see them: true while one is held.
// They come only from the SDK, so scene data cannot set them.
template <class T>
    requires std::is_base_of_v<ads::FullScreenAd, T> || std::is_same_v<T, ads::BannerAd>
struct FieldTypeOf<std::shared_ptr<T>> {
    struct Type : FieldType {
        Type() : FieldType(FieldKind::Bool, "ads SDK object") {}
        bool load(void*, const nlohmann::json&, LoadContext&) const override { return false; }
        std::optional<Value> get(const void* f) const override {
            return Value(static_cast<const std::shared_ptr<T>*>(f)->get() != nullptr);
        }
    };
    static const FieldType* get() {
        static Type t;
        return &t;
    }
};

}  // namespace tp
