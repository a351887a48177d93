#pragma once
// A fresh engine on the packaged content of the source tree; `boot` holds the game's boot while a test runs.
#include <filesystem>
#include <memory>

#include "TestSupport.h"
#include "engine/platform/DataFolder.h"
#include "game/flow/FlowTestSupport.h"
#include "game/flow/GameBoot.h"

class PackagedGameFixture : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::DataFolder::SetContentPath(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content");
    }
    void TearDown() override {
        boot.reset();
        engine::DataFolder::SetContentPath({});
        EngineFixture::TearDown();
    }

    std::unique_ptr<GameBoot> boot;
};
