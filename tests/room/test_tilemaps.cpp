/*
 * Exercises tilemaps on room layers, from single tile words up to whole maps that are copied at
 * room start. Most tests make a map with a built-in called by name, then check it both through
 * further built-ins and directly on the element's cells, mask and frame. The fixture loads three
 * small tilesets whose odd sizes, frame counts and frame lengths the expected numbers depend on.
 * The global mask and the target room outlive a single call, so tests set them before the checks
 * that depend on them.
 */
#include <cmath>
#include <cstring>

#include "LayerFunctionFixture.h"

namespace {

using datafile::BackgroundEntry;

// Builds an entry with square tiles. The frame table is laid out tile by tile, so the entry for a
// tile and frame sits at tile * frames + frame: with 4 frames, tile 1 in frame 3 is entry 7. Left
// out, the table is empty.
BackgroundEntry Tileset(const char* name, int32_t tile, int32_t frames, int32_t count, uint64_t frameLength,
                        std::vector<uint32_t> table = {}) {
    BackgroundEntry e;
    e.name = name;
    e.texture_page = 0;
    e.tile_width = e.tile_height = tile;
    e.columns = 4;
    e.frame_count = frames;
    e.tile_count = count;
    e.frame_length = frameLength;
    e.frames = std::move(table);
    return e;
}

class Tilemaps : public LayerFunctions {
protected:
    void SetUp() override {
        // The inherited set-up runs first, so the tilesets are loaded into a fixture that is
        // already prepared.
        LayerFunctions::SetUp();
        // 0: 16 × 8 tiles, 3 tiles of 4 frames, a frame every 0.1 s; tile 1 shows nothing in
        // frame 2. 1: 7-pixel tiles without frame length. 2: a frame length but no frames.
        BackgroundEntry animated = Tileset("ts_anim", 16, 4, 3, 100000, {0, 0, 0, 0, 1, 5, 0, 6, 2, 2, 2, 2});
        // Making the height differ from the width lets the pixel tests notice an x and y mix-up.
        animated.tile_height = 8;
        // The position in this list is the tileset's index. Tests use 7 and 42 as tilesets that do
        // not exist, so the list must stay shorter than that.
        LoadTilesets({animated, Tileset("ts_seven", 7, 1, 2, 0), Tileset("ts_noframes", 7, 0, 2, 100000)});
    }
    // Makes a map on the fixture's layer and returns its bare id, the low 32 bits of the
    // reference; the reference type is checked apart from it. A missing tileset or a size of 0 × 0
    // still gives a valid reference, which later tests use.
    int32_t Create(int32_t tileset, int32_t w, int32_t h, float x = 0, float y = 0) {
        Val r = Call("layer_tilemap_create", {Str("ground"), Num(x), Num(y), Num(tileset), Num(w), Num(h)});
        EXPECT_EQ(RValue_Kind(&r.v), uint32_t(KIND_REF));
        EXPECT_EQ(Ref_Type(r.v.i64), uint32_t(REF_BACKGROUND));
        return int32_t(r.v.i64 & 0xFFFFFFFF);
    }
    // Looks only in the running room and gives null for an unknown id. Most callers use the result
    // unchecked, so pass an id that was just created.
    CLayerTilemapElement* Map(int32_t id) { return Tilemap_Find(&room, id); }
};

TEST_F(Tilemaps, LookupGoesThroughBothMasksTheFrameTableAndTheTileCount) {
    const CBackground* set = Background_Get(0);
    int32_t id = Create(0, 2, 2);
    CLayerTilemapElement* map = Map(id);
    struct Case {
        uint32_t cell, mapMask, globalMask;
        int32_t frame;
        uint32_t shown;
    };
    // Frame 7 wraps to 7 mod 4 = 3, and tile 1's row {1, 5, 0, 6} then gives 6. The global mask
    // 0x7FFFD lacks bit 1, so tile 2 becomes 0. The tile count of 3 limits the index in the cell,
    // not the table's results, which is why 5 and 6 may be shown.
    const Case cases[] = {
        {1, TILE_MASK_DEFAULT, TILE_MASK_DEFAULT, 0, 1},
        {1, TILE_MASK_DEFAULT, TILE_MASK_DEFAULT, 1, 5},
        {1, TILE_MASK_DEFAULT, TILE_MASK_DEFAULT, 2, 0},  // the table says nothing in this frame only
        {1, TILE_MASK_DEFAULT, TILE_MASK_DEFAULT, 7, 6},
        {TILE_DATA_MIRROR | TILE_DATA_FLIP, TILE_MASK_DEFAULT, TILE_MASK_DEFAULT, 0, 0},  // transforms alone
        {2 | 0x80000000u, TILE_MASK_DEFAULT, TILE_MASK_DEFAULT, 0, 2},
        {2, 0, TILE_MASK_DEFAULT, 0, 0},  // a map mask of 0 hides everything
        {2, TILE_MASK_DEFAULT, 0x7FFFD, 0, 0},
        {3, TILE_MASK_DEFAULT, TILE_MASK_DEFAULT, 0, 0},        // past the tile count: empty
        {0x7FFFF, TILE_MASK_DEFAULT, TILE_MASK_DEFAULT, 1, 0},  // never reads past the table
    };
    for (const Case& c : cases) {
        // Both masks are set for each row, because the values from the row before would otherwise
        // still apply.
        map->mask = c.mapMask;
        Tilemap_SetGlobalMask(c.globalMask);
        EXPECT_EQ(Tilemap_TileShown(set, Tilemap_Effective(map, c.cell), c.frame), c.shown)
            << std::hex << c.cell << " frame " << c.frame;
    }
    // The masks filter reads, never the stored words.
    Tilemap_SetGlobalMask(0x7FFFF);
    // Cell (1, 1) of a map two wide is word 1 * 2 + 1 = 3. The mask 0x7FFFF keeps the low 19 bits,
    // so the effective word loses the rotation while tilemap_get still returns it.
    Call("tilemap_set", {Num(id), Num(double(TILE_DATA_ROTATE | 2)), Num(1), Num(1)});
    EXPECT_EQ(Tilemap_Effective(map, map->cells[3]), 2u);
    EXPECT_EQ(Number("tilemap_get", {Num(id), Num(1), Num(1)}), double(TILE_DATA_ROTATE | 2));
    EXPECT_EQ(Number("tilemap_get_global_mask"), double(0x7FFFF));
}

TEST_F(Tilemaps, PixelsMapToCellsInSinglePrecision) {
    // The layer's offset adds to the map's own x of 4.
    layer->x = 100;
    int32_t id = Create(0, 3, 2, 4, 0);  // origin (104, 0), 48 × 16 pixels
    CLayerTilemapElement* map = Map(id);
    // Cells are stored row by row, so each word is 10 + y * 3 + x and tells which cell was read.
    for (int32_t i = 0; i < 6; ++i) map->cells[i] = uint32_t(10 + i);
    struct Case {
        float x, y;
        double cellX, cellY, word;
    };
    // For (151.9, 15.9) the offset from the origin is 47.9, and 47.9 / 16 gives column 2, while
    // 15.9 / 8 gives row 1; the word is 10 + 3 + 2 = 15.
    const Case cases[] = {
        {104, 0, 0, 0, 10},
        {151.9f, 15.9f, 2, 1, 15},
        {152, 0, -1, -1, -1},        // the right edge is outside
        {103.999f, 4, -1, -1, -1},   // just left of the origin
        {120, 16, -1, -1, -1},       // the row below, the column inside
        {120, 8, 1, 1, 14},
    };
    for (const Case& c : cases) {
        // Both queries need the whole point to be inside. At (120, 16) column 1 exists but row 2
        // does not, so the x query gives -1 as well.
        EXPECT_EQ(Number("tilemap_get_cell_x_at_pixel", {Num(id), Num(c.x), Num(c.y)}), c.cellX) << c.x << "," << c.y;
        EXPECT_EQ(Number("tilemap_get_cell_y_at_pixel", {Num(id), Num(c.x), Num(c.y)}), c.cellY) << c.x << "," << c.y;
        EXPECT_EQ(Number("tilemap_get_at_pixel", {Num(id), Num(c.x), Num(c.y)}), c.word) << c.x << "," << c.y;
    }
    // Seven-pixel tiles: the single-precision reciprocal lands just inside the edge on column 1,
    // which the cell query reports and the readers and writers clamp to the last column.
    layer->x = 0;
    int32_t narrow = Create(1, 1, 1);
    float x = 6.9999995f;
    // Checks the premise first: x is below 7, yet its product with the rounded reciprocal comes
    // out as exactly 1. If the arithmetic differed here, the expectations below would prove
    // nothing.
    ASSERT_EQ(std::floor(x * (1.0f / 7.0f)), 1.0f);
    EXPECT_EQ(Number("tilemap_get_cell_x_at_pixel", {Num(narrow), Num(x), Num(0)}), 1);
    // The map has one column, so the write aimed at column 1 lands in cell 0.
    EXPECT_TRUE(Call("tilemap_set_at_pixel", {Num(narrow), Num(1), Num(x), Num(0)}).v.real != 0);
    EXPECT_EQ(Number("tilemap_get_at_pixel", {Num(narrow), Num(x), Num(0)}), 1);
    EXPECT_EQ(Map(narrow)->cells[0], 1u);
}

TEST_F(Tilemaps, ResizeKeepsEachCellWhereItIs) {
    int32_t id = Create(0, 3, 2);
    CLayerTilemapElement* map = Map(id);
    // The rows start as {1, 2, 3} and {4, 5, 6}.
    for (int32_t i = 0; i < 6; ++i) map->cells[i] = uint32_t(i + 1);
    const uint32_t* before = map->cells;
    ASSERT_TRUE(Tilemap_Resize(map, 3, 2));
    EXPECT_EQ(map->cells, before);  // the same size allocates nothing
    // A width of 0 is raised to 1. Only the first column, 1 and 4, survives, and the three rows
    // gained by the new height are filled with 0.
    Call("tilemap_set_width", {Num(id), Num(0)});
    Call("tilemap_set_height", {Num(id), Num(5)});
    ASSERT_EQ(map->width, 1);
    ASSERT_EQ(map->height, 5);
    EXPECT_EQ(std::vector<uint32_t>(map->cells, map->cells + 5), (std::vector<uint32_t>{1, 4, 0, 0, 0}));
    // Widening moves 4 from word 1 to word 2, so that it stays at column 0 of row 1. The cells cut
    // off earlier do not come back; the new column holds 0.
    Call("tilemap_set_width", {Num(id), Num(2)});
    EXPECT_EQ(std::vector<uint32_t>(map->cells, map->cells + 10), (std::vector<uint32_t>{1, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
    // Negative sizes are also raised to 1, which leaves the top left cell.
    ASSERT_TRUE(Tilemap_Resize(map, -4, -9));
    EXPECT_EQ(map->width * map->height, 1);
    EXPECT_EQ(map->cells[0], 1u);
}

TEST_F(Tilemaps, BadSizesAreRefusedBeforeAnythingIsMade) {
    // Compared after the loop to show that a refused call leaves no half-made element on the
    // layer.
    int32_t before = layer->elementCount;
    // The last two pairs have positive sides but too large a product: 65536 * 65536 is 2^32, which
    // would wrap to 0 in 32 bits, and 2147483647 * 2 does not fit a signed 32-bit integer.
    for (auto size : {std::pair{-1, 4}, std::pair{4, -1}, std::pair{65536, 65536}, std::pair{2147483647, 2}}) {
        std::string report = ReportOf([&] {
            Call("layer_tilemap_create", {Str("Ground"), Num(0), Num(0), Num(0), Num(size.first), Num(size.second)});
        });
        EXPECT_NE(report.find("layer_tilemap_create() - invalid tilemap size"), std::string::npos) << report;
    }
    EXPECT_EQ(layer->elementCount, before);
    EXPECT_EQ(Tilemap_AllocCells(65536, 65536), nullptr);
    // An empty map exists and holds nothing to read.
    int32_t empty = Create(0, 0, 0);
    // Creation keeps a size of 0 as it is, unlike the width and height setters, which raise it to
    // 1.
    EXPECT_EQ(Number("tilemap_get", {Num(empty), Num(0), Num(0)}), -1);
    EXPECT_EQ(Number("tilemap_get_at_pixel", {Num(empty), Num(0), Num(0)}), -1);
}

TEST_F(Tilemaps, FrameAdvancesByRealTimeAndNeverDividesByZero) {
    CLayerTilemapElement* map = Map(Create(0, 1, 1));
    // One step at 60 per second lasts 1/60 s and a frame lasts 0.1 s, so the frame moves by 1/6.
    Tilemap_AdvanceFrame(map, 60);
    EXPECT_FLOAT_EQ(map->frame, 1.0f / 6.0f);
    for (int step = 2; step <= 5; ++step) Tilemap_AdvanceFrame(map, 60);
    EXPECT_EQ(int32_t(map->frame), 0);
    Tilemap_AdvanceFrame(map, 60);
    EXPECT_EQ(int32_t(map->frame), 1);  // the tiles change on the sixth step
    // These bring the total to 24 steps, or 4 whole frames, where the count of 4 wraps. Rounding
    // may leave the value just under 4 or just past 0, so only the range is checked.
    for (int step = 0; step < 18; ++step) Tilemap_AdvanceFrame(map, 60);
    EXPECT_GE(map->frame, 0.0f);
    EXPECT_LT(map->frame, 4.0f);
    // A zero frame length, a zero frame count, a missing tileset or a stopped clock keep the frame.
    for (int32_t tileset : {1, 2, 7}) {
        // Tileset 1 has the zero frame length, 2 the zero frame count, and 7 is missing.
        CLayerTilemapElement* still = Map(Create(tileset, 1, 1));
        Tilemap_AdvanceFrame(still, 60);
        EXPECT_EQ(still->frame, 0.0f) << tileset;
    }
    float frame = map->frame;
    Tilemap_AdvanceFrame(map, 0);
    EXPECT_EQ(map->frame, frame);
    // The room's step moves the layers and the maps.
    layer->hspeed = 2;
    CRoom_UpdateLayerElements(&room, 60);
    EXPECT_EQ(layer->x, 2);
    EXPECT_NE(map->frame, frame);
    EXPECT_EQ(Number("tilemap_get_frame", {Num(map->id)}), double(map->frame));
}

TEST_F(Tilemaps, SettingCellsChecksTheMaskedIndexAgainstTheTileset) {
    int32_t id = Create(0, 2, 2);
    struct Case {
        double data;
        uint32_t globalMask;
        bool stored;
        const char* warning;
    };
    // The tileset has 3 tiles, so 0 to 2 pass. With a global mask of 0 the index 3 is tested as 0
    // and accepted, yet the word is stored whole, as 3.
    const Case cases[] = {
        {2, TILE_MASK_DEFAULT, true, ""},
        {double(TILE_DATA_MIRROR), TILE_MASK_DEFAULT, true, ""},  // index 0 passes
        {3, TILE_MASK_DEFAULT, false, "tilemap_set() - tile index outside tile set size\n"},
        {3, 0, true, ""},  // nothing of the index survives the mask
    };
    for (const Case& c : cases) {
        Tilemap_SetGlobalMask(c.globalMask);
        // A new capture for each row keeps one row's warning out of the next row's comparison.
        ConsoleCapture capture;
        Val r = Call("tilemap_set", {Num(id), Num(c.data), Num(1), Num(0)});
        EXPECT_EQ(RValue_Kind(&r.v), uint32_t(KIND_BOOL));
        EXPECT_EQ(r.v.real != 0, c.stored) << c.data;
        EXPECT_EQ(capture.Text(), c.warning);
        if (c.stored) {
            EXPECT_EQ(Map(id)->cells[1], uint32_t(c.data));
        }
    }
    // The last row left the mask at 0, under which any index would pass.
    Tilemap_SetGlobalMask(TILE_MASK_DEFAULT);
    // Outside the map: false and silent.
    EXPECT_EQ(Warning("tilemap_set", {Num(id), Num(1), Num(2), Num(0)}), "");
    EXPECT_EQ(Number("tilemap_get", {Num(id), Num(-1), Num(0)}), -1);
    // Without a tileset the test is skipped; a clear stores any word.
    Call("tilemap_tileset", {Num(id), Num(42)});
    EXPECT_TRUE(Call("tilemap_set", {Num(id), Num(500), Num(0), Num(0)}).v.real != 0);
    // The -1 is stored as 0xFFFFFFFF and read back unsigned, hence 4294967295 and not the -1 that
    // means no cell.
    Call("tilemap_clear", {Num(id), Num(-1)});
    EXPECT_EQ(Number("tilemap_get", {Num(id), Num(1), Num(1)}), 4294967295.0);
    EXPECT_EQ(Number("tilemap_get_tileset", {Num(id)}), 42);
}

TEST_F(Tilemaps, BuiltinReports) {
    int32_t id = Create(0, 2, 2);
    int32_t orphan = Create(42, 1, 1);  // a tileset that does not exist
    // A map whose cells are gone.
    auto* broken = static_cast<CLayerTilemapElement*>(LayerElement_New(LAYER_ELEMENT_TILEMAP));
    // This element did not go through layer_tilemap_create, so it has an id and a place on the
    // layer but no cells and a size of 0 by 0.
    int32_t damaged = Layer_AddElement(&room, layer, broken, false);
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* message;
    };
    // Texts are compared exactly: some end in a newline and some do not, and tile_get_index
    // reports under a longer name. Scripts' output depends on these details, so keep them as they
    // are.
    const Case errors[] = {
        {"tilemap_set", {Num(id)}, "tilemap_set() - wrong number of arguments\n"},
        {"tilemap_get", {Num(id)}, "tilemap_get() - wrong number of arguments"},
        {"tile_get_index", {}, "tilemap_tile_get_index() - wrong number of arguments"},
        {"tile_set_index", {Num(1)}, "tile_set_index() - wrong number of arguments"},
        {"tilemap_set_width", {Num(id)}, "tilemap_set_width() - wrong number of arguments"},
        {"layer_tilemap_create", {Str("nowhere"), Num(0), Num(0), Num(0), Num(1), Num(1)},
         "layer_tilemap_create() - could not find specified layer in current room\n"},
        {"tilemap_get_tile_width", {Num(orphan)}, "tilemap_get_tile_width() - could not find tileset for this map"},
        {"tilemap_get_at_pixel", {Num(orphan), Num(0), Num(0)},
         "tilemap_get_at_pixel() - could not find tileset for this map"},
        {"tilemap_set_at_pixel", {Num(orphan), Num(1), Num(0), Num(0)},
         "tilemap_set_at_pixel() - could not find tileset for this map\n"},
        {"tilemap_set_at_pixel", {Num(damaged), Num(1), Num(0), Num(0)},
         "tilemap_set_at_pixel() - tilemap element corrupted\n"},
        {"tilemap_get", {Num(damaged), Num(0), Num(0)}, "tilemap_get() - tilemap element corrupted"},
        {"tilemap_clear", {Num(damaged), Num(0)}, "tilemap_clear() - tilemap element corrupted"},
        {"draw_tilemap", {Num(damaged), Num(0), Num(0)}, "draw_tilemap() - tilemap element corrupted"},
    };
    for (const Case& c : errors) {
        std::vector<Val> args = c.args;
        EXPECT_EQ(ReportOf([&] { Call(c.name, args); }), c.message) << c.name;
    }
    // These go to the console and the call still returns. The damaged map only warns in
    // tilemap_set, which looks at the 0 by 0 size, while tilemap_set_at_pixel above reports it as
    // corrupted. The last row shows that the flip bit does not hide an index of 3 from the check.
    const Case warnings[] = {
        {"tilemap_get", {Num(999), Num(0), Num(0)}, "tilemap_get() - couldn't find specified tilemap\n"},
        {"tilemap_get_frame", {Num(999)}, "tilemap_get_frame() - couldn't find specified tilemap\n"},
        {"tilemap_set", {Num(damaged), Num(1), Num(0), Num(0)}, "tilemap_set() - tilemap is 0 by 0, not setting anything\n"},
        {"tilemap_set_at_pixel", {Num(id), Num(7), Num(0), Num(0)},
         "tilemap_set_at_pixel() - tile index outside tile set count\n"},
        {"tilemap_get_x", {Num(999)}, ""},
        {"layer_tilemap_exists", {Str("nowhere"), Num(id)}, "layer_tilemap_exists() - specified tilemap not found\n"},
        {"layer_tilemap_get_id", {Num(-5)}, "layer_tilemap_get_id() - specified tilemap not found\n"},
        {"draw_tile", {Num(42), Num(1), Num(0), Num(0), Num(0)}, "draw_tile() - couldn't find specified tilemap\n"},
        {"draw_tile", {Num(0), Num(double(TILE_DATA_FLIP | 3)), Num(0), Num(0), Num(0)},
         "draw_tile() - tile index outside tile set count\n"},
    };
    for (const Case& c : warnings) EXPECT_EQ(Warning(c.name, c.args), c.message) << c.name;
    // Not found gives the neutral results.
    EXPECT_EQ(Number("tilemap_get_width", {Num(999)}), -1);
    EXPECT_EQ(Number("tilemap_get_mask", {Num(id)}), double(TILE_MASK_DEFAULT));
}

TEST_F(Tilemaps, FindingAndDestroyingOnLayers) {
    int32_t first = Create(0, 1, 1);
    // A sprite shares the layer and the id lookup with the maps, so it shows which calls check the
    // element's kind.
    int32_t sprite = Layer_AddElement(&room, layer, LayerElement_New(LAYER_ELEMENT_SPRITE), false);
    int32_t last = Create(0, 1, 1);
    // New elements go to the front, so the walk from the end meets the oldest map first (on a
    // layer from the room data, the room data's map).
    Val got = Call("layer_tilemap_get_id", {Str("GROUND")});
    EXPECT_EQ(int32_t(got.v.i64 & 0xFFFFFFFF), first);
    EXPECT_EQ(Number("layer_tilemap_exists", {Num(layer->id), Num(first)}), 1);
    EXPECT_EQ(Number("layer_tilemap_exists", {Num(layer->id), Num(sprite)}), 0);
    // References and plain numbers name the same map.
    EXPECT_EQ(Number("tilemap_get_width", {RefOf(REF_BACKGROUND, first)}), 1);
    Call("layer_tilemap_destroy", {Num(sprite)});  // whatever its kind
    EXPECT_EQ(LayerElement_FindById(&room, sprite, nullptr), nullptr);
    Call("layer_tilemap_destroy", {Num(last)});
    EXPECT_EQ(Tilemap_Find(&room, last), nullptr);
}

TEST_F(Tilemaps, TileWordBitOperations) {
    struct Case {
        const char* name;
        std::vector<Val> args;
        double result;
    };
    // The index is the low 19 bits. Setting it to 0x80000, which is bit 19, stores that bit uncut,
    // but reading the index gives 0. Switches turn on above 0.5, not at it. Emptying 0xFFFFFFFF
    // clears the index and leaves 0xFFF80000, which as a signed number is -524288.
    const Case cases[] = {
        {"tile_set_index", {Num(double(0x20000005)), Num(7)}, double(0x20000007)},
        {"tile_set_index", {Num(0), Num(double(0x80000))}, double(0x80000)},
        {"tile_get_index", {Num(double(0x80000))}, 0},
        {"tile_set_flip", {Num(double(TILE_DATA_FLIP)), Num(0.5)}, 0},
        {"tile_set_flip", {Num(0), Num(0.51)}, double(TILE_DATA_FLIP)},
        {"tile_set_mirror", {Num(3), Num(1)}, double(TILE_DATA_MIRROR | 3)},
        {"tile_set_rotate", {Num(double(TILE_DATA_ROTATE | 3)), Num(0)}, 3},
        {"tile_get_mirror", {Num(double(int32_t(0x90000000u)))}, 1},
        {"tile_get_mirror", {Num(double(int32_t(0x80000000u)))}, 0},
        {"tile_get_flip", {Num(double(TILE_DATA_FLIP))}, 1},
        {"tile_get_rotate", {Num(double(TILE_DATA_ROTATE))}, 1},
        {"tile_get_empty", {Num(double(TILE_DATA_ROTATE))}, 1},
        {"tile_get_empty", {Num(1)}, 0},
        {"tile_set_empty", {Num(4294967295.0)}, -524288},
    };
    for (const Case& c : cases) EXPECT_EQ(Number(c.name, c.args), c.result) << c.name;
}

TEST_F(Tilemaps, RoomStartCopiesTheCellsAndResetsTheMask) {
    CLayerTilemapElement* pattern = Map(Create(0, 2, 1, 3, 4));
    pattern->cells[1] = 2;
    pattern->mask = 0x7FFFF;
    pattern->frame = 1.5f;
    // The copy keeps the id, position and frame but owns its own cells, so each side can be
    // changed and freed alone.
    auto* copy = static_cast<CLayerTilemapElement*>(LayerElement_CopyForRoomStart(pattern));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, pattern->id);
    EXPECT_EQ(copy->mask, TILE_MASK_DEFAULT);
    EXPECT_EQ(copy->frame, 1.5f);
    EXPECT_EQ(copy->x, 3.0f);
    ASSERT_NE(copy->cells, pattern->cells);
    EXPECT_EQ(copy->cells[1], 2u);
    copy->cells[1] = 9;  // the running copy changes alone
    EXPECT_EQ(pattern->cells[1], 2u);
    CRoom live;
    CLayer* liveLayer = Layer_Create(&live, 0, "Ground");
    // Linking hands the copy to the live room, so freeing that room's layers releases it; the
    // pattern stays with the fixture's room.
    Layer_LinkElement(&live, liveLayer, copy, true);
    Room_FreeLayers(&live, false);  // frees the copy's cells (checked by the sanitizers)
}

TEST_F(Tilemaps, WritesAimedAtARoomThatIsNotRunningShowAtEachOfItsStarts) {
    RoomData data;
    data.name = "rm_level";
    data.layers = {"Tiles"};
    Room_Table().push_back(data);
    // Layer calls now change the record at index 0 of the room table, the one just added, and not
    // the running room.
    g_LayerTargetRoom = 0;
    Val made = Call("layer_tilemap_create", {Str("tiles"), Num(0), Num(0), Num(0), Num(2), Num(1)});
    int32_t id = int32_t(made.v.i64 & 0xFFFFFFFF);
    EXPECT_TRUE(Call("tilemap_set", {Num(id), Num(2), Num(1), Num(0)}).v.real != 0);
    EXPECT_EQ(Tilemap_Find(&room, id), nullptr);  // not in the running room
    // Back to the running room, so that later layer calls do not keep writing to the record.
    g_LayerTargetRoom = -1;
    for (int start = 0; start < 2; ++start) {
        CRoom live;
        // Each start fills a new room from the record. The 1 written to the first live map must
        // not reach the record, so the second pass has to find 2 again.
        CRoom_Fill(&live, 0);
        CLayerTilemapElement* map = Tilemap_Find(&live, id);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->cells[1], 2u);
        map->cells[1] = 1;  // lost when the room is left
        CRoom_Free(&live);
    }
    // Removes the added record, so another test can count on its own first room being index 0.
    Room_ResetTable();
}

}  // namespace
