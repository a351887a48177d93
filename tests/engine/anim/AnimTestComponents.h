#pragma once
// Small components the animation tests animate and send events to.
#include <string>
#include <vector>

#include "engine/anim/IAnimatableProperty.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine::test {

/// Receives the runner's animation events.
class AnimTestListener final : public Component {
    SKYSTILT_OBJECT(AnimTestListener)
public:
    int footsteps = 0;
    std::vector<int> climbs;
    std::vector<std::string> words;
    void Footstep() { ++footsteps; }
    void Climb(int height) { climbs.push_back(height); }
    void Say(const std::string& word) { words.push_back(word); }
    static void Reflect(Reflector<AnimTestListener>& r) {
        r.Base<Component>();
        r.Method("Footstep", &AnimTestListener::Footstep);
        r.Method("Climb", &AnimTestListener::Climb);
        r.Method("Say", &AnimTestListener::Say);
    }
};

/// A property exposed through the animation hook rather than reflection.
class AnimTestFader final : public Component, public IAnimatableProperty {
    SKYSTILT_OBJECT(AnimTestFader)
public:
    float alpha = 1.0f;
    int writes = 0;
    int FindAnimatableProperty(const std::string& property) override { return property == "alpha" ? 0 : -1; }
    float GetAnimatableProperty(int) const override { return alpha; }
    void SetAnimatableProperty(int, float value) override {
        alpha = value;
        ++writes;
    }
    static void Reflect(Reflector<AnimTestFader>& r) { r.Base<Component>(); }
};

/// Reflected fields only: a colour and a float.
class AnimTestTint final : public Component {
    SKYSTILT_OBJECT(AnimTestTint)
public:
    Color color = Color::White();
    float glow = 0.0f;
    static void Reflect(Reflector<AnimTestTint>& r) {
        r.Base<Component>();
        r.Field("color", &AnimTestTint::color);
        r.Field("glow", &AnimTestTint::glow);
    }
};

}  // namespace engine::test
