/*
 * Trains a network of 256 colours on one frame, then turns it into a sorted palette with a quick
 * nearest-colour search. The calls go Init, Learn, BuildPalette, Map: Init copies the pixels and
 * lays out a grey ramp, Learn pulls neurons towards sampled pixels, BuildPalette rounds and sorts
 * them, and Map searches the result. Map reads m_sorted and m_greenIndex, not the network, so
 * further learning shows only after BuildPalette runs again.
 */
#include "Graphics_Quantiser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>


namespace {

constexpr int kReserved = 3;  // black, white and the background colour
// Radii carry 6 fraction bits so that they can shrink gradually: 32 is stored as 2048, and the
// first decay takes 2048 / 30 = 68, leaving 1980, which reads as 30.
constexpr int kRadiusBiasShift = 6;
constexpr int kInitialBiasedRadius = 32 << kRadiusBiasShift;
constexpr int kRadiusDecrease = 30;
constexpr int kInitialAlpha = 1024;
constexpr double kAlphaScale = 1024.0;
constexpr double kGamma = 1024.0;
constexpr double kBeta = 1.0 / 1024.0;
constexpr double kBetaGamma = kBeta * kGamma;
constexpr int kCycles = 100;

// Steps through the picture by a prime that does not divide the pixel count, so the samples
// spread over the whole frame.
int32_t SampleStep(int32_t count) {
    // A prime that does not divide the count shares no factor with it, so the walk meets every
    // pixel before repeating one. The fallback 503 needs no test: a count divisible by all four
    // primes would not fit in 32 bits.
    if (count % 499 != 0) return 499;
    if (count % 491 != 0) return 491;
    if (count % 487 != 0) return 487;
    return 503;
}

int RadiusOf(int biasedRadius) {
    const int radius = biasedRadius >> kRadiusBiasShift;
    return radius <= 1 ? 0 : radius;
}

}  // namespace

void NeuQuantizer::Init(const uint32_t* pixels, int32_t count, int32_t samplingFactor) {
    m_pixels.assign(pixels, pixels + std::max(count, 0));
    m_sampling = std::clamp(samplingFactor, 1, 30);
    for (int c = 0; c < 3; ++c) {
        m_network[0][c] = 0;
        m_network[1][c] = 255;
        m_network[2][c] = 0;
    }
    for (int i = kReserved; i < kNetSize; ++i) {
        const double v = (i - kReserved) * 255.0 / (kNetSize - kReserved);
        for (int c = 0; c < 3; ++c) m_network[i][c] = v;
    }
    for (int i = 0; i < kNetSize; ++i) {
        m_frequency[i] = 1.0 / kNetSize;
        m_bias[i] = 0;
    }
}

// Charges the nearest neuron but returns the one nearest after bias. Each contest raises every
// free neuron's bias by its frequency and takes 1 from the nearest one's, so neurons that seldom
// come nearest gain an advantage in later contests.
int NeuQuantizer::Contest(double b, double g, double r) {
    double bestDistance = 1e30, bestBiased = 1e30;
    int best = kReserved, winner = kReserved;
    for (int i = kReserved; i < kNetSize; ++i) {
        const double* n = m_network[i];
        const double d = std::fabs(n[0] - b) + std::fabs(n[1] - g) + std::fabs(n[2] - r);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
        const double e = d - m_bias[i];
        if (e < bestBiased) {
            bestBiased = e;
            winner = i;
        }
        m_frequency[i] -= m_frequency[i] * kBeta;
        m_bias[i] += m_frequency[i] * kBetaGamma;
    }
    m_frequency[best] += kBeta;
    m_bias[best] -= kBetaGamma;
    return winner;
}

void NeuQuantizer::AlterSingle(int i, double alpha, double b, double g, double r) {
    double* n = m_network[i];
    n[0] -= (n[0] - b) * alpha;
    n[1] -= (n[1] - g) * alpha;
    n[2] -= (n[2] - r) * alpha;
}

void NeuQuantizer::AlterNeighbours(int radius, int j, double alpha, double b, double g, double r) {
    // Both bounds are exclusive, and low stops at 2, so the reserved neurons never move.
    const int high = std::min(j + radius, kNetSize), low = std::max(j - radius, kReserved - 1);
    const double squared = static_cast<double>(radius) * radius;
    for (int k = 1;; ++k) {
        const int up = j + k, down = j - k;
        const bool upLeft = up < high, downLeft = down > low;
        if (!upLeft && !downLeft) break;
        // The pull weakens with distance: at radius 32 the next neuron gets the full alpha, the
        // one 31 away (1024 - 900) / 1024 of it. Radius 0 would divide by zero, hence the test in
        // Learn.
        const double factor = (squared - static_cast<double>(k - 1) * (k - 1)) * alpha / squared;
        if (upLeft) AlterSingle(up, factor, b, g, r);
        if (downLeft) AlterSingle(down, factor, b, g, r);
    }
}

void NeuQuantizer::Learn() {
    const int32_t count = static_cast<int32_t>(m_pixels.size());
    if (count == 0) return;
    const int32_t samples = count / m_sampling;
    // At least 1, because under 100 samples the quotient is 0 and the modulo below would divide by
    // it.
    const int32_t decayInterval = std::max(samples / kCycles, 1);
    const int32_t step = SampleStep(count);
    int alpha = kInitialAlpha, biasedRadius = kInitialBiasedRadius;
    int radius = RadiusOf(biasedRadius);
    const int alphaDecrease = 30 + (m_sampling - 1) / 3;

    int32_t position = 0;
    for (int32_t i = 0; i < samples;) {
        const uint32_t p = m_pixels[static_cast<size_t>(position)];
        const double b = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, r = p & 0xFF;
        // Stored before the reserved test, so the first pixel and later ones of its colour skip
        // training.
        if (i == 0) {
            m_network[2][0] = b;
            m_network[2][1] = g;
            m_network[2][2] = r;
        }
        bool reserved = false;
        for (int k = 0; k < kReserved && !reserved; ++k)
            reserved = m_network[k][0] == b && m_network[k][1] == g && m_network[k][2] == r;
        if (!reserved) {
            const int j = Contest(b, g, r);
            const double a = alpha / kAlphaScale;
            AlterSingle(j, a, b, g, r);
            if (radius > 0) AlterNeighbours(radius, j, a, b, g, r);
        }
        position = static_cast<int32_t>((static_cast<int64_t>(position) + step) % count);
        ++i;
        if (i % decayInterval == 0) {
            alpha -= alpha / alphaDecrease;
            biasedRadius -= biasedRadius / kRadiusDecrease;
            radius = RadiusOf(biasedRadius);
        }
    }
}

void NeuQuantizer::BuildPalette() {
    for (int i = 0; i < kNetSize; ++i) {
        int c[3];
        for (int k = 0; k < 3; ++k) c[k] = std::clamp(static_cast<int>(m_network[i][k] + 0.5), 0, 255);
        m_sorted[i] = {c[0], c[1], c[2], i};
    }
    // Selection sort by green: the first of equal greens moves to the front.
    for (int i = 0; i < kNetSize; ++i) {
        int smallest = i;
        for (int j = i + 1; j < kNetSize; ++j)
            if (m_sorted[j].g < m_sorted[smallest].g) smallest = j;
        std::swap(m_sorted[i], m_sorted[smallest]);
    }
    int previous = 0, start = 0;
    for (int i = 0; i < kNetSize; ++i) {
        const int g = m_sorted[i].g;
        if (g != previous) {
            // A green that occurs points at the middle of its run, and missing greens point at the
            // start of the next run. Sorted greens 0, 0, 0, 5 give (0 + 3) / 2 = 1 for green 0,
            // and 3 for greens 1 to 4.
            m_greenIndex[previous] = (start + i) / 2;
            for (int v = previous + 1; v < g; ++v) m_greenIndex[v] = i;
            previous = g;
            start = i;
        }
    }
    m_greenIndex[previous] = (start + kNetSize - 1) / 2;
    for (int v = previous + 1; v < 256; ++v) m_greenIndex[v] = kNetSize - 1;
    // Written in sorted order, so an index from Map addresses the palette directly; black and
    // white need not sit at 0 and 1.
    for (int i = 0; i < kNetSize; ++i)
        m_palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(m_sorted[i].r), static_cast<uint8_t>(m_sorted[i].g),
                                             static_cast<uint8_t>(m_sorted[i].b)};
}

int NeuQuantizer::Map(int b, int g, int r) const {
    // Above the greatest distance between two 8-bit colours, 3 * 255 = 765, so the first entry
    // considered is accepted.
    int bestDistance = 1000, best = -1;
    int up = m_greenIndex[std::clamp(g, 0, 255)], down = up - 1;
    auto consider = [&](int i, int greenDifference) {
        const Entry& e = m_sorted[i];
        const int d = std::abs(greenDifference) + std::abs(e.b - b) + std::abs(e.r - r);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    };
    while (up < kNetSize || down >= 0) {
        if (up < kNetSize) {
            const int difference = m_sorted[up].g - g;
            // Greens only move further away in this direction, so once green alone differs by the
            // best distance, no later entry can be nearer.
            if (difference >= bestDistance) {
                up = kNetSize;
            } else {
                consider(up, difference);
                ++up;
            }
        }
        if (down >= 0) {
            const int difference = g - m_sorted[down].g;
            if (difference >= bestDistance) {
                down = -1;
            } else {
                consider(down, difference);
                --down;
            }
        }
    }
    return best < 0 ? 0 : best;
}
