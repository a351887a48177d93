#pragma once
// Keyframed animation: float curves on properties of an object and its children, and events
// that call methods by name on the animated object's components. Document form:
//
//     {"type": "AnimationClip", "length": 0.5, "loop": true,
//      "tracks": [{"path": "Body", "property": "localPosition.y", "linear": true,
//                  "curve": {"keys": [[0, 0], [0.25, 0.2], [0.5, 0]]}},
//                 {"path": "", "type": "CanvasGroup", "property": "alpha", "curve": {"keys": [[0, 0], [0.5, 1]]}}],
//      "events": [{"time": 0.25, "functionName": "Footstep"}]}
//
// A track's `path` is relative to the animated object ("" is the object itself, "a/b" walks
// children by name); `type` names the component (Transform when empty); `property` is one of
// localPosition.x/y/z, localEulerAngles.x/y/z, localScale.x/y/z (Unity's m_LocalPosition.x,
// localEulerAnglesRaw.x and m_LocalScale.x spellings too), "active" on type GameObject, or a
// property of another component (IAnimatableProperty, or a reflected float / colour / vector
// member such as "color.a"). `length` 0 means the last key's time.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/Curve.h"

namespace engine {

class GameObject;

class AnimationClip final : public DataAsset {
    SKYSTILT_OBJECT(AnimationClip)
public:
    /// How legacy Animation plays the clip; Default follows `loop`.
    enum class WrapMode : int { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

    struct Track {
        std::string path;
        std::string type;
        std::string property;
        Curve curve;
        /// Replaces the tangents with straight lines between keys.
        bool linear = false;
        static void Reflect(Reflector<Track>& r) {
            r.Field("path", &Track::path);
            r.Field("type", &Track::type);
            r.Field("property", &Track::property);
            r.Field("curve", &Track::curve);
            r.Field("linear", &Track::linear);
        }
    };
    /// Calls `functionName` on every component of the animated object that reflects a method of that
    /// name; the argument is taken from the parameter matching the method's argument type.
    struct Event {
        float time = 0.0f;
        std::string functionName;
        int intParameter = 0;
        float floatParameter = 0.0f;
        std::string stringParameter;
        static void Reflect(Reflector<Event>& r) {
            r.Field("time", &Event::time);
            r.Field("functionName", &Event::functionName);
            r.Field("intParameter", &Event::intParameter);
            r.Field("floatParameter", &Event::floatParameter);
            r.Field("stringParameter", &Event::stringParameter);
        }
    };

    AnimationClip() = default;

    /// Reads a clip document; problems are logged and the rest still loads.
    static std::unique_ptr<AnimationClip> FromJson(const Json& doc, const std::string& name = "AnimationClip");

    /// Seconds: `length`, or the last key or event time when that is 0.
    float Length() const;
    bool IsLooping() const { return loop || wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }
    /// Clip-local time for an unwrapped play time (wrapped, ping-ponged or clamped).
    float LocalTime(double playTime) const;
    /// Events crossed when play time moves from `from` to `to` (unwrapped, to >= from): times in
    /// (from, to], and also `from` itself when `includeStart`. Played looping, each event comes once per
    /// loop crossed; otherwise once, within the clip's length.
    void CollectEvents(double from, double to, bool includeStart, bool looping, std::vector<const Event*>& out) const;
    /// Sends one event to the components of `target`; the number of methods called.
    static int SendEvent(GameObject& target, const Event& event);

    /// Call after editing tracks or events in code.
    void MarkChanged();
    uint64_t Version() const { return version; }
    /// Tracks with linear tangents applied.
    const std::vector<Track>& PreparedTracks() const;

    bool Validate(std::string& problem) override;

    float length = 0.0f;
    bool loop = false;
    WrapMode wrapMode = WrapMode::Default;
    std::vector<Track> tracks;
    std::vector<Event> events;

    static void Reflect(Reflector<AnimationClip>& r) {
        r.Base<DataAsset>();
        r.Field("length", &AnimationClip::length);
        r.Field("loop", &AnimationClip::loop);
        r.Field("wrapMode", &AnimationClip::wrapMode);
        r.Field("tracks", &AnimationClip::tracks);
        r.Field("events", &AnimationClip::events);
    }

    static constexpr int MAX_LOOPS_PER_STEP = 64;

private:
    void Prepare() const;

    uint64_t version = 1;
    mutable uint64_t preparedVersion = 0;
    mutable std::vector<Track> prepared;
    mutable std::vector<Event> sortedEvents;
    mutable float cachedLength = 0.0f;
};

}  // namespace engine
