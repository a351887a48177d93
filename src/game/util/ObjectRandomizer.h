#pragma once
// Leaves `activeObjectCount` of its candidate objects active, chosen at random when its object is created,
// before its first frame or when asked; the others are deactivated.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ObjectRandomizer : public engine::Component {
    SKYSTILT_OBJECT(ObjectRandomizer)
public:
    enum class RandomizeOnType : int32_t { OnCreation = 0, BeforeFirstFrame = 1, Manually = 2 };

    bool useSystemRandom = false;
    RandomizeOnType randomizeOn = RandomizeOnType::OnCreation;
    std::vector<engine::Ref<engine::GameObject>> objects;
    int activeObjectCount = 1;
    std::vector<int> lastRandIndexes;
    bool randomized = false;

    void Awake() override;
    void Start() override;

    void Randomize(RandomizeOnType randOn);
    void Randomize(bool forced, bool dontRepeat);
    /// The indices left active: none without objects or with a count of 0.
    std::vector<int> GetRandomIndexes(bool dontRepeat) const;
    void EnableObjectsByIndexes(const std::vector<int>& objectIndexes);
    void EnableObjectByIndex(int index);

    static void Reflect(engine::Reflector<ObjectRandomizer>& r);
};
