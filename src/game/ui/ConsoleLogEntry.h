#pragma once
// One line of the developer console's log: striped background by sibling index and a short flash when added.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Kelvaro {

class ConsoleLogEntry : public engine::Component {
    SKYSTILT_OBJECT(ConsoleLogEntry)
public:
    int index = 0;
    engine::Ref<engine::Text> textField;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Image> flashImage;

    void OnEnable() override;
    /// Flashes the line for 0.2 s of real time.
    engine::Sequence Flash();

    static void Reflect(engine::Reflector<ConsoleLogEntry>& r);
};

}  // namespace Kelvaro
