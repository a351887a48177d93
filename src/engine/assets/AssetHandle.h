#pragma once
// A typed view of a LoadHandle: Result() is the loaded object as a T, or nullptr when the load is
// pending, failed, or gave something that is not a T.
#include <functional>
#include <memory>
#include <typeinfo>

#include "engine/assets/LoadHandle.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

namespace engine {

template <class T>
class AssetHandle {
public:
    AssetHandle() = default;
    explicit AssetHandle(std::shared_ptr<LoadHandle> h) : handle(std::move(h)) {}

    bool IsDone() const { return !handle || handle->IsDone(); }
    LoadHandle::Status GetStatus() const { return handle ? handle->GetStatus() : LoadHandle::Status::Failed; }
    /// Done, and the result is a T.
    bool Succeeded() const { return Result() != nullptr; }
    T* Result() const { return handle ? handle->template ResultAs<T>() : nullptr; }
    /// Calls fn with the result (nullptr on failure) once done; inside this call when already done.
    /// A result of another type is logged and passed as nullptr.
    void Completed(std::function<void(T*)> fn) const {
        if (!handle || !fn) return;
        handle->Completed([fn = std::move(fn)](LoadHandle& h) {
            Object* o = h.Result();
            T* t = dynamic_cast<T*>(o);
            if (o && !t) {
                Log::Error("Asset '{0}' is a {1}, not a {2}", h.Key(), o->TypeName(),
                           detail::TypeNameOf(typeid(T).name()));
            }
            fn(t);
        });
    }
    void Release() const {
        if (handle) handle->Release();
    }

    const std::shared_ptr<LoadHandle>& Handle() const { return handle; }
    explicit operator bool() const { return handle != nullptr; }
    /// Lets a sequence write `co_await engine::WaitFor{assetHandle}`.
    operator std::shared_ptr<const YieldInstruction>() const { return handle; }

private:
    std::shared_ptr<LoadHandle> handle;
};

}  // namespace engine
