#pragma once
// OpenAL Soft output. Device mode plays on the system's sound device (its own mixing thread);
// streamed clips play from a queue of small buffers that Advance (and loopback rendering) refills;
// loopback mode renders on the main thread when Advance is called, optionally into a recording,
// so tests hear exactly what a device would have played. Every source is listener-relative with
// OpenAL's own distance model off: the module computes attenuation and panning direction.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioRecording.h"
#include "engine/audio/AudioStreamDecoder.h"

namespace engine {

class OpenAlBackend final : public AudioBackend {
public:
    enum class Mode : int { Device = 0, Loopback = 1 };
    struct Options {
        Mode mode = Mode::Device;
        /// Device to open; empty for the default.
        std::string deviceName;
        /// Output rate of the loopback device.
        int loopbackFrequency = 48000;
        int maxVoices = 128;
    };

    /// Opens the device and a context. On failure returns nullptr and puts the reason in `whyNot`
    /// (or logs it as a warning when `whyNot` is null).
    static std::unique_ptr<OpenAlBackend> Open(const Options& options, std::string* whyNot = nullptr);
    /// Points OpenAL Soft's wave-writer driver at `wavFile` (writes a config file beside it and sets
    /// ALSOFT_CONF / ALSOFT_DRIVERS). Only works before OpenAL is first used in the process.
    static bool PrepareWaveWriter(const std::filesystem::path& wavFile);
    /// True once any OpenAL device was opened in this process.
    static bool OpenAlUsed() { return openAlUsed; }

    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    const char* Name() const override { return options.mode == Mode::Loopback ? "OpenAL loopback" : "OpenAL"; }
    bool HasLowPassFilter() const override { return hasEfx; }
    VoiceId Play(const AudioClip& clip, bool mono, double offsetSeconds, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    VoiceState State(VoiceId voice) const override;
    double Offset(VoiceId voice) const override;
    void Seek(VoiceId voice, double seconds) override;
    void BeginUpdates() override;
    void EndUpdates() override;
    void Advance(double realSeconds) override;
    void ReleaseClip(const AudioClip& clip) override;
    bool IsLost() const override;
    int ActiveVoices() const override;

    Mode GetMode() const { return options.mode; }
    const std::string& DeviceName() const { return deviceName; }
    /// Loopback: whether Advance renders at all (benchmarks of the main-thread cost turn it off).
    void SetRenderOnAdvance(bool render) { renderOnAdvance = render; }
    /// Loopback: whether rendered output is appended to Recording().
    void SetRecording(bool record) { recording = record; }
    AudioRecording& Recording() { return captured; }
    /// Renders `frames` frames at once (loopback only).
    void Render(std::size_t frames);

private:
    struct Api;
    /// Buffers queued per streaming voice, and frames in each.
    static constexpr int STREAM_BUFFERS = 4;
    static constexpr int STREAM_BUFFER_FRAMES = 8192;
    struct Stream {
        std::unique_ptr<AudioStreamDecoder> decoder;
        std::array<unsigned int, STREAM_BUFFERS> buffers{};
        std::array<int, STREAM_BUFFERS> frames{};
        bool mono = false;
        bool loop = false;
        bool ended = false;
        int queued = 0;
        int64_t length = 0;
        /// Clip frame at the start of the oldest queued buffer.
        int64_t headFrame = 0;
        int frequency = 1;
    };
    struct Voice {
        unsigned int source = 0;
        unsigned int filter = 0;
        uint32_t generation = 0;
        bool used = false;
        bool userPaused = false;
        bool heldByPitch = false;  // pitch 0: paused underneath while reported as playing
        uint64_t clipKey = 0;
        double length = 0.0;
        VoiceParams sent;
        std::unique_ptr<Stream> stream;
    };
    struct Buffers {
        unsigned int native = 0;
        unsigned int mono = 0;
        uint64_t version = 0;
    };

    explicit OpenAlBackend(const Options& o);
    bool Init(std::string& whyNot);
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    unsigned int BufferFor(const AudioClip& clip, bool mono);
    void Apply(Voice& v, const VoiceParams& params, bool force);
    void FreeBuffers(uint64_t key);
    bool StartStream(Voice& v, const AudioClip& clip, bool mono, bool loop, double offsetSeconds);
    /// Decodes into buffer slot `slot` and queues it; false when the stream had nothing left.
    bool QueueStreamBuffer(Voice& v, int slot);
    /// Refills the buffers of every streaming voice that OpenAL has played.
    void ServiceStreams();
    void EndStream(Voice& v);
    std::vector<int16_t> streamScratch;

    static inline bool openAlUsed = false;

    Options options;
    std::unique_ptr<Api> api;
    void* device = nullptr;   // ALCdevice*
    void* context = nullptr;  // ALCcontext*
    std::string deviceName;
    bool hasEfx = false;
    bool deferring = false;
    bool renderOnAdvance = true;
    bool recording = false;
    double renderCarry = 0.0;
    std::vector<float> renderScratch;
    AudioRecording captured;
    std::vector<Voice> voices;
    std::unordered_map<uint64_t, Buffers> buffers;
};

}  // namespace engine
