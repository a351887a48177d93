#pragma once
// Catalogue types for images: "texture" (a PNG, or any format stb_image reads) and "sprite" (a document
// {"texture": {"asset": "Key"}, "rect": [x, y, w, h], "border": [l, b, r, t], "pivot": [x, y],
// "pixelsPerUnit": 100}; without a rect the sprite covers the whole texture). Registered on
// AssetStore::Shared() when the program starts; RegisterOn plugs them into another store.
namespace engine {

class AssetStore;

class RenderAssetLoaders {
public:
    static void RegisterOn(AssetStore& store);
};

}  // namespace engine
