#pragma once
// A wait object for an asset load: a sequence that waits on it resumes once waitWhileFunc stops holding
// (at once when there is none). The asset is in `result` from then on, or nullptr when it did not load.
#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/YieldInstruction.h"

template <class T>
class WaitableAsset : public engine::YieldInstruction {
public:
    engine::Ref<T> result;
    std::function<bool()> waitWhileFunc;

    void SetResult(T* asset) { result = asset; }
    T* Result() const { return result.Get(); }
    bool KeepWaiting() const override { return waitWhileFunc ? waitWhileFunc() : false; }
};
