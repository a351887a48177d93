#include "engine/render/GlFunctions.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

bool GlFunctions::Load() {
    bool ok = true;
#define SKYSTILT_GL_LOAD(type, member, name)                       \
    member = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
    if (!member) {                                                 \
        Log::Error("OpenGL: missing entry point " #name);          \
        ok = false;                                                \
    }
    SKYSTILT_GL_FUNCTIONS(SKYSTILT_GL_LOAD)
#undef SKYSTILT_GL_LOAD
    // GLX hands out an address for any name, so the extension decides whether the call exists.
    if (SDL_GL_ExtensionSupported("GL_ARB_ES2_compatibility"))
        releaseShaderCompiler =
            reinterpret_cast<PFNGLRELEASESHADERCOMPILERPROC>(SDL_GL_GetProcAddress("glReleaseShaderCompiler"));
    return ok;
}

}  // namespace engine
