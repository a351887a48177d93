#pragma once
// Fills the text label on the same object from a localization key, optionally changing the case, and refills it
// when the language changes. Without a manager, or with localization off, the label keeps its authored text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ui/TextTransformation.h"

namespace engine {
class Text;
}

namespace Localization {

class LocalizedText : public engine::Component {
    SKYSTILT_OBJECT(LocalizedText)
public:
    std::string key;
    bool updateSelf = true;
    TextTransformation textTransformation = TextTransformation::AsIs;
    engine::Ref<engine::Text> textComponent;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateText(const std::vector<std::string>* vars);
    void UpdateText(const std::string& var);
    /// The label on this object, found on first use.
    engine::Text* TextComponent();

    /// Upper or lower case of UTF-8 text (ASCII and the Latin-1 and Latin Extended-A letters).
    static std::string Transform(std::string_view text, TextTransformation transformation);

    static void Reflect(engine::Reflector<LocalizedText>& r);

private:
    /// The arguments of the last UpdateText, reapplied when the language changes.
    std::vector<std::string> lastVars;
    bool hasVars = false;
    bool started = false;
    int listenerId = 0;
};

}  // namespace Localization
