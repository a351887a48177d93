#pragma once
// Sound for the frame loop. At the end of each frame it advances mixer transitions, works out
// every playing source's gain, pitch, direction and filtering (mixer groups, distance roll-off,
// spatial blend, listener volume), sends them to the backend, moves the backend's clock on and
// reports clips that ended.
//
// Output choice: Auto opens the system's sound device and falls back to the null backend (one
// log line) when there is none; Null is silent with playback clocks; Loopback renders through
// OpenAL Soft in step with the frame clock and can record the mix; WaveWriter uses OpenAL Soft's
// wave-file driver (real time, must be chosen before OpenAL is first used in the process).
//
// Add it to the engine with AddModule. Sources played with no module get a null one made on demand
// (Ensure), so headless code needs no set-up.
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioRecording.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Quaternion.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;
class Engine;
class NullAudioBackend;
class OpenAlBackend;

class AudioModule final : public EngineModule {
public:
    enum class Output : int { Auto = 0, Null = 1, Loopback = 2, WaveWriter = 3 };
    struct Settings {
        Output output = Output::Auto;
        /// WaveWriter: the file to write.
        std::filesystem::path waveFile;
        int loopbackFrequency = 48000;
    };

    explicit AudioModule(const Settings& settings);
    AudioModule() : AudioModule(Settings{}) {}
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    /// The module sources play through; nullptr when none exists.
    static AudioModule* Current();
    /// The current module, or a null-output one added to the current engine.
    static AudioModule& Ensure();

    AudioBackend& Backend() { return *backend; }
    /// The OpenAL backend when that is the output, else nullptr.
    OpenAlBackend* OpenAl() { return openAl; }
    /// Loopback output: starts or stops appending the mix to Recording().
    void SetRecording(bool record);
    /// The loopback mix recorded so far; nullptr for other outputs.
    AudioRecording* Recording();

    /// The listener 3D sounds are heard from, or nullptr.
    AudioListener* ActiveListener();
    /// Sources with a playing or paused clip.
    int PlayingSources() const;

    /// One frame of audio work with explicit times (EndFrame uses the frame clock).
    void Update(float deltaTime, float unscaledDeltaTime);

    void EndFrame() override;
    void Shutdown() override;

    // Called by the components and clips of this folder.
    static void RegisterSource(AudioSource* source);
    static void UnregisterSource(AudioSource* source);
    static void RegisterListener(AudioListener* listener);
    static void UnregisterListener(AudioListener* listener);
    static void ClipDestroyed(const AudioClip& clip);
    /// Starts the source's clip (false when nothing could play).
    bool StartSource(AudioSource& source, double offsetSeconds);
    bool StartOneShot(AudioSource& source, const AudioClip& clip, float volumeScale);

private:
    struct Listening {
        bool present = false;
        Vector3 position;
        Quaternion rotation;
    };
    AudioBackend::VoiceParams ParamsFor(const AudioSource& source, bool mono, float volumeScale, bool loop,
                                        const Listening& listening) const;
    Listening CurrentListening();
    void SetBackend(std::unique_ptr<AudioBackend> next);
    void PushParams();
    void CollectFinished();

    static inline AudioModule* current = nullptr;

    Settings settings;
    std::unique_ptr<AudioBackend> backend;
    OpenAlBackend* openAl = nullptr;
    bool shutDown = false;
    float lostCheckTimer = 0.0f;
    int warnedListenerCount = 1;
};

}  // namespace engine
