#pragma once
// Hands the allocator's free pages back to the system a few frames after a big load. A load's
// temporaries (parsed documents, decoded images, the first draws' shader work) are freed by then, but
// glibc keeps freed memory inside its arenas, so without this the resident size stays at the load's
// high point for the rest of the run.
namespace engine {

class HeapRelease {
public:
    /// Frames between a load and the release: the first frames after a load still draw new content.
    static constexpr int SETTLE_FRAMES = 3;

    /// Asks for a release once `frames` more frames have ended (an earlier pending request moves later).
    static void Request(int frames = SETTLE_FRAMES);
    /// Counts one ended frame and releases when a request falls due; the engine calls it after each frame.
    static void EndFrame();
    /// Frames left until the pending release; 0 when none is pending.
    static int PendingFrames();
    /// Releases now; false where the allocator offers no such call.
    static bool Now();
};

}  // namespace engine
