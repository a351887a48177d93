#pragma once
// The handle of one load in the asset store. Every request for the same key gets the same handle,
// so they share one operation. Handles are used on the main thread only. A sequence waits on one
// with `co_await engine::WaitFor{handle}`.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/YieldInstruction.h"

namespace engine {

class LoadHandle : public YieldInstruction {
public:
    enum class Status : int { Pending = 0, Succeeded = 1, Failed = 2 };

    explicit LoadHandle(std::string assetKey) : key(std::move(assetKey)) {}

    const std::string& Key() const { return key; }
    Status GetStatus() const { return status; }
    bool IsDone() const { return status != Status::Pending; }
    bool Succeeded() const { return status == Status::Succeeded; }
    /// The loaded object; nullptr while pending, after a failure, or once the asset was released.
    Object* Result() const { return result.Get(); }
    template <class T>
    T* ResultAs() const {
        return dynamic_cast<T*>(Result());
    }
    /// Why the load failed (empty otherwise).
    const std::string& Error() const { return error; }

    /// Calls fn once the load is done, on the main thread (in the frame's async phase). When the
    /// load is already done, fn runs inside this call.
    void Completed(std::function<void(LoadHandle&)> fn);
    /// Ends the asset for every user: the store forgets it and destroys the loaded object, so a
    /// later request loads it again. A pending load fails at once.
    void Release();

    bool KeepWaiting() const override { return !IsDone(); }

private:
    friend class AssetStore;

    /// Finishes the handle; callbacks run at the next FireCallbacks.
    void Finish(Object* object, std::string problem);
    /// Runs the callbacks registered so far.
    void FireCallbacks();
    /// Forgets the result (the asset was released).
    void DropResult() { result = nullptr; }

    std::function<void()> releaser;
    std::string key;
    Status status = Status::Pending;
    Ref<Object> result;
    std::string error;
    std::vector<std::function<void(LoadHandle&)>> callbacks;
};

}  // namespace engine
