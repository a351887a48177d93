/*
 * Maps a value to either an image's fill amount or its rectangle's far edge. SetValue calls
 * Refresh only for a changed value, so code that changes an offset, the type or the direction must
 * call Refresh itself.
 */
#include "game/ui/FillBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Kelvaro::UI {
namespace {

engine::Vector2 Mul(engine::Vector2 a, engine::Vector2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

void FillBar::SetValue(float v) {
    if (v == value) return;
    value = v;
    Refresh();
}

void FillBar::Refresh() {
    if (!holderRect) holderRect = GetGameObject().GetComponent<engine::RectTransform>();
    engine::RectTransform* holder = holderRect.Get();
    engine::Image* fill = fillImage.Get();
    // Both references are required, even in Fill mode, which does not use the holder's size.
    if (holder == nullptr || fill == nullptr) return;
    if (fillType == Type::Fill) {
        // Offsets are fractions here: with 0.1 and 0.2, a value of 0.5 fills 0.45.
        fill->fillAmount = engine::Mathf::Lerp(startOffset, 1.0f - endOffset, value);
    } else if (fillType == Type::RectOffset) {
        engine::RectTransform* fillRect = fill->GetGameObject().GetComponent<engine::RectTransform>();
        if (fillRect == nullptr) return;
        // The fill stretches over the holder (anchors 0..1): its upper-right offset is the right (or top)
        // edge's distance from the holder's, kept in sizeDelta together with the lower-left offset.
        const engine::Rect r = holder->GetRect();
        const engine::Vector2 offsetMin = fillRect->anchoredPosition - Mul(fillRect->sizeDelta, fillRect->pivot);
        engine::Vector2 offsetMax = offsetMin + fillRect->sizeDelta;
        // Offsets are lengths here: a width of 200 with offsets 10 and 20 gives -190 at value 0,
        // -105 at 0.5 and -20 at 1.
        if (direction == Direction::Horizontal)
            offsetMax.x = engine::Mathf::Lerp(startOffset - r.width, -endOffset, value);
        else if (direction == Direction::Vertical)
            offsetMax.y = engine::Mathf::Lerp(startOffset - r.height, -endOffset, value);
        fillRect->sizeDelta = offsetMax - offsetMin;
        // Resizing works around the pivot, so the position is recomputed from the new size to hold
        // the lower-left edge still. With offsetMin.x 0, pivot 0.5 and size -105 it becomes -52.5.
        fillRect->anchoredPosition = offsetMin + Mul(fillRect->sizeDelta, fillRect->pivot);
    }
}

void FillBar::Reflect(engine::Reflector<FillBar>& r) {
    r.Base<engine::Component>();
    r.Field("value", &FillBar::value);
    r.Field("fillType", &FillBar::fillType);
    r.Field("direction", &FillBar::direction);
    r.Field("startOffset", &FillBar::startOffset);
    r.Field("endOffset", &FillBar::endOffset);
    r.Field("holderRect", &FillBar::holderRect);
    r.Field("fillImage", &FillBar::fillImage);
    r.Method("SetValue", &FillBar::SetValue);
    r.Method("Refresh", &FillBar::Refresh);
}

SKYSTILT_REGISTER_TYPE(FillBar)

}  // namespace Kelvaro::UI
