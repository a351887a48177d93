#pragma once

namespace engine {

/// Something a sequence can wait on: it resumes once KeepWaiting() turns false (checked once
/// per frame, after Update).
class YieldInstruction {
public:
    virtual ~YieldInstruction() = default;
    virtual bool KeepWaiting() const = 0;
};

}  // namespace engine
