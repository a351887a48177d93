/*
 * Reads the pose straight from the component's transform, so Position and Rotation return what the
 * view last wrote there, with no cached copy to refresh.
 */
#include "game/camera/VirtualCamera.h"

#include "engine/core/Transform.h"

engine::Vector3 VirtualCamera::Position() const { return GetTransform().GetPosition(); }

engine::Quaternion VirtualCamera::Rotation() const { return GetTransform().GetRotation(); }

void VirtualCamera::Reflect(engine::Reflector<VirtualCamera>& r) {
    r.Base<engine::Component>();
    r.Field("isCurrentCamera", &VirtualCamera::isCurrentCamera);
    r.Field("fieldOfView", &VirtualCamera::fieldOfView);
}

SKYSTILT_REGISTER_TYPE(VirtualCamera)
