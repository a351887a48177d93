/*
 * Serves props that hold and release physics bodies: Load fills the owner's template list as
 * assets arrive, Spawn copies one template into a held state, and Drop undoes that state. Nothing
 * is kept here between calls; the lists, the loaded flag and the held body belong to the caller.
 */
#include "game/props/PropBodies.h"

#include <memory>

#include "engine/assets/Instantiate.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/assets/AssetManager.h"

void PropBodies::Load(engine::Component& owner, std::vector<engine::AssetReference>& references, bool& loaded,
                      std::vector<engine::Ref<engine::Rigidbody>>& bodies) {
    std::erase_if(references, [](const engine::AssetReference& r) { return !r.IsSet(); });
    if (loaded) return;
    // The callback's copies share this count. With three references it starts at 3, and the third
    // completion sets the flag, whether or not each brought a body.
    auto pending = std::make_shared<int>(static_cast<int>(references.size()));
    if (*pending == 0) {
        loaded = true;
        return;
    }
    engine::Ref<engine::Component> self(&owner);
    bool* loadedFlag = &loaded;
    auto* loadedBodies = &bodies;
    auto finishOne = [self, pending, loadedFlag, loadedBodies](engine::Rigidbody* body) {
        if (!self) return;  // the flag and the list were members of the owner
        if (body) loadedBodies->emplace_back(body);
        if (--*pending == 0) *loadedFlag = true;
    };
    // If the owner went away during a load, its list would go too, so the loop runs over a copy
    // and checks self after each call.
    const auto copies = references;
    for (const auto& reference : copies) {
        // A load that reports failure here is counted as finished without a body; otherwise the
        // count would stay above zero.
        if (!AssetManager::LoadAsset<engine::Rigidbody>(reference, finishOne)) finishOne(nullptr);
        if (!self) return;
    }
}

engine::Rigidbody* PropBodies::Spawn(std::vector<engine::Ref<engine::Rigidbody>>& bodies, engine::Transform* container,
                                     engine::Transform& prop) {
    // Templates that no longer exist are removed from the caller's list before the pick.
    std::erase_if(bodies, [](const engine::Ref<engine::Rigidbody>& b) { return !b; });
    if (bodies.empty()) return nullptr;
    const int pick = engine::Random::Shared().Range(0, static_cast<int>(bodies.size()));
    const engine::Rigidbody* templateBody = bodies[static_cast<std::size_t>(pick)].Get();
    engine::Transform* holder = container ? container : &prop;
    engine::Rigidbody* body = engine::Instantiate(templateBody, &holder->GetGameObject(), false);
    if (!body) return nullptr;
    body->GetTransform().SetLocalPosition(engine::Vector3());
    body->GetGameObject().SetActive(true);
    body->useGravity = false;
    body->isKinematic = true;
    return body;
}

void PropBodies::Drop(engine::Rigidbody& body, engine::Transform* container, engine::Transform& prop) {
    engine::Transform* holder = container ? container : &prop;
    body.GetTransform().SetParent(&prop);
    // The world position is set after the parent change, so that the change cannot shift it.
    body.GetTransform().SetPosition(holder->GetPosition());
    body.useGravity = true;
    body.isKinematic = false;
}
