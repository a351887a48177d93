/*
 * Activates a random subset of objects and deactivates the rest. The hooks and the Randomize that
 * takes a moment check randomizeOn, then lead to Randomize(bool, bool), which acts once unless
 * forced. It stores the drawn indices in lastRandIndexes, where the next draw looks them up when
 * dontRepeat is set, and passes them to EnableObjectsByIndexes.
 */
#include "game/util/ObjectRandomizer.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/util/ClockSeed.h"

void ObjectRandomizer::Awake() {
    if (randomizeOn == RandomizeOnType::OnCreation) Randomize(false, false);
}

void ObjectRandomizer::Start() {
    if (randomizeOn == RandomizeOnType::BeforeFirstFrame) Randomize(false, false);
}

void ObjectRandomizer::Randomize(RandomizeOnType randOn) {
    if (randOn == randomizeOn) Randomize(false, false);
}

void ObjectRandomizer::Randomize(bool forced, bool dontRepeat) {
    if (randomized && !forced) return;
    randomized = true;
    const ClockSeed seed(useSystemRandom);
    lastRandIndexes = GetRandomIndexes(dontRepeat);
    EnableObjectsByIndexes(lastRandIndexes);
}

std::vector<int> ObjectRandomizer::GetRandomIndexes(bool dontRepeat) const {
    std::vector<int> candidates;
    if (objects.empty() || activeObjectCount == 0) return candidates;
    for (int i = 0; i < static_cast<int>(objects.size()); ++i) candidates.push_back(i);
    // Skipped when the last pick covered every object, since removing them all would leave no
    // candidates. With five objects and a last pick of {1, 3}, the candidates become {0, 2, 4}.
    if (dontRepeat && !lastRandIndexes.empty() && lastRandIndexes.size() < candidates.size())
        std::erase_if(candidates, [&](int i) {
            return std::find(lastRandIndexes.begin(), lastRandIndexes.end(), i) != lastRandIndexes.end();
        });
    // Drops random candidates until the count fits, so the survivors stay in ascending order. A
    // count at or above the number of candidates removes nothing.
    while (static_cast<int>(candidates.size()) > activeObjectCount)
        candidates.erase(candidates.begin() + engine::Random::Shared().Range(0, static_cast<int>(candidates.size())));
    return candidates;
}

void ObjectRandomizer::EnableObjectsByIndexes(const std::vector<int>& objectIndexes) {
    // Everything is switched off before the chosen ones are switched on, so a chosen object that
    // was already active goes through an off and on change.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (engine::GameObject* o = it->Get()) o->SetActive(false);
    for (auto it = objectIndexes.rbegin(); it != objectIndexes.rend(); ++it) {
        if (*it < 0 || *it >= static_cast<int>(objects.size())) continue;
        if (engine::GameObject* o = objects[static_cast<std::size_t>(*it)].Get()) o->SetActive(true);
    }
}

// Leaves lastRandIndexes as it was; an index out of range deactivates every object.
void ObjectRandomizer::EnableObjectByIndex(int index) { EnableObjectsByIndexes({index}); }

void ObjectRandomizer::Reflect(engine::Reflector<ObjectRandomizer>& r) {
    r.Base<engine::Component>();
    r.Field("useSystemRandom", &ObjectRandomizer::useSystemRandom);
    r.Field("randomizeOn", &ObjectRandomizer::randomizeOn);
    r.Field("objects", &ObjectRandomizer::objects);
    r.Field("activeObjectCount", &ObjectRandomizer::activeObjectCount);
}

SKYSTILT_REGISTER_TYPE(ObjectRandomizer)
