#pragma once
// Warms up templates once per process: instantiates a copy of each (so its creation work is done early),
// keeps the copies under a "Prefabs" holder, and keeps its own object across scene loads. Later preloaders
// do nothing.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

class AssetPreloader : public engine::Component {
    SKYSTILT_OBJECT(AssetPreloader)
public:
    /// What happens to each copy once made.
    enum class DisposeType : int32_t { Disable = 0, Destroy = 1, KeepOriginalState = 2 };

    static constexpr const char* HOLDER_NAME = "Prefabs";
    static inline bool assetsLoaded = false;

    std::vector<engine::Ref<engine::GameObject>> prefabs;
    DisposeType disposeType = DisposeType::Disable;

    void OnEnable() override;

    static void Reflect(engine::Reflector<AssetPreloader>& r);
};
