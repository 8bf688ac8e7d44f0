// Frames written as PNG files (a frame dump per presented frame, for tests and inspection):
// each row is filtered against the one above it and the whole deflated by zlib, so a frame of
// large flat areas stays small; the pixels come back exact.
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "Graphics_DisplayM.h"

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The image rows, each behind its filter byte: "up" (the byte minus the one above) from the
// second row on.
std::vector<uint8_t> FilteredRows(const uint8_t* rgba, int32_t width, int32_t height) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = rgba + rowBytes * static_cast<size_t>(y);
        raw.push_back(y == 0 ? 0 : 2);
        if (y == 0) {
            raw.insert(raw.end(), row, row + rowBytes);
            continue;
        }
        const uint8_t* above = row - rowBytes;
        for (size_t i = 0; i < rowBytes; ++i) raw.push_back(static_cast<uint8_t>(row[i] - above[i]));
    }
    return raw;
}

}  // namespace

bool GR_WritePNG(const char* path, const uint8_t* rgba, int32_t width, int32_t height) {
    if (!path || !rgba || width <= 0 || height <= 0) return false;
    const std::vector<uint8_t> raw = FilteredRows(rgba, width, height);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", packed);
    Chunk(file, "IEND", {});
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}
