#include "PngEncode.h"

#include <zlib.h>

#include <cstddef>
#include <cstring>
#include <limits>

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

// The image rows, each behind its filter byte: with Small, "up" (the byte minus the one above)
// from the second row on; with Fast, none.
std::vector<uint8_t> FilteredRows(const uint8_t* rgba, int32_t width, int32_t height, PngPacking packing) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Sized once and written through a pointer: a byte appended at a time cost more than the
    // packing of a frame dumped every turn.
    std::vector<uint8_t> raw((rowBytes + 1) * static_cast<size_t>(height));
    uint8_t* out = raw.data();
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = rgba + rowBytes * static_cast<size_t>(y);
        const bool up = packing == PngPacking::Small && y > 0;
        *out++ = up ? 2 : 0;
        if (!up) {
            std::memcpy(out, row, rowBytes);
        } else {
            const uint8_t* above = row - rowBytes;
            for (size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<uint8_t>(row[i] - above[i]);
        }
        out += rowBytes;
    }
    return raw;
}

// One IDAT chunk holds the whole stream, and a chunk's length is 31 bits.
constexpr uint64_t kMaxPackedBytes = 0x7FFFFFFFu;

}  // namespace

bool PNG_CanEncode(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return false;
    const uint64_t raw = (uint64_t(width) * 4 + 1) * uint64_t(height);
    return raw <= std::numeric_limits<uLong>::max() && compressBound(uLong(raw)) <= kMaxPackedBytes;
}

std::vector<uint8_t> PNG_Encode(const uint8_t* rgba, int32_t width, int32_t height, PngPacking packing) {
    if (!rgba || !PNG_CanEncode(width, height)) return {};
    const std::vector<uint8_t> raw = FilteredRows(rgba, width, height, packing);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    const int level = packing == PngPacking::Small ? Z_DEFAULT_COMPRESSION : Z_BEST_SPEED;
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK) return {};
    packed.resize(packedSize);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filters, no interlace
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", packed);
    Chunk(file, "IEND", {});
    return file;
}
