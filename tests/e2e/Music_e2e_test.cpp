// Music on the first playable path, heard as a player hears it: the real program on the game's own
// data plays the recorded path (a new game's slot continued to the first world map, level 1 lost
// once and entered again, played to its goal, and the map again) with its sound kept by the
// frame-paced device (TOLVANE_AUDIO=frames, TOLVANE_AUDIO_DUMP), which mixes the time of each loop
// turn, so a turn's sound lies at turn / 60 seconds of the file. The run keeps the game's own pace
// (not unthrottled): the stream threads then serve the music as they do in play.
//
// Every stretch the player stays in sounds throughout: the map's module, level 1's track on both
// entries once the start card is gone, and the goal's jingle; not a jump sound here and there.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Frame_Log.h"
#include "Path_Recording.h"
#include "Program_Child.h"
#include "Slot_Map.h"
#include "Temp_Folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using namespace path_recording;

// At the game's pace the path lasts 70 s; a sanitizer build on a loaded machine plays slower.
constexpr auto kRunTimeout = 600s;
constexpr int kTurnsPerSecond = 60;  // every room of the path runs at 60 steps a second

// The sound a WAV file of 16-bit samples holds, folded to the loudest channel of each frame.
struct Sound {
    uint32_t rate = 0;
    std::vector<float> peaks;  // per frame, 0 to 1
};

bool ReadWav(const fs::path& path, Sound* out) {
    const std::string bytes = frame_log::ReadFile(path);
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) return false;
    uint16_t channels = 0, bits = 0;
    std::memcpy(&channels, bytes.data() + 22, 2);
    std::memcpy(&out->rate, bytes.data() + 24, 4);
    std::memcpy(&bits, bytes.data() + 34, 2);
    if (channels == 0 || bits != 16 || out->rate == 0) return false;
    const size_t frames = (bytes.size() - 44) / (2 * channels);
    out->peaks.resize(frames);
    for (size_t f = 0; f < frames; ++f) {
        int peak = 0;
        for (uint16_t c = 0; c < channels; ++c) {
            int16_t s = 0;
            std::memcpy(&s, bytes.data() + 44 + (f * channels + c) * 2, 2);
            peak = std::max(peak, std::abs(int(s)));
        }
        out->peaks[f] = float(peak) / 32768.0f;
    }
    return true;
}

// A stretch of the path, in loop turns, and how much of it sounds: the share of its tenths of a
// second whose loudest sample reaches -40 dBFS (music stays well above it; a tenth of a second
// with nothing but the tail of a jump sound does not).
struct Stretch {
    const char* name;
    int from, to;
};

double SoundingShare(const Sound& sound, const Stretch& s) {
    const size_t window = sound.rate / 10;
    const size_t first = size_t(s.from) * sound.rate / kTurnsPerSecond, last = size_t(s.to) * sound.rate / kTurnsPerSecond;
    int windows = 0, sounding = 0;
    for (size_t at = first; at + window <= std::min(last, sound.peaks.size()); at += window) {
        ++windows;
        sounding += *std::max_element(sound.peaks.begin() + long(at), sound.peaks.begin() + long(at + window)) >= 0.01f;
    }
    return windows ? double(sounding) / windows : 0;
}

// The turns of the stays in a room, each [first, last + 1), in the order entered.
std::vector<std::pair<int, int>> Stays(const std::string& log, int room) {
    std::vector<std::pair<int, int>> stays;
    std::istringstream in(log);
    long long turn;
    int r, last = -1;
    std::string hash;
    while (in >> turn >> r >> hash) {
        if (r == room && last != room) stays.push_back({int(turn), int(turn) + 1});
        if (r == room) stays.back().second = int(turn) + 1;
        last = r;
    }
    return stays;
}

TEST(MusicE2e, TheMapLevelOneAndItsGoalSoundAlongTheFirstPath) {
    TempFolder temp("tolvane_music");
    ASSERT_FALSE(temp.path.empty());
    const fs::path home = temp.path / "home", saves = home / "data" / "Tolvane";
    fs::create_directories(saves);
    ASSERT_TRUE(slot_map::WriteSlot(saves));
    slot_map::WriteAutosaveSettings(saves);
    const fs::path recording = temp.path / "path.rec";
    const std::string records = Recording(NewPlayersPath(), kNewPlayersPathTurns);
    std::ofstream(recording, std::ios::binary).write(records.data(), std::streamsize(records.size()));
    const pid_t run = program_child::Start(
        home, {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA, "-playback", recording.string()},
        {"TOLVANE_FRAMES=" + std::to_string(kNewPlayersPathTurns), "TOLVANE_FRAME_LOG=" + (home / "frames.txt").string(),
         program_child::kNoPixels, "TOLVANE_AUDIO=frames", "TOLVANE_AUDIO_DUMP=" + (home / "sound.wav").string(),
         "TOLVANE_UNTHROTTLED=0"});
    ASSERT_TRUE(program_child::Finish(run, kRunTimeout)) << frame_log::ReadFile(home / "output.txt");
    const std::string output = frame_log::ReadFile(home / "output.txt");
    EXPECT_EQ(output.find("plays silently"), std::string::npos) << output;
    const std::string log = frame_log::ReadFile(home / "frames.txt");
    ASSERT_EQ(frame_log::RoomSequence(log), NewPlayersPathRooms()) << output;

    Sound sound;
    ASSERT_TRUE(ReadWav(home / "sound.wav", &sound)) << "no sound kept";
    // The file holds the whole run: a turn's sound is where its time says.
    EXPECT_NEAR(double(sound.peaks.size()) / sound.rate, double(kNewPlayersPathTurns) / kTurnsPerSecond, 0.1);

    // The stays the path makes in the first world map (46) and level 1 (4).
    constexpr int kMap = 46, kLevel = 4;
    const std::vector<std::pair<int, int>> map = Stays(log, kMap), level = Stays(log, kLevel);
    ASSERT_EQ(map.size(), 3u);
    ASSERT_EQ(level.size(), 2u);
    // The map from its fade-in to the press that enters level 1; level 1 from the start card's
    // end (the player free from turns 1345 and 2231; its music starts then) to the first try's
    // fall, and on the second try up to the pause before the goal; the goal's jingle from the
    // player's touch of the goal gate to its end.
    const Stretch stretches[] = {
        {"the first world map", map[0].first + 60, kPathOnTheMap},
        {"level 1, first entered", 1350, 1600},
        {"level 1, entered again", 2240, 3100},
        {"level 1's goal", 3390, 3770},
    };
    for (const Stretch& s : stretches) {
        SCOPED_TRACE(s.name);
        EXPECT_GE(SoundingShare(sound, s), 0.9) << "turns " << s.from << " to " << s.to;
    }
}

}  // namespace
