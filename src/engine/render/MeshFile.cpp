/*
 * Converts between Mesh objects and the JSON model format, in memory and on disk. Load reads and
 * parses the text, then hands the document to Parse, which checks it, fills the arrays and
 * finishes the mesh. Save does the reverse by writing out what Write builds. On the reading side a
 * problem is logged with the model's name and ends in nullptr, so callers never receive a
 * half-filled mesh.
 */
#include "engine/render/MeshFile.h"

#include <fstream>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/FileIo.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

// 16 x 1,048,576 = 16,777,216 entries, applied to each array separately. It counts single numbers,
// not vertices.
constexpr std::size_t MAX_VALUES = 16u << 20;

// A missing or null key succeeds with out left empty, which is how the optional arrays work. The
// length must divide by group: 7 numbers in groups of 3 leave 1 over and are rejected. After a
// failure out may be partly filled.
bool ReadNumbers(const Json& doc, const char* key, std::size_t group, std::vector<float>& out,
                 const std::string& what) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return true;
    if (!it->is_array() || it->size() % group != 0 || it->size() > MAX_VALUES) {
        Log::Error("Model {0}: '{1}' must be an array of groups of {2} numbers", what, key, group);
        return false;
    }
    out.reserve(it->size());
    for (const auto& v : *it) {
        if (!v.is_number()) {
            Log::Error("Model {0}: '{1}' holds a value that is not a number", what, key);
            return false;
        }
        out.push_back(v.get<float>());
    }
    return true;
}

}  // namespace

std::unique_ptr<Mesh> MeshFile::Parse(const Json& doc, const std::string& what) {
    // The lookup happens only on an object; for other JSON types the end iterator stands in, and
    // the test below rejects the document before using it.
    const auto format = doc.is_object() ? doc.find("format") : doc.end();
    if (!doc.is_object() || format == doc.end() || !format->is_string() || *format != "skystilt-mesh") {
        Log::Error("Model {0}: not a skystilt-mesh document", what);
        return nullptr;
    }
    std::vector<float> pos, nrm, uvs, col;
    if (!ReadNumbers(doc, "positions", 3, pos, what) || !ReadNumbers(doc, "normals", 3, nrm, what) ||
        !ReadNumbers(doc, "uvs", 2, uvs, what) || !ReadNumbers(doc, "colors", 4, col, what))
        return nullptr;
    auto mesh = std::make_unique<Mesh>();
    // Stepping in whole groups is sound because ReadNumbers has already refused lengths that do
    // not divide evenly.
    for (std::size_t i = 0; i < pos.size(); i += 3) mesh->vertices.push_back({pos[i], pos[i + 1], pos[i + 2]});
    for (std::size_t i = 0; i < nrm.size(); i += 3) mesh->normals.push_back({nrm[i], nrm[i + 1], nrm[i + 2]});
    for (std::size_t i = 0; i < uvs.size(); i += 2) mesh->uv.push_back({uvs[i], uvs[i + 1]});
    for (std::size_t i = 0; i < col.size(); i += 4)
        mesh->colors.push_back({col[i], col[i + 1], col[i + 2], col[i + 3]});
    auto tri = doc.find("triangles");
    if (tri == doc.end() || !tri->is_array() || tri->size() > MAX_VALUES) {
        Log::Error("Model {0}: 'triangles' must be an array of indices", what);
        return nullptr;
    }
    for (const auto& v : *tri) {
        // Refuses negative and fractional numbers, and also 1.0, which JSON parsing stores as a
        // float. A document built in memory must hold unsigned values too; Write meets this by
        // storing the uint32_t list directly.
        if (!v.is_number_unsigned()) {
            Log::Error("Model {0}: 'triangles' holds a value that is not an index", what);
            return nullptr;
        }
        mesh->triangles.push_back(v.get<uint32_t>());
    }
    // Needs positions and triangles in place. It skips triangles with out-of-range indices, so it
    // can run before IsValid, which then rejects the mesh for them.
    if (mesh->normals.empty()) mesh->RecalculateNormals();
    // Catches mismatches between arrays, such as 4 positions with 3 normals, or index 4 when there
    // are 4 positions. Absent positions pass only if there are no triangles either.
    if (!mesh->IsValid()) {
        Log::Error("Model {0}: array lengths or triangle indices do not match the {1} positions", what,
                   mesh->vertices.size());
        return nullptr;
    }
    mesh->MarkChanged();
    mesh->SetName(what);
    return mesh;
}

std::unique_ptr<Mesh> MeshFile::Load(const std::filesystem::path& path) {
    std::optional<std::string> text = FileIo::ReadText(path);
    if (!text) {
        Log::Error("Model {0}: cannot open the file", path.string());
        return nullptr;
    }
    // The false argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // next.
    Json doc = Json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error("Model {0}: not valid JSON", path.string());
        return nullptr;
    }
    auto mesh = Parse(doc, path.string());
    // Parse named the mesh after the full path, which suits its log messages. Here it is shortened
    // to the file name without folder or extension: "models/rock.json" becomes "rock".
    if (mesh) mesh->SetName(path.stem().string());
    return mesh;
}

Json MeshFile::Write(const Mesh& m) {
    Json doc = Json::object();
    doc["format"] = "skystilt-mesh";
    doc["version"] = 1;
    Json pos = Json::array(), nrm = Json::array(), uvs = Json::array(), col = Json::array();
    // Inserting the braced list at the end adds three separate numbers, keeping the array flat. A
    // push_back of the same list would add one nested array, which ReadNumbers rejects.
    for (const auto& v : m.vertices) pos.insert(pos.end(), {v.x, v.y, v.z});
    for (const auto& v : m.normals) nrm.insert(nrm.end(), {v.x, v.y, v.z});
    for (const auto& v : m.uv) uvs.insert(uvs.end(), {v.x, v.y});
    for (const auto& c : m.colors) col.insert(col.end(), {c.r, c.g, c.b, c.a});
    doc["positions"] = std::move(pos);
    // Empty optional arrays are omitted. A mesh saved without normals therefore gets computed ones
    // when it is loaded again.
    if (!m.normals.empty()) doc["normals"] = std::move(nrm);
    if (!m.uv.empty()) doc["uvs"] = std::move(uvs);
    if (!m.colors.empty()) doc["colors"] = std::move(col);
    doc["triangles"] = m.triangles;
    return doc;
}

bool MeshFile::Save(const Mesh& mesh, const std::filesystem::path& path) {
    std::ofstream out(path);
    out << Write(mesh).dump();
    if (!out) {
        Log::Error("Model {0}: cannot write the file", path.string());
        return false;
    }
    return true;
}

}  // namespace engine
