#pragma once
// The key counter: a row of key icons, one lit per key. Refreshes, shows itself (restarting its auto-hide) and
// pops when the key count refresh event is raised.
#include <vector>

#include "engine/core/Ref.h"
#include "game/ui/HudCounter.h"

namespace engine {
class Image;
}

class KeyCounter : public HudCounter {
    SKYSTILT_OBJECT(KeyCounter)
public:
    /// One per key slot; icon i is lit when more than i keys are counted.
    std::vector<engine::Ref<engine::Image>> keyIcons;

    void Refresh() override;

    /// The count the counter type selects.
    static int Count(CounterType counterType);

    static void Reflect(engine::Reflector<KeyCounter>& r);

protected:
    engine::CallbackList& RefreshEvent() override;
    void OnRefreshEvent() override;
};
