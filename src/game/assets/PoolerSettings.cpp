/*
 * Registers the authored fields of the pooler settings and of their nested template entries with
 * the reflector, under the names given here as strings.
 */
#include "game/assets/PoolerSettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void PoolerSettings::PrefabData::Reflect(engine::Reflector<PrefabData>& r) {
    r.Field("prefab", &PrefabData::prefab);
    r.Field("numberToInstantiate", &PrefabData::numberToInstantiate);
}

void PoolerSettings::Reflect(engine::Reflector<PoolerSettings>& r) {
    r.Field("prefabData", &PoolerSettings::prefabData);
    r.Field("pooledObjectHolder", &PoolerSettings::pooledObjectHolder);
}
