#include "engine/seq/SequenceRunner.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Assert.h"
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

void LogException(const char* where) {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("Exception in sequence") + where + ": " + e.what());
    } catch (...) {
        Log::Exception(std::string("Exception in sequence") + where);
    }
}
}  // namespace

SequenceRunner::~SequenceRunner() { Clear(); }

SequenceHandle SequenceRunner::Start(Component& owner, Sequence sequence) {
    if (!sequence.IsValid()) return {};
    if (!owner.IsAlive() || owner.destroying || !owner.gameObject) {
        Log::Error("Sequence couldn't be started because its owner component is destroyed");
        return {};
    }
    if (!owner.GetGameObject().ActiveInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '{0}' is inactive!",
                   owner.GetGameObject().GetName());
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
    r.kind = Sequence::WaitKind::None;
    r.owner = &owner;
    r.ownerIndex = static_cast<uint32_t>(owner.sequenceSlots.size());
    r.stack.clear();
    r.stack.push_back(std::move(sequence));
    owner.sequenceSlots.push_back(slot);
    ++running;
    SequenceHandle handle{slot, r.generation};
    Advance(slot);
    return handle;
}

void SequenceRunner::Advance(uint32_t slot) {
    // `records` may grow while user code runs (it can start sequences): index, never hold a
    // reference across a step. The top Sequence lives in this record's stack buffer, which only
    // this function changes, so the pointer stays valid while the record is busy.
    records[slot].busy = true;
    for (;;) {
        Sequence* top = &records[slot].stack.back();
        bool more = false;
        try {
            more = top->Step();
        } catch (...) {
            LogException("");
            records[slot].stopRequested = true;
        }
        if (records[slot].stopRequested) break;
        if (!more) {
            // A finished child resumes its parent in this same loop: no recursion, however deep.
            records[slot].stack.pop_back();
            if (records[slot].stack.empty()) {
                records[slot].stopRequested = true;
                break;
            }
            continue;
        }
        if (top->CurrentWait().kind == Sequence::WaitKind::Nested) {
            std::unique_ptr<Sequence> child = top->TakeNested();
            if (child && child->IsValid()) records[slot].stack.push_back(std::move(*child));
            continue;  // a missing child is nothing to wait for
        }
        Schedule(slot);
        break;
    }
    records[slot].busy = false;
    if (records[slot].stopRequested) Finish(slot);
}

void SequenceRunner::Schedule(uint32_t slot) {
    Record& r = records[slot];
    const Sequence::Wait& w = r.stack.back().CurrentWait();
    r.kind = w.kind;
    r.queuedFrame = Time::frameCount;
    const uint64_t entry = Pack(slot, r.generation);
    switch (w.kind) {
        case Sequence::WaitKind::EndOfFrame:
            endList.push_back(entry);
            break;
        case Sequence::WaitKind::FixedStep:
            fixedList.push_back(entry);
            break;
        case Sequence::WaitKind::Seconds:
            r.resumeAt = Time::time + w.seconds;
            frameList.push_back(entry);
            break;
        case Sequence::WaitKind::RealSeconds:
            r.resumeAt = Time::realtimeSinceStartup + w.seconds;
            frameList.push_back(entry);
            break;
        default:
            frameList.push_back(entry);
            break;
    }
}

bool SequenceRunner::IsCurrent(uint64_t entry) const {
    const uint32_t slot = static_cast<uint32_t>(entry);
    if (slot >= records.size()) return false;
    const Record& r = records[slot];
    return r.alive && r.generation == static_cast<uint32_t>(entry >> 32) && !r.stopRequested && !r.stack.empty();
}

bool SequenceRunner::IsReady(uint32_t slot, bool endOfFrame) {
    if (endOfFrame) return true;
    {
        // Fast path on cached values: no visit to the coroutine frame.
        const Record& r = records[slot];
        if (r.kind != Sequence::WaitKind::FixedStep && Time::frameCount <= r.queuedFrame) return false;
        switch (r.kind) {
            case Sequence::WaitKind::Seconds:
                return Time::time >= r.resumeAt;
            case Sequence::WaitKind::RealSeconds:
                return Time::realtimeSinceStartup >= r.resumeAt;
            case Sequence::WaitKind::Until:
            case Sequence::WaitKind::While:
            case Sequence::WaitKind::Instruction:
            case Sequence::WaitKind::Handle:
                break;
            default:
                return true;
        }
    }
    // User code: the predicate may stop this sequence, start others or throw. The wait lives in the
    // coroutine frame, which stays put while the record is busy.
    const Sequence::Wait& w = records[slot].stack.back().CurrentWait();
    bool ready = false;
    records[slot].busy = true;
    try {
        switch (w.kind) {
            case Sequence::WaitKind::Until:
                ready = !w.predicate || w.predicate();
                break;
            case Sequence::WaitKind::While:
                ready = !w.predicate || !w.predicate();
                break;
            case Sequence::WaitKind::Instruction:
                ready = !w.instruction || !w.instruction->KeepWaiting();
                break;
            case Sequence::WaitKind::Handle:
                ready = !IsRunning(w.handle);
                break;
            default:
                ready = true;
                break;
        }
    } catch (...) {
        LogException(" wait");
        records[slot].stopRequested = true;
    }
    records[slot].busy = false;
    if (records[slot].stopRequested) {
        Finish(slot);
        return false;
    }
    return ready;
}

void SequenceRunner::ResumeList(std::vector<uint64_t>& list, bool endOfFrame) {
    // Walks the list in place: entries that keep waiting are compacted to the front, entries
    // queued during the pass are appended past `count` and wait for the next pass. No allocation
    // once the list has grown to its working size.
    const std::size_t count = list.size();
    std::size_t keep = 0;
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        const uint64_t entry = list[i];
        if (!IsCurrent(entry)) continue;
        const uint32_t slot = static_cast<uint32_t>(entry);
        if (!IsReady(slot, endOfFrame)) {
            if (IsCurrent(entry)) list[keep++] = entry;
            continue;
        }
        if (IsCurrent(entry)) Advance(slot);
    }
    if (count <= list.size())
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(keep), list.begin() + static_cast<std::ptrdiff_t>(count));
    else
        list.resize(std::min(keep, list.size()));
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
    const std::vector<uint32_t> slots = owner.sequenceSlots;
    for (uint32_t slot : slots) {
        if (slot >= records.size() || records[slot].owner != &owner) continue;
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
    r.busy = false;
    r.stopRequested = false;
    if (Component* owner = r.owner) {
        // Swap-remove from the owner's list, so stopping many sequences of one owner stays linear.
        std::vector<uint32_t>& owned = owner->sequenceSlots;
        if (r.ownerIndex < owned.size() && owned[r.ownerIndex] == slot) {
            owned[r.ownerIndex] = owned.back();
            records[owned[r.ownerIndex]].ownerIndex = r.ownerIndex;
            owned.pop_back();
        } else {
            std::erase(owned, slot);
        }
    }
    r.owner = nullptr;
    --running;
    // Innermost first: a child's locals go before its parent's. Their destructors may start or stop
    // other sequences (`records` can grow, so index), and the slot is only reused after this.
    while (!records[slot].stack.empty()) {
        Sequence dying = std::move(records[slot].stack.back());
        records[slot].stack.pop_back();
    }
    freeSlots.push_back(slot);
}

void SequenceRunner::Clear() {
    // Destructors of the frames destroyed here may start new sequences; sweep until none are left.
    for (int pass = 0; pass < 8 && running > 0; ++pass)
        for (uint32_t slot = 1; slot < records.size(); ++slot)
            if (records[slot].alive) Finish(slot);
    fixedList.clear();
    frameList.clear();
    endList.clear();
}

SequenceHandle StartSequence(Component& owner, Sequence sequence) {
    Engine* e = Engine::Current();
    if (!SKYSTILT_ASSERT(e != nullptr, "Sequence couldn't be started: there is no engine")) return {};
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
