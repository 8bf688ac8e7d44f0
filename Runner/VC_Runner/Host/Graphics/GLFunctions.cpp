#include "GLFunctions.h"

bool HostGLFunctions::Load(void* (*lookup)(const char* name)) {
    bool complete = true;
#define HOST_GL_LOAD(type, name)                                     \
    name = reinterpret_cast<type>(lookup(#name));                   \
    complete = complete && name != nullptr;
    HOST_GL_FUNCTIONS(HOST_GL_LOAD)
#undef HOST_GL_LOAD
    return complete;
}
