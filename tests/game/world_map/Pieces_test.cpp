// The path pieces: cover tiles cleared at a revealed piece's two ends, the water frame, the
// no-draw modifier and the ladder's climbing area.
#include "MapWorld.h"
#include "richtext/Richtext_Calls.h"

#include <vector>

using namespace world_map_test;

namespace {
class PathPieces : public MapWorld {
protected:
    void SetUp() override {
        MapWorld::SetUp();
        cover = bi::layer_create({14, "wm_cover"});
    }
    Value Tile(double x, double y) { return bi::layer_tile_create({cover, x, y, Named("spr_solid"), 0, 0, 16, 16}); }
    static bool Exists(const Value& tile) { return scr::tile_exists(tile).Truthy(); }
    CInstance* Piece(const char* object, double x, double y, double xscale = 1) {
        CInstance* p = world.Create(float(x), float(y), object);
        At(p).image_xscale = xscale;
        return p;
    }
    Value cover;
};
}  // namespace

// Tiles under (bbox_left, y) and (bbox_right, y) go in the End Step of the step a piece is
// revealed in; a hidden piece keeps them, and the middle of a wide piece keeps its own.
TEST_F(PathPieces, ARevealedPieceClearsTheTilesAtItsTwoEnds) {
    struct Case {
        const char* what;
        double xscale;
        bool revealed;
        std::vector<bool> left;  // tiles at 0, 16, 32 over the piece, left afterwards
    } cases[] = {
        {"revealed", 1, true, {false, true, true}},
        {"hidden", 1, false, {true, true, true}},
        {"wide", 3, true, {false, true, false}},
    };
    for (const Case& c : cases) {
        const Value tiles[] = {Tile(64, 96), Tile(80, 96), Tile(96, 96)};
        CInstance* piece = Piece("obj_path_h", 64, 96, c.xscale);
        world.Step(1);
        for (const Value& t : tiles) EXPECT_TRUE(Exists(t)) << c.what << ": not yet revealed";
        At(piece).image_alpha = c.revealed ? 1 : 0;
        world.Step(1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Exists(tiles[i]), bool(c.left[i])) << c.what << " tile " << i;
        for (const Value& t : tiles)
            if (Exists(t)) scr::tile_delete(t);
        bi::instance_destroy(Id(piece));
    }
}

// Over water the piece draws frame 1 from its first drawn frame; under the no-draw modifier it
// is not drawn, yet the player still finds it as path.
TEST_F(PathPieces, WaterAndTheNoDrawModifier) {
    world.Create(64, 96, "obj_swim");
    world.Create(128, 96, "obj_modifier_novisible");
    CInstance* wet = Piece("obj_path_h", 64, 96);
    CInstance* unseen = Piece("obj_path_v", 128, 96);
    At(wet).image_alpha = 1;
    At(unseen).image_alpha = 1;
    richtext_test::Calls calls(std::map<std::string, richtext_test::Calls::Answer>{{"draw_sprite_ext", {}}});
    world.Step(1);
    EXPECT_EQ(At(wet)[v::in_water], Value(1));
    EXPECT_FALSE(Value(At(unseen).visible).Truthy());
    int wetDraws = 0;
    for (const auto& args : calls.Of("draw_sprite_ext")) {
        EXPECT_NE(args[0], Named("spr_path_v"));
        if (args[0] == Named("spr_path_h")) {
            ++wetDraws;
            EXPECT_EQ(args[1], Value(1));
            EXPECT_EQ(args[8], Value(1));
        }
    }
    EXPECT_EQ(wetDraws, 1);
    EXPECT_EQ(bi::collision_point({135, 103, obj::obj_pathparent, true, false}), Id(unseen));
}

// Each ladder piece makes one climbing area of half size, 4 pixels right of its origin.
TEST_F(PathPieces, ALadderMakesOneHalfSizeClimbingArea) {
    const double before = Count(obj::obj_climb);
    Piece("obj_path_ladder", 160, 48);
    ASSERT_EQ(Count(obj::obj_climb), before + 1);
    const Value climb = bi::instance_find({obj::obj_climb, int(before)});
    EXPECT_EQ(txl::Of(climb).x.Real(), 164);
    EXPECT_EQ(txl::Of(climb).y.Real(), 48);
    EXPECT_EQ(txl::Of(climb).image_xscale.Real(), 0.5);
    EXPECT_EQ(txl::Of(climb).image_yscale.Real(), 0.5);
    EXPECT_EQ(At(First(obj::obj_path_ladder).AsInstance()).image_alpha.Real(), 0);
}
