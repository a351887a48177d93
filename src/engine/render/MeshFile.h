#pragma once
// The model file format: a JSON document
//   {"format": "skystilt-mesh", "version": 1, "positions": [x, y, z, ...], "normals": [...],
//    "uvs": [u, v, ...], "colors": [r, g, b, a, ...], "triangles": [i, j, k, ...]}
// Normals, uvs and colours are optional (missing normals are computed). Triangles wind clockwise
// seen from outside.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Reflect.h"

namespace engine {

class Mesh;

class MeshFile {
public:
    /// Reads a model file; logs what is wrong and returns nullptr for a broken one.
    static std::unique_ptr<Mesh> Load(const std::filesystem::path& path);
    static std::unique_ptr<Mesh> Parse(const Json& doc, const std::string& what);
    static Json Write(const Mesh& mesh);
    static bool Save(const Mesh& mesh, const std::filesystem::path& path);
};

}  // namespace engine
