// Asset layer: Instantiate of a 200-object template, and loading its document then instantiating.
// Run with --benchmark_filter=Assets; medians come from the repetitions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/assets/DocumentWriter.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace {

class AssetsBenchPart : public engine::Component {
    SKYSTILT_OBJECT(AssetsBenchPart)
public:
    float speed = 1.0f;
    int index = 0;
    std::string label = "part";
    engine::Vector3 offset;
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Transform> anchor;
    std::vector<engine::Ref<engine::GameObject>> links;

    static void Reflect(engine::Reflector<AssetsBenchPart>& r) {
        r.Base<engine::Component>();
        r.Field("speed", &AssetsBenchPart::speed);
        r.Field("index", &AssetsBenchPart::index);
        r.Field("label", &AssetsBenchPart::label);
        r.Field("offset", &AssetsBenchPart::offset);
        r.Field("root", &AssetsBenchPart::root);
        r.Field("anchor", &AssetsBenchPart::anchor);
        r.Field("links", &AssetsBenchPart::links);
    }
};

SKYSTILT_REGISTER_TYPE(AssetsBenchPart)

/// 1 root, 19 groups, 180 leaves: 200 objects, each with a part that refers to others in the tree.
engine::GameObject* BuildTemplate() {
    engine::GameObject* root = engine::GameObject::Create("Big");
    auto* rootPart = root->AddComponent<AssetsBenchPart>();
    rootPart->root = root;
    int index = 0;
    for (int g = 0; g < 19; ++g) {
        engine::GameObject* group = engine::GameObject::Create("Group" + std::to_string(g), root);
        group->GetTransform().SetLocalPosition({static_cast<float>(g), 0, 0});
        auto* gp = group->AddComponent<AssetsBenchPart>();
        gp->index = ++index;
        gp->root = root;
        rootPart->links.push_back(group);
        int leaves = g < 18 ? 10 : 0;
        for (int l = 0; l < leaves; ++l) {
            engine::GameObject* leaf = engine::GameObject::Create("Leaf" + std::to_string(l), group);
            leaf->GetTransform().SetLocalPosition({0, static_cast<float>(l), 0});
            leaf->SetLayer(l % 4);
            auto* lp = leaf->AddComponent<AssetsBenchPart>();
            lp->index = ++index;
            lp->speed = 0.5f * static_cast<float>(l);
            lp->offset = {1, 2, 3};
            lp->root = root;
            lp->anchor = &group->GetTransform();
            if (l == 0) gp->links.push_back(leaf);
        }
    }
    return root;
}

struct BenchWorld {
    BenchWorld() {
        engine::Log::SetStderrEnabled(false);
        engine->Scenes().CreateScene("Bench");
    }
    ~BenchWorld() { engine::Log::SetStderrEnabled(true); }
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(engine::Engine::Settings{});
};

void BM_AssetsInstantiate200(benchmark::State& state) {
    BenchWorld world;
    engine::GameObject* tmpl = BuildTemplate();
    for (auto _ : state) {
        engine::GameObject* copy = engine::Instantiate(tmpl);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        engine::DestroyImmediate(copy);
        world.engine->RunFrames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AssetsInstantiate200)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

/// A content folder holding the template as a prefab document.
struct BenchContent {
    BenchContent() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skystilt-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) root = pattern;
    }
    ~BenchContent() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(root / name) << text; }
    std::filesystem::path root;
};

void BM_AssetsLoadDocumentAndInstantiate200(benchmark::State& state) {
    BenchWorld world;
    BenchContent content;
    engine::GameObject* tmpl = BuildTemplate();
    content.Write("Big.json", engine::DocumentWriter({nullptr, false, "Big"}).WriteObject(*tmpl).dump());
    content.Write("catalog.json", R"({"assets": {"Big": {"type": "prefab", "file": "Big.json"}}})");
    engine::DestroyImmediate(tmpl);
    engine::AssetStore store;
    store.Initialize(content.root);
    for (auto _ : state) {
        auto* loaded = store.LoadSync<engine::GameObject>("Big");
        engine::GameObject* copy = engine::Instantiate(loaded);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        engine::DestroyImmediate(copy);
        store.Release("Big");
        world.engine->RunFrames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AssetsLoadDocumentAndInstantiate200)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_AssetsInstantiateAsync200(benchmark::State& state) {
    BenchWorld world;
    BenchContent content;
    engine::GameObject* tmpl = BuildTemplate();
    content.Write("Big.json", engine::DocumentWriter({nullptr, false, "Big"}).WriteObject(*tmpl).dump());
    content.Write("catalog.json", R"({"assets": {"Big": {"type": "prefab", "file": "Big.json"}}})");
    engine::DestroyImmediate(tmpl);
    engine::AssetStore store;
    store.Initialize(content.root);
    for (auto _ : state) {
        std::shared_ptr<engine::LoadHandle> h = store.InstantiateAsync("Big");
        store.CompleteAll();
        benchmark::DoNotOptimize(h->Result());
        state.PauseTiming();
        engine::DestroyImmediate(h->Result());
        store.Release("Big");
        world.engine->RunFrames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AssetsInstantiateAsync200)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
