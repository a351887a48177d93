/*
 * Turns authored tracks and events into a prepared copy and answers playback questions from it.
 * Loading fills the public fields; the const queries then call Prepare, which rebuilds the copy,
 * the sorted event list and the cached length only when the version differs from the one last
 * prepared. Code that edits the fields must therefore call MarkChanged, or playback keeps using
 * the old copy. A player maps its running time with LocalTime, gathers the events it passed with
 * CollectEvents and delivers them with SendEvent.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {

std::unique_ptr<AnimationClip> AnimationClip::FromJson(const Json& doc, const std::string& name) {
    auto clip = std::make_unique<AnimationClip>();
    clip->SetName(name);
    // Bad input still yields a named, empty clip and not null.
    if (!doc.is_object()) {
        Log::Error("Animation clip {0}: expected a JSON object", name);
        return clip;
    }
    detail::LoggingReadContext ctx("Animation clip " + name);
    clip->GetTypeInfo()->ReadFields(clip.get(), doc, ctx);
    clip->MarkChanged();
    return clip;
}

void AnimationClip::MarkChanged() { ++version; }

void AnimationClip::Prepare() const {
    // CollectEvents hands out pointers into sortedEvents, so a rebuild here ends their validity.
    if (preparedVersion == version) return;
    preparedVersion = version;
    prepared = tracks;
    for (Track& t : prepared) {
        if (!t.linear) continue;
        auto& keys = t.curve.MutableKeys();
        for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
            // The slope of a segment becomes the outgoing tangent of its first key and the
            // incoming tangent of its second: keys [0, 0], [0.25, 0.2], [0.5, 0] give 0.8, then
            // -0.8. Two keys at the same time get 0 instead of a division by zero.
            const float dt = keys[i + 1].time - keys[i].time;
            const float slope = dt > 0.0f ? (keys[i + 1].value - keys[i].value) / dt : 0.0f;
            keys[i].outTangent = slope;
            keys[i + 1].inTangent = slope;
        }
    }
    sortedEvents = events;
    // Stable, so events that share a time fire in the order they were authored.
    std::stable_sort(sortedEvents.begin(), sortedEvents.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    cachedLength = length;
    if (cachedLength <= 0.0f) {
        for (const Track& t : tracks)
            if (!t.curve.Empty()) cachedLength = std::max(cachedLength, t.curve.Keys().back().time);
        for (const Event& e : events) cachedLength = std::max(cachedLength, e.time);
    }
}

const std::vector<AnimationClip::Track>& AnimationClip::PreparedTracks() const {
    Prepare();
    return prepared;
}

float AnimationClip::Length() const {
    Prepare();
    return cachedLength;
}

float AnimationClip::LocalTime(double playTime) const {
    const float len = Length();
    if (len <= 0.0f) return 0.0f;
    // Tested before the looping case because IsLooping is also true for PingPong.
    if (wrapMode == WrapMode::PingPong) return Mathf::PingPong(static_cast<float>(playTime), len);
    // Floor also brings negative play times into range: with a 0.5 s clip, 1.2 gives 0.2 and -0.1
    // gives 0.4.
    if (IsLooping()) return static_cast<float>(playTime - std::floor(playTime / len) * len);
    return std::clamp(static_cast<float>(playTime), 0.0f, len);
}

void AnimationClip::CollectEvents(double from, double to, bool includeStart, bool looping,
                                  std::vector<const Event*>& out) const {
    Prepare();
    if (sortedEvents.empty() || to < from) return;
    const double len = cachedLength;
    auto crosses = [from, to, includeStart](double t) { return (t > from || (includeStart && t >= from)) && t <= to; };
    if (!looping || len <= 0.0) {
        // Clamping both ends to the length makes the range empty once play time has run past the
        // end, so an event at the very end is not sent again.
        const double a = len > 0.0 ? std::min(from, len) : from;
        const double b = len > 0.0 ? std::min(to, len) : to;
        for (const Event& e : sortedEvents) {
            const double t = e.time;
            if ((t > a || (includeStart && t >= a)) && t <= b) out.push_back(&e);
        }
        return;
    }
    // With a 0.5 s clip and an event at 0.25, moving from 0.7 to 1.3 visits loops 1 and 2 and
    // finds 0.75 and 1.25. The cap bounds the work when one step spans a huge number of loops;
    // later crossings are dropped.
    const double firstLoop = std::floor(from / len);
    const double lastLoop = std::min(std::floor(to / len), firstLoop + MAX_LOOPS_PER_STEP);
    for (double k = firstLoop; k <= lastLoop; k += 1.0) {
        for (const Event& e : sortedEvents)
            if (crosses(k * len + e.time)) out.push_back(&e);
    }
}

int AnimationClip::SendEvent(GameObject& target, const Event& event) {
    Ref<GameObject> alive = &target;
    int called = 0;
    // Index walk: a method may add components; a destroyed target ends the walk.
    for (std::size_t i = 0; alive && i < target.Components().size(); ++i) {
        Component* c = target.Components()[i].get();
        if (!c || !c->IsAlive()) continue;
        const TypeInfo* type = c->GetTypeInfo();
        if (!type || !type->toSelf) continue;
        const MethodInfo* method = type->FindMethod(event.functionName);
        if (!method) continue;
        CallArg arg;
        switch (method->argType) {
            case MethodInfo::ArgType::Int:
                arg = event.intParameter;
                break;
            case MethodInfo::ArgType::Float:
                arg = event.floatParameter;
                break;
            case MethodInfo::ArgType::Bool:
                arg = event.intParameter != 0;
                break;
            case MethodInfo::ArgType::String:
                arg = event.stringParameter;
                break;
            case MethodInfo::ArgType::Object:
                // Events carry no object parameter, so such a method receives null.
                arg = static_cast<Object*>(nullptr);
                break;
            case MethodInfo::ArgType::None:
                break;
        }
        method->invoke(type->toSelf(c), arg);
        ++called;
    }
    return called;
}

bool AnimationClip::Validate(std::string& problem) {
    // Stops at the first problem; the string is left untouched when the clip passes.
    for (const Track& t : tracks) {
        if (t.property.empty()) {
            problem = "a track on \"" + t.path + "\" names no property";
            return false;
        }
        if (t.curve.Empty()) {
            problem = "track " + t.path + "." + t.property + " has no keys";
            return false;
        }
    }
    for (const Event& e : events) {
        if (e.functionName.empty()) {
            problem = "an event at " + std::to_string(e.time) + " s names no function";
            return false;
        }
    }
    return true;
}

SKYSTILT_REGISTER_TYPE(AnimationClip)

}  // namespace engine
