// The game's generated sounds: the sound effects' voices heard and told apart, the themes' and
// ambience loops' tracks repeating their loop without a seam, and the ambience well under the music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameTable.h"
#include "SoundVoices.h"

// The sound effects by action: each voice is heard (not silent, never clipped: no sample at the
// synthesiser's limit, at any length) and no two are alike sample for sample; a voice the
// synthesiser does not know is refused by the table.
TEST(GameSound, VoicesAreHeardAndToldApart) {
    const std::vector<std::string>& names = gamedata::SoundVoiceNames();
    ASSERT_GE(names.size(), 13u);
    std::vector<std::vector<double>> voices;
    for (const std::string& name : names) {
        std::vector<int16_t> samples;
        for (const double length : {0.1, 0.6, 0.25}) {
            ASSERT_TRUE(gamedata::SynthesiseVoice(name, length, 22050, 1, &samples)) << name;
            const auto atTheLimit = [](int16_t s) { return std::abs(s) >= gamedata::kVoicePeak; };
            EXPECT_EQ(std::count_if(samples.begin(), samples.end(), atTheLimit), 0)
                << name << " is clipped at " << length << " s";
        }
        ASSERT_EQ(samples.size(), 5512u) << name;
        double energy = 0;
        std::vector<double> v;
        for (int16_t s : samples) v.push_back(s / 32768.0), energy += (s / 32768.0) * (s / 32768.0);
        EXPECT_GT(energy / samples.size(), 1e-4) << name << " is silent";
        voices.push_back(std::move(v));
    }
    for (size_t a = 0; a < voices.size(); ++a)
        for (size_t b = a + 1; b < voices.size(); ++b) {
            double ab = 0, aa = 0, bb = 0;
            for (size_t i = 0; i < voices[a].size(); ++i)
                ab += voices[a][i] * voices[b][i], aa += voices[a][i] * voices[a][i], bb += voices[b][i] * voices[b][i];
            EXPECT_LT(std::fabs(ab) / std::sqrt(aa * bb), 0.8) << names[a] << " sounds like " << names[b];
        }
    std::vector<int16_t> none;
    EXPECT_FALSE(gamedata::SynthesiseVoice("yodel", 0.25, 22050, 1, &none));
}

namespace {
// What the ear follows of a figure, slice by slice: its loudness (to its loudest slice) and its
// pitch, by the zero crossings.
struct Outline {
    std::vector<double> loudness, crossings;
};
Outline OutlineOf(const std::vector<int16_t>& samples, size_t slices) {
    Outline o;
    const size_t n = samples.size() / slices;
    for (size_t k = 0; k < slices; ++k) {
        double energy = 0, crossings = 0;
        for (size_t i = k * n; i < (k + 1) * n; ++i) {
            energy += double(samples[i]) * samples[i];
            if (i > k * n && (samples[i] >= 0) != (samples[i - 1] >= 0)) ++crossings;
        }
        o.loudness.push_back(std::sqrt(energy / n));
        o.crossings.push_back(crossings);
    }
    const double loudest = *std::max_element(o.loudness.begin(), o.loudness.end());
    for (double& l : o.loudness) l /= loudest;
    return o;
}
}  // namespace

// Told apart by ear, not only sample for sample: no two voices rise and fall alike (their loudness
// slice by slice within a tenth on average) at the same pitch (within a quarter octave where both
// are heard), as a run of rising notes did in two voices.
TEST(GameSound, NoTwoVoicesHaveOneOutline) {
    const std::vector<std::string>& names = gamedata::SoundVoiceNames();
    constexpr size_t kSlices = 10;
    std::vector<Outline> outlines;
    for (const std::string& name : names) {
        std::vector<int16_t> samples;
        ASSERT_TRUE(gamedata::SynthesiseVoice(name, 0.25, 22050, 1, &samples)) << name;
        outlines.push_back(OutlineOf(samples, kSlices));
    }
    for (size_t a = 0; a < names.size(); ++a)
        for (size_t b = a + 1; b < names.size(); ++b) {
            double shape = 0, octaves = 0;
            int heard = 0;
            for (size_t k = 0; k < kSlices; ++k) {
                const Outline &x = outlines[a], &y = outlines[b];
                shape += std::fabs(x.loudness[k] - y.loudness[k]) / kSlices;
                if (x.loudness[k] > 0.1 && y.loudness[k] > 0.1 && x.crossings[k] > 0 && y.crossings[k] > 0)
                    octaves += std::fabs(std::log2(x.crossings[k] / y.crossings[k])), ++heard;
            }
            EXPECT_FALSE(shape < 0.1 && heard > 0 && octaves / heard < 0.25) << names[a] << " sounds like " << names[b];
        }
    gamedata::Table table;
    std::string error;
    EXPECT_FALSE(gamedata::ParseTable({{"sounds", "0 snd_a voice=yodel\n"}}, &table, &error));
    EXPECT_NE(error.find("voice yodel is not a voice"), std::string::npos) << error;
}

namespace {
// The ambience loops' places among the tunes.
const std::vector<std::string> kPlaces = {"forest", "night", "lava_cave", "volcano", "beach"};
bool IsPlace(const std::string& tune) { return std::find(kPlaces.begin(), kPlaces.end(), tune) != kPlaces.end(); }
}  // namespace

// A theme's track repeats the loop the game plays: from the loop's start on, every sample is the
// one a phrase earlier and the phrase goes into the loop whole, so the end runs on into the start
// without a seam; a silent theme is silent.
TEST(GameSound, TunesRepeatTheirLoopWithoutASeam) {
    const uint32_t rate = 8000;
    const struct {
        uint32_t start, end;  // the loop, in samples
    } loops[] = {{7 * rate + 123, 0}, {2 * rate + 40, 9 * rate + 17}, {0, 0}};
    for (const std::string& theme : gamedata::TuneNames())
        for (const auto& l : loops) {
            SCOPED_TRACE(theme + " from " + std::to_string(l.start) + " to " + std::to_string(l.end));
            std::vector<int16_t> track;
            ASSERT_TRUE(gamedata::SynthesiseTune(theme, 10.5, l.start, l.end, rate, 3, &track));
            ASSERT_EQ(track.size(), size_t(10.5 * rate));
            const size_t end = l.end ? l.end : track.size();
            int differing = 0, loud = 0;
            // What plays just before the loop's end is what played just before its start.
            if (l.start > 0)
                for (size_t k = 1; k <= 200; ++k) differing += track[end - k] != track[l.start - k];
            // Heard: a theme over 1000, an ambience loop (well under the music) over a tenth of that.
            const int heard = IsPlace(theme) ? 100 : 1000;
            for (int16_t v : track) loud += std::abs(v) > heard;
            EXPECT_EQ(differing, 0);
            if (theme == "silence") EXPECT_EQ(loud, 0);
            else EXPECT_GT(loud, int(track.size() / 20));
        }
    std::vector<int16_t> none;
    EXPECT_FALSE(gamedata::SynthesiseTune("polka", 3, 0, 0, 8000, 1, &none));
}

// The ambience loops sit well under the music they play beside: each place's loudness (its RMS
// over ten seconds) at least 12 dB under the quietest theme's as the music channel plays it (at
// 0.8 of full), and no more than 24 dB under the loudest, so that it is still heard.
TEST(GameSound, TheAmbienceSitsWellUnderTheMusic) {
    const auto loudness = [](const std::string& tune, uint32_t rate) {
        std::vector<int16_t> track;
        EXPECT_TRUE(gamedata::SynthesiseTune(tune, 10, 0, 0, rate, 3, &track)) << tune;
        double energy = 0;
        for (int16_t s : track) energy += double(s) * s;
        return std::sqrt(energy / double(std::max<size_t>(1, track.size())));
    };
    constexpr double kMusicChannel = 0.8;  // the controller's music channel at full music volume
    double quietest = 1e9, loudest = 0;
    for (const std::string& tune : gamedata::TuneNames()) {
        if (tune == "silence" || IsPlace(tune)) continue;
        const double music = loudness(tune, 44100) * kMusicChannel;
        quietest = std::min(quietest, music), loudest = std::max(loudest, music);
    }
    for (const std::string& place : kPlaces) {
        const double ambience = loudness(place, 22050);
        EXPECT_GE(20 * std::log10(quietest / ambience), 12) << place;
        EXPECT_LE(20 * std::log10(loudest / ambience), 24) << place;
    }
}
