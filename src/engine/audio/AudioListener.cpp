#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioModule.h"

namespace engine {

void AudioListener::OnEnable() { AudioModule::RegisterListener(this); }

void AudioListener::OnDisable() { AudioModule::UnregisterListener(this); }

SKYSTILT_REGISTER_TYPE(AudioListener)

}  // namespace engine
