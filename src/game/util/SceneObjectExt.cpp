/*
 * Applies a layer to an object tree by recursion, each parent before its children.
 */
#include "game/util/SceneObjectExt.h"

#include "engine/core/GameObject.h"

void SceneObjectExt::SetLayerRecursive(engine::GameObject* gameObject, int layer) {
    if (!gameObject || !gameObject->IsAlive()) return;
    engine::Transform& transform = gameObject->GetTransform();
    // Counted before SetLayer and checked again on each pass, so the loop neither runs past a
    // shrunken child list nor goes beyond the original count.
    int childCount = transform.ChildCount();
    gameObject->SetLayer(layer);
    for (int i = 0; i < childCount && i < transform.ChildCount(); ++i) {
        SetLayerRecursive(&transform.GetChild(i)->GetGameObject(), layer);
    }
}
