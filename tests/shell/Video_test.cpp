// Video playback through a booted runner with a scripted source, the frame conversion, the
// built-in source on YUV4MPEG2 files written here, and MP4 clips of the game data writer played
// whole: their pictures at their times, their sound in the mixer, damaged and cut files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Audio_Feed.h"
#include "Buffer_Main.h"
#include "CaptureConsole.h"
#include "ChangingClips.h"
#include "Code_Array.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "Function_DS.h"
#include "GameClips.h"
#include "GameTable.h"
#include "HostMediaCalls.h"
#include "HostVideo.h"
#include "IBuffer.h"
#include "Networking_Async.h"
#include "QBOpenAL.h"
#include "ReplacedNeed.h"
#include "Game_Load.h"
#include "Run_State.h"
#include "Sound_System.h"
#include "CommandLine.h"
#include "TestWorld.h"
#include "Timing.h"
#include "Video_Player.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

std::vector<std::string> s_events;

struct Clip {
    int32_t width = 4, height = 2;
    int64_t duration = 1000000;  // 0.1 s
    bool canSeek = true;
    size_t shortBy = 0;  // bytes missing from every frame the source hands out
    uint8_t luma = 235;  // of every pixel, no colour: white
    uint64_t picture = 1;  // the picture the time shows: another number is a new picture
};
Clip s_clip;
// The bytes of the picture the source gave last, which stay the source's.
std::vector<uint8_t>* s_givenBytes = nullptr;

class ScriptedSource : public IHostVideoSource {
public:
    ~ScriptedSource() override { s_givenBytes = nullptr; }
    int32_t Width() const override { return s_clip.width; }
    int32_t Height() const override { return s_clip.height; }
    int64_t Duration() const override { return s_clip.duration; }
    bool CanSeek() const override { return s_clip.canSeek; }
    HostVideoFrame FrameAt(int64_t, HostVideoPicture* picture) override {
        if (m_given == s_clip.picture) return HostVideoFrame::Same;
        m_given = s_clip.picture;
        const int32_t stride = (s_clip.width + 1) / 2 * 4;
        const size_t bytes = size_t(stride) * size_t(s_clip.height);
        m_bytes.assign(bytes > s_clip.shortBy ? bytes - s_clip.shortBy : 0, 0);
        for (size_t i = 0; i < m_bytes.size(); i += 2) m_bytes[i] = s_clip.luma, m_bytes[i + 1] = 128;
        s_givenBytes = &m_bytes;
        *picture = HostVideoPicture{m_bytes.data(), m_bytes.size(), stride};
        return HostVideoFrame::New;
    }
    void Seek(int64_t) override { m_given = 0; }

private:
    uint64_t m_given = 0;
    std::vector<uint8_t> m_bytes;
};

std::unique_ptr<IHostVideoSource> OpenScripted(const std::string& path) {
    if (path.find("missing") != std::string::npos) return nullptr;
    return std::make_unique<ScriptedSource>();
}

std::string MapType(int32_t map) {
    DsLockScope lock;
    CDS_Map* m = DS_Map_GetByIndex(map);
    RValue key;
    RValue_InitUndefined(&key);
    RValue_SetString(&key, "type");
    MapNode* node = m ? m->Find(&key) : nullptr;
    RValue_Free(&key);
    return node && RValue_GetString(&node->value) ? RValue_GetString(&node->value) : "?";
}

class Video : public ::testing::Test {
protected:
    void SetUp() override {
        s_clip = Clip{};
        HostVideo_SetOpener(OpenScripted);
        ASSERT_TRUE(world.Boot()) << world.Log();
        s_events.clear();
        previous = Async_Services().runEvent;
        m_runEvent.Replace([](int32_t number) {
            if (number == 70) s_events.push_back(MapType(Async_CurrentMap()));
        });
    }
    void TearDown() override {
        // The player outlives a run: let it finish so the next test may open.
        Call("video_close");
        for (int i = 0; i < 5 && Video_State() != VideoState::Finished; ++i) world.Step(1);
        HostVideo_SetOpener(nullptr);
    }
    double Call(const char* name, std::vector<double> numbers = {}, const char* text = nullptr) {
        std::vector<RValue> args;
        if (text) {
            args.emplace_back();
            RValue_InitUndefined(&args.back());
            RValue_SetString(&args.back(), text);
        }
        for (double n : numbers) {
            args.emplace_back();
            RValue_InitReal(&args.back(), n);
        }
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        RValue result;
        RValue_InitUndefined(&result);
        Function_CallByIndex(nullptr, nullptr, result, int(args.size()), index, pointers.data());
        last = RValue_Kind(&result) == KIND_ARRAY ? std::vector<double>{RValue_ToReal(RValue_ArrayElement(&result, 0)),
                                                                        RValue_ToReal(RValue_ArrayElement(&result, 1)),
                                                                        RValue_ToReal(RValue_ArrayElement(&result, 2))}
                                                  : std::vector<double>{};
        const double number = RValue_Kind(&result) == KIND_ARRAY ? 0 : RValue_ToReal(&result);
        for (RValue& a : args) RValue_Free(&a);
        RValue_Free(&result);
        return number;
    }
    // Steps until the status is the one wanted (or a bound passes); the statuses seen, without repeats.
    std::vector<int> StepUntilStatus(int wanted, int bound = 400) {
        std::vector<int> seen;
        for (int i = 0; i < bound; ++i) {
            world.Step(1);
            const int status = int(Call("video_get_status"));
            if (seen.empty() || seen.back() != status) seen.push_back(status);
            if (status == wanted) break;
        }
        return seen;
    }
    // Opens a clip longer than any case plays and draws it once it plays: the surface video_draw
    // gave (-1 for none).
    double OpenAndDraw() {
        s_clip.duration = 100000000;
        Call("video_open", {}, "clip.y4m");
        world.Step(2);
        Call("video_draw");
        EXPECT_EQ(last.size(), 3u);
        EXPECT_EQ(last.empty() ? -1 : last[0], 0);
        return last.size() == 3 && last[0] == 0 ? last[1] : -1;
    }
    std::vector<double> last;
    void (*previous)(int32_t) = nullptr;
    TestWorld world{{WorldObject{"obj_video"}}};
    NeedObserver<Async_Services, &AsyncServices::runEvent> m_runEvent;
};

TEST_F(Video, PlaysToItsEndAnnouncingStartThenEnd) {
    Call("video_open", {}, "clip.y4m");
    EXPECT_EQ(Call("video_get_status"), 1);  // starting
    EXPECT_EQ(Call("video_get_duration"), 100);
    const std::vector<int> seen = StepUntilStatus(0);
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
    for (int i = 0; i < 3; ++i) world.Step(1);
    EXPECT_EQ(s_events, (std::vector<std::string>{"video_start", "video_end"}));
    EXPECT_EQ(Video_State(), VideoState::Finished);
}

// The clip moves on by the game's steps, one step's length at the game's speed a step, whatever
// the clock the game reads does meanwhile: standing still, keeping time, or passing three steps'
// time a step as on a loaded machine (the clip once kept that clock and ended a third of the way
// through a scene timed by its length). A game that changes its speed part-way moves the clip on
// by the new step's length from then on. A 1 s clip ends on the step its length names.
int64_t s_gameNow = 0;
int64_t GameNow() { return s_gameNow; }
TEST_F(Video, TheClipMovesOnByTheStepsWhateverTheClockDoes) {
    struct GameClockSet {
        GameClockSet() { Timing_SetGameClock(GameNow); }
        ~GameClockSet() { Timing_SetGameClock(nullptr); }
    } clock;
    const struct {
        const char* what;
        int64_t clockPerStep;  // microseconds
        int32_t laterSpeed;    // steps a second from the clip's 30th step on
    } cases[] = {
        {"a clock that stands still", 0, 60},
        {"a clock that keeps time", 16667, 60},
        {"a clock three steps ahead each step", 50000, 60},
        {"a game that halves its speed", 16667, 30},
    };
    ASSERT_TRUE(g_GameHeader.modernRuntime) << "the game's speed is the game-speed clock's";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(g_RunTiming.targetRate, 60);
        s_clip.duration = 10000000;  // 1 s
        s_gameNow = 0;
        Call("video_open", {}, "clip.y4m");
        world.Step(1);
        ASSERT_EQ(Call("video_get_status"), 2);
        EXPECT_EQ(Call("video_get_position"), 0);
        double expected = 0;
        int steps = 0;
        for (; steps < 200 && Call("video_get_status") == 2; ++steps) {
            if (steps == 30) GameSpeed_SetFPS(g_GameSpeed, c.laterSpeed);
            s_gameNow += c.clockPerStep;
            world.Step(1);
            const double at = steps < 30 ? (steps + 1) * 1000 / 60 : 500 + (steps - 29) * 1000 / c.laterSpeed;
            if (Call("video_get_status") == 2) EXPECT_EQ(Call("video_get_position"), at) << "step " << steps + 1;
            expected = at;
        }
        EXPECT_EQ(expected, 1000) << "ended at " << steps << " steps";
        EXPECT_EQ(steps, 30 + 500 * c.laterSpeed / 1000);
        GameSpeed_SetFPS(g_GameSpeed, 60);
        for (int i = 0; i < 3; ++i) world.Step(1);
        ASSERT_EQ(Video_State(), VideoState::Finished);
    }
}

TEST_F(Video, LoopingRestartsAtTheStartWithoutAnEnd) {
    Call("video_open", {}, "clip.y4m");
    Call("video_enable_loop", {1});
    EXPECT_EQ(Call("video_is_looping"), 1);
    world.Step(40);  // several times the clip's length
    EXPECT_EQ(Call("video_get_status"), 2);
    EXPECT_GT(s_events.size(), 1u);
    for (const std::string& e : s_events) EXPECT_EQ(e, "video_start");
}

TEST_F(Video, ASecondOpenIsRefusedAndTheFirstPlaysOn) {
    Call("video_open", {}, "clip.y4m");
    Call("video_open", {}, "other.y4m");
    EXPECT_NE(world.Log().find("Please close video player before attempting to play a new one\n"), std::string::npos);
    world.Step(1);
    EXPECT_EQ(Call("video_get_status"), 2);
    Call("video_open", {}, "missing.y4m");  // still refused while the first plays
    EXPECT_EQ(world.Log().find("Video player being freed\n"), std::string::npos);
}

TEST_F(Video, CloseWhileStartingDoesNothingAndWhilePlayingEndsTheVideo) {
    s_clip.duration = 100000000;  // 10 s: the end is not reached here
    Call("video_open", {}, "clip.y4m");
    Call("video_close");
    world.Step(1);
    EXPECT_EQ(Call("video_get_status"), 2);
    Call("video_close");
    StepUntilStatus(0, 5);
    world.Step(3);
    EXPECT_EQ(Video_State(), VideoState::Finished);
    EXPECT_EQ(s_events, (std::vector<std::string>{"video_start", "video_end"}));
}

TEST_F(Video, UnopenableFilesAndUnseekableSourcesSaySo) {
    Call("video_open", {}, "missing.y4m");
    EXPECT_NE(world.Log().find("Video player being freed\n"), std::string::npos);
    EXPECT_EQ(Call("video_get_status"), 0);
    Call("video_draw");
    EXPECT_EQ(last, (std::vector<double>{-1, -1, -1}));

    s_clip.canSeek = false;
    s_clip.duration = 100000000;
    Call("video_open", {}, "clip.y4m");
    Call("video_seek_to", {500});
    EXPECT_NE(world.Log().find("Error seeking video (No capability)\n"), std::string::npos);
}

TEST_F(Video, DrawGivesAFrameSizedSurfaceAndWhilePausedTheSameOne) {
    const double surface = OpenAndDraw();
    EXPECT_GE(surface, 0);
    std::vector<uint8_t> pixels(4 * 2 * 4);
    ASSERT_TRUE(Video_CopyFrame(pixels.data(), 4, 2));
    EXPECT_EQ(pixels[0], 255);  // white
    EXPECT_EQ(pixels[3], 255);

    Call("video_pause");
    world.Step(1);
    EXPECT_EQ(Call("video_get_status"), 3);
    Call("video_draw");
    EXPECT_EQ(last, (std::vector<double>{0, surface, -1}));
    Call("video_resume");
    world.Step(1);
    EXPECT_EQ(Call("video_get_status"), 2);
}

// A step that shows the picture the last one showed neither converts it nor fills the surface
// again (a huge clip's picture cost its conversion and two copies every step): marks where
// either would show, the surface painted red and the source's bytes of the picture turned black
// behind the player's back, stay. A new picture is converted and copied, once.
TEST_F(Video, AStepShowingTheSamePictureConvertsAndCopiesNothing) {
    const double surface = OpenAndDraw();
    ASSERT_GE(surface, 0);
    const auto surfacePixel = [&] { return uint32_t(Call("surface_getpixel_ext", {surface, 1, 1})); };
    const auto framePixel = [&] {
        std::vector<uint8_t> pixels(4 * 2 * 4);
        EXPECT_TRUE(Video_CopyFrame(pixels.data(), 4, 2));
        return uint32_t(pixels[0]) | uint32_t(pixels[1]) << 8 | uint32_t(pixels[2]) << 16 | uint32_t(pixels[3]) << 24;
    };
    constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFF0000FF;
    EXPECT_EQ(surfacePixel(), kWhite);
    const int32_t red = Buffer_Create(4 * 2 * 4, BUFFER_FIXED, 1);
    for (int i = 0; i < 8; ++i) std::memcpy(Buffer_Get(red)->m_data + 4 * i, &kRed, 4);
    Buffer_Get(red)->SetSurface(int32_t(surface), 0);
    Buffer_Free(red);
    ASSERT_EQ(surfacePixel(), kRed);
    ASSERT_NE(s_givenBytes, nullptr);
    for (size_t i = 0; i < s_givenBytes->size(); i += 2) (*s_givenBytes)[i] = 16;

    world.Step(1);
    Call("video_draw");
    EXPECT_EQ(last, (std::vector<double>{0, surface, -1}));
    EXPECT_EQ(surfacePixel(), kRed) << "the surface was filled again";
    EXPECT_EQ(framePixel(), kWhite) << "the picture was converted again";

    s_clip.luma = 16;
    ++s_clip.picture;
    world.Step(1);
    Call("video_draw");
    EXPECT_EQ(surfacePixel(), kBlack);
    EXPECT_EQ(framePixel(), kBlack);
}

// The frames a decoder hands out may be shorter than their size says: the conversion stops where
// the frame ends and a copy never reads past what was converted.
TEST_F(Video, ShortFramesAreConvertedAsFarAsTheyGo) {
    s_clip.duration = 100000000;
    s_clip.width = 64;
    s_clip.height = 64;
    s_clip.shortBy = 64 * 2 * 63 + 10;  // a row and a bit
    Call("video_open", {}, "clip.y4m");
    world.Step(2);
    std::vector<uint8_t> pixels(size_t(128) * 128 * 4, 7);  // larger than the frame
    ASSERT_TRUE(Video_CopyFrame(pixels.data(), 128, 128));
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[size_t(64) * 64 * 4 - 1], 0);    // never converted
    EXPECT_EQ(pixels[size_t(64) * 64 * 4 + 1], 0);  // past the frame: cleared
}

// A clip of the game data writer: 64x32, 12 pictures at 12 a second, a red field with a light
// bar crossing it (its left edge at -12 + 76 f / 11 in picture f), a jingle over it. A step is a
// 60th of a second of the clip, and the mixer mixes as much, step by step.
constexpr int kClipWidth = 64, kClipHeight = 32, kClipFrames = 12, kClipRate = 12;

class MadeClip : public Video {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvane_mp4_XXXXXX";
        folder = mkdtemp(pattern);
        gamedata::Table table;
        std::string error;
        ASSERT_TRUE(gamedata::ParseTable({{"clips", "0 clip_a file=a.mp4 size=64x32 frames=12 fps=12 colour=#C00000\n"}},
                                         &table, &error))
            << error;
        ASSERT_TRUE(gamedata::WriteClips(table, folder, &error)) << error;
        clip = folder + "/Clips/a.mp4";
        setenv("TOLVANE_AUDIO", "frames", 1);
        Video::SetUp();
        HostVideo_SetOpener(nullptr);
        QBOpenAL_KeepMixedCopies(true);
    }
    void TearDown() override {
        Video::TearDown();
        QBOpenAL_KeepMixedCopies(false);
        Audio_SetMasterGain(0, 1);
        g_Switches.noAudio = false;
        unsetenv("TOLVANE_AUDIO");
        std::filesystem::remove_all(folder);
    }
    // The loudest sample of the block the mixer made last.
    static float LastBlockPeak() {
        float peak = 0;
        for (const MixedBlockCopy& block : QBOpenAL_TakeMixedCopies())
            for (float v : block.samples) peak = std::max(peak, std::abs(v));
        return peak;
    }
    // Green of pixel x on the middle row of the frame shown: the bar is light, the red field has none.
    static int Green(const std::vector<uint8_t>& pixels, int x) {
        return pixels[(size_t(kClipHeight / 2) * kClipWidth + size_t(x)) * 4 + 1];
    }
    std::string folder, clip;
};

// Every step shows the picture of its time (the newest whose time has come), the sound reaches the
// mixer, and the clip's volume and the master gain act on it; the clip ends after its last picture.
TEST_F(MadeClip, PicturesAtTheirTimesAndSoundInTheMixer) {
    Call("video_open", {}, clip.c_str());
    ASSERT_EQ(Call("video_get_status"), 1) << world.Log();
    EXPECT_EQ(Call("video_get_duration"), 1000);
    std::vector<uint8_t> pixels(size_t(kClipWidth) * kClipHeight * 4);
    std::vector<float> peaks;
    int checked = 0;
    for (int step = 0; step < 58; ++step) {
        if (step == 20) Call("video_set_volume", {0});
        if (step == 30) {
            Call("video_set_volume", {1});
            Audio_SetMasterGain(0, 0);
        }
        if (step == 40) Audio_SetMasterGain(0, 1);
        world.Step(1);  // the first starts the clip at 0
        peaks.push_back(LastBlockPeak());
        ASSERT_EQ(Call("video_get_status"), 2) << "step " << step;
        ASSERT_TRUE(Video_CopyFrame(pixels.data(), kClipWidth, kClipHeight));
        const int frame = step * kClipRate / 60;  // the newest picture whose time has come
        const int barX = -12 + (kClipWidth + 12) * frame / (kClipFrames - 1);
        SCOPED_TRACE(testing::Message() << "step " << step << ", picture " << frame);
        if (barX + 6 >= 0 && barX + 6 < kClipWidth) {
            EXPECT_GT(Green(pixels, barX + 6), 150);
            ++checked;
        }
        const int away = barX + 6 < kClipWidth / 2 ? kClipWidth - 4 : 3;
        EXPECT_LT(Green(pixels, away), 40);
        EXPECT_GT(pixels[(size_t(kClipHeight / 2) * kClipWidth + size_t(away)) * 4], 150);  // red
    }
    EXPECT_GT(checked, 40);
    // A block or two after a change the mixer has it: loud, silent by the clip's volume, silent by
    // the master gain, loud again.
    const auto peak = [&](int from, int to) { return *std::max_element(peaks.begin() + from, peaks.begin() + to); };
    EXPECT_GT(peak(4, 20), 0.1f);
    EXPECT_LT(peak(24, 30), 1e-4f);
    EXPECT_LT(peak(34, 40), 1e-4f);
    EXPECT_GT(peak(44, 58), 0.1f);
    world.Step(2);
    EXPECT_EQ(Call("video_get_status"), 2) << "at 983 ms";
    world.Step(1);
    EXPECT_EQ(Call("video_get_status"), 0) << "at its end";
    world.Step(2);
    EXPECT_EQ(s_events, (std::vector<std::string>{"video_start", "video_end"}));
}

// A game running faster than real time moves the clip on faster than the mixer plays its sound:
// what the mixer holds unplayed stays within a bound (it grew by all the sound passed, here 0.3 s
// a frame: the player's step update runs 17 times more in each, the mixer playing a sixtieth of a
// second), and the looping clip plays on.
TEST_F(MadeClip, TheSoundWaitingForTheMixerStaysBoundedWhenTheGameOutrunsIt) {
    Call("video_open", {}, clip.c_str());
    Call("video_enable_loop", {1});
    world.Step(1);
    int64_t most = 0;
    for (int step = 0; step < 60; ++step) {
        for (int ahead = 0; ahead < 17; ++ahead) Video_Update();
        world.Step(1);
        int64_t queued = 0;
        for (const SourceDebugRow& row : QBOpenAL_SourceRows()) queued += Audio_FeedQueued(row.source);
        most = std::max(most, queued);
    }
    EXPECT_EQ(Call("video_get_status"), 2);
    EXPECT_GT(most, 0) << "no sound was given";
    EXPECT_LE(most, Audio_FeedRate()) << "more than a second of sound waits";
}

// A seek back shows the picture of the new time at once; without the audio engine (-noaudio) the
// clip plays its pictures and no voice is made.
TEST_F(MadeClip, SeekingBackAndPlayingWithoutAudio) {
    std::vector<uint8_t> pixels(size_t(kClipWidth) * kClipHeight * 4);
    Call("video_open", {}, clip.c_str());
    world.Step(1);
    world.Step(45);  // 750 ms, picture 9: the bar's left edge at 50
    ASSERT_TRUE(Video_CopyFrame(pixels.data(), kClipWidth, kClipHeight));
    EXPECT_GT(Green(pixels, 56), 150);
    Call("video_seek_to", {250});  // picture 3: at 8
    world.Step(1);
    EXPECT_EQ(Call("video_get_position"), 250);
    ASSERT_TRUE(Video_CopyFrame(pixels.data(), kClipWidth, kClipHeight));
    EXPECT_GT(Green(pixels, 14), 150);
    EXPECT_LT(Green(pixels, 56), 40);
    Call("video_close");
    world.Step(4);
    ASSERT_EQ(Video_State(), VideoState::Finished);

    g_Switches.noAudio = true;
    EXPECT_EQ(Audio_FeedRate(), 0);
    const int32_t sources = Audio_CountSources();
    Call("video_open", {}, clip.c_str());
    world.Step(1);
    world.Step(45);  // picture 9
    EXPECT_EQ(Audio_CountSources(), sources);
    ASSERT_TRUE(Video_CopyFrame(pixels.data(), kClipWidth, kClipHeight));
    EXPECT_GT(Green(pixels, 56), 150);
}

// A file cut short ends its clip after the last picture it holds, long before the length the file
// names; one damaged at its start does not open ("Video player being freed"); bytes changed
// anywhere never crash or hang, and the clip still ends.
TEST_F(MadeClip, DamagedAndCutFilesEndTheClip) {
    std::ifstream in(clip, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 2000u);
    const auto write = [&](const std::string& bytes) {
        const std::string path = folder + "/damaged.mp4";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    };
    // Plays until the video is gone; the steps it took.
    const auto play = [&](const std::string& path) {
        Call("video_open", {}, path.c_str());
        int steps = 0;
        for (; steps < 200 && Video_State() != VideoState::Finished; ++steps) world.Step(1);
        return steps;
    };
    const std::string cut = write(good.substr(0, good.size() / 2));
    const int cutSteps = play(cut);
    EXPECT_LT(cutSteps, 54) << "the clip is 60 steps long";
    world.Step(2);
    EXPECT_EQ(s_events, (std::vector<std::string>{"video_start", "video_end"}));

    std::string head = good;
    for (size_t i = 0; i < 64; ++i) head[i] = char(0x5A);
    Call("video_open", {}, write(head).c_str());
    EXPECT_NE(world.Log().find("Video player being freed\n"), std::string::npos);
    EXPECT_EQ(Call("video_get_status"), 0);

    std::mt19937 random(272);
    for (int i = 0; i < 12; ++i) {
        std::string damaged = good;
        for (int f = 0; f < 40; ++f) damaged[random() % damaged.size()] = char(random());
        EXPECT_LT(play(write(damaged)), 200);
    }
}

// A clip that does not open says why on the run console, once, beside the player's own line on
// the release console; the game sees what it always saw (no player, status 0). Each reason is
// the file's own: a missing file, a folder, an empty file, a damaged container, and a file of
// sound alone.
TEST_F(MadeClip, AClipThatDoesNotOpenSaysWhyOnTheRunConsole) {
    std::ifstream in(clip, std::ios::binary);
    std::string damaged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t i = 0; i < 64 && i < damaged.size(); ++i) damaged[i] = char(0x5A);
    std::ofstream(folder + "/damaged.mp4", std::ios::binary) << damaged;
    std::ofstream(folder + "/empty.mp4", std::ios::binary).flush();
    std::string error;
    ASSERT_TRUE(ChangingClip_Write(ChangingClip::SoundOnly, folder + "/sound.ts", &error)) << error;
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {folder + "/none.mp4", "no such file"},
        {folder + "/Clips", "a folder, not a file"},
        {folder + "/empty.mp4", "the file is empty"},
        {folder + "/damaged.mp4", "not a container of a known kind, or a damaged one"},
        {folder + "/sound.ts", "no picture stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ConsoleCapture run{g_ErrorConsole}, release{g_DebugConsole};
        Call("video_open", {}, c.path.c_str());
        EXPECT_EQ(Call("video_get_status"), 0);
        EXPECT_EQ(Video_State(), VideoState::Finished);
        const std::string line = "video_open: " + c.path + " does not play: " + c.why;
        EXPECT_EQ(run.Text().rfind(line, 0), 0u) << run.Text();
        EXPECT_EQ(run.Text().find("video_open", 1), std::string::npos) << "said more than once: " << run.Text();
        EXPECT_EQ(release.Text(), "Video player being freed\n");
    }
}

// H.264 pictures come in whole 16-pixel macroblocks: a 40 pixel wide clip gives 48 pixel rows, the
// columns past the picture black (Y 16, no colour). Other codecs keep their width.
TEST(VideoWidth, H264FramesAreWholeMacroblocksWide) {
    const std::string folder = std::filesystem::path(testing::TempDir()) / "video_width";
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable({{"clips", "0 clip_a file=a.mp4 size=40x16 frames=2 fps=12 colour=#FFFFFF\n"}}, &table,
                                     &error));
    ASSERT_TRUE(gamedata::WriteClips(table, folder, &error)) << error;
    auto source = HostVideo_Open(folder + "/Clips/a.mp4");
    ASSERT_NE(source, nullptr);
    const bool h264 = avcodec_find_encoder_by_name("libx264") != nullptr;  // the writer's first choice
    EXPECT_EQ(source->Width(), h264 ? 48 : 40);
    EXPECT_EQ(source->Height(), 16);
    HostVideoPicture picture;
    ASSERT_EQ(source->FrameAt(0, &picture), HostVideoFrame::New);
    const int32_t stride = picture.stride;
    EXPECT_EQ(stride, source->Width() * 2);
    EXPECT_GT(picture.yuy2[size_t(8) * stride + 38 * 2], 200);  // the white picture
    if (h264) EXPECT_EQ(std::vector<uint8_t>(picture.yuy2 + 8 * stride + 40 * 2, picture.yuy2 + 8 * stride + 44 * 2),
                        (std::vector<uint8_t>{16, 128, 16, 128, 16, 128, 16, 128}));
    source.reset();
    std::filesystem::remove_all(folder);
}

// The media libraries are opened at the first clip: the installed ones have every call the
// source makes; a library that cannot be loaded, or one without the calls, is named in the reason.
TEST(MediaLibraries, TheInstalledOnesServeAndAMissingOneOrCallIsNamed) {
    const host_media::MediaLibraryNames installed = host_media::InstalledMediaLibraries();
    std::string why;
    EXPECT_TRUE(host_media::FindMediaCalls(installed, &why)) << why;
    host_media::MediaLibraryNames missing = installed;
    missing.avcodec = "libavcodec.so.0";
    EXPECT_FALSE(host_media::FindMediaCalls(missing, &why));
    EXPECT_EQ(why.rfind("the media library libavcodec.so.0 cannot be loaded (", 0), 0u) << why;
    host_media::MediaLibraryNames other = installed;
    other.avformat = installed.avutil;  // loads, but holds none of the container calls
    EXPECT_FALSE(host_media::FindMediaCalls(other, &why));
    EXPECT_EQ(why, std::string(installed.avutil) + " lacks avformat_alloc_context (another version than this build's)");
}

TEST(VideoConversion, Yuy2PairsBecomeRgbaPixelsClampedToBytes) {
    struct Case {
        uint8_t in[4];
        uint8_t first[4], second[4];
    };
    const Case cases[] = {
        {{126, 128, 126, 128}, {128, 128, 128, 255}, {128, 128, 128, 255}},  // grey
        {{81, 90, 81, 240}, {255, 0, 0, 255}, {255, 0, 0, 255}},             // red
        {{41, 240, 41, 110}, {0, 0, 255, 255}, {0, 0, 255, 255}},            // blue
        {{0, 128, 255, 128}, {0, 0, 0, 255}, {255, 255, 255, 255}},          // clamped both ways
    };
    for (const Case& c : cases) {
        uint8_t out[8];
        Video_ConvertPair(c.in, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(c.first, c.first + 4));
        EXPECT_EQ(std::vector<uint8_t>(out + 4, out + 8), std::vector<uint8_t>(c.second, c.second + 4));
    }
}

std::string Y4m(int width, int height, const char* extra, int frames, uint8_t lumaBase) {
    std::string file = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F10:1 Ip A1:1" + extra + "\n";
    for (int f = 0; f < frames; ++f) {
        file += "FRAME\n";
        for (int i = 0; i < width * height; ++i) file += char(lumaBase + f);
        const int chroma = ((width + 1) / 2) * ((height + 1) / 2);
        file += std::string(size_t(chroma), char(100));  // U
        file += std::string(size_t(chroma), char(200));  // V
    }
    return file;
}

class Y4mFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvane_y4m_XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Write(const std::string& bytes) {
        const std::string path = folder + "/clip" + std::to_string(count++) + ".y4m";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string folder;
    int count = 0;
};

TEST_F(Y4mFiles, FramesDecodeToYuy2AtTheirTimes) {
    auto source = HostVideo_Open(Write(Y4m(3, 2, " C420jpeg", 3, 50)));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Width(), 3);
    EXPECT_EQ(source->Height(), 2);
    EXPECT_EQ(source->Duration(), 3000000);  // three frames at 10 a second
    HostVideoPicture picture;
    ASSERT_EQ(source->FrameAt(1500000, &picture), HostVideoFrame::New);  // the second frame
    EXPECT_EQ(picture.stride, 8);  // two pairs: the odd width rounds up
    ASSERT_EQ(picture.size, 16u);
    EXPECT_EQ(std::vector<uint8_t>(picture.yuy2, picture.yuy2 + 8), (std::vector<uint8_t>{51, 100, 51, 200, 51, 100, 51, 200}));
    EXPECT_EQ(source->FrameAt(3000000, &picture), HostVideoFrame::End);  // past the end
}

TEST_F(Y4mFiles, DamagedFilesNeitherOpenNorCrash) {
    const std::string good = Y4m(4, 4, "", 2, 60);
    EXPECT_EQ(HostVideo_Open(Write("not a video")), nullptr);
    EXPECT_EQ(HostVideo_Open(Write("YUV4MPEG2 W0 H4\nFRAME\n")), nullptr);
    EXPECT_EQ(HostVideo_Open(Write("YUV4MPEG2 W99999 H4\n")), nullptr);
    EXPECT_EQ(HostVideo_Open(Write("YUV4MPEG2 W4 H4 C420p10\n")), nullptr);  // more than 8 bits
    EXPECT_EQ(HostVideo_Open(folder + "/nothing.y4m"), nullptr);
    // A last frame cut short is left out.
    auto cut = HostVideo_Open(Write(good.substr(0, good.size() - 3)));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Duration(), 1000000);
    std::mt19937 random(48);
    for (int i = 0; i < 200; ++i) {
        std::string damaged = good;
        for (int f = 0; f < 3; ++f) damaged[random() % damaged.size()] = char(random());
        auto source = HostVideo_Open(Write(damaged));
        HostVideoPicture picture;
        if (source)
            for (int64_t t = 0; t < source->Duration(); t += 500000) source->FrameAt(t, &picture);
    }
}

}  // namespace
