#include "game/pawn/PawnSkinData.h"

void PawnSkinData::Reflect(engine::Reflector<PawnSkinData>& r) { r.Base<engine::DataAsset>(); }

SKYSTILT_REGISTER_TYPE(PawnSkinData)
