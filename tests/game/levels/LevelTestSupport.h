#pragma once
// Shared set-up of the level tests: a fresh engine and a small content folder of
// pattern templates and level assets written by the test and read through the real asset store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/platform/DataFolder.h"
#include "game/assets/AssetManager.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameDebugger.h"
#include "game/flow/Save.h"
#include "game/levels/EnvironmentManager.h"
#include "game/levels/LevelGenerator.h"
#include "game/levels/LevelManager.h"
#include "game/sdk/Tribbon.h"

namespace levels_test {

/// A game debugger of the test scene, with every override empty.
inline GameDebugger* AddDebugger() { return engine::GameObject::Create("GameDebugger")->AddComponent<GameDebugger>(); }

/// A straight pattern template document: ground on layer 9 from 0 to `length`, a path node at the end, and
/// an end point turned by `endYaw` degrees.
inline engine::Json StraightPatternDoc(const std::string& name, float length, float endYaw = 0.0f) {
    return engine::Json::parse(R"({"name": ")" + name + R"(",
        "components": [{"type": "Pattern", "endPoint": {"ref": 2}, "pathNodes": [{"ref": 3}]}],
        "children": [
            {"name": "EndPoint", "transform": {"id": 2, "position": [0, 0, )" +
                               std::to_string(length) + R"(], "rotation": [0, )" + std::to_string(endYaw) + R"(, 0]}},
            {"name": "Node", "transform": {"position": [0, 0, )" +
                               std::to_string(length) +
                               R"(]}, "components": [{"type": "PathNode", "id": 3}]},
            {"name": "Ground", "layer": 9, "transform": {"position": [0, -0.5, )" +
                               std::to_string(length / 2) + R"(], "scale": [4, 1, )" + std::to_string(length) +
                               R"(]}, "components": [{"type": "BoxCollider"}]}
        ]})");
}

class LevelFixture : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        contentRoot = DataPath() / "level-content";
        std::filesystem::create_directories(contentRoot);
    }
    void TearDown() override {
        engine::DataFolder::SetContentPath({});
        EngineFixture::TearDown();
    }

    /// Adds a document to the test content (written by WriteContent).
    void AddAsset(const std::string& key, const std::string& type, const engine::Json& doc) {
        assets[key] = {type, doc};
    }
    /// A pattern: its template "<name>_Prefab" and its PatternData "<name>".
    void AddPattern(const std::string& name, PatternType type, float length = 10.0f, float endYaw = 0.0f) {
        AddAsset(name + "_Prefab", "prefab", StraightPatternDoc(name, length, endYaw));
        AddAsset(name, "data",
                 {{"type", "PatternData"},
                  {"patternPrefab", {{"asset", name + "_Prefab"}, {"component", "Pattern"}}},
                  {"patternType", static_cast<int>(type)}});
    }
    /// A manual LevelData asset listing patterns by name.
    void AddLevel(const std::string& key, const std::vector<std::string>& patterns) {
        engine::Json list = engine::Json::array();
        for (const std::string& p : patterns) list.push_back({{"asset", p}});
        AddAsset(key, "data", {{"type", "LevelData"}, {"levelType", 0}, {"manualPatterns", list}});
    }
    /// Writes the catalogue and the documents and initialises the shared store on them.
    void WriteContent() {
        engine::Json catalog = {{"assets", engine::Json::object()}};
        for (const auto& [key, entry] : assets) {
            const std::string file = "docs/" + key + ".json";
            std::filesystem::create_directories(contentRoot / "docs");
            std::ofstream(contentRoot / file) << entry.second.dump();
            catalog["assets"][key] = {{"type", entry.first}, {"file", file}};
        }
        std::ofstream(contentRoot / "catalog.json") << catalog.dump();
        engine::DataFolder::SetContentPath(contentRoot);
        ASSERT_TRUE(engine::AssetStore::Shared().Initialize(contentRoot));
    }

    /// The level manager and generator of a game scene (generator fallback: the pattern `fallback`).
    void BuildManagers(const std::string& fallback = "") {
        levels = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        generator = engine::GameObject::Create("LevelGenerator")->AddComponent<LevelGenerator>();
        if (!fallback.empty()) generator->fallbackPattern = Load<PatternData>(fallback);
    }

    template <class T>
    T* Load(const std::string& key) {
        return engine::AssetStore::Shared().LoadSync<T>(key);
    }

    /// Runs a sequence on the level manager to its end.
    void RunToEnd(engine::Sequence sequence) {
        engine::SequenceHandle handle = engine::StartSequence(*levels, std::move(sequence));
        ASSERT_TRUE(RunUntil([&] { return !engine::IsSequenceRunning(handle); }, 5.0f)) << LogDump();
    }

    /// Names of the pattern data the instances came from, read from the instance names.
    static std::vector<std::string> PatternNames(const std::vector<engine::Ref<Pattern>>& patterns) {
        std::vector<std::string> names;
        for (const auto& p : patterns) {
            std::string n = p ? p->GetGameObject().GetName() : "(none)";
            const auto cut = n.find("(Clone)");
            if (cut != std::string::npos) n.resize(cut);
            names.push_back(n);
        }
        return names;
    }

    std::filesystem::path contentRoot;
    std::map<std::string, std::pair<std::string, engine::Json>> assets;
    LevelManager* levels = nullptr;
    LevelGenerator* generator = nullptr;
};

}  // namespace levels_test
