// The level controller: its room reverb and left wall, the spawn at room start (who makes the
// player, the start card, the mount and the carried item), the level time, and the room end.
#include "LevelWorld.h"

using namespace level_test;

namespace {
using Levelcontrol = LevelWorld;

// The slot is read from the global main bus at each call, so a check sees what the last event left
// there; an emptied slot reads as undefined.
Value MainBusSlot(int slot) { return txl::Of(txl::BuiltinGlobal(v::audio_bus_main))[v::effects][slot]; }

// The reverb goes into slot 0 only with sound effects on, bypassed unless `reverb` is exactly 1.
TEST_F(Levelcontrol, AttachesTheRoomReverbWithSoundEffectsOn) {
    // The row with reverb 2 tells a test for exactly 1 from a test for truth: 2 is truthy, yet the
    // effect stays bypassed. The rows with sfx 0 still expect an effect with its bypass set, so
    // Create makes the effect either way and only the attaching depends on sfx.
    struct Case {
        double sfx;
        Value reverb;
        bool attached, bypass;
    } cases[] = {{1, 1, true, false}, {1, false, true, true}, {1, 2, true, true}, {0, 1, false, false}, {0, 0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sfx * 10 + c.reverb.Real());
        G[v::sfx] = c.sfx;
        // The bus outlives the controller, so slot 0 is emptied first. Otherwise the effect from
        // an earlier row would still be there when a row with sfx 0 expects undefined.
        txl::Of(txl::BuiltinGlobal(v::audio_bus_main))[v::effects][0] = Value();
        CInstance* controller = Make("obj_levelcontrol", 0, 0);
        At(controller)[v::reverb] = c.reverb;  // the placed instance's override, then Create again
        world.RunEvent(controller, kCreate, 0);
        const Value effect = At(controller)[v::_ef_reverb];
        EXPECT_EQ(txl::Of(effect)[v::bypass].Get().Truthy(), c.bypass);
        if (c.attached)
            EXPECT_TRUE(MainBusSlot(0) == effect);
        else
            EXPECT_TRUE(MainBusSlot(0).IsUndefined());
        bi::instance_destroy(Id(controller));
    }
}

// The left wall: an obj_solid mirrored at x 0, as tall as the room; the settings' defaults.
TEST_F(Levelcontrol, WallsOffTheLeftEdgeOfTheRoom) {
    // The wall's expected size and the probe points below rest on this room's height of 480.
    Goto("rm_lc_wide");
    CInstance* controller = Make("obj_levelcontrol", 0, 0);
    const txl::Instance wall = txl::Of(At(controller)[v::mysolid]);
    EXPECT_EQ(Value(wall.object_index).Real(), world.ObjectIndex("obj_solid"));
    // The negative scale flips the wall to the left of its origin, so it fills columns below 0.
    EXPECT_EQ(Value(wall.image_xscale).Real(), -1);
    // 480 / 16 = 30, one unit of scale for each 16 pixels of room height.
    EXPECT_EQ(Value(wall.image_yscale).Real(), 30);
    // The two probes pin the edge: column -1 is wall down to the last row, 479, while column 0 is
    // free, so the wall takes nothing from the room.
    EXPECT_TRUE(bi::collision_point({-1, 479, world.ObjectIndex("obj_solid"), false, false}) == wall.id);
    EXPECT_TRUE(bi::collision_point({0, 240, world.ObjectIndex("obj_solid"), false, false}) == kNoone);
    EXPECT_TRUE(At(controller)[v::inisection].Get() == Value("Overworld"));
    EXPECT_EQ(At(controller)[v::follow].Get().Real(), kNoone);
    // Alarm 0 starts the room's music. At 2 it comes after alarm 1, which the section check sets
    // to 1, so the old track stops before the new one starts.
    EXPECT_EQ(Value(At(controller).alarm[0]).Real(), 2);
    EXPECT_EQ(Value(At(controller).alarm[5]).Real(), 3);
    EXPECT_EQ(Value(At(controller).alarm[8]).Real(), 2);
    EXPECT_FALSE(At(controller)[v::reverb].Get().Truthy());
}

TEST_F(Levelcontrol, RoomEndEmptiesTheFirstTwoBusSlots) {
    // Create reads this, so it has to be on before Make for slot 0 to hold an effect.
    G[v::sfx] = 1;
    CInstance* controller = Make("obj_levelcontrol", 0, 0);
    // Create fills only slot 0; slot 1 is filled by hand so that finding it empty afterwards
    // proves something.
    txl::Of(txl::BuiltinGlobal(v::audio_bus_main))[v::effects][1] = bi::audio_effect_create(2);
    G[v::sreverb] = 1;
    world.RunEvent(controller, kOther, kRoomEnd);
    EXPECT_TRUE(MainBusSlot(0).IsUndefined());
    EXPECT_TRUE(MainBusSlot(1).IsUndefined());
    EXPECT_EQ(G[v::sreverb].Get().Real(), 0);
}

// One entry into a room, case by case: the controller at (40, 200), a checkpoint at (300, 180)
// when there is one, a node of id 3 at (500, 100) when it matches.
enum Checkpoint { kNone, kPresent, kNamesNothing };
// The exit looks for id 3. The standing and cannon nodes both carry it and differ in the cannon
// flag; the other node has id 4 and so never matches.
enum Arrival { kStandingNode, kCannonNode, kOtherNode };
struct SpawnCase {
    const char* name;
    // 0 is the first room, which gets the start card and health 4; 1 is a later room, which keeps
    // the health it had.
    double tavrostart;
    Checkpoint checkpoint;
    // -1 is no arrival pending, 0 a door, 1 a pipe or a cannon, told apart by the node.
    double postchange;
    Arrival node;
    double mount;
    bool carrying, playerThere;
    // expected
    double players, px, py, warps, cameras, cards, health, items, holding, fendros;
    // Expected false in each row: whether the item was made, lost or put in the mouth, the global
    // ends up empty.
    bool carriedKept;
};
// The pipe and cannon rows differ only in the node: the pipe makes a warp and a camera but no
// player yet, the cannon puts the player at 500, 100 at once. px and py count only where one
// player is expected.
const SpawnCase kSpawns[] = {
    {"first room, at the checkpoint", 0, kPresent, -1, kStandingNode, 0, false, false, 1, 300, 180, 0, 1, 1, 4, 0, 0, 0, false},
    {"first room, no checkpoint", 0, kNone, -1, kStandingNode, 0, false, false, 0, 0, 0, 0, 0, 1, 4, 0, 0, 0, false},
    {"first room, checkpoint names nothing", 0, kNamesNothing, -1, kStandingNode, 0, false, false, 0, 0, 0, 0, 0, 1, 4, 0, 0, 0, false},
    {"door arrival at the node", 1, kNone, 0, kStandingNode, 0, false, false, 1, 500, 100, 0, 0, 0, 2, 0, 0, 0, false},
    {"door arrival loses the carried item", 1, kNone, 0, kStandingNode, 0, true, false, 1, 500, 100, 0, 0, 0, 2, 0, 0, 0, false},
    {"pipe arrival", 1, kNone, 1, kStandingNode, 0, false, false, 0, 0, 0, 1, 1, 0, 2, 0, 0, 0, false},
    {"pipe arrival keeps the carried item", 1, kNone, 1, kStandingNode, 0, true, false, 0, 0, 0, 1, 1, 0, 2, 1, 0, 0, false},
    {"cannon arrival", 1, kNone, 1, kCannonNode, 0, false, false, 1, 500, 100, 0, 0, 0, 2, 0, 0, 0, false},
    {"no node for the exit", 1, kNone, 1, kOtherNode, 0, false, false, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, false},
    {"plain start carrying", 1, kNone, -1, kStandingNode, 0, true, true, 1, 60, 60, 0, 0, 0, 2, 1, 1, 0, false},
    {"first room at a checkpoint, carrying", 0, kPresent, -1, kStandingNode, 0, true, false, 1, 300, 180, 0, 1, 1, 4, 1, 1, 0, false},
    {"riding the mount", 1, kNone, -1, kStandingNode, 1, true, true, 1, 60, 60, 0, 0, 0, 2, 0, 0, 1, false},
};

TEST_F(Levelcontrol, RoomStartSpawnsThePlayerCaseByCase) {
    const int32_t player = world.ObjectIndex("obj_lc_player"), item = world.ObjectIndex("obj_lc_item");
    const int32_t warp = world.ObjectIndex("obj_player_warp"), camera = world.ObjectIndex("obj_camera");
    const int32_t card = world.ObjectIndex("obj_tavrostart"), fendro = world.ObjectIndex("obj_fendro");
    const int32_t itemSprite = bi::asset_get_index("spr_actor_block").Int();
    for (const SpawnCase& c : kSpawns) {
        SCOPED_TRACE(c.name);
        // Room Start changes several of these globals, so each row sets them all again and does
        // not lean on the row before.
        G[v::tavrostart] = c.tavrostart;
        G[v::postchange] = c.postchange;
        G[v::exit_id] = 3;
        G[v::exit_dir] = 270;
        G[v::mount] = c.mount;
        G[v::time] = 0;
        G[v::carrieditem] = c.carrying ? Value(item) : Value(kNoone);
        G[v::carriedsprite] = c.carrying ? Value(itemSprite) : Value(kNoone);
        // Starting from 2 makes the refill to 4 visible.
        txl::SetBuiltinGlobal(v::health, 2);
        G[v::checkpoint] = kNoone;
        if (c.checkpoint == kPresent) {
            // Placed 10 pixels off its xcoor and ycoor, so a player at 300, 180 shows that the
            // fields are used and not the instance's own place.
            CInstance* point = Make("obj_lc_checkpoint", 290, 170);
            At(point)[v::xcoor] = 300;
            At(point)[v::ycoor] = 180;
            G[v::checkpoint] = Id(point);
        } else if (c.checkpoint == kNamesNothing) {
            // An id that belongs to no instance, as opposed to noone: Room Start must get through
            // it without making a player.
            G[v::checkpoint] = 123456;
        }
        CInstance* node = Make("obj_warpnode", 500, 100);
        At(node)[v::myid] = c.node == kOtherNode ? 4 : 3;
        At(node)[v::cannon] = c.node == kCannonNode ? 1 : 0;
        // 60, 60 is neither the controller's, the node's nor the checkpoint's place, so the
        // position checks show that the player already there was kept.
        if (c.playerThere) Puppet(60, 60);
        // The controller comes last because its Room Start looks for the node, the checkpoint and
        // the player.
        CInstance* controller = Make("obj_levelcontrol", 40, 200);
        world.RunEvent(controller, kOther, kRoomStart);

        // A wrong count ends the whole test, as the checks below read the first player.
        ASSERT_EQ(Count(player), c.players);
        if (c.players == 1) {
            EXPECT_EQ(Value(First(player).x).Real(), c.px);
            EXPECT_EQ(Value(First(player).y).Real(), c.py);
            EXPECT_EQ(First(player)[v::holding].Get().Real(), c.holding);
        }
        EXPECT_EQ(Count(warp), c.warps);
        EXPECT_EQ(Count(camera), c.cameras);
        EXPECT_EQ(Count(card), c.cards);
        EXPECT_EQ(txl::BuiltinGlobal(v::health).Real(), c.health);
        EXPECT_EQ(G[v::tavrostart].Get().Real(), 1);
        EXPECT_EQ(G[v::postchange].Get().Real(), -1);
        ASSERT_EQ(Count(item), c.items);
        if (c.items == 1) {
            txl::Instance made = First(item);
            EXPECT_EQ(made[v::held].Get().Real(), 1);
            // The item appears at the controller's x, 40, even where the player stands at 60 or
            // 300.
            EXPECT_EQ(Value(made.x).Real(), c.node == kCannonNode ? 500 : 40);
            EXPECT_EQ(Value(made.sprite_index).Real(), itemSprite);
            EXPECT_EQ(G[v::carriedsprite].Get().Real(), kNoone);
        }
        EXPECT_EQ(Count(fendro), c.fendros);
        if (c.fendros == 1) {
            EXPECT_EQ(First(fendro)[v::state].Get().Real(), 1);
            EXPECT_EQ(Value(First(fendro).x).Real(), 40);
            // The new mount takes what was carried into its mouth, and the global with it.
            EXPECT_EQ(First(fendro)[v::mouthholder].Get().Real(), c.carrying ? item : kNoone);
        }
        EXPECT_EQ(G[v::carrieditem].Get().Real(), c.carriedKept ? item : kNoone);
        // Counts span the whole room, and a leftover node of id 3 would answer the row that
        // expects none. Destroying by object index removes every instance of it.
        for (int32_t object : {player, item, warp, camera, card, fendro, world.ObjectIndex("obj_warpnode"),
                               world.ObjectIndex("obj_lc_checkpoint"), world.ObjectIndex("obj_levelcontrol")})
            bi::instance_destroy(object);
    }
}

// The level time: filled from `leveltime` only when it is 0; the hurry-up only when just filled
// below 101; the tick whenever time is left. A text limit is not comparable: no timer.
TEST_F(Levelcontrol, RoomStartFillsAndRunsTheLevelTime) {
    struct Case {
        Value leveltime;
        // tick is alarm 2 and hurry alarm 3, with -1 for not running. A limit of 100 from time 0
        // starts both at 40; with 50 already left, the time stays 50 and only the tick starts.
        double before, after, tick, hurry;
    } cases[] = {{0, 0, 0, -1, -1},     {300, 0, 300, 40, -1}, {100, 0, 100, 40, 40},
                 {300, 50, 50, 40, -1}, {0, 50, 50, 40, -1},   {Value("300"), 0, 0, -1, -1}};
    // A plain arrival, with no card, node, mount or item, so that only the time varies between
    // rows.
    G[v::tavrostart] = 1;
    G[v::postchange] = -1;
    G[v::mount] = 0;
    G[v::carrieditem] = kNoone;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        G[v::time] = c.before;
        CInstance* controller = Make("obj_levelcontrol", 0, 0);
        // Set between Create and Room Start, the place creation code has in the engine's order, so
        // Room Start reads this value and not Create's default.
        At(controller)[v::leveltime] = c.leveltime;  // the room's creation code
        world.RunEvent(controller, kOther, kRoomStart);
        EXPECT_TRUE(G[v::time].Get() == c.after);
        EXPECT_EQ(Value(At(controller).alarm[2]).Real(), c.tick);
        EXPECT_EQ(Value(At(controller).alarm[3]).Real(), c.hurry);
        bi::instance_destroy(Id(controller));
    }
}
}  // namespace
