// The tracker modules the data tool writes, read back by the system's module library: each
// format holds every cell where the song put it, a key plays its pitch in each, what a format
// cannot hold is refused with the reason, the game's songs suit their places, and the music
// writer writes a module row's song in its file's format.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "GameTable.h"
#include "TrackerModule.h"
#include "TrackerSongs.h"

namespace {

using namespace gamedata;

// A module opened from its bytes; null `m` when the library refused it.
struct Module {
    openmpt_module* m = nullptr;
    explicit Module(const std::vector<uint8_t>& bytes) {
        if (!bytes.empty())
            m = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                                   openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    }
    ~Module() {
        if (m) openmpt_module_destroy(m);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    std::string Meta(const char* key) const {
        const char* v = openmpt_module_get_metadata(m, key);
        std::string s = v ? v : "";
        openmpt_free_string(v);
        return s;
    }
    int Cell(int pattern, int row, int channel, int what) const {
        return openmpt_module_get_pattern_row_channel_command(m, pattern, row, channel, what);
    }
    // Mono frames at 44.1 kHz: the whole song, or `seconds` of it.
    std::vector<float> Render(double seconds = 0) const {
        std::vector<float> out, block(4096);
        for (size_t n; (n = openmpt_module_read_float_mono(m, 44100, block.size(), block.data())) > 0;) {
            out.insert(out.end(), block.begin(), block.begin() + long(n));
            if (seconds > 0 && out.size() >= size_t(seconds * 44100)) break;
        }
        return out;
    }
};

enum Format { kMod, kXm, kIt };
constexpr const char* kFormatNames[] = {"mod", "xm", "it"};

std::vector<uint8_t> Write(Format f, const TrackerSong& song, std::string* error) {
    return f == kMod ? WriteMod(song, error) : f == kXm ? WriteXm(song, error) : WriteIt(song, error);
}

// The library's own numbers: its note for a key of 0 (C-5), its effects and its volume column.
constexpr int kMiddleNote = 61, kArpeggioEffect = 1, kVolumeEffect = 13, kVolumeColumn = 1;
enum { kNote = OPENMPT_MODULE_COMMAND_NOTE, kSample = OPENMPT_MODULE_COMMAND_INSTRUMENT,
       kVolumeKind = OPENMPT_MODULE_COMMAND_VOLUMEEFFECT, kEffect = OPENMPT_MODULE_COMMAND_EFFECT,
       kVolume = OPENMPT_MODULE_COMMAND_VOLUME, kParameter = OPENMPT_MODULE_COMMAND_PARAMETER };

// Whether the format holds the song: a MOD has four channels of 64 rows.
bool Holds(Format f, const TrackerSong& song) {
    if (f != kMod) return true;
    return song.channels == 4 && std::all_of(song.patterns.begin(), song.patterns.end(), [](const TrackerPattern& p) { return p.rows == 64; });
}

// Rows a second: a tick lasts 2.5 s / tempo, a row `speed` ticks.
double RowsPerSecond(const TrackerSong& s) { return s.tempo / 2.5 / s.speed; }

TEST(TrackerModules, EveryFormatHoldsTheSongsCellsWhereTheSongPutsThem) {
    for (const std::string& name : TrackerSongNames()) {
        TrackerSong song;
        std::string error;
        ASSERT_TRUE(ComposeTrackerSong(name, &song, &error)) << error;
        for (Format f : {kMod, kXm, kIt}) {
            SCOPED_TRACE(name + " as " + kFormatNames[f]);
            const std::vector<uint8_t> bytes = Write(f, song, &error);
            if (!Holds(f, song)) {
                EXPECT_TRUE(bytes.empty());
                EXPECT_NE(error.find("MOD"), std::string::npos) << error;
                continue;
            }
            const Module module(bytes);
            ASSERT_NE(module.m, nullptr) << error;
            EXPECT_EQ(module.Meta("type"), kFormatNames[f]);
            EXPECT_EQ(module.Meta("title"), song.title);
            EXPECT_EQ(module.Meta("warnings"), "");
            EXPECT_EQ(openmpt_module_get_num_channels(module.m), song.channels + (f == kXm ? song.channels % 2 : 0));
            // Its speed and tempo: the rows it plays, at the rows a second they make.
            int rows = 0;
            for (uint8_t p : song.order) rows += song.patterns[p].rows;
            EXPECT_NEAR(openmpt_module_get_duration_seconds(module.m), rows / RowsPerSecond(song), rows / RowsPerSecond(song) * 1e-3);
            ASSERT_EQ(openmpt_module_get_num_orders(module.m), int(song.order.size()));
            for (size_t i = 0; i < song.order.size(); ++i)
                EXPECT_EQ(openmpt_module_get_order_pattern(module.m, int(i)), song.order[i]) << "order " << i;
            // A MOD always has its 31 sample slots, the rest empty.
            ASSERT_EQ(openmpt_module_get_num_samples(module.m), f == kMod ? 31 : int(song.samples.size()));
            for (size_t i = 0; i < song.samples.size(); ++i) {
                const char* sampleName = openmpt_module_get_sample_name(module.m, int(i));
                EXPECT_EQ(std::string(sampleName), song.samples[i].name);
                openmpt_free_string(sampleName);
            }
            int wrong = 0;
            for (size_t p = 0; p < song.patterns.size(); ++p) {
                const TrackerPattern& pattern = song.patterns[p];
                ASSERT_EQ(openmpt_module_get_pattern_num_rows(module.m, int(p)), pattern.rows);
                for (int row = 0; row < pattern.rows; ++row)
                    for (int ch = 0; ch < song.channels; ++ch) {
                        const TrackerCell& c = pattern.cells[size_t(row * song.channels + ch)];
                        const int pp = int(p);
                        bool right = module.Cell(pp, row, ch, kNote) == (c.sample ? kMiddleNote + c.key : 0) &&
                                     module.Cell(pp, row, ch, kSample) == c.sample;
                        if (c.arpeggio)
                            right = right && module.Cell(pp, row, ch, kEffect) == kArpeggioEffect &&
                                    module.Cell(pp, row, ch, kParameter) == c.arpeggio;
                        // A MOD sets a volume as an effect, the others in their volume column.
                        if (c.volume >= 0 && f == kMod)
                            right = right && module.Cell(pp, row, ch, kEffect) == kVolumeEffect &&
                                    module.Cell(pp, row, ch, kParameter) == c.volume;
                        else if (c.volume >= 0)
                            right = right && module.Cell(pp, row, ch, kVolumeKind) == kVolumeColumn &&
                                    module.Cell(pp, row, ch, kVolume) == c.volume;
                        else
                            right = right && module.Cell(pp, row, ch, kVolumeKind) == 0 &&
                                    module.Cell(pp, row, ch, kEffect) != kVolumeEffect;
                        if (!right && wrong++ < 5) ADD_FAILURE() << "pattern " << p << " row " << row << " channel " << ch;
                    }
            }
        }
    }
}

// One sample of a single 32-frame sine cycle, looped, struck once at a key on the first row.
TrackerSong OneNote(int key) {
    TrackerSong song;
    song.title = "one note";
    TrackerSample sine{"sine", {}, 0, 32, 64};
    for (int i = 0; i < 32; ++i) sine.data.push_back(int8_t(std::lround(100 * std::sin(2 * M_PI * i / 32))));
    song.samples = {sine};
    TrackerPattern p;
    p.cells.assign(64 * 4, TrackerCell{});
    p.cells[0] = TrackerCell{1, int8_t(key)};
    song.patterns = {p};
    song.order = {0};
    return song;
}

// The frequency of a steady tone: its upward zero crossings a second, after its first tenth.
double Frequency(const std::vector<float>& frames) {
    int crossings = 0;
    for (size_t i = 4411; i < frames.size(); ++i) crossings += frames[i - 1] < 0 && frames[i] >= 0;
    return crossings / ((frames.size() - 4410) / 44100.0);
}

// A key of 0 plays the sample at 8,363 frames a second, each key a semitone from it; a MOD's
// period 428 is 8,287 at the clock its players keep to.
TEST(TrackerModules, AKeyPlaysItsPitchInEveryFormat) {
    for (int key : {-12, 0, 9, 23})
        for (Format f : {kMod, kXm, kIt}) {
            SCOPED_TRACE(std::string(kFormatNames[f]) + " key " + std::to_string(key));
            std::string error;
            const Module module(Write(f, OneNote(key), &error));
            ASSERT_NE(module.m, nullptr) << error;
            const double expected = (f == kMod ? 8287.0 : 8363.0) / 32 * std::pow(2, key / 12.0);
            EXPECT_NEAR(Frequency(module.Render(2)), expected, expected * 0.01);
        }
}

TEST(TrackerModules, WhatAFormatCannotHoldIsRefusedWithTheReason) {
    const struct {
        const char* name;
        Format format;
        std::function<void(TrackerSong&)> change;
        const char* reason;
    } cases[] = {
        {"a MOD of five channels", kMod, [](TrackerSong& s) { s.channels = 5, s.patterns[0].cells.resize(64 * 5); }, "channels"},
        {"a MOD pattern of 32 rows", kMod, [](TrackerSong& s) { s.patterns[0].rows = 32, s.patterns[0].cells.resize(32 * 4); }, "rows"},
        {"a MOD key past its periods", kMod, [](TrackerSong& s) { s.patterns[0].cells[0].key = 24; }, "key"},
        {"a MOD cell with arpeggio and volume", kMod,
         [](TrackerSong& s) { s.patterns[0].cells[4].arpeggio = 0x47, s.patterns[0].cells[4].volume = 10; }, "not both"},
        {"a MOD first row with one free channel", kMod,
         [](TrackerSong& s) {
             for (int ch = 1; ch < 4; ++ch) s.patterns[0].cells[size_t(ch)].arpeggio = 0x37;
         },
         "speed and tempo"},
        {"an XM of 33 channels", kXm, [](TrackerSong& s) { s.channels = 33, s.patterns[0].cells.resize(64 * 33); }, "channels"},
        {"an IT pattern of 16 rows", kIt, [](TrackerSong& s) { s.patterns[0].rows = 16, s.patterns[0].cells.resize(16 * 4); }, "rows"},
        {"an odd sample", kXm, [](TrackerSong& s) { s.samples[0].data.pop_back(); }, "sample sine"},
        {"a loop past the sample's end", kIt, [](TrackerSong& s) { s.samples[0].loopLength = 34; }, "sample sine"},
        {"an order of no pattern", kIt, [](TrackerSong& s) { s.order.push_back(1); }, "order"},
        {"a cell of no sample", kXm, [](TrackerSong& s) { s.patterns[0].cells[0].sample = 2; }, "sample"},
        {"a tempo below the formats'", kMod, [](TrackerSong& s) { s.tempo = 31; }, "tempo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrackerSong song = OneNote(0);
        std::string error;
        ASSERT_FALSE(Write(c.format, song, &error).empty()) << error;
        c.change(song);
        EXPECT_TRUE(Write(c.format, song, &error).empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Each song as the game's file holds it: the looped ones last long enough not to tire and loop
// from their end to their start; the goal's jingle is short and fades to silence before its
// end; the star's power runs fastest, underwater slowest; none is silent or clips.
TEST(TrackerSongs, TheGameSongsSuitTheirPlaces) {
    const struct {
        const char* song;
        const char* file;
        double shortest, longest;
    } songs[] = {
        {"map", "s_map.xm", 20, 60},           {"complete", "s_complete.it", 4, 8}, {"starman", "s_starman.it", 10, 60},
        {"underground", "s_underground.mod", 20, 60}, {"athletic", "s_athletic2.mod", 20, 60},
        {"underwater", "s_underwater.xm", 20, 60},
    };
    ASSERT_EQ(TrackerSongNames().size(), std::size(songs));
    double fastest = 0, slowest = 1e9;
    std::string fastestSong, slowestSong;
    for (const auto& s : songs) {
        SCOPED_TRACE(s.song);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(WriteTrackerSong(s.song, s.file, &bytes, &error)) << error;
        const Module module(bytes);
        ASSERT_NE(module.m, nullptr);
        const std::vector<float> frames = module.Render();
        const double seconds = frames.size() / 44100.0;
        EXPECT_GE(seconds, s.shortest);
        EXPECT_LE(seconds, s.longest);
        double sum = 0, peak = 0;
        for (float v : frames) sum += double(v) * v, peak = std::max(peak, double(std::fabs(v)));
        EXPECT_GT(std::sqrt(sum / frames.size()), 0.03) << "too quiet";
        EXPECT_LT(peak, 0.95) << "it clips";
        // Its last tenth of a second.
        double tail = 0;
        for (size_t i = frames.size() - 4410; i < frames.size(); ++i) tail = std::max(tail, double(std::fabs(frames[i])));
        TrackerSong song;
        ASSERT_TRUE(ComposeTrackerSong(s.song, &song, &error));
        if (std::string(s.song) == "complete") {
            EXPECT_LT(tail, 0.01) << "the jingle does not fade out";
        } else {
            EXPECT_GT(tail, 0.01) << "a looped song runs on into its start";
            if (RowsPerSecond(song) > fastest) fastest = RowsPerSecond(song), fastestSong = s.song;
            if (RowsPerSecond(song) < slowest) slowest = RowsPerSecond(song), slowestSong = s.song;
        }
    }
    EXPECT_EQ(fastestSong, "starman");
    EXPECT_EQ(slowestSong, "underwater");
}

// The music writer writes a module row as its song, in the format its file name says.
TEST(TrackerSongs, TheMusicWriterWritesAModuleRowsSongInItsFormat) {
    namespace fs = std::filesystem;
    gamedata::Table table;
    std::string error;
    const std::map<std::string, std::string> texts = {
        {"rooms", "0 rm_one size=320x240\n"},
        {"sounds", "0 mus_a music=a.mod song=athletic\n1 mus_b music=b.xm song=map\n2 mus_c music=c.it song=complete\n"}};
    ASSERT_TRUE(ParseTable(texts, &table, &error)) << error;
    const fs::path root = fs::path(testing::TempDir()) / "tracker_music";
    fs::remove_all(root);
    int encodes = 0;
    const OggEncoder encode = [&](const std::vector<int16_t>&, uint32_t) {
        ++encodes;
        return std::vector<uint8_t>{'O', 'g', 'g', 'S'};
    };
    ASSERT_TRUE(WriteMusic(table, root.string(), encode, &error)) << error;
    EXPECT_EQ(encodes, 0);
    const struct {
        const char* file;
        size_t at;
        const char* magic;
        const char* type;
    } files[] = {{"a.mod", 1080, "M.K.", "mod"}, {"b.xm", 0, "Extended Module: ", "xm"}, {"c.it", 0, "IMPM", "it"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        std::ifstream in(root / "Music" / f.file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_GT(bytes.size(), f.at + std::strlen(f.magic));
        EXPECT_EQ(std::string(bytes.begin() + long(f.at), bytes.begin() + long(f.at + std::strlen(f.magic))), f.magic);
        const Module module(bytes);
        ASSERT_NE(module.m, nullptr);
        EXPECT_EQ(module.Meta("type"), f.type);
    }
    fs::remove_all(root);
}

}  // namespace
