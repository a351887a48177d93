/*
 * Adds a type check to the engine's asset reference but no data of its own, so reading and writing
 * can go straight through the base codec.
 */
#pragma once
// An asset reference typed to Environment.
#include <string>

#include "engine/assets/AssetReference.h"

namespace engine {
class Object;
}

class AssetReferenceEnvironment : public engine::AssetReference {
public:
    AssetReferenceEnvironment() = default;
    explicit AssetReferenceEnvironment(std::string guid) : engine::AssetReference(std::move(guid)) {}

    /// True when the asset is an Environment.
    static bool ValidateAsset(const engine::Object* asset);
};

// Template specialisations are not inherited, so the derived type needs its own codec even though
// it only forwards.
template <>
struct engine::FieldCodec<AssetReferenceEnvironment> {
    static void Read(const Json& v, AssetReferenceEnvironment& out, ReadContext& ctx) {
        FieldCodec<AssetReference>::Read(v, out, ctx);
    }
    static Json Write(const AssetReferenceEnvironment& v, WriteContext& ctx) {
        return FieldCodec<AssetReference>::Write(v, ctx);
    }
};
