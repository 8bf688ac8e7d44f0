#include <cstddef>
#include <cstdint>

#include "FuzzQuiet.h"
#include "Graphics_TextureScale.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    int w, h;
    PNG_GetSize(data, int(size), &w, &h);
    // The last byte picks a texture scale so halving is fuzzed too.
    GR_Texture_SetGlobalScale(size ? 1 << (data[size - 1] & 3) : 1);
    ReadPNG(data, int(size), &w, &h, true);
    ReadPNG_Release();
    return 0;
}
