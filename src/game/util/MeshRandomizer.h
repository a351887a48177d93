#pragma once
// Gives its mesh renderer one of several meshes, chosen when its object is created, before its first frame or
// when asked.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

class MeshRandomizer : public engine::Component {
    SKYSTILT_OBJECT(MeshRandomizer)
public:
    enum class RandomizeOnType : int32_t { OnCreation = 0, BeforeFirstFrame = 1, Manually = 2 };

    engine::Ref<engine::MeshRenderer> meshFilter;
    bool useTimeBasedRandom = false;
    RandomizeOnType randomizeOn = RandomizeOnType::OnCreation;
    std::vector<engine::Ref<engine::Mesh>> meshes;
    int lastRandIndex = -1;
    bool randomized = false;

    void Awake() override;
    void Start() override;

    /// Chooses when `randOn` is this randomizer's moment.
    void Randomize(RandomizeOnType randOn);
    /// Chooses unless a choice was made and `forced` is false; `dontRepeat` avoids the last choice.
    void Randomize(bool forced, bool dontRepeat);
    /// -1 without meshes; otherwise a uniform pick (without the last one when `dontRepeat` and others remain).
    int GetRandomIndex(bool dontRepeat) const;
    virtual void EnableObjectByIndex(int index);

    static void Reflect(engine::Reflector<MeshRandomizer>& r);
};
