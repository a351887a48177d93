#pragma once
// The physics bodies that moving and turning props hold and drop: loading the templates, taking one up and
// letting it go.
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/core/Ref.h"

namespace engine {
class Component;
class Rigidbody;
class Transform;
}  // namespace engine

class PropBodies {
public:
    /// Drops empty references and loads every template into `bodies`; `loaded` turns true once all have
    /// arrived (at once when there are none). Both live on `owner`, and nothing is written once it is gone.
    static void Load(engine::Component& owner, std::vector<engine::AssetReference>& references, bool& loaded,
                     std::vector<engine::Ref<engine::Rigidbody>>& bodies);
    /// A copy of a random loaded template, held kinematic and without gravity at the container's origin (the
    /// prop's without a container); nullptr when no template is left.
    static engine::Rigidbody* Spawn(std::vector<engine::Ref<engine::Rigidbody>>& bodies, engine::Transform* container,
                                    engine::Transform& prop);
    /// Lets a held body go at the container's position, as a child of the prop, under gravity.
    static void Drop(engine::Rigidbody& body, engine::Transform* container, engine::Transform& prop);
};
