/*
 * Registers the finish block asset type and exposes its prefab and type fields to reflection.
 */
#include "game/levels/FinishBlockData.h"

void FinishBlockData::Reflect(engine::Reflector<FinishBlockData>& r) {
    r.Base<engine::DataAsset>();
    r.Field("finishBlockPrefab", &FinishBlockData::finishBlockPrefab);
    r.Field("finishBlockType", &FinishBlockData::finishBlockType);
}

SKYSTILT_REGISTER_TYPE(FinishBlockData)
