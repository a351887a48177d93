#pragma once
// Keeps the pole-piece labels over the runner on screen and groups pickups into bursts: pickups less than
// 0.5 s apart count up on one label, the next pickup after a pause opens a new label while the old one fades
// on its own. The remote configuration's polePieceCounterType 0 turns it off.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/seq/Sequence.h"

namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine

class PolePieceCounter;

class PolePieceCounterController : public engine::Component {
    SKYSTILT_OBJECT(PolePieceCounterController)
public:
    static constexpr float WAIT_TIME = 0.5f;
    /// How far past the camera plane a point behind the camera is moved.
    static constexpr float BEHIND_CAMERA_PUSH = 1.01f;

    static inline engine::Ref<PolePieceCounterController> instance;

    /// Template label, kept inactive.
    engine::Ref<PolePieceCounter> polePieceCounterPrefab;
    /// The element placed over the runner (anchored at the canvas's lower-left corner).
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Vector2 offset;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    /// Counts one collected pole piece.
    void StartCountSequence();

    int PolePieceCount() const { return polePieceCount; }
    PolePieceCounter* CurrentCounter() const;

    /// A world point moved just in front of the camera plane when it lies behind the camera.
    static engine::Vector3 InFrontOfCamera(const engine::Vector3& point, const engine::Vector3& cameraPosition,
                                           const engine::Vector3& cameraForward);

    static void Reflect(engine::Reflector<PolePieceCounterController>& r);

private:
    engine::Sequence CountSequence();

    engine::SequenceHandle countSequence;
    int polePieceCount = 0;
    engine::Ref<engine::Transform> cachedTransform;
    engine::Ref<PolePieceCounter> currentCounter;
};
