#pragma once
// A generic pool of template copies keyed by a kind value. On creation it copies every template
// numberToInstantiate times under the holder (inactive) and survives scene loads. Get hands out the
// first free copy of a kind, or makes one more. During the first frame a copy counts as free when it
// is not requested; afterwards it must also be inactive and not on its way back to the pool.
//
// T is the pooled component type and implements IPooledObject<TType>. A concrete pooler derives
// from ObjectPooler<T, TType>, declares SKYSTILT_OBJECT and calls ReflectPooler in its Reflect.
#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/seq/Sequence.h"
#include "engine/seq/SequenceRunner.h"
#include "game/assets/IPooledObject.h"
#include "game/assets/PoolerSettings.h"

template <class T, class TType>
class ObjectPooler : public engine::Component {
    static_assert(std::is_base_of_v<engine::Component, T>, "pooled objects are components");
    static_assert(std::is_base_of_v<IPooledObject<TType>, T>, "pooled objects implement IPooledObject<TType>");

public:
    PoolerSettings poolerSettings;
    /// Every copy of this pool, free or not.
    std::vector<engine::Ref<T>> pool;
    /// Copies being returned this frame.
    std::vector<engine::Ref<T>> currentlyReparentedObjects;
    /// False during the first frame after creation.
    bool hasDisabledAllObjects = false;

    void Awake() override { OnPoolerCreated(); }

    /// The creation step: initialise the pool and survive scene loads.
    virtual void OnPoolerCreated() {
        engine::StartSequence(*this, MarkFirstFrameOver());
        InitializePool();
        engine::DontDestroyOnLoad(&GetGameObject());
    }

    virtual void InitializePool() {
        pool.clear();
        for (const PoolerSettings::PrefabData& data : poolerSettings.GetPrefabData()) {
            engine::GameObject* prefab = data.Prefab();
            if (!prefab) continue;
            for (int index = 1; index <= data.NumberToInstantiate(); ++index) {
                engine::GameObject* copy = engine::Instantiate(prefab, HolderObject());
                if (!copy) continue;
                copy->SetName(copy->GetName() + std::to_string(index));
                copy->SetActive(false);
                pool.emplace_back(copy->template GetComponent<T>());
            }
        }
    }

    /// A free copy of `type`, or a new one; nullptr when no template is of that type.
    virtual T* Get(TType type) {
        for (engine::Ref<T>& entry : pool) {
            T* object = entry.Get();
            if (!object) {
                engine::Log::Error(
                    "{0} had one of its pooled objects destroyed! Should not be destroying pooled objects!",
                    GetGameObject().GetName());
                engine::StartSequence(*this, RemoveDestroyedEntriesNextFrame());
                continue;
            }
            if (object->Type() != type || object->HasBeenRequested()) continue;
            if (hasDisabledAllObjects) {
                engine::GameObject* sceneObject = object->SceneObject();
                if (!sceneObject || sceneObject->ActiveInHierarchy()) continue;
                if (Contains(currentlyReparentedObjects, object)) continue;
            }
            object->SetHasBeenRequested(true);
            return object;
        }
        engine::GameObject* prefab = GetPrefabOfType(type);
        if (!prefab) {
            engine::Log::Error("Failed to get a prefab of type {0} from {1}", TypeText(type),
                               GetGameObject().GetName());
            return nullptr;
        }
        engine::GameObject* copy = engine::Instantiate(prefab, HolderObject());
        T* object = copy ? copy->template GetComponent<T>() : nullptr;
        if (!object) return nullptr;
        pool.emplace_back(object);
        object->SetHasBeenRequested(true);
        return object;
    }

    /// Takes the object back: under the holder now, deactivated a frame later.
    virtual void ReparentToPool(T* objectToReparent) {
        if (!objectToReparent) return;
        if (!Contains(pool, objectToReparent)) pool.emplace_back(objectToReparent);
        currentlyReparentedObjects.emplace_back(objectToReparent);
        engine::StartSequence(*this, ReparentSequence(engine::Ref<T>(objectToReparent)));
    }

    /// Takes the object back a frame from now, leaving its active state as it is.
    virtual void ReparentToPoolAfterDelay(T* objectToReparent) {
        if (!objectToReparent) return;
        engine::StartSequence(*this, ReparentAfterDelaySequence(engine::Ref<T>(objectToReparent)));
    }

    /// Takes back every copy that is active in the hierarchy.
    virtual void ReturnAllPooledObjects() {
        for (const engine::Ref<T>& entry : pool) {
            T* object = entry.Get();
            if (!object || !object->SceneObject() || !object->SceneObject()->ActiveInHierarchy()) continue;
            object->PooledTransform()->SetParent(PooledObjectHolder(), true);
            engine::StartSequence(*this, DisableObjectAfterADelay(entry));
        }
    }

    bool PoolHasBeenInitialized() const { return !pool.empty(); }
    engine::Transform* PooledObjectHolder() const { return poolerSettings.PooledObjectHolder(); }

protected:
    template <class Derived>
    static void ReflectPooler(engine::Reflector<Derived>& r) {
        r.template Base<engine::Component>();
        r.Field("poolerSettings", static_cast<PoolerSettings Derived::*>(&Derived::poolerSettings));
    }

private:
    static bool Contains(const std::vector<engine::Ref<T>>& list, const T* object) {
        return std::any_of(list.begin(), list.end(), [object](const engine::Ref<T>& r) { return r.Get() == object; });
    }

    static std::string TypeText(TType type) {
        if constexpr (std::is_enum_v<TType>)
            return std::to_string(static_cast<long long>(type));
        else
            return fmt::format("{}", type);
    }

    engine::GameObject* HolderObject() const {
        engine::Transform* holder = PooledObjectHolder();
        return holder ? &holder->GetGameObject() : const_cast<engine::GameObject*>(&GetGameObject());
    }

    engine::GameObject* GetPrefabOfType(TType type) const {
        for (const PoolerSettings::PrefabData& data : poolerSettings.GetPrefabData()) {
            engine::GameObject* prefab = data.Prefab();
            T* component = prefab ? prefab->template GetComponent<T>() : nullptr;
            if (component && component->Type() == type) return prefab;
        }
        return nullptr;
    }

    engine::Sequence MarkFirstFrameOver() {
        co_await engine::NextFrame{};
        hasDisabledAllObjects = true;
    }

    // Drops destroyed entries a frame later (the pool may be being walked now).
    engine::Sequence RemoveDestroyedEntriesNextFrame() {
        co_await engine::NextFrame{};
        std::erase_if(pool, [](const engine::Ref<T>& r) { return !r.Get(); });
    }

    engine::Sequence ReparentSequence(engine::Ref<T> object) {
        if (T* o = object.Get()) o->PooledTransform()->SetParent(PooledObjectHolder(), true);
        engine::StartSequence(*this, DisableObjectAfterADelay(object));
        co_await engine::NextFrame{};
    }

    engine::Sequence DisableObjectAfterADelay(engine::Ref<T> object) {
        std::erase_if(currentlyReparentedObjects, [&object](const engine::Ref<T>& r) { return r == object; });
        co_await engine::NextFrame{};
        T* o = object.Get();
        if (!o) co_return;
        if (o->SceneObject() && o->SceneObject()->ActiveInHierarchy()) o->SceneObject()->SetActive(false);
        o->SetHasBeenRequested(false);
    }

    engine::Sequence ReparentAfterDelaySequence(engine::Ref<T> object) {
        co_await engine::NextFrame{};
        T* o = object.Get();
        if (!o) co_return;
        o->PooledTransform()->SetParent(PooledObjectHolder(), true);
        std::erase_if(currentlyReparentedObjects, [&object](const engine::Ref<T>& r) { return r == object; });
        o->SetHasBeenRequested(false);
    }
};
