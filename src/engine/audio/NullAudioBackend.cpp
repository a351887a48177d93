/*
 * Simulates voices as clocks in a table of reusable slots, without reading samples. Play fills the
 * first unused slot and returns an id packing slot and generation; calls that take an id resolve
 * it through Find, where a stale id finds nothing. Advance moves the clocks and marks voices as
 * ended, but their slots stay taken until Stop or ReleaseClip frees them.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {
// The low 12 bits of an id hold slot + 1 and the upper 20 the generation: slot 2 in generation 5
// gives 5 * 4096 + 3 = 20483.
constexpr uint32_t SLOT_BITS = 12;
constexpr uint32_t SLOT_MASK = (1u << SLOT_BITS) - 1;
}  // namespace

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) {
    return const_cast<Voice*>(static_cast<const NullAudioBackend*>(this)->Find(id));
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) const {
    if (id == 0) return nullptr;
    // Low bits of 0 wrap to the largest uint32_t here and fail the range check below.
    uint32_t slot = (id & SLOT_MASK) - 1;
    if (slot >= voices.size()) return nullptr;
    const Voice& v = voices[slot];
    return v.used && v.generation == (id >> SLOT_BITS) ? &v : nullptr;
}

AudioBackend::VoiceId NullAudioBackend::Play(const AudioClip& clip, bool, double offsetSeconds,
                                             const VoiceParams& params) {
    std::size_t slot = 0;
    while (slot < voices.size() && voices[slot].used) ++slot;
    if (slot == voices.size()) {
        if (voices.size() >= MAX_VOICES) return 0;
        voices.emplace_back();
    }
    Voice& v = voices[slot];
    v.used = true;
    // A new generation makes ids from the slot's earlier use fail in Find. It wraps within 20 bits
    // and skips 0.
    v.generation = (v.generation + 1) & ((1u << (32 - SLOT_BITS)) - 1);
    if (v.generation == 0) v.generation = 1;
    v.state = VoiceState::Playing;
    v.clipIndex = clip.HandleIndex();
    v.clipGeneration = clip.HandleGeneration();
    v.length = clip.Length();
    v.offset = std::clamp(offsetSeconds, 0.0, v.length);
    v.params = params;
    return (v.generation << SLOT_BITS) | static_cast<uint32_t>(slot + 1);
}

void NullAudioBackend::Stop(VoiceId id) {
    if (Voice* v = Find(id)) {
        v->used = false;
        v->state = VoiceState::Stopped;
    }
}

void NullAudioBackend::SetPaused(VoiceId id, bool paused) {
    Voice* v = Find(id);
    // An ended voice stays ended: unpausing does not revive it.
    if (!v || v->state == VoiceState::Stopped) return;
    v->state = paused ? VoiceState::Paused : VoiceState::Playing;
}

void NullAudioBackend::Update(VoiceId id, const VoiceParams& params) {
    if (Voice* v = Find(id)) v->params = params;
}

AudioBackend::VoiceState NullAudioBackend::State(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->state : VoiceState::Stopped;
}

double NullAudioBackend::Offset(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->offset : 0.0;
}

void NullAudioBackend::Seek(VoiceId id, double seconds) {
    if (Voice* v = Find(id)) v->offset = std::clamp(seconds, 0.0, v->length);
}

void NullAudioBackend::Advance(double realSeconds) {
    if (realSeconds <= 0.0) return;
    for (Voice& v : voices) {
        if (!v.used || v.state != VoiceState::Playing) continue;
        // Negative pitch counts as 0, so the clock holds instead of running backwards.
        v.offset += realSeconds * std::max(0.0f, v.params.pitch);
        if (v.offset < v.length) continue;
        // fmod keeps the overshoot: 2.5 s in a 2 s loop becomes 0.5 s. A zero length is excluded
        // because fmod by 0 gives NaN.
        if (v.params.loop && v.length > 0.0) {
            v.offset = std::fmod(v.offset, v.length);
        } else {
            v.offset = v.length;
            v.state = VoiceState::Stopped;  // stays findable until the owner stops it
        }
    }
}

void NullAudioBackend::ReleaseClip(const AudioClip& clip) {
    for (Voice& v : voices) {
        if (v.used && v.clipIndex == clip.HandleIndex() && v.clipGeneration == clip.HandleGeneration()) {
            v.used = false;
            v.state = VoiceState::Stopped;
        }
    }
}

int NullAudioBackend::ActiveVoices() const {
    return static_cast<int>(std::count_if(voices.begin(), voices.end(),
                                          [](const Voice& v) { return v.used && v.state != VoiceState::Stopped; }));
}

// The result points into voices, so a later Play that grows the vector invalidates it.
const AudioBackend::VoiceParams* NullAudioBackend::Params(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? &v->params : nullptr;
}

}  // namespace engine
