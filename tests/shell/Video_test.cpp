// Video playback through a booted runner with a scripted source, the frame conversion, and the
// built-in YUV4MPEG2 decoder on files written here.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Code_Array.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "Function_DS.h"
#include "HostVideo.h"
#include "Networking_Async.h"
#include "ReplacedNeed.h"
#include "Runner_Video.h"
#include "TestWorld.h"
#include "Timing.h"

namespace {

std::vector<std::string> s_events;

struct Clip {
    int32_t width = 4, height = 2;
    int64_t duration = 1000000;  // 0.1 s
    bool canSeek = true;
    size_t shortBy = 0;  // bytes missing from every frame the source hands out
};
Clip s_clip;

class ScriptedSource : public IHostVideoSource {
public:
    int32_t Width() const override { return s_clip.width; }
    int32_t Height() const override { return s_clip.height; }
    int64_t Duration() const override { return s_clip.duration; }
    bool CanSeek() const override { return s_clip.canSeek; }
    bool FrameAt(int64_t, std::vector<uint8_t>* yuy2, int32_t* stride) override {
        *stride = (s_clip.width + 1) / 2 * 4;
        const size_t bytes = size_t(*stride) * size_t(s_clip.height);
        yuy2->assign(bytes > s_clip.shortBy ? bytes - s_clip.shortBy : 0, 0);
        for (size_t i = 0; i < yuy2->size(); i += 2) (*yuy2)[i] = 235, (*yuy2)[i + 1] = 128;  // white
        return true;
    }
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

// Under a clock of the game's own (a replay's, which moves with the steps), the clip moves on by
// it alone, however long the steps took: two replays show it alike and end it on the same step.
int64_t s_videoGameNow = 0;
int64_t VideoGameNow() { return s_videoGameNow; }
TEST_F(Video, UnderTheGamesOwnClockTheClipMovesOnByItAlone) {
    struct GameClockSet {
        GameClockSet() { Timing_SetGameClock(VideoGameNow); }
        ~GameClockSet() { Timing_SetGameClock(nullptr); }
    } clock;
    s_videoGameNow = 0;
    Call("video_open", {}, "clip.y4m");
    world.Step(2);
    ASSERT_EQ(Call("video_get_status"), 2);
    for (int i = 0; i < 3; ++i) world.Step(1);
    EXPECT_EQ(Call("video_get_position"), 0) << "the game's clock stood still";
    s_videoGameNow = 40000;
    world.Step(1);
    EXPECT_EQ(Call("video_get_position"), 40);
    s_videoGameNow = 100000;
    world.Step(1);
    EXPECT_EQ(Call("video_get_status"), 0) << "at its end by the game's clock";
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
    s_clip.duration = 100000000;
    Call("video_open", {}, "clip.y4m");
    world.Step(2);
    Call("video_draw");
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0], 0);
    const double surface = last[1];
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
    std::vector<uint8_t> yuy2;
    int32_t stride = 0;
    ASSERT_TRUE(source->FrameAt(1500000, &yuy2, &stride));  // the second frame
    EXPECT_EQ(stride, 8);  // two pairs: the odd width rounds up
    ASSERT_EQ(yuy2.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(yuy2.begin(), yuy2.begin() + 8), (std::vector<uint8_t>{51, 100, 51, 200, 51, 100, 51, 200}));
    EXPECT_FALSE(source->FrameAt(3000000, &yuy2, &stride));  // past the end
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
        std::vector<uint8_t> yuy2;
        int32_t stride = 0;
        if (source)
            for (int64_t t = 0; t < source->Duration(); t += 500000) source->FrameAt(t, &yuy2, &stride);
    }
}

}  // namespace
