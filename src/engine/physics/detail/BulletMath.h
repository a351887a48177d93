#pragma once
// Conversions between engine math types and Bullet's. Both use the same axes and the same
// quaternion convention, so values map component by component.
#include <btBulletDynamicsCommon.h>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine::detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform MakeTransform(const Quaternion& rotation, const Vector3& position) {
    return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace engine::detail
