#include "engine/seq/SequenceRunner.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Lists carry the generation too, so a slot reused by a new sequence is never resumed for an
// old entry.
uint64_t Pack(uint32_t slot, uint32_t generation) { return (static_cast<uint64_t>(generation) << 32) | slot; }
}  // namespace

SequenceRunner::~SequenceRunner() { Clear(); }

SequenceHandle SequenceRunner::Start(Component& owner, Sequence sequence) {
    if (!sequence.IsValid()) return {};
    if (!owner.IsAlive() || !owner.GetGameObject().ActiveInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '{0}' is inactive!",
                   owner.IsAlive() ? owner.GetGameObject().GetName() : std::string("(destroyed)"));
        return {};
    }
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(records.size());
        records.emplace_back();
    }
    Record& r = records[slot];
    r.generation++;
    r.alive = true;
    r.busy = false;
    r.stopRequested = false;
    r.owner = &owner;
    r.stack.clear();
    r.stack.push_back(std::make_unique<Sequence>(std::move(sequence)));
    owner.sequenceSlots.push_back(slot);
    ++running;
    SequenceHandle handle{slot, r.generation};
    Advance(slot);
    return handle;
}

void SequenceRunner::Advance(uint32_t slot) {
    records[slot].busy = true;
    for (;;) {
        // `records` may grow while the step runs (it can start sequences): index, never hold a reference.
        Sequence* top = records[slot].stack.back().get();
        bool more = false;
        try {
            more = top->Step();
        } catch (const std::exception& e) {
            Log::Exception(std::string("Exception in sequence: ") + e.what());
            records[slot].stopRequested = true;
        } catch (...) {
            Log::Exception("Exception in sequence");
            records[slot].stopRequested = true;
        }
        if (records[slot].stopRequested) break;
        if (!more) {
            records[slot].stack.pop_back();
            if (records[slot].stack.empty()) {
                records[slot].stopRequested = true;
                break;
            }
            continue;  // resume the parent in this same pass
        }
        if (top->CurrentWait().kind == Sequence::WaitKind::Nested) {
            std::unique_ptr<Sequence> child = top->TakeNested();
            if (child && child->IsValid()) records[slot].stack.push_back(std::move(child));
            continue;  // a missing child is nothing to wait for
        }
        if (Schedule(slot)) break;
    }
    records[slot].busy = false;
    if (records[slot].stopRequested) Finish(slot);
}

bool SequenceRunner::Schedule(uint32_t slot) {
    Record& r = records[slot];
    const Sequence::Wait& w = r.stack.back()->CurrentWait();
    r.queuedFrame = Time::frameCount;
    uint64_t entry = Pack(slot, r.generation);
    switch (w.kind) {
        case Sequence::WaitKind::EndOfFrame: endList.push_back(entry); break;
        case Sequence::WaitKind::FixedStep: fixedList.push_back(entry); break;
        case Sequence::WaitKind::Seconds:
            r.resumeAt = Time::time + w.seconds;
            frameList.push_back(entry);
            break;
        case Sequence::WaitKind::RealSeconds:
            r.resumeAt = Time::realtimeSinceStartup + w.seconds;
            frameList.push_back(entry);
            break;
        default: frameList.push_back(entry); break;
    }
    return true;
}

bool SequenceRunner::IsReady(Record& r, bool endOfFrame) {
    if (endOfFrame) return true;
    const Sequence::Wait& w = r.stack.back()->CurrentWait();
    if (w.kind != Sequence::WaitKind::FixedStep && Time::frameCount <= r.queuedFrame) return false;
    switch (w.kind) {
        case Sequence::WaitKind::Seconds: return Time::time >= r.resumeAt;
        case Sequence::WaitKind::RealSeconds: return Time::realtimeSinceStartup >= r.resumeAt;
        case Sequence::WaitKind::Until: return !w.predicate || w.predicate();
        case Sequence::WaitKind::While: return !w.predicate || !w.predicate();
        case Sequence::WaitKind::Instruction: return !w.instruction || !w.instruction->KeepWaiting();
        case Sequence::WaitKind::Handle: return !IsRunning(w.handle);
        default: return true;
    }
}

void SequenceRunner::ResumeList(std::vector<uint64_t>& list, bool endOfFrame) {
    if (list.empty()) return;
    std::vector<uint64_t> batch;
    batch.swap(list);
    std::vector<uint64_t> notReady;
    for (uint64_t entry : batch) {
        uint32_t slot = static_cast<uint32_t>(entry);
        if (slot >= records.size()) continue;
        Record& r = records[slot];
        if (!r.alive || r.generation != static_cast<uint32_t>(entry >> 32) || r.stopRequested || r.stack.empty())
            continue;
        if (!IsReady(r, endOfFrame)) {
            notReady.push_back(entry);
            continue;
        }
        Advance(slot);
    }
    // Waiting entries keep their place ahead of ones queued during this pass.
    if (!notReady.empty()) list.insert(list.begin(), notReady.begin(), notReady.end());
}

void SequenceRunner::ResumeFixedStep() { ResumeList(fixedList, false); }
void SequenceRunner::ResumeFrame() { ResumeList(frameList, false); }
void SequenceRunner::ResumeEndOfFrame() { ResumeList(endList, true); }

void SequenceRunner::Stop(SequenceHandle handle) {
    if (handle.slot == 0 || handle.slot >= records.size()) return;
    Record& r = records[handle.slot];
    if (!r.alive || r.generation != handle.generation) return;
    if (r.busy) {
        r.stopRequested = true;
        return;
    }
    Finish(handle.slot);
}

void SequenceRunner::StopAll(Component& owner) {
    if (owner.sequenceSlots.empty()) return;
    std::vector<uint32_t> slots = owner.sequenceSlots;
    for (uint32_t slot : slots) {
        if (slot >= records.size()) continue;
        Stop({slot, records[slot].generation});
    }
}

bool SequenceRunner::IsRunning(SequenceHandle handle) const {
    if (handle.slot == 0 || handle.slot >= records.size()) return false;
    const Record& r = records[handle.slot];
    return r.alive && r.generation == handle.generation && !r.stopRequested;
}

void SequenceRunner::Finish(uint32_t slot) {
    Record& r = records[slot];
    if (!r.alive) return;
    r.alive = false;
    r.stopRequested = false;
    if (r.owner) std::erase(r.owner->sequenceSlots, slot);
    r.owner = nullptr;
    std::vector<std::unique_ptr<Sequence>> stack = std::move(r.stack);
    r.stack.clear();
    freeSlots.push_back(slot);
    --running;
    // Innermost first: a child's locals go before its parent's. Destructors may start or stop
    // other sequences, so the record is already released.
    while (!stack.empty()) stack.pop_back();
}

void SequenceRunner::Clear() {
    for (uint32_t slot = 1; slot < records.size(); ++slot)
        if (records[slot].alive) {
            records[slot].busy = false;
            Finish(slot);
        }
    fixedList.clear();
    frameList.clear();
    endList.clear();
}

SequenceHandle StartSequence(Component& owner, Sequence sequence) {
    Engine* e = Engine::Current();
    if (!e) return {};
    return e->Sequences().Start(owner, std::move(sequence));
}

void StopSequence(SequenceHandle handle) {
    if (Engine* e = Engine::Current()) e->Sequences().Stop(handle);
}

void StopAllSequences(Component& owner) {
    if (Engine* e = Engine::Current()) e->Sequences().StopAll(owner);
}

bool IsSequenceRunning(SequenceHandle handle) {
    Engine* e = Engine::Current();
    return e && e->Sequences().IsRunning(handle);
}

}  // namespace engine
