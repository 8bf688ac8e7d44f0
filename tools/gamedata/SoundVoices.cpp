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

// What one figure of a voice is made with: its length (seconds), its note (Hz, 0: the voice's own)
// and its noise source.
struct Figure {
    double length, pitch;
    std::mt19937& noise;
};
// One voice: the value at time t (seconds) of a figure, -1..1.
using Voice = std::function<double(double t, const Figure& f)>;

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
        {"jump", [](double t, const Figure&) { return Square(Glide(t, 280, 760, 0.16)) * 0.5 * Decay(t, 7); }},
        {"coin", [](double t, const Figure&) {
             return (t < 0.06 ? Square(988 * t) : Square(1319 * t) * Decay(t - 0.06, 9)) * 0.45;
         }},
        {"stomp", [](double t, const Figure& f) {
             return Triangle(Glide(t, 240, 70, 0.12)) * Decay(t, 12) * 0.65 + (t < 0.03 ? Noise(f.noise) * 0.3 : 0);
         }},
        {"hurt", [](double t, const Figure&) {
             return Square(Glide(t, 620, 140, 0.4) + 0.02 * std::sin(t * 60)) * 0.45 * Decay(t, 3);
         }},
        {"powerup", [](double t, const Figure&) {
             return Notes(t, {523, 659, 784, 1047, 1319, 1568, 2093}, 0.045, false);
         }},
        {"oneup", [](double t, const Figure&) { return Notes(t, {1319, 1568, 2637, 2093, 2349, 3136}, 0.06, true); }},
        {"bump", [](double t, const Figure&) { return Triangle(Glide(t, 150, 90, 0.08)) * Decay(t, 25) * 0.9; }},
        {"break", [](double t, const Figure& f) {
             return Noise(f.noise) * Decay(t, 9) * 0.55 + Triangle(Glide(t, 180, 60, 0.1)) * Decay(t, 20) * 0.35;
         }},
        {"pipe", [](double t, const Figure&) {
             const double pulse = std::fmod(t, 0.07) < 0.05 ? 1 : 0;
             return Square(Glide(t, 330, 110, 0.25)) * 0.45 * pulse;
         }},
        {"fire", [](double t, const Figure& f) {
             return (Noise(f.noise) * 0.4 + Square(Glide(t, 900, 250, 0.1)) * 0.3) * Decay(t, 14);
         }},
        {"spin", [](double t, const Figure& f) {
             const double swell = std::sin(M_PI * std::min(1.0, t / f.length));
             return (Noise(f.noise) * 0.35 + std::sin(2 * M_PI * Glide(t, 400, 1200, f.length))) * 0.5 * swell;
         }},
        {"kick", [](double t, const Figure&) { return Square(Glide(t, 420, 980, 0.05)) * 0.45 * Decay(t, 22); }},
        {"shot", [](double t, const Figure& f) {
             return (Noise(f.noise) * 0.6 + std::sin(2 * M_PI * Glide(t, 220, 50, 0.2))) * 0.6 * Decay(t, 10);
         }},
        {"thud", [](double t, const Figure& f) {
             return (std::sin(2 * M_PI * Glide(t, 90, 40, 0.2)) + Noise(f.noise) * 0.3) * 0.8 * Decay(t, 11);
         }},
        {"hit", [](double t, const Figure& f) {
             return (Square(Glide(t, 300, 120, 0.1)) * 0.4 + Noise(f.noise) * 0.3) * Decay(t, 15);
         }},
        {"sprout", [](double t, const Figure& f) {
             return Triangle(Glide(t, 200, 900, f.length)) * 0.7 * std::min(1.0, (f.length - t) * 30);
         }},
        {"menu", [](double t, const Figure&) { return t < 0.035 ? Square(1500 * t) * 0.35 : 0.0; }},
        {"confirm", [](double t, const Figure&) { return Notes(t, {1047, 1568}, 0.06, true); }},
        {"select", [](double t, const Figure&) { return Square(Glide(t, 880, 1320, 0.05)) * 0.35 * Decay(t, 20); }},
        {"close", [](double t, const Figure&) { return Notes(t, {1568, 1047}, 0.06, true); }},
        {"message", [](double t, const Figure&) {
             return (std::sin(2 * M_PI * 1760 * t) + 0.5 * std::sin(2 * M_PI * 2640 * t)) * 0.4 * Decay(t, 8);
         }},
        {"pause", [](double t, const Figure&) {
             return (t < 0.05 || (t > 0.09 && t < 0.14)) ? Square(880 * t) * 0.4 : 0.0;
         }},
        {"door", [](double t, const Figure& f) {
             return (Triangle(Glide(t, 110, 140, 0.2)) * 0.6 + Noise(f.noise) * 0.15) * Decay(t, 6);
         }},
        {"death", [](double t, const Figure&) {
             return Notes(t, {988, 932, 880, 831, 784, 698, 622, 523}, 0.11, true);
         }},
        // A stomp's thump under a note: the chain of stomps climbs by its rows' pitches.
        {"chain", [](double t, const Figure& f) {
             const double hz = f.pitch > 0 ? f.pitch : 523;
             return Triangle(Glide(t, 240, 90, 0.06)) * Decay(t, 30) * 0.4 + (t < 0.02 ? Noise(f.noise) * 0.25 : 0) +
                    (t > 0.02 ? Square(hz * t) * 0.3 * Decay(t - 0.02, 7) : 0);
         }},
        {"splash", [](double t, const Figure& f) {
             const double bubble = std::fmod(t, 0.06);
             return Noise(f.noise) * Decay(t, 8) * 0.45 + std::sin(2 * M_PI * Glide(bubble, 300, 1100, 0.06)) * 0.3 * Decay(t, 6);
         }},
        {"swim", [](double t, const Figure& f) {
             const double swell = std::sin(M_PI * std::min(1.0, t / f.length));
             return (std::sin(2 * M_PI * Glide(t, 180, 340, f.length)) * 0.55 + Noise(f.noise) * 0.12) * swell;
         }},
        {"beep", [](double t, const Figure&) {
             return std::fmod(t, 0.09) < 0.05 && t < 0.27 ? std::sin(2 * M_PI * 2400 * t) * 0.45 : 0.0;
         }},
        {"whoosh", [](double t, const Figure& f) {
             const double swell = std::sin(M_PI * std::min(1.0, t / f.length));
             return Noise(f.noise) * 0.6 * swell * (0.6 + 0.4 * std::sin(2 * M_PI * 30 * t));
         }},
        // Two short calls and a held chord (root, third and fifth): a little fanfare.
        {"fanfare", [](double t, const Figure& f) {
             const double step = std::min(0.08, f.length / 5);
             const size_t n = std::min<size_t>(2, size_t(t / step));
             const double local = t - n * step, hz = n < 2 ? 392 : 523;
             const double gate = n < 2 ? std::clamp((step * 0.7 - local) / 0.004, 0.0, 1.0) : 0.8;
             return (Square(hz * t) * 0.3 + Square(hz * 1.26 * t) * 0.2 + (n == 2 ? Square(hz * 1.5 * t) * 0.15 : 0)) *
                    gate * std::min(1.0, local / 0.004);
         }},
        {"laser", [](double t, const Figure&) {
             return Square(Glide(std::fmod(t, 0.05), 2400, 500, 0.05)) * 0.35 * Decay(t, 5);
         }},
        {"charge", [](double t, const Figure& f) {
             return std::sin(2 * M_PI * Glide(t, 200, 1600, f.length)) * (0.55 + 0.45 * std::sin(2 * M_PI * 25 * t)) * 0.6 *
                    std::min(1.0, t / 0.02);
         }},
        {"poof", [](double t, const Figure& f) {
             return (t < 0.15 ? Noise(f.noise) * 0.5 * std::sin(M_PI * t / 0.15) : 0.0) + std::sin(2 * M_PI * 80 * t) * Decay(t, 20) * 0.3;
         }},
        {"ghost", [](double t, const Figure& f) {
             const double moan = std::sin(M_PI * std::min(1.0, t / f.length));
             return std::sin(2 * M_PI * (Glide(t, 520, 300, f.length) + 2 * std::sin(2 * M_PI * 5 * t))) * 0.6 * moan;
         }},
        {"wing", [](double t, const Figure& f) {
             const double beat = std::fmod(t, 0.08);
             return (Noise(f.noise) * 0.6 + std::sin(2 * M_PI * 140 * t) * 0.3) * Decay(beat, 45);
         }},
        {"whistle", [](double t, const Figure& f) {
             const double half = f.length / 2;
             const double phase = t < half ? Glide(t, 1300, 2300, half) : Glide(half, 1300, 2300, half) + Glide(t - half, 2300, 1500, half);
             return std::sin(2 * M_PI * phase) * 0.5 * std::min({1.0, t / 0.01, (f.length - t) / 0.03});
         }},
        {"motor", [](double t, const Figure& f) {
             return (Square(90 * t) * 0.35 + Noise(f.noise) * 0.1) * (0.6 + 0.4 * std::sin(2 * M_PI * 18 * t));
         }},
        {"fall", [](double t, const Figure& f) {
             return std::sin(2 * M_PI * Glide(t, 1400, 180, f.length)) * 0.55 * std::min(1.0, t / 0.01);
         }},
        {"freeze", [](double t, const Figure&) {
             const double shimmer = 0.7 + 0.3 * std::sin(2 * M_PI * 14 * t);
             return (std::sin(2 * M_PI * 2093 * t) + std::sin(2 * M_PI * 2637 * t) + std::sin(2 * M_PI * 3136 * t)) * 0.22 *
                    Decay(t, 5) * shimmer;
         }},
        {"screech", [](double t, const Figure& f) {
             return (Square(Glide(t, 2000, 1100, f.length)) * 0.25 + Noise(f.noise) * 0.2) * (0.7 + 0.3 * Square(40 * t)) *
                    std::min(1.0, t / 0.01);
         }},
        // A low buzzer falling a fourth: it did not work.
        {"buzz", [](double t, const Figure&) {
             return Square((t < 0.14 ? 196 : 147) * t) * 0.4 * (0.75 + 0.25 * Square(60 * t)) * (std::fmod(t, 0.14) < 0.12 ? 1 : 0);
         }},
        // A crack, then a rumble of low tones that swells and fades.
        {"thunder", [](double t, const Figure& f) {
             const double rumble = (std::sin(2 * M_PI * 45 * t) * 0.4 + std::sin(2 * M_PI * 67 * t) * 0.3 +
                                    std::sin(2 * M_PI * 31 * t) * 0.3 + Noise(f.noise) * 0.15) *
                                   (0.55 + 0.45 * std::sin(2 * M_PI * 3 * t + std::sin(2 * M_PI * 1.3 * t)));
             return (t < 0.08 ? Noise(f.noise) * 0.5 * Decay(t, 25) : 0) + rumble * 0.8 * Decay(t, 2.5) * std::min(1.0, t / 0.03);
         }},
        {"sizzle", [](double t, const Figure& f) {
             return Noise(f.noise) * 0.45 * Decay(t, 4) * (0.55 + 0.45 * Square(70 * t + 10 * t * t));
         }},
    };
    return voices;
}

}  // namespace

const std::vector<std::string>& SoundVoiceNames() {
    static const std::vector<std::string> names = NamesOf(Voices(), [](const auto& v) { return v.first; });
    return names;
}

bool SynthesiseVoice(const std::string& voice, double length, uint32_t rate, uint32_t seed, std::vector<int16_t>* out,
                     double pitch) {
    const auto it = std::find_if(Voices().begin(), Voices().end(), [&](const auto& v) { return v.first == voice; });
    if (it == Voices().end()) return false;
    const uint32_t count = std::max<uint32_t>(1, uint32_t(length * rate));
    std::mt19937 noise(seed);
    out->assign(count, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        // A few milliseconds' fade at the end, so a figure cut by its length does not click.
        const double fade = std::min(1.0, (count - i) / (0.004 * rate));
        const double v = std::clamp(it->second(t, Figure{length, pitch, noise}) * fade, -1.0, 1.0);
        (*out)[i] = int16_t(std::lround(v * kVoicePeak));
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

namespace {

// Sample i's place in the loop, and from it its place in the phrase the loop repeats `times`:
// the track repeats exactly every loop, even where the loop is no whole number of phrases' samples.
void Repeat(const std::vector<int16_t>& one, uint32_t loop, uint32_t times, uint32_t offset, std::vector<int16_t>* out) {
    const size_t phrase = one.size();
    for (size_t i = 0; i < out->size(); ++i) {
        const uint64_t u = (uint64_t(i) + loop - offset) % loop, j = u * times;
        (*out)[i] = one[size_t((j % loop) * phrase / loop)];
    }
}

// The ambience loops' loudness (their RMS, of full scale): some 16 dB under the quietest music
// theme and 19 under the loudest as the music channel plays them (at 0.8 of full), so that the
// place is heard under the music, never as loud as it.
constexpr double kAmbienceLoudness = 0.006;

// The ambience loops: a bed of softened noise with the place's own calls over it. Every part
// repeats with the loop: the bed is filtered round the loop (twice, so its end runs into its
// start), its swells are whole cycles of the loop, and each call ends before the loop does.
struct Place {
    const char* name;
    double bedHz, bedLevel;  // the bed's softening and level
    int swells;              // whole swells of the bed over three seconds of loop (0: steady)
    double callsPerSecond;
    double (*call)(double t, std::mt19937& noise);  // one call, t from its start; 0 past its end
    double callLength;
};

double Chirp(double t, std::mt19937&) {
    return t < 0.07 ? std::sin(2 * M_PI * Glide(t, 2800, 4300, 0.07)) * 0.16 * std::sin(M_PI * t / 0.07) : 0;
}
double Cricket(double t, std::mt19937&) {
    return t < 0.3 ? std::sin(2 * M_PI * 4200 * t) * 0.07 * (0.5 - 0.5 * std::cos(2 * M_PI * 30 * t)) * std::sin(M_PI * t / 0.3) : 0;
}
double Bubble(double t, std::mt19937&) {
    return t < 0.05 ? std::sin(2 * M_PI * Glide(t, 180, 560, 0.05)) * 0.14 * std::sin(M_PI * t / 0.05) : 0;
}
double Crackle(double t, std::mt19937& noise) { return t < 0.006 ? Noise(noise) * 0.18 * (1 - t / 0.006) : 0; }
double Foam(double t, std::mt19937& noise) {
    return t < 0.8 ? Noise(noise) * 0.025 * std::sin(M_PI * t / 0.8) : 0;
}

const std::vector<Place>& Places() {
    static const std::vector<Place> places = {
        {"forest", 700, 0.05, 1, 1.3, Chirp, 0.07},     // wind in the leaves, birds
        {"night", 350, 0.025, 0, 2.0, Cricket, 0.3},    // still air, crickets
        {"lava_cave", 140, 0.09, 1, 3.0, Bubble, 0.05}, // a low roar, the lava bubbling
        {"volcano", 80, 0.11, 2, 4.0, Crackle, 0.006},  // a deep rumble, crackling rock
        {"beach", 550, 0.07, 1, 0.4, Foam, 0.8},        // the waves coming in, their foam
    };
    return places;
}

// One loop of n samples of the place.
std::vector<int16_t> PlaceLoop(const Place& place, uint32_t n, uint32_t rate, uint32_t seed) {
    std::mt19937 rng(seed * 2654435761u + 5);
    std::vector<double> white(n), bed(n);
    for (double& w : white) w = Noise(rng);
    const double a = 1 - std::exp(-2 * M_PI * place.bedHz / rate);
    double y = 0, z = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (uint32_t i = 0; i < n; ++i) y += a * (white[i] - y), z += a * (y - z), bed[i] = z;
    double energy = 0;
    for (double v : bed) energy += v * v;
    const double norm = energy > 0 ? std::sqrt(n / energy) : 0;
    const double seconds = double(n) / rate;
    const int swells = place.swells == 0 ? 0 : std::max(1, int(std::lround(place.swells * seconds / 3)));
    std::vector<double> mix(n);
    for (uint32_t i = 0; i < n; ++i) {
        const double swell = swells ? 0.55 - 0.45 * std::cos(2 * M_PI * swells * i / n) : 1;
        mix[i] = bed[i] * norm * place.bedLevel * swell;
    }
    // The calls, at places drawn once, each whole inside the loop.
    const int calls = std::max(1, int(std::lround(place.callsPerSecond * seconds)));
    for (int c = 0; c < calls && seconds > place.callLength; ++c) {
        const uint32_t at = uint32_t(double(rng() % 10000) / 10000 * (seconds - place.callLength) * rate);
        for (uint32_t i = at; i < n && double(i - at) / rate < place.callLength; ++i) mix[i] += place.call(double(i - at) / rate, rng);
    }
    // Every place at one loudness, well under the music (see kAmbienceLoudness).
    double mixed = 0;
    for (double v : mix) mixed += v * v;
    const double gain = mixed > 0 ? kAmbienceLoudness / std::sqrt(mixed / n) : 0;
    std::vector<int16_t> out(n);
    for (uint32_t i = 0; i < n; ++i) out[i] = int16_t(std::lround(std::clamp(mix[i] * gain, -1.0, 1.0) * 32767));
    return out;
}

}  // namespace

const std::vector<std::string>& TuneNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = NamesOf(Themes(), [](const Theme& t) { return std::string(t.name); });
        for (const Place& p : Places()) all.push_back(p.name);
        return all;
    }();
    return names;
}

bool SynthesiseTune(const std::string& theme, double length, uint32_t loopStart, uint32_t loopEnd, uint32_t rate,
                    uint32_t seed, std::vector<int16_t>* out) {
    const auto it = std::find_if(Themes().begin(), Themes().end(), [&](const Theme& t) { return theme == t.name; });
    const auto place = std::find_if(Places().begin(), Places().end(), [&](const Place& p) { return theme == p.name; });
    if (it == Themes().end() && place == Places().end()) return false;
    const uint32_t count = std::max<uint32_t>(1, uint32_t(length * rate));
    // The loop the game plays, then a phrase of about three seconds that goes into it whole (a
    // place's loop is its own phrase).
    const uint32_t end = loopEnd > loopStart && loopEnd < count ? loopEnd : count;
    const uint32_t loop = loopStart + rate / 2 < end ? end - loopStart : count;
    const uint32_t times =
        place != Places().end() ? 1 : std::max<uint32_t>(1, uint32_t(std::lround(double(loop) / (3.0 * rate))));
    const uint32_t phrase = std::max<uint32_t>(1, loop / times);
    const uint32_t offset = loop == count ? 0 : loopStart % loop;
    out->assign(count, 0);
    if (place != Places().end()) {
        Repeat(PlaceLoop(*place, phrase, rate, seed), loop, times, offset, out);
        return true;
    }
    const Theme& th = *it;
    const double kPhrase = double(phrase) / rate;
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
        one[i] = int16_t(std::lround(std::clamp((lead * 0.45 + bass * 0.35 + beat * 0.25) * th.level, -1.0, 1.0) * 9000));
    }
    Repeat(one, loop, times, offset, out);
    return true;
}

}  // namespace gamedata
