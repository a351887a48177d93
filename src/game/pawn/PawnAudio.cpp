/*
 * Plays one-shots by drawing a clip from a list in PlayRandom and starting it in PlayClip, which
 * also records it as last played. The pole engines work differently: PoleActionSound enables and
 * disables their sources. A missing source, clip or list entry gives silence.
 */
#include "game/pawn/PawnAudio.h"

void PawnAudio::AudioSources::Reflect(engine::Reflector<AudioSources>& r) {
    r.Field("collisions", &AudioSources::collisions);
    r.Field("actions", &AudioSources::actions);
    r.Field("footsteps", &AudioSources::footsteps);
    r.Field("poleAction", &AudioSources::poleAction);
    r.Field("items", &AudioSources::items);
    r.Field("poleEngines", &AudioSources::poleEngines);
}

void PawnAudio::AudioClips::Reflect(engine::Reflector<AudioClips>& r) {
    r.Field("wallHit", &AudioClips::wallHit);
    r.Field("jump", &AudioClips::jump);
    r.Field("landing", &AudioClips::landing);
    r.Field("footsteps", &AudioClips::footsteps);
    r.Field("startClimbing", &AudioClips::startClimbing);
    r.Field("climb", &AudioClips::climb);
    r.Field("pole", &AudioClips::pole);
}

void PawnAudio::PlayClip(engine::AudioSource* source, engine::AudioClip* clip) {
    // Checked before the record is written, so a skipped request keeps the previously played clip
    // on record.
    if (source == nullptr || clip == nullptr) return;
    lastPlayed = clip;
    source->PlayOneShot(clip);
}

void PawnAudio::PlayRandom(engine::AudioSource* source, const std::vector<engine::Ref<engine::AudioClip>>& list) {
    // An empty list has no valid index, so it must return before the draw. With three clips the
    // index has to be 0 to 2, which relies on Range leaving out its upper bound.
    if (list.empty()) return;
    PlayClip(source, list[static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())))].Get());
}

// Footsteps have a source of their own, climbing and jumping share the actions source, and
// landings and wall hits share the collisions source.
void PawnAudio::Footstep() { PlayRandom(sources.footsteps.Get(), clips.footsteps); }
void PawnAudio::Climb() { PlayRandom(sources.actions.Get(), clips.climb); }
void PawnAudio::StartClimbing() { PlayRandom(sources.actions.Get(), clips.startClimbing); }
void PawnAudio::Jump() { PlayRandom(sources.actions.Get(), clips.jump); }
void PawnAudio::Landing() { PlayRandom(sources.collisions.Get(), clips.landing); }
void PawnAudio::WallHit() { PlayRandom(sources.collisions.Get(), clips.wallHit); }

void PawnAudio::PoleActionSound(PoleEngineState state) {
    // Switching every engine off first means a change from glide to grind cannot leave both
    // running, and None needs no further work.
    for (const auto& engineSource : sources.poleEngines) {
        if (engine::AudioSource* s = engineSource.Get()) s->SetEnabled(false);
    }
    auto enableEngine = [this](int index) {
        // The list may be shorter than the engine numbers: with one entry the glide engine works
        // and a grind request enables nothing.
        if (index < static_cast<int>(sources.poleEngines.size())) {
            if (engine::AudioSource* s = sources.poleEngines[static_cast<std::size_t>(index)].Get())
                s->SetEnabled(true);
        }
    };
    switch (state) {
        case PoleEngineState::Grind:
            // Element 2 exists only from three clips upwards. Without it the start sound is
            // dropped, but the grind engine still starts.
            if (clips.pole.size() > POLE_GRIND_START)
                PlayClip(sources.poleAction.Get(), clips.pole[POLE_GRIND_START].Get());
            enableEngine(GRIND_ENGINE);
            break;
        case PoleEngineState::Glide:
            enableEngine(GLIDE_ENGINE);
            break;
        case PoleEngineState::None:
            break;
    }
}

void PawnAudio::PoleActionSoundStop() {
    // Needs at least four clips. It plays the stop sound only and leaves the engines as they are;
    // PoleActionSound with None silences them.
    if (clips.pole.size() > POLE_ACTION_STOP) PlayClip(sources.poleAction.Get(), clips.pole[POLE_ACTION_STOP].Get());
}

void PawnAudio::Reflect(engine::Reflector<PawnAudio>& r) {
    r.Base<engine::Component>();
    r.Field("sources", &PawnAudio::sources);
    r.Field("clips", &PawnAudio::clips);
}

SKYSTILT_REGISTER_TYPE(PawnAudio)
