// The player's small scripts: the run meter, the walking check, the carry check, the jump sprite,
// the slope test and player creation; and the spawn marker that makes the player at a room's start.
#include "PlayerWorld.h"

#include <string>

using namespace player_test;

namespace {
class PlayerScripts : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        G[v::mount] = 0;
        G[v::player] = 0;
        G[v::checkpoint] = -4;
        G[v::postchange] = -1;
        Clear({obj::obj_cape_fly, obj::obj_slopeparent_move, obj::obj_slopeparent_ceiling, obj::obj_player});
    }
    // A player on the ground (or not) at the given speed, with its meter and run flag.
    CInstance* Runner(int state, double hspeed, bool run, double pmeter) {
        CInstance* p = Player(100, 84);
        txl::Instance s = At(p);
        s[v::state] = bi::int64(state);
        s.hspeed = hspeed;
        s[v::run] = run;
        s[v::pmeter] = pmeter;
        return p;
    }
    static Value Call(CInstance* self_, Value (*script)()) {
        Value result;
        txl::Instance self{nullptr};
        TXL_WITH(Id(self_)) result = script();
        return result;
    }
};

Value Inslope() { return scr::player_inslope(); }
Value AllowMove() { return scr::allow_move(); }
Value CanHold() { return scr::can_hold(); }
Value JumpSprite() { return scr::player_jump(); }
}  // namespace

// From an empty meter on the ground at run speed: 114 after 57 steps, the run on the 58th at 112,
// then 114 and 112 in turn.
TEST_F(PlayerScripts, MeterFillsToTheRun) {
    CInstance* p = Runner(1, 2.25, false, 0);
    for (int step = 1; step <= 57; ++step) {
        Meter(p);
        EXPECT_EQ(Num(p, v::pmeter), 2 * step);
        EXPECT_FALSE(Value(At(p)[v::run]).Truthy()) << step;
    }
    const double expect[] = {112, 114, 112, 114};
    for (double pmeter : expect) {
        Meter(p);
        EXPECT_EQ(Num(p, v::pmeter), pmeter);
        EXPECT_TRUE(Value(At(p)[v::run]).Truthy());
    }
}

// One step of the meter: run speed counts from exactly the run speed; in the air an unfilled meter
// drains at run speed and nothing changes below it; on the ground below run speed the run ends.
TEST_F(PlayerScripts, MeterStep) {
    struct Case {
        int state;
        double hspeed;
        bool run;
        double pmeter, expectPmeter;
        bool expectRun;
    } cases[] = {
        {1, 2.25, false, 0, 2, false},       {1, -2.25, false, 0, 2, false},     {0, 2.2499, false, 6, 5, false},
        {2, 3, false, 10, 9, false},         {2, 3, true, 112, 112, true},       {2, 1, true, 112, 112, true},
        {2, 1, false, 10, 10, false},        {1, 1, true, 112, 111, false},      {0, 0, false, 0, 0, false},
        {3, 3, false, 5, 4, false},          {3, 1, false, 5, 4, false},
    };
    for (const Case& c : cases) {
        CInstance* p = Runner(c.state, c.hspeed, c.run, c.pmeter);
        Meter(p);
        EXPECT_EQ(Num(p, v::pmeter), c.expectPmeter) << c.state << " " << c.hspeed << " " << c.run;
        EXPECT_EQ(Value(At(p)[v::run]).Truthy(), c.expectRun) << c.state << " " << c.hspeed << " " << c.run;
        Clear({obj::obj_playerparent});
    }
}

// Crouching on the ground the player cannot walk; in the air it steers.
TEST_F(PlayerScripts, AllowMove) {
    struct Case {
        bool crouch;
        int state;
        bool expect;
    } cases[] = {{true, 0, false}, {true, 1, false}, {true, 2, true}, {true, 3, false}, {false, 0, true}, {false, 2, true}};
    CInstance* p = Player(100, 84);
    for (const Case& c : cases) {
        At(p)[v::crouch] = c.crouch;
        At(p)[v::state] = bi::int64(c.state);
        EXPECT_EQ(Call(p, AllowMove).Truthy(), c.expect) << c.crouch << " " << c.state;
    }
}

// A carriable object may be picked up by the nearest player only with the run button held, no
// cape flight anywhere, not riding, hands free, not sliding, in control.
TEST_F(PlayerScripts, CanHold) {
    struct Case {
        const char* what;
        bool runHeld, player, flight;
        double mount, holding;
        bool sliding, control, expect;
    } cases[] = {
        {"all hold", true, true, false, 0, 0, false, true, true},
        {"run button up", false, true, false, 0, 0, false, true, false},
        {"no player", true, false, false, 0, 0, false, true, false},
        {"a cape flight", true, true, true, 0, 0, false, true, false},
        {"riding", true, true, false, 1, 0, false, true, false},
        {"carrying", true, true, false, 0, 1, false, true, false},
        {"on the mount's seat", true, true, false, 0, 99, false, true, false},
        {"sliding", true, true, false, 0, 0, true, true, false},
        {"no control", true, true, false, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        CInstance* item = Block("obj_semisolid", 120, 84);
        if (c.player) {
            CInstance* p = Player(100, 84);
            At(p)[v::holding] = c.holding;
            At(p)[v::sliding] = c.sliding;
            At(p)[v::control_enable] = c.control;
        }
        if (c.flight) world.Create(0, 0, "obj_cape_fly");
        G[v::mount] = c.mount;
        Hold(c.runHeld ? std::initializer_list<Action>{kRun} : std::initializer_list<Action>{});
        EXPECT_EQ(Call(item, CanHold).Truthy(), c.expect) << c.what;
        Clear({obj::obj_playerparent, obj::obj_semisolid, obj::obj_cape_fly});
        G[v::mount] = 0;
    }
}

// The jump sprite by character and form; character 1 falls in a sprite of its own, character 4
// small borrows character 3's, and an unknown character has none.
TEST_F(PlayerScripts, JumpSprite) {
    struct Case {
        double character, powerup, vspeed;
        const char* expect;
    } cases[] = {
        {0, 0, 0, "spr_tavro_small_jump"}, {0, 2, 0, "spr_tavro_big_jump"},   {1, 0, -1, "spr_oskel_small_jump"},
        {1, 0, 0, "spr_oskel_small_fall"}, {1, 3, -1, "spr_oskel_big_jump"},  {1, 1, 2, "spr_oskel_big_fall"},
        {2, 0, 0, "spr_bramb_small_jump"}, {2, 1, 0, "spr_bramb_big_jump"},   {3, 0, 0, "spr_selva_small_jump"},
        {3, 1, 0, "spr_selva_big_jump"},   {4, 0, 0, "spr_selva_small_jump"}, {4, 2, 0, "spr_pavik_big_jump"},
        {5, 0, 0, nullptr},                {0.5, 1, 0, nullptr},
    };
    CInstance* p = Player(100, 84);
    for (const Case& c : cases) {
        At(p)[player::kChar] = c.character;
        At(p).vspeed = c.vspeed;
        G[v::powerup] = c.powerup;
        const Value sprite = Call(p, JumpSprite);
        if (c.expect)
            EXPECT_EQ(sprite.Real(), bi::asset_get_index(c.expect).Real()) << c.character << " " << c.powerup;
        else
            EXPECT_TRUE(sprite.IsUndefined()) << c.character;
    }
}

// The slope test probes the row under the feet from x - 2 to x + 2, pixel by pixel, on fixed and
// moving slopes only. The player at (100, 84): its feet on row 99, the probe on row 100.
TEST_F(PlayerScripts, SlopeTest) {
    struct Case {
        const char* what;
        const char* object;
        double x, y;
        bool shaped;  // the block takes the rising slope's mask
        bool expect;
    } cases[] = {
        {"under the feet", "obj_slopeparent", 92, 100, false, true},
        {"a row lower", "obj_slopeparent", 92, 101, false, false},
        {"at x + 2", "obj_slopeparent", 102, 100, false, true},
        {"beyond x + 2", "obj_slopeparent", 103, 100, false, false},
        {"beyond x - 2", "obj_slopeparent", 82, 100, false, false},
        {"moving slope", "obj_slopeparent_move", 92, 100, false, true},
        {"flat solid", "obj_solid", 92, 100, false, false},
        {"platform", "obj_semisolid", 92, 100, false, false},
        {"ceiling slope", "obj_ceiling_slope_steep_r", 92, 100, false, false},
        {"box but not mask", "obj_slopeparent", 98, 98, true, false},   // the low end of the rise
        {"the mask's high end", "obj_slopeparent", 70, 98, true, true},
    };
    for (const Case& c : cases) {
        CInstance* block = Block(c.object, c.x, c.y);
        At(block)[v::slope_x1] = 0;  // a slope that places nothing on it
        At(block)[v::slope_x2] = 0;
        if (c.shaped) At(block).sprite_index = bi::asset_get_index("spr_slope_r");
        CInstance* p = Player(100, 84);
        EXPECT_EQ(Call(p, Inslope).Truthy(), c.expect) << c.what;
        Clear({obj::obj_playerparent, obj::obj_slopeparent, obj::obj_slopeparent_move, obj::obj_semisolid,
               obj::obj_slopeparent_ceiling});
    }
}

// player_create makes the object of global.player; player_create_ext that of its own argument and
// leaves global.player alone; anything but 0 to 4 makes nothing and answers undefined.
TEST_F(PlayerScripts, PlayerCreation) {
    struct Case {
        Value character;
        const char* expect;
    } cases[] = {
        {0, "obj_tavro"}, {1, "obj_oskel"}, {2, "zer_adir"}, {3, "dov_ezero"}, {4, "obj_pavik"},
        {5, nullptr},     {2.5, nullptr},   {"2", nullptr},  {Value(), nullptr}, {-1, nullptr},
    };
    for (bool ext : {false, true}) {
        for (const Case& c : cases) {
            G[v::player] = ext ? Value(0) : c.character;
            const Value made = ext ? scr::player_create_ext({32, 48, c.character}) : scr::player_create({96, 160});
            std::vector<CInstance*> players = All(obj::obj_playerparent);
            if (c.expect) {
                ASSERT_EQ(players.size(), 1u) << c.expect;
                EXPECT_EQ(made, Id(players[0]));
                EXPECT_EQ(Value(At(players[0]).object_index).Real(), bi::asset_get_index(c.expect).Real());
                EXPECT_EQ(Value(At(players[0]).x).Real(), ext ? 32 : 96);
                EXPECT_EQ(Value(At(players[0]).y).Real(), ext ? 48 : 160);
            } else {
                EXPECT_TRUE(made.IsUndefined());
                EXPECT_TRUE(players.empty());
            }
            if (ext) {
                EXPECT_EQ(Value(G[v::player]).Real(), 0);
            }
            Clear({obj::obj_playerparent, obj::obj_camera});
        }
    }
    // Without a character nothing is made; two calls make two players.
    EXPECT_TRUE(scr::player_create_ext({32, 48}).IsUndefined());
    EXPECT_TRUE(All(obj::obj_playerparent).empty());
    G[v::player] = 0;
    scr::player_create({10, 10});
    scr::player_create({20, 10});
    EXPECT_EQ(All(obj::obj_playerparent).size(), 2u);
}

// The spawn marker: at a level's start the player of global.player at the marker, the level
// controller moved to it and a camera at (0, 0) besides the one the player made; at a checkpoint a
// camera at the marker only; through an exit nothing; an unknown character no player, the camera
// still made.
TEST_F(PlayerScripts, SpawnMarker) {
    struct Case {
        const char* what;
        double checkpoint, postchange, character;
        bool player;
        std::vector<std::pair<double, double>> cameras;
    } cases[] = {
        {"level start", -4, -1, 0, true, {{140, 150}, {0, 0}}},
        {"checkpoint", 100001, -1, 0, false, {{140, 150}}},
        {"through an exit", -4, 0, 0, false, {}},
        {"unknown character", -4, -1, 7, false, {{0, 0}}},
    };
    for (const Case& c : cases) {
        CInstance* control = world.Create(0, 0, "obj_levelcontrol");
        G[v::checkpoint] = c.checkpoint;
        G[v::postchange] = c.postchange;
        G[v::player] = c.character;
        world.Create(140, 150, "obj_player");
        std::vector<CInstance*> players = All(obj::obj_playerparent);
        ASSERT_EQ(players.size(), c.player ? 1u : 0u) << c.what;
        if (c.player) {
            EXPECT_EQ(Value(At(players[0]).x).Real(), 140);
            EXPECT_EQ(Value(At(players[0]).y).Real(), 150);
            EXPECT_EQ(Value(At(control).x).Real(), 140) << c.what;
        } else {
            EXPECT_EQ(Value(At(control).x).Real(), 0) << c.what;
        }
        std::vector<CInstance*> cameras = All(obj::obj_camera);
        ASSERT_EQ(cameras.size(), c.cameras.size()) << c.what;
        for (size_t n = 0; n < cameras.size(); ++n) {
            EXPECT_EQ(Value(At(cameras[n]).x).Real(), c.cameras[n].first) << c.what;
            EXPECT_EQ(Value(At(cameras[n]).y).Real(), c.cameras[n].second) << c.what;
        }
        Clear({obj::obj_playerparent, obj::obj_camera, obj::obj_levelcontrol, obj::obj_player});
        G[v::checkpoint] = -4;
        G[v::postchange] = -1;
    }
}
