/*
 * Registers TextAsset as a reflected type that declares no fields.
 */
#include "engine/assets/TextAsset.h"

namespace engine {

void TextAsset::Reflect(Reflector<TextAsset>&) {}

SKYSTILT_REGISTER_TYPE(TextAsset)

}  // namespace engine
