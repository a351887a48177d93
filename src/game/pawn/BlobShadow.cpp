/*
 * Places a ground shadow and fades it with the height of its source. Awake prepares the material
 * and remembers its colour; without a material, UpdateShadow still moves and tilts the object but
 * leaves the opacity alone.
 */
#include "game/pawn/BlobShadow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"

void BlobShadow::Awake() {
    if (!renderer) renderer = GetComponent<engine::MeshRenderer>();
    engine::MeshRenderer* r = renderer.Get();
    if (r == nullptr) return;
    // Has to come before GetMaterial, which takes the renderer's own material from whatever is
    // assigned by then.
    if (r->GetSharedMaterial() == nullptr && shadowMaterial.IsSet()) r->SetSharedMaterial(shadowMaterial.Get());
    material = r->GetMaterial();
    defaultColor = material ? material->GetColor("_Color") : engine::Color::White();
}

void BlobShadow::UpdateShadow(const engine::Vector3& sourcePoint, const engine::Vector3& point,
                              const engine::Vector3& normal) {
    engine::Transform& t = GetTransform();
    t.SetPosition(point);
    t.SetRotation(engine::Quaternion::FromToRotation(engine::Vector3::Up(), normal));
    engine::Material* m = material.Get();
    if (m == nullptr) return;
    // At 3.5 units up the fade is 0.5, so a default alpha of 0.8 becomes 0.4.
    const float fade = engine::Mathf::InverseLerp(0.0f, FADE_HEIGHT, sourcePoint.y - point.y);
    const float alpha = engine::Mathf::Lerp(defaultColor.a, 0.0f, fade);
    // Computed from the stored default, not the current colour, so repeated calls do not compound
    // the fade.
    m->SetColor("_Color", engine::Color(defaultColor.r, defaultColor.g, defaultColor.b, alpha));
}

void BlobShadow::Reflect(engine::Reflector<BlobShadow>& r) {
    r.Base<engine::Component>();
    r.Field("renderer", &BlobShadow::renderer);
    r.Field("shadowMaterial", &BlobShadow::shadowMaterial);
}

SKYSTILT_REGISTER_TYPE(BlobShadow)
