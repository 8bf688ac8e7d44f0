#include "SoundVoices.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace gamedata {

namespace {

// The names of a list's entries, in its order.
template <class List, class Name>
std::vector<std::string> NamesOf(const List& list, Name name) {
    std::vector<std::string> out;
    for (const auto& entry : list) out.push_back(name(entry));
    return out;
}

// One voice: the value at time t (seconds) of a sound length long, -1..1, and its noise source.
using Voice = std::function<double(double t, double length, std::mt19937& noise)>;

double Square(double phase) { return std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0; }
double Triangle(double phase) { return 4 * std::fabs(std::fmod(phase, 1.0) - 0.5) - 1; }
double Noise(std::mt19937& rng) { return double(rng() % 2001) / 1000.0 - 1.0; }
// The phase of a tone whose pitch glides from f0 to f1 over d seconds (exponentially).
double Glide(double t, double f0, double f1, double d) {
    const double k = std::log(f1 / f0) / d;
    return std::fabs(k) < 1e-9 ? f0 * t : f0 * (std::exp(k * std::min(t, d)) - 1) / k + (t > d ? f1 * (t - d) : 0);
}
double Decay(double t, double rate) { return std::exp(-t * rate); }
// Notes played one after another, each `step` long, square or triangle.
double Notes(double t, const std::vector<double>& hz, double step, bool square) {
    const size_t n = std::min(hz.size() - 1, size_t(t / step));
    const double local = t - n * step;
    const double v = square ? Square(hz[n] * t) * 0.6 : Triangle(hz[n] * t);
    return v * Decay(local, 6) * (local < 0.004 ? local / 0.004 : 1);
}

const std::vector<std::pair<std::string, Voice>>& Voices() {
    static const std::vector<std::pair<std::string, Voice>> voices = {
        {"jump", [](double t, double, std::mt19937&) { return Square(Glide(t, 280, 760, 0.16)) * 0.5 * Decay(t, 7); }},
        {"coin", [](double t, double, std::mt19937&) {
             return (t < 0.06 ? Square(988 * t) : Square(1319 * t) * Decay(t - 0.06, 9)) * 0.45;
         }},
        {"stomp", [](double t, double, std::mt19937& n) {
             return Triangle(Glide(t, 240, 70, 0.12)) * Decay(t, 12) + (t < 0.03 ? Noise(n) * 0.5 : 0);
         }},
        {"hurt", [](double t, double, std::mt19937&) {
             return Square(Glide(t, 620, 140, 0.4) + 0.02 * std::sin(t * 60)) * 0.45 * Decay(t, 3);
         }},
        {"powerup", [](double t, double, std::mt19937&) {
             return Notes(t, {523, 659, 784, 1047, 1319, 1568, 2093}, 0.045, false);
         }},
        {"oneup", [](double t, double, std::mt19937&) { return Notes(t, {1319, 1568, 2637, 2093, 2349, 3136}, 0.06, true); }},
        {"bump", [](double t, double, std::mt19937&) { return Triangle(Glide(t, 150, 90, 0.08)) * Decay(t, 25); }},
        {"break", [](double t, double, std::mt19937& n) {
             return Noise(n) * Decay(t, 9) * 0.8 + Triangle(Glide(t, 180, 60, 0.1)) * Decay(t, 20) * 0.5;
         }},
        {"pipe", [](double t, double, std::mt19937&) {
             const double pulse = std::fmod(t, 0.07) < 0.05 ? 1 : 0;
             return Square(Glide(t, 330, 110, 0.25)) * 0.45 * pulse;
         }},
        {"fire", [](double t, double, std::mt19937& n) {
             return (Noise(n) * 0.4 + Square(Glide(t, 900, 250, 0.1)) * 0.3) * Decay(t, 14);
         }},
        {"spin", [](double t, double length, std::mt19937& n) {
             const double swell = std::sin(M_PI * std::min(1.0, t / length));
             return (Noise(n) * 0.35 + std::sin(2 * M_PI * Glide(t, 400, 1200, length))) * 0.5 * swell;
         }},
        {"kick", [](double t, double, std::mt19937&) { return Square(Glide(t, 420, 980, 0.05)) * 0.45 * Decay(t, 22); }},
        {"shot", [](double t, double, std::mt19937& n) {
             return (Noise(n) * 0.6 + std::sin(2 * M_PI * Glide(t, 220, 50, 0.2))) * 0.6 * Decay(t, 10);
         }},
        {"thud", [](double t, double, std::mt19937& n) {
             return (std::sin(2 * M_PI * Glide(t, 90, 40, 0.2)) + Noise(n) * 0.3) * 0.8 * Decay(t, 11);
         }},
        {"hit", [](double t, double, std::mt19937& n) {
             return (Square(Glide(t, 300, 120, 0.1)) * 0.4 + Noise(n) * 0.3) * Decay(t, 15);
         }},
        {"sprout", [](double t, double length, std::mt19937&) {
             return Triangle(Glide(t, 200, 900, length)) * 0.7 * std::min(1.0, (length - t) * 30);
         }},
        {"menu", [](double t, double, std::mt19937&) { return t < 0.035 ? Square(1500 * t) * 0.35 : 0.0; }},
        {"confirm", [](double t, double, std::mt19937&) { return Notes(t, {1047, 1568}, 0.06, true); }},
        {"select", [](double t, double, std::mt19937&) { return Square(Glide(t, 880, 1320, 0.05)) * 0.35 * Decay(t, 20); }},
        {"close", [](double t, double, std::mt19937&) { return Notes(t, {1568, 1047}, 0.06, true); }},
        {"message", [](double t, double, std::mt19937&) {
             return (std::sin(2 * M_PI * 1760 * t) + 0.5 * std::sin(2 * M_PI * 2640 * t)) * 0.4 * Decay(t, 8);
         }},
        {"pause", [](double t, double, std::mt19937&) {
             return (t < 0.05 || (t > 0.09 && t < 0.14)) ? Square(880 * t) * 0.4 : 0.0;
         }},
        {"door", [](double t, double, std::mt19937& n) {
             return (Triangle(Glide(t, 110, 140, 0.2)) * 0.6 + Noise(n) * 0.15) * Decay(t, 6);
         }},
        {"death", [](double t, double, std::mt19937&) {
             return Notes(t, {988, 932, 880, 831, 784, 698, 622, 523}, 0.11, true);
         }},
    };
    return voices;
}

}  // namespace

const std::vector<std::string>& SoundVoiceNames() {
    static const std::vector<std::string> names = NamesOf(Voices(), [](const auto& v) { return v.first; });
    return names;
}

bool SynthesiseVoice(const std::string& voice, double length, uint32_t rate, uint32_t seed, std::vector<int16_t>* out) {
    const auto it = std::find_if(Voices().begin(), Voices().end(), [&](const auto& v) { return v.first == voice; });
    if (it == Voices().end()) return false;
    const uint32_t count = std::max<uint32_t>(1, uint32_t(length * rate));
    std::mt19937 noise(seed);
    out->assign(count, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        // A few milliseconds' fade at the end, so a figure cut by its length does not click.
        const double fade = std::min(1.0, (count - i) / (0.004 * rate));
        const double v = std::clamp(it->second(t, length, noise) * fade, -1.0, 1.0);
        (*out)[i] = int16_t(std::lround(v * 14000.0));
    }
    return true;
}

namespace {

struct Theme {
    const char* name;
    double root;              // Hz of the scale's first degree
    std::vector<int> scale;   // semitones above the root
    int notesPerPhrase;       // 8, 12 or 16 steps in the three seconds
    bool beat, squareLead;
    double level;             // 0: silence
};

const std::vector<Theme>& Themes() {
    static const std::vector<Theme> themes = {
        {"title", 392.0, {0, 2, 4, 7, 9, 12}, 16, true, true, 1},       // bright major pentatonic
        {"map", 349.2, {0, 2, 4, 5, 7, 9, 11, 12}, 12, false, false, 1},  // a walking major
        {"grass", 440.0, {0, 2, 4, 7, 9, 12, 14}, 16, true, true, 1},
        {"cave", 220.0, {0, 3, 5, 7, 10, 12}, 8, false, false, 0.8},      // minor pentatonic, slow, low
        {"castle", 246.9, {0, 1, 4, 5, 7, 8, 11, 12}, 12, true, true, 1},  // the harmonic scale's dark turn
        {"water", 329.6, {0, 2, 4, 7, 9, 12}, 12, false, false, 0.8},
        {"snow", 523.3, {0, 2, 4, 7, 9, 12}, 8, false, false, 0.8},       // high and sparse
        {"desert", 293.7, {0, 1, 4, 5, 7, 8, 10, 12}, 16, true, true, 1},
        {"ghost", 277.2, {0, 2, 4, 6, 8, 10, 12}, 8, false, false, 0.7},  // whole tones, unsettled
        {"boss", 196.0, {0, 1, 3, 6, 7, 8, 11, 12}, 16, true, true, 1},
        {"credits", 392.0, {0, 2, 4, 5, 7, 9, 11, 12}, 8, false, false, 0.9},
        {"dead", 261.6, {0, 3, 7, 12}, 8, false, false, 0.8},
        {"silence", 0, {0}, 8, false, false, 0},
    };
    return themes;
}

}  // namespace

const std::vector<std::string>& TuneNames() {
    static const std::vector<std::string> names = NamesOf(Themes(), [](const Theme& t) { return std::string(t.name); });
    return names;
}

bool SynthesiseTune(const std::string& theme, double length, uint32_t loopStart, uint32_t loopEnd, uint32_t rate,
                    uint32_t seed, std::vector<int16_t>* out) {
    const auto it = std::find_if(Themes().begin(), Themes().end(), [&](const Theme& t) { return theme == t.name; });
    if (it == Themes().end()) return false;
    const Theme& th = *it;
    const uint32_t count = std::max<uint32_t>(1, uint32_t(length * rate));
    // The loop the game plays, then a phrase of about three seconds that goes into it whole.
    const uint32_t end = loopEnd > loopStart && loopEnd < count ? loopEnd : count;
    const uint32_t loop = loopStart + rate / 2 < end ? end - loopStart : count;
    const uint32_t times = std::max<uint32_t>(1, uint32_t(std::lround(double(loop) / (3.0 * rate))));
    const uint32_t phrase = std::max<uint32_t>(1, loop / times);
    const uint32_t offset = loop == count ? 0 : loopStart % loop;
    const double kPhrase = double(phrase) / rate;
    out->assign(count, 0);
    if (th.level == 0) return true;
    // The phrase's steps: a walk over the scale that starts and ends on the root, so it joins itself.
    std::mt19937 rng(seed * 2654435761u + 17);
    std::vector<double> melody(size_t(th.notesPerPhrase));
    int degree = 0;
    for (size_t i = 0; i < melody.size(); ++i) {
        if (i == 0 || i + 1 == melody.size()) degree = 0;
        else degree = std::clamp(degree + int(rng() % 5) - 2, 0, int(th.scale.size()) - 1);
        melody[i] = th.root * std::pow(2.0, th.scale[size_t(degree)] / 12.0);
    }
    const double step = kPhrase / th.notesPerPhrase;
    std::vector<int16_t> one(phrase);
    std::mt19937 noise(seed);
    for (uint32_t i = 0; i < phrase; ++i) {
        const double t = double(i) / rate;
        const size_t n = std::min(melody.size() - 1, size_t(t / step));
        const double local = t - n * step;
        const double attack = std::min(1.0, local / 0.01), release = std::min(1.0, (step - local) / 0.02);
        const double lead = (th.squareLead ? Square(melody[n] * t) * 0.5 : Triangle(melody[n] * t)) * attack * release *
                            (0.55 + 0.45 * Decay(local, 4));
        // The bass: the root, a fifth on the second half of the phrase, an octave and a half down.
        const double bassHz = th.root / 4 * (t < kPhrase / 2 ? 1.0 : 1.5);
        const double beatLocal = std::fmod(t, kPhrase / 8);
        const double bass = Triangle(bassHz * t) * (0.6 + 0.4 * Decay(beatLocal, 6));
        const double beat = th.beat && beatLocal < 0.03 ? Noise(noise) * Decay(beatLocal, 120) : 0;
        one[i] = int16_t(std::lround(std::clamp((lead * 0.45 + bass * 0.35 + beat * 0.25) * th.level, -1.0, 1.0) * 12000));
    }
    // Sample i's place in the loop, and from it its place in the phrase the loop repeats `times`:
    // the track repeats exactly every loop, even where the loop is no whole number of phrases' samples.
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t u = (uint64_t(i) + loop - offset) % loop, j = u * times;
        (*out)[i] = one[size_t((j % loop) * phrase / loop)];
    }
    return true;
}

}  // namespace gamedata
