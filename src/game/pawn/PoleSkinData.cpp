/*
 * Registers the pole skin asset's template, its two inline material records and its menu info for
 * reflection.
 */
#include "game/pawn/PoleSkinData.h"

void PoleSkinData::Reflect(engine::Reflector<PoleSkinData>& r) {
    r.Base<engine::DataAsset>();
    r.Field("skinPrefab", &PoleSkinData::skinPrefab);
    r.Field("normalMaterial", &PoleSkinData::normalMaterial);
    r.Field("detachedMaterial", &PoleSkinData::detachedMaterial);
    r.Field("info", &PoleSkinData::info);
}

SKYSTILT_REGISTER_TYPE(PoleSkinData)
