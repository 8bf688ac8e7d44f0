#include "ImageWriter.h"

#include <array>
#include <string>

namespace datafile {

namespace {

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void put_chunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body) {
    put_be32(out, uint32_t(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), tag, tag + 4);
    out.insert(out.end(), body.begin(), body.end());
    put_be32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> encode_png(const std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
    std::vector<uint8_t> raw;  // filter byte 0, then the row
    raw.reserve(size_t(height) * (size_t(width) * 4 + 1));
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            for (int s = 0; s < 32; s += 8) raw.push_back(uint8_t(p >> s));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        if (last) break;
    }
    put_be32(z, b << 16 | a);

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
