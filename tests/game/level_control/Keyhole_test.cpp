// The keyhole: a carried key, or the ridden mount with the key in its mouth, ends the level by its
// secret exit; the still picture it draws in their place; what it refuses.
#include "GoalWorld.h"
#include "QuietController.h"

#include <cmath>
#include <cstdio>

using namespace goal_test;

namespace {
constexpr double kHoleX = 160, kHoleY = 96;
constexpr int kJingle = 71;

class Keyhole : public GoalWorld {
protected:
    void SetUp() override {
        GoalWorld::SetUp();
        level_test::LevelStepGlobals();
        G[v::clear] = 0;
        G[v::tutorial] = false;
        G[v::maproom] = Asset("rm_lg_checkpoint");
        txl::SetBuiltinGlobal(v::lives, 3);
        G[v::mount] = 0;
        G[v::mountcolour] = 0;
    }
    static void Collide(CInstance* keyhole, CInstance* with, int32_t object) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(with)) TXL_WITH(Id(keyhole)) bi::event_perform({kCollision, object});
    }
    CInstance* CarriedKey(double x, double y, double dir) {
        CInstance* key = Make("obj_key", x, y);
        At(key)[v::held] = 1;
        At(key)[v::dir] = dir;
        return key;
    }
    CInstance* RiddenMount(double x, double y, double colour) {
        CInstance* mount = Make("obj_fendro", x, y);
        At(mount).sprite_index = Asset("spr_actor_block");
        At(mount)[v::state] = 1;
        At(mount)[v::mouthholder] = obj::obj_key;
        At(mount)[v::colour] = colour;
        return mount;
    }
    // What the test watches: the sounds, the room change (answered, so the room stays) and the
    // keyhole's drawing.
    static std::map<std::string, Calls::Answer> Watching() {
        std::map<std::string, Calls::Answer> watched = Watched(
            {"audio_play_sound", "room_goto", "draw_sprite", "draw_sprite_ext", "sprite_get_texture", "shader_reset"});
        watched["room_goto"] = [](const std::vector<Value>&) { return Value(); };
        return watched;
    }
    // The keyhole's Draw as one list: sprites by name with frame, place, facing and alpha, and
    // the palettes it draws through.
    // Numbers as drawn, their rounding remainders dropped.
    static double N(const Value& v) { return std::round(v.Real() * 1e6) / 1e6 + 0.0; }
    static std::vector<std::string> Picture(CInstance* keyhole, Calls& calls) {
        const size_t from = calls.log.size();
        DrawEvent(keyhole);
        std::vector<std::string> out;
        char line[160];
        for (size_t k = from; k < calls.log.size(); ++k) {
            const Calls::Entry& e = calls.log[k];
            const std::vector<Value>& a = e.args;
            if (e.name == "audio_play_sound" || e.name == "room_goto") continue;
            if (e.name == "draw_sprite")
                std::snprintf(line, sizeof line, "%s %g at %g,%g", SpriteName(a[0]).c_str(), N(a[1]), N(a[2]), N(a[3]));
            else if (e.name == "draw_sprite_ext")
                std::snprintf(line, sizeof line, "%s %g at %g,%g x %g,%g alpha %g", SpriteName(a[0]).c_str(), N(a[1]),
                              N(a[2]), N(a[3]), N(a[4]), N(a[5]), N(a[8]));
            else if (e.name == "sprite_get_texture")
                std::snprintf(line, sizeof line, "palette %s", SpriteName(a[0]).c_str());
            else
                std::snprintf(line, sizeof line, "palette off");
            out.push_back(line);
        }
        return out;
    }
};
}  // namespace

// Carrying the key in: the key and the player go at once, the jingle plays, the controller's music
// and timer stop and the level counts as left by its secret exit. The silhouette grows for 50
// steps, the picture fades for 10, the silhouette shrinks for 50, and the map comes at step 120;
// the level's time does not move meanwhile.
TEST_F(Keyhole, CarriedKeyLeavesByTheSecretExit) {
    G[v::time] = 300;
    G[v::player] = 1;
    G[v::powerup] = 3;
    CInstance* control = level_test::QuietLevelController(world, 0, 0);
    At(control).alarm[2] = 60;
    CInstance* keyhole = Make("obj_keyhole", kHoleX, kHoleY);
    CInstance* player = Player(163.4, 120.6, -1);
    CInstance* key = CarriedKey(165.6, 110.2, -1);
    Calls calls(Watching());
    Collide(keyhole, key, obj::obj_key);

    EXPECT_FALSE(bi::instance_exists(Id(key)).Truthy());
    EXPECT_FALSE(bi::instance_exists(Id(player)).Truthy());
    EXPECT_EQ(std::vector<double>({Num(keyhole, v::kx), Num(keyhole, v::ky), Num(keyhole, v::kd)}),
              (std::vector<double>{166, 110, -1}));
    EXPECT_EQ(std::vector<double>({Num(keyhole, v::mx), Num(keyhole, v::my), Num(keyhole, v::md)}),
              (std::vector<double>{163, 121, -1}));
    EXPECT_EQ(SpriteName(At(keyhole)[v::ms]), "spr_terrain_player");
    EXPECT_EQ(Num(keyhole, v::ready), 1);
    EXPECT_EQ(G[v::clear].Get().Real(), 2);
    EXPECT_EQ(Value(At(keyhole).alarm[0]).Real(), 120);
    EXPECT_TRUE(At(control)[v::musicdisable].Get() == true);
    EXPECT_EQ(Value(At(control).alarm[2]).Real(), 0);
    ASSERT_FALSE(calls.Of("audio_play_sound").empty());
    EXPECT_EQ(calls.Of("audio_play_sound").back()[0].Real(), kJingle);

    world.Step(1);
    // The still picture: the hole, the silhouette 8 right and 16 down, the key 2 left of where it
    // was, the cape behind, then the player in character 1's palette.
    EXPECT_EQ(Picture(keyhole, calls), (std::vector<std::string>{
                                    "spr_619 0 at 160,96",
                                    "spr_618 0 at 168,112 x 0.02,0.02 alpha 1",
                                    "spr_617 0 at 164,110 x -1,1 alpha 1",
                                    "spr_321 0 at 163,121 x -1,1 alpha 1",
                                    "palette spr_1012",
                                    "spr_terrain_player 0 at 163,121 x -1,1 alpha 1",
                                    "palette off",
                                }));
    std::map<int, int> firstStepOf;
    int leave = 0;
    for (int step = 2; step <= 130 && leave == 0; ++step) {
        world.Step(1);
        firstStepOf.emplace(int(Num(keyhole, v::ready)), step);
        if (!calls.Of("room_goto").empty()) leave = step;
        if (step == 55) {
            const std::vector<std::string> fading = Picture(keyhole, calls);
            ASSERT_EQ(fading.size(), 6u);  // the hole is gone, the picture half faded
            EXPECT_EQ(fading[0], "spr_618 0 at 168,112 x 1,1 alpha 1");
            EXPECT_EQ(fading[1], "spr_617 0 at 164,110 x -1,1 alpha 0.5");
        }
        EXPECT_EQ(G[v::time].Get().Real(), 300) << step;
    }
    EXPECT_EQ(firstStepOf[2], 50);
    EXPECT_EQ(firstStepOf[3], 60);
    EXPECT_NEAR(Num(keyhole, v::scale), 0, 1e-9);
    EXPECT_EQ(Picture(keyhole, calls), (std::vector<std::string>{"spr_618 0 at 168,112 x 0,0 alpha 1"}));
    EXPECT_EQ(leave, 120);
    EXPECT_EQ(calls.Of("room_goto")[0][0].Real(), Asset("rm_lg_checkpoint"));
}

// Riding in with the key in the mount's mouth: the mount's colour kept for the map, the mount and
// the player gone, the mount drawn in its colour, the rider 6 behind and 8 up in no palette for
// character 4, the cape over the rider.
TEST_F(Keyhole, RiddenMountWithTheKeyLeavesByTheSecretExit) {
    G[v::mount] = 1;
    G[v::player] = 4;
    G[v::powerup] = 3;
    level_test::QuietLevelController(world, 0, 0);
    CInstance* keyhole = Make("obj_keyhole", kHoleX, kHoleY);
    CInstance* player = Player(150, 90, 1);
    CInstance* mount = RiddenMount(150.4, 100.6, 3);
    Calls calls(Watching());
    Collide(keyhole, mount, obj::obj_fendro);
    EXPECT_EQ(G[v::mountcolour].Get().Real(), 3);
    EXPECT_FALSE(bi::instance_exists(Id(mount)).Truthy());
    EXPECT_FALSE(bi::instance_exists(Id(player)).Truthy());
    EXPECT_EQ(std::vector<double>({Num(keyhole, v::kx), Num(keyhole, v::ky), Num(keyhole, v::kd)}),
              (std::vector<double>{-1000, -1000, 0}));
    EXPECT_EQ(std::vector<double>({Num(keyhole, v::mx), Num(keyhole, v::my), Num(keyhole, v::md)}),
              (std::vector<double>{150, 101, 1}));
    EXPECT_EQ(G[v::clear].Get().Real(), 2);
    EXPECT_EQ(Value(At(keyhole).alarm[0]).Real(), 120);
    EXPECT_EQ(Picture(keyhole, calls), (std::vector<std::string>{
                                    "spr_619 0 at 160,96",
                                    "spr_618 0 at 168,112 x 0,0 alpha 1",
                                    "palette spr_1025",
                                    "spr_actor_block 0 at 150,101 x 1,1 alpha 1",
                                    "palette off",
                                    "spr_pavik_big_ride 0 at 144,93 x 1,1 alpha 1",
                                    "palette off",
                                    "spr_321 1 at 144,93 x 1,1 alpha 1",
                                }));
}

// What the keyhole refuses: a key lying free, a mount with nothing or another thing in its mouth,
// a mount no one rides, anything with no player about, and anything once the scene has begun.
TEST_F(Keyhole, RefusesWhatDoesNotBringTheKey) {
    struct Case {
        const char* what;
        bool mount, player, started;
        double held, mouth, state;
    } cases[] = {
        {"key lying", false, true, false, 0, 0, 0},
        {"key without player", false, false, false, 1, 0, 0},
        {"key after the start", false, true, true, 1, 0, 0},
        {"empty mouth", true, true, false, 0, kNoone, 1},
        {"another thing in the mouth", true, true, false, 0, obj::obj_holdparent, 1},
        {"mount not ridden", true, true, false, 0, obj::obj_key, 0},
        {"mount without player", true, false, false, 0, obj::obj_key, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G[v::clear] = 0;
        CInstance* keyhole = Make("obj_keyhole", kHoleX, kHoleY);
        if (c.started) At(keyhole)[v::ready] = 3;
        CInstance* player = c.player ? Player(150, 90, 1) : nullptr;
        CInstance* thing = nullptr;
        if (c.mount) {
            thing = RiddenMount(150, 100, 1);
            At(thing)[v::mouthholder] = c.mouth;
            At(thing)[v::state] = c.state;
        } else {
            thing = CarriedKey(165, 110, 1);
            At(thing)[v::held] = c.held;
        }
        Collide(keyhole, thing, c.mount ? obj::obj_fendro : obj::obj_key);
        EXPECT_EQ(Num(keyhole, v::ready), c.started ? 3 : 0);
        EXPECT_EQ(G[v::clear].Get().Real(), 0);
        EXPECT_TRUE(bi::instance_exists(Id(thing)).Truthy());
        if (player) EXPECT_TRUE(bi::instance_exists(Id(player)).Truthy());
        EXPECT_EQ(Value(At(keyhole).alarm[0]).Real(), -1);
        Clear({obj::obj_keyhole, obj::obj_key, obj::obj_fendro, obj::obj_lc_player, obj::obj_semisolid});
    }
}
