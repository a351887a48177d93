#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context. Keeps Screen::width/height at the drawable
// size. Under SDL_VIDEODRIVER=offscreen it is a hidden surface; with no display, Open fails cleanly.
// Destroy the GL backend (the render module) before the window.
#include <string>

struct SDL_Window;

namespace engine {

class Window {
public:
    struct Settings {
        std::string title = "Skystilt";
        int width = 540;
        int height = 960;
        bool fullscreen = false;
        bool resizable = true;
        bool vsync = true;
        bool hidden = false;
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and makes its context current; false (logged) when SDL or GL is unavailable.
    bool Open(const Settings& settings);
    void Close();
    bool IsOpen() const { return window != nullptr; }

    /// Presents the frame.
    void SwapBuffers();
    /// Re-reads the drawable size into Screen (call after a resize event; SwapBuffers does it too).
    void RefreshSize();
    void SetFullscreen(bool on);
    SDL_Window* Handle() const { return window; }

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
};

}  // namespace engine
