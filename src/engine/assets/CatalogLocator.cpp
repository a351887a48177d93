/*
 * Builds an in-memory index from asset key to type and file by reading the JSON catalogue and its
 * includes once, in the constructor, and later fetches file bytes on demand. Lookups and key lists
 * come from that index and never touch the disk. Paths are checked twice: by their text when an
 * entry is indexed, and again at read time, when symlinks are resolved as well. After construction
 * nothing here changes the index or the two root paths.
 */
#include "engine/assets/CatalogLocator.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/platform/FileIo.h"

namespace engine {
namespace {

/// True when `path` is `base` or lies below it (both canonical).
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& base) {
    // Compares whole path components, not characters, so "/data/content2" does not count as lying
    // below "/data/content".
    auto p = path.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++p) {
        if (b->empty()) continue;  // trailing separator
        if (p == path.end() || *p != *b) return false;
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& problem) {
    std::optional<std::string> bytes = FileIo::ReadBytes(path, CatalogLocator::MAX_FILE_BYTES, problem);
    // Gives a failed read a reason even when ReadBytes supplies none, since callers put the text
    // straight into their messages.
    if (!bytes && problem.empty()) problem = "cannot open " + path.string() + ": No such file or directory";
    return bytes;
}

}  // namespace

CatalogLocator::CatalogLocator(std::filesystem::path contentRoot) : root(std::move(contentRoot)) {
    std::error_code ec;
    // Works from root because contentRoot has already been moved from. The weak form also accepts
    // a folder that does not exist; Read needs this resolved path to compare against.
    canonicalRoot = std::filesystem::weakly_canonical(root, ec);
    if (ec) canonicalRoot = root.lexically_normal();
    ReadCatalogue();
}

bool CatalogLocator::IsSafeRelativePath(const std::string& file) {
    if (file.empty() || file.find('\0') != std::string::npos || file.find('\\') != std::string::npos) return false;
    std::filesystem::path p(file);
    if (p.is_absolute() || p.has_root_path()) return false;
    // Only a component that is exactly ".." is refused: "a..b.json" passes, while
    // "levels/../x.json" fails although it would stay inside.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// The result reflects catalog.json alone; a broken include raises the problem count but leaves
// loaded true.
void CatalogLocator::ReadCatalogue() { loaded = ReadCatalogueFile("catalog.json", 0); }

bool CatalogLocator::ReadCatalogueFile(const std::string& relative, int depth) {
    const std::filesystem::path file = root / relative;
    std::string problem;
    std::optional<std::string> text = ReadWholeFile(file, problem);
    if (!text) {
        Log::Error("Asset catalogue {0} could not be read: {1}", file.string(), problem);
        ++problems;
        return false;
    }
    Json doc;
    try {
        // The flags keep exceptions on and let the catalogue contain comments.
        doc = Json::parse(*text, nullptr, true, true);
    } catch (const Json::exception& e) {
        Log::Error("Asset catalogue {0} is not valid JSON: {1}", file.string(), e.what());
        ++problems;
        return false;
    }
    auto assets = doc.is_object() ? doc.find("assets") : doc.end();
    // "assets" is required in included files too, so a file that only lists includes still needs
    // an empty "assets" object, or its includes are not followed.
    if (!doc.is_object() || assets == doc.end() || !assets->is_object()) {
        Log::Error("Asset catalogue {0} has no \"assets\" object", file.string());
        ++problems;
        return false;
    }
    for (auto it = assets->begin(); it != assets->end(); ++it) {
        const std::string& key = it.key();
        const Json& e = it.value();
        auto type = e.is_object() ? e.find("type") : e.end();
        auto path = e.is_object() ? e.find("file") : e.end();
        if (!e.is_object() || type == e.end() || !type->is_string() || path == e.end() || !path->is_string()) {
            Log::Error("Asset catalogue: entry '{0}' needs a \"type\" and a \"file\" string; left out", key);
            ++problems;
            continue;
        }
        std::string f = path->get<std::string>();
        if (!IsSafeRelativePath(f)) {
            Log::Error(
                "Asset catalogue: entry '{0}' names '{1}', which is not a path inside the content folder; "
                "left out",
                key, f);
            ++problems;
            continue;
        }
        // A repeated key is dropped without a log line, and order holds each key once. Entries are
        // stored before includes are read, so the including file wins.
        if (entries.count(key)) continue;
        entries[key] = Entry{type->get<std::string>(), std::move(f)};
        order.push_back(key);
    }
    auto includes = doc.find("include");
    // The entries are already indexed by now, so problems with includes are counted but no longer
    // make this file fail.
    if (includes == doc.end()) return true;
    if (!includes->is_array()) {
        Log::Error("Asset catalogue {0}: \"include\" must be a list of file names", file.string());
        ++problems;
        return true;
    }
    for (const Json& inc : *includes) {
        if (!inc.is_string() || !IsSafeRelativePath(inc.get<std::string>())) {
            Log::Error("Asset catalogue {0}: include {1} is not a path inside the content folder; skipped",
                       file.string(), inc.dump());
            ++problems;
        } else if (depth + 1 > MAX_INCLUDE_DEPTH) {
            // catalog.json is depth 0, so files at depth 8 are read and those at depth 9 skipped.
            // This limit is also what ends a cycle: a file that includes itself once is read nine
            // times, adding nothing new after the first.
            Log::Error("Asset catalogue {0}: includes nest deeper than {1}; {2} skipped", file.string(),
                       MAX_INCLUDE_DEPTH, inc.get<std::string>());
            ++problems;
        } else {
            ReadCatalogueFile(inc.get<std::string>(), depth + 1);
        }
    }
    return true;
}

bool CatalogLocator::Locate(const std::string& key, std::vector<Location>& out) const {
    auto it = entries.find(key);
    if (it == entries.end()) return false;
    // Appends to out, and leaves it untouched for an unknown key. Whether the file exists only
    // shows in Read.
    out.push_back(Location{key, it->second.type, it->second.file, {}});
    return true;
}

std::vector<std::string> CatalogLocator::Keys() const { return order; }

std::optional<std::string> CatalogLocator::Read(const Location& location, std::string& problem) const {
    // Checked again here: a location can be built by hand.
    if (!IsSafeRelativePath(location.file)) {
        problem = "'" + location.file + "' is not a path inside the content folder";
        return std::nullopt;
    }
    std::error_code ec;
    // canonical needs an existing file, so a missing one is reported here, before the containment
    // test.
    std::filesystem::path real = std::filesystem::canonical(root / location.file, ec);
    if (ec) {
        problem = "file " + (root / location.file).string() + " is missing (" + ec.message() + ")";
        return std::nullopt;
    }
    if (!IsWithin(real, canonicalRoot)) {
        problem = "file " + location.file + " leads outside the content folder (to " + real.string() + ")";
        return std::nullopt;
    }
    // Reads the resolved path, the same one that was just compared with the root.
    return ReadWholeFile(real, problem);
}

}  // namespace engine
