#include "ImageWriter.h"

#include <string>

#include <zlib.h>

namespace datafile {

namespace {

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void put_chunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body) {
    put_be32(out, uint32_t(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), tag, tag + 4);
    out.insert(out.end(), body.begin(), body.end());
    put_be32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

std::vector<uint8_t> encode_png(const std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
    // Each row: filter byte 0, then its pixels' bytes in memory order.
    std::vector<uint8_t> raw(size_t(height) * (size_t(width) * 4 + 1));
    uint8_t* at = raw.data();
    for (int32_t y = 0; y < height; ++y) {
        *at++ = 0;
        const uint32_t* row = pixels.data() + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; ++x, at += 4) {
            const uint32_t p = row[x];
            at[0] = uint8_t(p), at[1] = uint8_t(p >> 8), at[2] = uint8_t(p >> 16), at[3] = uint8_t(p >> 24);
        }
    }
    // The fastest level: a page is mostly runs of one colour, which even it packs to a few
    // percent, and every test world's file is written (and read back) anew.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(size);
    if (compress2(z.data(), &size, raw.data(), uLong(raw.size()), Z_BEST_SPEED) != Z_OK) return {};
    z.resize(size);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    put_be32(ihdr, uint32_t(width));
    put_be32(ihdr, uint32_t(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    put_chunk(out, "IHDR", ihdr);
    put_chunk(out, "IDAT", z);
    put_chunk(out, "IEND", {});
    return out;
}

DemoPage demo_page() {
    DemoPage page;
    page.pixels.assign(size_t(DemoPage::width) * DemoPage::height, 0);
    auto at = [&](int32_t x, int32_t y) -> uint32_t& { return page.pixels[size_t(y) * DemoPage::width + size_t(x)]; };
    // Tiles 1-3: grass over earth, stone, water; each with a one-pixel darker rim.
    const uint32_t fills[3] = {0xFF1F6F3Fu, 0xFF7F7F7Fu, 0xFFBF6F1Fu};
    for (int32_t t = 1; t < 4; ++t)
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
                uint32_t c = fills[t - 1];
                if (t == 1 && y < 4) c = 0xFF2FBF4Fu;  // grass on top: shows flips and turns
                at(16 * t + x, y) = rim ? (c & 0xFF7F7F7Fu) : c;
            }
    // The block sprite: orange with a dark frame and a light corner mark at the top left.
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            const bool rim = x < 2 || y < 2 || x > 29 || y > 29;
            at(64 + x, y) = rim ? 0xFF10305Fu : (x < 8 && y < 8 ? 0xFFE0F0FFu : 0xFF2080F0u);
        }
    // The fallback image: magenta and black squares.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) at(96 + x, y) = ((x / 4 + y / 4) & 1) ? 0xFF000000u : 0xFFFF00FFu;
    return page;
}

}  // namespace datafile
