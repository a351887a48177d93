/*
 * Gives animation events handlers for haptics and sounds. Vibration handlers turn an authored
 * number into a feedback kind and pass it to Vibration, which applies its own enabled switch.
 * Handlers for one clip meet in PlayFlat or PlayHere, where a null clip is dropped, so callers can
 * pass on whatever a reference or an index yields. The random handlers hand the whole list to
 * Audio instead.
 */
#include "game/haptics/AnimatorEvents.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Transform.h"
#include "game/audio/Audio.h"
#include "game/haptics/Vibration.h"

void AnimatorEvents::SimpleVibration() { Vibration::Vibrate(); }

void AnimatorEvents::ImpactVibration(int id) {
    // Checked before the cast, since the number comes from authored data and the enum has values 0
    // to 2 only: 2 becomes Heavy, 3 returns here.
    if (id < 0 || id > 2) return;
    Vibration::Impact(static_cast<IosTapticFeedback::ImpactFeedback>(id));
}

void AnimatorEvents::NotificationVibration(int id) {
    if (id < 0 || id > 2) return;
    Vibration::Notification(static_cast<IosTapticFeedback::NotificationFeedback>(id));
}

void AnimatorEvents::PlaySound() { PlayFlat(audioClip.Get()); }

void AnimatorEvents::PlaySpecificAudioClip(engine::AudioClip* clip) { PlayFlat(clip); }

void AnimatorEvents::PlaySoundFromArray(int id) { PlayFlat(ClipAt(id)); }

void AnimatorEvents::PlayRandomSound() {
    // Audio does the picking, so an empty list is stopped here, before there is nothing to pick
    // from.
    if (!audioClips.empty()) Audio::PlayClip(audioClips);
}

void AnimatorEvents::PlaySoundHere() { PlayHere(audioClip.Get()); }

void AnimatorEvents::PlaySpecificAudioClipHere(engine::AudioClip* clip) { PlayHere(clip); }

void AnimatorEvents::PlaySoundHereFromArray(int id) { PlayHere(ClipAt(id)); }

void AnimatorEvents::PlayRandomSoundHere() {
    if (!audioClips.empty()) Audio::PlayClipAt(audioClips, GetTransform().GetPosition());
}

engine::AudioClip* AnimatorEvents::ClipAt(int id) const {
    // With three clips, ids 0 to 2 are looked up while -1 and 3 give null, which PlayFlat and
    // PlayHere ignore.
    if (id < 0 || static_cast<std::size_t>(id) >= audioClips.size()) return nullptr;
    return audioClips[static_cast<std::size_t>(id)].Get();
}

void AnimatorEvents::PlayFlat(engine::AudioClip* clip) const {
    if (clip != nullptr) Audio::PlayClip(clip);
}

void AnimatorEvents::PlayHere(engine::AudioClip* clip) const {
    // The position is read at the moment of the event; this call does not make the sound follow
    // the object afterwards.
    if (clip != nullptr) Audio::PlayClipAt(clip, GetTransform().GetPosition());
}

void AnimatorEvents::Reflect(engine::Reflector<AnimatorEvents>& r) {
    r.Base<engine::Component>();
    r.Field("audioClip", &AnimatorEvents::audioClip);
    r.Field("audioClips", &AnimatorEvents::audioClips);
    // The reflector knows the handlers by these strings, so a C++ method can be renamed while its
    // string stays the same.
    r.Method("SimpleVibration", &AnimatorEvents::SimpleVibration);
    r.Method("ImpactVibration", &AnimatorEvents::ImpactVibration);
    r.Method("NotificationVibration", &AnimatorEvents::NotificationVibration);
    r.Method("PlaySound", &AnimatorEvents::PlaySound);
    r.Method("PlaySpecificAudioClip", &AnimatorEvents::PlaySpecificAudioClip);
    r.Method("PlaySoundFromArray", &AnimatorEvents::PlaySoundFromArray);
    r.Method("PlayRandomSound", &AnimatorEvents::PlayRandomSound);
    r.Method("PlaySoundHere", &AnimatorEvents::PlaySoundHere);
    r.Method("PlaySpecificAudioClipHere", &AnimatorEvents::PlaySpecificAudioClipHere);
    r.Method("PlaySoundHereFromArray", &AnimatorEvents::PlaySoundHereFromArray);
    r.Method("PlayRandomSoundHere", &AnimatorEvents::PlayRandomSoundHere);
}

SKYSTILT_REGISTER_TYPE(AnimatorEvents)
