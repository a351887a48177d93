#pragma once
// Shows one of its tips, drawn at random when the loading screen appears, on its text.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

class LoadingTip : public engine::Component {
    SKYSTILT_OBJECT(LoadingTip)
public:
    engine::Ref<engine::Text> text;
    std::vector<std::string> tips;
    /// Put before the tip ("Tip: ").
    std::string prefix;

    void Awake() override;

    static void Reflect(engine::Reflector<LoadingTip>& r);
};
