/*
 * Converts an asset reference to and from its document form without loading anything, so a key the
 * store does not know is still kept.
 */
#include "engine/assets/AssetReference.h"

#include "engine/assets/DocumentReader.h"

namespace engine {

void FieldCodec<AssetReference>::Read(const Json& v, AssetReference& out, ReadContext& ctx) {
    std::string key;
    if (v.is_null()) {
        out = AssetReference();
        return;
    }
    if (v.is_string()) {
        key = v.get<std::string>();
    } else if (auto it = v.is_object() ? v.find("asset") : v.end(); it != v.end() && it->is_string()) {
        key = it->get<std::string>();
    } else {
        // The reference keeps its earlier value here.
        ctx.Problem("expected {\"asset\": \"key\"}");
        return;
    }
    if (auto* reader = dynamic_cast<DocumentReader*>(&ctx)) reader->CheckAssetKey(key);
    out = AssetReference(std::move(key));
}

Json FieldCodec<AssetReference>::Write(const AssetReference& v, WriteContext&) {
    if (!v.IsSet()) return nullptr;
    // A key that was read as a bare string is written back in the object form.
    return Json{{"asset", v.Key()}};
}

}  // namespace engine
