#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

// The sun of a scene as the client lights it: its object's forward is the
// direction the light travels. A baked set casts no live shadows.
class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1;
    Color ambient{0.42f, 0.46f, 0.52f, 1};
    bool shadows = true;
    float fogDensity = 0.0025f;
    Color fogColor{0.72f, 0.8f, 0.88f, 1};

    static void describe(TypeBuilder<Light>& t) {
        t.field("color", &Light::color)
            .field("intensity", &Light::intensity)
            .field("ambient", &Light::ambient)
            .field("shadows", &Light::shadows)
            .field("fogDensity", &Light::fogDensity)
            .field("fogColor", &Light::fogColor);
    }
};

}  // namespace tp
