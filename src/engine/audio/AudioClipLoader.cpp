#include "engine/audio/AudioClipLoader.h"

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"

#include <any>
#include <memory>
#include <string>

namespace engine {
namespace {

bool PrepareClip(std::string& bytes, std::any& payload, std::string& problem) {
    if (bytes.size() > AudioClip::MAX_FILE_BYTES) {
        problem = "the sound file is too large (" + std::to_string(bytes.size()) + " bytes)";
        return false;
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

std::unique_ptr<Object> CompleteClip(std::any& payload, const AssetLocator::Location& location,
                                     std::string& problem) {
    auto* data = std::any_cast<std::shared_ptr<WavFile::Data>>(&payload);
    if (!data || !*data) {
        problem = "the sound was not decoded";
        return nullptr;
    }
    std::unique_ptr<AudioClip> clip = AudioClip::FromData(std::move(**data), location.primaryKey);
    if (!clip) problem = "the sound has an unsupported format";
    return clip;
}

struct SharedStoreRegistration {
    SharedStoreRegistration() { AudioClipLoader::Register(AssetStore::Shared()); }
};
const SharedStoreRegistration sharedStoreRegistration;

}  // namespace

void AudioClipLoader::Register(AssetStore& store) { store.RegisterLoader(TYPE_NAME, {PrepareClip, CompleteClip}); }

}  // namespace engine
