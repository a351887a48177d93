// The floor for the game's start-up: a plain SDL2 window with an OpenGL 3.3 core context, the same
// attributes and size as the game's, cleared and swapped once. Prints the milliseconds from main() to
// the end of that first swap, measured the way the game's report measures its start-up.
#include <SDL.h>

#include <chrono>
#include <cstdio>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;
constexpr unsigned GL_COLOR_BUFFER_BIT_VALUE = 0x4000;
using ClearColorFn = void (*)(float, float, float, float);
using ClearFn = void (*)(unsigned);
using FinishFn = void (*)();
}  // namespace

int main(int, char**) {
    const auto start = Clock::now();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare window: no video (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare window: no OpenGL 3.3 core window (%s)\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
    if (!clearColor || !clear || !finish) {
        std::fprintf(stderr, "bare window: OpenGL functions missing\n");
        return 1;
    }
    SDL_PumpEvents();
    clearColor(0.2f, 0.4f, 0.6f, 1.0f);
    clear(GL_COLOR_BUFFER_BIT_VALUE);
    SDL_GL_SwapWindow(window);
    finish();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("bareWindowMs %.3f\n", ms);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
