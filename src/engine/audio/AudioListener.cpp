/*
 * Keeps a listener registered with AudioModule while it is enabled, and has StaticResets put the
 * shared volume and pause flag back to their defaults, since statics outlive any listener.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/StaticResets.h"

namespace engine {

void AudioListener::OnEnable() { AudioModule::RegisterListener(this); }

void AudioListener::OnDisable() { AudioModule::UnregisterListener(this); }

SKYSTILT_REGISTER_TYPE(AudioListener)

}  // namespace engine

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Engine, "AudioListener", [] {
    engine::AudioListener::volume = 1.0f;
    engine::AudioListener::pause = false;
});
}  // namespace
