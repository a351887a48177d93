/*
 * Registers the three animation test components as engine types.
 */
#include "engine/anim/AnimTestComponents.h"

namespace engine::test {

SKYSTILT_REGISTER_TYPE(AnimTestListener)
SKYSTILT_REGISTER_TYPE(AnimTestFader)
SKYSTILT_REGISTER_TYPE(AnimTestTint)

}  // namespace engine::test
