// The video player: the clip's length in steps from alarm 0 on, an empty file that opens nothing,
// a clip that does not open, and what its end does in the magic show and in the interview.
#include "StoryWorld.h"

#include "HostVideo.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace story_test;

// The clip files lie outside the program: the tests' source answers a length and one frame.
int64_t s_duration = 0;  // 100 ns units
std::vector<std::string> s_opened;

class FixedClip : public IHostVideoSource {
public:
    int32_t Width() const override { return 4; }
    int32_t Height() const override { return 2; }
    int64_t Duration() const override { return s_duration; }
    bool CanSeek() const override { return true; }
    HostVideoFrame FrameAt(int64_t, HostVideoPicture* picture) override {
        *picture = HostVideoPicture{m_grey.data(), m_grey.size(), 8};
        return HostVideoFrame::New;
    }

private:
    std::vector<uint8_t> m_grey = std::vector<uint8_t>(16, 128);
};

std::unique_ptr<IHostVideoSource> OpenFixed(const std::string& path) {
    s_opened.push_back(path);
    if (path.find("missing") != std::string::npos) return nullptr;
    return std::make_unique<FixedClip>();
}

class VideoPlayer : public StoryWorld {
protected:
    void SetUp() override {
        s_duration = 0;
        s_opened.clear();
        HostVideo_SetOpener(OpenFixed);
        StoryWorld::SetUp();
    }
    void TearDown() override {
        // The engine's player outlives an instance: closed, so the next case may open.
        bi::video_close();
        for (int i = 0; i < 5; ++i) world.Step(1);
        HostVideo_SetOpener(nullptr);
        StoryWorld::TearDown();
    }
    Value Player(const std::string& clip) {
        const Value p = Id(world.Create(0, 0, "obj_videoplayer"));
        txl::Of(p)[v::file] = clip.c_str();
        return p;
    }
    static std::string Clip(const char* relative) {
        return Text(txl::BuiltinGlobal(v::working_directory)) + relative;
    }
};

// Clip length, then alarm 1 right after alarm 0's step (the whole part of the steps, already
// counted once in that step) and the step after alarm 0 in which the player ends.
TEST_F(VideoPlayer, ClipLengthSetsTheEndInWholeSteps) {
    struct Case { int64_t duration; double alarmAfter; int endsAfter; };
    for (const Case c : {Case{25000000, 149, 149}, Case{25100000, 149, 149}, Case{10000000, 59, 59}}) {
        SCOPED_TRACE(c.duration);
        s_duration = c.duration;
        const Value p = Player(Clip("Clips/card.mp4"));
        EXPECT_EQ(txl::Of(p).depth.Real(), -5);
        world.Step(1);
        EXPECT_TRUE(s_opened.empty());
        world.Step(1);  // alarm 0
        ASSERT_EQ(s_opened, std::vector<std::string>{Clip("Clips/card.mp4")});
        EXPECT_EQ(Value(txl::Of(p).alarm[1]).Real(), c.alarmAfter);
        world.Step(c.endsAfter - 1);
        EXPECT_TRUE(Alive(p));
        world.Step(1);
        EXPECT_FALSE(Alive(p));
        bi::video_close();
        for (int i = 0; i < 5; ++i) world.Step(1);
        s_opened.clear();
    }
}

// The default clip is the magic show's; "Play!" when made, "Boom!" at the end.
TEST_F(VideoPlayer, DefaultClipAndItsDebugLines) {
    s_duration = 1000000;  // 0.1 s: 6 steps
    const Value p = Id(world.Create(0, 0, "obj_videoplayer"));
    EXPECT_EQ(Text(txl::Of(p)[v::file]), Clip("Clips/time_card1h.mp4"));
    EXPECT_NE(world.Log().find("Play!"), std::string::npos);
    EXPECT_EQ(world.Log().find("Boom!"), std::string::npos);
    world.Step(10);
    EXPECT_FALSE(Alive(p));
    EXPECT_NE(world.Log().find("Boom!"), std::string::npos);
}

// An empty file opens nothing, and a clip that does not open has no length: either way the
// player says so and ends a step after alarm 0 instead of holding a black screen for good.
TEST_F(VideoPlayer, NoClipEndsTheStepAfterAlarmZero) {
    struct Case { const char* file; size_t opens; };
    for (const Case c : {Case{"", 0}, Case{"Clips/missing.mp4", 1}}) {
        SCOPED_TRACE(c.file);
        s_opened.clear();
        const Value p = Player(*c.file ? Clip(c.file) : "");
        world.Step(2);
        EXPECT_EQ(s_opened.size(), c.opens);
        EXPECT_TRUE(Alive(p));
        world.Step(1);
        EXPECT_FALSE(Alive(p));
        EXPECT_NE(world.Log().find("Video player: no clip to play in"), std::string::npos);
    }
}

// Where the player ends, with or without the interview double, then the room a step later, the
// double's wait (-1: none), the controller's music fade (adapt 3, the fade in of user event 3)
// and whether the television frame is still there.
TEST_F(VideoPlayer, EndCarriesTheSceneOnByRoom) {
    struct Case { int room; bool host; int roomAfter; double hostWait; bool frameStays; };
    for (const Case c : {Case{21, false, 22, -1, true}, Case{25, true, 25, 75, false}, Case{25, false, 25, -1, true},
                         Case{22, true, 22, -1, true}}) {
        SCOPED_TRACE(testing::Message() << "room " << c.room << (c.host ? " with the double" : ""));
        bi::room_goto(c.room);
        world.Step(1);
        ASSERT_EQ(txl::BuiltinGlobal(v::room).Real(), c.room);
        controller = First(obj::obj_controller).AsInstance();
        Quiet();
        txl::Instance{controller}[v::adapt] = 0;
        {
            // The double the interview's room places goes: each case makes its own.
            txl::Instance self{nullptr};
            TXL_WITH(Value(obj::obj_tavro_interview_s3)) bi::instance_destroy();
        }
        CInstance* host = c.host ? world.Create(60, 100, "obj_tavro_interview_s3") : nullptr;
        world.Create(0, 0, "obj_tvborder");
        const Value p = Player("");
        txl::Instance self{nullptr};
        TXL_WITH(p) bi::instance_destroy();
        if (c.host) {
            EXPECT_EQ(Value(txl::Instance{host}.alarm[1]).Real(), c.hostWait);
            EXPECT_EQ(Num(controller, v::adapt), c.hostWait > 0 ? 3 : 0);
        }
        EXPECT_EQ(Count(obj::obj_tvborder), c.frameStays ? 1 : 0);
        world.Step(1);
        EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), c.roomAfter);
        TXL_WITH(Value(obj::obj_tvborder)) bi::instance_destroy();
        Clear({host});
    }
}

}  // namespace
