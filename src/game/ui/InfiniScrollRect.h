#pragma once
// A looping carousel of UI elements: the player drags it, it glides on with damping after release, wraps
// endlessly by moving the element leaving one end to the other, and snaps to the element closest to the
// centre. Each element can be moved off the axis, rotated, scaled and tinted by curves of its distance from
// the centre. A wrap can play a sound and a haptic tick; ScrollToElement spins it onto an element like a
// slot machine. Physics runs in the fixed step; positions are canvas units along the list's axis.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/seq/Sequence.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class AudioClip;
class AudioSource;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace Kelvaro::UI {

class InfiniScrollRect : public engine::Component, public engine::PointerHandler {
    SKYSTILT_OBJECT(InfiniScrollRect)
public:
    enum class ScrollType : int32_t { Horizontal = 0, Vertical = 1 };
    enum class ColorType : int32_t { Image = 0, CanvasGroup = 1 };

    struct ListElement {
        engine::Ref<engine::GameObject> gameObject;
        engine::Ref<engine::RectTransform> rectTransform;
        engine::Vector2 position;
        int baseIndex = 0;
        engine::Ref<engine::Image> image;
        engine::Ref<engine::CanvasGroup> canvasGroup;
    };
    struct TransformFeatures {
        bool usePosition = false;
        float positionCurveHeight = 100.0f;
        engine::Curve positionCurve;
        bool useRotation = false;
        float rotationCurveHeight = 90.0f;
        engine::Curve rotationCurve;
        bool useScaling = false;
        float scalingCurveHeight = 1.0f;
        engine::Curve scalingCurve;
        static void Reflect(engine::Reflector<TransformFeatures>& r);
    };
    struct ColoringFeatures {
        ColorType coloringType = ColorType::Image;
        bool colorElements = false;
        engine::Color centerColor = engine::Color::White();
        engine::Color farColor{1.0f, 1.0f, 1.0f, 0.0f};
        engine::Curve curve;
        static void Reflect(engine::Reflector<ColoringFeatures>& r);
    };
    struct Sounds {
        engine::Ref<engine::AudioSource> audioSource;
        engine::Ref<engine::AudioClip> scroll;
        engine::Ref<engine::AudioClip> start;
        engine::Ref<engine::AudioClip> stop;
        engine::Ref<engine::AudioClip> grab;
        engine::Ref<engine::AudioClip> release;
        static void Reflect(engine::Reflector<Sounds>& r);
    };
    struct ScrollVibrations {
        /// 0 none, 1 light, 2 medium, 3 heavy impact on a wrap.
        int onScroll = 0;
        static void Reflect(engine::Reflector<ScrollVibrations>& r);
    };

    /// Fixed steps at least this long pause dragging and gliding (the layout and snapping go on).
    static constexpr float MAX_PHYSICS_STEP = 0.035f;
    /// Wraps answer with sound and vibration only above this speed.
    static constexpr float RESPONSE_SPEED = 0.5f;

    InfiniScrollRect();

    bool interactable = true;
    engine::Ref<engine::RectTransform> elementHolder;
    bool initByUser = false;
    ScrollType scrollType = ScrollType::Horizontal;
    bool loopAround = true;
    float scrollDamping = 2.0f;
    float spacing = 100.0f;
    float restingThereshold = 50.0f;
    float scrollingSensitivity = 1.0f;
    float slidingFactor = 100.0f;
    bool moveToClosestElement = true;
    float moveToClosestPower = 0.02f;
    float moveToClosestDamping = 1.0f;
    float moveToNextPower = 1000.0f;
    float transformationDistance = 300.0f;
    TransformFeatures transforming;
    ColoringFeatures coloring;
    engine::Curve scrollingAnimCurve;
    bool scrollingAnimation = false;
    float scrollingAnimOffset = 0.0f;
    bool mute = false;
    float audioSpatialBlend = 0.0f;
    Sounds sounds;
    ScrollVibrations vibration;

    bool touching = false;
    engine::Vector2 oldTouchPos;
    engine::Vector2 touchPos;
    engine::Vector2 touchDelta;
    float scrollValue = 0.0f;
    float scrollSpeed = 0.0f;
    bool resting = false;
    std::vector<ListElement> listElements;
    float listWidth = 0.0f;
    engine::Ref<engine::RectTransform> rectTransform;
    bool grabbed = false;
    engine::Vector2 origGrabPos;
    float preGrabScrollValue = 0.0f;
    /// Position in listElements of the element nearest the centre, or -1.
    int closestElement = -1;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnPointerDown(const engine::PointerEvent& e) override;

    /// Builds the list when it is empty.
    void Init();
    /// The elements become the holder's direct children that are UI rectangles, in sibling order.
    void BuildList();
    void AddElement(engine::RectTransform* rect);
    void RemoveElement(const engine::RectTransform* rect);
    void RemoveElement(int index);
    void RemoveElement(const ListElement& element);
    /// Destroys every element's object.
    void RemoveAllElements();
    /// Position in listElements of the element nearest the centre (the first one on a tie), or -1.
    int GetClosestElement() const;
    /// The element whose object is `go`, or nullptr.
    ListElement* GetElement(const engine::GameObject* go);
    /// Moves the first element with that baseIndex to the centre and stops the list.
    void JumpToElement(int baseIndex);
    void JumpToElement(const ListElement* element);
    /// Spins the list onto the element with baseIndex targetIndex (ignored while a spin runs).
    void ScrollToElement(int targetIndex, float spinDuration, float spinDistance, float delay);
    void SpinList(float speed) { scrollSpeed = speed; }
    /// Lays the elements out, wraps them and steers the snap (one fixed step's worth).
    void AdjustElements(bool useResponse);
    /// Grabs at a pointer position in canvas units (what a press on the list does).
    void Grab(engine::Vector2 pointer);
    /// The axis value of an element's anchored position.
    float AxisValue(const ListElement& element) const;

    static void Reflect(engine::Reflector<InfiniScrollRect>& r);

protected:
    /// Called on each wrap while the list moves: plays the scroll clip and the haptic tick.
    virtual void LoopResponse();

private:
    void WrapForwards(bool useResponse);
    void WrapBackwards(bool useResponse);
    void ApplyEffects(ListElement& element, engine::Vector2& position, float v) const;
    void ClampScroll();
    /// The primary pointer in canvas units.
    engine::Vector2 PointerPosition() const;
    void PlayClip(engine::AudioClip* clip);
    engine::Sequence Spin(int targetIndex, float spinDuration, float spinDistance, float delay);

    engine::SequenceHandle spinSequence;
};

}  // namespace Kelvaro::UI
