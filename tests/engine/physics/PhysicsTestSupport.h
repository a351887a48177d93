/*
 * Gives physics tests a ready engine and world, short builders for objects, and a way to observe
 * contacts. The builders chain: a collider builder creates the object, a body can be added to that
 * collider, and a listener can be put on its object. Listeners made by the fixture append to one
 * shared list, so the order of calls across objects can be compared as plain strings.
 */
#pragma once
// Shared pieces of the physics tests: an engine with a physics world, shape builders and a
// component that records contact calls.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

/// Records every contact call as "<label>.<Hook>:<other object>" and keeps the last collision.
class ContactLog : public Component {
public:
    // Only the address of the sink is kept, so the vector must outlive the component.
    ContactLog(std::vector<std::string>& sink, std::string label) : out(&sink), label(std::move(label)) {}

    void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Add("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { Record("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Record("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Record("CollisionExit", c); }

    // Optional callback that runs inside the contact call, after the entry has been recorded; an
    // empty one is skipped.
    std::function<void(const std::string& hook, Collider* other)> action;
    // A copy of the collision data that can be read after the call has returned. The contact
    // points are copied into its own vector, but the two pointers own nothing and are of no use
    // once their objects are destroyed.
    struct Seen {
        std::string hook;
        Vector3 relativeVelocity;
        std::vector<Collision::ContactPoint> contacts;
        Rigidbody* rigidbody = nullptr;
        GameObject* gameObject = nullptr;
    };
    std::vector<Seen> collisions;

private:
    void Add(const char* hook, Collider& other) {
        out->push_back(label + "." + hook + ":" + other.GetGameObject().GetName());
        if (action) action(hook, &other);
    }
    // Stores the collision before calling Add, so an action can already read it as the last
    // element of collisions.
    void Record(const char* hook, const Collision& c) {
        collisions.push_back(
            {hook, c.relativeVelocity, {c.contacts.begin(), c.contacts.end()}, c.rigidbody, c.gameObject});
        Add(hook, *c.collider);
    }
    std::vector<std::string>* out;
    std::string label;
};

/// A fresh engine with a physics world added as a module.
class PhysicsFixture : public engine::test::EngineFixture {
protected:
    // The base set-up runs first because the module is added to its engine. The engine gets a raw
    // pointer and the fixture keeps ownership, which lets tests replace the world.
    void SetUp() override {
        EngineFixture::SetUp();
        world = std::make_unique<PhysicsWorld>();
        GetEngine().AddModule(world.get());
    }
    // The world outlives the engine: the engine's shutdown still disables colliders.
    std::unique_ptr<PhysicsWorld> world;

    // The position is in world space even under a parent, so pass where the child ends up, not its
    // offset.
    static GameObject* Object(const std::string& name, const Vector3& position, int layer = 0,
                              GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->GetTransform().SetPosition(position);
        go->SetLayer(layer);
        return go;
    }
    static BoxCollider* Box(const std::string& name, const Vector3& position, const Vector3& size, int layer = 0,
                            bool trigger = false) {
        auto* c = Object(name, position, layer)->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    static SphereCollider* Sphere(const std::string& name, const Vector3& position, float radius, int layer = 0,
                                  bool trigger = false) {
        auto* c = Object(name, position, layer)->AddComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    // The flag is set before any step runs, so a kinematic body never falls for a first step.
    static Rigidbody* Body(Collider* c, bool kinematic = false) {
        auto* rb = c->GetGameObject().AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        return rb;
    }
    ContactLog* Listen(GameObject* go, const std::string& label) { return go->AddComponent<ContactLog>(calls, label); }
    /// The calls recorded since the last Take.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
};

}  // namespace physics_test
