/*
 * Fades and turns a set of renderers that share one private material. Awake clones the material
 * and hides the renderers, Toggle starts a fade sequence, and that sequence moves alpha, which
 * Update reads to decide whether to turn anything.
 */
#include "game/pawn/PoleSpinEffect.h"

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/seq/SequenceRunner.h"

void PoleSpinEffect::Awake() {
    engine::MeshRenderer* first = renderers.empty() ? nullptr : renderers.front().Get();
    const engine::Material* source = first ? first->GetSharedMaterial() : nullptr;
    // The first renderer's own material wins, then the authored record, then the engine default,
    // so there is a source to clone.
    if (source == nullptr && discMaterial.IsSet()) source = discMaterial.Get();
    if (source == nullptr) source = engine::Material::Default();
    // The clone keeps the fade from altering the shared source material, and its colour is saved
    // as the full-strength reference.
    material = source->Clone();
    materialColor = material->GetColor("_Color");
    for (const auto& r : renderers) {
        if (engine::MeshRenderer* renderer = r.Get()) renderer->SetSharedMaterial(material.get());
    }
    SetRenderersEnabled(false);
}

void PoleSpinEffect::Update() {
    if (spinSpeed == 0.0f || alpha <= 0.0f) return;
    const engine::Quaternion turn = engine::Quaternion::Euler(0.0f, spinSpeed * engine::Time::deltaTime, 0.0f);
    for (const auto& r : renderers) {
        if (engine::MeshRenderer* renderer = r.Get()) {
            engine::Transform& t = renderer->GetTransform();
            t.SetLocalRotation(t.GetLocalRotation() * turn);
        }
    }
}

void PoleSpinEffect::SetRenderersEnabled(bool enabled) {
    for (const auto& r : renderers) {
        if (engine::MeshRenderer* renderer = r.Get()) renderer->SetEnabled(enabled);
    }
}

void PoleSpinEffect::Toggle(bool toggle) {
    if (effectEnabled == toggle) return;
    effectEnabled = toggle;
    // The running fade is stopped first, otherwise two sequences would write alpha and the colour
    // in turn.
    engine::StopSequence(toggleCoroutine);
    toggleCoroutine = engine::StartSequence(*this, Fade(toggle));
}

engine::Sequence PoleSpinEffect::Fade(bool toggle) {
    float t = 0.0f;
    // Starting from the current alpha avoids a jump when a fade is interrupted: switched off at
    // 0.4, it runs from 0.4 to 0.
    const float start = alpha;
    const float target = toggle ? 1.0f : 0.0f;
    SetRenderersEnabled(true);
    while (t < 1.0f) {
        // A frame of 0.025 s adds 0.25, so four such frames complete the fade.
        t += engine::Time::deltaTime / FADE_DURATION;
        alpha = engine::Mathf::Lerp(start, target, t);
        if (material)
            material->SetColor(
                "_Color", engine::Color(materialColor.r, materialColor.g, materialColor.b, materialColor.a * alpha));
        // Leaving before the wait lets a fade-out hide the renderers in the same frame that
        // reaches the target.
        if (t >= 1.0f) break;
        co_await engine::NextFrame{};
    }
    if (!toggle) SetRenderersEnabled(false);
}

void PoleSpinEffect::Reflect(engine::Reflector<PoleSpinEffect>& r) {
    r.Base<engine::Component>();
    r.Field("renderers", &PoleSpinEffect::renderers);
    r.Field("discMaterial", &PoleSpinEffect::discMaterial);
    r.Field("spinSpeed", &PoleSpinEffect::spinSpeed);
}

SKYSTILT_REGISTER_TYPE(PoleSpinEffect)
