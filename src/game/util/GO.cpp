/*
 * Describes an object for log messages as name and type, or "null".
 */
#include "game/util/GO.h"

namespace Kelvaro::Misc {

std::string GO::TextOf(const engine::Object* original) {
    if (original == nullptr || !original->IsAlive()) return "null";
    return original->GetName() + " (" + original->TypeName() + ")";
}

}  // namespace Kelvaro::Misc
