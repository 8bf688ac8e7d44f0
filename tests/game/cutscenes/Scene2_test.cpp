// The second story scene: the companion's pacing, walk off and back to the magician, her two
// conversations around the title card, the seer's room from above; the crowd and the curtain
// strips; the magician's show and the fourth scene's figure.
#include "SceneWorld.h"

namespace {

using namespace scene_test;

constexpr double kStreetWidth = 640, kLineY = 180;
constexpr double kScene2Card = 1245, kCastingPose = 757;

class Scene2 : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        Enter(kScene2B);
    }
    Value Companion(double x, double y = 200) { return Make(x, y, "obj_char_2_s2"); }
};

// Near the right wall: pacing she turns back inside the room; leaving (state 1) she walks through,
// and past the edge with no magician in the street she walks on.
TEST_F(Scene2, TurnsAtTheWallsOnlyWhilePacing) {
    struct Case { double state, hspeed; int steps; bool turned; };
    for (const Case c : {Case{0, 0.5, 20, true}, Case{1, 1, 20, false}, Case{1, 1, 40, false}}) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.steps);
        const Value she = Companion(628);
        SetOwn(she, "state", c.state);
        txl::Of(she).hspeed = c.hspeed;
        world.Step(c.steps);
        EXPECT_EQ(txl::Of(she).hspeed.Real(), c.turned ? -c.hspeed : c.hspeed);
        EXPECT_EQ(Real(she, v::state), c.state);
        if (c.turned)
            EXPECT_LE(txl::Of(she).x.Real(), kStreetWidth - 8);
        else
            EXPECT_EQ(txl::Of(she).x.Real(), 628 + c.steps);
        Remove(she);
    }
}

// 240 steps in she walks off to the right; past the edge she takes the magician's line at once
// and comes back at her own depth, stopping 16 to his right where her steps meet it.
TEST_F(Scene2, WalksOffAndBackToTheMagician) {
    struct Case { double offset; bool stops; };
    for (const Case c : {Case{0, true}, Case{0.5, false}}) {
        SCOPED_TRACE(c.offset);
        const Value she = Companion(320);
        const double ownDepth = txl::Of(she).depth.Real();
        const Value magician = Make(200, kLineY, "obj_417");
        world.Step(1);
        EXPECT_EQ(txl::Of(she).depth.Real(), 240 - 2 - 200);  // sorted by height in the street
        world.Step(238);
        EXPECT_EQ(Real(she, v::state), 0);
        world.Step(1);
        EXPECT_EQ(Real(she, v::state), 1);
        EXPECT_EQ(txl::Of(she).hspeed.Real(), 1);
        ASSERT_GT(StepUntil([&] { return Real(she, v::state) == 2; }, 600), 0);
        EXPECT_GT(txl::Of(she).x.Real() + 1, kStreetWidth + 16);  // seen before this step's move
        EXPECT_EQ(txl::Of(she).y.Real(), kLineY);
        EXPECT_EQ(txl::Of(she).hspeed.Real(), -1);
        EXPECT_EQ(txl::Of(she).depth.Real(), ownDepth);
        // The magician stands where her whole steps end, or half a pixel off.
        const double x = txl::Of(she).x.Real();
        txl::Of(magician).x = x - 400 + c.offset;
        StepUntil([&] { return Real(she, v::state) == 3; }, 500);
        EXPECT_EQ(Real(she, v::state), c.stops ? 3 : 2);
        if (c.stops) {
            EXPECT_EQ(txl::Of(she).x.Real(), txl::Of(magician).x.Real() + 16);
            EXPECT_EQ(txl::Of(she).hspeed.Real(), 0);
        }
        Remove(she);
        Remove(magician);
    }
}

// At the magician: the first conversation 60 steps on; its end sends her right at 0.2 for 75
// steps, then she stands 30 facing right; the card slides in from the left with the music
// stopped; 60 steps after it the second conversation, and 60 after that the seer's room.
TEST_F(Scene2, TwoConversationsAroundTheCardThenTheSeer) {
    const Value she = Companion(100, kLineY);
    Make(84, kLineY, "obj_417");
    SetOwn(she, "state", 2);
    txl::Of(she).hspeed = -1;
    world.Step(1);
    ASSERT_EQ(Real(she, v::state), 3);
    EXPECT_EQ(StepUntil([] { return Count(obj::obj_dialog_scene) == 1; }, 100), 60);
    Handed pages = Handover(Box());
    EXPECT_EQ(pages.pages, 9);
    EXPECT_EQ(pages.change, (std::vector<bool>{true, true, false, false, false, true, true, true, true}));
    CloseBox();
    EXPECT_EQ(txl::Of(she).hspeed.Real(), float(0.2));
    EXPECT_TRUE(Own(she, "walk").Truthy());
    world.Step(75);
    EXPECT_EQ(txl::Of(she).hspeed.Real(), 0);
    EXPECT_NEAR(txl::Of(she).x.Real(), 100 + 74 * 0.2, 1e-3);  // alarm 5 stops her before the 75th move
    world.Step(29);
    EXPECT_EQ(Count(obj::obj_scenemanager), 0);
    world.Step(1);
    ASSERT_EQ(Count(obj::obj_scenemanager), 1);
    EXPECT_FALSE(Own(she, "walk").Truthy());
    const Value card = bi::instance_find({obj::obj_scenemanager, 0});
    EXPECT_EQ(txl::Of(card).sprite_index.Real(), kScene2Card);
    EXPECT_EQ(Own(card, "sound").Real(), 119);
    EXPECT_EQ(Own(card, "_x").Real(), -90);
    EXPECT_EQ(Own(card, "_y").Real(), 0);
    world.Step(12);
    ReleaseJump();
    ASSERT_EQ(Count(obj::obj_scenemanager), 0);
    EXPECT_EQ(Real(she, v::state), 4);
    EXPECT_EQ(StepUntil([] { return Count(obj::obj_dialog_scene) == 1; }, 100), 60);
    pages = Handover(Box());
    EXPECT_EQ(pages.pages, 2);
    EXPECT_EQ(pages.change, (std::vector<bool>{true, true}));
    CloseBox();
    world.Step(59);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kScene2B);
    world.Step(1);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kScene2C);
}

// Standing she is drawn on frame 2, facing right when `walk` is true; walking, as her step faces her.
TEST_F(Scene2, StandingFrameFacesTheWaySheWasTold) {
    const Value she = Companion(300);
    struct Case { double hspeed; bool walk; std::vector<double> standing; bool self; };
    for (const Case& c : {Case{0, true, {2, 1}, false}, Case{0, false, {2, -1}, false}, Case{-1, false, {}, true}}) {
        SCOPED_TRACE(testing::Message() << c.hspeed << (c.walk ? " walk" : ""));
        txl::Of(she).hspeed = c.hspeed;
        SetOwn(she, "walk", c.walk);
        Watch({"draw_sprite_ext", "draw_self"});
        world.RunEvent(txl::Of(she).AsInstance(), kDraw, 0);
        std::vector<double> standing;
        for (const auto& args : calls->Of("draw_sprite_ext")) standing = {args[1].Real(), args[4].Real()};
        EXPECT_EQ(standing, c.standing);
        EXPECT_EQ(calls->Of("draw_self").size(), c.self ? 1u : 0u);
        calls.reset();
    }
}

class TopDown : public SceneWorld {};

// From above: up at 0.5 for 120 steps, still for 60, then turned to 270 with the seer's nine
// pages on the right side; the box's end leaves for the third scene. Alarm 0 sets alarm 1 in the
// alarm phase, which counts that step already: the box comes in step 179.
TEST_F(TopDown, WalksUpStopsTurnsAndHearsTheSeer) {
    Enter(kScene2C);
    const Value she = Make(160, 200, "obj_char2_top_s2");
    world.Step(120);
    EXPECT_EQ(txl::Of(she).y.Real(), 200 - 119 * 0.5);
    EXPECT_EQ(txl::Of(she).vspeed.Real(), 0);
    world.Step(10);
    EXPECT_EQ(txl::Of(she).y.Real(), 200 - 119 * 0.5);
    EXPECT_EQ(txl::Of(she).image_angle.Real(), 0);
    ASSERT_NO_FATAL_FAILURE(BoxOpensInStep(49));
    EXPECT_EQ(txl::Of(she).image_angle.Real(), 270);
    const Handed pages = Handover(Box());
    EXPECT_EQ(pages.pages, 9);
    EXPECT_EQ(pages.change, std::vector<bool>(9, true));
    EXPECT_EQ(pages.layout.Real(), 1);
    EXPECT_EQ(pages.layout_pre.Real(), 1);
    CloseBox();
    world.Step(1);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kScene3A);
}

class Scenery : public SceneWorld {};

// A walker leaving at one side comes back at the other with its speed and facing.
TEST_F(Scenery, CrowdWrapsKeepingSpeedAndFacing) {
    Enter(kScene2B);
    struct Case { double x, hspeed, backAbove; };
    for (const Case c : {Case{4, -0.5, kStreetWidth - 40}, Case{636, 0.5, -1}}) {
        SCOPED_TRACE(c.hspeed);
        const Value walker = Make(c.x, 200, "obj_crowd_walk");
        txl::Of(walker).hspeed = c.hspeed;
        world.Step(40);
        EXPECT_EQ(txl::Of(walker).hspeed.Real(), c.hspeed);
        EXPECT_EQ(txl::Of(walker).image_xscale.Real(), c.hspeed < 0 ? -1 : 1);
        if (c.hspeed < 0)
            EXPECT_GT(txl::Of(walker).x.Real(), c.backAbove);
        else
            EXPECT_LT(txl::Of(walker).x.Real(), 40);
        Remove(walker);
    }
}

// Only the scene-2 street sorts walkers by height; elsewhere they keep their depth.
TEST_F(Scenery, CrowdSortsByHeightOnlyInTheStreet) {
    struct Case { int room; double depth; };
    for (const Case c : {Case{kScene2B, 240 - 2 - 190}, Case{kScene1A, 7}}) {
        SCOPED_TRACE(c.room);
        Enter(c.room);
        const Value walker = Make(300, 190, "obj_crowd_walk");
        txl::Of(walker).depth = 7;
        world.Step(1);
        EXPECT_EQ(txl::Of(walker).depth.Real(), c.depth);
        EXPECT_EQ(txl::Of(walker).image_alpha.Real(), 0.75);
        EXPECT_EQ(txl::Of(walker).image_speed.Real(), std::abs(txl::Of(walker).hspeed.Real()));
    }
}

// A strip reads its delay at its alarm 0 (step 2); above 2 it rises from the step that delay
// later. Alarm 0 sets alarm 1 in the alarm phase, which counts that step already: a delay of 3
// rises in step 4.
TEST_F(Scenery, CurtainStripRisesAfterItsDelay) {
    Enter(kScene2A);
    struct Case { double delay; int rises; };
    for (const Case c : {Case{3, 4}, Case{2, -1}, Case{1, -1}, Case{0, -1}, Case{40, 41}}) {
        SCOPED_TRACE(c.delay);
        const Value strip = Make(0, 64, "obj_curtains_v");
        SetOwn(strip, "delay", c.delay);  // as the room's entry sets it, after Create
        const int rose = StepUntil([&] { return txl::Of(strip).vspeed.Real() == -1; }, 80);
        EXPECT_EQ(rose, c.rises);
        Remove(strip);
    }
}

// The strip fills the view's width, rows y to y + 31, with its frame tiled from its place.
TEST_F(Scenery, CurtainStripCoversTheViewsWidth) {
    Enter(kScene2A);
    const Value strip = Make(5, 64, "obj_curtains_v");
    G[v::gw] = 400;
    Watch({"draw_sprite_part_ext"});
    {
        const EveryDrawAsked all;  // the strip's whole width, past the room's 320-wide view too
        world.RunEvent(txl::Of(strip).AsInstance(), kDraw, 0);
    }
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const auto& part : calls->Of("draw_sprite_part_ext")) {
        left = std::min(left, part[6].Real());
        right = std::max(right, part[6].Real() + part[4].Real() - 1);
        top = std::min(top, part[7].Real());
        bottom = std::max(bottom, part[7].Real() + part[5].Real() - 1);
        EXPECT_EQ(part[10].Real(), 0xFFFFFF);
        EXPECT_EQ(part[11].Real(), 1);
    }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 400);
    EXPECT_EQ(top, 64);
    EXPECT_EQ(bottom, 95);
    G[v::gw] = 320;
}

class Magician : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        Enter(kScene2A);
        Make(160, 192, "obj_bigbox");
        magician = Make(240, 192, "obj_magician_s2");
        txl::Of(magician).depth = 10;
    }
    Value magician;
};

// The greeting after 240 steps (eleven pages, in front of the stage); its end sends the
// volunteers in from beyond the view's right edge on his line, one depth in front of him.
TEST_F(Magician, GreetsThenCallsTheVolunteers) {
    EXPECT_EQ(G[v::gx].Get().Real(), 0);
    ASSERT_NO_FATAL_FAILURE(BoxOpensInStep(240));
    const Handed pages = Handover(Box());
    EXPECT_EQ(pages.pages, 11);
    EXPECT_EQ(pages.change, (std::vector<bool>{true, true, true, true, true, true, false, false, false, false, false}));
    EXPECT_EQ(txl::Of(Box()).x.Real(), 160 - 116);
    EXPECT_EQ(txl::Of(Box()).y.Real(), 240 - 64);
    CloseBox();
    ASSERT_EQ(Count(obj::obj_selected_s2), 1);
    const txl::Instance line = txl::Of(bi::instance_find({obj::obj_selected_s2, 0}));
    EXPECT_EQ(line.x.Real(), 320 + 32);
    EXPECT_EQ(line.y.Real(), 192);
    EXPECT_EQ(line.depth.Real(), 9);
    EXPECT_EQ(Real(magician, v::state), 1);
}

// The magic words 45 steps after the selection's alarm 2, which opened the box and put him in his
// pose 16 to the left; their end stops the music and the clip starts 4 steps later on him; a box
// ending after that changes nothing.
TEST_F(Magician, MagicWordsThenTheClip) {
    SetOwn(magician, "state", 1);
    const Value line = Make(352, 192, "obj_selected_s2");
    txl::Of(line).alarm[2] = 1;
    world.Step(1);
    EXPECT_EQ(txl::Of(magician).sprite_index.Real(), kCastingPose);
    EXPECT_EQ(txl::Of(magician).x.Real(), 224);
    Remove(line);
    EXPECT_EQ(StepUntil([] { return Count(obj::obj_dialog_scene) == 1; }, 100), 45);
    const Handed pages = Handover(Box());
    EXPECT_EQ(pages.pages, 3);
    EXPECT_EQ(pages.change, std::vector<bool>(3, false));
    EXPECT_EQ(Page(Box(), 1).find("Jing Bong Ding Dong,\nHit Stone Cold Ayee!\nChoo"), Page(Box(), 1).find('\n') + 1);
    CloseBox();
    EXPECT_EQ(Real(magician, v::state), 2);
    world.Step(3);
    EXPECT_EQ(Count(obj::obj_videoplayer), 0);
    world.Step(1);
    ASSERT_EQ(Count(obj::obj_videoplayer), 1);
    const Value player = bi::instance_find({obj::obj_videoplayer, 0});
    EXPECT_EQ(txl::Of(player).x.Real(), 224);
    EXPECT_EQ(Text(Own(player, "file")), Text(txl::BuiltinGlobal(v::working_directory)) + "Clips/time_card1h.mp4");
    Make(0, 0, "obj_dialog_scene");
    CloseBox();
    EXPECT_EQ(Real(magician, v::state), 2);
    EXPECT_EQ(Count(obj::obj_selected_s2), 0);
}

// Without the selection he never says the magic words.
TEST_F(Magician, NoMagicWordsWithoutTheSelection) {
    world.Step(240);
    CloseBox();
    Remove(bi::instance_find({obj::obj_selected_s2, 0}));
    world.Step(300);
    EXPECT_EQ(Count(obj::obj_dialog_scene), 0);
    EXPECT_EQ(Value(txl::Of(magician).alarm[1]).Real(), -1);
}

// The fourth scene's figure keeps its placed look until the hero's signal rings its alarm 0.
TEST_F(Magician, FourthSceneFigureTakesHisPoseOnTheSignal) {
    const Value figure = Make(200, 192, "obj_magician_s4");
    const double placed = txl::Of(figure).sprite_index.Real();
    txl::Of(figure).alarm[0] = 45;
    world.Step(44);
    EXPECT_EQ(txl::Of(figure).sprite_index.Real(), placed);
    EXPECT_EQ(txl::Of(figure).image_xscale.Real(), 1);
    world.Step(1);
    EXPECT_EQ(txl::Of(figure).sprite_index.Real(), kCastingPose);
    EXPECT_EQ(txl::Of(figure).image_xscale.Real(), -1);
}

}  // namespace
