#pragma once
#include <string>

#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// One vehicle of the garage, as the scene author fills it in. Vehicle i's
// name is its ownership key, the decimal text of i + 1.
struct Vehicles {
    static constexpr const char* kTypeName = "Vehicles";

    int index = 0;  // not read
    std::string name;
    tp::Ref<tp::Object> car;
    int price = 0;  // 0: free, always unlocked
    tp::Ref<tp::Object> stats;
    tp::Ref<tp::Object> body;
    tp::Ref<tp::Object> bodypos;  // a transform
    bool unlocked = false;            // run time

    static void describe(tp::TypeBuilder<Vehicles>& t) {
        t.field("index", &Vehicles::index)
            .field("name", &Vehicles::name)
            .field("car", &Vehicles::car)
            .field("price", &Vehicles::price)
            .field("stats", &Vehicles::stats)
            .field("body", &Vehicles::body)
            .field("bodypos", &Vehicles::bodypos)
            .state("unlocked", &Vehicles::unlocked);
    }
};

}  // namespace trailpark
