#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

void Transform::MarkDirty() {
    // The whole subtree, every time: readers clear hasChanged on any descendant without reading
    // its pose, so no "already marked" shortcut is sound for the flag.
    hasChanged = true;
    dirty = true;
    for (Transform* c : children) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty) return;
    Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
    if (parent) {
        world = parent->LocalToWorldMatrix() * local;
        worldRotation = (parent->GetRotation() * localRotation).Normalized();
    } else {
        world = local;
        worldRotation = localRotation;
    }
    worldPosition = {world.At(0, 3), world.At(1, 3), world.At(2, 3)};
    dirty = false;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return world;
}

Vector3 Transform::GetPosition() const {
    UpdateWorld();
    return worldPosition;
}

Quaternion Transform::GetRotation() const {
    UpdateWorld();
    return worldRotation;
}

void Transform::SetPosition(const Vector3& p) { SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent ? (Quaternion::Inverse(parent->GetRotation()) * q).Normalized() : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation = q;
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale = s;
    MarkDirty();
}

Vector3 Transform::GetLossyScale() const {
    Vector3 s = localScale;
    for (Transform* p = parent; p; p = p->parent) s = Vector3::Scale(s, p->localScale);
    return s;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Inverse TRS without a general matrix inverse: unrotate, then unscale.
    Vector3 local = parent ? parent->InverseTransformPoint(p) : p;
    Vector3 d = Quaternion::Inverse(localRotation) * (local - localPosition);
    auto safe = [](float v) { return std::fabs(v) > 1e-12f ? v : 1e-12f; };
    return {d.x / safe(localScale.x), d.y / safe(localScale.y), d.z / safe(localScale.z)};
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    if (worldSpace)
        SetPosition(GetPosition() + delta);
    else
        SetPosition(GetPosition() + TransformDirection(delta));
}

void Transform::Rotate(const Vector3& eulers, bool worldSpace) {
    Quaternion r = Quaternion::Euler(eulers);
    if (worldSpace)
        SetRotation((r * GetRotation()).Normalized());
    else
        SetLocalRotation((localRotation * r).Normalized());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 f = target - GetPosition();
    if (f.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(f, up));
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == other) return true;
    return false;
}

Transform* Transform::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children) {
        if (c->GetGameObject().GetName() != head) continue;
        if (slash == std::string::npos) return c;
        if (Transform* found = c->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (parent) {
        auto it = std::find(parent->children.begin(), parent->children.end(), this);
        return static_cast<int>(it - parent->children.begin());
    }
    Scene* s = GetGameObject().GetScene();
    if (!s) return 0;
    auto it = std::find(s->roots.begin(), s->roots.end(), &GetGameObject());
    return static_cast<int>(it - s->roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>* list = parent ? &parent->children : nullptr;
    if (list) {
        list->erase(std::find(list->begin(), list->end(), this));
        index = std::clamp(index, 0, static_cast<int>(list->size()));
        list->insert(list->begin() + index, this);
        return;
    }
    if (Scene* s = GetGameObject().GetScene()) {
        s->RemoveRoot(&GetGameObject());
        s->AddRoot(&GetGameObject(), std::clamp(index, 0, s->RootCount()));
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    GameObject& go = GetGameObject();
    if (!IsAlive() || !go.IsAlive()) return;
    if (newParent && (!newParent->IsAlive() || !newParent->GetGameObject().GetScene())) {
        Log::Error("Can't parent {0} under a destroyed object", go.GetName());
        return;
    }
    if (!SKYSTILT_ASSERT(!newParent || !newParent->IsChildOf(this), "Cannot parent {0} under its own descendant",
                         go.GetName()))
        return;
    Vector3 worldPos = GetPosition();
    Quaternion worldRot = GetRotation();
    Vector3 worldScale = GetLossyScale();

    Scene* oldScene = go.GetScene();
    if (parent) {
        auto& siblings = parent->children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else if (oldScene) {
        oldScene->RemoveRoot(&go);
    }
    parent = newParent;
    Scene* newScene = newParent ? newParent->GetGameObject().GetScene() : oldScene;
    if (newScene && oldScene && newScene != oldScene) oldScene->MoveSubtree(&go, *newScene);
    if (newParent)
        newParent->children.push_back(this);
    else if (newScene)
        newScene->AddRoot(&go);

    if (worldPositionStays) {
        dirty = true;
        if (newParent) {
            localPosition = newParent->InverseTransformPoint(worldPos);
            localRotation = (Quaternion::Inverse(newParent->GetRotation()) * worldRot).Normalized();
            Vector3 ps = newParent->GetLossyScale();
            auto safe = [](float v) { return std::fabs(v) > 1e-12f ? v : 1e-12f; };
            localScale = {worldScale.x / safe(ps.x), worldScale.y / safe(ps.y), worldScale.z / safe(ps.z)};
        } else {
            localPosition = worldPos;
            localRotation = worldRot;
            localScale = worldScale;
        }
    }
    MarkDirty();
    bool parentActive = newParent ? newParent->GetGameObject().ActiveInHierarchy() : (newScene && newScene->IsLoaded());
    go.UpdateActiveInHierarchy(parentActive);
}

void Transform::DetachChildren() {
    std::vector<Transform*> kids = children;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

void Transform::Reflect(Reflector<Transform>& r) {
    r.Field("position", &Transform::localPosition);
    r.Field("rotation", &Transform::localRotation);
    r.Field("scale", &Transform::localScale);
}

SKYSTILT_REGISTER_TYPE(Transform)

}  // namespace engine
