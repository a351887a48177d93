/*
 * Owns the SDL window and its OpenGL context, and publishes the drawable size and full-screen
 * state through Screen. Open sets up video, window and context in that order, and Close undoes it
 * in reverse. The size is read again after each buffer swap, so a resize reaches Screen without
 * event handling here.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"

namespace engine {

Window::~Window() { Close(); }

bool Window::Open(const Settings& s) {
    // A second call keeps the existing window and ignores the new settings.
    if (window) return true;
    // The desktop mouse travels the finger path; real touches make no extra mouse events.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warning("Window: no video ({0})", SDL_GetError());
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    window =
        SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!window) {
        Log::Warning("Window: cannot create a {0} x {1} OpenGL window ({2})", s.width, s.height, SDL_GetError());
        // Close() releases the subsystems only when a window exists, so this path has to do it
        // itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Warning("Window: no OpenGL 3.3 core context ({0})", SDL_GetError());
        // The window exists by now, so Close() can undo everything.
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
    // Vsync is a hint here; the frame pacer keeps the frame rate either way.
    if (s.vsync && SDL_GL_SetSwapInterval(1) != 0) Log::Info("Window: vsync unavailable ({0})", SDL_GetError());
    if (!s.vsync) SDL_GL_SetSwapInterval(0);
    Screen::fullScreen = s.fullscreen;
    RefreshSize();
    Log::Info("Window {0} x {1}{2}", Screen::width, Screen::height, s.fullscreen ? " full screen" : "");
    return true;
}

// Can be called repeatedly, as handles are nulled once released. The context goes before the
// window it was created for, and the subsystem release stays inside the window check to balance
// the one successful init in Open.
void Window::Close() {
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    context = nullptr;
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void Window::RefreshSize() {
    if (!window) return;
    int w = 0, h = 0;
    // Asks for pixels, not window units: at a display scale of 2, a 1280 x 720 window may report
    // 2560 x 1440.
    SDL_GL_GetDrawableSize(window, &w, &h);
    // A zero size keeps the last valid one, so code dividing by Screen's height does not meet a
    // zero from here.
    if (w > 0 && h > 0) {
        Screen::width = w;
        Screen::height = h;
    }
}

void Window::SwapBuffers() {
    if (!window) return;
    SDL_GL_SwapWindow(window);
    RefreshSize();
}

void Window::SetFullscreen(bool on) {
    if (!window) return;
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    Screen::fullScreen = on;
    RefreshSize();
}

}  // namespace engine
