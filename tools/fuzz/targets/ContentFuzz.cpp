// Content as the asset store reads it: the catalogue, object documents (with the packaged prefabs), meshes and
// the project settings.
#include <filesystem>
#include <string>

#include "FuzzTarget.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/CatalogLocator.h"
#include "engine/assets/DocumentReader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFile.h"

// The locator reads from a folder, so the input becomes its catalog.json, overwritten for each
// run. Each key it lists is then located, which exercises the entries as well as the parsing.
SKYSTILT_FUZZ_TARGET(Catalogue) {
    const std::filesystem::path root = engine::DataFolder::Path() / "fuzz-content";
    std::filesystem::create_directories(root);
    FUZZ_CHECK(engine::FileIo::WriteAtomic(root / "catalog.json", data));
    engine::CatalogLocator locator(root);
    std::vector<engine::AssetLocator::Location> found;
    for (const std::string& key : locator.Keys()) locator.Locate(key, found);
}

SKYSTILT_FUZZ_TARGET(ContentDocument) {
    // The last argument lets the parser skip comments, so a commented document still reaches the
    // reader. Text that isn't JSON is dropped here.
    const engine::Json doc = engine::Json::parse(data, nullptr, false, true);
    if (doc.is_discarded()) return;
    engine::Engine& host = fuzz::SharedEngine();
    engine::Scene* scene = host.Scenes().GetSceneByName("Fuzz");
    // The scene is created once and found by name on later inputs, so scenes don't pile up over a
    // long run.
    if (scene == nullptr) scene = &host.Scenes().CreateScene("Fuzz");
    engine::DocumentReader::Options options;
    options.documentKey = "fuzz";
    options.store = &engine::AssetStore::Shared();
    engine::DocumentReader reader(options);
    engine::DocumentReader::Target target;
    target.scene = scene;
    // ReadObject may give null, and then there is nothing to destroy. Removing the root at once
    // keeps one input's objects from reaching the next.
    if (engine::GameObject* root = reader.ReadObject(doc, target)) engine::DestroyImmediate(root);
    host.RunFrames(1);
}

// Malformed JSON is skipped, so the mesh parser is tried only on well-formed documents of any
// shape.
SKYSTILT_FUZZ_TARGET(Mesh) {
    const engine::Json doc = engine::Json::parse(data, nullptr, false);
    if (doc.is_discarded()) return;
    engine::MeshFile::Parse(doc, "fuzz");
}

// The raw text is handed over unparsed, so malformed JSON is part of what this target tries.
SKYSTILT_FUZZ_TARGET(ProjectSettings) { engine::PhysicsSettings::FromJsonText(std::string(data)); }
