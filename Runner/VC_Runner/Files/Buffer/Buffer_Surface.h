// The narrow door through which buffers reach surfaces. The graphics side installs the hooks;
// until then the buffer <-> surface built-ins report that surfaces are not available.
#pragma once

#include <cstdint>

struct BufferSurfaceHooks {
    bool (*exists)(int32_t surface);
    // Width, height and bytes per pixel of a surface whose texture is ready; false otherwise.
    bool (*describe)(int32_t surface, int32_t* width, int32_t* height, int32_t* pixelSize);
    // The whole surface as rows of width x pixel size bytes, top first, in a memory-manager
    // block the caller frees; null when it cannot be read back.
    uint8_t* (*readPixels)(int32_t surface);
    // Replaces the whole surface with rows laid out as readPixels gives them.
    void (*writePixels)(int32_t surface, const uint8_t* rows);
};

// Installs the hooks (copied); null uninstalls them.
void Buffer_SetSurfaceHooks(const BufferSurfaceHooks* hooks);
// The installed hooks, or null while there are none.
const BufferSurfaceHooks* Buffer_GetSurfaceHooks();
