// The door and pipe players: their poses, the carried item that rides with them, their flashing,
// their drawing, and each road out: a door or a pipe to another room or to this one, and the pipe
// player coming out of the exit pipe.
#include "ScriptedWorld.h"

using namespace scripted_test;

namespace {
class Exits : public ScriptedWorld {
protected:
    CInstance* Node(double x, double y, double myid) {
        CInstance* node = Make("obj_warpnode", x, y);
        At(node)[v::myid] = myid;  // as its creation code sets it
        return node;
    }
    // A pipe of solid terrain w x h from (x, y).
    void Pipe(double x, double y, double w, double h) {
        CInstance* p = Make("obj_solid", x, y);
        At(p).image_xscale = w / 16;
        At(p).image_yscale = h / 16;
    }
    void Goto(const char* room) { ASSERT_EQ(txl::BuiltinGlobal(v::room).Real(), Asset(room)); }
    // The next room's start, as its level controller runs it at the node of the exit.
    void ArriveAt(double x, double y, double myid) {
        Node(x, y, myid);
        CInstance* level = Make("obj_levelcontrol", 0, 0);
        world.RunEvent(level, kOther, kRoomStart);
    }
    // Past the controller's screen transition, when everything runs again.
    void AfterTransition() { world.Step(31); }
};

// Standing in the doorway: the first frame of the idle pose, or of the carrying pose once a
// carried item rides along (hidden itself, its sprite and frame written for the door player).
TEST_F(Exits, DoorStandsStillInItsPose) {
    CInstance* door = Make("obj_door", 100, 150);
    CInstance* d = EnterDoor(Player(100, 150), door, kNoone, 1);
    world.Step(1);
    EXPECT_EQ(SpriteName(At(d).sprite_index), "spr_tavro_small_idle");
    CInstance* item = Make("obj_sp_follower", 60, 150);
    world.Step(2);
    EXPECT_EQ(SpriteName(At(d).sprite_index), "spr_tavro_small_hold");
    EXPECT_EQ(Num(d, v::holding), 1);
    EXPECT_EQ(Value(At(d)[v::myitem]).Real(), Asset("spr_effect_test"));
    EXPECT_EQ(Num(d, v::myframe), 2);
    EXPECT_FALSE(Value(At(item).visible).Truthy());
    EXPECT_EQ(Value(At(item).x).Real(), 100);
    EXPECT_EQ(Value(At(d).image_speed).Real(), 0);
    EXPECT_EQ(Value(At(d).image_index).Real(), 0);
    EXPECT_EQ(Value(At(d).x).Real(), 100);
}

// A door to another room: 32 steps after the door opens, the exit globals and the room change;
// there the level controller stands the player at the node of the exit.
TEST_F(Exits, DoorLeadsToAnotherRoom) {
    CInstance* door = Make("obj_door", 100, 150);
    CInstance* d = EnterDoor(Player(100, 150, -1), door, Asset("rm_sp_door"), 3);
    At(d).alarm[0] = 32;  // the door's opening animation is over
    world.Step(31);
    EXPECT_EQ(Count(obj::obj_player_door), 1);
    world.Step(1);
    Goto("rm_sp_door");
    EXPECT_EQ(G[v::postchange].Get().Real(), 0);
    EXPECT_EQ(G[v::exit_id].Get().Real(), 3);
    ArriveAt(300, 200, 3);
    ASSERT_EQ(Count(obj::obj_lc_player), 1);
    txl::Instance p = First(obj::obj_lc_player);
    EXPECT_EQ(Value(p.x).Real(), 300);
    EXPECT_EQ(Value(p.y).Real(), 200);
    EXPECT_EQ(p[v::sp_postchange].Get().Real(), 0);
}

// A door within the room: the exit globals are written before the node makes the player; the
// door shows closed, the level's buttons wait 3 steps, the controller's transition starts from
// size 0, and the player stands at the node.
TEST_F(Exits, DoorLeadsWithinTheRoom) {
    CInstance* level = Make("obj_levelcontrol", 0, 0);
    At(level)[v::barrier] = 1;
    Node(400, 150, 4);
    CInstance* door = Make("obj_door", 100, 150);
    At(door).image_speed = 1;
    At(door).image_index = 2;
    CInstance* d = EnterDoor(Player(100, 150), door, kNoone, 4);
    Perform(d, kAlarm, 0);  // the door's opening animation is over
    EXPECT_FALSE(bi::instance_exists(Id(d)).Truthy());
    EXPECT_EQ(Value(At(door).image_speed).Real(), 0);
    EXPECT_EQ(Value(At(door).image_index).Real(), 0);
    EXPECT_EQ(Num(level, v::barrier), 0);
    EXPECT_EQ(Value(At(level).alarm[5]).Real(), 3);
    EXPECT_EQ(Num(controller, v::size), 0);
    EXPECT_EQ(Num(controller, v::fmode), 1);
    AfterTransition();
    ASSERT_EQ(Count(obj::obj_lc_player), 1);
    txl::Instance p = First(obj::obj_lc_player);
    EXPECT_EQ(Value(p.x).Real(), 400);
    EXPECT_EQ(p[v::sp_postchange].Get().Real(), 0);
    EXPECT_EQ(p[v::sp_exit_id].Get().Real(), 4);
    EXPECT_EQ(G[v::postchange].Get().Real(), -1);
}

// Into the pipe: a pixel a step up or down in the spin pose's front frame, half a pixel along in
// the walk (or carry) stepping at 0.15, facing the way it moves (still: as it was).
TEST_F(Exits, PipeSlidesInByItsDirection) {
    struct Case {
        double direction, xscale, holding;
        double speed, facing;
        const char* sprite;
        double imageSpeed;
    } cases[] = {
        {270, -1, 0, 1, -1, "spr_tavro_small_spin", 0}, {90, 1, 0, 1, 1, "spr_tavro_small_spin", 0},
        {0, -1, 0, 0.5, 1, "spr_tavro_small_walk", 0.15}, {180, 1, 0, 0.5, -1, "spr_tavro_small_walk", 0.15},
        {0, 1, 1, 0.5, 1, "spr_tavro_small_hold2", 0.15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        CInstance* w = EnterPipe(Player(100, 150, c.xscale), 100, 150, c.direction, kNoone, 0, 1);
        At(w)[v::holding] = c.holding;
        At(w)[v::myitem] = Asset("spr_actor_test");
        world.Step(1);
        EXPECT_NEAR(Value(At(w).speed).Real(), c.speed, 1e-6);
        EXPECT_EQ(Value(At(w).image_xscale).Real(), c.facing);
        EXPECT_EQ(SpriteName(At(w).sprite_index), c.sprite);
        EXPECT_NEAR(Value(At(w).image_speed).Real(), c.imageSpeed, 1e-6);
        if (c.speed == 1) EXPECT_EQ(Value(At(w).image_index).Real(), 1);
        const double dy = c.direction == 270 ? 1 : c.direction == 90 ? -1 : 0;
        const double dx = c.direction == 0 ? 0.5 : c.direction == 180 ? -0.5 : 0;
        EXPECT_NEAR(Value(At(w).x).Real(), 100 + dx, 1e-9);
        EXPECT_NEAR(Value(At(w).y).Real(), 150 + dy, 1e-9);
        Clear({obj::obj_player_warp});
    }
}

// A pipe to another room: 47 steps in, the character, the pipe road, the exit's direction and
// node; there the node sends out a still pipe player in that direction with a camera on it.
TEST_F(Exits, PipeLeadsToAnotherRoom) {
    G[v::player] = 0;
    EnterPipe(Player(100, 150, 1, 0, 2), 100, 150, 270, Asset("rm_sp_pipe"), 90, 7);
    world.Step(46);
    EXPECT_EQ(Count(obj::obj_player_warp), 1);
    world.Step(1);
    Goto("rm_sp_pipe");
    EXPECT_EQ(G[v::player].Get().Real(), 2);
    EXPECT_EQ(G[v::postchange].Get().Real(), 1);
    EXPECT_EQ(G[v::exit_dir].Get().Real(), 90);
    EXPECT_EQ(G[v::exit_id].Get().Real(), 7);
    ArriveAt(300, 200, 7);
    ASSERT_EQ(Count(obj::obj_player_warp), 1);
    txl::Instance w = First(obj::obj_player_warp);
    EXPECT_EQ(Value(w.x).Real(), 300);
    EXPECT_EQ(Value(w.direction).Real(), 90);
    EXPECT_EQ(w[v::canmove].Get().Real(), 0);
    EXPECT_EQ(w[v::ready].Get().Real(), 1);
    EXPECT_EQ(w[player::kChar].Get().Real(), 2);
    EXPECT_TRUE(First(obj::obj_camera)[v::follow].Get() == w.id);
}

// A pipe within the room: the globals are written before the nodes run, so the node of the exit
// sends out its pipe player in the exit's direction; the pipe player that went in is gone. The
// level's buttons are left alone.
TEST_F(Exits, PipeLeadsWithinTheRoom) {
    CInstance* level = Make("obj_levelcontrol", 0, 0);
    At(level)[v::barrier] = 1;
    Node(400, 100, 8);
    Pipe(384, 84, 32, 48);
    EnterPipe(Player(100, 150, 1, 0, 0), 100, 150, 0, kNoone, 180, 8);
    world.Step(46);
    Perform(First(obj::obj_player_warp).AsInstance(), kAlarm, 0);
    EXPECT_EQ(Num(controller, v::size), 0);
    EXPECT_EQ(Num(level, v::barrier), 1);
    EXPECT_EQ(G[v::postchange].Get().Real(), -1);
    AfterTransition();
    ASSERT_EQ(Count(obj::obj_player_warp), 1);
    txl::Instance w = First(obj::obj_player_warp);
    EXPECT_EQ(Value(w.x).Real(), 400);
    EXPECT_EQ(Value(w.direction).Real(), 180);
    EXPECT_EQ(Count(obj::obj_lc_player), 0);
}

// Out of the exit pipe: still for 32 steps, then up a pixel a step with the pipe sound, and the
// player back in the first step its four corners are clear of the pipe, facing and flashing as
// the pipe player; character 2 comes out of form 2 in form 1.
TEST_F(Exits, PipeGivesThePlayerBackOnceClear) {
    struct Case {
        double character, powerup, xscale, flash, after;
    } cases[] = {{2, 2, -1, 3, 1}, {2, 1, 1, 0, 1}, {0, 2, 1, 2, 2}, {2, 3, -1, 0, 3}, {4, 2, 1, 1, 2}};
    constexpr double kPipeTop = 150;
    Pipe(92, kPipeTop, 16, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character * 10 + c.powerup);
        G[v::player] = c.character;
        G[v::powerup] = c.powerup;
        G[v::exit_id] = 5;
        G[v::postchange] = 1;
        G[v::exit_dir] = 90;
        CInstance* node = Node(100, 190, 5);
        UserEvent(node, 0);
        txl::Instance w = First(obj::obj_player_warp);
        w.image_xscale = c.xscale;
        w[v::isflashing] = c.flash;
        w.alarm[2] = -1;  // the flash row held (no star would rest it at 0), to be seen copied
        Calls calls(Watched({"audio_play_sound"}));
        world.Step(31);
        EXPECT_EQ(Value(w.y).Real(), 190);
        EXPECT_TRUE(calls.Of("audio_play_sound").empty());
        world.Step(1);
        ASSERT_EQ(calls.Of("audio_play_sound").size(), 1u);
        EXPECT_EQ(calls.Of("audio_play_sound")[0][0].Real(), Asset("snd_pipe"));
        // The spin pose's box: clear once its bottom row is above the pipe.
        const Value spin = w.sprite_index;
        const double below = (bi::sprite_get_bbox_bottom(spin) - bi::sprite_get_yoffset(spin)).Real();
        const double out = kPipeTop - 1 - below;
        int steps = 0;
        while (Count(obj::obj_lc_player) == 0 && steps < 200) {
            world.Step(1);
            ++steps;
        }
        ASSERT_EQ(Count(obj::obj_lc_player), 1);
        EXPECT_EQ(steps, int(190 - out));
        txl::Instance p = First(obj::obj_lc_player);
        EXPECT_EQ(Value(p.x).Real(), 100);
        EXPECT_EQ(Value(p.y).Real(), out);
        EXPECT_EQ(p[v::xscale].Get().Real(), c.xscale);
        EXPECT_EQ(p[v::isflashing].Get().Real(), c.flash);
        EXPECT_EQ(G[v::powerup].Get().Real(), c.after);
        EXPECT_EQ(Count(obj::obj_player_warp), 0);
        Clear({obj::obj_lc_player, obj::obj_warpnode, obj::obj_camera});
    }
}

// The star's flash row cycles 0 to 3 on alarm 2: every step while the star has more than 120
// steps left, every 4 near its end, and rests at 0 without a star.
TEST_F(Exits, FlashCyclesWithTheStar) {
    struct Case {
        double starLeft;  // -1: no star
        std::vector<double> rows;  // after each of the first steps
    } cases[] = {{500, {1, 2, 3, 0, 1}}, {100, {1, 1, 1, 1, 2}}, {-1, {0, 0, 0, 0, 0}}};
    for (const char* object : {"obj_player_door", "obj_player_warp"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(object) + " " + std::to_string(c.starLeft));
            if (c.starLeft > 0) At(Make("obj_invincibility", 0, 0)).alarm[0] = c.starLeft;
            CInstance* s = Make(object, 100, 150);
            At(s)[v::isflashing] = 0;
            At(s)[v::canmove] = 0;
            std::vector<double> rows;
            for (size_t i = 0; i < c.rows.size(); ++i) {
                world.Step(1);
                rows.push_back(Num(s, v::isflashing));
            }
            EXPECT_EQ(rows, c.rows);
            Clear({obj::obj_player_door, obj::obj_player_warp, obj::obj_invincibility});
        }
    }
}

// What the door and pipe players draw, in order: the door one pixel below its place with the
// item behind it 10 ahead and 1 or 3 up and the standing cape for the cape form; the pipe on its
// place with the item 2 or 4 up (behind along the pipe, in front and centred up or down) and a
// cape only while it moves.
TEST_F(Exits, DrawsTheItemCapeAndPose) {
    scr::pal_swap_init_system(kPaletteShader);
    struct Case {
        const char* object;
        double powerup, holding, vspeed, canmove;
        std::vector<std::tuple<std::string, double, double>> drawn;  // sprite, x, y
    } cases[] = {
        {"obj_player_door", 0, 1, 0, 1, {{"spr_actor_test", 90, 150}, {"pose", 100, 152}}},
        {"obj_player_door", 1, 1, 0, 1, {{"spr_actor_test", 90, 148}, {"pose", 100, 152}}},
        {"obj_player_door", 3, 1, 0, 1, {{"spr_actor_test", 90, 148}, {"spr_cape_stand", 100, 152}, {"pose", 100, 152}}},
        {"obj_player_door", 2, 0, 0, 1, {{"pose", 100, 152}}},
        {"obj_player_warp", 0, 1, 0, 1, {{"spr_actor_test", 90, 149}, {"pose", 100, 151}}},
        {"obj_player_warp", 3, 1, 0, 1, {{"spr_actor_test", 90, 147}, {"pose", 100, 151}, {"spr_cape_walk", 100, 151}}},
        {"obj_player_warp", 3, 1, 1, 1, {{"spr_cape_spin", 100, 151}, {"pose", 100, 151}, {"spr_actor_test", 100, 147}}},
        {"obj_player_warp", 3, 0, 0, 0, {{"pose", 100, 151}}},
        {"obj_player_warp", 3, 0, -1, 0, {{"pose", 100, 151}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " form " + std::to_string(c.powerup) + " vspeed " + std::to_string(c.vspeed));
        G[v::powerup] = c.powerup;
        CInstance* s = Make(c.object, 100.4, 150.6);
        txl::Instance i = At(s);
        i.image_xscale = -1;
        i.sprite_index = Asset("spr_tavro_big_walk");
        i.vspeed = c.vspeed;
        i[v::canmove] = c.canmove;
        i[v::holding] = c.holding;
        i[v::myitem] = Asset("spr_actor_test");
        i[v::myframe] = 2;
        Calls calls(Watched({"draw_sprite_ext"}));
        DrawEvent(s);
        std::vector<std::tuple<std::string, double, double>> drawn;
        for (const Drawn& d : SpritesDrawn(calls)) {
            drawn.emplace_back(d.sprite == "spr_tavro_big_walk" ? "pose" : d.sprite, d.x, d.y);
            EXPECT_EQ(d.xscale, d.sprite == "spr_actor_test" ? 1 : -1);
        }
        EXPECT_EQ(drawn, c.drawn);
        Clear({obj::obj_player_door, obj::obj_player_warp});
    }
}
}  // namespace
