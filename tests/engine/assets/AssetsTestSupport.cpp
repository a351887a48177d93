/*
 * Registers the two reflected test types, so documents can name them in "type", and looks up
 * probes and objects by path, giving nullptr when the root or the path leads to nothing.
 */
#include "AssetsTestSupport.h"

#include <fstream>

namespace assets_test {

SKYSTILT_REGISTER_TYPE(AssetsRecord)
SKYSTILT_REGISTER_TYPE(AssetsProbe)

AssetsProbe* ProbeAt(engine::GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    if (path.empty()) return root->GetComponent<AssetsProbe>();
    engine::Transform* t = root->GetTransform().Find(path);
    return t ? t->GetGameObject().GetComponent<AssetsProbe>() : nullptr;
}

engine::GameObject* ObjectAt(engine::GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    engine::Transform* t = root->GetTransform().Find(path);
    return t ? &t->GetGameObject() : nullptr;
}

}  // namespace assets_test
