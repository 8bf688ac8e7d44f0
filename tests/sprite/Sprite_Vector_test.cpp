// The vector payload reader: header forms, per-version sub-shape layouts, forward references,
// sizes and masks, the checks that refuse damaged blocks, and a mutation run over a full block.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "SpriteTestSupport.h"
#include "Sprite_Vector.h"
#include "VectorPayload.h"

namespace {

using namespace datafile;

// A triangle shape of three points with fringes and a line, one solid fill.
VectorEntryData Triangle(int32_t id) {
    VectorEntryData e;
    e.kind = 1;
    e.id = id;
    e.bounds = {0, 0, 200, 200};
    VectorStyleGroupData g;
    g.fills.push_back({});
    g.line_colours = {0xFF00FF00u};
    VectorSubShapeData s;
    s.fill_style = 0;
    s.line_colour = 0;
    // Points are flat x, y pairs, so six numbers make three points, and the triangle lists may
    // name points 0 to 2.
    s.fill_points = {0, 0, 200, 0, 0, 200};
    s.edges = {0, 1};
    s.fill_triangles = {0, 1, 2};
    s.line_points = {0, 0, 10, 0, 0, 10};
    s.line_triangles = {0, 1, 2};
    // Fringe edges are pairs of point numbers: two edges here and one for the line below. The
    // different lengths, 4 and 2, let the layout test tell the two lists apart. Each normals list
    // has one x, y pair per point.
    s.fill_fringe_edges = {0, 1, 1, 2};
    s.fill_fringe_normals = {-1, -1, 1, -1, -1, 1};
    s.line_fringe_edges = {0, 2};
    s.line_fringe_normals = {0, 1, 0, 1, 0, 1};
    g.sub_shapes.push_back(s);
    e.groups.push_back(g);
    return e;
}

VectorPayload OneFrame(uint32_t version) {
    VectorPayload p;
    p.version = version;
    p.entries.push_back(Triangle(1));
    // The payload measures in twentieths of a pixel: 2000 / 20 = 100 and 1000 / 20 = 50.
    p.right = 2000, p.bottom = 1000;  // 100 x 50 pixels
    VectorFrameData f;
    f.right = 2000, f.bottom = 1000;
    VectorItemData it;
    // Eight different numbers, so that a channel read from the wrong place shows. The words come
    // as blue, green, red, alpha: 1, 2, 3, 4 is read back as 3, 2, 1, 4, and the add words 5, 6,
    // 7, 8 give a fringe add of 0, 6, 5, 8.
    it.multiply_words = {1, 2, 3, 4};
    it.add_words = {5, 6, 7, 8};
    f.items.push_back(it);
    p.frames.push_back(f);
    return p;
}

struct Loaded {
    CSprite sprite;
    bool ok = false;
    std::string error;
};

std::unique_ptr<Loaded> Load(const std::vector<uint8_t>& block, int32_t ox = 0, int32_t oy = 0) {
    // The sprite lives inside the record, so references taken through l are good until l is given
    // the next load.
    auto l = std::make_unique<Loaded>();
    l->sprite.m_type = SPRITE_VECTOR;
    l->ok = Sprite_LoadVectorData(&l->sprite, block.data(), block.size(), ox, oy, &l->error);
    return l;
}

TEST(VectorPayload, HeaderForms) {
    // Top bit set: the version follows; no tables.
    std::unique_ptr<Loaded> l = Load(write_vector_payload(OneFrame(8)));
    ASSERT_TRUE(l->ok) << l->error;
    EXPECT_EQ(l->sprite.m_vector->version, 8u);
    // A plain header word is the table length: version 4, five bytes and three of padding.
    VectorPayload p = OneFrame(4);
    p.jpeg_tables = {1, 2, 3, 4, 5};
    std::vector<uint8_t> block = write_vector_payload(p);
    // The low byte of the header word comes first and holds the table length, 5.
    EXPECT_EQ(block[0], 5);
    l = Load(block);
    ASSERT_TRUE(l->ok) << l->error;
    EXPECT_EQ(l->sprite.m_vector->version, 4u);
    // Finding the shape intact shows that the padding was skipped too: a reader moving on by 5
    // bytes instead of 8 would take the entry count from the wrong place.
    ASSERT_EQ(l->sprite.m_vector->shapes.size(), 1u);
    EXPECT_EQ(l->sprite.m_vector->shapes[0].groups[0].subShapes[0].fillTriangles.size(), 3u);
}

TEST(VectorPayload, SubShapeLayoutFollowsTheVersion) {
    // Version 5 brings the fill fringes and version 6 the line fringes. The triangle handed to the
    // writer is the same each time, so the sizes depend on the version alone. A reader using the
    // wrong layout would also shift what follows, which is why the item's colours are checked as
    // well.
    const struct {
        uint32_t version;
        size_t fillFringes, lineFringes;
    } cases[] = {{4, 0, 0}, {5, 4, 0}, {6, 4, 2}, {8, 4, 2}};
    for (const auto& c : cases) {
        std::unique_ptr<Loaded> l = Load(write_vector_payload(OneFrame(c.version)));
        ASSERT_TRUE(l->ok) << c.version << ": " << l->error;
        const VectorSubShape& s = l->sprite.m_vector->shapes[0].groups[0].subShapes[0];
        EXPECT_EQ(s.fillPoints, (std::vector<float>{0, 0, 200, 0, 0, 200})) << c.version;
        EXPECT_EQ(s.lineTriangles.size(), 3u) << c.version;
        EXPECT_EQ(s.fillFringeEdges.size(), c.fillFringes) << c.version;
        EXPECT_EQ(s.lineFringeEdges.size(), c.lineFringes) << c.version;
        // The item's colours are kept as red, green, blue, alpha; the fringe add has no red.
        const VectorItem& it = l->sprite.m_vector->frames[0].items[0];
        EXPECT_EQ(std::vector<int32_t>(it.multiply, it.multiply + 4), (std::vector<int32_t>{3, 2, 1, 4}));
        EXPECT_EQ(std::vector<int32_t>(it.fringeAdd, it.fringeAdd + 4), (std::vector<int32_t>{0, 6, 5, 8}));
    }
}

TEST(VectorPayload, BitmapFillsSeeOnlyEarlierBitmaps) {
    VectorEntryData bitmap;
    bitmap.kind = 2;
    bitmap.id = 7;
    bitmap.entry_index = 0;
    VectorEntryData shape = Triangle(1);
    VectorFillData fill;
    fill.kind = 3;
    fill.bitmap_id = 7;
    shape.groups[0].fills = {fill};
    VectorPayload p = OneFrame(8);
    // With the shape first, id 7 is not known yet when its fill is read. The load still succeeds
    // and the fill keeps -1; with the order turned round it gets index 0, not the id.
    p.entries = {shape, bitmap};
    std::unique_ptr<Loaded> l = Load(write_vector_payload(p));
    ASSERT_TRUE(l->ok) << l->error;
    EXPECT_EQ(l->sprite.m_vector->shapes[0].groups[0].fills[0].bitmapIndex, -1);
    p.entries = {bitmap, shape};
    l = Load(write_vector_payload(p));
    ASSERT_TRUE(l->ok) << l->error;
    EXPECT_EQ(l->sprite.m_vector->shapes[1].groups[0].fills[0].bitmapIndex, 0);
    EXPECT_EQ(l->sprite.m_vector->shapes[0].entryIndex, 0);
}

TEST(VectorPayload, SizeBoxAndRadiusWithoutMasks) {
    VectorPayload p = OneFrame(8);
    p.left = -200, p.top = -100, p.right = 2014, p.bottom = 1004;  // right 100.7, bottom 50.2
    std::unique_ptr<Loaded> l = Load(write_vector_payload(p), 10, 5);
    ASSERT_TRUE(l->ok) << l->error;
    const CSprite& s = l->sprite;
    // The size is the right and bottom edge cut down to whole pixels, 100.7 to 100 and 50.2 to 50.
    // The negative left edge does not widen it, and the box keeps the fractions.
    EXPECT_EQ(s.m_width, 100);
    EXPECT_EQ(s.m_height, 50);
    EXPECT_EQ(s.m_collisionKind, 0);
    EXPECT_FLOAT_EQ(s.m_bbox.left, -10);
    EXPECT_FLOAT_EQ(s.m_bbox.bottom, 50.2f);
    EXPECT_EQ(s.m_originX, 10);
    EXPECT_EQ(s.m_frameCount, 1);
    // The radius is the distance from the origin to the bottom right corner: 90.7 across and 45.2
    // down give 101.3, stored as 101.
    EXPECT_EQ(s.m_cullRadius, int32_t(std::hypot(100.7 - 10, 50.2 - 5)));
    EXPECT_TRUE(s.m_generatedMasks.empty());
}

TEST(VectorPayload, MasksFromRunsTakeExactlyTheWidthPerRow) {
    VectorPayload p = OneFrame(8);
    p.mask_width = 10, p.mask_height = 2;
    p.masks.push_back(vector_mask_runs({"#.#.#.#.##", "##########"}));
    p.masks.push_back({0x83});  // four solid bits, then the data ends
    // One frame for each of the two masks.
    p.frames.push_back(p.frames[0]);
    std::unique_ptr<Loaded> l = Load(write_vector_payload(p));
    ASSERT_TRUE(l->ok) << l->error;
    const CSprite& s = l->sprite;
    // The mask's width replaces the 100 pixels that the right edge would give.
    EXPECT_EQ(s.m_width, 10);
    EXPECT_EQ(s.m_collisionKind, 1);
    ASSERT_EQ(s.m_generatedMasks.size(), 2u);
    // Ten pixels take two bytes per row, leftmost pixel in the top bit: "#.#.#.#." is 0xAA, and
    // the last "##" is 0xC0 with six unused bits. Each row starts on a new byte.
    EXPECT_EQ(s.m_generatedMasks[0], (std::vector<uint8_t>{0xAA, 0xC0, 0xFF, 0xC0}));
    // Runs that end early are not an error: the pixels without data stay empty.
    EXPECT_EQ(s.m_generatedMasks[1], (std::vector<uint8_t>{0xF0, 0x00, 0x00, 0x00}));
    // A sprite of the game data that is not precise gets no masks.
    CSprite fromData;
    fromData.m_loadedFromData = true;
    fromData.m_collisionKind = 0;
    const std::vector<uint8_t> block = write_vector_payload(p);
    ASSERT_TRUE(Sprite_LoadVectorData(&fromData, block.data(), block.size(), 0, 0));
    EXPECT_TRUE(fromData.m_generatedMasks.empty());
}

TEST(VectorPayload, TrianglesNamingMissingPointsAreDropped) {
    VectorPayload p = OneFrame(8);
    VectorSubShapeData& s = p.entries[0].groups[0].sub_shapes[0];
    // With points 0 to 2, the middle triangle names a missing point 3 and is dropped whole, while
    // the triangles around it stay in order.
    s.fill_triangles = {0, 1, 2, 0, 1, 3, 2, 1, 0};
    s.line_triangles = {9, 9, 9};
    s.fill_fringe_edges = {0, 1, 1, 5};
    std::unique_ptr<Loaded> l = Load(write_vector_payload(p));
    ASSERT_TRUE(l->ok) << l->error;
    const VectorSubShape& got = l->sprite.m_vector->shapes[0].groups[0].subShapes[0];
    EXPECT_EQ(got.fillTriangles, (std::vector<uint16_t>{0, 1, 2, 2, 1, 0}));
    EXPECT_TRUE(got.lineTriangles.empty());
    EXPECT_EQ(got.fillFringeEdges, (std::vector<uint16_t>{0, 1}));
    // Whole primitives are counted, not single indices: one fill triangle, one line triangle and
    // one fringe edge.
    EXPECT_EQ(l->sprite.m_vector->droppedIndices, 3u);
}

// Overwrites the word at a byte offset.
void Poke(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

TEST(VectorPayload, CountsBeyondTheBlockAreRefused) {
    const std::vector<uint8_t> good = write_vector_payload(OneFrame(8));
    // Word offsets: 0 header, 1 version, 2 entry count, 3 kind, 4 id, 5-8 bounds, 9 groups,
    // 10-12 group counts, 13.. fill (2 words), line colour, sub-shape header at 16.
    const struct {
        size_t word;
        uint32_t value;
        const char* error;
    } cases[] = {
        {0, 0x80001000u, "the JPEG tables run past the block"},
        {2, 0x40000000u, "the shape list is longer than the block"},
        {9, 0xFFFFFFFFu, "a shape's group count exceeds the block"},
        {12, 100000, "a style group's counts exceed the block"},
        {16 + 3, 0x10000000u, "a sub-shape's counts exceed the block"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        Poke(bad, c.word * 4, c.value);
        std::unique_ptr<Loaded> l = Load(bad);
        EXPECT_FALSE(l->ok) << c.word;
        EXPECT_EQ(l->error, c.error) << c.word;
        EXPECT_EQ(l->sprite.m_vector, nullptr);
    }
    // Each shorter block, from the empty one up in steps of a word, must be refused, so nothing at
    // the end of the block is optional.
    for (size_t cut = 0; cut < good.size(); cut += 4) {
        const std::vector<uint8_t> part(good.begin(), good.begin() + long(cut));
        EXPECT_FALSE(Load(part)->ok) << "cut at " << cut;
    }
}

TEST(VectorPayload, MutatedBlocksNeverCrash) {
    // Version 6 carries both kinds of fringes, so mutations can reach those lists as well.
    VectorPayload p = OneFrame(6);
    VectorEntryData bitmap;
    bitmap.kind = 2, bitmap.id = 3, bitmap.format = 5, bitmap.width = 2, bitmap.height = 2;
    bitmap.block1 = {0, 1, 0, 0, 1, 0, 0, 0};
    bitmap.block3 = {255, 0, 0, 255, 0, 255, 0, 255};
    // The bitmap goes in front, which moves the triangle to entries[1], where the gradient is
    // added below.
    p.entries.insert(p.entries.begin(), bitmap);
    VectorFillData gradient;
    gradient.kind = 2;
    gradient.stops = {{0, 0xFF000000u}, {255, 0xFFFFFFFFu}};
    p.entries[1].groups[0].fills.push_back(gradient);
    p.mask_width = 4, p.mask_height = 4;
    p.masks.push_back(vector_mask_runs({"####", "#..#", "#..#", "####"}));
    const std::vector<uint8_t> good = write_vector_payload(p);
    // The unchanged block has to load, or the rounds below would exercise nothing but refusals.
    ASSERT_TRUE(Load(good)->ok);
    // The fixed seed makes a failing round repeat on the next run.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bad = good;
        const int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % bad.size();
            switch (rng() % 3) {
                case 0: bad[at] = uint8_t(rng()); break;
                // Poke writes four bytes, so the offset is rounded down to the start of a word,
                // which stays inside a block whose length is a multiple of four.
                case 1: Poke(bad, at & ~size_t(3), rng()); break;
                // Small numbers pass as believable kinds and counts, so they get further into the
                // reader than random words do.
                default: Poke(bad, at & ~size_t(3), uint32_t(rng() % 8)); break;
            }
        }
        if (rng() % 4 == 0) bad.resize(rng() % bad.size());
        std::unique_ptr<Loaded> l = Load(bad);
        if (l->ok) {
            // Whatever was read keeps its promises.
            for (const VectorShapeEntry& e : l->sprite.m_vector->shapes)
                for (const VectorStyleGroup& g : e.groups)
                    for (const VectorSubShape& s : g.subShapes)
                        for (uint16_t i : s.fillTriangles) ASSERT_LT(i, s.fillPoints.size() / 2);
        }
    }
}

TEST(VectorGradient, ColourRamp) {
    VectorFillStyle g;
    g.kind = VECTOR_FILL_GRADIENT;
    // A gradient without stops gives 0, and one with a single stop gives that stop's colour on
    // both sides of it.
    EXPECT_EQ(VectorGradient_ColourAt(g, 10), 0u);
    g.stops = {{100, 0xFF0000FFu}};
    EXPECT_EQ(VectorGradient_ColourAt(g, 0), 0xFF0000FFu);
    EXPECT_EQ(VectorGradient_ColourAt(g, 200), 0xFF0000FFu);
    g.stops = {{0, 0x00000000u}, {255, 0xFFFFFFFFu}};
    EXPECT_EQ(VectorGradient_ColourAt(g, 0), 0x00000000u);
    // By the weight worked out below, the last stop gets (255 << 8) / 255 = 256, a full share, so
    // the end colour comes out exact.
    EXPECT_EQ(VectorGradient_ColourAt(g, 255), 0xFFFFFFFFu);
    // Halfway: weight (127 << 8) / 255 = 127 of 256.
    EXPECT_EQ(VectorGradient_ColourAt(g, 127) & 0xFF, uint32_t((127 * 255) >> 8));
    // Past the last stop its colour is held.
    EXPECT_EQ(VectorGradient_ColourAt(g, 999), 0xFFFFFFFFu);
}

TEST(VectorPayload, TheSpriteChunkReadsTheBlock) {
    // This test has no fixture, so it empties the global table itself to find its sprite in slot
    // 0, and frees the table at the end.
    Sprite_ClearAll();
    SpriteEntry vec;
    vec.name = "spr_vec";
    vec.type = 1;
    vec.collision_kind = 1;
    vec.origin_x = 4;
    vec.vector_data = write_vector_payload(OneFrame(8));
    SpriteEntry broken = vec;
    broken.name = "spr_broken";
    // Twenty bytes are five words: header, version, entry count, kind and id. The block ends just
    // before the shape's bounds.
    broken.vector_data.resize(20);
    {
        SpriteFile f = WriteSprites({vec}, true);
        ASSERT_TRUE(Sprite_LoadChunk(f.chunk, f.View(), true)) << Sprite_LastLoadError();
        const CSprite* s = Sprite_Get(0);
        ASSERT_NE(s->m_vector, nullptr);
        EXPECT_EQ(s->m_frameCount, 1);
        EXPECT_EQ(s->m_originX, 4);
        EXPECT_FLOAT_EQ(s->m_bbox.right, 100);
    }
    SpriteFile f = WriteSprites({vec, broken}, true);
    // One damaged block fails the whole chunk, even though the sprite before it is good.
    EXPECT_FALSE(Sprite_LoadChunk(f.chunk, f.View(), true));
    EXPECT_NE(std::string(Sprite_LastLoadError()).find("vector"), std::string::npos) << Sprite_LastLoadError();
    Sprite_FreeAll();
}

}  // namespace
