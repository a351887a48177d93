#pragma once
// Seedable pseudo-random generator with a fixed algorithm (xoshiro128**, seeded through
// splitmix), so a seed gives the same sequence on every machine and standard library.
// `Random::Shared()` is the one generator the game shares; other instances are independent.
#include <cstdint>

namespace engine {

class Random {
public:
    struct State {
        uint32_t s[4] = {0, 0, 0, 0};
        bool operator==(const State&) const = default;
    };

    Random() { InitState(0); }
    explicit Random(int32_t seed) { InitState(seed); }

    static Random& Shared();

    void InitState(int32_t seed);
    State GetState() const { return state; }
    void SetState(const State& s) { state = s; }

    uint32_t NextUInt();
    /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1].
    float Value();

private:
    State state;
};

}  // namespace engine
