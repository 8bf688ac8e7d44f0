// The game's own file booted: the sprite rows' mask shapes, drawn at build time, reach the loaded
// sprites bit for bit, and the collision tests of the loaded game follow them; the sequence rows
// reach the sequence table.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Function_Collision.h"
#include "GameTable.h"
#include "GameWorld.h"
#include "Facade.h"
#include "InstanceId.h"
#include "Graphics_Texture.h"
#include "Sequence.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"

namespace {

class GameOwnFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &table, &error)) << error;
        ASSERT_TRUE(world.Boot()) << world.Log();
    }
    gamedata::Table table;
    GameWorld world;
};

// Every sprite row with a mask shape: the loaded sprite's mask holds exactly the shape's pixels
// inside the bounding box, for every frame.
TEST_F(GameOwnFile, EveryShapedRowLoadsItsMask) {
    int shaped = 0;
    for (const gamedata::Row& r : table.rows("sprites")) {
        const gamedata::MaskShape shape = gamedata::MaskShapeOf(r.get("mask"));
        if (shape == gamedata::MaskShape::None) continue;
        SCOPED_TRACE(r.name);
        ++shaped;
        const CSprite* s = Sprite_Get(r.index);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_collisionKind, 1);
        const int32_t left = int32_t(s->m_bbox.left), top = int32_t(s->m_bbox.top);
        const int32_t width = int32_t(s->m_bbox.right) - left + 1, height = int32_t(s->m_bbox.bottom) - top + 1;
        for (int32_t frame = 0; frame < s->m_frameCount; ++frame) {
            const uint8_t* mask = s->GetMaskData(frame);
            ASSERT_NE(mask, nullptr);
            int wrong = 0;
            for (int32_t y = 0; y < s->m_height; ++y)
                for (int32_t x = 0; x < s->m_width; ++x) {
                    const bool bit = (mask[size_t(y) * size_t(s->MaskRowBytes()) + size_t(x >> 3)] & (0x80 >> (x & 7))) != 0;
                    const bool want = gamedata::MaskSolid(shape, x - left, y - top, width, height);
                    wrong += bit != want;
                }
            EXPECT_EQ(wrong, 0) << "frame " << frame;
        }
    }
    EXPECT_GT(shaped, 0);
}

// The slopes collide by their shape when the test is precise and by their box when not:
// the empty corner above a rising slope is free only to a precise test. The line pieces are lines
// one pixel wide, a circle's its outline.
TEST_F(GameOwnFile, ShapedPiecesCollideByTheirShape) {
    struct Case {
        const char* object;
        float x, y;  // inside the sprite, from the instance's origin (the top left corner)
        bool precise;
        bool hit;
    };
    const Case cases[] = {
        {"obj_slope_r", 1, 1, true, false},           // above the surface, at the low end
        {"obj_slope_r", 1, 1, false, true},           // the same point inside the box
        {"obj_slope_r", 30, 14, true, true},          // the solid foot at the high end
        {"obj_slope_r", 1, 15, true, true},           // the lowest row, at the low end
        {"obj_slope_l", 30, 1, true, false},          // mirrored
        {"obj_slope_l", 1, 1, true, true},
        {"obj_slope_steep_r", 2, 10, true, false},    // 16 x 16: column 2 is 3 rows high
        {"obj_slope_steep_r", 2, 14, true, true},
        {"obj_ceiling_slope_r", 1, 14, true, true},   // a ceiling: solid above its underside
        {"obj_ceiling_slope_r", 30, 14, true, false},
        {"obj_ceiling_slope_r", 30, 0, true, true},
        {"obj_track_h", 5, 7, true, true},
        {"obj_track_h", 5, 8, true, false},
        {"obj_track_v", 7, 5, true, true},
        {"obj_track_v", 8, 5, true, false},
        {"obj_track_dia_r", 0, 15, true, true},       // rising to the right, corner to corner
        {"obj_track_dia_r", 15, 0, true, true},
        {"obj_track_dia_r", 0, 0, true, false},
        {"obj_track_dia_l", 0, 0, true, true},
        {"obj_track_circle", 32, 0, true, true},      // the outline's top and left
        {"obj_track_circle", 0, 32, true, true},
        {"obj_track_circle", 32, 1, true, false},     // just inside it
        {"obj_track_circle", 32, 32, true, false},    // the middle: free to a precise test
        {"obj_track_circle", 32, 32, false, true},
        {"obj_track_circle_2x", 64, 127, true, true},
        {"obj_track_circle_2x", 64, 64, true, false},
    };
    float left = 0;  // each case its own instance, apart from the others
    for (const Case& c : cases) {
        left += 100;
        SCOPED_TRACE(std::string(c.object) + " at " + std::to_string(c.x) + "," + std::to_string(c.y) +
                     (c.precise ? " precise" : " by box"));
        const int32_t object = world.ObjectIndex(c.object);
        ASSERT_GE(object, 0);
        CInstance* slope = world.Create(left, 120, c.object);
        ASSERT_NE(slope, nullptr);
        CInstance* found = Command_CollisionPoint(nullptr, left + c.x, 120 + c.y, object, c.precise, false);
        EXPECT_EQ(found == slope, c.hit);
    }
}

// Every sequence row is in the booted game at its index, with its length and one moment
// keyframe per moment of the row, each naming its function.
TEST_F(GameOwnFile, SequenceRowsAreInTheGame) {
    ASSERT_FALSE(table.rows("sequences").empty());
    for (const gamedata::Row& r : table.rows("sequences")) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Sequence_FindByName(r.name.c_str()), r.index);
        const CSequence* s = Sequence_Get(r.index);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->length, float(std::stoi(r.get("length", "60"))));
        std::vector<gamedata::SequenceMoment> calls;
        ASSERT_TRUE(gamedata::ParseSequenceMoments(r.get("moments"), &calls));
        ASSERT_EQ(s->moments.store.Count(), int32_t(calls.size()));
        for (size_t i = 0; i < calls.size(); ++i)
            EXPECT_FLOAT_EQ(s->moments.store.At(int32_t(i)).time, float(calls[i].step));
    }
}

// The hero's masks, as loaded, from his origin: under his picture (16 wide, centred on x), feet on
// row 15 in every form; the small forms 16 rows tall, the big ones 32.
TEST_F(GameOwnFile, TheHerosMasksSitUnderHisPicture) {
    struct Case {
        const char* sprite;
        int32_t left, top, right, bottom;
    };
    const Case cases[] = {
        {"spr_mask_small", -8, 0, 7, 15},
        {"spr_player_mask_small", -8, 0, 7, 15},
        {"spr_mask_big", -8, -16, 7, 15},
        {"spr_player_mask_big", -8, -16, 7, 15},
        {"spr_tavro_powerdown", -8, -16, 7, 15},  // his picture, for the width and the feet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        const CSprite* s = Sprite_Get(Sprite_FindByName(c.sprite));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(int32_t(s->m_bbox.left) - s->m_originX, c.left);
        EXPECT_EQ(int32_t(s->m_bbox.top) - s->m_originY, c.top);
        EXPECT_EQ(int32_t(s->m_bbox.right) - s->m_originX, c.right);
        EXPECT_EQ(int32_t(s->m_bbox.bottom) - s->m_originY, c.bottom);
    }
}

// Every pose of the five heroes in their small and big forms, their growing and shrinking and
// their death, as loaded: centred on x over the masks, feet on row 15 from the origin.
TEST_F(GameOwnFile, EveryHeroPoseStandsOverHisMasks) {
    int poses = 0;
    for (const gamedata::Row& r : table.rows("sprites")) {
        const std::string& name = r.name;
        bool hero = false;
        for (const char* who : {"spr_tavro_", "spr_oskel_", "spr_bramb_", "spr_selva_", "spr_pavik_"})
            hero = hero || name.rfind(who, 0) == 0;
        const std::string form = hero ? name.substr(10) : "";
        if (!(form.rfind("small_", 0) == 0 || form.rfind("big_", 0) == 0 || form == "grow" || form == "shrink" ||
              form == "dead"))
            continue;
        SCOPED_TRACE(name);
        ++poses;
        const CSprite* s = Sprite_Get(r.index);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_width, 16);
        EXPECT_EQ(s->m_originX, 8);
        EXPECT_EQ(s->m_height - 1 - s->m_originY, 15);
    }
    EXPECT_GT(poses, 150);
}
}  // namespace

// A picture read across its whole texture (a lookup table, or one bound without its texture
// coordinates) has each frame alone on a texture of its own, from its corner; the others share.
TEST_F(GameOwnFile, PicturesReadWholeSitAloneOnTheirPages) {
    const CSprite* shared = Sprite_Get(Sprite_FindByName("spr_semisolid"));
    ASSERT_NE(shared, nullptr);
    const int16_t sharedPage = shared->GetFrameEntry(0)->texture;
    std::vector<int16_t> seen;
    int alone = 0;
    for (const gamedata::Row& r : table.rows("sprites")) {
        if (r.get("page") != "alone" && r.get("screen") != "lookup") continue;
        SCOPED_TRACE(r.name);
        const CSprite* s = Sprite_Get(r.index);
        ASSERT_NE(s, nullptr);
        for (int32_t frame = 0; frame < s->m_frameCount; ++frame) {
            const TexturePageEntry* e = s->GetFrameEntry(frame);
            ASSERT_NE(e, nullptr);
            EXPECT_NE(e->texture, sharedPage) << "frame " << frame;
            EXPECT_EQ(std::count(seen.begin(), seen.end(), e->texture), 0) << "frame " << frame;
            EXPECT_EQ(e->x, 0);
            EXPECT_EQ(e->y, 0);
            seen.push_back(e->texture);
            ++alone;
        }
    }
    // the 12 lookup tables, the distortion bubble's shape and map (4 frames each), the water pattern
    EXPECT_GE(alone, 12 + 4 + 4 + 1);
}

// The effects that draw their own picture, which nothing that makes them gives them, have one in
// the game as it ships, so they show rather than stopping the game on a missing sprite: the POW
// and item rings, the notes, the thrown brick's cloud, the spin kill's star and smoke, the
// palace's shard, and the debris piece, whose own picture the jumping walker's burst shows. (The
// tests' file gives them a picture of its own, which hid this.)
TEST(GameShippedFile, EffectsThatDrawThemselvesHaveTheirPictures) {
    ShippedGameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const struct {
        const char* object;
        const char* sprite;
    } effects[] = {{"obj_ring_pow", "spr_ring_pow"}, {"obj_ring", "spr_ring"},           {"obj_note", "spr_note"},
                   {"obj_cloud", "spr_cloud"},       {"obj_spinstar", "spr_spinstar"}, {"obj_spinsmoke", "spr_spinsmoke"},
                   {"obj_shard_switch", "spr_shard_switch"}, {"obj_shard", "spr_439"}};
    for (const auto& e : effects) {
        CInstance* made = world.Create(160, 120, e.object);
        ASSERT_NE(made, nullptr) << e.object;
        const int32_t sprite = int32_t(txl::Of(Id(made)).sprite_index.Real());
        EXPECT_NE(Sprite_Get(sprite), nullptr) << e.object;
        EXPECT_EQ(sprite, Sprite_FindByName(e.sprite)) << e.object;
    }
    world.Step(2);  // drawn twice without an error
    EXPECT_EQ(world.Log().find("non-existing sprite"), std::string::npos) << world.Log();
}

namespace {
// The built-ins the tide test calls by name, for the program's life as the finder's are: made and
// gone within the test, they left the next boot of the game unable to resolve its scripts.
txl::Builtin kRoomGoto{"room_goto"}, kAssetIndex{"asset_get_index"}, kInstanceNumber{"instance_number"},
    kInstanceFind{"instance_find"}, kVariableGet{"variable_instance_get"}, kActivateAll{"instance_activate_all"};
}  // namespace

// A tide trigger sends every tide of its room to its own height, 0 (the room's top) unless its
// room gives it one: in each room that holds triggers, each has one below the room's top once the
// room has begun (the tropics' flats were flooded to the sky, its additive water lighting it).
TEST(GameShippedFile, TideTriggersSendTheirTidesBelowTheRoomsTop) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &table, &error)) << error;
    std::set<std::string> rooms;
    for (const gamedata::Row& i : table.rows("instances"))
        if (i.get("object") == "obj_tideflow") rooms.insert(i.get("room"));
    ASSERT_FALSE(rooms.empty()) << "the tropics' flats";
    ShippedGameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(12);  // the controller has set the game up
    const Value trigger = kAssetIndex(Value("obj_tideflow"));
    for (const std::string& room : rooms) {
        SCOPED_TRACE(room);
        kRoomGoto(kAssetIndex(Value(room.c_str())));
        world.Step(2);
        kActivateAll();  // those out of view are put to sleep
        const int triggers = kInstanceNumber(trigger).Int();
        EXPECT_GT(triggers, 0);
        for (int n = 0; n < triggers; ++n)
            EXPECT_GT(kVariableGet({kInstanceFind({trigger, Value(n)}), Value("dest_y")}).Real(), 0) << "trigger " << n;
    }
}
