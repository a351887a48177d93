/*
 * Interns property names as integer ids and keeps one process-wide table of global shader values
 * indexed by those ids. Vectors live in dense arrays that grow on the first write to an id, while
 * vector arrays live in a separate map. Each set or clear raises a version number, so a reader can
 * compare versions to notice a change. A static reset clears the values but leaves the ids alone.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/StaticResets.h"

namespace engine {
namespace {

struct GlobalTable {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
    std::vector<Vector4> values;
    std::vector<bool> present;
    std::unordered_map<int, std::vector<Vector4>> arrays;
    uint64_t version = 1;
};

// Built on the first call, so code that runs during static initialisation can already use it.
GlobalTable& Table() {
    static GlobalTable t;
    return t;
}

// Registering a name does not grow the value arrays, so they can be shorter than the name list,
// and the getters check their own bounds.
void Grow(GlobalTable& t, int id) {
    if (static_cast<int>(t.values.size()) <= id) {
        t.values.resize(id + 1);
        t.present.resize(id + 1, false);
    }
}

}  // namespace

// Ids are handed out in order from 0, and the id is also the index into names. Looking up an
// unknown name registers it, even from a getter.
int Shader::PropertyToID(std::string_view name) {
    GlobalTable& t = Table();
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end()) return it->second;
    const int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    GlobalTable& t = Table();
    return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[id] : none;
}

int Shader::PropertyCount() { return static_cast<int>(Table().names.size()); }

void Shader::SetGlobalVector(int id, const Vector4& v) {
    if (id < 0) return;
    GlobalTable& t = Table();
    Grow(t, id);
    t.values[id] = v;
    t.present[id] = true;
    ++t.version;
}

void Shader::SetGlobalVectorArray(std::string_view name, const std::vector<Vector4>& values) {
    GlobalTable& t = Table();
    const int id = PropertyToID(name);
    auto& a = t.arrays[id];
    a.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(values.size(), 64)));
    ++t.version;
}

Vector4 Shader::GetGlobalVector(int id) {
    GlobalTable& t = Table();
    return id >= 0 && id < static_cast<int>(t.values.size()) ? t.values[id] : Vector4{};
}

Color Shader::GetGlobalColor(std::string_view name) {
    Vector4 v = GetGlobalVector(PropertyToID(name));
    return {v.x, v.y, v.z, v.w};
}

bool Shader::HasGlobal(int id) {
    GlobalTable& t = Table();
    return id >= 0 && id < static_cast<int>(t.present.size()) && t.present[id];
}

const std::vector<Vector4>* Shader::GetGlobalVectorArray(int id) {
    GlobalTable& t = Table();
    auto it = t.arrays.find(id);
    return it == t.arrays.end() ? nullptr : &it->second;
}

// Names and ids stay, so ids held by callers remain valid after a reset.
void Shader::ClearGlobals() {
    GlobalTable& t = Table();
    std::fill(t.values.begin(), t.values.end(), Vector4{});
    std::fill(t.present.begin(), t.present.end(), false);
    t.arrays.clear();
    ++t.version;
}

uint64_t Shader::GlobalsVersion() { return Table().version; }

bool Shader::IsLit(std::string_view n) {
    return !(n.starts_with("Unlit") || n.starts_with("UI") || n.starts_with("Text") || n.starts_with("GUI"));
}

// The match is case-sensitive and works anywhere in the name: "Unlit/Transparent" gives 3000,
// "Unlit/Color" gives 2000.
int Shader::DefaultRenderQueue(std::string_view n) {
    return n.find("Transparent") != std::string_view::npos || n.find("Fade") != std::string_view::npos
               ? QUEUE_TRANSPARENT
               : QUEUE_GEOMETRY;
}

}  // namespace engine

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Engine, "Shader",
                                                      [] { engine::Shader::ClearGlobals(); });
}  // namespace
