#pragma once
// Checks authored content (skystilt --validate-content): loads every catalogue entry, builds every
// scene into a scratch scene, resolves every reference, and runs DataAsset::Validate. Each problem
// is one log line naming the asset key and the field path.
#include <filesystem>

namespace engine {

class AssetStore;

class ContentValidator {
public:
    /// Checks the content under `contentRoot` through AssetStore::Shared() (initialising it there
    /// when needed; what is loaded stays loaded). Returns the number of problems.
    static int Run(const std::filesystem::path& contentRoot);
    /// Checks every asset `store` knows.
    static int Run(AssetStore& store);
};

}  // namespace engine
