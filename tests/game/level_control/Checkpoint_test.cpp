// The checkpoint: the pieces of a placed post, the front post two steps in and their animation;
// the tape taken once and what it gives; the taken tape after a restart and the level
// controller's spawn at it.
#include "GoalWorld.h"

using namespace goal_test;

namespace {
using Checkpoint = GoalWorld;
// The placed instances of rm_lg_checkpoint (id = 100001 + row).
constexpr double kPostTop = 106833, kPostMiddle = 106834, kPostBottom = 106835, kPostOnPlatform = 106836;
constexpr double kTape = 106838;

CInstance* Placed(double id) { return txl::Of(Value(id)).AsInstance(); }
}  // namespace

// Three pieces on the ground: top, middle and bottom sets; a piece on a one-way platform: middle.
TEST_F(Checkpoint, PlacedPostsChooseTheirPieces) {
    Into("rm_lg_checkpoint");
    struct Case {
        double id, first;
    } cases[] = {{kPostTop, 0}, {kPostMiddle, 4}, {kPostBottom, 8}, {kPostOnPlatform, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(Placed(c.id), nullptr);
        EXPECT_EQ(Num(Placed(c.id), v::anim_st), c.first);
    }
    // One piece standing alone is a bottom piece.
    EXPECT_EQ(Num(Make("obj_checkpoint", 250, 50), v::anim_st), 8);
}

// The front post comes on the second step, at 16 to the right, showing the piece's set; each end
// step it gets the frame from before the advance of 0.15, which wraps to the set's first frame
// after 27 steps.
TEST_F(Checkpoint, FrontPostFollowsItsPiece) {
    CInstance* piece = Make("obj_checkpoint", 250, 50);
    EXPECT_EQ(Num(piece, v::pole), kNoone);
    EndStep(piece);  // without a front post nothing is copied
    At(piece)[v::anim] = 8;
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_checkpoint_front), 0);
    world.Step(1);
    ASSERT_EQ(Count(obj::obj_checkpoint_front), 1);
    txl::Instance front = First(obj::obj_checkpoint_front);
    EXPECT_TRUE(At(piece)[v::pole].Get() == front.id);
    EXPECT_EQ(Value(front.x).Real(), 266);
    EXPECT_EQ(Value(front.y).Real(), 50);
    EXPECT_EQ(Value(front.image_index).Real(), 8);
    EXPECT_EQ(Value(front.depth).Real(), -6);
    At(piece)[v::anim] = 8;
    double before = 8;
    for (int step = 1; step <= 26; ++step) {
        EndStep(piece);
        ASSERT_NEAR(front[v::anim].Get().Real(), before, 1e-9) << step;
        before = Num(piece, v::anim);
    }
    EXPECT_NEAR(Num(piece, v::anim), 11.9, 1e-9);
    EndStep(piece);
    EXPECT_EQ(Num(piece, v::anim), 8);
}

// The first touch: the chime's sparkle, a small player made big, hit points up to 4, the tape
// taken and recorded with its room; a second touch changes nothing.
TEST_F(Checkpoint, TapeIsTakenOnce) {
    struct Case {
        double powerup, health, powerupAfter, healthAfter;
    } cases[] = {{0, 2, 1, 4}, {1, 4, 1, 4}, {2, 1, 2, 4}, {3, 5, 3, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.powerup) + " " + std::to_string(c.health));
        Into("rm_lg_trip_a");
        G[v::checkpoint] = kNoone;
        G[v::powerup] = c.powerup;
        txl::SetBuiltinGlobal(v::health, c.health);
        CInstance* tape = Make("obj_checkpoint_tape", 116, 120);
        EXPECT_EQ(Num(tape, v::xcoor), 124);
        EXPECT_EQ(Num(tape, v::ycoor), 120);
        CInstance* player = Player(124, 124);
        Touch(tape, player);
        EXPECT_EQ(G[v::powerup].Get().Real(), c.powerupAfter);
        EXPECT_EQ(txl::BuiltinGlobal(v::health).Real(), c.healthAfter);
        EXPECT_EQ(Value(At(tape).image_index).Real(), 1);
        EXPECT_TRUE(G[v::checkpoint].Get() == Id(tape));
        EXPECT_EQ(G[v::checkpointroom].Get().Real(), Asset("rm_lg_trip_a"));
        ASSERT_EQ(Count(obj::obj_sparkle), 1);
        EXPECT_EQ(Value(First(obj::obj_sparkle).x).Real(), 132);
        EXPECT_EQ(Value(First(obj::obj_sparkle).y).Real(), 128);
        G[v::powerup] = 0;
        txl::SetBuiltinGlobal(v::health, 1);
        Touch(tape, player);
        EXPECT_EQ(G[v::powerup].Get().Real(), 0);
        EXPECT_EQ(txl::BuiltinGlobal(v::health).Real(), 1);
        EXPECT_EQ(Count(obj::obj_sparkle), 1);
        Clear({obj::obj_checkpoint_tape, obj::obj_sparkle, obj::obj_lc_player});
    }
}

// The player touches the placed tape through the game's step; the level starts again in the room:
// the tape shows frame 2 and cannot be taken again, the level controller makes the player at the
// tape's spawn point, and another tape of the room can still be taken.
TEST_F(Checkpoint, RestartSpawnsAtTheTakenTape) {
    Into("rm_lg_checkpoint");
    G[v::checkpoint] = kNoone;
    CInstance* player = Player(124, 124);
    world.Step(1);
    EXPECT_EQ(Value(At(Placed(kTape)).image_index).Real(), 1);
    EXPECT_EQ(G[v::checkpoint].Get().Real(), kTape);
    EXPECT_EQ(G[v::checkpointroom].Get().Real(), Asset("rm_lg_checkpoint"));
    bi::instance_destroy(Id(player));
    G[v::tavrostart] = 0;  // a fresh start of the level
    bi::room_restart();
    world.Step(1);  // the restart's frame, before the screen transition holds the room
    ASSERT_NE(Placed(kTape), nullptr);
    EXPECT_EQ(Value(At(Placed(kTape)).image_index).Real(), 2);
    ASSERT_EQ(Count(obj::obj_lc_player), 1);
    txl::Instance spawned = First(obj::obj_lc_player);
    EXPECT_EQ(Value(spawned.x).Real(), 124);
    EXPECT_EQ(Value(spawned.y).Real(), 120);
    G[v::powerup] = 0;
    Touch(Placed(kTape), spawned.AsInstance());
    EXPECT_EQ(Value(At(Placed(kTape)).image_index).Real(), 2);
    EXPECT_EQ(G[v::powerup].Get().Real(), 0);
    CInstance* other = Make("obj_checkpoint_tape", 200, 50);
    Touch(other, spawned.AsInstance());
    EXPECT_TRUE(G[v::checkpoint].Get() == Id(other));
}
