// The first story scene: the actor's walk to the prop, its poses, the title card and the
// conversation after it, the skip and the world-map shortcut, the fading hint, the companion at its
// side; and the friends' discussion in the second room, which leaves for the magic show.
#include "SceneWorld.h"

namespace {

using namespace scene_test;

constexpr double kActorX = 64, kStreetY = 200;
constexpr double kFirstPose = 331, kSecondPose = 332, kTalkPose = 346, kScene1Card = 1244, kCompanion = 336;

class Scene1 : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        Enter(kScene1A);
    }
    // The prop `ahead` pixels beyond the point 16 short of it where the actor stops, and the actor.
    Value Actor(std::optional<double> ahead = std::nullopt) {
        if (ahead) Make(kActorX + 16 + *ahead, kStreetY, "obj_525");
        return Make(kActorX, kStreetY, "obj_char_1_s1");
    }
};

// Steps from the actor's start: it stops 16 short of the prop after walking 0.5 a step, takes the
// prop 30 steps later, changes pose 15 steps after that and calls up the card 90 steps on (the
// two later alarms are set in the alarm phase by an earlier alarm, which counts that step already).
TEST_F(Scene1, WalksToThePropTakesItAndCallsUpTheCard) {
    const Value actor = Actor(10);
    struct Beat { int step; double state, sprite, hspeed; bool prop, card; };
    const double own = txl::Of(actor).sprite_index.Real();
    const Beat beats[] = {{20, 0, own, 0.5, true, false},  {21, 1, own, 0, true, false},
                          {50, 1, own, 0, true, false},    {51, 1, kFirstPose, 0, false, false},
                          {64, 1, kFirstPose, 0, false, false}, {65, 1, kSecondPose, 0, false, false},
                          {153, 1, kSecondPose, 0, false, false}, {154, 2, kSecondPose, 0, false, true}};
    int done = 0;
    for (const Beat& b : beats) {
        world.Step(b.step - done);
        done = b.step;
        SCOPED_TRACE(b.step);
        EXPECT_EQ(Real(actor, v::state), b.state);
        EXPECT_EQ(txl::Of(actor).sprite_index.Real(), b.sprite);
        EXPECT_EQ(txl::Of(actor).hspeed.Real(), b.hspeed);
        EXPECT_EQ(Count(obj::obj_525) == 1, b.prop);
        EXPECT_EQ(Count(obj::obj_scenemanager) == 1, b.card);
    }
    EXPECT_EQ(txl::Of(actor).x.Real(), kActorX + 10);
    const Value card = bi::instance_find({obj::obj_scenemanager, 0});
    EXPECT_EQ(txl::Of(card).sprite_index.Real(), kScene1Card);
    EXPECT_EQ(Own(card, "sound").Real(), 117);
    EXPECT_EQ(Own(card, "move").Real(), 0);
    EXPECT_EQ(Own(card, "_y").Real(), 90);
    EXPECT_EQ(Own(card, "_x").Real(), 0);
    EXPECT_EQ(txl::Of(card).depth.Real(), -100);
}

// Once the card is dismissed the actor talks (pose 346, state 3) and the conversation opens 60
// steps later; its end takes the story to the second room.
TEST_F(Scene1, CardEndThenConversationThenSecondRoom) {
    const Value actor = Actor(10);
    ASSERT_GT(StepUntil([] { return Count(obj::obj_scenemanager) == 1; }, 200), 0);
    world.Step(12);
    EXPECT_FALSE(Alive(actor));  // frozen with the rest of the scene
    ReleaseJump();
    ASSERT_EQ(Count(obj::obj_scenemanager), 0);
    EXPECT_EQ(Real(actor, v::state), 3);
    EXPECT_EQ(txl::Of(actor).sprite_index.Real(), kTalkPose);
    EXPECT_EQ(StepUntil([] { return Count(obj::obj_dialog_scene) == 1; }, 100), 60);
    const Handed pages = Handover(Box());
    EXPECT_EQ(pages.pages, 8);
    EXPECT_EQ(pages.change, (std::vector<bool>{false, true, false, true, false, true, true, true}));
    EXPECT_NE(Page(Box(), 1).find("Lina, have you heard"), std::string::npos);
    EXPECT_NE(Page(Box(), 3).find("especially Marvello's."), std::string::npos);
    EXPECT_EQ(txl::Of(Box()).x.Real(), 160 - 116);
    EXPECT_EQ(txl::Of(Box()).y.Real(), 240 - 64);
    CloseBox();
    world.Step(1);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kScene1B);
}

// Only a placement a whole number of half-pixel steps away stops the actor; without a prop it walks on.
TEST_F(Scene1, StopsOnlyWhereItsStepsMeetThePropsMark) {
    struct Case { std::optional<double> ahead; bool stops; };
    for (const Case c : {Case{10, true}, Case{10.25, false}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.ahead ? *c.ahead : -1);
        const Value actor = Actor(c.ahead);
        world.Step(60);
        EXPECT_EQ(Real(actor, v::state), c.stops ? 1 : 0);
        EXPECT_EQ(txl::Of(actor).hspeed.Real(), c.stops ? 0 : 0.5);
        Remove(actor);
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_525)) bi::instance_destroy();
    }
}

// The start action skips to the landing room from step 20 on, also once the hint has faded;
// F8 with Alt held goes to the world map.
TEST_F(Scene1, SkipFromStepTwentyAndTheMapShortcut) {
    G[v::maproom] = 1;
    struct Case { int step; int key; bool alt; double room; };
    for (const Case c : {Case{5, kStartKey, false, kScene1A}, Case{19, kStartKey, false, kScene1A},
                         Case{20, kStartKey, false, 44}, Case{250, kStartKey, false, 44},
                         Case{30, kF8Key, false, kScene1A}, Case{30, kF8Key, true, 1}}) {
        SCOPED_TRACE(testing::Message() << c.step << " key " << c.key << (c.alt ? " alt" : ""));
        if (txl::BuiltinGlobal(v::room).Real() != kScene1A) Enter(kScene1A);
        const Value actor = Actor();
        world.Step(c.step - 1);
        if (c.alt) IO_PostKeyDown(kAltKey, false);
        Tap(c.key);
        if (c.alt) IO_PostKeyUp(kAltKey);
        EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), c.room);
        Remove(actor);
    }
}

// The hint fades in over steps 2 to 62 and out over 182 to 242.
TEST_F(Scene1, SkipHintFadesInAndOut) {
    const Value actor = Actor();
    struct Case { int step; double fade; };
    int done = 0;
    for (const Case c : {Case{1, 1}, Case{2, 0}, Case{32, 0.5}, Case{62, 1}, Case{182, 1}, Case{212, 0.5},
                         Case{242, 0}, Case{300, 0}}) {
        world.Step(c.step - done);
        done = c.step;
        SCOPED_TRACE(c.step);
        EXPECT_NEAR(Own(actor, "fade").Real(), c.fade, 1.0 / 60);
    }
}

// The companion beside the actor: stepping with it while it walks, standing frame 2 when it stops,
// gone when the conversation starts.
TEST_F(Scene1, CompanionWalksStandsAndLeaves) {
    const Value actor = Actor();
    struct Case { double hspeed, image_index, state; std::vector<double> frames; };
    for (const Case& c : {Case{0.5, 0, 0, {0}}, Case{0.5, 1, 0, {2}}, Case{0, 1, 1, {2}}, Case{0, 0, 2, {2}},
                         Case{0, 0, 3, {}}}) {
        SCOPED_TRACE(testing::Message() << c.hspeed << " " << c.image_index << " " << c.state);
        txl::Instance a = txl::Of(actor);
        a.hspeed = c.hspeed;
        a.image_index = c.image_index;
        a[v::state] = c.state;
        Watch({"draw_sprite"});
        world.RunEvent(a.AsInstance(), kDraw, 0);
        std::vector<double> frames;
        for (const auto& args : calls->Of("draw_sprite")) {
            if (args[0].Real() != kCompanion) continue;
            frames.push_back(args[1].Real());
            EXPECT_EQ(args[2].Real(), txl::Of(actor).x.Real() + 8);
            EXPECT_EQ(args[3].Real(), txl::Of(actor).y.Real());
        }
        EXPECT_EQ(frames, c.frames);
        calls.reset();
    }
}

class Discussion : public SceneWorld {};

// The box 75 steps after the room starts, at the bottom of the view; entries 1 and 3 keep the
// speaker, so entries 2 and 4 follow without the box closing. Its end leaves for the magic show
// room_speed + 3 steps later, the music stopped.
TEST_F(Discussion, TalksThenLeavesForTheMagicShow) {
    Enter(kScene1B);
    const Value group = Make(100, kStreetY, "obj_grp_discussion_s1");
    int cameras = 0;
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_camera)) if (self[v::follow] == group) {
        ++cameras;
        EXPECT_EQ(self[v::CAM_SMOOTH].Get().Real(), 0.2);
    }
    EXPECT_EQ(cameras, 1);
    ASSERT_NO_FATAL_FAILURE(BoxOpensInStep(75));
    const Handed pages = Handover(Box());
    EXPECT_EQ(pages.pages, 9);
    EXPECT_EQ(pages.change, (std::vector<bool>{true, false, true, false, true, true, true, true, true}));
    EXPECT_EQ(txl::Of(Box()).x.Real(), 44);
    EXPECT_EQ(txl::Of(Box()).y.Real(), 176);
    CloseBox();
    const double wait = txl::BuiltinGlobal(v::room_speed).Real() + 3;
    world.Step(int(wait) - 1);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kScene1B);
    world.Step(1);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), kScene2A);
}

// In any other room the box's end leaves the group's alarm alone.
TEST_F(Discussion, ABoxEndingElsewhereSetsNoLeave) {
    Enter(kScene2C);
    const Value group = Make(100, kStreetY, "obj_grp_discussion_s1");
    world.Step(75);
    ASSERT_EQ(Count(obj::obj_dialog_scene), 1);
    CloseBox();
    EXPECT_EQ(Value(txl::Of(group).alarm[1]).Real(), -1);
}

// The five friends, drawn in their order on the group's line; not the group's own sprite.
TEST_F(Discussion, DrawsTheFiveFriends) {
    Enter(kScene1B);
    const Value group = Make(100, kStreetY, "obj_grp_discussion_s1");
    Watch({"draw_sprite", "draw_self"});
    world.RunEvent(txl::Of(group).AsInstance(), kDraw, 0);
    std::vector<std::vector<double>> drawn;
    for (const auto& args : calls->Of("draw_sprite"))
        drawn.push_back({args[0].Real(), args[1].Real(), args[2].Real(), args[3].Real()});
    EXPECT_EQ(drawn, (std::vector<std::vector<double>>{{339, 2, 132, 200}, {336, 2, 112, 200}, {341, 2, 140, 200},
                                                      {334, 1, 100, 200}, {340, 2, 120, 200}}));
    EXPECT_TRUE(calls->Of("draw_self").empty());
}

}  // namespace
