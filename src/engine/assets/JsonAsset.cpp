/*
 * Registers JsonAsset as a reflected type that declares no fields.
 */
#include "engine/assets/JsonAsset.h"

namespace engine {

void JsonAsset::Reflect(Reflector<JsonAsset>&) {}

SKYSTILT_REGISTER_TYPE(JsonAsset)

}  // namespace engine
