#pragma once
// GL object names whose owners were freed. The GL backend deletes the names of its own context at the
// start of its next frame, so meshes and textures may die anywhere (and without a context) without GL
// calls of their own; names of a context that is gone are dropped.
#include <cstdint>
#include <vector>

namespace engine {

class GpuGarbage {
public:
    struct Name {
        uint32_t context;
        uint32_t name;
    };
    static void Buffer(uint32_t context, uint32_t name) {
        if (name) buffers.push_back({context, name});
    }
    static void VertexArray(uint32_t context, uint32_t name) {
        if (name) vertexArrays.push_back({context, name});
    }
    static void Texture(uint32_t context, uint32_t name) {
        if (name) textures.push_back({context, name});
    }

    static inline std::vector<Name> buffers;
    static inline std::vector<Name> vertexArrays;
    static inline std::vector<Name> textures;
};

}  // namespace engine
