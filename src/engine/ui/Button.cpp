/*
 * Pointer events only set the pressed and hovered flags, and LateUpdate derives the tint from
 * them. Because it tests interactability anew on each run, a change to the button or to a canvas
 * group above shows without any notification. Clicks from the pointer and from code both go
 * through Click, which makes the same test before invoking onClick.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableOf(GetGameObject());
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

// The fallback is looked up on each call and not stored; the result can be null, so callers check
// it.
Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::OnPointerDown(const PointerEvent&) { pressed = true; }

void Button::OnPointerUp(const PointerEvent&) { pressed = false; }

void Button::OnPointerClick(const PointerEvent&) { Click(); }

void Button::OnPointerEnter(const PointerEvent&) { hovered = true; }

void Button::OnPointerExit(const PointerEvent&) { hovered = false; }

// Disabled wins over pressed. Dragging off a held button shows normalColor, and dragging back
// shows pressedColor again because pressed is still set.
void Button::LateUpdate() {
    if (Graphic* g = Target())
        g->tint = !IsInteractable() ? disabledColor : (pressed && hovered ? pressedColor : normalColor);
}

// Drops a press in progress so it isn't still set when the button is enabled again.
void Button::OnDisable() {
    pressed = hovered = false;
    if (Graphic* g = Target()) g->tint = normalColor;
}

void Button::Reflect(Reflector<Button>& r) {
    r.Base<Component>();
    r.Field("interactable", &Button::interactable);
    r.Field("onClick", &Button::onClick);
    r.Field("targetGraphic", &Button::targetGraphic);
    r.Field("normalColor", &Button::normalColor);
    r.Field("pressedColor", &Button::pressedColor);
    r.Field("disabledColor", &Button::disabledColor);
    r.Method("Click", &Button::Click);
}

SKYSTILT_REGISTER_TYPE(Button)

}  // namespace engine
