#pragma once
// Keyed float curve: cubic Hermite interpolation between keys, end values held outside the
// first and last key.
#include <cstddef>
#include <vector>

namespace engine {

class Curve {
public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;
        float outTangent = 0.0f;
        bool operator==(const Key&) const = default;
    };

    Curve() = default;
    explicit Curve(std::vector<Key> keys);

    float Evaluate(float time) const;
    /// Evaluate for a caller walking forward in time: `cursor` remembers the key reached, so a rising run
    /// of times finds its keys without a search. The same value as Evaluate(time) for any cursor.
    float Evaluate(float time, std::size_t& cursor) const;
    /// Adds a key keeping the keys sorted by time; returns its index.
    int AddKey(float time, float value);
    int AddKey(const Key& key);
    void MoveKey(int index, const Key& key);
    void Clear() { keys.clear(); }

    const std::vector<Key>& Keys() const { return keys; }
    std::vector<Key>& MutableKeys() { return keys; }
    int Length() const { return static_cast<int>(keys.size()); }
    bool Empty() const { return keys.empty(); }
    bool operator==(const Curve&) const = default;

private:
    /// The Hermite segment between keys[next - 1] and keys[next].
    float Interpolate(float time, std::size_t next) const;
    std::vector<Key> keys;
};

}  // namespace engine
