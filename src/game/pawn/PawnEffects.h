#pragma once
// The runner's particle effects: the sparks of a rail grind.
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class PawnEffects : public engine::Component {
    SKYSTILT_OBJECT(PawnEffects)
public:
    std::vector<engine::Ref<engine::ParticleSystem>> railGrindParticles;

    void ToggleRailGrinding(bool toggle);

    static void Reflect(engine::Reflector<PawnEffects>& r);
};
