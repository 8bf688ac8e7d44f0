/*
 * Probes each input's JPEG size, then decodes the same bytes, up to 1 MiB.
 */
#include <cstddef>
#include <cstdint>

#include "FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    int w, h;
    JPEG_GetSize(data, int(size), &w, &h);
    ReadJPEG_Free(ReadJPEG(data, int(size), &w, &h));
    return 0;
}
