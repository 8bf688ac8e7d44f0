// The player parent's state: what its Create sets and makes, its method, its end at the room's end,
// and the motion events of its protocol (bounce, kick, freeze, restore, landing reset).
#include "Code_Error.h"
#include "PlayerWorld.h"

#include <string>


using namespace player_test;

namespace {
class PlayerState : public PlayerWorld {};

bool IsKind(CInstance* p, const char* name, const char* kind) {
    return bi::typeof(bi::variable_instance_get({Id(p), name})) == kind;
}
}  // namespace

// A new player's first Step sees the parent's start values with their kinds, the child's tuning
// written over them.
TEST_F(PlayerState, CreateSetsTheStartValues) {
    struct Case {
        const char* name;
        double value;
        const char* kind;
    } cases[] = {
        {"gravity_enable", 1, "bool"}, {"control_enable", 1, "bool"}, {"grav_s", 0, "number"},
        {"hspd_s", 0, "number"},       {"vspd_s", 0, "number"},       {"state", 0, "int64"},
        {"delay", 0, "number"},        {"angle", 0, "number"},        {"xscale", 1, "number"},
        {"direct", 1, "number"},       {"direct2", 0, "number"},      {"holding", 0, "number"},
        {"jumping", 0, "number"},      {"jumpstyle", 0, "number"},    {"run", 0, "bool"},
        {"turnnow", 0, "bool"},        {"sliding", 0, "bool"},        {"swimming", 0, "bool"},
        {"crouch", 0, "bool"},         {"pmeter", 0, "number"},       {"boostme", 0, "number"},
        {"kicking", 0, "bool"},        {"invulnerable", 0, "bool"},   {"inwall", 0, "bool"},
        {"firing", 0, "number"},       {"isflashing", 0, "number"},   {"hitcombo", 0, "number"},
        {"inice", 0, "number"},        {"hspeedmax", 1.5, "number"},  {"dive", 0, "number"},
        {"fly", 0, "number"},          {"flying", 0, "number"},       {"flystrength", 5, "number"},
        {"flytiming", 0, "number"},    {"squat_time", 0, "number"},   {"squat_ready", 0, "number"},
        {"floatnow", 0, "number"},     {"floating", 0, "number"},     {"prejump_scuttle", -1, "number"},
        {"netsmack", 0, "number"},     {"oncloud", 0, "number"},      {"cleared", 0, "number"},
        {"timer", 0, "number"},        {"stun", 0, "number"},         {"stun_anim", 0, "number"},
        {"dir", 1, "number"},          {"pal", -4, "number"},         {"numb", 0, "number"},
        {"char", 0, "number"},         {"canshoot", 0, "number"},     {"_grounded", 0, "number"},
        {"spring", 0, "bool"},         {"scale", 1, "number"},        {"follower", -4, "number"},
        {"mode", 2, "number"},         {"p_hue", 0, "number"},
        // The hero's tuning, written after the parent's Create.
        {"jumpstrength", 4.9675, "number"}, {"hspeed_run_full", 3.0, "number"}, {"vspeedmax", 4.0, "number"},
    };
    CInstance* p = Player(100, 100);
    for (const Case& c : cases) {
        const Value v = bi::variable_instance_get({Id(p), c.name});
        EXPECT_EQ(v.Real(), c.value) << c.name;
        EXPECT_TRUE(IsKind(p, c.name, c.kind)) << c.name << " is not " << c.kind;
    }
    EXPECT_TRUE(IsKind(p, "stop_spring", "method"));
}

// The four self-repeating timers start on the first step; the other alarms stay off.
TEST_F(PlayerState, CreateArmsFourAlarms) {
    CInstance* p = Player(100, 100);
    for (int n = 0; n < 12; ++n) {
        const double expect = (n == 3 || n == 6 || n == 8 || n == 11) ? 1 : -1;
        EXPECT_EQ(Value(At(p).alarm[n]).Real(), expect) << "alarm " << n;
    }
}

// Each player makes its own cape and four sensors, each sensor bound to its player.
TEST_F(PlayerState, CompanionsAreBoundToTheirPlayer) {
    CInstance* first = Player(100, 100);
    CInstance* second = Player(200, 100);
    EXPECT_EQ(All(obj::obj_cape).size(), 2u);
    const struct {
        const txl::VariableName& name;
        int32_t object;
    } sensors[] = {{v::t, obj::obj_boundary_top}, {v::b, obj::obj_boundary_bottom}, {v::l, obj::obj_boundary_left},
                   {v::r, obj::obj_boundary_right}};
    for (CInstance* p : {first, second}) {
        EXPECT_EQ(Value(txl::Of(At(p)[v::mycape]).object_index).Real(), obj::obj_cape);
        for (const auto& s : sensors) {
            const txl::Instance sensor = txl::Of(At(p)[s.name]);
            EXPECT_EQ(Value(sensor.object_index).Real(), s.object);
            EXPECT_EQ(Value(sensor[v::_parent]), Id(p));
        }
    }
    for (const auto& s : sensors) EXPECT_EQ(All(s.object).size(), 2u);
}

// Cameras: every camera of the room follows the new player; a room without one gets one at the
// player.
TEST_F(PlayerState, CamerasFollowTheNewPlayer) {
    CInstance* p = Player(120, 80);
    std::vector<CInstance*> cameras = All(obj::obj_camera);
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(Value(At(cameras[0]).x).Real(), 120);
    EXPECT_EQ(Value(At(cameras[0]).y).Real(), 80);
    EXPECT_EQ(Value(At(cameras[0])[v::follow]), Id(p));

    Clear({obj::obj_playerparent, obj::obj_camera});
    CInstance* a = world.Create(0, 0, "obj_camera");
    CInstance* b = world.Create(50, 50, "obj_camera");
    CInstance* q = Player(100, 100);
    EXPECT_EQ(All(obj::obj_camera).size(), 2u);
    EXPECT_EQ(Value(At(a)[v::follow]), Id(q));
    EXPECT_EQ(Value(At(b)[v::follow]), Id(q));
}

// Made with its feet just inside a slope, the player stands on it before its first step, and the
// landing reset has run; made above it, it stays where it was put.
TEST_F(PlayerState, CreateSnapsOntoASlope) {
    struct Case {
        double y;
        double expectY;
    } cases[] = {{86, 84}, {82, 82}};
    for (const Case& c : cases) {
        // A slope square at (92, 100) whose surface runs along its top row.
        CInstance* slope = Block("obj_slopeparent", 92, 100);
        txl::Instance s = At(slope);
        s[v::slope_x1] = 0;
        s[v::slope_x2] = 16;
        s[v::slope_y1] = 0;
        s[v::slope_y2] = 0;
        CInstance* p = Player(100, c.y);
        EXPECT_EQ(Value(At(p).y).Real(), c.expectY) << c.y;
        Clear({obj::obj_playerparent, obj::obj_slopeparent});
    }
}

// Every character has its sprite from creation: made by instance_create with its feet just inside
// a slope of any kind, it is put on the slope's line in its Create, and its first Step's slope snap
// measures it by the same sprite.
TEST_F(PlayerState, CharactersMadeInsideEachSlopeStandOnIt) {
    const int32_t characters[] = {obj::obj_tavro, obj::obj_oskel, obj::zer_adir, obj::dov_ezero, obj::obj_pavik};
    const char* slopes[] = {"obj_slope_r",       "obj_slope_l",       "obj_slope_wide_r",    "obj_slope_wide_l",
                            "obj_slope_steep_r", "obj_slope_steep_l", "obj_slope_steeper_r", "obj_slope_steeper_l",
                            "obj_slope_trunk_r", "obj_slope_trunk_l"};
    for (const char* kind : slopes) {
        for (int32_t character : characters) {
            const std::string what = std::string(kind) + ", object " + std::to_string(character);
            const txl::Instance slope = At(world.Create(96, 160, kind));
            // The line's middle, and the character's feet below its origin by its own sprite.
            const Value x = slope.x + (slope[v::slope_x1] + slope[v::slope_x2]) / 2;
            const Value surface = slope.y + (slope[v::slope_y1] + slope[v::slope_y2]) / 2;
            const Value sprite = bi::object_get_sprite(character);
            ASSERT_TRUE(bi::sprite_exists(sprite).Truthy()) << what;
            const double foot = (bi::sprite_get_height(sprite) - bi::sprite_get_yoffset(sprite)).Real();
            CInstance* p = txl::Of(scr::instance_create({x, surface - foot + 2, character})).AsInstance();
            ASSERT_NE(p, nullptr) << what;
            EXPECT_EQ(Value(At(p).y).Real(), surface.Real() - foot) << what;
            try {
                txl::Instance self{nullptr};
                TXL_WITH(Id(p)) bi::event_perform({kStep, 0});
            } catch (const QBTXLException& e) {
                ADD_FAILURE() << what << ": " << e.what();
            }
            EXPECT_EQ(Value(At(p).y).Real(), surface.Real() - foot) << what;
            Clear({obj::obj_playerparent, obj::obj_slopeparent});
        }
    }
}

// stop_spring is bound to its player: called from anywhere it clears that player's spring.
TEST_F(PlayerState, StopSpringIsBoundToThePlayer) {
    CInstance* p = Player(100, 100);
    CInstance* other = Player(200, 100);
    At(p)[v::spring] = true;
    At(other)[v::spring] = true;
    txl::Instance self{nullptr};
    TXL_WITH(Id(other)) bi::method_call({At(p)[v::stop_spring], bi::array_create(0)});
    EXPECT_FALSE(Value(At(p)[v::spring]).Truthy());
    EXPECT_TRUE(Value(At(other)[v::spring]).Truthy());
}

// The room's end destroys the player and its cape; the sensors stay until they find no player. A
// player whose cape is noone (or was never made) is destroyed without one.
TEST_F(PlayerState, RoomEndDestroysPlayerAndCape) {
    CInstance* p = Player(100, 100);
    CInstance* cape = txl::Of(At(p)[v::mycape]).AsInstance();
    world.RunEvent(p, kOther, kRoomEnd);
    EXPECT_FALSE(Alive(p));
    EXPECT_FALSE(Alive(cape));

    // noone, or never set by a Create of the parent's: no cape to destroy.
    for (const Value& none : {Value(-4), Value()}) {
        CInstance* q = Player(100, 100);
        CInstance* kept = txl::Of(At(q)[v::mycape]).AsInstance();
        At(q)[v::mycape] = none;
        world.RunEvent(q, kOther, kRoomEnd);
        EXPECT_FALSE(Alive(q));
        EXPECT_TRUE(Alive(kept));
    }
}

// Bounce: up at the bounce strength, one pixel higher, with the jump phase by the buttons held;
// nothing while climbing.
TEST_F(PlayerState, BounceByButtonsHeld) {
    struct Case {
        std::initializer_list<Action> held;
        int state;
        double expectVspeed, expectY, expectJumping;
    } cases[] = {
        {{kJump}, 2, -5.725, 99, 1}, {{kSpin}, 2, -5.725, 99, 1}, {{}, 2, -5.725, 99, 2}, {{kRun}, 0, -5.725, 99, 2},
        {{kJump}, 3, 1, 100, 0},  // climbing: unchanged
    };
    for (const Case& c : cases) {
        CInstance* p = Player(100, 100);
        At(p)[v::state] = bi::int64(c.state);
        At(p).vspeed = 1;
        At(p).hspeed = 0.5;
        Hold(c.held);
        world.RunEvent(p, kOther, kBounce);
        EXPECT_FLOAT_EQ(Value(At(p).vspeed).Real(), c.expectVspeed) << c.state;
        EXPECT_EQ(Value(At(p).y).Real(), c.expectY) << c.state;
        EXPECT_EQ(Num(p, v::jumping), c.expectJumping) << c.state;
        EXPECT_EQ(Value(At(p).hspeed).Real(), 0.5);
        Clear({obj::obj_playerparent});
    }
}

// Kick: the pose for 10 steps after the last kick.
TEST_F(PlayerState, KickShowsThePose) {
    CInstance* p = Player(100, 100);
    world.RunEvent(p, kOther, kKick);
    EXPECT_TRUE(Value(At(p)[v::kicking]).Truthy());
    EXPECT_EQ(Value(At(p).alarm[9]).Real(), 10);
    At(p).alarm[9] = 3;
    world.RunEvent(p, kOther, kKick);
    EXPECT_EQ(Value(At(p).alarm[9]).Real(), 10);
}

// Freeze and restore keep one saved set: freeze-restore gives the motion back; a second freeze
// saves the zeros; a restore with nothing saved stops the player.
TEST_F(PlayerState, FreezeAndRestoreMotion) {
    struct Case {
        int freezes;
        double expectGravity, expectHspeed, expectVspeed;
    } cases[] = {{1, 0.375, 2, -3}, {2, 0, 0, 0}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        CInstance* p = Player(100, 100);
        At(p).gravity = 0.375;
        At(p).hspeed = 2;
        At(p).vspeed = -3;
        for (int n = 0; n < c.freezes; ++n) world.RunEvent(p, kOther, kFreeze);
        if (c.freezes > 0) {
            EXPECT_EQ(Value(At(p).gravity).Real(), 0);
            EXPECT_EQ(Value(At(p).hspeed).Real(), 0);
            EXPECT_EQ(Value(At(p).vspeed).Real(), 0);
        }
        world.RunEvent(p, kOther, kRestore);
        EXPECT_EQ(Value(At(p).gravity).Real(), c.expectGravity) << c.freezes;
        EXPECT_EQ(Value(At(p).hspeed).Real(), c.expectHspeed) << c.freezes;
        EXPECT_EQ(Value(At(p).vspeed).Real(), c.expectVspeed) << c.freezes;
        for (const txl::VariableName* saved : {&v::grav_s, &v::hspd_s, &v::vspd_s}) EXPECT_EQ(Num(p, *saved), 0);
        Clear({obj::obj_playerparent});
    }
}

// The landing reset ends the jump; a charged squat and a slide's stomp chain survive it, and it
// leaves the slide itself alone.
TEST_F(PlayerState, LandingReset) {
    struct Case {
        bool sliding;
        double squatReady;
        double expectHitcombo, expectSquatReady, expectSquatTime;
    } cases[] = {{false, 2, 0, 0, 0}, {true, 2, 3, 0, 0}, {false, 1, 0, 1, 7}, {true, 0, 3, 0, 7}};
    for (const Case& c : cases) {
        CInstance* p = Player(100, 100);
        txl::Instance s = At(p);
        s[v::jumping] = 2;
        s[v::flying] = 1;
        s[v::jumpstyle] = 1;
        s[v::floatnow] = 1;
        s[v::floating] = 4;
        s[v::sliding] = c.sliding;
        s[v::hitcombo] = 3;
        s[v::squat_ready] = c.squatReady;
        s[v::squat_time] = 7;
        world.RunEvent(p, kOther, kLanding);
        for (const txl::VariableName* cleared : {&v::jumping, &v::flying, &v::jumpstyle, &v::floatnow, &v::floating})
            EXPECT_EQ(Num(p, *cleared), 0) << c.sliding << " " << c.squatReady;
        EXPECT_EQ(Value(s[v::sliding]).Truthy(), c.sliding);
        EXPECT_EQ(Num(p, v::hitcombo), c.expectHitcombo) << c.sliding;
        EXPECT_EQ(Num(p, v::squat_ready), c.expectSquatReady) << c.squatReady;
        EXPECT_EQ(Num(p, v::squat_time), c.expectSquatTime) << c.squatReady;
        Clear({obj::obj_playerparent});
    }
}
