#pragma once
// Track component that keeps exactly one of its authored variations (alternative placements of pole
// piece pick-ups) active, chosen at random on creation.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class PolePieceSpawner : public engine::Component {
    SKYSTILT_OBJECT(PolePieceSpawner)
public:
    std::vector<engine::Ref<engine::GameObject>> variations;

    void Awake() override;

    static void Reflect(engine::Reflector<PolePieceSpawner>& r);
};
