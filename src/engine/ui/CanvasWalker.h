#pragma once
// Walks the active objects of a root canvas in drawing order (a parent before its children, children in
// sibling order), with each object's placement on screen and the combined state of its canvas groups.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Rect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class CanvasWalker {
public:
    struct Node {
        GameObject* object = nullptr;
        /// From the object's own space to screen pixels.
        RectTransform::Matrix2D toScreen;
        Rect local;
        float alpha = 1.0f;
        bool blocksRaycasts = true;
        bool interactable = true;
    };

    /// Calls fn(const Node&) for the canvas object and every active object below it.
    template <class Fn>
    static void Walk(Canvas& canvas, Fn&& fn) {
        Node root;
        root.object = &canvas.GetGameObject();
        root.toScreen = RectTransform::Matrix2D::Scale(canvas.ScaleFactor(), canvas.ScaleFactor());
        const Vector2 size = canvas.CanvasSize();
        root.local = {0, 0, size.x, size.y};
        ApplyGroups(root);
        fn(static_cast<const Node&>(root));
        VisitChildren(root, fn);
    }

private:
    static void ApplyGroups(Node& n) {
        for (const auto& c : n.object->Components()) {
            const auto* g = GameObject::ComponentAs<const CanvasGroup>(c.get());
            if (!g || !g->IsAlive() || !g->IsEnabled()) continue;
            if (g->ignoreParentGroups) {
                n.alpha = 1.0f;
                n.blocksRaycasts = n.interactable = true;
            }
            n.alpha *= Mathf::Clamp01(g->alpha);
            n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
            n.interactable = n.interactable && g->interactable;
        }
    }

    template <class Fn>
    static void VisitChildren(const Node& parent, Fn& fn) {
        const Transform& t = parent.object->GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i) {
            Transform* ct = t.GetChild(i);
            GameObject& child = ct->GetGameObject();
            if (!child.ActiveSelf() || !child.IsAlive() || child.IsDestroyQueued()) continue;
            const RectTransform* rt = child.GetComponent<RectTransform>();
            const RectTransform::Placement p = rt ? rt->Compute(parent.local) : RectTransform::Fill(parent.local, *ct);
            Node n;
            n.object = &child;
            n.toScreen = parent.toScreen * p.toParent;
            n.local = p.local;
            n.alpha = parent.alpha;
            n.blocksRaycasts = parent.blocksRaycasts;
            n.interactable = parent.interactable;
            ApplyGroups(n);
            fn(static_cast<const Node&>(n));
            VisitChildren(n, fn);
        }
    }
};

}  // namespace engine
