#pragma once
// An asset reference that accepts an asset of type T (or derived), or a scene-object template that carries a
// component of type T. It never accepts an asset by path.
#include <string>

#include "engine/assets/AssetReference.h"
#include "engine/core/GameObject.h"

template <class T>
class AssetReferenceComponent : public engine::AssetReference {
public:
    AssetReferenceComponent() = default;
    explicit AssetReferenceComponent(std::string guid) : engine::AssetReference(std::move(guid)) {}

    static bool ValidateAsset(const engine::Object* asset) {
        if (asset == nullptr) return false;
        if (dynamic_cast<const T*>(asset) != nullptr) return true;
        if (const auto* go = dynamic_cast<const engine::GameObject*>(asset)) return go->GetComponent<T>() != nullptr;
        return false;
    }
    static bool ValidateAsset(const std::string& path) {
        (void)path;
        return false;
    }
};

template <class T>
struct engine::FieldCodec<AssetReferenceComponent<T>> {
    static void Read(const Json& v, AssetReferenceComponent<T>& out, ReadContext& ctx) {
        FieldCodec<AssetReference>::Read(v, out, ctx);
    }
    static Json Write(const AssetReferenceComponent<T>& v, WriteContext& ctx) {
        return FieldCodec<AssetReference>::Write(v, ctx);
    }
};
