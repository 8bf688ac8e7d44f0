// The carried switches (the Q-switch, the grey switch and the assistant switch): the press by a
// player landing on one, what each hands the level controller or the partner selection, the light,
// the end in a puff of smoke; the Q-switch's run over two presses and the switch blocks that
// follow it.
#include "CarryWorld.h"

using namespace items_test;

namespace {
constexpr int kSmokeSprite = 1313, kSelectionDepth = -16, kPressedSteps = 60;
constexpr double kRunSteps = 700 + 0.5 * 60;  // 700 and the jingle's half second at 60 steps a second

struct Switch {
    const char* object;
    int ready, flat;
};
constexpr Switch kSwitches[] = {{"obj_qswitch", 1176, 1175}, {"obj_gswitch", 547, 546}, {"obj_aswitch", 148, 147}};

class Switches : public CarryWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_physicsparent, obj::obj_playerparent, obj::obj_coin, obj::obj_emptyblock, obj::obj_coinchange});
        bi::audio_stop_all();
        CarryWorld::TearDown();
    }
    // A switch lying on the floor at x 100: columns 92 .. 107, rows 100 .. 115.
    CInstance* Lying(const Switch& s) {
        Floor();
        return Make(s.object, 100, kFloor - 16);
    }
    // A level controller whose timers are off.
    CInstance* LevelController() {
        CInstance* lc = Make("obj_levelcontrol", 0, 0);
        for (int a = 0; a < 12; ++a) At(lc).alarm[a] = -1;
        return lc;
    }
    // A player coming down onto the switch's top.
    CInstance* Lander() {
        CInstance* p = Holder(100, 102);
        At(p).vspeed = 2;
        return p;
    }
};
}  // namespace

// Landed on, each switch flattens for 60 steps, plays the press sound, shakes the screen without a
// rumble and stops every player; the Q-switch starts the run of 700 steps and the jingle, the grey
// switch the 700 of its effect, the assistant switch opens the selection with where it was and the
// first player. Pressed, it is neither picked up nor pressed again.
TEST_F(Switches, ThePress) {
    for (const Switch& s : kSwitches) {
        CInstance* lc = LevelController();
        CInstance* first = Holder(250);
        At(first).vspeed = 3;
        CInstance* w = Lying(s);
        CInstance* p = Lander();
        ASSERT_EQ(At(w).sprite_index.Real(), s.ready) << s.object;
        Touch(w, p, obj::obj_playerparent);
        EXPECT_EQ(At(w).sprite_index.Real(), s.flat) << s.object;
        EXPECT_EQ(Value(At(w).alarm[0]).Real(), kPressedSteps) << s.object;
        EXPECT_TRUE(Playing(kPressSound)) << s.object;
        EXPECT_EQ(Value(G[v::vibcontrol]).Real(), kPressSound) << s.object;
        EXPECT_EQ(At(p).vspeed.Real(), 0) << s.object;
        EXPECT_EQ(At(first).vspeed.Real(), 0) << s.object;
        const std::string object = s.object;
        EXPECT_EQ(Value(At(lc)[v::switchon]).Truthy(), object == "obj_qswitch") << s.object;
        EXPECT_EQ(Value(At(lc).alarm[6]).Real(), object == "obj_qswitch" ? kRunSteps : -1) << s.object;
        EXPECT_EQ(Value(At(lc)[v::gswitchon]).Truthy(), object == "obj_gswitch") << s.object;
        EXPECT_EQ(Value(At(lc).alarm[7]).Real(), object == "obj_gswitch" ? 700 : -1) << s.object;
        EXPECT_EQ(Playing(kSwitchMusic), object != "obj_aswitch") << s.object;
        ASSERT_EQ(Count(obj::obj_assistantselect), object == "obj_aswitch" ? 1 : 0) << s.object;
        if (object == "obj_aswitch") {
            const txl::Instance selection = First(obj::obj_assistantselect);
            EXPECT_EQ(selection.depth.Real(), kSelectionDepth);
            EXPECT_EQ(Value(selection[v::xs]).Real(), 100);
            EXPECT_EQ(Value(selection[v::ys]).Real(), 100);
            EXPECT_EQ(Value(selection[v::parent_]).Real(), Id(first).Real());
        }

        // Pressed: a second landing, a touch with run held or the press itself again do nothing.
        At(w).alarm[0] = 30;
        At(lc).alarm[6] = 100;
        At(lc).alarm[7] = 100;
        bi::audio_stop_all();
        At(p).vspeed = 2;
        Touch(w, p, obj::obj_playerparent);
        At(p).y = 100;
        At(p).vspeed = 0;
        Hold({kRun});
        IO_StartStep();
        Touch(w, p, obj::obj_playerparent);
        UserEvent(w, 1);
        EXPECT_EQ(Num(w, v::held), 0) << s.object;
        EXPECT_EQ(Num(p, v::holding), 0) << s.object;
        EXPECT_EQ(Value(At(w).alarm[0]).Real(), 30) << s.object;
        EXPECT_EQ(Value(At(lc).alarm[6]).Real(), 100) << s.object;
        EXPECT_EQ(Value(At(lc).alarm[7]).Real(), 100) << s.object;
        EXPECT_FALSE(Playing(kPressSound)) << s.object;
        EXPECT_EQ(Count(obj::obj_assistantselect), object == "obj_aswitch" ? 1 : 0) << s.object;
        Hold({});
        Clear({obj::obj_physicsparent, obj::obj_playerparent, obj::obj_levelcontrol, obj::obj_assistantselect,
               obj::obj_solid});
        bi::audio_stop_all();
    }
}

// A switch has a light that follows it only while the room has a lighting controller. 60 steps
// after the press it leaves a puff of smoke 8 pixels below itself and goes, its light with it; with
// no level controller the press still flattens and ends it, and starts nothing.
TEST_F(Switches, TheLightAndTheEnd) {
    for (const Switch& s : kSwitches) {
        for (bool lighting : {false, true}) {
            const std::string what = std::string(s.object) + (lighting ? " lit" : "");
            if (lighting) Make("obj_lightcontrol", 0, 0);
            CInstance* w = Lying(s);
            const Value light = At(w)[v::mylight];
            ASSERT_EQ(Count(obj::obj_light_npc), lighting ? 1 : 0) << what;
            if (lighting) EXPECT_EQ(Value(txl::Of(light)[v::target]).Real(), Id(w).Real()) << what;
            else EXPECT_EQ(light.Real(), kNoone) << what;
            world.Step(1);
            CInstance* p = Lander();
            Touch(w, p, obj::obj_playerparent);
            // The partner selection freezes the game while it is open: gone without a choice, the
            // game runs on with the switch.
            const bool selects = std::string(s.object) == "obj_aswitch";
            if (selects) {
                EXPECT_EQ(Count(obj::obj_assistantselect), 1) << what;
                for (int n = int(Count(obj::obj_assistantselect)); n > 0; --n)
                    bi::instance_destroy({bi::instance_find({obj::obj_assistantselect, 0}), false});
                bi::instance_activate_all();
            }
            Clear({obj::obj_playerparent});
            ASSERT_EQ(At(w).sprite_index.Real(), s.flat) << what;
            world.Step(kPressedSteps - 1);
            ASSERT_TRUE(Alive(w)) << what;
            EXPECT_EQ(Count(obj::obj_smoke), 0) << what;
            const double x = At(w).x.Real(), y = At(w).y.Real();
            world.Step(1);
            EXPECT_FALSE(Alive(w)) << what;
            EXPECT_EQ(Count(obj::obj_light_npc), 0) << what;
            ASSERT_EQ(Count(obj::obj_smoke), 1) << what;
            const txl::Instance smoke = First(obj::obj_smoke);
            EXPECT_EQ(smoke.x.Real(), x) << what;
            EXPECT_EQ(smoke.y.Real(), y + 8) << what;
            EXPECT_EQ(smoke.sprite_index.Real(), kSmokeSprite) << what;
            EXPECT_EQ(Count(obj::obj_assistantselect), 0) << what;
            Clear({obj::obj_smoke, obj::obj_lightcontrol, obj::obj_light_npc, obj::obj_solid,
                   obj::obj_assistantselect});
            bi::audio_stop_all();
        }
    }
}

// Two presses 300 steps apart: the run lasts 300 + 700 + the jingle's length from the first, the
// level's coins become empty blocks once and come back at its end, and the switch blocks change
// within a step of the flag each time.
TEST_F(Switches, TheQSwitchRun) {
    CInstance* lc = LevelController();
    CInstance* off = Make("obj_pblock_off", 200, 40);
    CInstance* on = Make("obj_pblock_on", 220, 40);
    Make("obj_coin", 40, 40);
    auto solid = [](CInstance* block) { return bi::instance_exists(At(block)[v::mysolid]).Truthy(); };
    EXPECT_FALSE(solid(off));
    EXPECT_TRUE(solid(on));
    EXPECT_NEAR(At(off).image_speed.Real(), 0.15, kSpeedError);
    EXPECT_EQ(At(on).image_speed.Real(), 0);

    CInstance* a = Lying(kSwitches[0]);
    CInstance* p = Lander();
    Touch(a, p, obj::obj_playerparent);
    Clear({obj::obj_playerparent});
    ASSERT_TRUE(Value(At(lc)[v::switchon]).Truthy());
    EXPECT_EQ(Count(obj::obj_coin), 0);
    EXPECT_EQ(Count(obj::obj_emptyblock), 1);
    world.Step(1);
    EXPECT_TRUE(solid(off));
    EXPECT_EQ(At(off).image_index.Real(), 0);
    EXPECT_FALSE(solid(on));
    world.Step(299);

    CInstance* b = Make("obj_qswitch", 160, kFloor - 16);
    p = Holder(160, 102);
    At(p).vspeed = 2;
    Touch(b, p, obj::obj_playerparent);
    Clear({obj::obj_playerparent});
    EXPECT_EQ(Value(At(lc).alarm[6]).Real(), kRunSteps);
    EXPECT_EQ(Count(obj::obj_coin), 0) << "the level's change runs once";
    EXPECT_EQ(Count(obj::obj_emptyblock), 1);
    world.Step(int(kRunSteps) - 1);
    EXPECT_TRUE(Value(At(lc)[v::switchon]).Truthy());
    EXPECT_TRUE(solid(off));
    world.Step(1);
    EXPECT_FALSE(Value(At(lc)[v::switchon]).Truthy());
    EXPECT_EQ(Count(obj::obj_coin), 1);
    world.Step(1);
    EXPECT_FALSE(solid(off));
    EXPECT_TRUE(solid(on));
    EXPECT_NEAR(At(off).image_speed.Real(), 0.15, kSpeedError);
    Clear({obj::obj_levelcontrol});
}

// The outline loops over its frames 1 and up; with no level controller a switch block is never
// solid and does not animate.
TEST_F(Switches, SwitchBlocksWithoutAController) {
    for (const char* object : {"obj_pblock_off", "obj_pblock_on"}) {
        CInstance* block = Make(object, 100, 40);
        world.Step(1);
        EXPECT_EQ(Value(At(block)[v::mysolid]).Real(), kNoone) << object;
        EXPECT_EQ(At(block).image_speed.Real(), 0) << object;
        EXPECT_EQ(Count(obj::obj_solid), 0) << object;
        At(block).image_index = 3;
        Perform(block, kOther, 7);
        EXPECT_EQ(At(block).image_index.Real(), 1) << object;
        Clear({obj::obj_pblock_off, obj::obj_pblock_on});
    }
}
