/*
 * Copies an object tree by writing it with DocumentWriter and reading the document straight back
 * with DocumentReader. The public overloads differ only in the Target they prepare, either
 * directly or through Placement, and all end in Copy. The component overload also passes the
 * component it wants, which is traced into the copy by its document id.
 */
#include "engine/assets/Instantiate.h"

#include "engine/assets/DocumentReader.h"
#include "engine/assets/DocumentWriter.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

GameObject* Copy(const GameObject* original, DocumentReader::Target target, const Object* wanted, Object** wantedCopy) {
    if (!original || !original->IsAlive()) {
        Log::Error("Instantiate: the original is missing or destroyed");
        return nullptr;
    }
    if (target.parent && !target.parent->IsAlive()) {
        Log::Error("Instantiate: the parent for a copy of '{0}' is destroyed", original->GetName());
        return nullptr;
    }
    // No store is needed, because outside references are written as live handles.
    DocumentWriter writer({nullptr, true, original->GetName()});
    // Must precede WriteObject, which assigns the ids; a component nothing refers to would
    // otherwise have none to search by.
    if (wanted) writer.RequireId(wanted);
    Json doc = writer.WriteObject(*original);

    DocumentReader::Options options;
    options.documentKey = "Instantiate(" + original->GetName() + ")";
    // Lets the reader accept the handles that the writer produced for outside references.
    options.allowHandles = true;
    options.reportUnknownMembers = false;
    DocumentReader reader(std::move(options));
    target.nameSuffix = "(Clone)";
    GameObject* copy = reader.ReadObject(doc, target);
    if (!copy) Log::Error("Failed to instantiate '{0}'", original->GetName());
    // Writer and reader share the document's ids, so the original's id finds its counterpart.
    if (copy && wanted && wantedCopy) *wantedCopy = reader.FindById(writer.IdOf(wanted));
    return copy;
}

DocumentReader::Target Placement(const GameObject* original, GameObject* parent, bool worldSpace) {
    DocumentReader::Target target;
    target.parent = parent;
    // Only avoids touching a dead original; Copy logs the error.
    if (!original || !original->IsAlive()) return target;
    // Without a parent the copy keeps the original's world pose; a root's local values are that already.
    const Transform& t = original->GetTransform();
    // With a parent, the flag decides. Without one, a pose is needed only if the original has a
    // parent: at local x 2 under an unrotated, unscaled parent at x 3, the copy is placed at x 5.
    // Scale is not in the target and stays local.
    if (parent ? worldSpace : t.GetParent() != nullptr) {
        target.position = t.GetPosition();
        target.rotation = t.GetRotation();
    }
    return target;
}

}  // namespace

GameObject* Instantiate(const GameObject* original, GameObject* parent, const Vector3& position,
                        const Quaternion& rotation) {
    DocumentReader::Target target;
    target.parent = parent;
    target.position = position;
    target.rotation = rotation;
    return Copy(original, std::move(target), nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, GameObject* parent, bool instantiateInWorldSpace) {
    return Copy(original, Placement(original, parent, instantiateInWorldSpace), nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, const std::function<void(GameObject&)>& beforeActivation,
                        GameObject* parent) {
    DocumentReader::Target target = Placement(original, parent, false);
    target.beforeActivation = beforeActivation;
    return Copy(original, std::move(target), nullptr, nullptr);
}

Component* Instantiate(const Component* original, GameObject* parent, bool instantiateInWorldSpace) {
    if (!original || !original->IsAlive()) {
        Log::Error("Instantiate: the original component is missing or destroyed");
        return nullptr;
    }
    const GameObject* go = &original->GetGameObject();
    // Stays null when the copy fails, and the cast below then returns null.
    Object* match = nullptr;
    Copy(go, Placement(go, parent, instantiateInWorldSpace), original, &match);
    return dynamic_cast<Component*>(match);
}

}  // namespace engine
