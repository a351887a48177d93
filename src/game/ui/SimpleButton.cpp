/*
 * Turns pointer events into sounds, movement and a click callback, and paints the button in one of
 * two looks. Each pointer event first passes the shared UI::interactive gate, then goes to a
 * virtual step such as Down or Exit, which a subclass can replace. The look lives in currentState,
 * a copy of onState or offState that RefreshState spreads over the images, texts and shadows. The
 * press effect reads currentState too, so Awake sets it and collects the shadows before using
 * either.
 */
#include "game/ui/SimpleButton.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/Audio.h"
#include "game/ui/UI.h"
#include "game/ui/UIShadow.h"

namespace Kelvaro::UI {

void SimpleButton::ButtonStateData::Reflect(engine::Reflector<ButtonStateData>& r) {
    r.Field("colorTint", &ButtonStateData::colorTint);
    r.Field("textColor", &ButtonStateData::textColor);
    r.Field("imageColor", &ButtonStateData::imageColor);
    r.Field("sprite", &ButtonStateData::sprite);
    r.Field("background", &ButtonStateData::background);
    r.Field("backgroundShadow", &ButtonStateData::backgroundShadow);
    r.Field("backgroundOutline", &ButtonStateData::backgroundOutline);
    r.Field("textShadows", &ButtonStateData::textShadows);
    r.Field("textOutlines", &ButtonStateData::textOutlines);
    r.Field("imageShadows", &ButtonStateData::imageShadows);
    r.Field("imageOutlines", &ButtonStateData::imageOutlines);
    r.Field("animationTrigger", &ButtonStateData::animationTrigger);
    r.Field("animationBoolean", &ButtonStateData::animationBoolean);
    r.Field("pressDownAmount", &ButtonStateData::pressDownAmount);
}

void SimpleButton::Awake() {
    if (!anim) anim = GetGameObject().GetComponent<engine::Animator>();
    if (engine::Image* background = backgroundImage.Get()) {
        backgroundShadow = background->GetGameObject().GetComponent<UIShadow>();
        // The distance at rest is taken once, here. Press and release both work out the shadow
        // from it, so a distance set on the shadow later is lost at the next press that moves the
        // content.
        if (const UIShadow* shadow = backgroundShadow.Get()) backgroundShadowOffset = shadow->EffectDistance();
    }
    textShadows.clear();
    imageShadows.clear();
    for (const auto& t : texts)
        if (t)
            if (UIShadow* shadow = t->GetGameObject().GetComponent<UIShadow>()) textShadows.emplace_back(shadow);
    for (const auto& i : images)
        if (i)
            if (UIShadow* shadow = i->GetGameObject().GetComponent<UIShadow>()) imageShadows.emplace_back(shadow);
    // The button starts in onState; a look chosen before Awake is replaced. RefreshState needs the
    // shadow lists filled above, and UnpressEffects needs the pressDownAmount of this state.
    currentState = onState;
    RefreshState();
    UnpressEffects();
}

void SimpleButton::OnPointerClick(const engine::PointerEvent&) {
    if (UI::interactive) Click();
}
void SimpleButton::OnPointerDown(const engine::PointerEvent&) {
    if (UI::interactive) Down();
}
void SimpleButton::OnPointerUp(const engine::PointerEvent&) {
    if (UI::interactive) Up();
}
void SimpleButton::OnPointerExit(const engine::PointerEvent&) {
    if (UI::interactive) Exit();
}
void SimpleButton::OnPointerEnter(const engine::PointerEvent&) {
    if (UI::interactive) Enter();
}

void SimpleButton::Click() { m_OnClick.Invoke(); }

void SimpleButton::Down() {
    PlaySound(pressSound.Get());
    PressEffects();
}

void SimpleButton::Up() {
    PlaySound(releaseSound.Get());
    UnpressEffects();
}

void SimpleButton::Enter() {
    if (!highlighted) Highlight();
}

// Leaving also lifts the button, so a press dragged off it does not stay sunk. No release sound
// plays on this path.
void SimpleButton::Exit() {
    if (highlighted) Dehighlight();
    UnpressEffects();
}

void SimpleButton::PlaySound(engine::AudioClip* clip) const {
    if (mute || clip == nullptr) return;
    Audio::PlayClip(clip, nullptr, 1.0f, 1.0f);
}

void SimpleButton::PressEffects() {
    if (engine::Animator* a = anim.Get()) a->SetBool(PRESSED_PARAMETER, interactive);
    const float amount = currentState.pressDownAmount;
    UIShadow* shadow = backgroundShadow.Get();
    if (amount > 0.0f && contents && shadow) {
        // The content reads the shadow's distance before the next line shrinks it. From rest with
        // an offset of (0, -8) and an amount of 0.5, the content moves to (0, -4) and the shadow's
        // distance becomes (0, -4), so the shadow seems to stay in place. In the opposite order
        // the content would move only to (0, -2).
        contents->anchoredPosition = engine::Vector2::Lerp({}, shadow->EffectDistance(), amount);
        shadow->SetEffectDistance(engine::Vector2::Lerp(backgroundShadowOffset, {}, amount));
    }
}

void SimpleButton::UnpressEffects() {
    if (engine::Animator* a = anim.Get()) a->SetBool(PRESSED_PARAMETER, false);
    UIShadow* shadow = backgroundShadow.Get();
    if (currentState.pressDownAmount > 0.0f && contents && shadow) {
        contents->anchoredPosition = {};
        shadow->SetEffectDistance(backgroundShadowOffset);
    }
}

void SimpleButton::SetState(const ButtonStateData& state) {
    // The state is copied, so later edits to onState or offState show only after the look is set
    // again.
    currentState = state;
    RefreshState();
}

void SimpleButton::SetEnabled() { SetState(onState); }
void SimpleButton::SetDisabled() { SetState(offState); }
// Swaps the look and nothing else: a button in its off look still runs its click callbacks, so the
// callback must check for itself whether the action is allowed, as SkinsScreen::SelectButton does.
void SimpleButton::SetToggleGraphics(bool enabled) {
    if (enabled)
        SetEnabled();
    else
        SetDisabled();
}

void SimpleButton::RefreshState() {
    const ButtonStateData& s = currentState;
    // An empty sprite means "keep the picture shown now", not "show none". If only onState has a
    // sprite, the off look keeps it. Colours have no such empty value and are written each time.
    if (iconImage && s.sprite) iconImage->sprite = s.sprite;
    if (engine::Image* background = backgroundImage.Get()) {
        if (s.background) background->sprite = s.background;
        if (UIShadow* shadow = backgroundShadow.Get()) shadow->SetEnabled(s.backgroundShadow);
    }
    for (const auto& t : texts)
        if (t) t->color = s.textColor;
    for (const auto& shadow : textShadows)
        if (shadow) shadow->SetEnabled(s.textShadows);
    for (const auto& i : images)
        if (i) i->color = s.imageColor;
    for (const auto& shadow : imageShadows)
        if (shadow) shadow->SetEnabled(s.imageShadows);
}

void SimpleButton::Reflect(engine::Reflector<SimpleButton>& r) {
    r.Base<engine::Component>();
    r.Field("interactive", &SimpleButton::interactive);
    r.Field("contents", &SimpleButton::contents);
    r.Field("iconImage", &SimpleButton::iconImage);
    r.Field("backgroundImage", &SimpleButton::backgroundImage);
    r.Field("texts", &SimpleButton::texts);
    r.Field("images", &SimpleButton::images);
    r.Field("onState", &SimpleButton::onState);
    r.Field("offState", &SimpleButton::offState);
    r.Field("mute", &SimpleButton::mute);
    r.Field("pressSound", &SimpleButton::pressSound);
    r.Field("releaseSound", &SimpleButton::releaseSound);
    r.Field("anim", &SimpleButton::anim);
    r.Field("m_OnClick", &SimpleButton::m_OnClick);
    r.Method("Click", &SimpleButton::Click);
    r.Method("SetEnabled", &SimpleButton::SetEnabled);
    r.Method("SetDisabled", &SimpleButton::SetDisabled);
    r.Method("SetToggleGraphics", &SimpleButton::SetToggleGraphics);
}

SKYSTILT_REGISTER_TYPE(SimpleButton)

}  // namespace Kelvaro::UI
