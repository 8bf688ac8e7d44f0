// The fortress walker on a floor: the walk-in on foot and mounted, step by step through their
// states and alarms, the mount saved and left behind, the door it makes and moves, opens and
// closes; the skip from the sixth step; and its drawing on foot and riding. The door is the
// game's own; the mount is the game's row with its events still to come.
#include "Code_String.h"
#include "PlayerWorld.h"
#include "richtext/Richtext_Calls.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace player_test;

namespace {
inline txl::Builtin kSpriteOf{"sprite_get_name"};
std::string SpriteText(const Value& sprite) {
    const Value s = bi::string(kSpriteOf(sprite));
    const char* t = RValue_GetString(s.Raw());
    return t ? t : "";
}
constexpr int kDrawEvent = 8;

class Fortress : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        G[v::key][9] = 13;  // start on its key: an unbound action reads as pressed while no key is
        Hold({});
        G[v::mount] = 0;
        G[v::mountcolour] = 0;
        G[v::savedmount] = 0;
        G[v::savedmountcolour] = 0;
        G[v::player] = 0;
    }
    void TearDown() override {
        Clear({obj::obj_player_fortress, obj::obj_castledoor, obj::obj_fendro, obj::obj_solid});
        G[v::mount] = 0;
        G[v::powerup] = 0;
        Hold({});
        PlayerWorld::TearDown();
    }
    // The walker's 16 rows standing on a long floor at y 200 from (64, 184), the room to enter given as the cutscene
    // gives it.
    CInstance* Walker(double destination = 0) {
        Block("obj_solid", 0, 200, 800, 16);
        CInstance* w = world.Create(64, 184, "obj_player_fortress");
        walkerId = Id(w);
        if (destination) At(w)[v::destination] = destination;
        return w;
    }
    txl::Instance Door() const { return txl::Of(Value(obj::obj_castledoor)); }
    Value walkerId;
};

struct Checkpoint {
    int step;
    double state;
};

// The walk-in's states by step: each checkpoint is the step a state starts on, and the step
// before still holds the one before it.
TEST_F(Fortress, WalksInByItsStates) {
    struct Case {
        const char* what;
        double mount;
        std::vector<Checkpoint> states;
    } cases[] = {
        {"on foot", 0, {{20, 5}, {125, 6}, {162, 6.1}, {182, 7}, {242, 8}, {332, 9}, {382, 10}}},
        {"mounted", 1, {{20, 1}, {110, 2}, {140, 2.1}, {160, 3.1}, {215, 4}, {236, 4.1}, {256, 5}, {321, 6}}},
    };
    for (const Case& c : cases) {
        G[v::mount] = c.mount;
        CInstance* w = Walker();
        int now = 0;
        double previous = 0;
        for (const Checkpoint& k : c.states) {
            world.Step(k.step - 1 - now);
            const std::string what = std::string(c.what) + " step " + std::to_string(k.step);
            EXPECT_NEAR(Num(w, v::enterstate), previous, 1e-6) << what << " (the step before)";
            world.Step(1);
            now = k.step;
            EXPECT_NEAR(Num(w, v::enterstate), k.state, 1e-6) << what;
            previous = k.state;
        }
        Clear({obj::obj_player_fortress, obj::obj_castledoor, obj::obj_fendro, obj::obj_solid});
        G[v::mount] = 0;
    }
}

// On foot: walking at up to 1.2, stopped with idle frame 0, then frame 1 while it waits for the
// door; the door gets the room and its alarm 20 steps into the wait, opens, then the walker goes
// behind it and finally closes it.
TEST_F(Fortress, OnFootToTheDoor) {
    CInstance* w = Walker(6810);
    world.Step(1);
    txl::Instance door = Door();
    EXPECT_EQ(door.x.Real(), 64 + 128);
    EXPECT_EQ(door.y.Real(), 200);
    world.Step(60);
    EXPECT_NEAR(At(w).hspeed.Real(), 1.2, 1e-6);
    EXPECT_EQ(SpriteText(At(w).sprite_index), "spr_tavro_small_walk");
    EXPECT_EQ(Value(At(w)[v::capespr]).Real(), 7024);
    world.Step(181 - 61);
    EXPECT_EQ(At(w).hspeed.Real(), 0);
    EXPECT_EQ(SpriteText(At(w).sprite_index), "spr_tavro_small_idle");
    EXPECT_EQ(At(w).image_index.Real(), 0);
    world.Step(1);
    EXPECT_EQ(At(w).image_index.Real(), 1);
    EXPECT_EQ(Value(door[v::nextroom]).Real(), 0);  // the door's own default
    world.Step(242 - 182);
    EXPECT_EQ(Value(door[v::nextroom]).Real(), 6810);
    EXPECT_EQ(Value(door.alarm[0]).Real(), 19);  // set to 20, then counted in the same pass: the door comes later
    world.Step(382 - 242);
    EXPECT_EQ(At(w).depth.Real(), 18);
    EXPECT_NEAR(At(w).hspeed.Real(), 1, 1e-6);
    EXPECT_EQ(Value(door[v::open]).Real(), 2);  // fully open
    world.Step(75);
    EXPECT_EQ(Value(door[v::open]).Real(), 3);
}

// Mounted: the mount saved for the world map one step in while the walker still rides; the hop
// off leaves a mount of its colour, and in the same step the walker faces back drifting left.
TEST_F(Fortress, MountedHopsOff) {
    G[v::mount] = 1;
    G[v::mountcolour] = 2;
    CInstance* w = Walker();
    world.Step(1);
    EXPECT_EQ(G[v::savedmount].Get().Real(), 1);
    EXPECT_EQ(G[v::savedmountcolour].Get().Real(), 2);
    EXPECT_EQ(G[v::mount].Get().Real(), 0);
    EXPECT_EQ(G[v::mountcolour].Get().Real(), 0);
    EXPECT_EQ(Num(w, v::pseudomount), 1);
    world.Step(100);
    EXPECT_EQ(SpriteText(At(w).sprite_index), "spr_fendro_walk");
    EXPECT_EQ(bi::instance_number(obj::obj_fendro).Real(), 0);
    richtext_test::Calls calls(std::map<std::string, richtext_test::Calls::Answer>{{"audio_play_sound", {}}});
    world.Step(59);
    ASSERT_EQ(bi::instance_number(obj::obj_fendro).Real(), 1);
    EXPECT_EQ(Value(txl::Of(Value(obj::obj_fendro))[v::colour]).Real(), 2);
    EXPECT_EQ(Num(w, v::pseudomount), 0);
    EXPECT_EQ(At(w).image_xscale.Real(), -1);
    EXPECT_NEAR(At(w).hspeed.Real(), -0.7, 1e-6);
    EXPECT_LT(At(w).vspeed.Real(), 0);
    ASSERT_EQ(calls.Of("audio_play_sound").size(), 1u);
    EXPECT_EQ(calls.Of("audio_play_sound")[0][0].Real(), 1011);
}

// The door distance the cutscene gives moves the door in alarm 1 and times the first walk; the
// door kind goes to the door.
TEST_F(Fortress, DoorDistanceAndKind) {
    CInstance* w = Walker();
    At(w)[v::doordistance] = 60;
    At(w)[v::doortype] = 1;
    EXPECT_EQ(Door().x.Real(), 64 + 128);
    world.Step(1);
    EXPECT_EQ(Door().x.Real(), 64 + 60);
    EXPECT_EQ(Value(Door()[v::doortype]).Real(), 1);
    world.Step(19);
    EXPECT_EQ(Value(At(w).alarm[0]).Real(), 60 - 23);
}

// The skip: start pressed, jump or spin held; not before the sixth step, from then in any state.
TEST_F(Fortress, SkipFromTheSixthStep) {
    struct Case {
        int step;
        bool skips;
    } cases[] = {{5, false}, {6, true}, {30, true}};
    for (bool spin : {false, true}) {
        for (const Case& c : cases) {
            CInstance* w = Walker(6810);
            world.Step(c.step - 1);
            if (spin) Hold({kSpin});
            else Hold({kJump});
            const Value room = txl::BuiltinGlobal(v::room);
            world.Step(1);
            const std::string what = std::to_string(c.step) + (spin ? " spin" : " jump");
            EXPECT_EQ(txl::BuiltinGlobal(v::room).Real() == 6810, c.skips) << what;
            Hold({});
            if (c.skips) bi::room_goto(room);
            world.Step(1);
            (void)w;
            Clear({obj::obj_player_fortress, obj::obj_castledoor, obj::obj_fendro, obj::obj_solid});
        }
    }
}

// Drawn one pixel under the rounded position: on foot the cape (the held one standing, the air
// cape rising), then the figure; riding, the mount in its colour, then the rider 4 back on the
// saddle with its moving cape, and the resting cape 4 left and never mirrored.
TEST_F(Fortress, Drawing) {
    struct Case {
        const char* what;
        double mount, powerup, xscale, hspeed, vspeed;
        std::vector<std::pair<std::string, double>> sprites;  // and x
    } cases[] = {
        {"on foot", 0, 0, 1, 0, 0, {{"spr_tavro_small_idle", 64}}},
        {"on foot, cape", 0, 3, 1, 0, 0, {{"spr_cape_stand", 64}, {"spr_tavro_big_idle", 64}}},
        {"on foot, cape rising", 0, 3, 1, 0, -2, {{"spr_cape_air", 64}, {"spr_tavro_big_idle", 64}}},
        {"riding", 1, 0, 1, 1, 0, {{"spr_fendro_walk", 64}, {"ride", 60}}},
        {"riding left", 1, 0, -1, 1, 0, {{"spr_fendro_walk", 64}, {"ride", 68}}},
        {"riding still, cape", 1, 3, -1, 0, 0, {{"spr_fendro_walk", 64}, {"spr_cape_stand", 60}, {"ride", 68},
                                                {"spr_cape_stand", 60}}},
        {"riding, cape walking", 1, 3, 1, 1, 0, {{"spr_fendro_walk", 64}, {"spr_cape_walk", 60}, {"ride", 60}}},
    };
    for (const Case& c : cases) {
        G[v::powerup] = c.powerup;
        G[v::mount] = c.mount;
        CInstance* w = Walker();
        world.Step(2);
        txl::Instance s = At(w);
        s.x = 63.6;
        s.image_xscale = c.xscale;
        s.hspeed = c.hspeed;
        s.vspeed = c.vspeed;
        txl::Instance self{nullptr};
        TXL_WITH(walkerId) bi::event_perform({3, 2});  // its End Step picks the sprites
        s.hspeed = c.hspeed;
        s.vspeed = c.vspeed;
        richtext_test::Calls calls(std::map<std::string, richtext_test::Calls::Answer>{
            {"draw_sprite_ext", {}}, {"shader_set", {}}, {"shader_reset", {}}});
        world.RunEvent(w, kDrawEvent, 0);
        const auto drawn = calls.Of("draw_sprite_ext");
        ASSERT_EQ(drawn.size(), c.sprites.size()) << c.what;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const std::string name = SpriteText(drawn[i][0]);
            const std::string want = c.sprites[i].first == "ride" ? SpriteText(s[v::m]) : c.sprites[i].first;
            EXPECT_EQ(name, want) << c.what << " " << i;
            EXPECT_EQ(drawn[i][2].Real(), c.sprites[i].second) << c.what << " " << i;
            const bool rest = name == "spr_cape_stand" && c.mount == 1;
            EXPECT_EQ(drawn[i][4].Real(), rest ? 1 : c.xscale) << c.what << " " << i;
            EXPECT_EQ(drawn[i][3].Real(), c.mount == 1 && i > 0 ? 184 - 8 : 185) << c.what << " " << i;
        }
        EXPECT_EQ(calls.Of("shader_reset").size(), calls.Of("shader_set").size()) << c.what;
        Clear({obj::obj_player_fortress, obj::obj_castledoor, obj::obj_fendro, obj::obj_solid});
        G[v::mount] = 0;
    }
}
}  // namespace
