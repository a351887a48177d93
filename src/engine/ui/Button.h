#pragma once
// A clickable UI element: a click (press and release over it) while it is interactable, active and not
// in a non-interactable canvas group calls onClick. Tints its target graphic when pressed or disabled.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceRegistry.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Button : public Component, public PointerHandler {
    SKYSTILT_OBJECT(Button)
public:
    bool interactable = true;
    CallbackList onClick;
    /// The graphic to tint; the first Graphic on the same object when not set.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    Button() { Registry::Add(this); }
    ~Button() override { Registry::Remove(this); }
    /// Every button that exists, in no particular order.
    static const std::vector<Button*>& All() { return Registry::All(); }

    /// Interactable here and in every canvas group above, and active.
    bool IsInteractable() const;
    /// Calls onClick when interactable (what a click does).
    void Click();
    bool IsPressed() const { return pressed; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    void OnPointerExit(const PointerEvent& e) override;
    void OnPointerEnter(const PointerEvent& e) override;
    void LateUpdate() override;
    void OnDisable() override;

    static void Reflect(Reflector<Button>& r);

private:
    using Registry = InstanceRegistry<Button, RegistryRemoval::SwapWithLast>;
    Graphic* Target() const;
    bool pressed = false;
    bool hovered = false;
};

}  // namespace engine
