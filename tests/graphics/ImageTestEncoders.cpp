/*
 * Builds PNG, GIF, JPEG and QOI-variant files in memory from raw samples, so that decoded pixels
 * can be compared with known input. libpng and giflib write through callbacks that append to the
 * result vector, while libjpeg and bzip2 fill a buffer that is then copied. EncodeQOI has to keep
 * the same running state as a decoder: the previous pixel, the 64-entry colour table and the
 * current run. WrapQOI compresses such a stream behind a second header.
 */
#include "ImageTestEncoders.h"

#include <bzlib.h>
#include <gif_lib.h>
#include <png.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>


// Tiles of 16 x 16 are flat where the tile coordinates add up to a multiple of 3. Elsewhere
// channels wrap at 256: x = 86, y = 0 gives red 258, stored as 2. Pixels with alpha 0 keep their
// colour, so a byte comparison also covers hidden colours.
Bytes TestPattern(int width, int height) {
    Bytes out(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &out[(size_t(y) * width + x) * 4];
            const bool flat = ((x / 16) + (y / 16)) % 3 == 0;
            p[0] = flat ? 40 : (unsigned char)(x * 3 + y);
            p[1] = flat ? 90 : (unsigned char)(y * 5);
            p[2] = flat ? 200 : (unsigned char)(x ^ y);
            p[3] = (x + y) % 7 == 0 ? 0 : 255;
        }
    }
    return out;
}

namespace {
void AppendToBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
}  // namespace

Bytes EncodePNG(const PngParams& params) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("EncodePNG failed");
    }
    png_set_write_fn(png, &out, AppendToBytes, nullptr);
    png_set_IHDR(png, info, params.width, params.height, params.bitDepth, params.colourType,
                 params.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < params.palette.size(); i += 3) palette.push_back({params.palette[i], params.palette[i + 1], params.palette[i + 2]});
    // Palette and alphas have to be set before png_write_info, which writes these chunks.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!params.trns.empty()) png_set_tRNS(png, info, params.trns.data(), int(params.trns.size()), nullptr);
    png_write_info(png, info);
    // The row size comes from the data itself, so packed bit depths need no arithmetic: 13 x 9
    // RGBA is 468 / 9 = 52 bytes. Height must not be 0.
    const size_t rowBytes = params.data.size() / size_t(params.height);
    std::vector<png_bytep> rows(size_t(params.height));
    for (int y = 0; y < params.height; ++y) rows[size_t(y)] = const_cast<png_bytep>(params.data.data() + size_t(y) * rowBytes);
    // Takes the rows of the whole image because Adam7 goes over them once per pass.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes EncodePNG_RGBA(const Bytes& rgba, int width, int height) {
    PngParams params;
    params.width = width, params.height = height, params.data = rgba;
    return EncodePNG(params);
}

namespace {
int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}
}  // namespace

Bytes EncodeGIF(const GifParams& params) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
    if (!gif) throw std::runtime_error("EGifOpen failed");
    // GIF colour tables hold a power of two entries. Three colours (9 bytes) grow the table from 2
    // to 4, and the fourth entry stays black.
    int colours = 2;
    while (colours * 3 < int(params.palette.size())) colours *= 2;
    std::vector<GifColorType> table(size_t(colours), GifColorType{0, 0, 0});
    for (size_t i = 0; i * 3 + 2 < params.palette.size(); ++i)
        table[i] = {params.palette[i * 3], params.palette[i * 3 + 1], params.palette[i * 3 + 2]};
    ColorMapObject* map = GifMakeMapObject(colours, table.data());
    // Selects GIF89a, which the transparency extension needs. The version goes out with the screen
    // descriptor, so it is set first.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, params.width, params.height, 8, 0, params.localPalette ? nullptr : map);
    if (params.transparent >= 0) {
        // Transparency flag, a zero delay in two bytes, then the index. The block applies to the
        // image that follows it.
        const GifByteType gce[4] = {1, 0, 0, GifByteType(params.transparent)};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
    }
    const int w = params.imageWidth ? params.imageWidth : params.width, h = params.imageHeight ? params.imageHeight : params.height;
    EGifPutImageDesc(gif, params.left, params.top, w, h, params.interlace, params.localPalette ? map : nullptr);
    Bytes line(static_cast<size_t>(w));
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    // giflib writes lines in the order given, so the interlaced order is made here: 9 rows go out
    // as 0, 8, 4, 2, 6, 1, 3, 5, 7.
    for (int pass = 0; pass < (params.interlace ? 4 : 1); ++pass) {
        for (int y = params.interlace ? kStart[pass] : 0; y < h; y += params.interlace ? kStep[pass] : 1) {
            std::memcpy(line.data(), params.indices.data() + size_t(y) * w, size_t(w));
            EGifPutLine(gif, line.data(), w);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

Bytes EncodeJPEG(const Bytes& samples, int width, int height, int components, int quality, bool progressive) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates one with malloc and gives its address and size when
    // compression finishes, so it is freed here after the copy.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the input colour space and resets the other settings, so quality and progression come
    // after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(cinfo.next_scanline) * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Width and height are 16-bit little-endian at offsets 4 and 6 of a 12-byte header. A decoder must
// start from the same opaque black pixel and zeroed table: a first pixel of 0, 0, 0, 0 is already
// an index hit on slot 0.
Bytes EncodeQOI(const Bytes& rgba, int width, int height) {
    Bytes out = {0x66, 0x69, 0x6F, 0x71, (unsigned char)width, (unsigned char)(width >> 8), (unsigned char)height,
                 (unsigned char)(height >> 8), 0, 0, 0, 0};
    unsigned char table[64][4] = {};
    unsigned char px[4] = {0, 0, 0, 255};
    const size_t count = size_t(width) * height;
    size_t run = 0;
    // Up to 32 pixels take one byte, 33 to 8224 take two, and longer runs repeat. A run of 40
    // gives n = 7, written as 0x60 0x07.
    auto flushRun = [&] {
        while (run > 0) {
            if (run <= 32) {
                out.push_back((unsigned char)(0x40 | (run - 1)));
                run = 0;
            } else {
                const size_t n = run - 33 < 0x1FFF ? run - 33 : 0x1FFF;
                out.push_back((unsigned char)(0x60 | (n >> 8)));
                out.push_back((unsigned char)n);
                run -= n + 33;
            }
        }
    };
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = &rgba[i * 4];
        if (std::memcmp(p, px, 4) == 0) {
            ++run;
            continue;
        }
        flushRun();
        const int slot = (p[0] ^ p[1] ^ p[2] ^ p[3]) & 63;
        if (std::memcmp(table[slot], p, 4) == 0) {
            out.push_back((unsigned char)slot);
            std::memcpy(px, p, 4);
            continue;
        }
        // Differences wrap at 256, so going from 0 to 255 counts as -1 and still fits the smallest
        // chunk.
        const int dr = (signed char)(p[0] - px[0]), dg = (signed char)(p[1] - px[1]), db = (signed char)(p[2] - px[2]),
                  da = (signed char)(p[3] - px[3]);
        auto fits = [](int v, int bits) { return v >= -(1 << (bits - 1)) && v < (1 << (bits - 1)); };
        if (da == 0 && fits(dr, 2) && fits(dg, 2) && fits(db, 2)) {
            out.push_back((unsigned char)(0x80 | (dr & 3) << 4 | (dg & 3) << 2 | (db & 3)));
        } else if (da == 0 && fits(dr, 5) && fits(dg, 4) && fits(db, 4)) {
            out.push_back((unsigned char)(0xC0 | (dr & 0x1F)));
            out.push_back((unsigned char)((dg & 0xF) << 4 | (db & 0xF)));
        } else if (fits(dr, 5) && fits(dg, 5) && fits(db, 5) && fits(da, 5)) {
            // Twenty bits, the top four in the tag byte: +1 in each channel makes 0x8421, written
            // as E0 84 21.
            const uint32_t v = uint32_t(dr & 0x1F) << 15 | uint32_t(dg & 0x1F) << 10 | uint32_t(db & 0x1F) << 5 | uint32_t(da & 0x1F);
            out.push_back((unsigned char)(0xE0 | v >> 16));
            out.push_back((unsigned char)(v >> 8));
            out.push_back((unsigned char)v);
        } else {
            unsigned char tag = 0xF0;
            for (int c = 0; c < 4; ++c)
                if (p[c] != px[c]) tag |= (unsigned char)(8 >> c);
            out.push_back(tag);
            for (int c = 0; c < 4; ++c)
                if (p[c] != px[c]) out.push_back(p[c]);
        }
        std::memcpy(px, p, 4);
        std::memcpy(table[slot], px, 4);
    }
    // Without this an image that ends in a run would lose its last pixels.
    flushRun();
    return out;
}

Bytes WrapQOI(const Bytes& qoi) {
    // bzip2 asks for 1% plus 600 bytes of room. The size goes in as capacity and comes back as the
    // compressed length.
    Bytes compressed(qoi.size() + qoi.size() / 100 + 600);
    unsigned int size = unsigned(compressed.size());
    if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(compressed.data()), &size,
                                 const_cast<char*>(reinterpret_cast<const char*>(qoi.data())), unsigned(qoi.size()), 9, 0, 0) != BZ_OK)
        throw std::runtime_error("bzip2 failed");
    const uint32_t length = uint32_t(qoi.size());
    // Repeats the inner width and height, then gives the uncompressed length in little-endian
    // order.
    const unsigned char header[12] = {0x32, 0x7A, 0x6F, 0x71, qoi[4], qoi[5], qoi[6], qoi[7], (unsigned char)length,
                                      (unsigned char)(length >> 8), (unsigned char)(length >> 16), (unsigned char)(length >> 24)};
    Bytes out(sizeof header + size);
    std::memcpy(out.data(), header, sizeof header);
    std::memcpy(out.data() + sizeof header, compressed.data(), size);
    return out;
}
