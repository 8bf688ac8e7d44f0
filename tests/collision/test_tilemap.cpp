#include "Code_Error.h"
#include "Collision_Tilemap.h"
#include "FakeTiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


TEST(TilemapCollision, EmptyWordsAndAnimationFrames) {
    FakeTiles t;
    t.Set(1, 1, TILE_MIRROR | TILE_FLIP);  // index 0 with flag bits: empty
    t.Set(2, 1, 3);                        // tile 3
    auto rect = [&](float x1, float x2) { return Tilemap_CollisionRect(t, x1, 66, x2, 70, 40, nullptr, false); };
    EXPECT_FALSE(rect(126, 141));  // column 1 only
    EXPECT_TRUE(rect(142, 150));   // column 2, frame 0 of tile 3 shows frame 3
    t.frame = 1;                   // frame 1 of tile 3 shows nothing
    EXPECT_FALSE(rect(142, 150));
    t.frame = 0;
    t.global = ~TILE_INDEX_MASK;  // the global mask can clear the tile index
    EXPECT_FALSE(rect(142, 150));
}

TEST(TilemapCollision, CellEdgesAndClamping) {
    FakeTiles t;
    t.Set(1, 0, 1);  // cell x 126..142, y 50..66
    struct Case {
        float x1, x2;
        bool hit;
    } cases[] = {
        {100, 126, true},   // right end on the cell's left edge reaches it
        {142, 160, false},  // left end on the cell's right edge does not
        {90, 109, false},   // left of the map: nothing is clamped onto column 0
        {130, 5000, true},  // far right end clamped to the last column
        {5000, 130, true},  // ends in either order
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tilemap_CollisionRect(t, c.x1, 55, c.x2, 60, 40, nullptr, false), c.hit) << c.x1 << ".." << c.x2;
    t.Set(0, 0, 1);
    EXPECT_FALSE(Tilemap_CollisionRect(t, 90, 55, 109, 60, 40, nullptr, false));
    EXPECT_FALSE(Tilemap_PointPlace(t, 105, 55, 40, nullptr));  // left of the map
    EXPECT_TRUE(Tilemap_PointPlace(t, 110, 50, 40, nullptr));
}

TEST(TilemapCollision, HitListGetsTheMapOnceAndMissingTilesetIsReported) {
    FakeTiles t;
    t.Set(0, 0, 1);
    t.Set(1, 0, 2);
    EXPECT_TRUE(Tilemap_CollisionRect(t, 100, 50, 200, 100, 40, &t, false));
    EXPECT_EQ(t.appended, std::vector<int32_t>{40});
    EXPECT_FALSE(Tilemap_CollisionRect(t, 100, 50, 200, 100, 41, &t, false));  // no such element: quiet
    t.tilesetExists = false;
    struct Case {
        const char* text;
        bool (*run)(FakeTiles&);
    } cases[] = {
        {"Tilemap_CollisionRect() - could not find tileset for this map",
         [](FakeTiles& f) { return Tilemap_CollisionRect(f, 0, 0, 500, 500, 40, nullptr, false); }},
        {"Tilemap_CollisionRect() - could not find tileset for this map",
         [](FakeTiles& f) { return Tilemap_CollisionEllipse(f, 0, 0, 500, 500, 40, nullptr, false); }},
        {"Tilemap_CollisionLine() - could not find tileset for this map",
         [](FakeTiles& f) { return Tilemap_CollisionLine(f, 0, 0, 500, 500, 40, nullptr, false); }},
        {"Tilemap_PointPlace() - could not find tileset for this map",
         [](FakeTiles& f) { return Tilemap_PointPlace(f, 111, 51, 40, nullptr); }},
    };
    for (const Case& c : cases) {
        try {
            c.run(t);
            ADD_FAILURE() << "no report for " << c.text;
        } catch (const QBTXLException& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
}

TEST(TilemapCollision, SourceQuadPermutations) {
    TilesetView set{16, 16, 1, nullptr, 0, nullptr, 32, 32, true};
    // Frame 3: column 1, row 1 of a two-tile-wide image.
    TileQuad plain = Tilemap_SourceQuad(set, 3, 0);
    EXPECT_EQ(plain.x[0], 16);
    EXPECT_EQ(plain.y[0], 16);
    EXPECT_EQ(plain.x[2], 32);
    EXPECT_EQ(plain.y[2], 32);
    TileQuad m = Tilemap_SourceQuad(set, 3, TILE_MIRROR);
    EXPECT_EQ(m.x[0], 32);
    EXPECT_EQ(m.x[1], 16);
    EXPECT_EQ(m.y[3], 32);
    TileQuad f = Tilemap_SourceQuad(set, 3, TILE_FLIP);
    EXPECT_EQ(f.y[0], 32);
    EXPECT_EQ(f.y[3], 16);
    TileQuad r = Tilemap_SourceQuad(set, 3, TILE_ROTATE);  // new c0 = old c3
    EXPECT_EQ(r.x[0], plain.x[3]);
    EXPECT_EQ(r.y[0], plain.y[3]);
    EXPECT_EQ(r.x[1], plain.x[0]);
    TileQuad mfr = Tilemap_SourceQuad(set, 3, TILE_MIRROR | TILE_FLIP | TILE_ROTATE);
    // Mirror and flip put the bottom-right in c0 and the top-right in c3; the turn brings c3 to c0.
    EXPECT_EQ(mfr.x[0], 32);
    EXPECT_EQ(mfr.y[0], 16);
    EXPECT_EQ(mfr.x[1], 32);
    EXPECT_EQ(mfr.y[1], 32);
}

TEST(TilemapCollision, PrecisePointFollowsTheMaskThroughMirroring) {
    FakeTiles t;
    t.precise = true;
    t.Set(0, 0, 2);  // tile 2 shows frame 2: image column 0, row 1 (y 16..31)
    t.SetMaskPixel(1, 16);  // near the tile's top-left
    EXPECT_TRUE(Tilemap_PointPlace(t, 111, 50, 40, nullptr));
    EXPECT_FALSE(Tilemap_PointPlace(t, 124, 50, 40, nullptr));
    t.Set(0, 0, 2 | TILE_MIRROR);  // now the set pixel shows at the right end
    EXPECT_FALSE(Tilemap_PointPlace(t, 111, 50, 40, nullptr));
    EXPECT_TRUE(Tilemap_PointPlace(t, 124, 50, 40, nullptr));
}

TEST(TilemapCollision, PreciseShapesAskTheMaskOnlyForCellsInTheBox) {
    FakeTiles t;
    t.precise = true;
    t.Set(0, 0, 1);
    t.Set(1, 0, 1);
    t.Set(2, 0, 1);
    t.maskAnswer = false;
    // Cells 0 and 1 (whose left edge is the box's right end); cell 2 is out of range.
    EXPECT_FALSE(Tilemap_CollisionRect(t, 110, 50, 126, 60, 40, nullptr, true));
    EXPECT_EQ(t.sources.size(), 2u);
    t.sources.clear();
    // A left end on a cell's right edge does not reach that cell.
    EXPECT_FALSE(Tilemap_CollisionRect(t, 126, 50, 130, 60, 40, nullptr, true));
    EXPECT_EQ(t.sources.size(), 1u);
    t.sources.clear();
    EXPECT_TRUE(Tilemap_CollisionRect(t, 110, 50, 126, 60, 40, nullptr, false));  // imprecise: any tile
    EXPECT_TRUE(t.sources.empty());
}

TEST(TilemapCollision, InstancePlaceOverlapRule) {
    FakeTiles t;
    t.Set(1, 1, 1);  // cell 126..142 × 66..82
    CollisionSpriteInfo sprite{};
    sprite.frameCount = 1;
    CollisionBody self{};
    self.sprite = &sprite;
    self.box = {110, 66, 126.4f, 82};  // overlaps the cell by 0.4: no pixel centre
    EXPECT_FALSE(Tilemap_InstancePlace(t, self, false, 40, nullptr, false));
    self.box.right = 126.6f;
    EXPECT_TRUE(Tilemap_InstancePlace(t, self, false, 40, nullptr, false));
    self.sprite = nullptr;  // no mask: never
    EXPECT_FALSE(Tilemap_InstancePlace(t, self, false, 40, nullptr, false));
}
