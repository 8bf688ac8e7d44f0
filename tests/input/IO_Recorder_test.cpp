// Input recording and playback through a booted runner: a recording made from live input plays
// back the same frames and the same random numbers; damaged or foreign recordings are refused
// without touching the random generator; raw frame records of the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "CallBuiltin.h"
#include "Code_String.h"
#include "Function_DS.h"
#include "Function_Random.h"
#include "HostSystem.h"
#include "IO_FrameState.h"
#include "IO_InputRecorder.h"
#include "IO_Main.h"
#include "LoadSave.h"
#include "Networking_Async.h"
#include "ReplacedNeed.h"
#include "TestWorld.h"

namespace {

constexpr int32_t kA = 65, kB = 66, kLeftArrow = 37;

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
int32_t ValueAt(const std::vector<uint8_t>& data, size_t index) {
    int32_t v;
    std::memcpy(&v, data.data() + index * 4, 4);
    return v;
}
void SetValue(std::vector<uint8_t>& data, size_t index, int32_t v) { std::memcpy(data.data() + index * 4, &v, 4); }

// What one frame shows the game.
struct Seen {
    bool aDown, aPressed, bReleased, leftDown, leftPressed;
    int32_t key, x, y;
    uint32_t draw;  // a random number drawn after the frame
    bool operator==(const Seen&) const = default;
};

std::vector<std::string> s_async;

class Recorder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/tolvane_replay_XXXXXX";
        s_root = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", s_root.c_str(), 1);
    }
    static void TearDownTestSuite() {
        std::system(("rm -rf '" + s_root + "'").c_str());
        unsetenv("XDG_DATA_HOME");
    }
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        world.Step(1);
        s_async.clear();
        m_runEvent.Replace([](int32_t number) {
            s_async.push_back(std::to_string(number) + " " + TypeOf(Async_CurrentMap()));
        });
    }

    static std::string TypeOf(int32_t map) {
        DsLockScope lock;
        CDS_Map* m = DS_Map_GetByIndex(map);
        RValue k;
        RValue_InitReal(&k, 0);
        RValue_SetString(&k, "type");
        MapNode* node = m ? m->Find(&k) : nullptr;
        RValue_Free(&k);
        const char* s = node ? RValue_GetString(&node->value) : nullptr;
        return s ? s : "?";
    }
    void Call(const char* name, double value) { CallBuiltin(name, RealArgs({value})); }
    void Call(const char* name, const char* text) {
        std::vector<RValue> args(1);
        RValue_InitReal(&args[0], 0);
        RValue_SetString(&args[0], text);
        CallBuiltin(name, args);
        RValue_Free(&args[0]);
    }
    std::string SavePath(const std::string& name) { return LoadSave_SaveDirectory() + name; }
    Seen Frame() {
        IO_RunMessagePump();
        world.Step(1);
        int32_t x, y;
        IO_GetDeviceMouse(0, &x, &y);
        return {IO_KeyDown(kA), IO_KeyPressed(kA), IO_KeyReleased(kB), IO_MouseButtonDown(1, 0),
                IO_MouseButtonPressed(1, 0), IO_GetKeyboardKey(), x, y, Random_Next()};
    }
    // Live input over a few frames: keys, a click and a move.
    std::vector<Seen> PlayLive(int32_t frames) {
        std::vector<Seen> seen;
        for (int32_t i = 0; i < frames; ++i) {
            if (i == 1) IO_PostKeyDown(kA, false);
            if (i == 2) IO_PostKeyDown(kB, false);
            if (i == 3) IO_PostKeyUp(kB);
            if (i == 4) IO_PostMouseMove(40 + i, 70 - i);
            if (i == 5) IO_PostMouseDown(1, 45, 65);
            if (i == 7) IO_PostMouseUp(1, 45, 65);
            if (i == 8) IO_PostKeyUp(kA);
            seen.push_back(Frame());
        }
        return seen;
    }
    std::vector<uint8_t> Record(int32_t flags, int32_t frames, const char* name) {
        Call("ktz_record_input_playback", double(flags));
        PlayLive(frames);
        Call("ktz_save_input_playback", name);
        return ReadAll(SavePath(name));
    }
    RandomStateCopy Random() {
        RandomStateCopy c;
        Random_SaveState(&c);
        return c;
    }

    static std::string s_root;
    TestWorld world{{WorldObject{"obj_input"}}};
    NeedObserver<Async_Services, &AsyncServices::runEvent> m_runEvent;
};
std::string Recorder::s_root;

bool SameRandom(const RandomStateCopy& a, const RandomStateCopy& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST_F(Recorder, PlaybackGivesTheRecordedFramesAndRandomNumbers) {
    Random_SetSeed(1234);
    Random_Next();
    Call("ktz_record_input_playback", 7.0);
    const std::vector<Seen> live = PlayLive(12);
    Call("ktz_save_input_playback", "replay.dat");
    EXPECT_FALSE(InputRecorder_IsRecording());

    Random_SetSeed(99);  // anything else: the playback brings the recorded state back
    IO_PostKeyDown(kB, false);  // live input the playback overrides
    Call("ktz_input_playback", "replay.dat");
    EXPECT_NE(world.Log().find("Found input playback of 12 frames \n"), std::string::npos) << world.Log();
    ASSERT_TRUE(InputRecorder_IsPlaying());
    std::vector<Seen> replay;
    for (size_t i = 0; i < live.size(); ++i) replay.push_back(Frame());
    EXPECT_EQ(replay, live);
    EXPECT_TRUE(live[1].aPressed && live[3].bReleased && live[5].leftPressed && live[6].leftDown);

    s_async.clear();
    Frame();
    EXPECT_FALSE(InputRecorder_IsPlaying());
    EXPECT_NE(world.Log().find("Ending playback as we have reached the end of the buffer"), std::string::npos);
    world.Step(1);
    EXPECT_EQ(s_async, (std::vector<std::string>{"75 ReplayPlaybackStopped"}));
}

TEST_F(Recorder, EachFlagSetRecordsItsValuesPerFrame) {
    struct Case {
        int32_t flags, valuesPerFrame;
    } cases[] = {{0, 0}, {1, 21}, {2, 210}, {3, 210}, {4, 773}, {5, 21 + 773}, {6, 210 + 773}, {7, 210 + 773}};
    for (const Case& c : cases) {
        InputRecorder_Reset();
        const std::vector<uint8_t> file = Record(c.flags, 5, "sizes.dat");
        const std::vector<uint8_t> data = InputRecorder_Inflate(file.data(), int32_t(file.size()));
        ASSERT_FALSE(data.empty()) << c.flags;
        EXPECT_EQ(InputRecorder_ValuesPerFrame(c.flags), c.valuesPerFrame);
        EXPECT_EQ(ValueAt(data, 0), kRecordingFormat);
        EXPECT_EQ(ValueAt(data, 20), 5) << "frame count patched at save";
        EXPECT_EQ(ValueAt(data, 21), c.flags);
        const size_t header = 22 * 4 + 1;  // and the empty name
        EXPECT_EQ(data.size(), header + size_t(5) * size_t(c.valuesPerFrame) * 4) << c.flags;
    }
}

// A recording with a random generator that cannot be restored, of another format, or cut or
// garbled anywhere is refused whole: the random generator stays and nothing plays.
TEST_F(Recorder, RefusedRecordingsChangeNothingAndDoNotPlay) {
    const std::vector<uint8_t> file = Record(7, 3, "good.dat");
    const std::vector<uint8_t> good = InputRecorder_Inflate(file.data(), int32_t(file.size()));
    ASSERT_FALSE(good.empty());
    auto with = [&](size_t index, int32_t value) {
        std::vector<uint8_t> d = good;
        SetValue(d, index, value);
        return InputRecorder_Deflate(d.data(), int32_t(d.size()));
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"format", with(0, 20816), "Version mismatch in input playback 20816 to 20817 \n"},
        {"index 16", with(2, 16), "Random generator index 16 out of range in input playback\n"},
        {"index -1", with(2, -1), "Random generator index -1 out of range in input playback\n"},
        {"header cut", InputRecorder_Deflate(good.data(), 40), "is cut short"},
        {"no name end", InputRecorder_Deflate(good.data(), 22 * 4), "is cut short"},
        {"not zlib", std::vector<uint8_t>(good.begin(), good.begin() + 64), "Unable to decompress"},
        {"stream cut", std::vector<uint8_t>(file.begin(), file.end() - 6), "Unable to decompress"},
        {"empty", {}, "Unable to decompress"},
    };
    for (const Case& c : cases) {
        InputRecorder_Reset();
        WriteAll(SavePath("bad.dat"), c.bytes);
        Random_SetSeed(5);
        const RandomStateCopy before = Random();
        const std::string logBefore = world.Log();
        Call("ktz_input_playback", "bad.dat");
        EXPECT_NE(world.Log().find(c.message, logBefore.size()), std::string::npos) << c.what << world.Log();
        EXPECT_TRUE(SameRandom(before, Random())) << c.what;
        EXPECT_FALSE(InputRecorder_IsPlaying()) << c.what;
        EXPECT_EQ(InputRecorder_FrameCount(), 0) << c.what;
    }
    Call("ktz_input_playback", "missing.dat");
    EXPECT_NE(world.Log().find("Unable to load file unable to playback input missing.dat\n"), std::string::npos);
}

TEST_F(Recorder, MisuseIsReportedAndLeavesTheStateAlone) {
    Record(7, 2, "seven.dat");
    Call("ktz_record_input_playback", 4.0);
    Call("ktz_record_input_playback", 4.0);
    EXPECT_NE(world.Log().find("Input already recording, can't record\n"), std::string::npos);
    const RandomStateCopy before = Random();
    Call("ktz_input_playback", "seven.dat");  // would change the layout of the frames still to come
    EXPECT_NE(world.Log().find("Input already recording, can't playback\n"), std::string::npos);
    EXPECT_EQ(InputRecorder_Flags(), 4);
    EXPECT_TRUE(SameRandom(before, Random()));
    Frame();
    Call("ktz_save_input_playback", "once.dat");
    Call("ktz_save_input_playback", "once.dat");
    EXPECT_NE(world.Log().find("Unable to find RecordBuffer, can't save recording\n"), std::string::npos);
    Call("ktz_input_playback", "once.dat");
    EXPECT_TRUE(InputRecorder_IsPlaying());
    Call("ktz_record_input_playback", 4.0);
    EXPECT_NE(world.Log().find("Input already playing back, can't record\n"), std::string::npos);
    Call("ktz_input_playback", "once.dat");
    EXPECT_NE(world.Log().find("Input already playing back\n"), std::string::npos);
}

// Mutations of a real recording, compressed and uncompressed: loading and playing them to the end
// never crashes, hangs or reads outside the data.
TEST_F(Recorder, DamagedRecordingsNeverCrash) {
    const std::vector<uint8_t> file = Record(7, 4, "fuzz.dat");
    const std::vector<uint8_t> good = InputRecorder_Inflate(file.data(), int32_t(file.size()));
    std::mt19937 rng(47);
    int32_t loaded = 0;
    for (int32_t round = 0; round < 600; ++round) {
        const bool packed = round % 2 == 0;
        std::vector<uint8_t> d = packed ? file : good;
        const int32_t edits = 1 + int32_t(rng() % 6);
        for (int32_t e = 0; e < edits && !d.empty(); ++e) {
            switch (rng() % 3) {
            case 0: d[rng() % d.size()] = uint8_t(rng()); break;
            case 1: d.resize(rng() % d.size()); break;
            default: d.insert(d.begin() + std::ptrdiff_t(rng() % d.size()), uint8_t(rng()));
            }
        }
        if (!packed) d = InputRecorder_Deflate(d.data(), int32_t(d.size()));
        WriteAll(SavePath("fuzz_bad.dat"), d);
        InputRecorder_Reset();
        loaded += InputRecorder_Load("fuzz_bad.dat");
        InputRecorder_StartPlayback();
        for (int32_t f = 0; f < 8 && InputRecorder_IsPlaying(); ++f) InputRecorder_StepFrame();
        // Frames come from the data only: never more than it holds, unless the frames are empty.
        if (InputRecorder_ValuesPerFrame(InputRecorder_Flags()) > 0) {
            EXPECT_FALSE(InputRecorder_IsPlaying() && InputRecorder_FramesDone() > 4) << round;
        }
    }
    EXPECT_GT(loaded, 0);  // some mutations keep a loadable recording, and those play too
    InputRecorder_Reset();
}

// Raw frame records: n whole records play exactly n frames; after them the held keys and the
// position stay and only the one-frame flags clear.
TEST_F(Recorder, RawPlaybackPlaysEachRecordOnceAndThenHolds) {
    const std::string path = s_root + "/raw.bin";
    InputRaw_Open(path.c_str(), nullptr);
    IO_PostKeyDown(kA, false);
    IO_PostChar('h');
    IO_PostChar('i');
    IO_PostMouseMove(12, 34);
    Frame();
    IO_PostKeyDown(kB, false);
    Frame();
    InputRaw_Close();
    std::vector<uint8_t> bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), size_t(2) * kRawFrameRecordSize);
    bytes.resize(bytes.size() + 100, 0xEE);  // a short last record is not played
    WriteAll(path, bytes);

    IO_PostKeyUp(kA);
    IO_PostKeyUp(kB);
    Frame();
    IO_SetKeyboardString("");
    InputRaw_Open(nullptr, path.c_str());
    IO_PostKeyDown(kLeftArrow, false);  // live input is never merged during raw playback
    Frame();
    EXPECT_TRUE(IO_KeyDown(kA) && IO_KeyPressed(kA));
    EXPECT_FALSE(IO_KeyDown(kLeftArrow));
    EXPECT_STREQ(IO_GetKeyboardString(), "hi");
    int32_t x, y;
    IO_GetWindowMouse(&x, &y);
    EXPECT_EQ(x * 1000 + y, 12034);
    Frame();
    EXPECT_TRUE(IO_KeyPressed(kB) && !IO_KeyPressed(kA) && IO_KeyDown(kA));
    Frame();
    EXPECT_TRUE(IO_KeyDown(kA) && IO_KeyDown(kB));
    EXPECT_FALSE(IO_KeyPressed(kB));
    EXPECT_FALSE(IO_KeyDown(kLeftArrow));
    InputRaw_Close();

    // A playback file that is not there leaves the live input working.
    InputRaw_Open(nullptr, (s_root + "/missing.bin").c_str());
    EXPECT_FALSE(InputRaw_PlaybackOn());
    EXPECT_NE(world.Log().find("Unable to open input playback file"), std::string::npos);
    IO_PostKeyDown(kLeftArrow, false);
    Frame();
    EXPECT_TRUE(IO_KeyDown(kLeftArrow));
}

// The window's close request goes into the raw records as a mark after the frame it came after,
// and playback posts it to the window there again, once; a file of frame records alone (as
// records were before the mark) posts none, and a mark before the first record is posted at once.
TEST_F(Recorder, RawRecordsKeepTheCloseRequestWhereItCame) {
    const auto closesPosted = [] {
        int closes = 0;
        HostEvent event;
        while (Host()->PollEvent(&event)) closes += event.type == HostEventType::Close;
        return closes;
    };
    const std::string path = s_root + "/closed.bin";
    InputRaw_Open(path.c_str(), nullptr);
    Frame();
    InputRaw_NoteCloseRequest();
    Frame();
    InputRaw_Close();
    std::vector<uint8_t> bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), size_t(2) * kRawFrameRecordSize + sizeof kRawCloseMark);
    EXPECT_TRUE(std::equal(std::begin(kRawCloseMark), std::end(kRawCloseMark), bytes.begin() + kRawFrameRecordSize));

    closesPosted();
    InputRaw_Open(nullptr, path.c_str());
    EXPECT_EQ(closesPosted(), 0);
    InputRaw_ReadFrame();
    EXPECT_EQ(closesPosted(), 1);
    InputRaw_ReadFrame();
    InputRaw_ReadFrame();
    EXPECT_EQ(closesPosted(), 0);
    InputRaw_Close();

    // Without the mark: no request; the mark first: one at the start.
    std::vector<uint8_t> plain(bytes.begin(), bytes.begin() + kRawFrameRecordSize);
    plain.insert(plain.end(), bytes.begin() + kRawFrameRecordSize + sizeof kRawCloseMark, bytes.end());
    std::vector<uint8_t> markFirst(std::begin(kRawCloseMark), std::end(kRawCloseMark));
    markFirst.insert(markFirst.end(), plain.begin(), plain.end());
    for (const auto& [file, atOpen] : {std::pair{plain, 0}, std::pair{markFirst, 1}}) {
        WriteAll(path, file);
        InputRaw_Open(nullptr, path.c_str());
        EXPECT_EQ(closesPosted(), atOpen);
        for (int f = 0; f < 3; ++f) InputRaw_ReadFrame();
        EXPECT_EQ(closesPosted(), 0);
        InputRaw_Close();
    }
}

// A pipe or a folder named by -record or -playback is refused at once (an open of a pipe with no
// writer, or a frame's read from it, would hang the game), and the live input goes on.
TEST_F(Recorder, RawRecordsRefusePipesAndFoldersWithoutWaiting) {
    const std::string pipe = s_root + "/pipe.rec", folder = s_root + "/folder.rec";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    for (const bool playback : {true, false}) {
        for (const std::string& path : {pipe, folder}) {
            InputRaw_Open(playback ? nullptr : path.c_str(), playback ? path.c_str() : nullptr);
            EXPECT_FALSE(InputRaw_PlaybackOn()) << path;
            const std::string expected = std::string("Unable to open input ") + (playback ? "playback" : "record") +
                                         " file " + path + ": not a regular file\n";
            EXPECT_NE(world.Log().find(expected), std::string::npos) << expected << world.Log();
            IO_PostKeyDown(kLeftArrow, false);
            Frame();
            EXPECT_TRUE(IO_KeyDown(kLeftArrow)) << path;
            IO_PostKeyUp(kLeftArrow);
            Frame();
            InputRaw_Close();
        }
    }
    struct stat info;
    ASSERT_EQ(stat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));  // left as it was
}
