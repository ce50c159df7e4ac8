/*
 * Holds the one definition of each OpenGL function pointer, null at first, and fills them in list
 * order, stopping at the first name SDL can't find.
 */
#include "app/client/GlApi.h"

#include <SDL2/SDL_video.h>

namespace tp::client {

#define TP_GL_DEFINE(type, name) type name = nullptr;
TP_GL_FUNCTIONS(TP_GL_DEFINE)
#undef TP_GL_DEFINE

const char* loadGlApi() {
#define TP_GL_LOAD(type, name)                                          \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));        \
    if (!name) return #name;
    TP_GL_FUNCTIONS(TP_GL_LOAD)
#undef TP_GL_LOAD
    return nullptr;
}

}  // namespace tp::client
