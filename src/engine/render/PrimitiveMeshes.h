#pragma once
// Generators of the built-in primitives, sized like the content expects: cube 1, sphere diameter 1,
// cylinder and capsule of diameter 1 and height 2, plane 10 x 10 in XZ facing up, quad 1 x 1 in XY
// facing -Z (towards a camera looking down +Z).
#include <memory>
#include <string>

namespace engine {

class Mesh;

class PrimitiveMeshes {
public:
    /// A new mesh for a primitive name; nullptr for any other name.
    static std::unique_ptr<Mesh> Create(const std::string& name);

    static std::unique_ptr<Mesh> Cube();
    static std::unique_ptr<Mesh> Sphere(int segments = 24, int rings = 16);
    static std::unique_ptr<Mesh> Cylinder(int segments = 24);
    static std::unique_ptr<Mesh> Capsule(int segments = 24, int rings = 16);
    static std::unique_ptr<Mesh> Plane(int divisions = 10);
    static std::unique_ptr<Mesh> Quad();
};

}  // namespace engine
