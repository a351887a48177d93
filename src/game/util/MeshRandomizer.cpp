/*
 * Picks one mesh at random and hands it to a renderer. Awake, Start and the Randomize that takes a
 * moment compare that moment with randomizeOn, then go on to Randomize(bool, bool). That method
 * draws an index, keeps it in lastRandIndex and applies it through the virtual
 * EnableObjectByIndex. The randomized flag turns unforced calls after the first into no-ops.
 */
#include "game/util/MeshRandomizer.h"

#include "engine/core/Random.h"
#include "game/util/ClockSeed.h"

void MeshRandomizer::Awake() {
    if (randomizeOn == RandomizeOnType::OnCreation) Randomize(false, false);
}

void MeshRandomizer::Start() {
    if (randomizeOn == RandomizeOnType::BeforeFirstFrame) Randomize(false, false);
}

void MeshRandomizer::Randomize(RandomizeOnType randOn) {
    if (randOn == randomizeOn) Randomize(false, false);
}

void MeshRandomizer::Randomize(bool forced, bool dontRepeat) {
    if (randomized && !forced) return;
    randomized = true;
    // Must be declared before the draw; it lives until the method returns.
    const ClockSeed seed(useTimeBasedRandom);
    lastRandIndex = GetRandomIndex(dontRepeat);
    EnableObjectByIndex(lastRandIndex);
}

int MeshRandomizer::GetRandomIndex(bool dontRepeat) const {
    const int count = static_cast<int>(meshes.size());
    if (count == 0) return -1;
    std::vector<int> candidates;
    // With three meshes and a last index of 1, dontRepeat leaves {0, 2}. A lone mesh stays a
    // candidate through the count > 1 test, so the list is not empty at the draw.
    for (int i = 0; i < count; ++i)
        if (!(dontRepeat && lastRandIndex != -1 && count > 1 && i == lastRandIndex)) candidates.push_back(i);
    return candidates[static_cast<std::size_t>(engine::Random::Shared().Range(0, static_cast<int>(candidates.size())))];
}

void MeshRandomizer::EnableObjectByIndex(int index) {
    engine::MeshRenderer* holder = meshFilter.Get();
    // The -1 that GetRandomIndex returns for an empty list ends here.
    if (holder == nullptr || index < 0 || index >= static_cast<int>(meshes.size())) return;
    if (engine::Mesh* mesh = meshes[static_cast<std::size_t>(index)].Get()) holder->SetMesh(mesh);
}

void MeshRandomizer::Reflect(engine::Reflector<MeshRandomizer>& r) {
    r.Base<engine::Component>();
    r.Field("meshFilter", &MeshRandomizer::meshFilter);
    r.Field("useTimeBasedRandom", &MeshRandomizer::useTimeBasedRandom);
    r.Field("randomizeOn", &MeshRandomizer::randomizeOn);
    r.Field("meshes", &MeshRandomizer::meshes);
}

SKYSTILT_REGISTER_TYPE(MeshRandomizer)
