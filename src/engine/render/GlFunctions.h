/*
 * Holds the table of OpenGL calls the backend draws through, as function pointers filled at run
 * time instead of symbols linked from a GL library. One macro list drives it: expanded in the
 * struct it declares the pointers, and expanded again in Load() it looks up their addresses by
 * name. Control therefore runs from a current context, through Load(), to calls made on the
 * members, and a member called before that is a null pointer. GlBackend keeps its own instance and
 * hands it out read-only through Gl().
 */
#pragma once
// The OpenGL 3.3 core entry points the GL backend uses, loaded through SDL once a context is current.
#include <GL/glcorearb.h>

namespace engine {

// Each row gives the pointer type, the member name and the GL name, and X decides what becomes of
// them. The row for glClear declares "PFNGLCLEARPROC clear" in the struct, and in Load() it asks
// SDL for "glClear". A row listed here is required: if its address is null, Load() returns false.
// The type must belong to the name, because Load() uses reinterpret_cast and a wrong pairing still
// compiles. Rows are joined by backslashes, so a // comment inside the list would swallow the rows
// after it.
#define SKYSTILT_GL_FUNCTIONS(X)                                                                                 \
    X(PFNGLGETSTRINGPROC, getString, glGetString)                                                                \
    X(PFNGLGETERRORPROC, getError, glGetError)                                                                   \
    X(PFNGLGETINTEGERVPROC, getIntegerv, glGetIntegerv)                                                          \
    X(PFNGLVIEWPORTPROC, viewport, glViewport)                                                                   \
    X(PFNGLSCISSORPROC, scissor, glScissor)                                                                      \
    X(PFNGLCLEARPROC, clear, glClear)                                                                            \
    X(PFNGLCLEARCOLORPROC, clearColor, glClearColor)                                                             \
    X(PFNGLCLEARDEPTHPROC, clearDepth, glClearDepth)                                                             \
    X(PFNGLENABLEPROC, enable, glEnable)                                                                         \
    X(PFNGLDISABLEPROC, disable, glDisable)                                                                      \
    X(PFNGLBLENDFUNCSEPARATEPROC, blendFuncSeparate, glBlendFuncSeparate)                                        \
    X(PFNGLDEPTHMASKPROC, depthMask, glDepthMask)                                                                \
    X(PFNGLDEPTHFUNCPROC, depthFunc, glDepthFunc)                                                                \
    X(PFNGLCULLFACEPROC, cullFace, glCullFace)                                                                   \
    X(PFNGLFRONTFACEPROC, frontFace, glFrontFace)                                                                \
    X(PFNGLPIXELSTOREIPROC, pixelStorei, glPixelStorei)                                                          \
    X(PFNGLREADPIXELSPROC, readPixels, glReadPixels)                                                             \
    X(PFNGLFINISHPROC, finish, glFinish)                                                                         \
    X(PFNGLCREATESHADERPROC, createShader, glCreateShader)                                                       \
    X(PFNGLSHADERSOURCEPROC, shaderSource, glShaderSource)                                                       \
    X(PFNGLCOMPILESHADERPROC, compileShader, glCompileShader)                                                    \
    X(PFNGLGETSHADERIVPROC, getShaderiv, glGetShaderiv)                                                          \
    X(PFNGLGETSHADERINFOLOGPROC, getShaderInfoLog, glGetShaderInfoLog)                                           \
    X(PFNGLDELETESHADERPROC, deleteShader, glDeleteShader)                                                       \
    X(PFNGLCREATEPROGRAMPROC, createProgram, glCreateProgram)                                                    \
    X(PFNGLATTACHSHADERPROC, attachShader, glAttachShader)                                                       \
    X(PFNGLLINKPROGRAMPROC, linkProgram, glLinkProgram)                                                          \
    X(PFNGLGETPROGRAMIVPROC, getProgramiv, glGetProgramiv)                                                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, getProgramInfoLog, glGetProgramInfoLog)                                        \
    X(PFNGLDELETEPROGRAMPROC, deleteProgram, glDeleteProgram)                                                    \
    X(PFNGLUSEPROGRAMPROC, useProgram, glUseProgram)                                                             \
    X(PFNGLGETACTIVEUNIFORMPROC, getActiveUniform, glGetActiveUniform)                                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, getUniformLocation, glGetUniformLocation)                                     \
    X(PFNGLUNIFORM1IPROC, uniform1i, glUniform1i)                                                                \
    X(PFNGLUNIFORM1FPROC, uniform1f, glUniform1f)                                                                \
    X(PFNGLUNIFORM2FPROC, uniform2f, glUniform2f)                                                                \
    X(PFNGLUNIFORM3FPROC, uniform3f, glUniform3f)                                                                \
    X(PFNGLUNIFORM4FPROC, uniform4f, glUniform4f)                                                                \
    X(PFNGLUNIFORM4FVPROC, uniform4fv, glUniform4fv)                                                             \
    X(PFNGLUNIFORMMATRIX3FVPROC, uniformMatrix3fv, glUniformMatrix3fv)                                           \
    X(PFNGLUNIFORMMATRIX4FVPROC, uniformMatrix4fv, glUniformMatrix4fv)                                           \
    X(PFNGLGENVERTEXARRAYSPROC, genVertexArrays, glGenVertexArrays)                                              \
    X(PFNGLBINDVERTEXARRAYPROC, bindVertexArray, glBindVertexArray)                                              \
    X(PFNGLDELETEVERTEXARRAYSPROC, deleteVertexArrays, glDeleteVertexArrays)                                     \
    X(PFNGLGENBUFFERSPROC, genBuffers, glGenBuffers)                                                             \
    X(PFNGLBINDBUFFERPROC, bindBuffer, glBindBuffer)                                                             \
    X(PFNGLBUFFERDATAPROC, bufferData, glBufferData)                                                             \
    X(PFNGLDELETEBUFFERSPROC, deleteBuffers, glDeleteBuffers)                                                    \
    X(PFNGLVERTEXATTRIBPOINTERPROC, vertexAttribPointer, glVertexAttribPointer)                                  \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, enableVertexAttribArray, glEnableVertexAttribArray)                      \
    X(PFNGLDRAWELEMENTSPROC, drawElements, glDrawElements)                                                       \
    X(PFNGLGENTEXTURESPROC, genTextures, glGenTextures)                                                          \
    X(PFNGLBINDTEXTUREPROC, bindTexture, glBindTexture)                                                          \
    X(PFNGLDELETETEXTURESPROC, deleteTextures, glDeleteTextures)                                                 \
    X(PFNGLTEXIMAGE2DPROC, texImage2D, glTexImage2D)                                                             \
    X(PFNGLTEXPARAMETERIPROC, texParameteri, glTexParameteri)                                                    \
    X(PFNGLACTIVETEXTUREPROC, activeTexture, glActiveTexture)                                                    \
    X(PFNGLGENERATEMIPMAPPROC, generateMipmap, glGenerateMipmap)                                                 \
    X(PFNGLGENFRAMEBUFFERSPROC, genFramebuffers, glGenFramebuffers)                                              \
    X(PFNGLBINDFRAMEBUFFERPROC, bindFramebuffer, glBindFramebuffer)                                              \
    X(PFNGLDELETEFRAMEBUFFERSPROC, deleteFramebuffers, glDeleteFramebuffers)                                     \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, framebufferTexture2D, glFramebufferTexture2D)                               \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, checkFramebufferStatus, glCheckFramebufferStatus)                         \
    X(PFNGLGENRENDERBUFFERSPROC, genRenderbuffers, glGenRenderbuffers)                                           \
    X(PFNGLBINDRENDERBUFFERPROC, bindRenderbuffer, glBindRenderbuffer)                                           \
    X(PFNGLDELETERENDERBUFFERSPROC, deleteRenderbuffers, glDeleteRenderbuffers)                                  \
    X(PFNGLRENDERBUFFERSTORAGEPROC, renderbufferStorage, glRenderbufferStorage)                                  \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, framebufferRenderbuffer, glFramebufferRenderbuffer)                      \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, renderbufferStorageMultisample, glRenderbufferStorageMultisample) \
    X(PFNGLBLITFRAMEBUFFERPROC, blitFramebuffer, glBlitFramebuffer)                                              \
    X(PFNGLDRAWBUFFERPROC, drawBuffer, glDrawBuffer)                                                             \
    X(PFNGLREADBUFFERPROC, readBuffer, glReadBuffer)

// A plain set of addresses that owns no GL object, so copying or destroying it makes no GL call.
// Load() does not stop at the first missing name: it logs that one and goes on, so a single run
// reports every gap, and after a false result some members can be set while others are still null.
// Because the addresses come from the context that was current during Load(), and on some
// platforms are valid just for that context, a new context needs a new Load().
struct GlFunctions {
// Turns one row into one member, for example "PFNGLVIEWPORTPROC viewport = nullptr;". The name
// parameter is unused here but has to stay, since the list passes three arguments to whatever
// macro it is given and the loading macro needs the GL name as text. The semicolon belongs to this
// macro because the list puts no separator between its rows. The helper is undefined right after
// use, while the list itself stays defined for GlFunctions.cpp to expand.
#define SKYSTILT_GL_DECLARE(type, member, name) type member = nullptr;
    // Declares the required entry points in list order, so a new call needs just a new row above
    // and no edit here or in Load(). An entry point that a 3.3 context may lack does not belong in
    // the list, as its absence would make the whole load fail. It is declared by hand below, like
    // releaseShaderCompiler, which Load() looks up after an extension check without touching the
    // result; callers have to test such a pointer for null before calling it.
    SKYSTILT_GL_FUNCTIONS(SKYSTILT_GL_DECLARE)
#undef SKYSTILT_GL_DECLARE
    /// Optional (OpenGL 4.1 or ARB_ES2_compatibility): nullptr where the context lacks it.
    PFNGLRELEASESHADERCOMPILERPROC releaseShaderCompiler = nullptr;

    /// Loads every entry point from the current context; false (with the missing name logged) on failure.
    bool Load();
};

}  // namespace engine
