#pragma once
// The player's pawn; every other subsystem reaches the runner through Player::instance.
#include "engine/core/Ref.h"
#include "game/pawn/Pawn.h"

class Player : public Pawn {
    SKYSTILT_OBJECT(Player)
public:
    static inline engine::Ref<Player> instance;

    void Awake() override;

    static void Reflect(engine::Reflector<Player>& r);
};
