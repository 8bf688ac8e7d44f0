// The first playable path, played by the real program from a recorded input: the disclaimer, the
// title and its menu, a new game's slot continued, the first world map, level 1 lost once and then
// played to its goal with a pause on the way, and back on the map with the clear and the path it
// opened saved; and the same path's start with -noaudio, up to the first life lost.
// The program runs headless and unthrottled and logs each loop turn's room and frame hash
// (TOLVANE_FRAME_LOG); two runs of one recording must draw the same frames. Runs compared with
// each other draw on the recording device (its frame hash is the digest of what was asked to be
// drawn); only a run whose pixels are read rasterises.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Frame_Log.h"
#include "GoldenImage.h"
#include "Path_Recording.h"
#include "Program_Child.h"
#include "Same_Frames.h"
#include "Slot_Map.h"
#include "Temp_Folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using namespace path_recording;

// Sanitizer builds run the game at a few dozen frames a second; the story's way to the map is
// near twenty thousand turns.
constexpr auto kRunTimeout = 300s, kStoryRunTimeout = 720s;

using frame_log::ReadFile;
using slot_map::ReadSlotMap;
using slot_map::SlotMap;

struct Turn {
    long long turn;
    int room;
    std::string hash;
};

std::vector<Turn> ReadLog(const std::string& text) {
    std::vector<Turn> turns;
    std::istringstream in(text);
    Turn t;
    while (in >> t.turn >> t.room >> t.hash) turns.push_back(t);
    return turns;
}

// The rooms in the order entered, each once per stay.
std::vector<int> RoomSequence(const std::vector<Turn>& turns) {
    std::vector<int> rooms;
    for (const Turn& t : turns)
        if (rooms.empty() || rooms.back() != t.room) rooms.push_back(t.room);
    return rooms;
}

class PathE2e : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder_.empty()); }

    // The recording of `turns` loop turns of `presses`, written in the test's folder.
    fs::path WriteRecording(const std::vector<Press>& presses, int turns) {
        const fs::path recording = folder_ / "path.rec";
        std::ofstream f(recording, std::ios::binary);
        const std::string records = Recording(presses, turns);
        f.write(records.data(), std::streamsize(records.size()));
        return recording;
    }

    // One headless run started in a home of its own, a new game's slot in its save area unless
    // `newGamesSlot_` is false; its process, or -1. The player's settings have autosave on (the
    // map writes the slot after a clear) unless `autosave` is false, the game's default. A run
    // whose pixels nobody reads (`pixels` false) draws on the recording device; one that draws
    // pixels writes its last frame to home/last.png. Only that one: the dump reads back and
    // encodes every frame, which on the recording device took most of a run's time. `options` go
    // on the command line after the game's.
    pid_t Start(const std::string& name, const fs::path& recording, int turns, bool autosave = true,
                bool pixels = true, const std::vector<std::string>& options = {}) {
        const fs::path home = folder_ / name;
        fs::create_directories(home / "data" / "Tolvane");
        if (newGamesSlot_ && !slot_map::WriteSlot(home / "data" / "Tolvane")) return -1;
        if (autosave) slot_map::WriteAutosaveSettings(home / "data" / "Tolvane");
        const std::string log = (home / "frames.txt").string();
        std::vector<std::string> env = {"TOLVANE_FRAMES=" + std::to_string(turns), "TOLVANE_FRAME_LOG=" + log};
        env.push_back(pixels ? "TOLVANE_FRAME_DUMP=" + (home / "last.png").string() : program_child::kNoPixels);
        std::vector<std::string> args = {TOLVANE_PROGRAM, "-game", TOLVANE_GAME_DATA, "-playback", recording.string()};
        args.insert(args.end(), options.begin(), options.end());
        return program_child::Start(home, args, env);
    }

    // The run's end awaited: the frame log's text, empty when it did not end well.
    std::string Finish(pid_t pid, const std::string& name, std::string* output,
                       std::chrono::seconds timeout = kRunTimeout) {
        const fs::path home = folder_ / name;
        const bool ended = program_child::Finish(pid, timeout);
        *output = ReadFile(home / "output.txt");
        if (!ended) return {};
        return ReadFile(home / "frames.txt");
    }

    // Two runs of the recording side by side on the recording device, "first" and "second": each
    // has its own home, and nothing of one reaches the other. Their frame logs (empty where a run
    // did not end well) and outputs.
    struct TwoRuns {
        std::string first, firstOutput, second, secondOutput;
    };
    TwoRuns PlayTwice(const fs::path& recording, int turns, std::chrono::seconds timeout = kRunTimeout) {
        const pid_t firstRun = Start("first", recording, turns, true, false);
        const pid_t secondRun = Start("second", recording, turns, true, false);
        TwoRuns runs;
        runs.first = Finish(firstRun, "first", &runs.firstOutput, timeout);
        runs.second = Finish(secondRun, "second", &runs.secondOutput, timeout);
        return runs;
    }

    // The first run's checks: every file it opened by name ships beside the game, neither run's log
    // holds a fault of the path, and it logged every turn in the rooms given. Its turns, or none
    // when it logged another count.
    std::vector<Turn> ExpectPlayedClean(const TwoRuns& runs, int turns, const std::vector<int>& rooms) {
        EXPECT_EQ(runs.firstOutput.find("Failed to open file"), std::string::npos) << runs.firstOutput;
        for (const std::string* output : {&runs.firstOutput, &runs.secondOutput})
            for (const char* fault : frame_log::kPathFaults) EXPECT_EQ(output->find(fault), std::string::npos) << fault;
        std::vector<Turn> logged = ReadLog(runs.first);
        EXPECT_EQ(logged.size(), size_t(turns)) << runs.firstOutput;
        if (logged.size() != size_t(turns)) return {};
        EXPECT_EQ(RoomSequence(logged), rooms) << runs.firstOutput;
        return logged;
    }

    // The slot the run's map wrote after the path: the life lost in the first try, one level
    // beaten and the way its clear opened.
    void ExpectTheClearSaved(const std::string& name, const std::string& output) {
        const std::vector<std::string> lines =
            slot_map::ReadSlotLines(folder_ / name / "data" / "Tolvane" / "ZPLSave1.sav");
        ASSERT_EQ(lines.size(), size_t(8)) << output;
        SlotMap world, beaten;
        ASSERT_TRUE(ReadSlotMap(lines[0], &world));
        ASSERT_TRUE(ReadSlotMap(lines[7], &beaten));
        double lives = -1;
        for (const auto& [key, number] : world.named)
            if (key == "lives") lives = number;
        EXPECT_EQ(lives, 4);
        // The way the clear opened, the three pieces left of level 1's node (placed ids 101414 to
        // 101416), is in the slot: Continue shows it open.
        for (const double piece : {101414.0, 101415.0, 101416.0}) {
            bool open = false;
            for (const auto& [key, number] : world.numbered) open = open || (key == piece && number == 1);
            EXPECT_TRUE(open) << "piece " << piece << " is not saved open";
        }
        ASSERT_EQ(beaten.numbered.size(), size_t(1)) << lines[7];
        EXPECT_EQ(beaten.numbered[0].second, 1);
    }

    TempFolder temp_{"tolvane_path"};
    const fs::path& folder_ = temp_.path;
    bool newGamesSlot_ = true;
};

TEST_F(PathE2e, ANewPlayerClearsTheFirstLevelAndTheMapSavesItFrameForFrameAgain) {
    const fs::path recording = WriteRecording(NewPlayersPath(), kNewPlayersPathTurns);
    const TwoRuns runs = PlayTwice(recording, kNewPlayersPathTurns);
    const auto& [first, firstOutput, second, secondOutput] = runs;
    ASSERT_FALSE(first.empty()) << firstOutput;
    // The files it opens include the title's room models; the faults, the life lost's picture of the level.
    const std::vector<Turn> turns = ExpectPlayedClean(runs, kNewPlayersPathTurns, NewPlayersPathRooms());
    ASSERT_FALSE(turns.empty());

    // Every room of the path drew something other than what the one before it drew last.
    std::vector<std::string> lastHashes;
    for (size_t i = 0; i < turns.size(); ++i)
        if (i + 1 == turns.size() || turns[i + 1].room != turns[i].room) lastHashes.push_back(turns[i].hash);
    for (size_t i = 1; i < lastHashes.size(); ++i) EXPECT_NE(lastHashes[i], lastHashes[i - 1]) << "room " << i;

    ExpectTheClearSaved("first", firstOutput);

    ASSERT_FALSE(second.empty()) << secondOutput;
    EXPECT_TRUE(frame_log::SameFrames(first, second, folder_));
    EXPECT_TRUE(frame_log::KeepsChanging(first));
}

// A new game with no slot opens with the story: the real program reads its scenes page by page,
// room after room in their order, shows the magic show's and the interview's clips, falls with the
// hero into the landing room, plays the four tutorial levels to their goals and the rescue at the
// end of the last, and reaches the first world map from the room after them; two runs side by
// side draw every turn alike and leave the same save area.
TEST_F(PathE2e, ANewGamePlaysTheStoryAndTheTutorialToTheMapFrameForFrameAgain) {
    newGamesSlot_ = false;
    const fs::path recording = WriteRecording(NewGameThroughTheStory(), kNewGameThroughTheStoryTurns);
    const TwoRuns runs = PlayTwice(recording, kNewGameThroughTheStoryTurns, kStoryRunTimeout);
    const auto& [first, firstOutput, second, secondOutput] = runs;
    ASSERT_FALSE(first.empty()) << firstOutput;
    ASSERT_FALSE(second.empty()) << secondOutput;
    // The files it opens include the clips, and no scene's or level's code fails.
    const std::vector<Turn> turns =
        ExpectPlayedClean(runs, kNewGameThroughTheStoryTurns, NewGameThroughTheStoryRooms());
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(firstOutput.find("ERROR in"), std::string::npos) << firstOutput;
    // Each clip played its two seconds by the game's clock before the room after it: a missing
    // one would end two steps after it opened, 118 turns sooner.
    const auto entered = [&turns](int room) {
        const auto t = std::find_if(turns.begin(), turns.end(), [room](const Turn& t) { return t.room == room; });
        return t == turns.end() ? -1LL : t->turn;
    };
    constexpr int kStreetAfterTheShow = 22, kMagiciansRoom = 26;
    EXPECT_EQ(entered(kStreetAfterTheShow), 3978);
    EXPECT_EQ(entered(kMagiciansRoom), 8413);
    EXPECT_TRUE(frame_log::SameFrames(first, second, folder_));
    EXPECT_TRUE(frame_log::KeepsChanging(first));
    const fs::path slot = fs::path("data") / "Tolvane" / "ZPLSave1.sav";
    EXPECT_EQ(fs::exists(folder_ / "first" / slot), fs::exists(folder_ / "second" / slot));
    EXPECT_TRUE(ReadFile(folder_ / "first" / slot) == ReadFile(folder_ / "second" / slot)) << "the replay saved another slot";
}

// With autosave off, as a new player has it, the map saves nothing by itself: its pause menu's
// "Save" (the fourth entry) writes the slot, and once the path the clear earned is open the slot
// holds it too.
TEST_F(PathE2e, WithAutosaveOffTheMapsPauseMenuSavesTheClearAndTheOpenedPath) {
    std::vector<Press> presses = NewPlayersPath();
    constexpr int kPaused = kNewPlayersPathTurns, kSaved = kPaused + 80, kTurns = kSaved + 60;
    for (const Press& p : {Press{kPaused, 3, kEnter}, Press{kPaused + 30, 3, kRight}, Press{kPaused + 40, 3, kRight},
                           Press{kPaused + 50, 3, kRight}, Press{kSaved, 3, kSpace}})
        presses.push_back(p);
    const fs::path recording = WriteRecording(presses, kTurns);
    std::string output;
    const std::string frames = Finish(Start("off", recording, kTurns, false, false), "off", &output);
    ASSERT_FALSE(frames.empty()) << output;
    EXPECT_EQ(RoomSequence(ReadLog(frames)), NewPlayersPathRooms()) << output;
    ExpectTheClearSaved("off", output);
}

// The exit question opened from the first world map's pause menu, held on screen: its highlighted
// option (tinted by a hue that moves with time, its glyphs circling) animates, and two replays of
// one recording draw it frame for frame alike, since the game's time moves with the steps. A third
// run beside them draws pixels: its last frame shows the tint, and its frames move every turn.
TEST_F(PathE2e, TwoReplaysDrawTheExitQuestionsAnimatedOptionAlike) {
    std::vector<Press> presses;
    for (const Press& p : NewPlayersPath())
        if (p.from < kPathOnTheMap) presses.push_back(p);
    constexpr int kOpened = kPathOnTheMap + 60, kTurns = kOpened + 90;
    // Pause, the last entry (left of the first: "Exit"), chosen.
    for (const Press& p : {Press{kPathOnTheMap, 3, kEnter}, Press{kPathOnTheMap + 30, 3, kLeft}, Press{kOpened, 3, kSpace}})
        presses.push_back(p);
    const fs::path recording = WriteRecording(presses, kTurns);
    const pid_t shownRun = Start("shown", recording, kTurns);
    const auto [first, firstOutput, second, secondOutput] = PlayTwice(recording, kTurns);
    std::string shownOutput;
    const std::string shown = Finish(shownRun, "shown", &shownOutput);
    ASSERT_FALSE(first.empty()) << firstOutput;
    ASSERT_FALSE(second.empty()) << secondOutput;
    ASSERT_FALSE(shown.empty()) << shownOutput;
    const std::vector<Turn> turns = ReadLog(first), again = ReadLog(second), pixels = ReadLog(shown);
    ASSERT_EQ(turns.size(), size_t(kTurns)) << firstOutput;
    ASSERT_EQ(again.size(), turns.size()) << secondOutput;
    ASSERT_EQ(pixels.size(), turns.size()) << shownOutput;

    // The question on screen: its highlighted option is the one coloured thing on it.
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(golden::ReadPNG((folder_ / "shown" / "last.png").string(), &rgba, &width, &height));
    int coloured = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const auto [lo, hi] = std::minmax({rgba[i], rgba[i + 1], rgba[i + 2]});
        coloured += hi - lo > 64;
    }
    EXPECT_GT(coloured, 0) << "no tinted option on the last frame";

    // It moves on every turn it is shown, in the pixels and in what was asked to be drawn, and
    // both replays drew every turn alike.
    for (const std::vector<Turn>* log : {&pixels, &turns}) {
        int still = 0;
        for (size_t i = size_t(kOpened) + 10; i < log->size(); ++i) still += (*log)[i].hash == (*log)[i - 1].hash;
        EXPECT_EQ(still, 0) << "the option stood still" << (log == &pixels ? " on screen" : "");
    }
    for (size_t i = 0; i < turns.size(); ++i)
        if (turns[i].hash != again[i].hash) {
            ADD_FAILURE() << "the replays part at turn " << i << " (room " << turns[i].room << ")";
            break;
        }
}

// With -noaudio the sound system never starts, and the game still starts up (its controller puts
// an effect in a slot of the main bus), shows the disclaimer and the title, continues to the first
// world map and plays level 1 up into the question block, onto the walker and into the first gap:
// every audio built-in it calls answers a value it goes on with, so up to the fall it draws every
// turn as a run with sound beside it draws it, and reports no error. The lost life's way back to
// the map waits for the death's sound, which without audio has no length to measure (-1, which the
// wait takes as none; as a length it kept the game in the level for good): the silent run is back
// on the map first.
TEST_F(PathE2e, WithNoAudioTheGamePlaysTheFirstLevelAsItDoesWithSound) {
    constexpr int kTurns = 1800;  // the map again after the life lost, in both runs
    std::vector<Press> presses;
    for (const Press& p : NewPlayersPath())
        if (p.from < kTurns) presses.push_back(p);
    const fs::path recording = WriteRecording(presses, kTurns);
    const pid_t silent = Start("first", recording, kTurns, true, false, {"-noaudio"});
    const pid_t withSound = Start("second", recording, kTurns, true, false);
    std::string silentOutput, soundOutput;
    const std::string silentFrames = Finish(silent, "first", &silentOutput);
    const std::string soundFrames = Finish(withSound, "second", &soundOutput);
    ASSERT_FALSE(silentFrames.empty()) << silentOutput;
    ASSERT_FALSE(soundFrames.empty()) << soundOutput;
    EXPECT_EQ(silentOutput.find("ERROR in"), std::string::npos) << silentOutput;
    const std::vector<Turn> silentTurns = ReadLog(silentFrames), soundTurns = ReadLog(soundFrames);
    ASSERT_EQ(silentTurns.size(), size_t(kTurns)) << silentOutput;
    ASSERT_EQ(soundTurns.size(), size_t(kTurns)) << soundOutput;
    // Start-up, the disclaimer, the title, the map, level 1 and the map again.
    const std::vector<int> rooms = {0, 1, 2, 46, 4, 46};
    EXPECT_EQ(RoomSequence(silentTurns), rooms) << silentOutput;
    EXPECT_EQ(RoomSequence(soundTurns), rooms) << soundOutput;
    const auto backOnTheMap = [](const std::vector<Turn>& turns) {
        size_t i = 0;
        while (i < turns.size() && turns[i].room != 4) ++i;
        while (i < turns.size() && turns[i].room == 4) ++i;
        return i;
    };
    const size_t silentBack = backOnTheMap(silentTurns);
    EXPECT_LT(silentBack, backOnTheMap(soundTurns));
    const std::optional<frame_log::Parting> parting = frame_log::FirstParting(silentFrames, soundFrames);
    ASSERT_TRUE(parting.has_value());
    // Alike up to the turn the silent run leaves the level.
    EXPECT_EQ(parting->line, silentBack) << "silent: " << parting->first << "\nsound:  " << parting->second;
}

// The recording itself: a key held for some turns is pressed on its first and released after
// its last, and nothing else is held.
TEST(PathRecording, AHeldKeyIsPressedOnceAndReleasedOnce) {
    const std::string records = Recording({{2, 3, kSpace}}, 7);
    ASSERT_EQ(records.size(), size_t(7 * kRawFrameRecordSize));
    const IOFrameState saved = IO_Frame();
    struct Expect {
        int turn;
        bool down, pressed, released;
    };
    for (const Expect& e : {Expect{1, false, false, false}, Expect{2, true, true, false}, Expect{4, true, false, false},
                            Expect{5, false, false, true}, Expect{6, false, false, false}}) {
        uint8_t record[kRawFrameRecordSize];
        std::memcpy(record, records.data() + size_t(e.turn) * kRawFrameRecordSize, sizeof record);
        InputRaw_Unpack(record);
        EXPECT_EQ(IO_Frame().keyDown[kSpace] != 0, e.down) << e.turn;
        EXPECT_EQ(IO_Frame().keyPressed[kSpace] != 0, e.pressed) << e.turn;
        EXPECT_EQ(IO_Frame().keyReleased[kSpace] != 0, e.released) << e.turn;
        EXPECT_EQ(IO_Frame().keyDown[kEnter], 0) << e.turn;
    }
    IO_Frame() = saved;
}

}  // namespace
