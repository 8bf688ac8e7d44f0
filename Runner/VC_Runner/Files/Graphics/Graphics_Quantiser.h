// Reduces one true-colour frame to 256 colours: a self-organising network of colour neurons
// learns the frame, its neurons become the palette, and every pixel maps to its nearest entry.
// Neurons 0 and 1 stay black and white, neuron 2 takes the frame's first colour.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class NeuQuantizer {
public:
    static constexpr int kNetSize = 256;
    static constexpr int kMinPixels = 503;  // below this the frame is too small to learn well

    // Copies the pixels (words 0xAABBGGRR; alpha is ignored) and sets the network up. A sampling
    // factor outside 1..30 is taken as its nearest end. Any count works; below kMinPixels the
    // caller reports the frame as too small once it is complete.
    void Init(const uint32_t* pixels, int32_t count, int32_t samplingFactor);
    bool TooSmall() const { return m_pixels.size() < static_cast<size_t>(kMinPixels); }
    void Learn();
    // Rounds the neurons to 8-bit colours, sorts them by green and builds the green index. After
    // it, Palette() holds entry i as {r, g, b}.
    void BuildPalette();
    // The palette index (0..255) of the entry nearest to the colour.
    int Map(int b, int g, int r) const;
    const std::array<std::array<uint8_t, 3>, kNetSize>& Palette() const { return m_palette; }

private:
    int Contest(double b, double g, double r);
    void AlterSingle(int i, double alpha, double b, double g, double r);
    void AlterNeighbours(int radius, int j, double alpha, double b, double g, double r);

    struct Entry {
        int b, g, r, position;
    };
    std::vector<uint32_t> m_pixels;
    int32_t m_sampling = 10;
    double m_network[kNetSize][3] = {};  // b, g, r
    double m_bias[kNetSize] = {};
    double m_frequency[kNetSize] = {};
    Entry m_sorted[kNetSize] = {};
    int m_greenIndex[256] = {};
    std::array<std::array<uint8_t, 3>, kNetSize> m_palette = {};
};
