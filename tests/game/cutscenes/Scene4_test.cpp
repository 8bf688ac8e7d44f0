// The fourth story scene in the magician's dark room: the argument, the walk to the magic box,
// the poses, the hero gone into the box, the magician's pose and the chant, then the fall.
#include "SceneWorld.h"

namespace scene4_test {

using namespace scene_test;

constexpr double kFloorY = 192, kMagicBoxX = 200, kHeroStartX = 56;
constexpr double kHeroWalking = 864, kHeroStanding = 866, kPoseSheet = 861, kMagicianCasting = 757;

class Scene4 : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        Enter(kScene4A);
        box = Make(kMagicBoxX, kFloorY, "obj_bigbox");
        magician = Make(260, kFloorY, "obj_magician_s4");
        hero = Make(kHeroStartX, kFloorY, "obj_tavro_idle_s4");
    }
    // One row of the scene's table: what the hero, the box and the magician show.
    struct Row {
        int step;  // steps since the argument's box closed
        double sprite, frame;
        bool visible;
        double boxFrame;
        bool casting;
    };
    void Expect(const Row& r) {
        SCOPED_TRACE(r.step);
        EXPECT_EQ(txl::Of(hero).sprite_index.Real(), r.sprite);
        EXPECT_EQ(txl::Of(hero).image_index.Real(), r.frame);
        EXPECT_EQ(Value(txl::Of(hero).visible).Truthy(), r.visible);
        EXPECT_EQ(txl::Of(box).image_index.Real(), r.boxFrame);
        EXPECT_EQ(txl::Of(magician).sprite_index.Real() == kMagicianCasting, r.casting);
    }
    Value box, magician, hero;
};

// Counted in steps: the argument at 60; from its end a walk to the magic box of 180 moves (the
// tween's first step holds the start, so it arrives in step 181, with alarm 5), then the table below, the chant box low in a view at the room's origin, and room 43.
// An alarm set by a lower-numbered alarm counts from the next step, one set by a higher-numbered
// one (alarm 1 setting 2, 2 setting 3, 3 setting 4) in the step that set it: the rows after 241
// come one step early each time.
TEST_F(Scene4, ArgumentWalkIntoTheBoxChantThenTheFall) {
    EXPECT_EQ(txl::Of(hero).image_speed.Real(), 0);
    ASSERT_NO_FATAL_FAILURE(BoxOpensInStep(60));
    const Handed argument = Handover(Box());
    EXPECT_EQ(argument.pages, 10);
    EXPECT_EQ(argument.change, (std::vector<bool>{true, true, true, false, false, true, true, true, true, true}));
    EXPECT_EQ(argument.layout.Real(), 0);
    EXPECT_EQ(argument.layout_pre.Real(), 0);
    // Low in the middle of the view, where it can be read.
    EXPECT_EQ(txl::Of(Box()).xstart.Real(), G[v::gx].Get().Real() + 160 - 116);
    EXPECT_EQ(txl::Of(Box()).ystart.Real(), G[v::gy].Get().Real() + 240 - 64);
    CloseBox();
    EXPECT_EQ(txl::Of(hero).sprite_index.Real(), kHeroWalking);
    EXPECT_EQ(txl::Of(hero).image_speed.Real(), float(0.2));

    world.Step(180);
    EXPECT_EQ(txl::Of(hero).sprite_index.Real(), kHeroWalking);
    EXPECT_EQ(txl::Of(hero).x.Real(), float(kMagicBoxX - 0.8));
    int step = 180;
    const auto to = [&](int n) {
        world.Step(n - step);
        step = n;
    };
    const Row table[] = {
        {181, kHeroStanding, 0, true, 0, false},  {240, kHeroStanding, 0, true, 0, false},
        {241, kPoseSheet, 3, true, 0, false},     {299, kPoseSheet, 3, true, 0, false},
        {300, kPoseSheet, 3, false, 0, false},    {328, kPoseSheet, 3, false, 0, false},
        {329, kPoseSheet, 3, false, 1, false},    {373, kPoseSheet, 3, false, 1, false},
        {374, kPoseSheet, 3, false, 1, true},
    };
    for (const Row& r : table) {
        to(r.step);
        Expect(r);
    }
    EXPECT_EQ(txl::Of(hero).x.Real(), kMagicBoxX);
    EXPECT_EQ(txl::Of(hero).hspeed.Real(), 0);
    EXPECT_EQ(txl::Of(hero).image_speed.Real(), 0);

    // The chant ignores the view's origin.
    G[v::gx] = 40;
    G[v::gy] = 24;
    to(402);
    EXPECT_EQ(Count(obj::obj_dialog_scene), 0);
    to(403);
    ASSERT_EQ(Count(obj::obj_dialog_scene), 1);
    const Handed chant = Handover(Box());
    EXPECT_EQ(chant.pages, 3);
    EXPECT_EQ(chant.change, std::vector<bool>(3, false));
    EXPECT_EQ(txl::Of(Box()).xstart.Real(), 160 - 116);
    EXPECT_EQ(txl::Of(Box()).ystart.Real(), 240 - 64);
    const std::string words = Page(Box(), 1);
    EXPECT_EQ(words.size(), 167u);
    EXPECT_EQ(std::count(words.begin(), words.end(), '\n'), 4);
    EXPECT_NE(words.find("\nAbracadabra"), std::string::npos);
    CloseBox();
    world.Step(1);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kFallRoom);
}

// The walk ends at the first magic box's x whatever the distance, in 180 moves.
TEST_F(Scene4, WalkTakes180StepsWhateverTheDistance) {
    for (const double from : {kMagicBoxX - 150, kMagicBoxX + 3, kMagicBoxX}) {
        SCOPED_TRACE(from);
        txl::Of(hero).x = from;
        txl::Of(hero).alarm[0] = -1;
        Make(0, 0, "obj_dialog_scene");
        CloseBox();
        const double start = txl::Of(hero).x.Real();
        world.Step(1);
        EXPECT_EQ(txl::Of(hero).x.Real(), start);
        world.Step(179);
        EXPECT_NEAR(txl::Of(hero).x.Real(), kMagicBoxX - (kMagicBoxX - from) / 180, 1e-4);
        world.Step(1);
        EXPECT_EQ(txl::Of(hero).x.Real(), kMagicBoxX);
        EXPECT_EQ(txl::Of(hero).sprite_index.Real(), kHeroStanding);
        txl::Of(hero).alarm[1] = -1;
    }
}

}  // namespace scene4_test
