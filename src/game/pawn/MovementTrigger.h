#pragma once
// Starts its animated movements the first time the runner enters its trigger (once per scene).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/pawn/ITriggerable.h"

class AnimatedMovement;

class MovementTrigger : public engine::Component, public ITriggerable {
    SKYSTILT_OBJECT(MovementTrigger)
public:
    std::vector<engine::Ref<AnimatedMovement>> animatedMovements;
    bool triggered = false;

    void Enter() override;
    void Stay() override {}
    void Exit() override {}

    static void Reflect(engine::Reflector<MovementTrigger>& r);
};
