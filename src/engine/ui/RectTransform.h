#pragma once
// The layout rectangle of a UI element, next to its Transform. Positions are in canvas units (the
// canvas's reference space, y up). The element's anchors are fractions of the parent's rectangle; its
// size is the anchored span plus sizeDelta; the pivot is where anchoredPosition places it and what it
// rotates and scales about. Rotation (about Z) and scale (x, y) come from the Transform's local values.
// An object under a canvas without a RectTransform fills its parent.
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/render/Rect.h"

namespace engine {

class Canvas;

class RectTransform final : public Component {
    SKYSTILT_OBJECT(RectTransform)
public:
    /// 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
    struct Matrix2D {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
        Matrix2D operator*(const Matrix2D& o) const;
        Matrix2D Inverse() const;
        static Matrix2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    };
    /// Where an element lies: its rectangle in its own space and the map from there to its parent's space.
    struct Placement {
        Matrix2D toParent;
        Rect local;
    };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    /// Placement inside a parent whose rectangle (in the parent's space) is `parentRect`.
    Placement Compute(const Rect& parentRect) const;
    /// Placement of an object without a RectTransform: fills the parent, rotation and scale of `t`.
    static Placement Fill(const Rect& parentRect, const Transform& t);

    /// The element's rectangle in its own space (pivot at the origin), as laid out now.
    Rect GetRect() const;
    /// The four corners in canvas units (lower-left, upper-left, upper-right, lower-right).
    void GetCanvasCorners(Vector2 (&corners)[4]) const;
    /// Map from the element's space to canvas units, and its rectangle; walks up to the canvas.
    Matrix2D GetCanvasPlacement(Rect& local) const;
    /// The element's area on screen as laid out now, for testing many points against one layout.
    struct ScreenArea {
        Matrix2D fromCanvas;  // canvas units to the element's space
        Rect local;
        float scale = 1.0f;  // screen pixels per canvas unit
        bool Contains(Vector2 screen) const { return local.Contains(fromCanvas.Apply(screen / scale)); }
    };
    ScreenArea GetScreenArea() const;
    /// Whether a screen point (pixels) lies inside the element.
    bool ContainsScreenPoint(Vector2 screen) const { return GetScreenArea().Contains(screen); }

    /// Sets anchors, pivot and position so the element sits at `position` (canvas units from the
    /// parent's lower-left corner) with `size`.
    void SetRect(Vector2 position, Vector2 size);
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }

    static void Reflect(Reflector<RectTransform>& r);
};

}  // namespace engine
