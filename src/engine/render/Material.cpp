/*
 * Keeps a material's shader name, render queue and four lists of named values, and answers lookups
 * by name or by integer id. The name-based setters and getters turn the name into an id through
 * Shader::PropertyToID and scan the list of their type with Find. Setters update the entry found
 * or append a new one, while getters fall back to a default value. The drawing side can skip names
 * by passing ids to TryGetVector and FindTexture.
 */
#include "engine/render/Material.h"

#include "engine/render/Shader.h"

namespace engine {

// The cached id is left out of the reflected fields here and in the other property types. An entry
// filled in through reflection keeps id -1 until Find resolves it from the name.
void Material::ColorProperty::Reflect(Reflector<ColorProperty>& r) {
    r.Field("name", &ColorProperty::name);
    r.Field("value", &ColorProperty::value);
}
void Material::FloatProperty::Reflect(Reflector<FloatProperty>& r) {
    r.Field("name", &FloatProperty::name);
    r.Field("value", &FloatProperty::value);
}
void Material::VectorProperty::Reflect(Reflector<VectorProperty>& r) {
    r.Field("name", &VectorProperty::name);
    r.Field("value", &VectorProperty::value);
}
void Material::TextureProperty::Reflect(Reflector<TextureProperty>& r) {
    r.Field("name", &TextureProperty::name);
    r.Field("texture", &TextureProperty::texture);
    r.Field("scale", &TextureProperty::scale);
    r.Field("offset", &TextureProperty::offset);
}

void Material::Reflect(Reflector<Material>& r) {
    r.Field("shader", &Material::shader);
    r.Field("renderQueue", &Material::renderQueue);
    r.Field("colors", &Material::colors);
    r.Field("floats", &Material::floats);
    r.Field("vectors", &Material::vectors);
    r.Field("textures", &Material::textures);
}

Material::Material(std::string shaderName) : shader(std::move(shaderName)) {}

// The name is set separately because CopyPropertiesFrom does not carry it over. Cloning a clone
// adds the suffix again: "Rock (Instance) (Instance)".
std::unique_ptr<Material> Material::Clone() const {
    auto m = std::make_unique<Material>(shader);
    m->CopyPropertiesFrom(*this);
    m->SetName(GetName() + " (Instance)");
    return m;
}

// Replaces the lists instead of merging them, so a property that only this material had is gone
// afterwards.
void Material::CopyPropertiesFrom(const Material& o) {
    shader = o.shader;
    renderQueue = o.renderQueue;
    colors = o.colors;
    floats = o.floats;
    vectors = o.vectors;
    textures = o.textures;
}

void Material::SetShader(std::string shaderName) { shader = std::move(shaderName); }

int Material::GetRenderQueue() const { return renderQueue >= 0 ? renderQueue : Shader::DefaultRenderQueue(shader); }

// Tests the queue in force, so a shader default counts as much as an authored value. The
// comparison is strict: a material exactly at QUEUE_ALPHA_TEST is not transparent.
bool Material::IsTransparent() const { return GetRenderQueue() > Shader::QUEUE_ALPHA_TEST; }

template <class P>
P* Material::Find(std::vector<P>& list, int id) {
    for (P& p : list) {
        // Resolves the id on first contact and keeps it, so later scans compare integers only.
        // With duplicate names the first entry wins.
        if (p.id < 0) p.id = Shader::PropertyToID(p.name);
        if (p.id == id) return &p;
    }
    return nullptr;
}

template <class P>
const P* Material::Find(const std::vector<P>& list, int id) {
    for (const P& p : list) {
        // The id is mutable, so even a const lookup may write to the entry.
        if (p.id < 0) p.id = Shader::PropertyToID(p.name);
        if (p.id == id) return &p;
    }
    return nullptr;
}

bool Material::HasProperty(std::string_view name) const {
    const int id = Shader::PropertyToID(name);
    return Find(colors, id) || Find(floats, id) || Find(vectors, id) || Find(textures, id);
}

void Material::SetColor(std::string_view name, const Color& c) {
    const int id = Shader::PropertyToID(name);
    if (auto* p = Find(colors, id))
        p->value = c;
    else
        colors.push_back({std::string(name), c, id});
}

Color Material::GetColor(std::string_view name) const {
    const auto* p = Find(colors, Shader::PropertyToID(name));
    return p ? p->value : Color::Clear();
}

void Material::SetFloat(std::string_view name, float v) {
    const int id = Shader::PropertyToID(name);
    if (auto* p = Find(floats, id))
        p->value = v;
    else
        floats.push_back({std::string(name), v, id});
}

float Material::GetFloat(std::string_view name) const {
    const auto* p = Find(floats, Shader::PropertyToID(name));
    return p ? p->value : 0.0f;
}

void Material::SetVector(std::string_view name, const Vector4& v) {
    const int id = Shader::PropertyToID(name);
    if (auto* p = Find(vectors, id))
        p->value = v;
    else
        vectors.push_back({std::string(name), v, id});
}

Vector4 Material::GetVector(std::string_view name) const {
    const auto* p = Find(vectors, Shader::PropertyToID(name));
    return p ? p->value : Vector4{};
}

// Leaves scale and offset of an existing entry alone. Passing null keeps the entry, so HasProperty
// still reports it.
void Material::SetTexture(std::string_view name, Texture2D* t) {
    const int id = Shader::PropertyToID(name);
    if (auto* p = Find(textures, id))
        p->texture = t;
    else
        textures.push_back({std::string(name), t, {1, 1}, {}, id});
}

Texture2D* Material::GetTexture(std::string_view name) const {
    const auto* p = Find(textures, Shader::PropertyToID(name));
    return p ? p->texture.Get() : nullptr;
}

// Works before any texture is set: the new entry holds a null texture, and a later SetTexture
// fills it in and keeps this scale.
void Material::SetTextureScale(std::string_view name, Vector2 s) {
    const int id = Shader::PropertyToID(name);
    if (auto* p = Find(textures, id))
        p->scale = s;
    else
        textures.push_back({std::string(name), nullptr, s, {}, id});
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    const auto* p = Find(textures, Shader::PropertyToID(name));
    return p ? p->scale : Vector2{1, 1};
}

void Material::SetTextureOffset(std::string_view name, Vector2 o) {
    const int id = Shader::PropertyToID(name);
    if (auto* p = Find(textures, id))
        p->offset = o;
    else
        textures.push_back({std::string(name), nullptr, {1, 1}, o, id});
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    const auto* p = Find(textures, Shader::PropertyToID(name));
    return p ? p->offset : Vector2{};
}

Color Material::GetMainColor() const {
    // Resolved once per process, so repeated calls skip the name lookup.
    static const int COLOR = Shader::PropertyToID("_Color");
    const auto* p = Find(colors, COLOR);
    return p ? p->value : Color::White();
}

// Searches colours, then floats, then vectors, and the first hit wins if an id is in several
// lists. A float fills all four components: 0.5 gives (0.5, 0.5, 0.5, 0.5). When nothing matches,
// out is left untouched.
bool Material::TryGetVector(int id, Vector4& out) const {
    if (const auto* c = Find(colors, id)) {
        out = {c->value.r, c->value.g, c->value.b, c->value.a};
        return true;
    }
    if (const auto* f = Find(floats, id)) {
        out = {f->value, f->value, f->value, f->value};
        return true;
    }
    if (const auto* v = Find(vectors, id)) {
        out = v->value;
        return true;
    }
    return false;
}

const Material::TextureProperty* Material::FindTexture(int id) const { return Find(textures, id); }

// The one instance is handed out to every caller, so a change to it shows wherever it is used.
// Clone it before editing, as MeshRenderer::GetMaterial does.
Material* Material::Default() {
    // Never freed: shared by every renderer without a material until the process ends.
    static Material* m = [] {
        auto* d = new Material("Standard");
        d->SetName("Default-Material");
        return d;
    }();
    return m;
}

SKYSTILT_REGISTER_TYPE(Material)

}  // namespace engine
