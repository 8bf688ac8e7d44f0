/*
 * Probes each input's GIF size, then decodes it; even input lengths pass true last.
 */
#include <cstddef>
#include <cstdint>

#include "FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    int w, h;
    GIF_GetSize(data, int(size), &w, &h);
    ReadGIF_Free(ReadGIF(data, int(size), &w, &h, size % 2 == 0));
    return 0;
}
