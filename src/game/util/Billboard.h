#pragma once
// Turns its object toward the main camera at the chosen moment: taking the camera's rotation, or looking along
// the line from the camera to the object; pitch and roll can be kept or fixed.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/render/RenderCallbacks.h"

class Billboard : public engine::Component, public engine::WillRenderListener {
    SKYSTILT_OBJECT(Billboard)
public:
    enum class RotationType : int32_t { CloneRotation = 0, RotateTowards = 1 };
    enum class RotationMethod : int32_t {
        BeforeRender = 0,
        LateFrame = 1,
        EveryFrame = 2,
        OnCreation = 3,
        BeforeFirstFrame = 4,
        WhenEnabled = 5
    };

    RotationType rotationType = RotationType::CloneRotation;
    RotationMethod rotateOn = RotationMethod::BeforeRender;
    bool rotatePitch = true;
    bool rotateRoll = false;
    /// Degrees; the roll used when rotateRoll is false.
    float roll = 0.0f;
    /// From the parent, turned with the object.
    engine::Vector3 offset;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnWillRenderObject(const engine::Camera& camera) override;

    /// Turns the object now (nothing without a main camera).
    void Turn();

    static void Reflect(engine::Reflector<Billboard>& r);
};
