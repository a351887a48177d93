#pragma once
// A parsed JSON document from the content folder (catalogue types "json" and "scene").
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

class JsonAsset final : public Object {
    SKYSTILT_OBJECT(JsonAsset)
public:
    JsonAsset() : document(std::make_shared<const Json>()) {}
    explicit JsonAsset(std::shared_ptr<const Json> doc) : document(std::move(doc)) {}

    const Json& Document() const { return *document; }
    /// Shares the document without copying it.
    const std::shared_ptr<const Json>& SharedDocument() const { return document; }

    static void Reflect(Reflector<JsonAsset>& r);

private:
    std::shared_ptr<const Json> document;
};

}  // namespace engine
