/*
 * Registers an Engine-layer static reset that puts the lighting and fog settings back to their
 * defaults.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/StaticResets.h"

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Engine, "RenderSettings",
                                                      [] { engine::RenderSettings::Reset(); });
}  // namespace
