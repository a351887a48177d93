#include "engine/core/Curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

Curve::Curve(std::vector<Key> k) : keys(std::move(k)) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float Curve::Evaluate(float t) const {
    std::size_t cursor = 0;
    return Evaluate(t, cursor);
}

float Curve::Evaluate(float t, std::size_t& cursor) const {
    if (keys.empty()) return 0.0f;
    if (std::isnan(t) || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The first key after t, as upper_bound finds it in the sorted keys: the cursor's key while t stays in
    // its segment, the key after it once t moved on into the next segment, else a search.
    auto inSegment = [&](std::size_t next) {
        return next > 0 && next < keys.size() && !(t < keys[next - 1].time) && t < keys[next].time;
    };
    std::size_t next = cursor;
    if (!inSegment(next) && !inSegment(++next))
        next = static_cast<std::size_t>(
            std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; }) -
            keys.begin());
    cursor = next;
    return Interpolate(t, next);
}

float Curve::Interpolate(float t, std::size_t next) const {
    const Key& b = keys[next];
    const Key& a = keys[next - 1];
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int Curve::AddKey(float time, float value) { return AddKey(Key{time, value, 0.0f, 0.0f}); }

int Curve::AddKey(const Key& key) {
    auto it = std::upper_bound(keys.begin(), keys.end(), key.time, [](float v, const Key& k) { return v < k.time; });
    // Inserting may reallocate: take begin() only after it.
    auto inserted = keys.insert(it, key);
    return static_cast<int>(inserted - keys.begin());
}

void Curve::MoveKey(int index, const Key& key) {
    if (index < 0 || index >= Length()) return;
    keys.erase(keys.begin() + index);
    AddKey(key);
}

}  // namespace engine
