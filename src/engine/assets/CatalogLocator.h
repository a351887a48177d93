#pragma once
// The default locator: <content root>/catalog.json maps each asset key to a file and a type,
//
//     {"include": ["catalog/levels.json"], "assets": {"Gem": {"type": "prefab", "file": "prefabs/Gem.json"}, ...}}
//
// Included files (paths relative to the root) have the same form and are read after the including
// file, so each content area can keep its own list; the first entry of a key wins.
//
// Files must stay inside the content root: entries naming absolute paths or ".." are dropped when
// the catalogue is read, and a file whose real path (after symlinks) leaves the root is refused.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/AssetLocator.h"

namespace engine {

class CatalogLocator : public AssetLocator {
public:
    /// Largest file the locator reads.
    static constexpr std::size_t MAX_FILE_BYTES = 64u << 20;

    /// Reads the catalogue; problems are logged (one line each) and bad entries left out.
    explicit CatalogLocator(std::filesystem::path contentRoot);

    bool Locate(const std::string& key, std::vector<Location>& out) const override;
    std::vector<std::string> Keys() const override;
    std::optional<std::string> Read(const Location& location, std::string& problem) const override;

    const std::filesystem::path& Root() const { return root; }
    /// False when catalog.json was missing or unreadable.
    bool IsLoaded() const { return loaded; }
    /// Lines logged while reading the catalogue.
    int ProblemCount() const { return problems; }
    /// The file is a relative path without "..", so joining it to a root stays below the root.
    static bool IsSafeRelativePath(const std::string& file);

private:
    struct Entry {
        std::string type;
        std::string file;
    };

    void ReadCatalogue();
    /// Reads one catalogue file and, depth first, the files it includes.
    bool ReadCatalogueFile(const std::string& relative, int depth);

    static constexpr int MAX_INCLUDE_DEPTH = 8;

    std::filesystem::path root;
    std::filesystem::path canonicalRoot;
    std::map<std::string, Entry> entries;
    std::vector<std::string> order;
    bool loaded = false;
    int problems = 0;
};

}  // namespace engine
