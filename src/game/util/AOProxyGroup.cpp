/*
 * Publishes a group of spheres to the shaders as a global count and a global array of vectors.
 * Refresh collects the spheres from the children, and LateUpdate uploads their current positions
 * and radii each frame. The count is sent only by Awake and Refresh, so code that changes
 * proxySpheres must call SetProxySphereCount afterwards.
 */
#include "game/util/AOProxyGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Shader.h"
#include "game/util/ShaderHash.h"

void AOProxyGroup::Awake() { SetProxySphereCount(); }

void AOProxyGroup::SetProxySphereCount() {
    // Capped so that the count never exceeds the array's MAX_SPHERES entries.
    engine::Shader::SetGlobalFloat(ShaderHash::AO_PROXY_SPHERE_COUNT,
                                   static_cast<float>(std::min<std::size_t>(proxySpheres.size(), MAX_SPHERES)));
}

void AOProxyGroup::LateUpdate() {
    if (proxySpheres.empty()) return;
    // The array keeps its full length however few spheres there are.
    if (proxies.size() != MAX_SPHERES) proxies.assign(MAX_SPHERES, {});
    const int count = std::min(static_cast<int>(proxySpheres.size()), MAX_SPHERES);
    for (int i = count - 1; i >= 0; --i) {
        const AOProxySphere* sphere = proxySpheres[static_cast<std::size_t>(i)].Get();
        if (sphere == nullptr) continue;
        const engine::Transform& t = sphere->GetTransform();
        const engine::Vector3 p = t.GetPosition();
        // xyz is the world centre and w the world radius. Only the x scale is used, so scaling is
        // taken as uniform: radius 0.5 at scale 2 gives 1.
        proxies[static_cast<std::size_t>(i)] = {p.x, p.y, p.z, sphere->radius * t.GetLossyScale().x};
    }
    engine::Shader::SetGlobalVectorArray("_AOProxySpheres", proxies);
}

void AOProxyGroup::Refresh() {
    std::vector<AOProxySphere*> found = GetGameObject().GetComponentsInChildren<AOProxySphere>(true);
    if (found.size() > MAX_SPHERES) {
        engine::Log::Warning("AOProxyGroup '{0}': {1} spheres, only the first {2} are used", GetName(), found.size(),
                             MAX_SPHERES);
        // Cut before the list is stored, so proxySpheres itself stays within the limit.
        found.resize(MAX_SPHERES);
    }
    proxySpheres.assign(found.begin(), found.end());
    proxies.assign(MAX_SPHERES, {});
    SetProxySphereCount();
}

void AOProxyGroup::Reflect(engine::Reflector<AOProxyGroup>& r) {
    r.Base<engine::Component>();
    r.Field("proxySpheres", &AOProxyGroup::proxySpheres);
    r.Field("refresh", &AOProxyGroup::refresh);
}

SKYSTILT_REGISTER_TYPE(AOProxyGroup)
