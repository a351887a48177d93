#pragma once
// Test helper: a fresh temporary data folder for the lifetime of the object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/DataFolder.h"

namespace engine::test {

class TempDataFolder {
public:
    TempDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skystilt-test-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path = pattern;
        DataFolder::SetPath(path);
    }
    ~TempDataFolder() {
        DataFolder::SetPath({});
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path File(const std::string& name) const { return path / name; }

private:
    std::filesystem::path path;
};

}  // namespace engine::test
