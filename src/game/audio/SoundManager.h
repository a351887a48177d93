#pragma once
// Everything set on the game mixer as a whole: the player's sound and music switches (and volumes), the mutes of
// chosen groups while a result or settings screen is open, the music filter fades and the typed button sounds.
// A scene singleton: each game scene's copy re-applies the saved switches when it starts.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"

namespace engine {
class AudioClip;
class AudioMixer;
class AudioMixerGroup;
}  // namespace engine

class SoundManager : public engine::Component {
    SKYSTILT_OBJECT(SoundManager)
public:
    /// A mixer group whose parameter a mute or fade writes: `min` when muted, `max` otherwise.
    struct MixTrackData {
        engine::Ref<engine::AudioMixerGroup> track;
        float min = -80.0f;
        float max = 0.0f;
        /// Kept for authored data; nothing reads it.
        float time = 0.0f;
        static void Reflect(engine::Reflector<MixTrackData>& r);
    };

    static constexpr float ON_DECIBELS = 0.0f;
    static constexpr float OFF_DECIBELS = -80.0f;
    static constexpr const char* GAMEPLAY_VOLUME_PARAMETER = "GameplayVol";
    static constexpr const char* UI_VOLUME_PARAMETER = "UIVol";
    static constexpr const char* MUSIC_VOLUME_PARAMETER = "MusicVol";
    static constexpr const char* MENU_FILTER_PARAMETER = "MenuFilter";
    /// Suffix of the parameter MenuMutes writes after a group's name.
    static constexpr const char* MUTE_PARAMETER_SUFFIX = "Vol";
    static constexpr float FILTER_OPEN = 16000.0f;
    static constexpr float FILTER_CLOSED = 500.0f;
    /// Per second of game time: how far GlobalMusicFilterOn/Off move the filter, times the frame.
    static constexpr float GLOBAL_FILTER_STEP = 0.8f;

    static inline engine::Ref<SoundManager> instance;

    /// The mixer every parameter above belongs to.
    engine::Ref<engine::AudioMixer> masterMix;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Sound effects and interface sounds on (at the sound volume) or off (-80 dB).
    void ToggleSoundVolume(bool enable);
    /// Music on (at the music volume) or off (-80 dB).
    void ToggleMusicVolume(bool enable);

    /// Volumes 0..1 under the switches (1 by default, the full 0 dB), for volume sliders. They apply at once when
    /// the matching switch is on and are kept while it is off; they last for the process.
    static void SetSoundVolume(float volume);
    static void SetMusicVolume(float volume);
    static float SoundVolume() { return soundVolume; }
    static float MusicVolume() { return musicVolume; }
    /// Decibels of a 0..1 volume: 20 log10, so 0.5 sounds half as loud; -80 at 0.
    static float VolumeToDecibels(float volume);

    /// Each track's "<group name>Vol" parameter to its `min` when muted, `max` otherwise; nothing for no tracks.
    void MenuMutes(const std::vector<MixTrackData>* mutables, bool isMuted);
    /// The parameter named exactly the group's name to `min` when `toggle`, `max` otherwise.
    void SetMixerGroupVolume(const MixTrackData& channelData, bool toggle);
    /// One step of the music filter towards open (On) or closed (Off).
    void GlobalMusicFilterOn();
    void GlobalMusicFilterOff();

    /// Moves "MenuFilter" from its current value to `target` over `duration` seconds of real time along `curve`.
    engine::Sequence FilterFader(float target, float duration, engine::Curve curve);
    /// Fades each track's parameter (named after its group) to `targetValue`, one track after the other.
    engine::Sequence MixGroupFade(std::vector<MixTrackData> mixChan, float targetValue, float duration,
                                  engine::Curve curve);
    engine::SequenceHandle PseidoFader(const std::vector<MixTrackData>& mixChan, float targetValue, float duration,
                                       const engine::Curve& curve);
    /// PseidoFader along the shared linear curve.
    engine::SequenceHandle PseudoFader(const std::vector<MixTrackData>& mixChan, float targetValue, float duration);

    /// Plays `clip` once on the screen manager's interface source; without a clip, the plain click feedback.
    static void PlayButtonSound(engine::AudioClip* clip);
    /// Logs `what` when the music system's sound debugging is on.
    static void SoundManagerDebug(const std::string& what);

    static void Reflect(engine::Reflector<SoundManager>& r);

private:
    /// Writes a parameter; a missing mixer or parameter is logged once per name.
    void Write(const std::string& parameter, float value);
    bool Read(const std::string& parameter, float& value);
    void ApplySavedSwitches();
    void ApplySoundSwitch();
    void ApplyMusicSwitch();

    static inline float soundVolume = 1.0f;
    static inline float musicVolume = 1.0f;
    bool soundOn = true;
    bool musicOn = true;
    std::vector<std::string> reportedMissing;
};
