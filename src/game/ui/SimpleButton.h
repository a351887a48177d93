/*
 * Declares the data a button is set up with and the steps a subclass may override. The two
 * authored looks stay unchanged while currentState holds the one in use. The shadow references and
 * the rest offset are worked out in Awake and are not reflected, so they hold nothing useful
 * before it has run.
 */
#pragma once
// A two-state button: press and release sounds, a press-down effect (the content sinks towards its shadow
// and the shadow shrinks) and per-state colours, sprites and shadows. Ignores the pointer while
// UI::interactive is false.
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class Animator;
class AudioClip;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

namespace Kelvaro::UI {

class UIShadow;

class SimpleButton : public engine::Component, public engine::PointerHandler {
    SKYSTILT_OBJECT(SimpleButton)
public:
    /// One look of the button.
    struct ButtonStateData {
        engine::Color colorTint = engine::Color::White();
        engine::Color textColor = engine::Color::White();
        engine::Color imageColor = engine::Color::White();
        // When empty, the icon keeps the sprite it already has; background works the same way.
        engine::Ref<engine::Sprite> sprite;
        engine::Ref<engine::Sprite> background;
        bool backgroundShadow = true;
        bool backgroundOutline = true;
        bool textShadows = true;
        bool textOutlines = true;
        bool imageShadows = true;
        bool imageOutlines = true;
        std::string animationTrigger;
        std::string animationBoolean;
        /// 0: no movement on press; 1: the content moves by the whole shadow distance.
        float pressDownAmount = 0.0f;
        static void Reflect(engine::Reflector<ButtonStateData>& r);
    };

    // The animator needs a bool parameter with this name to follow the press.
    static constexpr const char* PRESSED_PARAMETER = "Pressed";

    bool interactive = true;
    engine::Ref<engine::RectTransform> contents;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Image> backgroundImage;
    std::vector<engine::Ref<engine::Text>> texts;
    std::vector<engine::Ref<engine::Image>> images;
    ButtonStateData onState;
    ButtonStateData offState;
    // A copy of the look in use, not a reference to onState or offState.
    ButtonStateData currentState;
    bool mute = false;
    engine::Ref<engine::AudioClip> pressSound;
    engine::Ref<engine::AudioClip> releaseSound;
    // Optional; when left empty, Awake looks for an Animator on the button's own object.
    engine::Ref<engine::Animator> anim;
    engine::CallbackList m_OnClick;
    /// Found on backgroundImage when created.
    engine::Ref<UIShadow> backgroundShadow;
    // The shadow's distance at rest, from which the press is measured and to which the release
    // returns.
    engine::Vector2 backgroundShadowOffset;
    // Holds only the shadows that were found, so an index here does not match the same index in
    // texts; imageShadows relates to images in the same way.
    std::vector<engine::Ref<UIShadow>> textShadows;
    std::vector<engine::Ref<UIShadow>> imageShadows;
    bool highlighted = false;

    engine::CallbackList& onClick() { return m_OnClick; }

    void Awake() override;

    void OnPointerClick(const engine::PointerEvent& e) override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnPointerExit(const engine::PointerEvent& e) override;
    void OnPointerEnter(const engine::PointerEvent& e) override;

    virtual void Click();
    virtual void Down();
    virtual void Up();
    virtual void Enter();
    virtual void Exit();
    // Enter calls this only while highlighted is false, and Exit calls Dehighlight only while it
    // is true. An override must keep the flag up to date, or that pairing breaks.
    virtual void Highlight() { highlighted = true; }
    virtual void Dehighlight() { highlighted = false; }
    virtual void SetToggleGraphics(bool enabled);
    virtual void SetDisabled();
    // A SetEnabled declared here hides the base class's functions of that name; the
    // using-declaration below makes them callable again.
    virtual void SetEnabled();
    using engine::Component::SetEnabled;

    void SetState(const ButtonStateData& state);
    void RefreshState();
    void PressEffects();
    void UnpressEffects();
    void PlaySound(engine::AudioClip* clip) const;

    static void Reflect(engine::Reflector<SimpleButton>& r);
};

}  // namespace Kelvaro::UI
