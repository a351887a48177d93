#pragma once
// The app's persistent data folder and the packaged content folder.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine {

class DataFolder {
public:
    /// The persistent data folder ($XDG_DATA_HOME/skystilt or ~/.local/share/skystilt unless overridden),
    /// created on first use. A creation failure is logged; the path is returned anyway.
    static std::filesystem::path Path();
    /// Path of a file directly inside the data folder (name must be a plain file name).
    static std::filesystem::path File(std::string_view name);
    /// Overrides the data folder (--data-dir); an empty path returns to the default.
    static void SetPath(const std::filesystem::path& path);
    /// Increases whenever the data folder changes, so stores loaded from it know to reload.
    static std::uint64_t Generation();

    /// The packaged content folder: the override, else content/ beside the executable, else content/ in the
    /// source tree.
    static std::filesystem::path ContentPath();
    /// Overrides the content folder (--content); an empty path returns to the default.
    static void SetContentPath(const std::filesystem::path& path);
};

}  // namespace engine
