#pragma once
// A fingerprint of the runner's motion, for checking that a replay follows its recording: every fixed step
// folds the runner's path position, velocity and state into a running hash, and every second of fixed steps
// (50 at 0.02 s) the hash so far is kept. Two runs that agree bit for bit at every step have the same list.
#include <cstdint>
#include <string>
#include <vector>

class RunHasher {
public:
    static constexpr int STEPS_PER_SAMPLE = 50;

    /// Call once per fixed step, after the physics.
    void Step();
    const std::vector<std::string>& Samples() const { return samples; }
    /// Index of the first sample where the two lists differ, or -1 when one is a prefix of the other.
    static int FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b);

private:
    void Fold(const void* data, std::size_t size);

    std::uint64_t hash = 1469598103934665603ull;
    long long steps = 0;
    std::vector<std::string> samples;
};
