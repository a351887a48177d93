/*
 * Evaluates colour and alpha separately from their own key lists, using one shared search for the
 * keys around t.
 */
#include "engine/anim/Gradient.h"

namespace engine {
namespace {

// Keys may be authored in any order; both lists are short, so a linear scan is enough.
template <class Key, class Get>
auto Sample(const std::vector<Key>& keys, float t, bool fixed, Get get) -> decltype(get(keys[0])) {
    const Key* before = nullptr;
    const Key* after = nullptr;
    for (const Key& k : keys) {
        if (k.time <= t && (!before || k.time >= before->time)) before = &k;
        if (k.time >= t && (!after || k.time < after->time)) after = &k;
    }
    // `keys` must not be empty, or both pointers would be null here.
    if (!before) return get(*after);
    // Fixed mode takes the key at or after t: with keys at 0, 0.5 and 1, t = 0.3 gives the one at
    // 0.5. Equal times return early, avoiding a division by zero.
    if (!after || fixed || after->time <= before->time) return fixed && after ? get(*after) : get(*before);
    const float s = (t - before->time) / (after->time - before->time);
    return get(*before) + (get(*after) - get(*before)) * s;
}

}  // namespace

Gradient::Gradient(const Color& a, const Color& b)
    : colorKeys{{a, 0.0f}, {b, 1.0f}}, alphaKeys{{a.a, 0.0f}, {b.a, 1.0f}} {}

Color Gradient::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    const bool fixed = mode == Mode::Fixed;
    Color c = Color::White();
    if (!colorKeys.empty()) c = Sample(colorKeys, t, fixed, [](const ColorKey& k) { return k.color; });
    // Replaces any alpha from the colour keys.
    c.a = alphaKeys.empty() ? 1.0f : Sample(alphaKeys, t, fixed, [](const AlphaKey& k) { return k.alpha; });
    return c;
}

}  // namespace engine
