#pragma once
// Project-wide physics settings: gravity, the layer collision matrix and query defaults. Loaded
// from the project settings document; the fixed step length stays the engine's.
//
//     {"physics": {"gravity": [0, -9.81, 0],
//                  "layerCollisionMasks": [4294967295, ...],   // 32 masks, bit b of entry a: a meets b
//                  "ignoreLayerCollisions": [[8, 12], [10, 10]],
//                  "queriesHitTriggers": true, "queriesHitBackfaces": false,
//                  "solverIterations": 10, "sleepThreshold": 0.1}}
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/core/Vector3.h"

namespace engine {

struct PhysicsSettings {
    static constexpr int LAYER_COUNT = 32;
    static constexpr uint32_t ALL_LAYERS_MASK = 0xFFFFFFFFu;

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    /// Two layers a and b collide when bit b of entry a and bit a of entry b are both set.
    std::array<uint32_t, LAYER_COUNT> layerCollisionMasks = AllLayers();
    /// Whether queries hit trigger colliders unless they say otherwise.
    bool queriesHitTriggers = true;
    /// Whether rays hit the back faces of mesh colliders.
    bool queriesHitBackfaces = false;
    int solverIterations = 10;
    /// Speed (units per second, and radians per second for spin) below which a body may fall asleep.
    float sleepThreshold = 0.1f;

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    /// Reads the "physics" member of a project settings document (or the document itself when it
    /// has none). Problems are logged; what is missing or broken keeps its default.
    static PhysicsSettings FromJson(const Json& document);
    /// The same from JSON text; unparsable text gives the defaults and an error line.
    static PhysicsSettings FromJsonText(const std::string& text);

    static void Reflect(Reflector<PhysicsSettings>& r);

    /// Every layer colliding with every layer.
    static constexpr std::array<uint32_t, LAYER_COUNT> AllLayers() {
        std::array<uint32_t, LAYER_COUNT> a{};
        for (auto& m : a) m = ALL_LAYERS_MASK;
        return a;
    }
};

}  // namespace engine
