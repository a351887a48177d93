#pragma once
// Size of the surface being drawn, in pixels. The window keeps it current; a headless run keeps the
// default portrait size; a screenshot sets it to the shot's size while it renders.
namespace engine {

class Screen {
public:
    static inline int width = 540;
    static inline int height = 960;
    static inline float dpi = 96.0f;
    static inline bool fullScreen = false;

    static float Aspect() { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace engine
