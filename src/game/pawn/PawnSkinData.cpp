/*
 * Names a skin asset's template and info for the reflector.
 */
#include "game/pawn/PawnSkinData.h"

void PawnSkinData::Reflect(engine::Reflector<PawnSkinData>& r) {
    r.Base<engine::DataAsset>();
    r.Field("skinPrefab", &PawnSkinData::skinPrefab);
    r.Field("info", &PawnSkinData::info);
}

SKYSTILT_REGISTER_TYPE(PawnSkinData)
