#pragma once
// Runs sequences for their owner components and resumes them in the frame phases their waits
// name. Stopping a handle, deactivating the owner's object or destroying the owner destroys the
// coroutine frames at once; a stopped sequence never resumes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/seq/Sequence.h"

namespace engine {

class Component;

class SequenceRunner {
public:
    SequenceRunner() { records.emplace_back(); }
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    /// Starts `sequence` on `owner`, running its first step now. Returns an empty handle when the
    /// owner's object is inactive or the owner is destroyed (logged), or the sequence is missing.
    SequenceHandle Start(Component& owner, Sequence sequence);
    void Stop(SequenceHandle handle);
    void StopAll(Component& owner);
    bool IsRunning(SequenceHandle handle) const;
    std::size_t RunningCount() const { return running; }

    /// Phase entry points, called by the Engine.
    void ResumeFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();
    /// Destroys every sequence (engine shutdown).
    void Clear();

private:
    struct Record {
        uint32_t generation = 0;
        bool alive = false;
        bool busy = false;  // running user code (a step or a wait's predicate): stop is deferred
        bool stopRequested = false;
        Sequence::WaitKind kind = Sequence::WaitKind::None;  // the top's wait, cached when queued
        uint32_t ownerIndex = 0;                             // place in owner->sequenceSlots
        Component* owner = nullptr;
        std::vector<Sequence> stack;  // [0] is the root, back() runs
        double resumeAt = 0.0;
        int64_t queuedFrame = 0;
    };

    void Advance(uint32_t slot);
    /// Reads the top's wait and queues the record in the list of the phase that resumes it.
    void Schedule(uint32_t slot);
    void Finish(uint32_t slot);
    /// Whether a queued record may resume now. Runs wait predicates; one that throws or stops the
    /// sequence ends it (then the record is no longer alive).
    bool IsReady(uint32_t slot, bool endOfFrame);
    void ResumeList(std::vector<uint64_t>& list, bool endOfFrame);
    bool IsCurrent(uint64_t entry) const;

    std::vector<Record> records;  // slot 0 is the empty handle
    std::vector<uint32_t> freeSlots;
    std::vector<uint64_t> fixedList, frameList, endList;  // (generation << 32) | slot
    std::size_t running = 0;
};

/// Starts a sequence on the owner through the current engine's runner.
SequenceHandle StartSequence(Component& owner, Sequence sequence);
void StopSequence(SequenceHandle handle);
void StopAllSequences(Component& owner);
bool IsSequenceRunning(SequenceHandle handle);

}  // namespace engine
