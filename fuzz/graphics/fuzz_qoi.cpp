#include <cstddef>
#include <cstdint>

#include "FuzzQuiet.h"

// Both QOI kinds (plain and bzip2-wrapped) and "RAW " blocks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    int w, h;
    QOI_GetSize(data, int(size), &w, &h);
    ReadQOI_Free(ReadQOI(data, int(size), &w, &h));
    RawImageInfo raw;
    if (RAW_GetInfo(data, int(size), &raw)) {
        // Touch the last declared pixel: the sanitizer checks it lies inside the data.
        const size_t bytes = size_t(raw.width) * raw.height * (raw.format == 11 ? 2 : 4);
        volatile unsigned char last = raw.pixels[bytes - 1];
        (void)last;
    }
    return 0;
}
