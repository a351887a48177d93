/*
 * Turns the bytes of catalogue assets into textures, meshes, materials and sprites. Loading has
 * two steps: the first prepares a payload from the bytes and the second builds the object from it,
 * so the any_cast in the second must name the type the first stored. Materials and sprites are
 * also given the store, because their documents refer to other assets by key.
 */
#include "engine/render/RenderAssetLoaders.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/DocumentReader.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFile.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// Moves the encoded bytes into the payload as a std::string, the type MakeTexture casts back to;
// decoding waits until then.
bool KeepBytes(std::string& bytes, std::any& payload, std::string&) {
    payload = std::move(bytes);
    return true;
}

bool ParseDocument(std::string& bytes, std::any& payload, std::string& problem) {
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value and shares the failure path with documents that are not objects.
    Json doc = Json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem = "the document must be a JSON object";
        return false;
    }
    payload = std::move(doc);
    return true;
}

std::unique_ptr<Object> MakeMesh(std::any& payload, const AssetLocator::Location& location, std::string& problem) {
    std::unique_ptr<Mesh> mesh = MeshFile::Parse(std::any_cast<Json&>(payload), location.primaryKey);
    if (!mesh) {
        problem = "the model could not be read";
        return nullptr;
    }
    mesh->SetName(location.primaryKey);
    return mesh;
}

/// A material document: the reflected fields of Material ("shader", "renderQueue", "colors", "floats",
/// "vectors", "textures" with texture assets by key). A texture that does not load is logged by the reader
/// and left empty, which draws as white.
std::unique_ptr<Object> MakeMaterial(AssetStore* store, std::any& payload, const AssetLocator::Location& location) {
    // Fields are read into a default-constructed material, and this step has no failure result of
    // its own, which is why the registered lambda ignores its problem argument.
    auto material = std::make_unique<Material>();
    DocumentReader::Options options;
    options.documentKey = location.primaryKey;
    options.store = store;
    DocumentReader reader(std::move(options));
    reader.ReadFields(*TypeOf<Material>(), material.get(), std::any_cast<Json&>(payload));
    material->SetName(location.primaryKey);
    return material;
}

std::unique_ptr<Object> MakeTexture(std::any& payload, const AssetLocator::Location& location, std::string& problem) {
    const auto& bytes = std::any_cast<std::string&>(payload);
    std::unique_ptr<Texture2D> texture =
        Texture2D::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), location.primaryKey);
    if (!texture) {
        problem = "the image could not be decoded";
        return nullptr;
    }
    texture->SetName(location.primaryKey);
    return texture;
}

std::unique_ptr<Object> MakeSprite(AssetStore* store, std::any& payload, const AssetLocator::Location& location,
                                   std::string& problem) {
    const auto& doc = std::any_cast<Json&>(payload);
    auto sprite = std::make_unique<Sprite>();
    DocumentReader::Options options;
    options.documentKey = location.primaryKey;
    options.store = store;
    DocumentReader reader(std::move(options));
    reader.ReadFields(*TypeOf<Sprite>(), sprite.get(), doc);
    const Texture2D* texture = sprite->texture.Get();
    if (texture == nullptr) {
        problem = "the sprite names no loadable texture";
        return nullptr;
    }
    // A rect without a positive width and height counts as absent. For a 256 x 128 texture it
    // becomes (0, 0, 256, 128), which is why the texture has to be resolved first.
    if (sprite->rect.width <= 0.0f || sprite->rect.height <= 0.0f)
        sprite->rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    sprite->SetName(location.primaryKey);
    return sprite;
}

struct SharedStoreRegistration {
    SharedStoreRegistration() { RenderAssetLoaders::RegisterOn(AssetStore::Shared()); }
};

// Being a namespace-scope object, it runs its constructor during static initialisation, when
// statics of other source files may not exist yet.
const SharedStoreRegistration registration;

}  // namespace

void RenderAssetLoaders::RegisterOn(AssetStore& store) {
    store.RegisterLoader("texture", {KeepBytes, MakeTexture});
    store.RegisterLoader("mesh", {ParseDocument, MakeMesh});
    // The lambdas keep this address, so keys inside a document resolve through the store being
    // registered, not through the shared one. The store must stay at that address while its
    // loaders are in use.
    AssetStore* target = &store;
    store.RegisterLoader(
        "material", {ParseDocument, [target](std::any& payload, const AssetLocator::Location& location, std::string&) {
                         return MakeMaterial(target, payload, location);
                     }});
    store.RegisterLoader("sprite", {ParseDocument, [target](std::any& payload, const AssetLocator::Location& location,
                                                            std::string& problem) {
                                        return MakeSprite(target, payload, location, problem);
                                    }});
}

}  // namespace engine
