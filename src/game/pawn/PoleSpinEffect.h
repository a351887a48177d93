#pragma once
// The translucent disc around the spinning pole while gliding; fades in and out over 0.1 s. The fade scales the
// material's own alpha (full strength is the authored translucency, never opaque), and the renderers turn
// about their up axis while shown so the blur streaks move.
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/seq/Sequence.h"
#include "game/pawn/SkinMaterial.h"

class PoleSpinEffect : public engine::Component {
    SKYSTILT_OBJECT(PoleSpinEffect)
public:
    static constexpr float FADE_DURATION = 0.1f;

    std::vector<engine::Ref<engine::MeshRenderer>> renderers;
    /// Given to the first renderer on creation when it has no material of its own.
    SkinMaterial discMaterial;
    /// Degrees per second the renderers turn about their local up axis while shown.
    float spinSpeed = 0.0f;

    void Awake() override;
    void Update() override;

    void Toggle(bool toggle);

    float Alpha() const { return alpha; }
    bool EffectEnabled() const { return effectEnabled; }
    engine::Material* GetMaterial() const { return material.get(); }

    static void Reflect(engine::Reflector<PoleSpinEffect>& r);

private:
    engine::Sequence Fade(bool toggle);
    void SetRenderersEnabled(bool enabled);

    std::unique_ptr<engine::Material> material;
    engine::Color materialColor;
    engine::SequenceHandle toggleCoroutine;
    float alpha = 0.0f;
    bool effectEnabled = false;
};
