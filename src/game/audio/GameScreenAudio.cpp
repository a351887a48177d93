/*
 * Plays a screen's open or close sound and moves the mixer to the snapshot paired with it. Open
 * and Close pass their pair to Play, which handles the sound and the snapshot separately, so
 * either may be unset.
 */
#include "game/audio/GameScreenAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/audio/AudioSource.h"
#include "game/ui/GameUI.h"

void GameScreenAudio::Open() const { Play(openSound.Get(), openSnapshot.Get()); }

void GameScreenAudio::Close() const { Play(closeSound.Get(), closeSnapshot.Get()); }

void GameScreenAudio::Play(engine::AudioClip* sound, engine::AudioMixerSnapshot* snapshot) const {
    // A missing GameUI or source drops only the sound; the snapshot move below still runs.
    if (sound != nullptr)
        if (GameUI* ui = GameUI::instance.Get())
            if (engine::AudioSource* source = ui->AudioSource()) source->PlayOneShot(sound);
    if (snapshot != nullptr) snapshot->TransitionTo(snapshotTime);
}

void GameScreenAudio::Reflect(engine::Reflector<GameScreenAudio>& r) {
    r.Field("openSound", &GameScreenAudio::openSound);
    r.Field("closeSound", &GameScreenAudio::closeSound);
    r.Field("openSnapshot", &GameScreenAudio::openSnapshot);
    r.Field("closeSnapshot", &GameScreenAudio::closeSnapshot);
    r.Field("snapshotTime", &GameScreenAudio::snapshotTime);
}
