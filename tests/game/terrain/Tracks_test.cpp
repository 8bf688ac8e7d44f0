// The track pieces: the switched diagonals follow the on/off state, the straight pieces take their
// other look in room 39, every piece is drawn on whole pixels (the switched ones black), and the
// limit and the exit node start as the line guide expects them.
#include "TerrainWorld.h"
#include "richtext/Richtext_Calls.h"

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

using namespace terrain_test;
using richtext_test::Calls;

namespace {
class Tracks : public TerrainWorld {};

struct Diagonal {
    const char* object;
    double state;  // the on/off state it stands in
};
const Diagonal kDiagonals[] = {
    {"obj_track_dia_l_on", 0}, {"obj_track_dia_r_on", 0}, {"obj_track_dia_l_off", 1}, {"obj_track_dia_r_off", 1}};
}  // namespace

// A switched diagonal stands in its placed cell while the state is its own (within the runtime's
// 1e-05) and at (-1000, -1000) otherwise; any other state parks all four.
TEST_F(Tracks, TheSwitchedDiagonalsFollowTheState) {
    for (double state : {0.0, 1.0, 0.000001, 0.999999, 0.5, 2.0, -1.0}) {
        std::vector<CInstance*> pieces;
        for (size_t i = 0; i < std::size(kDiagonals); ++i) pieces.push_back(Make(kDiagonals[i].object, 32 + 16 * i, 48));
        G[v::onoff_block] = state;
        for (CInstance* piece : pieces) Run(piece, kStep, 0);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const bool there = std::abs(state - kDiagonals[i].state) < 1e-5;
            const std::string what = std::string(kDiagonals[i].object) + " at state " + std::to_string(state);
            EXPECT_EQ(At(pieces[i]).x.Real(), there ? 32 + 16.0 * i : -1000) << what;
            EXPECT_EQ(At(pieces[i]).y.Real(), there ? 48 : -1000) << what;
        }
        Clear({obj::obj_trackparent});
    }
}

// A flip of the switch swaps them by the next step of the world, and back; the line guide's probe at
// a parked piece's cell finds only the piece of the current state.
TEST_F(Tracks, AFlipSwapsThemByTheNextStep) {
    CInstance* on = Make("obj_track_dia_l_on", 64, 64);
    CInstance* off = Make("obj_track_dia_l_off", 64, 64);
    for (double state : {0.0, 1.0, 0.0}) {
        G[v::onoff_block] = state;
        world.Step(1);
        CInstance* there = state == 0 ? on : off;
        CInstance* away = state == 0 ? off : on;
        EXPECT_EQ(At(there).x.Real(), 64) << state;
        EXPECT_EQ(At(away).x.Real(), -1000) << state;
        const Value found = bi::collision_point({72, 72, obj::obj_trackparent, false, false});
        EXPECT_EQ(found.Real(), Id(there).Real()) << state;
    }
}

// In the room with index 39 the straight pieces take their other sprite at Room Start; in any other
// room they keep their own.
TEST_F(Tracks, TheStraightPiecesTakeTheirOtherLookInRoom39) {
    const Value ownH = bi::asset_get_index("spr_track_h"), ownV = bi::asset_get_index("spr_track_v");
    const Value otherH = bi::asset_get_index("spr_track_h_alt"), otherV = bi::asset_get_index("spr_track_v_alt");
    struct Case {
        int room;
        Value h, v;
    } cases[] = {{0, ownH, ownV}, {39, otherH, otherV}, {0, ownH, ownV}};
    for (const Case& c : cases) {
        bi::room_goto(c.room);
        world.Step(1);
        ASSERT_EQ(txl::BuiltinGlobal(v::room).Real(), c.room);
        CInstance* h = Make("obj_track_h", 16, 16);
        CInstance* vert = Make("obj_track_v", 32, 16);
        CInstance* dia = Make("obj_track_dia_l", 48, 16);
        for (CInstance* piece : {h, vert, dia}) Run(piece, kOther, kRoomStart);
        EXPECT_EQ(At(h).sprite_index.Real(), c.h.Real()) << c.room;
        EXPECT_EQ(At(vert).sprite_index.Real(), c.v.Real()) << c.room;
        EXPECT_EQ(At(dia).sprite_index.Real(), bi::asset_get_index("spr_track_dia_l").Real()) << c.room;
        Clear({obj::obj_trackparent});
    }
}

// Every piece is drawn at its rounded position with its frame and scales, unrotated, at full alpha:
// white for the pieces the parent draws, black for the switched diagonals. The mask stays exact.
TEST_F(Tracks, PiecesAreDrawnOnWholePixels) {
    struct Case {
        const char* object;
        double x, y, xscale, yscale, frame, blend;
    } cases[] = {
        {"obj_track_h", 100.4, 50.6, 1, 1, 0, 0xFFFFFF},
        {"obj_track_v", 99.6, 50.3, -1, 2, 0, 0xFFFFFF},
        {"obj_track_circle", 10.2, 20.7, 1, 1, 0, 0xFFFFFF},
        {"obj_track_dia_r_on", 100.4, 50.6, 1, 1, 0, 0},
        {"obj_track_dia_l_off", 30.6, 40.4, 1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        CInstance* piece = Make(c.object, c.x, c.y, c.xscale, c.yscale);
        Calls calls({{"draw_sprite_ext", [](const std::vector<Value>&) { return Value(0); }}});
        Run(piece, kDraw, 0);
        const std::vector<std::vector<Value>> drawn = calls.Of("draw_sprite_ext");
        ASSERT_EQ(drawn.size(), 1u) << c.object;
        std::vector<double> args;
        for (const Value& a : drawn[0]) args.push_back(a.Real());
        const std::vector<double> expected = {At(piece).sprite_index.Real(), c.frame, std::round(c.x), std::round(c.y),
                                              c.xscale, c.yscale, 0, c.blend, 1};
        EXPECT_EQ(args, expected) << c.object;
        EXPECT_EQ(At(piece).x.Real(), float(c.x)) << c.object;
        Clear({obj::obj_trackparent});
    }
}

// The limit animates at 0.15 frames a step; an exit node the room sets nothing on has both flags
// false.
TEST_F(Tracks, TheLimitAndTheExitNodeStartAsTheGuideExpects) {
    CInstance* limit = Make("obj_track_limit", 16, 16);
    CInstance* node = Make("obj_track_modifier", 32, 16);
    EXPECT_NEAR(At(limit).image_speed.Real(), 0.15, kSpeedError);
    EXPECT_FALSE(Value(At(node)[v::hsp]).Truthy());
    EXPECT_FALSE(Value(At(node)[v::jump]).Truthy());
}
