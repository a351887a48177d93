#include "engine/core/HeapRelease.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/StaticResets.h"

namespace engine {
namespace {
int pendingFrames = 0;

const StaticResets::Registration STATIC_RESET(StaticResets::Layer::Engine, "HeapRelease", [] { pendingFrames = 0; });
}  // namespace

void HeapRelease::Request(int frames) { pendingFrames = std::max({pendingFrames, frames, 1}); }

void HeapRelease::EndFrame() {
    if (pendingFrames == 0 || --pendingFrames > 0) return;
    Now();
}

int HeapRelease::PendingFrames() { return pendingFrames; }

bool HeapRelease::Now() {
#if defined(__GLIBC__)
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}

}  // namespace engine
