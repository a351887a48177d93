#pragma once
// The settings row that switches the UI language: each tap moves to the next language of the table and keeps
// the choice in the settings record. Its label is a localized text showing the language's own name.
#include "engine/core/Component.h"

class LanguageSelector : public engine::Component {
    SKYSTILT_OBJECT(LanguageSelector)
public:
    void NextLanguage();

    static void Reflect(engine::Reflector<LanguageSelector>& r);
};
