#pragma once
// A serialised reference naming one asset by key, loaded only when asked for (the game scene,
// environments). In documents it is {"asset": "key"} (or the bare key string); reading a document
// through the asset store reports keys the store does not know.
#include <string>

#include "engine/core/Reflect.h"

namespace engine {

class AssetReference {
public:
    AssetReference() = default;
    explicit AssetReference(std::string assetKey) : key(std::move(assetKey)) {}

    const std::string& Key() const { return key; }
    /// A key was given (whether the store knows it is AssetStore::KeyExists).
    bool IsSet() const { return !key.empty(); }
    /// Text form for messages.
    std::string ToString() const { return key.empty() ? std::string("(none)") : "[" + key + "]"; }
    bool operator==(const AssetReference&) const = default;

private:
    std::string key;
};

template <>
struct FieldCodec<AssetReference> {
    static void Read(const Json& v, AssetReference& out, ReadContext& ctx);
    static Json Write(const AssetReference& v, WriteContext&);
};

}  // namespace engine
