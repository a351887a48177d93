/*
 * Scrolls a row or column of elements past a centre point, optionally in an endless loop. All
 * movement goes through one scroll value: dragging, inertia and jumps change it, and each fixed
 * step lays out every element from it and its index. A spin adds a temporary offset on top and
 * locks out the other movement until it ends. Looping moves entries between the ends of the list
 * and corrects the scroll value by one spacing, so list order changes while each element's base
 * index does not.
 */
#include "game/ui/InfiniScrollRect.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/seq/SequenceRunner.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/Audio.h"
#include "game/haptics/Vibration.h"
#include "game/util/Curves.h"

namespace Kelvaro::UI {

using engine::Vector2;

// A default easing, so that a spin has a curve even when none was authored.
InfiniScrollRect::InfiniScrollRect() : scrollingAnimCurve(Kelvaro::Math::Curves::smooth) {}

void InfiniScrollRect::Awake() { rectTransform = GetGameObject().GetComponent<engine::RectTransform>(); }

void InfiniScrollRect::Start() {
    // A list marked initByUser stays empty until its owner builds it.
    if (!initByUser) Init();
}

// Runs both on pausing and on resuming, so the list does not drift on with its old speed
// afterwards.
void InfiniScrollRect::OnApplicationPause(bool) { scrollSpeed = 0.0f; }

void InfiniScrollRect::OnPointerDown(const engine::PointerEvent&) {
    // Presses during a spin are ignored. Only the press arrives as an event; FixedUpdate notices
    // the release by polling the button.
    if (interactable && !scrollingAnimation) Grab(PointerPosition());
}

void InfiniScrollRect::Grab(Vector2 pointer) {
    // A second grab during a drag must not move the start point, or the list would jump.
    if (grabbed) return;
    origGrabPos = pointer;
    scrollSpeed = 0.0f;
    preGrabScrollValue = scrollValue;
    grabbed = true;
}

// Gives canvas units, the same units as the element positions, so drag distance compares directly
// with spacing. Without a root canvas it falls back to screen pixels.
Vector2 InfiniScrollRect::PointerPosition() const {
    const engine::Vector3 p = engine::Input::mousePosition;
    const engine::Canvas* canvas = engine::Canvas::RootCanvasOf(GetGameObject());
    const Vector2 screen{p.x, p.y};
    return canvas ? canvas->ScreenToCanvasPoint(screen) : screen;
}

// ---- Building -------------------------------------------------------------------------------------------------

void InfiniScrollRect::Init() {
    // A second call changes nothing; BuildList is the one that reads the children again.
    if (listElements.empty()) BuildList();
}

void InfiniScrollRect::BuildList() {
    // Forgets the entries but does not destroy their objects, unlike RemoveAllElements.
    listElements.clear();
    engine::Transform& holder = elementHolder ? elementHolder->GetTransform() : GetTransform();
    for (int i = 0; i < holder.ChildCount(); ++i) {
        engine::Transform* child = holder.GetChild(i);
        // The list object may itself be a child of the holder and must not scroll itself.
        if (child == &GetTransform()) continue;
        if (auto* rect = child->GetGameObject().GetComponent<engine::RectTransform>()) AddElement(rect);
    }
}

void InfiniScrollRect::AddElement(engine::RectTransform* rect) {
    if (rect == nullptr) return;
    ListElement element;
    element.rectTransform = rect;
    element.gameObject = &rect->GetGameObject();
    element.image = rect->GetGameObject().GetComponent<engine::Image>();
    element.canvasGroup = rect->GetGameObject().GetComponent<engine::CanvasGroup>();
    // The number given here stays with the element while looping reorders the list, so
    // JumpToElement can find it by its original place. Removing an element does not renumber the
    // rest.
    element.baseIndex = static_cast<int>(listElements.size());
    listElements.push_back(element);
}

// Takes the element out of the list only; its object lives on where it was.
void InfiniScrollRect::RemoveElement(const engine::RectTransform* rect) {
    for (std::size_t i = 0; i < listElements.size(); ++i)
        if (listElements[i].rectTransform.Get() == rect) {
            listElements.erase(listElements.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void InfiniScrollRect::RemoveElement(int index) {
    // The index is the present place in the list, which looping changes, not the base index.
    if (index >= 0 && index < static_cast<int>(listElements.size())) listElements.erase(listElements.begin() + index);
}

void InfiniScrollRect::RemoveElement(const ListElement& element) {
    for (std::size_t i = 0; i < listElements.size(); ++i)
        if (&listElements[i] == &element) {
            listElements.erase(listElements.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void InfiniScrollRect::RemoveAllElements() {
    for (const ListElement& element : listElements)
        if (element.gameObject) engine::Destroy(element.gameObject.Get());
    listElements.clear();
}

// The pointer leads into the list's storage, so it is good only until the list next changes. In a
// looping list a wrap during any fixed step is such a change.
InfiniScrollRect::ListElement* InfiniScrollRect::GetElement(const engine::GameObject* go) {
    for (ListElement& element : listElements)
        if (element.gameObject.Get() == go) return &element;
    return nullptr;
}

// ---- Physics --------------------------------------------------------------------------------------------------

float InfiniScrollRect::AxisValue(const ListElement& element) const {
    // The signed distance from the centre along the scroll axis, where 0 means centred.
    const engine::RectTransform* rect = element.rectTransform.Get();
    if (rect == nullptr) return 0.0f;
    return scrollType == ScrollType::Horizontal ? rect->anchoredPosition.x : rect->anchoredPosition.y;
}

int InfiniScrollRect::GetClosestElement() const {
    int best = -1;
    float bestDistance = 0.0f;
    for (std::size_t i = 0; i < listElements.size(); ++i) {
        const ListElement& element = listElements[i];
        // Entries whose object is gone are skipped here and erased by the next layout.
        if (!element.gameObject || !element.rectTransform) continue;
        const float d = std::fabs(AxisValue(element));
        // The strict comparison keeps the earlier of two equally close elements. The result stays
        // -1 when the list has no usable element.
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

void InfiniScrollRect::ClampScroll() {
    // Lets the list move half a spacing beyond its first and last element. With 5 elements 100
    // apart the range is -450 to 50: 0 centres the first and -400 the last. For an empty list both
    // limits are half a spacing.
    const float n = static_cast<float>(listElements.size());
    scrollValue = engine::Mathf::Clamp(scrollValue, spacing * (1.0f - n) - spacing / 2.0f, spacing / 2.0f);
}

void InfiniScrollRect::FixedUpdate() {
    const float step = engine::Time::fixedDeltaTime;
    // Layout comes first, so a scroll change made below is seen one step later. Sound and haptics
    // on a wrap are asked for only above RESPONSE_SPEED, so a slow drift stays quiet.
    AdjustElements(std::fabs(scrollSpeed) > RESPONSE_SPEED);
    // During a spin or with a very long step only the layout runs; scroll value and speed stay as
    // they are.
    if (!scrollingAnimation && step < MAX_PHYSICS_STEP) {
        if (grabbed && interactable) {
            const Vector2 pointer = PointerPosition();
            // On the first step of a drag the old position is set to the present one, so the end
            // of the previous drag does not count as movement.
            if (!touching) {
                touching = true;
                oldTouchPos = pointer;
            }
            touchPos = pointer;
            const float aspect = engine::Screen::height > 0 ? static_cast<float>(engine::Screen::width) /
                                                                  static_cast<float>(engine::Screen::height)
                                                            : 1.0f;
            touchDelta = (pointer - oldTouchPos) * aspect * step;
            oldTouchPos = pointer;
            const bool horizontal = scrollType == ScrollType::Horizontal;
            const float moved = horizontal ? pointer.x - origGrabPos.x : pointer.y - origGrabPos.y;
            // Measured from the grab point instead of added up step by step, so no error builds
            // up. With a grab at 200, a start value of -100 and sensitivity 1, a pointer at 260
            // gives -40.
            scrollValue = preGrabScrollValue + moved * scrollingSensitivity;
            // Replaced on each step by the latest movement: letting go in motion leaves a speed to
            // glide on, while holding still first leaves 0.
            scrollSpeed = (horizontal ? touchDelta.x : touchDelta.y) * slidingFactor;
            if (!loopAround) ClampScroll();
            if (!engine::Input::GetMouseButton(0)) {
                grabbed = false;
                touching = false;
            }
        } else {
            scrollValue += scrollSpeed * step;
            // Takes away a share of the speed per step, so the glide fades out smoothly. At speed
            // 500, damping 2 and a step of 0.02 the list moves 10 and the speed falls to 480.
            scrollSpeed -= scrollSpeed * scrollDamping * step;
            if (!loopAround) ClampScroll();
        }
    }
    // Uses the positions written by this step's layout, so it has to follow AdjustElements.
    closestElement = GetClosestElement();
    if (closestElement >= 0) {
        resting = std::fabs(scrollSpeed) < restingThereshold;
        if (moveToClosestElement) {
            const engine::RectTransform* rect =
                listElements[static_cast<std::size_t>(closestElement)].rectTransform.Get();
            // With snapping on, being slow is not enough: the closest element must also lie within
            // half a spacing of the centre.
            resting = resting && rect != nullptr && rect->anchoredPosition.Magnitude() < spacing / 2.0f;
        }
    }
}

void InfiniScrollRect::AdjustElements(bool useResponse) {
    const float step = engine::Time::fixedDeltaTime;
    listWidth = spacing * static_cast<float>(listElements.size());
    const bool horizontal = scrollType == ScrollType::Horizontal;
    for (std::size_t i = 0; i < listElements.size(); ++i) {
        ListElement& element = listElements[i];
        engine::RectTransform* rect = element.rectTransform.Get();
        if (!element.gameObject || rect == nullptr) {
            // The next entry slides into this index, so the counter steps back. At index 0 the
            // unsigned value wraps round and the loop's increment brings it back to 0.
            listElements.erase(listElements.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
            continue;
        }
        // Counted again on each pass, because an erase may have shortened the list.
        const float n = static_cast<float>(listElements.size());
        const float fi = static_cast<float>(i);
        Vector2 p = rect->anchoredPosition;
        // With spacing 100 and a scroll value of -100, the first three elements lie at -100, 0 and
        // 100.
        const float v = spacing * fi + scrollValue + scrollingAnimOffset;
        (horizontal ? p.x : p.y) = v;
        // Works on the local position before it is stored, since the position effect sets its
        // other axis.
        ApplyEffects(element, p, v);
        // Holds each element to the range that ClampScroll allows, this time with the spin offset
        // included. The effects above have already used the unlimited value.
        if (!loopAround && horizontal)
            p.x = engine::Mathf::Clamp(p.x, -spacing * (n - 1.0f - fi) - spacing / 2.0f, spacing * fi + spacing / 2.0f);
        rect->anchoredPosition = p;
        // The list loops once an element is more than half the list width from the centre: with 5
        // elements 100 apart, beyond 250 either way.
        if (loopAround) {
            const float axis = horizontal ? p.x : p.y;
            if (axis > listWidth / 2.0f)
                WrapForwards(useResponse);
            else if (axis < -listWidth / 2.0f)
                WrapBackwards(useResponse);
        }
    }
    // The closest index dates from the previous step, and the loop above may have erased entries
    // since, hence the range test.
    if (moveToClosestElement && !scrollingAnimation && !grabbed && closestElement >= 0 &&
        closestElement < static_cast<int>(listElements.size())) {
        const float d = AxisValue(listElements[static_cast<std::size_t>(closestElement)]);
        // The pull weakens with distance and reaches zero a full spacing away.
        const float f = std::max(0.0f, spacing - std::fabs(d)) * moveToClosestPower;
        // If the closest element has already passed the centre by more than a fifth of the spacing
        // in the direction of travel, the speed is raised so that the next one can come in. At
        // spacing 100 and positive speed this starts beyond 20. Otherwise the speed is damped so
        // the list can settle.
        if (scrollSpeed > 0.0f && d > 0.2f * spacing)
            scrollSpeed += moveToNextPower * step;
        else if (scrollSpeed < 0.0f && d < -0.2f * spacing)
            scrollSpeed -= moveToNextPower * step;
        else
            scrollSpeed -= scrollSpeed * moveToClosestDamping * step;
        // Always directed at the centre: an element on the positive side lowers the speed, one on
        // the negative side raises it.
        scrollSpeed -= d * f * step;
    }
}

void InfiniScrollRect::ApplyEffects(ListElement& element, Vector2& position, float v) const {
    // Maps the distance to the curves' input, with 0.5 at the centre. At a transformationDistance
    // of 400 an element at 100 gets 0.75, and 0 and 1 lie at -200 and 200. A distance of 0 gives
    // every element the centre value instead of dividing by zero.
    const float t = transformationDistance != 0.0f ? v / transformationDistance + 0.5f : 0.5f;
    const bool horizontal = scrollType == ScrollType::Horizontal;
    // Moves the element across the scroll direction, so it does not disturb the layout along it.
    if (transforming.usePosition)
        (horizontal ? position.y : position.x) =
            transforming.positionCurve.Evaluate(t) * transforming.positionCurveHeight;
    engine::Transform& transform = element.rectTransform->GetTransform();
    if (transforming.useRotation)
        transform.SetLocalRotation(engine::Quaternion::Euler(
            0.0f, 0.0f, transforming.rotationCurve.Evaluate(t) * transforming.rotationCurveHeight));
    if (transforming.useScaling) {
        const float s = transforming.scalingCurve.Evaluate(t) * transforming.scalingCurveHeight;
        transform.SetLocalScale({s, s, s});
    }
    if (coloring.colorElements) {
        const float c = coloring.curve.Evaluate(t);
        // The curve blends from the far colour at 0 to the centre colour at 1. Canvas groups take
        // only the alpha of the two colours.
        if (coloring.coloringType == ColorType::Image) {
            if (engine::Image* image = element.image.Get())
                image->color = engine::Color::Lerp(coloring.farColor, coloring.centerColor, c);
        } else if (coloring.coloringType == ColorType::CanvasGroup) {
            if (engine::CanvasGroup* group = element.canvasGroup.Get())
                group->alpha = engine::Mathf::Lerp(coloring.farColor.a, coloring.centerColor.a, c);
        }
    }
}

// Moves the last element to the front. Every other index rises by one while the scroll value drops
// by one spacing, so those elements stay where they are and only the moved one jumps by a whole
// list width, at the next layout.
void InfiniScrollRect::WrapForwards(bool useResponse) {
    ListElement last = listElements.back();
    listElements.pop_back();
    listElements.insert(listElements.begin(), last);
    scrollValue -= spacing;
    // A drag computes the scroll value from this one, so without the same shift its next step
    // would undo the wrap.
    preGrabScrollValue -= spacing;
    // Follows the same element to its new index: in a list of 5, index 2 becomes 3 and the last,
    // 4, becomes 0.
    if (closestElement >= 0) closestElement = (closestElement + 1) % static_cast<int>(listElements.size());
    if (useResponse) LoopResponse();
}

// The mirror of WrapForwards: the first element goes to the end and the scroll value grows by one
// spacing to make up for the lower indices.
void InfiniScrollRect::WrapBackwards(bool useResponse) {
    ListElement first = listElements.front();
    listElements.erase(listElements.begin());
    listElements.push_back(first);
    scrollValue += spacing;
    preGrabScrollValue += spacing;
    const int n = static_cast<int>(listElements.size());
    // Adding n before subtracting keeps the result from going negative, so index 0 of 5 becomes 4.
    if (closestElement >= 0) closestElement = (closestElement + n - 1) % n;
    if (useResponse) LoopResponse();
}

void InfiniScrollRect::LoopResponse() {
    if (sounds.scroll) PlayClip(sounds.scroll.Get());
    static constexpr IosTapticFeedback::ImpactFeedback IMPACTS[] = {IosTapticFeedback::ImpactFeedback::Light,
                                                                    IosTapticFeedback::ImpactFeedback::Medium,
                                                                    IosTapticFeedback::ImpactFeedback::Heavy};
    // Values 1 to 3 select light, medium and heavy; any other value gives no haptic.
    if (vibration.onScroll >= 1 && vibration.onScroll <= 3) Vibration::Impact(IMPACTS[vibration.onScroll - 1]);
}

void InfiniScrollRect::PlayClip(engine::AudioClip* clip) {
    if (engine::AudioSource* source = sounds.audioSource.Get()) {
        // The assigned source is reused for every clip, so its clip field is overwritten; without
        // a source the clip plays at the list's own position.
        source->clip = clip;
        source->Play();
        return;
    }
    Audio::PlayClipAt(clip, GetTransform().GetPosition(), nullptr, 1.0f, audioSpatialBlend, 1.0f, true);
}

// ---- Jumps and spins ------------------------------------------------------------------------------------------

void InfiniScrollRect::JumpToElement(const ListElement* element) {
    if (element == nullptr) return;
    // Left-over speed would carry the list away from the element again.
    scrollSpeed = 0.0f;
    // The element's place as the next layout puts it: its anchored position may be a fixed step old, and a
    // spin must land exactly on it.
    for (std::size_t i = 0; i < listElements.size(); ++i)
        if (&listElements[i] == element) {
            // Leaves the scroll value at minus the element's place. With spacing 100, index 3,
            // scroll value 40 and no offset the result is -300, and the next layout puts the
            // element at 0.
            scrollValue -= spacing * static_cast<float>(i) + scrollValue + scrollingAnimOffset;
            return;
        }
    // Reached for an element that is not an entry of the list, such as a copy, where only its last
    // position is known.
    scrollValue -= AxisValue(*element);
}

void InfiniScrollRect::JumpToElement(int baseIndex) {
    for (const ListElement& element : listElements)
        if (element.baseIndex == baseIndex) {
            // Return right after the jump; an unknown base index leaves the scroll position as it
            // is.
            JumpToElement(&element);
            return;
        }
}

void InfiniScrollRect::ScrollToElement(int targetIndex, float spinDuration, float spinDistance, float delay) {
    // A request during a spin is dropped, not queued. The sequence test covers the short wait at
    // the start of Spin, when scrollingAnimation is not yet set.
    if (scrollingAnimation || engine::IsSequenceRunning(spinSequence)) return;
    spinSequence = engine::StartSequence(*this, Spin(targetIndex, spinDuration, spinDistance, delay));
}

engine::Sequence InfiniScrollRect::Spin(int targetIndex, float spinDuration, float spinDistance, float delay) {
    co_await engine::WaitSeconds{0.1f};
    // From here on presses, inertia and snapping are off, while the layout goes on and shows the
    // offset.
    scrollingAnimation = true;
    scrollSpeed = 0.0f;
    // Must run before the offset is set, because the jump cancels out any offset present. In the
    // other order the target would end spinDistance away from the centre.
    JumpToElement(targetIndex);
    // Displaces the whole list at once; it stays there through the delay and then rolls back to
    // the target.
    scrollingAnimOffset = spinDistance;
    if (delay > 0.0f) co_await engine::WaitSeconds{delay};
    float t = 0.0f;
    do {
        // Progress per fixed step: with a duration of 2 seconds and a step of 0.02 it grows by
        // 0.01, about 100 steps. A duration of 0 or less finishes in one step.
        t += spinDuration > 0.0f ? engine::Time::fixedDeltaTime / spinDuration : 1.0f;
        scrollingAnimOffset = engine::Mathf::Lerp(spinDistance, 0.0f, scrollingAnimCurve.Evaluate(t));
        co_await engine::FixedStep{};
    } while (t < 1.0f);
    // Set outright, so the target is centred exactly even if the curve does not end at 1.
    scrollingAnimOffset = 0.0f;
    scrollingAnimation = false;
}

// ---- Reflection -----------------------------------------------------------------------------------------------

void InfiniScrollRect::TransformFeatures::Reflect(engine::Reflector<TransformFeatures>& r) {
    r.Field("usePosition", &TransformFeatures::usePosition);
    // The height fields multiply the curve's result, giving units for position, degrees for
    // rotation and a factor for scale.
    r.Field("positionCurveHeight", &TransformFeatures::positionCurveHeight);
    r.Field("positionCurve", &TransformFeatures::positionCurve);
    r.Field("useRotation", &TransformFeatures::useRotation);
    r.Field("rotationCurveHeight", &TransformFeatures::rotationCurveHeight);
    r.Field("rotationCurve", &TransformFeatures::rotationCurve);
    r.Field("useScaling", &TransformFeatures::useScaling);
    r.Field("scalingCurveHeight", &TransformFeatures::scalingCurveHeight);
    r.Field("scalingCurve", &TransformFeatures::scalingCurve);
}

void InfiniScrollRect::ColoringFeatures::Reflect(engine::Reflector<ColoringFeatures>& r) {
    r.Field("coloringType", &ColoringFeatures::coloringType);
    r.Field("colorElements", &ColoringFeatures::colorElements);
    r.Field("centerColor", &ColoringFeatures::centerColor);
    r.Field("farColor", &ColoringFeatures::farColor);
    r.Field("curve", &ColoringFeatures::curve);
}

void InfiniScrollRect::Sounds::Reflect(engine::Reflector<Sounds>& r) {
    r.Field("audioSource", &Sounds::audioSource);
    r.Field("scroll", &Sounds::scroll);
    r.Field("start", &Sounds::start);
    r.Field("stop", &Sounds::stop);
    r.Field("grab", &Sounds::grab);
    r.Field("release", &Sounds::release);
}

void InfiniScrollRect::ScrollVibrations::Reflect(engine::Reflector<ScrollVibrations>& r) {
    r.Field("onScroll", &ScrollVibrations::onScroll);
}

void InfiniScrollRect::Reflect(engine::Reflector<InfiniScrollRect>& r) {
    // Only settings are registered; scroll value, speed and the element list are working state
    // that is built up while running.
    r.Base<engine::Component>();
    r.Field("interactable", &InfiniScrollRect::interactable);
    r.Field("elementHolder", &InfiniScrollRect::elementHolder);
    r.Field("initByUser", &InfiniScrollRect::initByUser);
    r.Field("scrollType", &InfiniScrollRect::scrollType);
    r.Field("loopAround", &InfiniScrollRect::loopAround);
    r.Field("scrollDamping", &InfiniScrollRect::scrollDamping);
    r.Field("spacing", &InfiniScrollRect::spacing);
    r.Field("restingThereshold", &InfiniScrollRect::restingThereshold);
    r.Field("scrollingSensitivity", &InfiniScrollRect::scrollingSensitivity);
    r.Field("slidingFactor", &InfiniScrollRect::slidingFactor);
    r.Field("moveToClosestElement", &InfiniScrollRect::moveToClosestElement);
    r.Field("moveToClosestPower", &InfiniScrollRect::moveToClosestPower);
    r.Field("moveToClosestDamping", &InfiniScrollRect::moveToClosestDamping);
    r.Field("moveToNextPower", &InfiniScrollRect::moveToNextPower);
    r.Field("transformationDistance", &InfiniScrollRect::transformationDistance);
    r.Field("transforming", &InfiniScrollRect::transforming);
    r.Field("coloring", &InfiniScrollRect::coloring);
    r.Field("scrollingAnimCurve", &InfiniScrollRect::scrollingAnimCurve);
    r.Field("mute", &InfiniScrollRect::mute);
    r.Field("audioSpatialBlend", &InfiniScrollRect::audioSpatialBlend);
    r.Field("sounds", &InfiniScrollRect::sounds);
    r.Field("vibration", &InfiniScrollRect::vibration);
    r.Method("Init", &InfiniScrollRect::Init);
    r.Method("BuildList", &InfiniScrollRect::BuildList);
    r.Method("SpinList", &InfiniScrollRect::SpinList);
}

SKYSTILT_REGISTER_TYPE(InfiniScrollRect)

}  // namespace Kelvaro::UI
