#pragma once
// The asset-store loader of catalogue type "audio": a .wav or .ogg file (told apart by content) is
// decoded on the store's worker thread and becomes an AudioClip named after its key. A broken file
// fails its load with a reason (logged by the store); nothing else is affected. The shared store
// gets it at start-up; other stores call Register.
namespace engine {

class AssetStore;

class AudioClipLoader {
public:
    static constexpr const char* TYPE_NAME = "audio";

    /// Plugs the loader into `store` (replacing an earlier "audio" loader).
    static void Register(AssetStore& store);
};

}  // namespace engine
