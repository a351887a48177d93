/*
 * Gives the asset store a two-step loader for sounds. PrepareClip turns the raw bytes into a
 * payload, either still-encoded Ogg data or decoded samples, and CompleteClip tells them apart by
 * type and makes the clip. No AudioClip exists before the second step, which keeps the first free
 * of engine objects.
 */
#include "engine/audio/AudioClipLoader.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"

namespace engine {
namespace {

/// A long Ogg Vorbis file: kept encoded and streamed by the voices that play it.
struct StreamedPayload {
    std::shared_ptr<const std::vector<uint8_t>> encoded;
};

bool PrepareClip(std::string& bytes, std::any& payload, std::string& problem) {
    if (bytes.size() > AudioClip::MAX_FILE_BYTES) {
        problem = "the sound file is too large (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
    int channels = 0, frequency = 0, frames = 0;
    std::string probeError;
    // Compares frames instead of seconds: at 44100 Hz a stream needs 8 * 44100 = 352800 frames to
    // stay encoded. When the probe fails its reason is dropped, and Decode below reports its own.
    if (AudioClip::IsOgg(raw, bytes.size()) &&
        AudioClip::ProbeOgg(raw, bytes.size(), channels, frequency, frames, probeError) &&
        static_cast<float>(frames) >= AudioClip::STREAM_MIN_SECONDS * static_cast<float>(frequency)) {
        payload = StreamedPayload{std::make_shared<const std::vector<uint8_t>>(raw, raw + bytes.size())};
        return true;
    }
    auto data = std::make_shared<WavFile::Data>();
    std::string error;
    if (!AudioClip::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *data, error)) {
        problem = "the sound could not be decoded: " + error;
        return false;
    }
    payload = std::move(data);
    return true;
}

std::unique_ptr<Object> CompleteClip(std::any& payload, const AssetLocator::Location& location, std::string& problem) {
    // The pointer form of any_cast gives null for another type instead of throwing, so it serves
    // as the test for which payload arrived.
    if (auto* streamed = std::any_cast<StreamedPayload>(&payload)) {
        std::unique_ptr<AudioClip> clip = AudioClip::Streamed(streamed->encoded, location.primaryKey);
        if (!clip) problem = "the sound could not be streamed";
        return clip;
    }
    auto* data = std::any_cast<std::shared_ptr<WavFile::Data>>(&payload);
    if (!data || !*data) {
        problem = "the sound was not decoded";
        return nullptr;
    }
    // Moves the samples out of the payload, so a payload can be completed only once.
    std::unique_ptr<AudioClip> clip = AudioClip::FromData(std::move(**data), location.primaryKey);
    if (!clip) problem = "the sound has an unsupported format";
    return clip;
}

struct SharedStoreRegistration {
    // Runs during static initialisation, so AssetStore::Shared() must be usable that early.
    SharedStoreRegistration() { AudioClipLoader::Register(AssetStore::Shared()); }
};
const SharedStoreRegistration sharedStoreRegistration;

}  // namespace

void AudioClipLoader::Register(AssetStore& store) { store.RegisterLoader(TYPE_NAME, {PrepareClip, CompleteClip}); }

}  // namespace engine
