/*
 * Keeps one list of OpenGL functions and turns it into whatever code is needed for each of them.
 * The list is a macro that takes another macro and applies it to every type and name pair: here
 * that makes the extern declarations, and in GlApi.cpp the null definitions and the lookups. A
 * context must be current before loadGlApi() runs, and loadGlApi() must return null before
 * anything is called through these pointers. GlWindow::create keeps that order and hands out no
 * window when a name is missing. The pointers are plain globals, so all code in the namespace
 * shares one set, and a later load overwrites it.
 */
#pragma once
// The OpenGL 3.3 core entry points the client uses, loaded through SDL once a
// context exists. Kept in our namespace so no system GL header can clash.
#include <GL/glcorearb.h>

// To add a function, add one row; the declaration, definition and lookup all follow from it. The
// type must be the matching pointer type from glcorearb.h, since the loader casts to it without a
// check, and the name must be spelled exactly as in OpenGL, since it is turned into the string
// that is looked up. Each row but the last ends in a backslash, so a row added at the end needs
// one put after glBlitFramebuffer. Every row is a hard requirement: a single name that isn't found
// makes loadGlApi() fail, so functions beyond 3.3 core would shut out drivers that lack them. Row
// order only decides which missing name is reported.
#define TP_GL_FUNCTIONS(X)                                                  \
    X(PFNGLGETSTRINGPROC, glGetString)                                      \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                  \
    X(PFNGLGETERRORPROC, glGetError)                                        \
    X(PFNGLVIEWPORTPROC, glViewport)                                        \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                    \
    X(PFNGLCLEARPROC, glClear)                                              \
    X(PFNGLENABLEPROC, glEnable)                                            \
    X(PFNGLDISABLEPROC, glDisable)                                          \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                      \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                      \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                      \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                      \
    X(PFNGLCULLFACEPROC, glCullFace)                                        \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                      \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                              \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                    \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                  \
    X(PFNGLFINISHPROC, glFinish)                                            \
    X(PFNGLFLUSHPROC, glFlush)                                              \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                    \
    X(PFNGLDRAWBUFFERPROC, glDrawBuffer)                                    \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                          \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                          \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                    \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                    \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                    \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                    \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                              \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                              \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                  \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)          \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                  \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)              \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                    \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                              \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                  \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                        \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                              \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                    \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                  \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                      \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                              \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                    \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                    \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation)                      \
    X(PFNGLGETUNIFORMFVPROC, glGetUniformfv)                                \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                      \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                      \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                      \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                      \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                      \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv)                        \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                        \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                  \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                  \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                    \
    X(PFNGLGETTEXIMAGEPROC, glGetTexImage)                                  \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                              \
    X(PFNGLTEXPARAMETERFVPROC, glTexParameterfv)                            \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                            \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                              \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                            \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                          \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                          \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)            \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                    \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                        \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                        \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                  \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)          \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                  \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)

namespace tp::client {

// The extern matters: without it each source file that includes this header would define its own
// pointers and the link would fail on duplicates. The storage is in GlApi.cpp. The helper macro is
// undefined right after use, as macros ignore namespaces and would leak into every file that
// includes this one.
#define TP_GL_DECLARE(type, name) extern type name;
// Expands inside the namespace, so the row for glClear becomes "extern PFNGLCLEARPROC glClear;" as
// tp::client::glClear. Code in the namespace can then write plain glClear(...) and goes through
// the pointer. The semicolons come from the helper, so none follows here.
TP_GL_FUNCTIONS(TP_GL_DECLARE)
#undef TP_GL_DECLARE

// Loads every entry point above from the current context. On failure returns
// the name of the first one missing; nothing may be drawn then.
const char* loadGlApi();

}  // namespace tp::client
