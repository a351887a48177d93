#pragma once
// A text file from the content folder (catalogue type "text").
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

class TextAsset final : public Object {
    SKYSTILT_OBJECT(TextAsset)
public:
    TextAsset() = default;
    explicit TextAsset(std::string content) : text(std::move(content)) {}

    const std::string& Text() const { return text; }

    static void Reflect(Reflector<TextAsset>& r);

private:
    std::string text;
};

}  // namespace engine
