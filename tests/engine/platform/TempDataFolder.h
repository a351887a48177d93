#pragma once
// Test helper: a fresh temporary data folder for the lifetime of the object.
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "engine/platform/DataFolder.h"

namespace engine::test {

class TempDataFolder {
public:
    TempDataFolder() : scratch("skystilt-test") { DataFolder::SetPath(scratch.Path()); }
    ~TempDataFolder() { DataFolder::SetPath({}); }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& Path() const { return scratch.Path(); }
    std::filesystem::path File(const std::string& name) const { return scratch.File(name); }

private:
    ScratchDir scratch;
};

}  // namespace engine::test
