// How a level opens and how a story room goes on: the opening conversation's starter, the level
// card it ends with, and what the end of a story room's conversation sets going.
#include "DialoguesWorld.h"

#include "Run_Command.h"

using namespace dialogues_test;

namespace {
constexpr int kStarterDelay = 29;

class Opening : public DialoguesWorld {};

// The starter opens its conversation at its alarm, remembers it under its id and goes; a stored
// 0 means shown before: it goes without a word. Any true value shows it again.
TEST_F(Opening, TheStarterShowsItsConversationOnce) {
    struct Case {
        const char* name;
        std::optional<double> stored;
        bool opens;
    } const cases[] = {{"first visit", std::nullopt, true}, {"shown before", 0, false}, {"a true value", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* starter = world.Create(0, 0, "obj_dialogstart");
        txl::Instance s{starter};
        const Value id = Id(starter);
        s[v::varmsg] = bi::array_create(0);
        s[v::varmsg][0] = "Hello there.";
        s[v::varmsg][1] = "Hi!";
        s[v::change] = bi::array_create(0);
        s[v::change][0] = true;
        if (c.stored) bi::ds_map_set({G[v::worldmap], id, *c.stored});
        starter->SetAlarm(0, kStarterDelay);
        world.Step(kStarterDelay - 1);
        EXPECT_TRUE(bi::instance_exists(id).Truthy());
        EXPECT_EQ(Count(obj::obj_dialog_text), 0);
        world.Step(1);
        EXPECT_FALSE(bi::instance_exists(id).Truthy());
        ASSERT_EQ(Count(obj::obj_dialog_text), c.opens ? 1 : 0);
        EXPECT_EQ(bi::ds_map_find_value({G[v::worldmap], id}).Real(), c.opens ? 0 : *c.stored);
        if (!c.opens) continue;
        const txl::Instance box = First(obj::obj_dialog_text);
        EXPECT_EQ(Text(box[v::textbox_conversation][1]), "Hi!");
        EXPECT_TRUE(Value(box[v::change][0]).Truthy());
        EXPECT_EQ(Value(box[v::ending]).Real(), bi::asset_get_index("tml_display").Real());
        EXPECT_EQ(Value(box.x).Real(), 44);
        EXPECT_EQ(Value(box.y).Real(), 176);
        Destroy(obj::obj_dialog_text);
        bi::ds_map_delete({G[v::worldmap], id});
    }
}

// The card's course: it fades in with its letters closing up, rises, shows its band at 105 to
// 135, fades from 240 and is gone at step 301. A name with "Switch Palace" (so spelt) asks for the
// switch on a one-line band; any other asks for the star coins on two lines. The drawing leaves
// the vertical alignment as it found it and the horizontal one at left.
TEST_F(Opening, TheLevelCardShowsItsObjectiveAndGoes) {
    G[v::_levelname] = "Grassland 1";
    G[v::gx] = 40;
    G[v::gy] = 30;
    const Value id = bi::instance_create_depth({0, 0, -15, obj::obj_gamestart});
    CInstance* card = Instance_Find(id.Int());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(G[v::gx].Get().Real(), 0);
    EXPECT_EQ(G[v::gy].Get().Real(), 0);
    EXPECT_EQ(Num(card, v::alpha), 0);
    EXPECT_EQ(Num(card, v::sep), 15);
    // The tweener takes a fired tween up in the step after: each stage ends one step later.
    world.Step(61);
    EXPECT_NEAR(Num(card, v::alpha), 1, 1e-9);
    EXPECT_NEAR(Num(card, v::sep), 0, 1e-9);
    EXPECT_EQ(Num(card, v::alpha2), 0);
    world.Step(75);
    EXPECT_NEAR(Num(card, v::_y), 24, 1e-9);
    EXPECT_NEAR(Num(card, v::alpha2), 1, 1e-9);
    EXPECT_NEAR(Num(card, v::_y2), 0, 1e-9);

    struct Case {
        const char* level;
        double bandBelow;  // 8: one line, for the switch; 24: two, for the star coins and the goal
    } const cases[] = {{"Grassland Switch Palace", 8}, {"GRASSLAND SWITCH PALACE", 24}, {"Grassland 1", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        G[v::_levelname] = c.level;
        bi::draw_set_valign(2);
        richtext_test::Calls calls(Watched({"draw_rectangle_color"}));
        world.RunEvent(card, kDraw, 0);
        const auto bands = calls.Of("draw_rectangle_color");
        ASSERT_EQ(bands.size(), 1u);
        EXPECT_EQ(bands[0][0].Real(), 0);
        EXPECT_EQ(bands[0][1].Real(), 120 - 8);
        EXPECT_EQ(bands[0][2].Real(), 320);
        EXPECT_EQ(bands[0][3].Real(), 120 + c.bandBelow);
        EXPECT_EQ(bi::draw_get_valign().Real(), 2);
        EXPECT_EQ(bi::draw_get_halign().Real(), 0);
    }
    bi::draw_set_valign(0);

    world.Step(300 - 136);
    EXPECT_TRUE(bi::instance_exists(id).Truthy());
    EXPECT_LT(Num(card, v::alpha), 1e-6);
    world.Step(1);
    EXPECT_FALSE(bi::instance_exists(id).Truthy());
}

// The end of a story room's conversation moves its story on; in a room not in the table it
// changes nothing.
TEST_F(Opening, TheStoryGoesOnByItsRoom) {
    constexpr int kScene1A = 19, kScene2A = 21, kScene2C = 23, kScene3A = 24, kScene4A = 26, kAfterFall = 44;
    struct Case {
        const char* name;
        int room;
        std::function<void()> stage;
        int goesTo;  // -1: stays
        std::function<void()> check;
    };
    const Case cases[] = {
        {"scene 1 a", kScene1A, [] {}, 20, [] {}},
        {"scene 2 c", kScene2C, [] {}, 24, [] {}},
        {"scene 3 a", kScene3A, [] { G[v::gx] = 16; G[v::gy] = 8; }, 25,
         [] {
             EXPECT_EQ(G[v::gx].Get().Real(), 0);
             EXPECT_EQ(G[v::gy].Get().Real(), 0);
         }},
        {"after the fall", kAfterFall, [] {}, 15, [] {}},
        {"scene 4 a, the hero unseen", kScene4A,
         [this] { txl::Instance{world.Create(100, 150, "obj_tavro_idle_s4")}.visible = false; }, 43, [] {}},
        {"scene 2 a, the magician in state 0", kScene2A,
         [this] {
             CInstance* m = world.Create(100, 150, "obj_magician_s2");
             txl::Instance{m}[v::state] = 0;
             txl::Instance{m}.depth = 10;
         },
         -1,
         [] {
             ASSERT_EQ(Count(obj::obj_selected_s2), 1);
             const txl::Instance selected = First(obj::obj_selected_s2);
             EXPECT_EQ(Value(selected.x).Real(), 320 + 32);
             EXPECT_EQ(Value(selected.y).Real(), 150);
             EXPECT_EQ(Value(selected.depth).Real(), 9);
             EXPECT_EQ(Value(First(obj::obj_magician_s2)[v::state]).Real(), 1);
         }},
        {"scene 2 a, the magician in state 1", kScene2A,
         [this] { txl::Instance{world.Create(100, 150, "obj_magician_s2")}[v::state] = 1; }, -1,
         [] {
             EXPECT_EQ(Count(obj::obj_selected_s2), 0);
             const txl::Instance magician = First(obj::obj_magician_s2);
             EXPECT_EQ(Value(magician[v::state]).Real(), 2);
             EXPECT_EQ(Value(magician.alarm[2]).Real(), 4);
         }},
        {"a level room", 0, [] {}, -1, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bi::room_goto(c.room);
        world.Step(1);
        Quiet();
        // The story actors the room places go: each case stages its own.
        for (int32_t o : {obj::obj_char2_s3, obj::obj_charm_s3, obj::obj_tavro_interview_s3, obj::obj_tavro_idle_s4,
                          obj::obj_tavro_fall, obj::obj_tavro_post_tut})
            Destroy(o);
        Command_SetPendingRoom(-1);
        c.stage();
        CInstance* box = world.Create(44, 176, "obj_dialog_scene");
        {
            txl::Instance self{nullptr};
            TXL_WITH(Id(box)) bi::instance_destroy();
        }
        if (c.goesTo >= 0) EXPECT_EQ(Command_GetPendingRoom(), c.goesTo);
        else EXPECT_LT(Command_GetPendingRoom(), 0);
        c.check();
        Command_SetPendingRoom(-1);
        for (int32_t o : {obj::obj_magician_s2, obj::obj_selected_s2, obj::obj_tavro_idle_s4}) Destroy(o);
    }
}
}  // namespace
