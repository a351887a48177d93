#pragma once
// Calls its authored callbacks the first time a pawn's collider enters its trigger.
#include <functional>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace GameEvents {

class ExecuteEventOnTrigger : public engine::Component {
    SKYSTILT_OBJECT(ExecuteEventOnTrigger)
public:
    void OnTriggerEnter(engine::Collider& other) override;
    /// Invokes eventToExecute once; later calls do nothing.
    void ExecuteEvent();

    /// The physics layer of the runner's collider.
    static constexpr int PAWN_LAYER = 8;
    /// Whether a collider belongs to a pawn, for the pawn layer to provide. Without it a collider
    /// on PAWN_LAYER counts as a pawn's.
    static inline std::function<bool(const engine::Collider&)> belongsToPawn;

    engine::CallbackList eventToExecute;
    bool eventExecuted = false;

    static void Reflect(engine::Reflector<ExecuteEventOnTrigger>& r);
};

}  // namespace GameEvents
