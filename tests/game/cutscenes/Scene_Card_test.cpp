// The scene card: the freeze three steps on that spares the controller, the camera and every card,
// the slide of its layer, the skip that counts only from alarm 1, the end with and without an end
// action and what its end tells the scene actors; and the dialogue backdrop, which freezes nothing.
#include "StoryWorld.h"

namespace {

using namespace story_test;

constexpr double kScene1Pose = 346;

class SceneCard : public StoryWorld {};

// Steps after creation, then who runs: the floor (everything else) stops in the third step, the
// controller, the camera and both cards go on.
TEST_F(SceneCard, FreezesAllButControllerCameraAndCardsAtStepThree) {
    world.Create(0, 0, "obj_camera");
    const Value first = Card("obj_scenemanager");
    const Value second = Card("obj_scenemanager");
    const double floor = Count(obj::obj_solid);
    ASSERT_GT(floor, 0);
    struct Case { int steps; bool frozen; };
    int done = 0;
    for (const Case c : {Case{2, false}, Case{3, true}, Case{12, true}}) {
        world.Step(c.steps - done);
        done = c.steps;
        SCOPED_TRACE(c.steps);
        EXPECT_EQ(Count(obj::obj_solid), c.frozen ? 0 : floor);
        EXPECT_EQ(Count(obj::obj_controller), 1);
        EXPECT_EQ(Count(obj::obj_camera), 1);
        EXPECT_TRUE(Alive(first) && Alive(second));
    }
}

// A release of jump in step n after creation: alarm 0 fires in step 3 and sets alarm 1 to 10,
// which counts that step already, so the release counts from step 12 on.
TEST_F(SceneCard, SkipCountsOnlyOnceAlarmOneHasFired) {
    struct Case { int releaseStep; bool ends; };
    for (const Case c : {Case{5, false}, Case{11, false}, Case{12, true}, Case{20, true}}) {
        SCOPED_TRACE(c.releaseStep);
        const Value card = Card("obj_scenemanager");
        world.Step(c.releaseStep - 2);  // the release is seen in the second step of ReleaseJump
        ReleaseJump();
        EXPECT_EQ(Alive(card), !c.ends);
        EXPECT_EQ(Own(card, "start").Truthy() || !Alive(card), c.releaseStep >= 12);
        Remove(card);
        Clear();
    }
}

// The layer's offset as the creator set it (at creation or only in step 4, after alarm 3), then
// where it is 30 and 60 steps after alarm 3: eased back to the centre, or left alone.
TEST_F(SceneCard, SlidingLayerEasesBackOnlyWhenSetBeforeAlarmThree) {
    struct Case { double x, y; bool late; double halfX, halfY, endX, endY; };
    for (const Case c : {Case{90, 0, false, -1, 0, 0, 0}, Case{0, -90, false, 0, -1, 0, 0},
                         Case{0, 0, false, 0, 0, 0, 0}, Case{90, 0, true, 90, 0, 90, 0}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.late ? " late" : ""));
        const Value card = Card("obj_scenemanager");
        txl::Instance m = txl::Of(card);
        if (!c.late) m[v::_x] = c.x, m[v::_y] = c.y;
        world.Step(3);
        if (c.late) m[v::_x] = c.x, m[v::_y] = c.y;
        world.Step(30);
        const double halfX = Real(card, v::_x), halfY = Real(card, v::_y);
        // Half way it has come most of the way (the ease is quick out of the start), not all of it.
        if (c.halfX < 0) EXPECT_TRUE(halfX > 0 && halfX < 10) << halfX; else EXPECT_EQ(halfX, c.halfX);
        if (c.halfY < 0) EXPECT_TRUE(halfY < 0 && halfY > -10) << halfY; else EXPECT_EQ(halfY, c.halfY);
        world.Step(31);
        EXPECT_EQ(Real(card, v::_x), c.endX);
        EXPECT_EQ(Real(card, v::_y), c.endY);
        Remove(card);
        Clear();
    }
}

// The skip without an end action: the world runs again in that step, the card is gone and both
// scene actors (frozen by it) have their new state and a wait of 60 steps.
TEST_F(SceneCard, SkipWithoutEndActionEndsAtOnceAndTellsTheActors) {
    CInstance* actor1 = world.Create(40, 100, "obj_char_1_s1");
    CInstance* actor2 = world.Create(80, 100, "obj_char_2_s2");
    const Value card = Card("obj_scenemanager");
    const double floor = Count(obj::obj_solid);
    world.Step(12);
    ASSERT_EQ(Count(obj::obj_char_1_s1), 0);  // frozen
    ReleaseJump();
    EXPECT_FALSE(Alive(card));
    EXPECT_EQ(Count(obj::obj_solid), floor);
    txl::Instance a1{actor1}, a2{actor2};
    EXPECT_EQ(Num(actor1, v::state), 3);
    EXPECT_EQ(a1.sprite_index.Real(), kScene1Pose);
    EXPECT_EQ(Value(a1.alarm[3]).Real(), 60);
    EXPECT_EQ(Num(actor2, v::state), 4);
    EXPECT_EQ(Value(a2.alarm[3]).Real(), 60);
    EXPECT_EQ(Count(obj::obj_videoplayer), 0);
}

// With an end action the card hides, runs the timeline's working moment and goes at its last
// moment (alarm 2), telling the actors then. A timeline whose last moment is at 0 sets alarm 2 to
// 0, which never fires: the moment runs, the hidden card stays.
TEST_F(SceneCard, EndActionRunsItsMomentsAndEndsAtTheLastOne) {
    struct Case { const char* timeline; bool ends; double actorState, actorWait; };
    for (const Case c : {Case{"tml_tavro_walk", true, 3, 60}, Case{"tml_scene1", false, 3, 17}}) {
        SCOPED_TRACE(c.timeline);
        CInstance* villain = world.Create(100, 100, "obj_voroza_trapped");  // the rescue's maker, always there
        CInstance* rescue = world.Create(100, 100, "obj_tavro_tut4_rescue");
        CInstance* actor = world.Create(40, 100, "obj_char_1_s1");
        // Its camera would take the view off the rescue double, whose leaving it changes the room.
        Remove(Value(obj::obj_camera));
        const Value card = Card("obj_scenemanager");
        txl::Of(card)[v::end_action] = bi::asset_get_index(c.timeline);
        world.Step(12);
        ReleaseJump();
        ASSERT_TRUE(Alive(card));
        EXPECT_FALSE(Value(txl::Of(card).visible).Truthy());
        world.Step(2);
        EXPECT_EQ(Alive(card), !c.ends);
        EXPECT_EQ(txl::Instance{rescue}.hspeed.Real(), std::string(c.timeline) == "tml_tavro_walk" ? 1 : 0);
        EXPECT_EQ(Num(actor, v::state), c.actorState);
        EXPECT_NEAR(Value(txl::Instance{actor}.alarm[3]).Real(), c.actorWait, 2);
        Remove(card);
        Clear({rescue, actor, villain});
    }
}

// In the interview the card's end starts the clip just in front of it and lays the television
// frame over it; elsewhere it makes neither.
TEST_F(SceneCard, InterviewCardEndStartsTheClipUnderTheTelevisionFrame) {
    for (const bool interview : {false, true}) {
        SCOPED_TRACE(interview);
        CInstance* host = interview ? world.Create(60, 100, "obj_tavro_interview_s3") : nullptr;
        if (host) txl::Instance{host}.alarm[0] = -1;  // this card stands in for his own
        const Value card = Card("obj_scenemanager");
        world.Step(12);
        ReleaseJump();
        ASSERT_FALSE(Alive(card));
        ASSERT_EQ(Count(obj::obj_videoplayer), interview ? 1 : 0);
        ASSERT_EQ(Count(obj::obj_tvborder), interview ? 1 : 0);
        if (interview) {
            const txl::Instance player = First(obj::obj_videoplayer);
            EXPECT_EQ(player.x.Real(), 160);
            EXPECT_EQ(player.y.Real(), 120);
            EXPECT_EQ(Text(player[v::file]), Text(txl::BuiltinGlobal(v::working_directory)) + "Clips/Fieldops.mp4");
            EXPECT_EQ(First(obj::obj_tvborder).depth.Real(), -6);
        }
        txl::Instance self{nullptr};
        for (int32_t o : {obj::obj_videoplayer, obj::obj_tvborder}) TXL_WITH(Value(o)) bi::instance_destroy();
        Clear({host});
    }
}

class SceneBackdrop : public StoryWorld {};

// A release in step n after creation removes the backdrop from step 13 on (alarm 1 is set by the
// Create event, so it counts from the next step); it never stops the rest of the game.
TEST_F(SceneBackdrop, FirstReleaseAfterThirteenStepsRemovesItAndNothingFreezes) {
    struct Case { int releaseStep; bool ends; };
    for (const Case c : {Case{5, false}, Case{12, false}, Case{13, true}, Case{30, true}}) {
        SCOPED_TRACE(c.releaseStep);
        const double floor = Count(obj::obj_solid);
        const Value backdrop = Card("obj_scenemanager_background", kPlainCard);
        world.Step(c.releaseStep - 2);
        ReleaseJump();
        EXPECT_EQ(Alive(backdrop), !c.ends);
        EXPECT_EQ(Count(obj::obj_solid), floor);
        Remove(backdrop);
        Clear();
    }
}

}  // namespace
