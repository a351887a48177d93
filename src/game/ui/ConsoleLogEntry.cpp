/*
 * Sets a log line's stripe when it is enabled and fades a white overlay on request.
 */
#include "game/ui/ConsoleLogEntry.h"

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kelvaro {

// Odd sibling indexes get the stripe: 0 is plain, 1 striped. The index is read only here, so later
// reordering does not restripe the line.
void ConsoleLogEntry::OnEnable() {
    if (engine::Image* flash = flashImage.Get()) flash->GetGameObject().SetActive(false);
    if (engine::Image* stripe = background.Get())
        stripe->GetGameObject().SetActive(GetGameObject().GetTransform().GetSiblingIndex() % 2 == 1);
}

engine::Sequence ConsoleLogEntry::Flash() {
    // The local reference lets the steps after a yield work without reading this entry.
    engine::Ref<engine::Image> flash = flashImage;
    if (!flash) co_return;
    flash->GetGameObject().SetActive(true);
    const engine::Color from{1.0f, 1.0f, 1.0f, 0.9f};
    const engine::Color to{1.0f, 1.0f, 1.0f, 0.0f};
    float t = 0.0f;
    while (t < 1.0f) {
        // At 0.02 s per frame t grows by 0.1, so the first step shows alpha 0.81.
        t += engine::Time::unscaledDeltaTime * 5.0f;
        // The image may have been destroyed during the wait.
        if (!flash) co_return;
        flash->color = engine::Color::Lerp(from, to, t);
        co_await engine::NextFrame{};
    }
    if (flash) flash->GetGameObject().SetActive(false);
}

void ConsoleLogEntry::Reflect(engine::Reflector<ConsoleLogEntry>& r) {
    r.Base<engine::Component>();
    r.Field("textField", &ConsoleLogEntry::textField);
    r.Field("background", &ConsoleLogEntry::background);
    r.Field("flashImage", &ConsoleLogEntry::flashImage);
}

SKYSTILT_REGISTER_TYPE(ConsoleLogEntry)

}  // namespace Kelvaro
