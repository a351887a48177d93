#pragma once
// Sequences: routines that run across frames, written as C++20 coroutines returning Sequence.
//
//     engine::Sequence Fade(float seconds) {
//         co_await engine::WaitRealSeconds{seconds};
//         ...
//     }
//     handle = engine::StartSequence(*this, Fade(0.35f));
//
// A sequence only runs when started on an owner component; its first step runs inside the
// start call. Each co_await hands a wait instruction to the runner and suspends; the runner
// resumes the coroutine in the phase that instruction names. Awaiting another Sequence runs it
// nested: the parent resumes when the child ends. An exception thrown by a sequence (or by a
// wait's predicate) ends the whole sequence, nested ones included, with a Log::Exception line.
//
// Rules for writing sequences (g++ 12): no capturing coroutine lambdas, no lambda temporaries
// inside co_await (build a capturing predicate in a named local first:
// `WaitUntil ready{[x] { ... }}; co_await std::move(ready);`), no reference parameters. Take
// parameters by value.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/YieldInstruction.h"

namespace engine {

struct NextFrame {};
struct EndOfFrame {};
/// Resumes after the next fixed step's physics.
struct FixedStep {};
/// Game time (scaled; never ends while the time scale is 0).
struct WaitSeconds {
    float seconds = 0.0f;
};
struct WaitRealSeconds {
    float seconds = 0.0f;
};
// The waits below that own something have constructors on purpose: g++ 12 destroys an
// aggregate-initialised temporary with non-trivial members twice when it is the operand of
// co_await (`co_await WaitFor{op}` freed `op` twice). A converting constructor avoids it.
struct WaitUntil {
    WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
struct WaitWhile {
    WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
/// Waits on a YieldInstruction until KeepWaiting() is false.
struct WaitFor {
    WaitFor(std::shared_ptr<const YieldInstruction> i) : instruction(std::move(i)) {}
    std::shared_ptr<const YieldInstruction> instruction;
};

class Sequence;

/// Handle of a running sequence. Empty (false) when it failed to start.
struct SequenceHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return slot != 0; }
    bool operator==(const SequenceHandle&) const = default;
};
/// Waits until another running sequence has ended.
struct WaitForSequence {
    SequenceHandle handle;
};

class Sequence {
public:
    enum class WaitKind : uint8_t {
        None,
        NextFrame,
        EndOfFrame,
        FixedStep,
        Seconds,
        RealSeconds,
        Until,
        While,
        Instruction,
        Nested,
        Handle
    };

    struct Wait {
        WaitKind kind = WaitKind::None;
        float seconds = 0.0f;
        std::function<bool()> predicate;
        std::shared_ptr<const YieldInstruction> instruction;
        SequenceHandle handle;
    };

    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        Wait wait;
        std::unique_ptr<Sequence> nested;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame) { return Set(WaitKind::NextFrame); }
        std::suspend_always await_transform(EndOfFrame) { return Set(WaitKind::EndOfFrame); }
        std::suspend_always await_transform(FixedStep) { return Set(WaitKind::FixedStep); }
        std::suspend_always await_transform(WaitSeconds w) {
            Set(WaitKind::Seconds);
            wait.seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitRealSeconds w) {
            Set(WaitKind::RealSeconds);
            wait.seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            Set(WaitKind::Until);
            wait.predicate = std::move(w.predicate);
            return {};
        }
        std::suspend_always await_transform(WaitWhile w) {
            Set(WaitKind::While);
            wait.predicate = std::move(w.predicate);
            return {};
        }
        std::suspend_always await_transform(WaitFor w) {
            Set(WaitKind::Instruction);
            wait.instruction = std::move(w.instruction);
            return {};
        }
        template <class T>
        requires std::is_base_of_v<YieldInstruction, T> std::suspend_always await_transform(
            std::shared_ptr<T> instruction) {
            Set(WaitKind::Instruction);
            wait.instruction = std::move(instruction);
            return {};
        }
        std::suspend_always await_transform(WaitForSequence w) {
            Set(WaitKind::Handle);
            wait.handle = w.handle;
            return {};
        }
        std::suspend_always await_transform(Sequence&& child);

        /// Clears the last wait; cheap when it held no predicate or instruction.
        void ResetWait() {
            wait.kind = WaitKind::None;
            wait.seconds = 0.0f;
            if (wait.predicate) wait.predicate = nullptr;
            if (wait.instruction) wait.instruction.reset();
            wait.handle = {};
        }

    private:
        std::suspend_always Set(WaitKind k) {
            ResetWait();
            wait.kind = k;
            return {};
        }
    };

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Destroy(); }

    /// False for a default-constructed (missing) sequence.
    bool IsValid() const { return static_cast<bool>(handle); }
    explicit operator bool() const { return IsValid(); }
    bool Done() const { return !handle || handle.done(); }

    /// Runs the coroutine to its next wait. Returns false once it has ended. Exceptions thrown
    /// inside are rethrown here.
    bool Step();
    /// The wait instruction of the last step.
    const Wait& CurrentWait() const { return handle.promise().wait; }
    Wait& CurrentWait() { return handle.promise().wait; }
    /// Takes the child sequence of a Nested wait.
    std::unique_ptr<Sequence> TakeNested() { return std::move(handle.promise().nested); }

private:
    explicit Sequence(Handle h) : handle(h) {}
    void Destroy() {
        if (handle) {
            Handle h = std::exchange(handle, {});
            h.destroy();
        }
    }
    Handle handle;
};

inline std::suspend_always Sequence::promise_type::await_transform(Sequence&& child) {
    Set(WaitKind::Nested);
    nested = std::make_unique<Sequence>(std::move(child));
    return {};
}

inline bool Sequence::Step() {
    if (Done()) return false;
    handle.promise().ResetWait();
    handle.resume();
    if (handle.promise().error) {
        std::exception_ptr e = std::exchange(handle.promise().error, nullptr);
        std::rethrow_exception(e);
    }
    return !handle.done();
}

}  // namespace engine
