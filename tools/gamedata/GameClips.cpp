#include "GameClips.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace gamedata {

namespace {

constexpr int kDefaultWidth = 128, kDefaultHeight = 96, kDefaultFrames = 24, kDefaultRate = 12;
constexpr int kBarWidth = 12;

struct Yuv {
    uint8_t y, u, v;
};

uint8_t Clamp(double value) { return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value + 0.5); }

// Studio-range BT.601, as the player converts back.
Yuv FromRgb(double r, double g, double b) {
    return {Clamp(16 + 0.257 * r + 0.504 * g + 0.098 * b), Clamp(128 - 0.148 * r - 0.291 * g + 0.439 * b),
            Clamp(128 + 0.439 * r - 0.368 * g - 0.071 * b)};
}

// "#RRGGBB" as its three channels; a dark blue without one.
void Colour(const std::string& text, double rgb[3]) {
    const unsigned long packed = text.size() == 7 && text[0] == '#' ? std::strtoul(text.c_str() + 1, nullptr, 16) : 0x283C78;
    rgb[0] = double((packed >> 16) & 0xFF);
    rgb[1] = double((packed >> 8) & 0xFF);
    rgb[2] = double(packed & 0xFF);
}

int Positive(const Row& r, const char* key, int fallback, int most) {
    const int n = r.has(key) ? std::atoi(r.get(key).c_str()) : fallback;
    return n < 1 ? fallback : n > most ? most : n;
}

}  // namespace

bool WriteClips(const Table& table, const std::string& folder, std::string* error) {
    for (const Row& r : table.rows("clips")) {
        int width = kDefaultWidth, height = kDefaultHeight;
        if (r.has("size")) {
            const std::string size = r.get("size");
            const size_t x = size.find('x');
            if (x != std::string::npos) {
                width = std::atoi(size.substr(0, x).c_str());
                height = std::atoi(size.substr(x + 1).c_str());
            }
        }
        // Even sides keep the half-size colour planes whole; clips stay small.
        if (width < 2 || height < 2 || width > 640 || height > 480 || width % 2 || height % 2) {
            *error = "clips.txt: " + r.name + ": size is two even numbers up to 640x480\n";
            return false;
        }
        const int frames = Positive(r, "frames", kDefaultFrames, 600), rate = Positive(r, "fps", kDefaultRate, 60);
        const std::string file = r.get("file", r.name + ".y4m");  // the table holds it to a plain name
        const std::filesystem::path path = std::filesystem::path(folder) / "Clips" / file;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        double rgb[3];
        Colour(r.get("colour", ""), rgb);
        const Yuv field = FromRgb(rgb[0], rgb[1], rgb[2]);
        const Yuv bar = FromRgb(255 - (255 - rgb[0]) / 4, 255 - (255 - rgb[1]) / 4, 255 - (255 - rgb[2]) / 4);

        std::ofstream out(path, std::ios::binary);
        out << "YUV4MPEG2 W" << width << " H" << height << " F" << rate << ":1 Ip A1:1 C420jpeg\n";
        std::vector<uint8_t> luma(size_t(width) * size_t(height)), chromaU(luma.size() / 4), chromaV(luma.size() / 4);
        for (int f = 0; f < frames; ++f) {
            // The bar's left edge goes from off the left side to the right side over the clip.
            const int barX = -kBarWidth + (width + kBarWidth) * f / (frames > 1 ? frames - 1 : 1);
            const auto inBar = [&](int x) { return x >= barX && x < barX + kBarWidth; };
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) luma[size_t(y) * size_t(width) + size_t(x)] = inBar(x) ? bar.y : field.y;
            for (int y = 0; y < height / 2; ++y)
                for (int x = 0; x < width / 2; ++x) {
                    const size_t at = size_t(y) * size_t(width / 2) + size_t(x);
                    const bool lit = inBar(2 * x);
                    chromaU[at] = lit ? bar.u : field.u;
                    chromaV[at] = lit ? bar.v : field.v;
                }
            out << "FRAME\n";
            for (const std::vector<uint8_t>* plane : {&luma, &chromaU, &chromaV})
                out.write(reinterpret_cast<const char*>(plane->data()), std::streamsize(plane->size()));
        }
        if (!out) {
            *error = path.string() + ": the clip could not be written\n";
            return false;
        }
    }
    return true;
}

}  // namespace gamedata
