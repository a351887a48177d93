/*
 * Lets the player drag a knob along a track and maps its place to a number range. The position is
 * held in value as a share from 0 to 1, and valueMin and valueMax come in only when a number is
 * read or set. While grabbed, LateUpdate passes the pointer to DragTo, reports a change and has
 * Refresh redraw knob, fill and label.
 */
#include "game/ui/Slider.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/UI.h"

namespace Kelvaro::UI {

void Slider::Awake() { Refresh(); }

void Slider::OnPointerDown(const engine::PointerEvent&) {
    if (interactive) Grab();
}

bool Slider::DragTo(engine::Vector2 screen) {
    const engine::RectTransform* track = sliderRect.Get();
    const engine::Canvas* canvas = rootCanvas.Get();
    if (track == nullptr || canvas == nullptr) return false;
    engine::Rect rect;
    const engine::RectTransform::Matrix2D toCanvas = track->GetCanvasPlacement(rect);
    // The pointer goes from screen to canvas and then, through the inverse placement, into the
    // track's own space, where positions count from the pivot. With a width of 200, a pivot of 0.5
    // and local.x of 50, value is 0.25 + 0.5 = 0.75.
    const engine::Vector2 local = toCanvas.Inverse().Apply(canvas->ScreenToCanvasPoint(screen));
    const float before = value;
    if (direction == Direction::Horizontal)
        value = rect.width > 0.0f ? local.x / rect.width + track->pivot.x : 0.0f;
    else if (direction == Direction::Vertical)
        value = rect.height > 0.0f ? local.y / rect.height + track->pivot.y : 0.0f;
    value = engine::Mathf::Clamp01(value);
    // Compared after clamping, so dragging on past an end reports no further changes.
    return value != before;
}

void Slider::LateUpdate() {
    if (!interactive || !grabbed || !rootCanvas) return;
    const engine::Vector3 pointer = engine::Input::mousePosition;
    if (DragTo({pointer.x, pointer.y})) OnValueUpdate();
    Refresh();
    // Checked last, so the frame in which the button is let go still takes the pointer's final
    // position.
    if (!engine::Input::GetMouseButton(0)) Release();
}

float Slider::GetRangeValue() const { return valueMin + value * (valueMax - valueMin); }

void Slider::SetRangeValue(float v) {
    // Equal ends would divide by zero, so they give 0. A reversed range works: from 10 to 0, the
    // number 2.5 becomes 0.75. OnValueUpdate is not called on this path.
    value = valueMax != valueMin ? engine::Mathf::Clamp01((v - valueMin) / (valueMax - valueMin)) : 0.0f;
    Refresh();
}

std::string Slider::FormatValue() const {
    // fmt rejects a negative precision with an exception, so it is raised to 0.
    const int digits = digitsAfterComa < 0 ? 0 : digitsAfterComa;
    return valueTextPrefix + fmt::format("{:.{}f}", GetRangeValue(), digits) + valueTextSuffix;
}

void Slider::Refresh() {
    // Tried again at each Refresh until a canvas is found; dragging does nothing without one.
    if (!rootCanvas) rootCanvas = UI::GetParentCanvas(GetTransform());
    engine::RectTransform* track = sliderRect.Get();
    engine::RectTransform* knob = handle.Get();
    if (track != nullptr && knob != nullptr) {
        const engine::Rect rect = track->GetRect();
        engine::Vector2 position;
        // Starts from the present size, so only the side along the slider's direction changes.
        engine::Vector2 fillSize = fillRect ? fillRect->sizeDelta : engine::Vector2{};
        if (direction == Direction::Horizontal) {
            // Anchored to the middle of the left edge, the knob's x is its distance from that
            // edge: 0.25 on a track 200 wide gives 50, which is also the fill's width.
            knob->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
            const float x = value * rect.width;
            position = {x, 0.0f};
            fillSize.x = x;
        } else if (direction == Direction::Vertical) {
            knob->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
            const float y = value * rect.height;
            position = {0.0f, y};
            fillSize.y = y;
        }
        knob->anchoredPosition = position;
        if (fillRect) fillRect->sizeDelta = fillSize;
    }
    if (engine::Text* label = valueText.Get()) label->SetText(FormatValue());
}

void Slider::Reflect(engine::Reflector<Slider>& r) {
    r.Base<engine::Component>();
    r.Field("interactive", &Slider::interactive);
    r.Field("direction", &Slider::direction);
    r.Field("sliderRect", &Slider::sliderRect);
    r.Field("fillRect", &Slider::fillRect);
    r.Field("handle", &Slider::handle);
    r.Field("valueMin", &Slider::valueMin);
    r.Field("valueMax", &Slider::valueMax);
    r.Field("value", &Slider::value);
    r.Field("valueText", &Slider::valueText);
    r.Field("digitsAfterComa", &Slider::digitsAfterComa);
    r.Field("valueTextPrefix", &Slider::valueTextPrefix);
    r.Field("valueTextSuffix", &Slider::valueTextSuffix);
    r.Method("Grab", &Slider::Grab);
    r.Method("Release", &Slider::Release);
}

SKYSTILT_REGISTER_TYPE(Slider)

}  // namespace Kelvaro::UI
