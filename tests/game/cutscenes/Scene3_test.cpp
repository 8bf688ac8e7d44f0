// The third story scene: in the street the companion and the hero bump into each other, spring
// apart and she asks him once; in the interview room the title card, a clip, the interview, the
// closing exchange and the magician's room.
#include "SceneWorld.h"

#include "HostVideo.h"

#include <memory>
#include <string>
#include <vector>

namespace scene3_test {

using namespace scene_test;

constexpr double kStreetY = 200, kBumpFrame = 2, kBumpSound = 89;

class Scene3Street : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        Enter(kScene3A);
    }
    // Each bump plays the sound once more.
    int Bumps() {
        int n = 0;
        for (double sound : Played()) n += sound == kBumpSound;
        return n;
    }
};

// Both walk towards each other; the first overlap stops both on frame 2 and sets the question
// going; each overlap bumps them again (sound and spring) without setting it again. The spring
// moves from the bump's step on, 32 pixels each side, and is there 44 steps after it.
TEST_F(Scene3Street, BumpSpringsBothApartAndAsksOnce) {
    const Value she = Make(100, kStreetY, "obj_char2_s3");
    const Value he = Make(140, kStreetY, "obj_charm_s3");
    ASSERT_EQ(Count(obj::obj_camera), 1);
    EXPECT_EQ(Own(bi::instance_find({obj::obj_camera, 0}), "follow").Real(), txl::Of(she).id.Real());
    EXPECT_EQ(Num(controller, v::adapt), 3);
    EXPECT_EQ(txl::Of(she).hspeed.Real(), 0.75);
    EXPECT_EQ(txl::Of(he).hspeed.Real(), -0.75);
    EXPECT_EQ(txl::Of(he).image_xscale.Real(), -1);
    EXPECT_EQ(txl::Of(he).image_speed.Real(), float(0.3));
    Watch({"audio_play_sound"});
    const int met = StepUntil([&] { return txl::Of(she).hspeed.Real() == 0; }, 100);
    ASSERT_GT(met, 0);
    for (const Value& who : {she, he}) {
        EXPECT_EQ(txl::Of(who).image_index.Real(), kBumpFrame);
        EXPECT_EQ(txl::Of(who).image_speed.Real(), 0);
        EXPECT_EQ(txl::Of(who).hspeed.Real(), 0);
    }
    EXPECT_EQ(Bumps(), 1);
    EXPECT_EQ(Real(she, v::state), 1);
    EXPECT_EQ(Value(txl::Of(she).alarm[0]).Real(), 60);

    // Sprung apart by the 45-step tweens; a second overlap later bumps again, the question keeps its time.
    const double at = txl::Of(she).x.Real(), heAt = txl::Of(he).x.Real();
    world.Step(43);
    EXPECT_GT(txl::Of(she).x.Real(), at - 32);
    world.Step(1);
    EXPECT_EQ(txl::Of(she).x.Real(), at - 32);
    EXPECT_EQ(txl::Of(he).x.Real(), heAt + 32);
    EXPECT_EQ(Bumps(), 1) << "apart after the first step of the spring";
    world.Step(1);  // the tweens' last step, which holds the end
    EXPECT_EQ(txl::Of(he).x.Real(), heAt + 32);
    txl::Of(he).x = txl::Of(she).x + 10;
    world.Step(1);
    EXPECT_EQ(Bumps(), 2);
    EXPECT_EQ(txl::Of(he).image_index.Real(), kBumpFrame);
    EXPECT_EQ(Value(txl::Of(she).alarm[0]).Real(), 60 - 46);

    // Sixty steps after the first bump: four pages, the last one the scene's picture without a portrait.
    ASSERT_NO_FATAL_FAILURE(BoxOpensInStep(60 - 46));
    const Handed pages = Handover(Box());
    EXPECT_EQ(pages.pages, 4);
    EXPECT_EQ(pages.change, (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(pages.layout.Real(), 0);
    EXPECT_EQ(pages.layout_pre.Real(), 0);
    EXPECT_EQ(Page(Box(), 3).rfind("[portrait,noone,0][layout,0][scene,spr_scene_3,135,0][name,", 0), 0u);
    EXPECT_EQ(txl::Of(Box()).xstart.Real(), G[v::gx].Get().Real() + 160 - 116);
    EXPECT_EQ(txl::Of(Box()).ystart.Real(), G[v::gy].Get().Real() + 240 - 64);
    world.Step(45 - 14);
    EXPECT_EQ(Bumps(), 2);
    EXPECT_NEAR(txl::Of(he).x.Real() - txl::Of(she).x.Real(), 10 + 64, 1e-3) << "sprung again from the second bump";

    // Its end stops the music and leaves for the interview.
    EXPECT_TRUE(MusicPlaying());
    CloseBox();
    EXPECT_FALSE(MusicPlaying());
    world.Step(1);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kScene3B);
}

// Without the companion the hero walks left for ever.
TEST_F(Scene3Street, HeroAloneWalksOn) {
    const Value he = Make(300, kStreetY, "obj_charm_s3");
    world.Step(200);
    EXPECT_EQ(txl::Of(he).x.Real(), 300 - 150);
    EXPECT_EQ(txl::Of(he).hspeed.Real(), -0.75);
}

// The interview's clip files lie outside the program: a one-second clip stands in for them.
class OneSecondClip : public IHostVideoSource {
public:
    int32_t Width() const override { return 4; }
    int32_t Height() const override { return 2; }
    int64_t Duration() const override { return 10'000'000; }  // 100 ns units
    bool CanSeek() const override { return true; }
    HostVideoFrame FrameAt(int64_t, HostVideoPicture* picture) override {
        *picture = HostVideoPicture{m_grey.data(), m_grey.size(), 8};
        return HostVideoFrame::New;
    }

private:
    std::vector<uint8_t> m_grey = std::vector<uint8_t>(16, 128);
};
std::unique_ptr<IHostVideoSource> OpenOneSecondClip(const std::string&) { return std::make_unique<OneSecondClip>(); }

class Interview : public SceneWorld {
protected:
    void SetUp() override {
        HostVideo_SetOpener(OpenOneSecondClip);
        SceneWorld::SetUp();
        Enter(kScene3B);
    }
    void TearDown() override {
        bi::video_close();
        HostVideo_SetOpener(nullptr);
        SceneWorld::TearDown();
    }
};

// From the room start: the view at the origin, the card at step 2, the clip once it is
// dismissed, the interview 75 steps after the clip with the discussion music; its end moves the
// hero to phase 1 two steps on and opens the closing exchange four after that; that end stops
// the music, and 60 steps later the magician's room.
TEST_F(Interview, CardClipInterviewClosingThenTheMagiciansRoom) {
    G[v::gx] = 30;
    G[v::gy] = 40;
    const Value hero = Make(60, 100, "obj_tavro_interview_s3");
    EXPECT_EQ(G[v::gx].Get().Real(), 0);
    EXPECT_EQ(G[v::gy].Get().Real(), 0);
    EXPECT_EQ(txl::Of(hero).image_speed.Real(), 0);
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_scenemanager), 0);
    world.Step(1);
    ASSERT_EQ(Count(obj::obj_scenemanager), 1);
    const txl::Instance card = First(obj::obj_scenemanager);
    EXPECT_EQ(card.sprite_index.Real(), 1250);
    EXPECT_EQ(card[v::_x].Get().Real(), 90);
    EXPECT_EQ(card[v::move].Get().Real(), 0);
    EXPECT_EQ(card.depth.Real(), -100);
    EXPECT_EQ(card.x.Real(), 160);
    EXPECT_EQ(card.y.Real(), 120);
    world.Step(12);
    ReleaseJump();
    ASSERT_EQ(Count(obj::obj_scenemanager), 0);
    ASSERT_EQ(Count(obj::obj_videoplayer), 1);
    EXPECT_EQ(Count(obj::obj_tvborder), 1);
    ASSERT_GT(StepUntil([] { return Count(obj::obj_videoplayer) == 0; }, 100), 0);
    EXPECT_EQ(Num(controller, v::adapt), 3);
    EXPECT_EQ(Value(txl::Of(hero).alarm[1]).Real(), 75);

    ASSERT_NO_FATAL_FAILURE(BoxOpensInStep(75));
    const Handed interview = Handover(Box());
    EXPECT_EQ(interview.pages, 19);
    EXPECT_EQ(interview.change, (std::vector<bool>{true, true, true, true, false, true, true, true, true, true, true,
                                                   true, true, false, false, true, true, true, true}));
    EXPECT_EQ(interview.layout.Real(), 0);
    EXPECT_EQ(interview.layout_pre.Real(), 0);
    EXPECT_EQ(txl::Of(Box()).xstart.Real(), 160 - 116);
    EXPECT_EQ(txl::Of(Box()).ystart.Real(), 240 - 64);
    EXPECT_TRUE(MusicPlaying());
    CloseBox();
    EXPECT_TRUE(MusicPlaying()) << "the music plays on";
    world.Step(1);
    EXPECT_EQ(txl::Of(hero).image_index.Real(), 0);
    world.Step(1);
    EXPECT_EQ(txl::Of(hero).image_index.Real(), 1);
    ASSERT_NO_FATAL_FAILURE(BoxOpensInStep(4));
    const Handed cut = Handover(Box());
    EXPECT_EQ(cut.pages, 3);
    EXPECT_EQ(cut.change, std::vector<bool>(3, true));

    CloseBox();
    EXPECT_FALSE(MusicPlaying());
    world.Step(59);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kScene3B);
    world.Step(1);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kScene4A);
}

}  // namespace scene3_test
