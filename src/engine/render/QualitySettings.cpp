/*
 * Registers QualitySettings::Reset with the engine layer's static resets while the program's
 * static objects are initialised.
 */
#include "engine/render/QualitySettings.h"

#include "engine/core/StaticResets.h"

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Engine, "QualitySettings",
                                                      [] { engine::QualitySettings::Reset(); });
}  // namespace
