// Writes small valid images of every kind as starting corpora: <dir>/<kind>/<name>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ImageTestEncoders.h"

namespace {
// Makes the kind's folder on demand, so callers need no setup. The stream is a temporary: the file
// is flushed and closed when the statement ends.
void Write(const std::filesystem::path& dir, const std::string& kind, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(dir / kind);
    std::ofstream(dir / kind / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    const Bytes rgba = TestPattern(24, 17);
    Write(dir, "png", "rgba", EncodePNG_RGBA(rgba, 24, 17));
    PngParams interlaced;
    interlaced.width = 24, interlaced.height = 17, interlaced.data = rgba, interlaced.interlace = true;
    Write(dir, "png", "interlaced", EncodePNG(interlaced));
    PngParams palette;
    palette.width = 8, palette.height = 4, palette.colourType = 3, palette.bitDepth = 2;
    // At 2 bits a pixel a row of 8 takes 2 bytes, so 4 rows need 8. 0x1B is 00 01 10 11: each byte
    // holds the indices 0, 1, 2, 3.
    palette.palette = {1, 2, 3, 4, 5, 6, 7, 8, 9}, palette.trns = {0, 128}, palette.data.assign(8, 0x1B);
    Write(dir, "png", "palette", EncodePNG(palette));
    PngParams gray16;
    // 3 x 2 samples of two bytes each make 12.
    gray16.width = 3, gray16.height = 2, gray16.colourType = 0, gray16.bitDepth = 16, gray16.data.assign(12, 0x80);
    Write(dir, "png", "gray16", EncodePNG(gray16));

    GifParams gif;
    gif.width = 24, gif.height = 17, gif.palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}, gif.transparent = 3;
    // Integer division makes the steps uneven: i from 0 to 5 gives 0, 1, 2, 0, 1, 3, so the
    // transparent index 3 occurs too.
    for (int i = 0; i < 24 * 17; ++i) gif.indices.push_back((unsigned char)((i * 7 / 5) % 4));
    Write(dir, "gif", "plain", EncodeGIF(gif));
    // Size, pixels and transparent index carry over from the plain file.
    gif.interlace = true, gif.localPalette = true;
    Write(dir, "gif", "interlaced", EncodeGIF(gif));

    Bytes rgb, gray;
    // Alpha is dropped, and gray keeps the red sample alone.
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]}), gray.push_back(rgba[i]);
    Write(dir, "jpeg", "baseline", EncodeJPEG(rgb, 24, 17, 3));
    Write(dir, "jpeg", "progressive", EncodeJPEG(rgb, 24, 17, 3, 75, true));
    Write(dir, "jpeg", "gray", EncodeJPEG(gray, 24, 17, 1));

    const Bytes qoi = EncodeQOI(rgba, 24, 17);
    Write(dir, "qoi", "plain", qoi);
    Write(dir, "qoi", "wrapped", WrapQOI(qoi));
    // The tag is followed by 2, 2 and 1 as little-endian 32-bit numbers. It is filed under qoi
    // because fuzz_qoi also tries its input as a RAW block.
    Bytes raw = {'R', 'A', 'W', ' ', 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0};
    raw.resize(raw.size() + 8, 0x5A);
    Write(dir, "qoi", "raw", raw);
    return 0;
}
