/*
 * Checks an asset by dynamic_cast, so null and unrelated types give false.
 */
#include "game/assets/AssetReferenceEnvironment.h"

#include "game/levels/Environment.h"

bool AssetReferenceEnvironment::ValidateAsset(const engine::Object* asset) {
    return dynamic_cast<const Environment*>(asset) != nullptr;
}
