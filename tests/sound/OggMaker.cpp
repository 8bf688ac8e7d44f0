// Writes a test Ogg Vorbis file: a 440 Hz sine of the given length on every channel. Kept out of
// the test programs because the encoder's library and the engine's integer decoder define the
// same names.
//   ogg_maker <out> <channels> <rate> <frames>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "OggEncode.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: ogg_maker <out> <channels> <rate> <frames>\n");
        return 2;
    }
    const int channels = std::atoi(argv[2]);
    const long rate = std::atol(argv[3]);
    const long frames = std::atol(argv[4]);
    if (channels < 1 || rate <= 0 || frames < 0) return 2;
    std::vector<int16_t> samples(size_t(frames) * size_t(channels));
    for (long i = 0; i < frames; ++i) {
        const double wave = 0.5 * std::sin(double(i) * 2.0 * M_PI * 440.0 / double(rate));
        for (int c = 0; c < channels; ++c) samples[size_t(i) * size_t(channels) + size_t(c)] = int16_t(wave * 32767.0);
    }
    const std::vector<uint8_t> ogg = gamedata::EncodeOggChannels(samples, channels, uint32_t(rate));
    FILE* out = ogg.empty() ? nullptr : std::fopen(argv[1], "wb");
    if (!out) return 1;
    const bool written = std::fwrite(ogg.data(), 1, ogg.size(), out) == ogg.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
