/*
 * Turns single pickups into bursts that share one label, and moves the labels' screen element
 * along with the player. StartCountSequence raises the count, creates a label from the template if
 * the burst has none, hands it the new total and restarts the CountSequence timer. When that timer
 * runs out, the count and the reference to the label are dropped, which makes the next pickup
 * begin a new burst. LateUpdate works independently of this and projects the player's position
 * onto the canvas.
 */
#include "game/ui/PolePieceCounterController.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/seq/SequenceRunner.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/CameraSystem.h"
#include "game/pawn/Player.h"
#include "game/sdk/Tribbon.h"
#include "game/ui/GameUI.h"
#include "game/ui/PolePieceCounter.h"

void PolePieceCounterController::Awake() {
    instance = this;
    cachedTransform = &GetTransform();
}

void PolePieceCounterController::OnDestroy() {
    // A newer controller may already have registered itself, so only the own registration is
    // cleared.
    if (instance.Get() == this) instance = nullptr;
}

void PolePieceCounterController::Start() {
    if (PolePieceCounter* label = polePieceCounterPrefab.Get()) label->GetGameObject().SetActive(false);
    // With the controller's object inactive, StartCountSequence returns at its first check, so no
    // labels are created.
    if (Tribbon::remoteConfig.polePieceCounterType == 0) GetGameObject().SetActive(false);
}

PolePieceCounter* PolePieceCounterController::CurrentCounter() const { return currentCounter.Get(); }

void PolePieceCounterController::StartCountSequence() {
    if (!GetGameObject().ActiveInHierarchy()) return;
    // Cancels the pending end of the burst. Pickups at 0 s, 0.4 s and 0.8 s therefore show 1, 2
    // and 3 on one label, and the burst ends at 1.3 s.
    engine::StopSequence(countSequence);
    ++polePieceCount;
    if (!currentCounter) {
        const PolePieceCounter* label = polePieceCounterPrefab.Get();
        engine::Transform* parent = cachedTransform.Get();
        if (label == nullptr || parent == nullptr) return;
        currentCounter = engine::Instantiate(label, &parent->GetGameObject(), false);
    }
    if (PolePieceCounter* label = currentCounter.Get()) label->SetupAndActivate(polePieceCount);
    countSequence = engine::StartSequence(*this, CountSequence());
}

engine::Sequence PolePieceCounterController::CountSequence() {
    co_await engine::WaitSeconds{WAIT_TIME};
    // Only the reference is released. The label's own hide timer is longer (0.75 s against 0.5 s),
    // so it is still on screen here and finishes its fade without the controller.
    currentCounter = nullptr;
    polePieceCount = 0;
    countSequence = {};
}

engine::Vector3 PolePieceCounterController::InFrontOfCamera(const engine::Vector3& point,
                                                            const engine::Vector3& cameraPosition,
                                                            const engine::Vector3& cameraForward) {
    const engine::Vector3 d = point - cameraPosition;
    if (engine::Vector3::Dot(cameraForward, d.Normalized()) > 0.0f) return point;
    // Cancels the component along the view direction and adds 1% of it back on the front side;
    // cameraForward must have unit length. With the camera at the origin looking along (0, 0, 1),
    // the point (2, 0, -4) has a dot product of -4 and becomes (2, 0, 0.04), keeping its sideways
    // offset.
    return cameraPosition + (d - cameraForward * engine::Vector3::Dot(cameraForward, d) * BEHIND_CAMERA_PUSH);
}

void PolePieceCounterController::LateUpdate() {
    engine::RectTransform* rect = rectTransform.Get();
    const Player* player = Player::instance.Get();
    const CameraSystem* cameras = CameraSystem::instance.Get();
    const engine::Camera* camera = cameras ? cameras->Camera() : nullptr;
    const GameUI* ui = GameUI::instance.Get();
    const engine::Canvas* canvas = ui ? ui->Canvas() : nullptr;
    // When anything needed for the projection is missing, the element stays where it was last
    // placed.
    if (rect == nullptr || player == nullptr || camera == nullptr || canvas == nullptr) return;
    const engine::Transform& eye = camera->GetTransform();
    const engine::Vector3 world =
        InFrontOfCamera(player->GetTransform().GetPosition(), eye.GetPosition(), eye.Forward());
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    // Converts screen pixels to canvas units: pixel x 800 at scale factor 2 becomes 400 before the
    // offset. A factor of zero or less is replaced by 1 to keep the division valid.
    const float scale = canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
    rect->anchoredPosition = engine::Vector2{screen.x, screen.y} / scale + offset;
}

void PolePieceCounterController::Reflect(engine::Reflector<PolePieceCounterController>& r) {
    r.Base<engine::Component>();
    r.Field("polePieceCounterPrefab", &PolePieceCounterController::polePieceCounterPrefab);
    r.Field("rectTransform", &PolePieceCounterController::rectTransform);
    r.Field("offset", &PolePieceCounterController::offset);
    r.Method("StartCountSequence", &PolePieceCounterController::StartCountSequence);
}

SKYSTILT_REGISTER_TYPE(PolePieceCounterController)
