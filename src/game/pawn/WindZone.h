#pragma once
// A trigger volume that pushes the runner (path space) while it is inside; with onlyWhenGliding only a gliding
// runner is pushed. A grounded runner entering a zone that pushes always gets a small hop off the ground.
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "game/pawn/ITriggerable.h"

class WindZone : public engine::Component, public ITriggerable {
    SKYSTILT_OBJECT(WindZone)
public:
    static constexpr float ENTRY_HOP = 0.5f;

    engine::Vector2 force;
    bool onlyWhenGliding = false;

    void Enter() override;
    void Stay() override;
    void Exit() override {}

    static void Reflect(engine::Reflector<WindZone>& r);
};
