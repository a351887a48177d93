#pragma once
// Hands the positions and radii of its proxy spheres to the shaders late every frame ("_AOProxySpheres", 32
// four-component vectors: x, y, z, radius; "_AOProxyArrayLength" of them are used).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector4.h"
#include "game/util/AOProxySphere.h"

class AOProxyGroup : public engine::Component {
    SKYSTILT_OBJECT(AOProxyGroup)
public:
    static constexpr int MAX_SPHERES = 32;

    std::vector<engine::Ref<AOProxySphere>> proxySpheres;
    std::vector<engine::Vector4> proxies = std::vector<engine::Vector4>(MAX_SPHERES);
    /// Authoring switch; not read.
    bool refresh = false;

    void Awake() override;
    void LateUpdate() override;

    /// Collects the spheres of the group's object and its children and starts a fresh proxy array.
    void Refresh();
    void SetProxySphereCount();

    static void Reflect(engine::Reflector<AOProxyGroup>& r);
};
