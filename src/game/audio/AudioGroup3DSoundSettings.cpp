/*
 * Copies a group's 3D parameters onto an audio source and binds the same fields to their data
 * keys.
 */
#include "game/audio/AudioGroup3DSoundSettings.h"

// Leaves the source's spatial blend alone; the caller sets it, and at 0 these distances have no
// audible effect.
void AudioGroup3DSoundSettings::ApplyTo(engine::AudioSource& source) const {
    source.dopplerLevel = dopplerLevel;
    source.spread = spread;
    source.rolloffMode = volumeRolloff;
    source.minDistance = minDistance;
    source.maxDistance = maxDistance;
}

void AudioGroup3DSoundSettings::Reflect(engine::Reflector<AudioGroup3DSoundSettings>& r) {
    r.Field("dopplerLevel", &AudioGroup3DSoundSettings::dopplerLevel);
    r.Field("spread", &AudioGroup3DSoundSettings::spread);
    r.Field("volumeRolloff", &AudioGroup3DSoundSettings::volumeRolloff);
    r.Field("minDistance", &AudioGroup3DSoundSettings::minDistance);
    r.Field("maxDistance", &AudioGroup3DSoundSettings::maxDistance);
}
