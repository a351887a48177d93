#pragma once
// Position, rotation and scale of a GameObject, and its place in the hierarchy. World values
// are cached and recomputed lazily after a change to the object or one of its parents.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class Transform final : public Component {
    SKYSTILT_OBJECT(Transform)
public:
    Vector3 GetPosition() const;
    void SetPosition(const Vector3& p);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }

    const Vector3& GetLocalPosition() const { return localPosition; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& GetLocalRotation() const { return localRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 GetLocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
    const Vector3& GetLocalScale() const { return localScale; }
    void SetLocalScale(const Vector3& s);
    /// World scale, ignoring rotation-induced skew.
    Vector3 GetLossyScale() const;

    Vector3 Forward() const { return GetRotation() * Vector3::Forward(); }
    Vector3 Right() const { return GetRotation() * Vector3::Right(); }
    Vector3 Up() const { return GetRotation() * Vector3::Up(); }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(const Vector3& p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const;
    /// Rotates a direction (no scale).
    Vector3 TransformDirection(const Vector3& d) const { return GetRotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(GetRotation()) * d; }
    /// Rotates and scales a vector (no translation).
    Vector3 TransformVector(const Vector3& v) const { return LocalToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(const Vector3& v) const { return WorldToLocalMatrix().MultiplyVector(v); }

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulers, bool worldSpace = false);
    void LookAt(const Vector3& target, const Vector3& up = Vector3::Up());

    Transform* GetParent() const { return parent; }
    /// Re-parents; keeps the world pose when worldPositionStays, otherwise keeps local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* Root();
    int ChildCount() const { return static_cast<int>(children.size()); }
    /// The child at `index`, or nullptr when out of range.
    Transform* GetChild(int index) const {
        return index >= 0 && index < ChildCount() ? children[static_cast<std::size_t>(index)] : nullptr;
    }
    /// First direct child with the name; "a/b" walks down the path.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();

    /// Set whenever this transform or a parent changes; cleared by its readers (physics sync).
    bool hasChanged = true;

    static void Reflect(Reflector<Transform>& r);

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    void UpdateWorld() const;

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();
    Transform* parent = nullptr;
    std::vector<Transform*> children;

    mutable bool dirty = true;
    mutable Matrix4x4 world;
    mutable Quaternion worldRotation;
    mutable Vector3 worldPosition;
};

}  // namespace engine

namespace engine {

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform; t; t = t->GetParent()) {
        GameObject& go = t->GetGameObject();
        if (!includeInactive && !go.ActiveInHierarchy()) continue;
        if (T* c = go.GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy)
        if (T* c = GetComponent<T>()) return c;
    for (int i = 0; i < transform->ChildCount(); ++i)
        if (T* c = transform->GetChild(i)->GetGameObject().GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return;
    for (auto& c : components)
        if (auto* t = ComponentAs<T>(c.get()); t && IsUsable(c.get())) out.push_back(t);
    for (int i = 0; i < transform->ChildCount(); ++i)
        transform->GetChild(i)->GetGameObject().GetComponentsInChildren(out, includeInactive);
}

}  // namespace engine
