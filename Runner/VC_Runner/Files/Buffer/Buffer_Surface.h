// The narrow door through which buffers reach surfaces, filled by the graphics side.
#pragma once

#include <cstdint>

#include "Needs.h"

#define BUFFER_SURFACE_HOOKS(NEED, OBSERVER)                                                    \
    NEED(bool, exists, (int32_t surface))                                                       \
    /* Width, height and bytes per pixel of a surface whose texture is ready; false otherwise. */ \
    NEED(bool, describe, (int32_t surface, int32_t * width, int32_t * height, int32_t * pixelSize)) \
    /* The whole surface as rows of width x pixel size bytes, top first, in a memory-manager    \
       block the caller frees; null when it cannot be read back. */                             \
    NEED(uint8_t*, readPixels, (int32_t surface))                                               \
    /* Replaces the whole surface with rows laid out as readPixels gives them. */              \
    NEED(void, writePixels, (int32_t surface, const uint8_t* rows))
struct BufferSurfaceHooks {
    BUFFER_SURFACE_HOOKS(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
BufferSurfaceHooks& Buffer_SurfaceHooks();
