#pragma once
// Maps asset keys to resource locations and reads their bytes. The asset store asks its locators
// in order; the first that knows a key answers. A key is only ever looked up, never used as a path.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AssetLocator {
public:
    /// Where one loadable asset lives.
    struct Location {
        /// The asset key; used in messages.
        std::string primaryKey;
        /// Loader type: "scene", "prefab", "data", "text", "json", "texture", "audio", ...
        std::string type;
        /// The file as the locator names it (relative to its root for the catalogue).
        std::string file;
        /// The locator that reads it (filled in by the asset store).
        std::weak_ptr<const AssetLocator> locator;
    };

    virtual ~AssetLocator() = default;

    /// True when this locator knows `key` (even with no location); appends its locations to `out`.
    virtual bool Locate(const std::string& key, std::vector<Location>& out) const = 0;
    /// Every key this locator knows, in its own order.
    virtual std::vector<std::string> Keys() const = 0;
    /// Reads the asset's bytes. Called on a worker thread: must not touch engine objects. On failure
    /// returns nullopt with a one-line reason in `problem`.
    virtual std::optional<std::string> Read(const Location& location, std::string& problem) const = 0;
};

}  // namespace engine
