#include "game/pawn/Player.h"

void Player::Awake() { instance = this; }

void Player::Reflect(engine::Reflector<Player>& r) { r.Base<Pawn>(); }

SKYSTILT_REGISTER_TYPE(Player)
