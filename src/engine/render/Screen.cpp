/*
 * Registers a static reset that returns the surface to 540 x 960 at 96 dpi, not full screen.
 */
#include "engine/render/Screen.h"

#include "engine/core/StaticResets.h"

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Engine, "Screen", [] {
    engine::Screen::width = 540;
    engine::Screen::height = 960;
    engine::Screen::dpi = 96.0f;
    engine::Screen::fullScreen = false;
});
}  // namespace
