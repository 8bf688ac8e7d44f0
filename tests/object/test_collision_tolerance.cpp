// In compatibility mode the shape and instance tests give a box's right and bottom edges a pixel of
// slack: every query kind, answered through the collision index or not, meets a box that lies
// within that pixel and misses one just past it.
#include "Collision_Geometry.h"
#include "Function_Collision.h"
#include "GameChunks.h"
#include "Game_Options.h"
#include "Object_Collision.h"
#include "ReplacedNeed.h"
#include "TestWorld.h"
#include "WorldList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {
namespace tolerance {

// Sprite 0: a 16 x 16 box, its origin at the top left, rounded to whole pixels. Sprite 1: the
// same size, nine-sliced, whose box is never rounded: a collider standing between pixels.
bool ToleranceSprite(int32_t sprite, CollisionSpriteInfo* out) {
    if (sprite == 0) *out = CollisionSpriteInfo{1, 0, 0, 15, 15, 0, 0, 0, false, {}};
    else if (sprite == 1) *out = CollisionSpriteInfo{1, 0, 0, 15, 15, 0, 0, 0, true, {0, 0, 16, 16}};
    else return false;
    return true;
}

void WriteCompatibleOptions(datafile::DataFileWriter& w) {
    datafile::Options o;
    o.bits |= uint64_t(1) << 27;
    datafile::write_options(w, o);
}

std::vector<int32_t>& Appended() {
    static std::vector<int32_t> ids;
    return ids;
}

// The block of obj_target stands at (100, 100), its box 100..115 both ways; self (obj_hitter,
// the nine-sliced sprite) waits far away.
struct Scene {
    CInstance* self;
    CInstance* block;
    int32_t target;
    int32_t list;  // instance_place_list's
};

bool Holds(const CollisionHits& hits, const CInstance* i) { return std::find(hits.begin(), hits.end(), i) != hits.end(); }

struct ToleranceCase {
    const char* query;
    // Whether the query asked at `at` meets the block.
    std::function<bool(Scene&, float at)> meets;
    float inside, outside;  // `at` just within the slack and just past it
};

std::vector<ToleranceCase> Cases() {
    return {
        {"collision_rectangle past the right edge",
         [](Scene& s, float at) { return Command_CollisionRectangle(nullptr, at, 100, at + 4, 115, s.target, false, false) == s.block; },
         115.066f, 116.0f},
        {"collision_rectangle below the bottom edge",
         [](Scene& s, float at) { return Command_CollisionRectangle(nullptr, 100, at, 115, at + 4, s.target, false, false) == s.block; },
         115.99f, 116.0f},
        {"collision_rectangle_list",
         [](Scene& s, float at) {
             CollisionHits hits;
             Command_CollisionRectangle(nullptr, at, 100, at, 115, s.target, false, false, &hits);
             return Holds(hits, s.block);
         },
         115.066f, 116.0f},
        {"collision_point", [](Scene& s, float at) { return Command_CollisionPoint(nullptr, at, 107, s.target, false, false) == s.block; },
         115.99f, 116.0f},
        {"collision_point_list",
         [](Scene& s, float at) {
             CollisionHits hits;
             Command_CollisionPoint(nullptr, 107, at, s.target, false, false, &hits);
             return Holds(hits, s.block);
         },
         115.99f, 116.0f},
        {"instance_position", [](Scene& s, float at) { return Command_InstancePosition(at, at, s.target) == s.block; },
         115.99f, 116.0f},
        {"collision_line",
         [](Scene& s, float at) { return Command_CollisionLine(nullptr, at, 90, at, 130, s.target, false, false) == s.block; },
         115.99f, 116.0f},
        {"collision_line_list",
         [](Scene& s, float at) {
             CollisionHits hits;
             Command_CollisionLine(nullptr, 90, at, 130, at, s.target, false, false, &hits);
             return Holds(hits, s.block);
         },
         115.99f, 116.0f},
        // collision_circle asks the ellipse in its square.
        {"collision_circle",
         [](Scene& s, float at) { return Command_CollisionEllipse(nullptr, at, 102, at + 10, 112, s.target, false, false) == s.block; },
         115.99f, 116.0f},
        {"collision_ellipse_list",
         [](Scene& s, float at) {
             CollisionHits hits;
             Command_CollisionEllipse(nullptr, 102, at, 112, at + 6, s.target, false, false, &hits);
             return Holds(hits, s.block);
         },
         115.99f, 116.0f},
        // Self's unrounded box against the block's, from each side: self's left edge past the
        // block's right, self's right edge short of the block's left.
        {"instance_place to the right", [](Scene& s, float at) { return Command_InstancePlace(s.self, at, 104, s.target) == s.block; },
         115.99f, 116.0f},
        {"instance_place to the left",
         [](Scene& s, float at) { return Command_InstancePlace(s.self, at - 16, 104, s.target) == s.block; }, 99.01f, 99.0f},
        {"place_meeting below",
         [](Scene& s, float at) { return Command_InstancePlace(s.self, 104, at, s.target) != nullptr; }, 115.99f, 116.0f},
        {"place_meeting above",
         [](Scene& s, float at) { return Command_InstancePlace(s.self, 104, at - 16, s.target) != nullptr; }, 99.01f, 99.0f},
        {"place_empty", [](Scene& s, float at) { return !Command_PlaceEmpty(s.self, at, 104, s.target); }, 115.99f, 116.0f},
        {"place_free", [](Scene& s, float at) { return !Command_PlaceFree(s.self, at - 16, 104); }, 99.01f, 99.0f},
        {"instance_place_list",
         [](Scene& s, float at) {
             CollisionHits hits;
             Command_InstancePlace(s.self, at, 104, s.target, &hits);
             return Holds(hits, s.block);
         },
         115.99f, 116.0f},
        // Asked where self stands, the list form answers from the index at once.
        {"instance_place_list where self stands",
         [](Scene& s, float at) {
             s.self->SetPosition(at - 16, 104);
             Appended().clear();
             Command_InstancePlaceList(s.self, s.self->m_x, s.self->m_y, s.target, s.list, false);
             return std::find(Appended().begin(), Appended().end(), s.block->m_id) != Appended().end();
         },
         99.01f, 99.0f},
    };
}

void PrintTo(const ToleranceCase& c, std::ostream* os) { *os << c.query; }

class CollisionTolerance : public ::testing::TestWithParam<ToleranceCase> {
protected:
    void TearDown() override {
        g_Options.legacyCollisionRects = false;
        g_CollisionCompatibility = false;
        Appended().clear();
    }
};

TEST_P(CollisionTolerance, MeetsWithinThePixelOfSlackAndNotPastIt) {
    const ToleranceCase& c = GetParam();
    WorldObject target{"obj_target"};
    target.solid = true;  // for place_free
    TestWorld world({WorldObject{"obj_hitter"}, target, WorldObject{"obj_wall"}});
    world.AddChunks(WriteCompatibleOptions);
    ASSERT_TRUE(world.Boot()) << world.Log();
    // Put in once the wiring is: the program's sprites give no collider between pixels.
    const NeedFault<Collision_SpriteServices, &CollisionSpriteServices::spriteInfo> spriteInfo{ToleranceSprite};
    ASSERT_TRUE(g_CollisionCompatibility);
    const WorldList list;
    const NeedObserver<Collision_ListServices, &CollisionListServices::appendRefs> appends{
        [](int32_t, uint32_t, const int32_t* ids, int32_t count) { Appended().insert(Appended().end(), ids, ids + count); }};
    Scene s{world.Create(-200, -200, "obj_hitter"), world.Create(100, 100, "obj_target"), world.ObjectIndex("obj_target"), list.Id()};
    s.self->SetSpriteIndex(1);
    s.block->SetSpriteIndex(0);
    CInstance_UpdateBoundingBox(s.block);
    ASSERT_EQ(s.block->m_bboxRight, 115.0f);
    ASSERT_EQ(s.block->m_bboxBottom, 115.0f);
    // Asked twice each: the first question of an object lets its instances into the index, and
    // the later ones are answered from it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(c.meets(s, c.inside)) << c.query << " at " << c.inside;
        EXPECT_FALSE(c.meets(s, c.outside)) << c.query << " at " << c.outside;
    }
}

std::string CaseName(const ::testing::TestParamInfo<ToleranceCase>& info) {
    std::string name;
    for (const char* p = info.param.query; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(QueryKinds, CollisionTolerance, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace tolerance
}  // namespace
