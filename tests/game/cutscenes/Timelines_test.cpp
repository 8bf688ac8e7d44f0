// The follow-up timelines as a runner runs them from position 0: what each working moment makes or
// moves, that the second moment stops the timeline for a runner that outlives it, and the two
// follow-up conversations.
#include "StoryWorld.h"

#include <functional>

namespace {

using namespace story_test;

constexpr double kRunnerX = 200, kRunnerY = 88;

class Timelines : public StoryWorld {
protected:
    // A plain runner (a solid of the floor's kind, which has no events of its own).
    Value Runner(const char* timeline) {
        const Value runner = Id(world.Create(float(kRunnerX), float(kRunnerY), "obj_solid"));
        Run(runner, timeline);
        return runner;
    }
    static txl::Instance Made(int32_t object) { return First(object); }
};

// The first moment of each timeline, checked after the step whose timeline phase runs it.
TEST_F(Timelines, FirstMomentsDoTheirWork) {
    struct Case {
        const char* timeline;
        std::function<void(Timelines&)> before;
        std::function<void(Timelines&, const Value& runner)> check;
    };
    const Case cases[] = {
        {"tml_display", nullptr,
         [](Timelines&, const Value&) {
             ASSERT_EQ(Count(obj::obj_gamestart), 1);
             EXPECT_EQ(Made(obj::obj_gamestart).depth.Real(), -15);
         }},
        // The orb 32 pixels above the nearest talking villager, one depth unit in front.
        {"tml_finish_level",
         [](Timelines& t) {
             t.MakeNpc("obj_npc_new", 40);
             txl::Instance{t.MakeNpc("obj_npc_new", 180)}.depth = 7;
         },
         [](Timelines&, const Value& runner) {
             ASSERT_EQ(Count(obj::obj_orb), 1);
             const txl::Instance orb = Made(obj::obj_orb);
             EXPECT_EQ(orb.xstart.Real(), 180);  // where it was made: it falls in its own step
             EXPECT_EQ(orb.ystart.Real(), kFloor - 32);
             EXPECT_EQ(orb.depth.Real(), 6);
             EXPECT_EQ(Real(runner, v::_depth), 7);
         }},
        // Without a villager there is no orb (and no error).
        {"tml_finish_level", nullptr, [](Timelines&, const Value&) { EXPECT_EQ(Count(obj::obj_orb), 0); }},
        {"tml_hotel", nullptr,
         [](Timelines&, const Value&) {
             ASSERT_EQ(Count(obj::obj_hotelmanager), 1);
             EXPECT_EQ(Made(obj::obj_hotelmanager).x.Real(), kRunnerX);
             EXPECT_EQ(Made(obj::obj_hotelmanager).y.Real(), kRunnerY);
             EXPECT_EQ(Made(obj::obj_hotelmanager).depth.Real(), -12);
         }},
        {"tml_shop", nullptr,
         [](Timelines&, const Value&) {
             ASSERT_EQ(Count(obj::obj_shopmanager), 1);
             EXPECT_EQ(Made(obj::obj_shopmanager).x.Real(), kRunnerX);
             EXPECT_EQ(Made(obj::obj_shopmanager).depth.Real(), -12);
         }},
        {"tml_tavro_walk",
         [](Timelines& t) {
             t.world.Create(40, 100, "obj_voroza_trapped");  // only he makes them, so he is always there
             for (float x : {40.f, 90.f}) txl::Instance{t.world.Create(x, 100, "obj_tavro_tut4_rescue")}.image_xscale = -1;
             t.world.Step(2);  // past their first pose, as when their talk ends
         },
         [](Timelines&, const Value&) {
             txl::Instance self{nullptr};
             int walkers = 0;
             TXL_WITH(Value(obj::obj_tavro_tut4_rescue)) {
                 ++walkers;
                 EXPECT_EQ(self.image_xscale.Real(), 1);
                 EXPECT_EQ(self.sprite_index.Real(), 864);
                 EXPECT_FLOAT_EQ(float(self.image_speed.Real()), 0.3f);
                 EXPECT_EQ(self.hspeed.Real(), 1);
                 // Set to 60 by the moment; the alarms of that same step already count it once.
                 EXPECT_EQ(Value(self.alarm[3]).Real(), 59);
             }
             EXPECT_EQ(walkers, 2);
         }},
        // One walking double for each caged villain, where it stands.
        {"tml_return_title",
         [](Timelines& t) {
             for (double px : {50.0, 250.0}) {
                 txl::Instance cage{t.world.Create(float(px), 100, "obj_voroza_trapped")};
                 cage[v::px] = px;
                 cage[v::py] = 96;
                 cage.depth = 4;
             }
         },
         [](Timelines&, const Value&) {
             ASSERT_EQ(Count(obj::obj_tavro_tut4_walk), 2);
             txl::Instance self{nullptr};
             double xs = 0;
             TXL_WITH(Value(obj::obj_tavro_tut4_walk)) {
                 xs += self.xstart.Real();  // they walk off in the step they were made
                 EXPECT_EQ(self.y.Real(), 96);
                 EXPECT_EQ(self.depth.Real(), 3);
             }
             EXPECT_EQ(xs, 300);
         }},
        // The scene-1 actor is woken before it is looked for: frozen, it still takes its pose.
        {"tml_scene1",
         [](Timelines& t) {
             CInstance* actor = t.world.Create(40, 100, "obj_char_1_s1");
             bi::instance_deactivate_object(Id(actor));
         },
         [](Timelines&, const Value&) {
             ASSERT_EQ(Count(obj::obj_char_1_s1), 1);
             const txl::Instance actor = Made(obj::obj_char_1_s1);
             EXPECT_EQ(actor[v::state].Get().Real(), 3);
             EXPECT_EQ(actor.sprite_index.Real(), 346);
             // Set to 17 in the timeline phase; the alarm phase after it counts this step already.
             EXPECT_EQ(Value(actor.alarm[3]).Real(), 16);
         }},
        {"tml_map", nullptr,
         [](Timelines& t, const Value&) {
             EXPECT_NE(t.world.Log().find("Test"), std::string::npos);
             t.world.Step(1);
             EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), 46);
         }},
        {"tml_hotel_process", nullptr,
         [](Timelines& t, const Value&) {
             t.world.Step(1);
             EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), 76);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeline);
        if (txl::BuiltinGlobal(v::room).Real() != 0) {
            bi::room_goto(0);
            world.Step(1);
        }
        if (c.before) c.before(*this);
        const Value runner = Runner(c.timeline);
        world.Step(1);
        c.check(*this, runner);
        txl::Instance self{nullptr};
        for (int32_t o : {obj::obj_gamestart, obj::obj_orb, obj::obj_hotelmanager, obj::obj_shopmanager,
                          obj::obj_tavro_tut4_rescue, obj::obj_voroza_trapped, obj::obj_tavro_tut4_walk,
                          obj::obj_char_1_s1, obj::obj_npc_new})
            TXL_WITH(Value(o)) bi::instance_destroy({self.id, false});  // a rescue's Destroy changes the room
        Remove(runner);
        Clear();
    }
}

// A runner that outlives its timeline: the second moment (at 1) switches it off; tml_scene1 has none.
TEST_F(Timelines, SecondMomentStopsTheTimeline) {
    struct Case { const char* timeline; bool runsOn; };
    for (const Case c : {Case{"tml_display", false}, Case{"tml_shop", false}, Case{"tml_return_title", false},
                         Case{"tml_scene1", true}}) {
        SCOPED_TRACE(c.timeline);
        const Value runner = Runner(c.timeline);
        world.Step(1);
        EXPECT_TRUE(Own(runner, "timeline_running").Truthy());
        world.Step(1);
        EXPECT_EQ(Own(runner, "timeline_running").Truthy(), c.runsOn);
        txl::Instance self{nullptr};
        for (int32_t o : {obj::obj_gamestart, obj::obj_shopmanager}) TXL_WITH(Value(o)) bi::instance_destroy();
        Remove(runner);
        Clear();
    }
}

// The follow-up conversations: a text box at the bottom of the view with every entry and one
// change of speaker fewer than entries in the first, as many in the second.
TEST_F(Timelines, FollowUpConversations) {
    struct Case { const char* timeline; int entries, changes; const char* last; };
    for (const Case c : {Case{"tml_msg_scene1", 5, 4, "[portrait,spr_mugshot_player3,3][layout,0]I have to read this for 5 more pages..."},
                         Case{"tml_msg_scene2", 2, 2,
                              "[portrait,spr_mugshot_player3,2][layout,1]This?[/page]But, how do we know if we didn't "
                              "read these text?[/page][portrait,spr_mugshot_player3,10]I need this piece of text for "
                              "my exam...[layout,0]"}}) {
        SCOPED_TRACE(c.timeline);
        const Value runner = Runner(c.timeline);
        world.Step(1);
        ASSERT_EQ(Count(obj::obj_dialog_text), 1);
        const txl::Instance box = First(obj::obj_dialog_text);
        EXPECT_EQ(box.xstart.Real(), 160 - 116);
        EXPECT_EQ(box.ystart.Real(), 240 - 64);
        const Value entries = box[v::textbox_conversation];
        ASSERT_EQ(bi::array_length(entries).Real(), c.entries);
        EXPECT_EQ(Text(bi::array_get({entries, c.entries - 1})), c.last);
        const Value change = box[v::change];
        ASSERT_EQ(bi::array_length(change).Real(), c.changes);
        for (int i = 0; i < c.changes; ++i) EXPECT_TRUE(bi::array_get({change, i}).Truthy());
        Remove(runner);
        Clear();
    }
}

}  // namespace
