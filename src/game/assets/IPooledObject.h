#pragma once
// What an object kept by an ObjectPooler offers, for the pooler's kind type TType.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

template <class TType>
class IPooledObject {
public:
    virtual ~IPooledObject() = default;
    virtual engine::GameObject* SceneObject() = 0;
    virtual engine::Transform* PooledTransform() = 0;
    /// The kind of object this is.
    virtual TType Type() const = 0;
    virtual bool HasBeenRequested() const = 0;
    virtual void SetHasBeenRequested(bool value) = 0;
};
