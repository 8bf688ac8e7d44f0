// Collision events end to end: instances of a booted runner enter the collision index through
// their boxes, and the frame loop's collision phase runs the events written through the façade.
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Code_Record.h"
#include "CollisionGame.h"
#include "BoxSprite.h"
#include "CollisionIndex.h"
#include "Function_Collision.h"
#include "Function_Math.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "ReplacedNeed.h"
#include "Run_State.h"
#include "TestWorld.h"
#include "WorldList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kBlockSprite = 0;
// Sprite 0 of every world here: a 16 x 16 block with its origin at the top left.
const BoxSpriteShape kBlock{"spr_block"};

// What the collision code should read of a sprite written so.
CollisionSpriteInfo InfoOf(const BoxSpriteShape& s) {
    return CollisionSpriteInfo{s.frames, s.left, s.top, s.right, s.bottom, float(s.originX), float(s.originY), s.kind,
                               false, {}};
}

// The instances the game's index finds for a box, in the order it finds them.
std::vector<CInstance*> IndexAnswer(const RTreeRect& q) {
    std::vector<CInstance*> got;
    Collision_SearchIndex(
        q.minX, q.minY, q.maxX, q.maxY,
        [](CInstance* i, void* context) {
            static_cast<std::vector<CInstance*>*>(context)->push_back(i);
            return true;
        },
        &got);
    return got;
}

class CollisionWorld : public ::testing::Test {
protected:
    // The world's sprites in slot order: a fixture of other sprites names its own.
    virtual std::vector<BoxSpriteShape> Sprites() const { return {kBlock}; }
    void SetUp() override {
        WorldObject wall{"obj_wall"};
        wall.solid = true;
        BootWith({WorldObject{"obj_hitter"}, WorldObject{"obj_target"}, wall});
    }
    void BootWith(std::vector<WorldObject> objects) {
        Collisions() = CollisionLog{};
        world = std::make_unique<TestWorld>(std::move(objects));
        world->AddChunks([sprites = Sprites()](datafile::DataFileWriter& w) { WriteBoxSprites(w, sprites); });
        ASSERT_TRUE(world->Boot()) << world->Log();
    }
    void TearDown() override {
        world.reset();
    }
    CInstance* Block(float x, float y, const char* object) {
        CInstance* i = world->Create(x, y, object);
        i->SetSpriteIndex(kBlockSprite);
        return i;
    }
    // Groups of two hitters overlapping each other and a target each, 40 apart; with a wall,
    // each group's wall meets both hitters and not the target.
    void PlaceGroups(int groups, bool walls) {
        for (int k = 0; k < groups; ++k) {
            Block(40.0f * k, 0, "obj_hitter");
            Block(40.0f * k + 4, 0, "obj_hitter");
            Block(40.0f * k + 8, 8, "obj_target");
            if (walls) Block(40.0f * k + 12, -8, "obj_wall");
        }
    }
    std::unique_ptr<TestWorld> world;
};

TEST_F(CollisionWorld, OverlappingInstancesRunTheCollisionEventOncePerStep) {
    CInstance* hitter = Block(0, 0, "obj_hitter");
    CInstance* target = Block(8, 8, "obj_target");
    world->Step(3);
    EXPECT_EQ(Collisions().hits, 3);
    EXPECT_EQ(Collisions().lastOther, target->m_id);
    EXPECT_EQ(hitter->m_bboxRight, 16);

    // Apart: the contact ends with the next phase.
    target->SetPosition(100, 100);
    world->Step(2);
    EXPECT_EQ(Collisions().hits, 3);
}

// A crowd whose pair search meets wanted and unwanted object pairs in turn: hitters overlap each
// other (no event between them) and a target each (an event), so each hitter's target counts alone.
TEST_F(CollisionWorld, ACrowdRunsTheEventsOfItsWantedPairsOnly) {
    constexpr int kGroups = 10;
    PlaceGroups(kGroups, false);
    world->Step(2);
    EXPECT_EQ(Collisions().hits, 2 * 2 * kGroups);
    EXPECT_EQ(Collisions().wallHits, 0);
}

// A crowd whose pairs mix several pairs of objects, both ways round, in turn: each pair still runs
// its own objects' events, whichever pairs came before it.
TEST_F(CollisionWorld, ACrowdOfMixedObjectPairsRunsEachPairsOwnEvents) {
    constexpr int kGroups = 10;
    PlaceGroups(kGroups, true);
    world->Step(2);
    EXPECT_EQ(Collisions().hits, 2 * 2 * kGroups);
    EXPECT_EQ(Collisions().wallHits, 2 * 2 * kGroups);
}

// A crowd of more pairs of objects than the pair search keeps answers for: bystanders, each with an
// event with the next one only, overlap each other and each group's hitter, target and wall, so
// that the answers of wanted and unwanted pairs take each other's places in turn, met both ways
// round.
class CrowdOfManyObjects : public CollisionWorld {
protected:
    static constexpr int kBystanders = 7;
    void SetUp() override {
        WorldObject wall{"obj_wall"};
        wall.solid = true;
        std::vector<WorldObject> objects{WorldObject{"obj_hitter"}, WorldObject{"obj_target"}, wall};
        for (int k = 0; k < kBystanders; ++k) objects.emplace_back("obj_bystander" + std::to_string(k));
        BootWith(std::move(objects));
    }
};

TEST_F(CrowdOfManyObjects, EachPairOfObjectsIsAskedForItsOwnEvents) {
    constexpr int kGroups = 12;
    for (int g = 0; g < kGroups; ++g) {
        const float x = 40.0f * g;
        // Made in a different order in each group: the pairs of objects come in a different order.
        const std::string order[] = {"obj_hitter", "obj_target", "obj_wall"};
        for (int k = 0; k < 3; ++k) {
            const std::string& name = order[size_t(g + k) % 3];
            const float dx = name == "obj_hitter" ? 0 : name == "obj_target" ? 8 : 12;
            const float dy = name == "obj_hitter" ? 0 : name == "obj_target" ? 8 : -8;
            Block(x + dx, dy, name.c_str());
            const std::string bystander = "obj_bystander" + std::to_string((g + k) % kBystanders);
            Block(x + 2.0f * float(k), 4, bystander.c_str());
        }
        for (int k = 3; k < kBystanders; ++k)
            Block(x + 2.0f * float(k), 4, ("obj_bystander" + std::to_string((g + k) % kBystanders)).c_str());
    }
    world->Step(2);
    // Each hitter's pairs with its target and its wall, and the bystanders' ring of neighbours.
    EXPECT_EQ(Collision_Index().PairCount(), (2 + kBystanders) * kGroups);
    EXPECT_EQ(Collisions().hits, 2 * kGroups);
    EXPECT_EQ(Collisions().wallHits, 2 * kGroups);
    EXPECT_EQ(Collisions().bystanderHits, 2 * kBystanders * kGroups);
}

// An event that changes an instance's object changes which events the instance's later pairs of
// the same phase run: the first hit turns one side into an object the hitter has no event with.
struct ObjectChangeCase {
    const char* name;
    bool changeSelf;
    std::vector<std::pair<float, float>> hitters, targets;
    int32_t hitsWithoutChange, hitsWithChange;
};

TEST_F(CollisionWorld, AnObjectChangedByAnEventDecidesTheEventsOfItsLaterPairs) {
    const ObjectChangeCase cases[] = {
        // Two hitters on one target: the target, now a hitter, is no target for the second.
        {"the other", false, {{0, 0}, {4, 0}}, {{8, 8}}, 2, 1},
        // One hitter on two targets: the hitter, now a target, has no event with the second.
        {"self", true, {{0, 0}}, {{8, 8}, {-8, 8}}, 2, 1},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].name);
        std::vector<CInstance*> made;
        for (auto [x, y] : cases[c].hitters) made.push_back(Block(x, y + 100, "obj_hitter"));
        for (auto [x, y] : cases[c].targets) made.push_back(Block(x, y + 100, "obj_target"));
        Collisions() = CollisionLog{};
        world->Step(1);
        EXPECT_EQ(Collisions().hits, cases[c].hitsWithoutChange);
        Collisions() = CollisionLog{};
        Collisions().changeInto = cases[c].changeSelf ? kTarget : kHitter;
        Collisions().changeSelf = cases[c].changeSelf;
        Collisions().changedSprite = kBlockSprite;
        world->Step(1);
        EXPECT_EQ(Collisions().hits, cases[c].hitsWithChange);
        // Out of the way of the next case.
        for (CInstance* i : made) i->SetPosition(i->m_x + 10000.0f * float(c + 1), i->m_y);
    }
}

// Each collision event sees itself in the current-event globals; the phase leaves them as it found
// them, and a room change asked for by one event stops the events of the pairs after it.
TEST_F(CollisionWorld, CollisionEventsSetTheEventGlobalsAndStopAtARoomChange) {
    Block(0, 0, "obj_hitter");
    Block(4, 0, "obj_hitter");
    Block(8, 8, "obj_target");
    g_CurrentEventType = 77;
    g_CurrentEventObject = 78;
    g_CurrentEventNumber = 79;
    Event_DispatchCollisions();
    EXPECT_EQ(Collisions().hits, 2);
    EXPECT_EQ(Collisions().seenType, EVENT_COLLISION);
    EXPECT_EQ(Collisions().seenObject, kHitter);
    EXPECT_EQ(Collisions().seenNumber, kTarget);
    EXPECT_EQ(g_CurrentEventType, 77);
    EXPECT_EQ(g_CurrentEventObject, 78);
    EXPECT_EQ(g_CurrentEventNumber, 79);

    Collisions() = CollisionLog{};
    Collisions().roomAtFirstHit = 0;
    Event_DispatchCollisions();
    Command_SetPendingRoom(-1);
    EXPECT_EQ(Collisions().hits, 1);
}

// With code switched off a phase runs no collision event, though the pairs' events are found;
// the next phase, with code on, runs them.
TEST_F(CollisionWorld, WithCodeSwitchedOffACollisionPhaseRunsNoEvent) {
    Block(0, 0, "obj_hitter");
    Block(4, 0, "obj_hitter");
    Block(8, 8, "obj_target");
    g_RunCode = false;
    Event_DispatchCollisions();
    g_RunCode = true;
    EXPECT_EQ(Collisions().hits, 0);
    Event_DispatchCollisions();
    EXPECT_EQ(Collisions().hits, 2);
}

TEST_F(CollisionWorld, ARebuiltIndexHoldsTheRoomAgainAndItsContactsGoOn) {
    Block(0, 0, "obj_hitter");
    Block(8, 8, "obj_target");
    world->Step(1);
    CollisionTree_Rebuild();
    EXPECT_EQ(Collision_Index().Tree()->Count(), 2);
    EXPECT_TRUE(Collision_Index().Tree()->Validate());
    world->Step(2);
    EXPECT_EQ(Collisions().hits, 3);
}

TEST_F(CollisionWorld, BoxesThatOnlyTouchDoNotCollide) {
    Block(0, 0, "obj_hitter");
    Block(16, 0, "obj_target");
    world->Step(2);
    EXPECT_EQ(Collisions().hits, 0);
}

TEST_F(CollisionWorld, AnInstanceWithoutASpriteHasAPointBoxAndNeverCollides) {
    CInstance* hitter = world->Create(5, 6, "obj_hitter");
    Block(0, 0, "obj_target");
    world->Step(1);
    EXPECT_EQ(Collisions().hits, 0);
    EXPECT_EQ(hitter->m_bboxLeft, 5);
    EXPECT_EQ(hitter->m_bboxBottom, 6);
}

TEST_F(CollisionWorld, ASolidIsNotEnteredTheMoverGoesBackToItsPreviousPosition) {
    CInstance* hitter = Block(0, 0, "obj_hitter");
    Block(20, 0, "obj_wall");
    world->Step(1);
    Collisions().push = 10;  // into the wall
    world->Step(1);
    EXPECT_EQ(Collisions().wallHits, 1);
    EXPECT_EQ(hitter->m_x, 0);
}

// Sprites 1..3, 16 x 16 like the block: a precise mask, one without frames, and one of a kind the
// boxes answer alone.
class CollisionKinds : public CollisionWorld {
protected:
    std::vector<BoxSpriteShape> Sprites() const override {
        return {kBlock, {.name = "spr_precise", .kind = COLLISION_KIND_PRECISE}, {.name = "spr_empty", .frames = 0},
                {.name = "spr_other_kind", .kind = 7}};
    }
};

// Masks that never meet: a pair that asks them never collides.
struct MissingMasks final : ICollisionMasks {
    bool ContainsPoint(const CollisionBody&, float, float) override { return false; }
    bool OverlapsRect(const CollisionBody&, float, float, float, float) override { return false; }
    bool OverlapsLine(const CollisionBody&, float, float, float, float) override { return false; }
    bool OverlapsEllipse(const CollisionBody&, float, float, float, float) override { return false; }
    bool OverlapsBody(const CollisionBody&, const CollisionBody&, bool) override { return false; }
    bool SkeletonOverlapsBody(const CollisionBody&, const CollisionBody&) override { return false; }
};

// Masks that never meet, for one test, so that a pair answered from its boxes alone shows; the
// masks go back after it.
struct MasksThatNeverMeet {
    MissingMasks masks;
    const NeedFault<Collision_SpriteServices, &CollisionSpriteServices::masks> noMeeting{&masks};
};

// Sprites 0..3: one box of pixels 2..13 by 3..9 about the origin (8, 6), plain, precise,
// rotated-rectangle and skeleton.
const BoxSpriteShape kShapes[] = {
    {"spr_shape_plain", 16, 16, 2, 3, 13, 9, 8, 6, 0},
    {"spr_shape_precise", 16, 16, 2, 3, 13, 9, 8, 6, COLLISION_KIND_PRECISE},
    {"spr_shape_rotated", 16, 16, 2, 3, 13, 9, 8, 6, COLLISION_KIND_ROTATED_RECT},
    {"spr_shape_skeleton", 16, 16, 2, 3, 13, 9, 8, 6, COLLISION_KIND_SKELETON},
};
class CollisionShapes : public CollisionWorld {
protected:
    std::vector<BoxSpriteShape> Sprites() const override { return {std::begin(kShapes), std::end(kShapes)}; }
};

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// A moved instance's refreshed box is its collision sprite's box at its pose, in both rounding
// modes, whatever the pose: scaled, mirrored, turned, and not a number or infinite. An instance
// of a skeleton sprite without a skeleton keeps a point box. Only the precise kind marks the
// instance precise, and every refresh leaves it clean.
TEST_F(CollisionShapes, ARefreshedBoxIsTheSpritesBoxAtThePoseWhateverThePose) {
    ASSERT_NE(Collision_SpriteServices().skeletonBox, nullptr);
    // The mode goes back however the test ends.
    struct ModeGuard {
        bool saved = g_CollisionCompatibility;
        ~ModeGuard() { g_CollisionCompatibility = saved; }
    } mode;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        int32_t sprite;
        float x, y, xscale, yscale, angle;
        bool compatibility;
    };
    const Case cases[] = {
        {0, 10.25f, 20.5f, 1, 1, 0, false}, {0, 10.25f, 20.5f, 1, 1, 0, true},  {0, 10, 20, -2, 0.5f, 0, false},
        {0, 10, 20, -2, 0.5f, 0, true},     {0, 10, 20, 1, 1, -0.0f, false},    {0, 3, 4, 1.5f, 1, 45, false},
        {0, 3, 4, 1.5f, 1, 45, true},       {0, 3, 4, 1, 1, 360, false},        {1, 3.5f, 4, 1, 1, 0, false},
        {1, 3.5f, 4, 1, -1, 30, true},      {2, 3, 4, 1, 1, 30, false},         {2, 3, 4, 1, 1, 0, false},
        {3, 3, 4, 1, 1, 0, false},          {3, 3, 4, 2, 2, 30, false},         {0, nan, 4, 1, 1, 0, false},
        {0, 3, nan, 1, 1, 0, false},        {0, inf, -inf, 1, 1, 0, false},     {0, 3, 4, nan, 1, 0, false},
        {0, 3, 4, 1, inf, 0, false},        {0, 3, 4, 1, 1, nan, false},        {0, 3, 4, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        g_CollisionCompatibility = c.compatibility;
        CInstance* i = world->Create(0, 0, "obj_hitter");
        i->SetSpriteIndex(c.sprite);
        i->SetImageXScale(c.xscale);
        i->SetImageYScale(c.yscale);
        i->SetImageAngle(c.angle);
        i->SetPosition(c.x, c.y);
        CInstance_UpdateBoundingBox(i);
        const CollisionSpriteInfo sprite = InfoOf(kShapes[c.sprite]);
        const CollisionBox want = c.sprite == 3 ? CollisionBox{c.x, c.y, c.x, c.y}
                                                : Collision_ComputeBox(sprite, {c.x, c.y, c.xscale, c.yscale, c.angle},
                                                                       c.compatibility);
        const auto at = ::testing::Message() << "sprite " << c.sprite << " at " << c.x << ", " << c.y << " scale "
                                             << c.xscale << " x " << c.yscale << " angle " << c.angle << " mode "
                                             << c.compatibility;
        EXPECT_TRUE(SameBits(i->m_bboxLeft, want.left)) << at << ": left " << i->m_bboxLeft << ", not " << want.left;
        EXPECT_TRUE(SameBits(i->m_bboxTop, want.top)) << at << ": top " << i->m_bboxTop << ", not " << want.top;
        EXPECT_TRUE(SameBits(i->m_bboxRight, want.right)) << at << ": right " << i->m_bboxRight << ", not " << want.right;
        EXPECT_TRUE(SameBits(i->m_bboxBottom, want.bottom)) << at << ": bottom " << i->m_bboxBottom << ", not "
                                                           << want.bottom;
        EXPECT_EQ((i->m_instFlags & INSTANCE_PRECISE_MASK) != 0, c.sprite == 1) << at;
        EXPECT_EQ(i->m_instFlags & INSTANCE_BBOX_DIRTY, 0u) << at;
    }
    g_CollisionCompatibility = mode.saved;
    // The first row by hand: the origin 8, 6 from the pixels 2..13 by 3..9.
    CInstance* plain = world->Create(10.25f, 20.5f, "obj_hitter");
    plain->SetSpriteIndex(0);
    CInstance_UpdateBoundingBox(plain);
    EXPECT_EQ(plain->m_bboxLeft, 4.25f);
    EXPECT_EQ(plain->m_bboxTop, 17.5f);
    EXPECT_EQ(plain->m_bboxRight, 16.25f);
    EXPECT_EQ(plain->m_bboxBottom, 24.5f);
}

// Sprite 0 the block; sprite 1 a precise box of pixels 4..11 by 2..5 about the origin (8, 4), of
// two frames; none past them.
const BoxSpriteShape kBlockAndSmall[] = {kBlock, {"spr_small", 16, 16, 4, 2, 11, 5, 8, 4, COLLISION_KIND_PRECISE, 2}};
class CollisionBlockAndSmall : public CollisionWorld {
protected:
    std::vector<BoxSpriteShape> Sprites() const override {
        return {std::begin(kBlockAndSmall), std::end(kBlockAndSmall)};
    }
    // The sprite as written, if there is one of that index.
    static bool Written(int32_t sprite, CollisionSpriteInfo* out) {
        if (sprite < 0 || sprite >= int32_t(std::size(kBlockAndSmall))) return false;
        *out = InfoOf(kBlockAndSmall[sprite]);
        return true;
    }
};

// Sprite 0 the block; 1 and 3 precise 8 x 8 boxes of two and three frames; 2 a precise box of one.
class CollisionPreciseFrames : public CollisionWorld {
protected:
    std::vector<BoxSpriteShape> Sprites() const override {
        return {kBlock, {"spr_precise_two", 8, 8, 0, 0, 7, 7, 0, 0, COLLISION_KIND_PRECISE, 2},
                {"spr_precise_one", 8, 8, 0, 0, 7, 7, 0, 0, COLLISION_KIND_PRECISE, 1},
                {"spr_precise_three", 8, 8, 0, 0, 7, 7, 0, 0, COLLISION_KIND_PRECISE, 3}};
    }
};

// A collider whose collision sprite (its mask, else its sprite) is precise and animated stays on
// the collider list for the next phase, whichever colliders of the same or other sprites came
// before it; the others leave it.
TEST_F(CollisionPreciseFrames, OnlyAnimatedPreciseCollidersStayListedForTheNextPhase) {
    struct Made {
        int32_t sprite, mask;
        bool stays;
    };
    const Made made[] = {{1, -1, true},  {1, -1, true},  {2, -1, false}, {2, -1, false}, {1, -1, true},
                         {0, -1, false}, {3, -1, true},  {2, -1, false}, {3, -1, true},  {2, 1, true},
                         {1, 2, false},  {1, -1, true},  {0, 3, true},   {3, 0, false}};
    std::vector<CInstance*> hitters;
    for (const Made& m : made) {
        CInstance* i = world->Create(60.0f * float(hitters.size()), 0, "obj_hitter");
        i->SetSpriteIndex(m.sprite);
        if (m.mask >= 0) i->SetMaskIndex(m.mask);
        hitters.push_back(i);
    }
    world->Step(1);
    const CollisionList& colliders = Collision_Index().Colliders();
    std::vector<void*> listed;
    for (CollisionListLink* link = colliders.First(); link; link = colliders.Next(link)) listed.push_back(link->item);
    for (size_t k = 0; k < hitters.size(); ++k)
        EXPECT_EQ(std::count(listed.begin(), listed.end(), hitters[k]), made[k].stays ? 1 : 0) << "collider " << k;
}

// Wherever a refreshed box goes (a little, inside the rectangle the index holds it under, or out
// of it; mirrored; flattened to ends the wrong way round; to no number and back; with another
// sprite or a mask), the box is its collision sprite's at the pose, the index holds the instance
// once under a rectangle holding that box, and a question of the box finds it. Without a sprite
// the box is the position and the index keeps the entry where it was.
TEST_F(CollisionBlockAndSmall, TheIndexHoldsEachRefreshedBoxWhereverItGoes) {
    struct ModeGuard {
        bool saved = g_CollisionCompatibility;
        ~ModeGuard() { g_CollisionCompatibility = saved; }
    } mode;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step {
        float x, y, xscale;
        bool compatibility;
        int32_t sprite = 0, mask = -1;
    };
    const Step steps[] = {
        {100, 100, 1, false},       {101, 100.5f, 1, false},    {102.25f, 101, 1, false},  {400, 300, 1, false},
        {399, 300, -1, false},      {398, 299, -1, true},       {401, 300, 0, true},       {402, 301, 0, true},
        {nan, 300, 1, false},       {100, 100, 1, false},       {98, 99, 1, true},         {97.5f, 98.5f, 0, false},
        {-0.0f, -0.0f, 1, false},   {10, 10, 1, false, 1},      {11, 10, -2, false, 1},    {12, 10, 1, true, 0, 1},
        {13, 11, 1, false, -1, 1},  {14, 11, 1, false, -1, -1}, {15, 12, 1, false, 7, -1}, {16, 12, 1, false, 0, -1},
        {200, 150, 1, false, 1, 0},
    };
    CInstance* mover = Block(0, 0, "obj_hitter");
    for (int k = 0; k < 12; ++k) Block(float(k * 40), float(k * 25), k % 2 ? "obj_target" : "obj_hitter");
    world->Step(1);
    auto storedRects = [&] {
        std::vector<RTreeRect> stored;
        Collision_Index().Tree()->ForEachEntry([&](const RTreeRect& rect, void* item) {
            if (item == mover) stored.push_back(rect);
        });
        return stored;
    };
    for (const Step& s : steps) {
        const std::vector<RTreeRect> before = storedRects();
        g_CollisionCompatibility = s.compatibility;
        mover->SetSpriteIndex(s.sprite);
        mover->SetMaskIndex(s.mask);
        mover->SetImageXScale(s.xscale);
        mover->SetPosition(s.x, s.y);
        IndexAnswer({-1e6f, -1e6f, -1e6f + 1, -1e6f + 1});  // the move reaches the index here
        const auto at = ::testing::Message() << "at " << s.x << ", " << s.y << " scale " << s.xscale << " mode "
                                             << s.compatibility << " sprite " << s.sprite << " mask " << s.mask;
        CollisionSpriteInfo sprite;
        const bool hasSprite = Written(s.mask >= 0 ? s.mask : s.sprite, &sprite);
        const CollisionBox want = hasSprite ? Collision_ComputeBox(sprite, {s.x, s.y, s.xscale, 1, 0}, s.compatibility)
                                            : CollisionBox{s.x, s.y, s.x, s.y};
        EXPECT_TRUE(SameBits(mover->m_bboxLeft, want.left)) << at;
        EXPECT_TRUE(SameBits(mover->m_bboxTop, want.top)) << at;
        EXPECT_TRUE(SameBits(mover->m_bboxRight, want.right)) << at;
        EXPECT_TRUE(SameBits(mover->m_bboxBottom, want.bottom)) << at;
        const bool isPrecise = hasSprite && sprite.kind == COLLISION_KIND_PRECISE;
        const uint32_t precise = isPrecise ? uint32_t(INSTANCE_PRECISE_MASK) : 0u;
        EXPECT_EQ(mover->m_instFlags & (INSTANCE_BBOX_DIRTY | INSTANCE_IN_COLLISION_INDEX | INSTANCE_PRECISE_MASK),
                  INSTANCE_IN_COLLISION_INDEX | precise)
            << at;
        const std::vector<RTreeRect> stored = storedRects();
        ASSERT_EQ(stored.size(), 1u) << at;
        if (!hasSprite) {
            ASSERT_EQ(before.size(), 1u) << at;
            EXPECT_EQ(std::memcmp(&stored[0], &before[0], sizeof(RTreeRect)), 0) << at;
            continue;
        }
        const RTreeRect own = RTreeRect_FromCorners(want.left, want.top, want.right, want.bottom);
        if (std::isnan(s.x)) continue;
        EXPECT_TRUE(RTreeRect_Contains(stored[0], own)) << at;
        const std::vector<CInstance*> found = IndexAnswer(own);
        EXPECT_EQ(std::count(found.begin(), found.end(), mover), 1) << at;
    }
    // Flattened in compatibility mode, the box's right end lies a pixel left of its left end: put
    // with its left end on the stored rectangle's left edge, its rectangle reaches out of it.
    g_CollisionCompatibility = true;
    mover->SetSpriteIndex(0);
    mover->SetMaskIndex(-1);
    mover->SetImageXScale(0);
    mover->SetPosition(300, 200);
    IndexAnswer({-1e6f, -1e6f, -1e6f + 1, -1e6f + 1});
    ASSERT_EQ(storedRects().size(), 1u);
    const float edge = std::round(storedRects()[0].minX);
    mover->SetPosition(edge, 200);
    IndexAnswer({-1e6f, -1e6f, -1e6f + 1, -1e6f + 1});
    ASSERT_EQ(mover->m_bboxRight, edge - 1);
    const RTreeRect own = RTreeRect_FromCorners(mover->m_bboxLeft, mover->m_bboxTop, mover->m_bboxRight,
                                                 mover->m_bboxBottom);
    ASSERT_EQ(storedRects().size(), 1u);
    EXPECT_TRUE(RTreeRect_Contains(storedRects()[0], own));
}

// Moves that reach the index together, at one question, are refreshed in one run: each box is
// its own collision sprite's at its pose, in both rounding modes, whatever the sprites, masks and
// scales of the boxes refreshed before it.
TEST_F(CollisionBlockAndSmall, BoxesRefreshedTogetherEachTakeTheirOwnSprite) {
    struct ModeGuard {
        bool saved = g_CollisionCompatibility;
        ~ModeGuard() { g_CollisionCompatibility = saved; }
    } mode;
    struct Mover {
        int32_t sprite, mask;
        float xscale;
    };
    // Runs of one sprite, changes of sprite, of mask alone and of scale alone, and no sprite.
    const Mover movers[] = {{0, -1, 1}, {0, -1, -2}, {1, -1, 1}, {1, -1, 0.5f}, {0, -1, 1},
                            {0, 1, 1},  {1, 0, 1},   {7, -1, 1}, {1, -1, 1},    {0, -1, 3}};
    std::vector<CInstance*> made;
    for (size_t k = 0; k < std::size(movers); ++k) {
        CInstance* i = Block(20.0f * float(k), 10, k % 2 ? "obj_target" : "obj_hitter");
        i->SetSpriteIndex(movers[k].sprite);
        i->SetMaskIndex(movers[k].mask);
        i->SetImageXScale(movers[k].xscale);
        made.push_back(i);
    }
    world->Step(1);
    for (int round = 0; round < 2; ++round) {
        g_CollisionCompatibility = round == 1;
        auto placeOf = [&](size_t k) { return std::pair{20.0f * float(k) + 3.25f * float(round + 1), 10.5f + float(round)}; };
        for (size_t k = 0; k < made.size(); ++k) made[k]->SetPosition(placeOf(k).first, placeOf(k).second);
        IndexAnswer({-1e6f, -1e6f, -1e6f + 1, -1e6f + 1});  // every move reaches the index here
        for (size_t k = 0; k < made.size(); ++k) {
            const Mover& m = movers[k];
            const auto [x, y] = placeOf(k);
            CollisionSpriteInfo sprite;
            const bool hasSprite = Written(m.mask >= 0 ? m.mask : m.sprite, &sprite);
            const CollisionBox want = hasSprite ? Collision_ComputeBox(sprite, {x, y, m.xscale, 1, 0}, round == 1)
                                                : CollisionBox{x, y, x, y};
            const CInstance* i = made[k];
            const auto at = ::testing::Message() << "mover " << k << " round " << round;
            EXPECT_TRUE(SameBits(i->m_bboxLeft, want.left)) << at << ": left " << i->m_bboxLeft << ", not " << want.left;
            EXPECT_TRUE(SameBits(i->m_bboxTop, want.top)) << at << ": top " << i->m_bboxTop << ", not " << want.top;
            EXPECT_TRUE(SameBits(i->m_bboxRight, want.right)) << at << ": right " << i->m_bboxRight;
            EXPECT_TRUE(SameBits(i->m_bboxBottom, want.bottom)) << at << ": bottom " << i->m_bboxBottom;
            EXPECT_EQ(i->m_instFlags & INSTANCE_BBOX_DIRTY, 0u) << at;
        }
    }
}

// The phase re-tests each pair from the boxes alone only where both sprites are plain boxes.
TEST_F(CollisionKinds, APairIsAnsweredFromItsBoxesOnlyWhenBothSpritesArePlainBoxes) {
    const MasksThatNeverMeet masks;
    CInstance* hitter = Block(0, 0, "obj_hitter");
    CInstance* target = Block(8, 8, "obj_target");
    struct Case {
        int32_t hitterSprite, targetSprite, hits;
    };
    const Case cases[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 2, 0}, {3, 0, 1}, {0, 3, 1}, {3, 3, 1}};
    for (const Case& c : cases) {
        hitter->SetSpriteIndex(c.hitterSprite);
        target->SetSpriteIndex(c.targetSprite);
        int32_t before = Collisions().hits;
        world->Step(1);
        EXPECT_EQ(Collisions().hits - before, c.hits) << c.hitterSprite << " with " << c.targetSprite;
    }
}

// A place query meets each candidate from the two boxes alone only where both sprites are plain
// boxes: the others still ask the masks, which never meet here. Hitter at x, target at 40.
TEST_F(CollisionKinds, APlaceQueryIsAnsweredFromTheBoxesOnlyWhenBothSpritesArePlainBoxes) {
    const MasksThatNeverMeet masks;
    CInstance* hitter = Block(0, 0, "obj_hitter");
    CInstance* target = Block(40, 0, "obj_target");
    struct Case {
        int32_t hitterSprite, targetSprite;
        float x;
        bool destroyPending, meets;
    };
    const Case cases[] = {
        {0, 0, 30, false, true},   {3, 0, 30, false, true},  {0, 3, 30, false, true},   {3, 3, 30, false, true},
        {1, 0, 30, false, false},  {0, 1, 30, false, false}, {2, 0, 30, false, false},  {0, 2, 30, false, false},
        {0, 0, 24, false, false},  // touching
        {0, 0, 24.4f, false, false},  // overlaps short of a pixel centre
        {0, 0, 24.6f, false, true},   // covers the centre at 40.5
        {0, 0, 30, true, false},      // self on its way out meets nothing
    };
    for (const Case& c : cases) {
        hitter->SetSpriteIndex(c.hitterSprite);
        target->SetSpriteIndex(c.targetSprite);
        if (c.destroyPending) hitter->m_instFlags |= INSTANCE_DESTROY_PENDING;
        SCOPED_TRACE(testing::Message() << c.hitterSprite << " with " << c.targetSprite << " at " << c.x);
        CollisionHits hits;
        EXPECT_EQ(Command_InstancePlace(hitter, c.x, 0, kTarget, &hits), nullptr);
        EXPECT_EQ(hits, c.meets ? CollisionHits{target} : CollisionHits{});
        EXPECT_EQ(Command_InstancePlace(hitter, c.x, 0, kTarget) == target, c.meets);
        hitter->m_instFlags &= ~uint32_t(INSTANCE_DESTROY_PENDING);
        EXPECT_EQ(hitter->m_x, 0);
    }
}

// A place list against the whole bodies' answer, candidate by candidate: a target showing the
// hitter's own plain sprite, another plain one, a mask or a sprite the boxes cannot answer for,
// live or on its way out, active or not, the hitter at its place or moved, its box fresh or
// waiting for a refresh. Hitter 16 x 16 at (0, 0), target at (targetX, 0); the hitter is left
// where and as it was, and never finds itself.
TEST_F(CollisionKinds, APlaceListAgreesWithTheWholeBodiesCandidateByCandidate) {
    const MasksThatNeverMeet masks;
    CInstance* hitter = Block(0, 0, "obj_hitter");
    CInstance* target = Block(40, 0, "obj_target");
    Block(0, 0, "obj_hitter");  // another object's instance under the hitter: never a candidate
    struct Case {
        const char* what;
        int32_t hitterSprite, hitterMask, targetSprite, targetMask;
        float targetX, queryX;
        bool staleBox, pending, deactivated, meets;
    };
    const Case cases[] = {
        {"same plain sprite, overlapping", 0, -1, 0, -1, 10, 0, false, false, false, true},
        {"same plain sprite, touching", 0, -1, 0, -1, 16, 0, false, false, false, false},
        {"same plain sprite, short of a pixel centre", 0, -1, 0, -1, 15.6f, 0, false, false, false, false},
        {"same plain sprite, moved onto it", 0, -1, 0, -1, 40, 30, false, false, false, true},
        {"same plain sprite, moved off it", 0, -1, 0, -1, 10, 30, false, false, false, false},
        {"same plain sprite, box waiting", 0, -1, 0, -1, 10, 0, true, false, false, true},
        {"same plain sprite, on its way out", 0, -1, 0, -1, 10, 0, false, true, false, false},
        {"same plain sprite, deactivated", 0, -1, 0, -1, 10, 0, false, false, true, false},
        {"another plain sprite", 0, -1, 3, -1, 10, 0, false, false, false, true},
        {"a precise sprite", 0, -1, 1, -1, 10, 0, false, false, false, false},
        {"a sprite of no frames", 0, -1, 2, -1, 10, 0, false, false, false, false},
        {"a precise sprite masked by the hitter's", 0, -1, 1, 0, 10, 0, false, false, false, true},
        {"the hitter's sprite masked by a precise one", 0, -1, 0, 1, 10, 0, false, false, false, false},
        {"a precise hitter masked plain", 1, 0, 0, -1, 10, 0, false, false, false, true},
        {"a precise hitter", 1, -1, 1, -1, 10, 0, false, false, false, false},
        {"hitter and target both masked plain", 1, 3, 1, 3, 10, 0, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hitter->SetSpriteIndex(c.hitterSprite);
        hitter->m_maskIndex = c.hitterMask;
        target->SetSpriteIndex(c.targetSprite);
        target->m_maskIndex = c.targetMask;
        target->SetPosition(c.targetX, 0);
        for (CInstance* i : {hitter, target}) {
            i->m_instFlags |= INSTANCE_BBOX_DIRTY;
            i->MarkCollisionTreeDirty();
        }
        CInstance_UpdateBoundingBox(hitter);
        if (c.staleBox) {
            hitter->m_instFlags |= INSTANCE_BBOX_DIRTY;
            hitter->MarkCollisionTreeDirty();
        }
        if (c.pending) target->m_instFlags |= INSTANCE_DESTROY_PENDING;
        if (c.deactivated) target->m_instFlags |= INSTANCE_DEACTIVATED;

        const uint32_t kept = INSTANCE_BBOX_DIRTY | INSTANCE_PRECISE_MASK;
        const uint32_t flags = hitter->m_instFlags & kept;
        CollisionHits hits;
        EXPECT_EQ(Command_InstancePlace(hitter, c.queryX, 0, kTarget, &hits), nullptr);
        EXPECT_EQ(hits, c.meets ? CollisionHits{target} : CollisionHits{});
        EXPECT_EQ(Command_InstancePlace(hitter, c.queryX, 0, kTarget) == target, c.meets);
        // Back at its place with the box it has there (a waiting refresh made on the way).
        EXPECT_EQ(hitter->m_x, 0);
        EXPECT_EQ(hitter->m_y, 0);
        if (!c.staleBox) EXPECT_EQ(hitter->m_instFlags & kept, flags);
        const float after[] = {hitter->m_bboxLeft, hitter->m_bboxTop, hitter->m_bboxRight, hitter->m_bboxBottom};
        CInstance_UpdateBoundingBox(hitter);
        const float refreshed[] = {hitter->m_bboxLeft, hitter->m_bboxTop, hitter->m_bboxRight, hitter->m_bboxBottom};
        EXPECT_TRUE(std::equal(std::begin(after), std::end(after), std::begin(refreshed)));
        hits.clear();
        Command_InstancePlace(hitter, c.queryX, 0, kHitter, &hits);
        EXPECT_EQ(std::count(hits.begin(), hits.end(), hitter), 0);

        // The general answer: both whole bodies, the hitter standing at the query's place.
        bool whole;
        {
            CollisionProbe probe(hitter, c.queryX, 0);
            CollisionSpriteInfo a, b;
            const CollisionBody self = CInstance_Body(hitter, &a);
            whole = Collision_BodiesCollide(self, CInstance_Body(target, &b), Collision_SpriteServices().masks);
        }
        EXPECT_EQ(whole && !c.deactivated, c.meets);
        target->m_instFlags &= ~uint32_t(INSTANCE_DESTROY_PENDING | INSTANCE_DEACTIVATED);
    }
}

TEST_F(CollisionWorld, ADestroyedInstanceLeavesTheIndex) {
    CInstance* hitter = Block(0, 0, "obj_hitter");
    world->Step(1);
    ASSERT_TRUE(hitter->m_instFlags & INSTANCE_IN_COLLISION_INDEX);
    int before = Collision_Index().Tree()->Count();
    hitter->RemoveFromCollisionTree();
    EXPECT_EQ(Collision_Index().Tree()->Count(), before - 1);
    EXPECT_FALSE(hitter->m_instFlags & INSTANCE_IN_COLLISION_INDEX);
}

// The hitter's user event asks the place, position and distance built-ins about (x, y).
struct QueryCase {
    float x, y;
    double placeMeeting, placeFree, positionMeeting, distanceToPoint;
};

TEST_F(CollisionWorld, PlaceAndPositionBuiltInsAnswerForSelfMovedAndForThePoint) {
    // Hitter 16 x 16 at (0, 0); target at (40, 0); solid wall at (0, 40).
    CInstance* hitter = Block(0, 0, "obj_hitter");
    Block(40, 0, "obj_target");
    Block(0, 40, "obj_wall");
    ASSERT_NE(Collision_Index().Tree(), nullptr);  // place_free searches the index
    const QueryCase cases[] = {
        {30, 0, 1, 1, 0, 14},   // overlaps the target, not the wall; the point lies between them
        {24, 0, 0, 1, 0, 8},    // right edge touches the target at 40: no overlap
        {0, 30, 0, 0, 0, 14},   // into the wall
        {45, 5, 1, 1, 1, 29},   // the point is inside the target
    };
    for (const QueryCase& c : cases) {
        Collisions().qx = c.x;
        Collisions().qy = c.y;
        world->RunEvent(hitter, EVENT_OTHER, 10);
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
        EXPECT_EQ(Collisions().placeMeeting, c.placeMeeting);
        EXPECT_EQ(Collisions().placeFree, c.placeFree);
        EXPECT_EQ(Collisions().positionMeeting, c.positionMeeting);
        EXPECT_NEAR(Collisions().distanceToPoint, c.distanceToPoint, 1e-6);
        EXPECT_EQ(hitter->m_x, 0);  // put back
        EXPECT_EQ(Collisions().distanceToObject, 24);
    }
}

TEST_F(CollisionWorld, ShapeQueriesFindTheFirstInstanceAndLeaveSelfOutUnderNotme) {
    CInstance* hitter = Block(0, 0, "obj_hitter");
    CInstance* target = Block(40, 0, "obj_target");
    EXPECT_EQ(Command_CollisionRectangle(hitter, 10, 10, 50, 12, kTarget, false, false), target);
    EXPECT_EQ(Command_CollisionRectangle(hitter, 10, 10, 20, 12, -3, false, true), nullptr);
    EXPECT_EQ(Command_CollisionRectangle(hitter, 10, 10, 20, 12, -3, false, false), hitter);
    EXPECT_EQ(Command_CollisionLine(hitter, -10, 8, 100, 8, kTarget, false, false), target);
    EXPECT_EQ(Command_CollisionLine(hitter, -10, 30, 100, 30, -3, false, false), nullptr);
    EXPECT_EQ(Command_CollisionEllipse(hitter, 30, 0, 42, 4, -3, false, true), target);
    EXPECT_EQ(Command_CollisionPoint(hitter, 47, 3, target->m_id, false, false), target);
    EXPECT_EQ(Command_InstancePosition(100, 100, -3), nullptr);
    EXPECT_EQ(Command_InstancePlace(hitter, 30, 0, -3), target);
    EXPECT_EQ(Command_CollisionPoint(hitter, 47, 3, 12345, false, false), nullptr);  // an object that does not exist
}

// The stand-in ds_list: list 1 exists; appended instance references are kept as their ids.
std::vector<int32_t>& ListIds() {
    static std::vector<int32_t> ids;
    return ids;
}

TEST_F(CollisionWorld, ListQueriesCollectEveryHitAndOrderThemByDistance) {
    CInstance* hitter = Block(0, 0, "obj_hitter");
    CInstance* far = Block(40, 0, "obj_target");
    CInstance* near = Block(20, 0, "obj_target");
    CollisionHits hits;
    EXPECT_EQ(Command_CollisionRectangle(hitter, 0, 4, 100, 6, kTarget, false, false, &hits), nullptr);
    EXPECT_EQ(hits, (CollisionHits{far, near}));  // the object's instances in creation order

    ListIds().clear();
    const WorldList list;
    const NeedObserver<Collision_ListServices, &CollisionListServices::appendRefs> appendObserver{
        [](int32_t, uint32_t type, const int32_t* indices, int32_t count) {
            EXPECT_EQ(type, uint32_t(REF_INSTANCE));
            ListIds().insert(ListIds().end(), indices, indices + count);
        }};
    Collision_AppendResults(hits, list.Id(), 0, 0, true);
    EXPECT_EQ(ListIds(), (std::vector<int32_t>{near->m_id, far->m_id}));
    Collision_AppendResults(hits, list.Id(), 0, 0, false);  // appended, not cleared
    EXPECT_EQ(ListIds(), (std::vector<int32_t>{near->m_id, far->m_id, far->m_id, near->m_id}));
}

// A crowd larger than the usual handful of hits reaches the game's own ds_list whole: every hit,
// unordered in creation order, ordered nearest first, each call appending after what is there.
TEST_F(CollisionWorld, ListQueriesHandACrowdOfHitsToTheListWhole) {
    CInstance* hitter = Block(0, 0, "obj_hitter");
    std::vector<CInstance*> crowd;
    for (int i = 0; i < 70; ++i) crowd.push_back(Block(float((i * 7) % 15), float((i * 11) % 15), "obj_target"));
    Block(40, 0, "obj_target");  // apart
    int create, place, size, find;
    ASSERT_TRUE(Function_Find("ds_list_create", &create));
    ASSERT_TRUE(Function_Find("instance_place_list", &place));
    ASSERT_TRUE(Function_Find("ds_list_size", &size));
    ASSERT_TRUE(Function_Find("ds_list_find_value", &find));
    RValue list{};
    Function_CallByIndex(nullptr, nullptr, list, 0, create, nullptr);
    auto ids = [&] {
        RValue n{};
        RValue* sizeArgs[] = {&list};
        Function_CallByIndex(nullptr, nullptr, n, 1, size, sizeArgs);
        std::vector<int32_t> out;
        for (int32_t i = 0; i < int32_t(RValue_AsReal(&n)); ++i) {
            RValue at{}, item{};
            RValue_SetReal(&at, i);
            RValue* findArgs[] = {&list, &at};
            Function_CallByIndex(nullptr, nullptr, item, 2, find, findArgs);
            out.push_back(RValue_Kind(&item) == KIND_REF ? Ref_Index(item.i64) : -1);
            RValue_Free(&item);
        }
        return out;
    };
    auto query = [&](bool ordered) {
        RValue args[5]{};
        RValue_SetReal(&args[0], 0);
        RValue_SetReal(&args[1], 0);
        RValue_SetReal(&args[2], kTarget);
        args[3] = list;
        RValue_SetReal(&args[4], ordered ? 1 : 0);
        RValue* pointers[5] = {&args[0], &args[1], &args[2], &args[3], &args[4]};
        RValue count{};
        Function_CallByIndex(hitter, nullptr, count, 5, place, pointers);
        return RValue_AsReal(&count);
    };

    std::vector<int32_t> expected;
    for (CInstance* i : crowd) expected.push_back(i->m_id);
    EXPECT_EQ(query(false), 70);
    EXPECT_EQ(ids(), expected);

    std::vector<CInstance*> nearest = crowd;
    std::stable_sort(nearest.begin(), nearest.end(), [](const CInstance* a, const CInstance* b) {
        return a->m_x * a->m_x + a->m_y * a->m_y < b->m_x * b->m_x + b->m_y * b->m_y;
    });
    EXPECT_EQ(query(true), 70);
    for (CInstance* i : nearest) expected.push_back(i->m_id);
    EXPECT_EQ(ids(), expected);
    int destroy;
    ASSERT_TRUE(Function_Find("ds_list_destroy", &destroy));
    RValue* destroyArgs[] = {&list};
    RValue none{};
    Function_CallByIndex(nullptr, nullptr, none, 1, destroy, destroyArgs);
}

// A list's hits go in creation order whatever order the index finds them in: few or many,
// made left to right, right to left or scattered, asked once or often enough for the index to
// answer from its grid.
TEST_F(CollisionWorld, ListHitsComeInCreationOrderWhateverTheirPlaces) {
    struct Case {
        const char* what;
        int count;
        int step;  // a target's place, by creation: (k * step) % count across the hitter
    };
    const Case cases[] = {
        {"two, left to right", 2, 1},        {"two, right to left", 2, -1},
        {"three, right to left", 3, -1},     {"seven, scattered", 7, 3},
        {"eight, scattered", 8, 3},          {"nine, scattered", 9, 4},
        {"sixteen, right to left", 16, -1},  {"seventeen, scattered", 17, 5},
    };
    float base = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* hitter = Block(base, 0, "obj_hitter");
        std::vector<CInstance*> made;
        for (int k = 0; k < c.count; ++k) {
            const int place = ((k * c.step) % c.count + c.count) % c.count;
            made.push_back(Block(base - 12 + 24.0f * float(place) / float(c.count), float(place % 3), "obj_target"));
        }
        for (int ask = 0; ask < 12; ++ask) {
            CollisionHits hits;
            Command_InstancePlace(hitter, base, 0, kTarget, &hits);
            ASSERT_EQ(hits, made) << "question " << ask;
        }
        base += 100;
    }
}

namespace {

// What a list query asked from inside another one found, and the lists' appends as (list, id).
struct InnerListQuery {
    CInstance* self = nullptr;  // armed while set; asked once
    int32_t count = -1;
    int32_t list = -1;  // the inner query's
    bool (*wired)(int32_t, CollisionSpriteInfo*) = nullptr;  // the sprite look-up the world has
    std::vector<std::pair<int32_t, int32_t>> appended;
};
InnerListQuery& Inner() {
    static InnerListQuery q;
    return q;
}

// The world's sprite look-up, whose first look-up while armed asks the inner query into its list.
bool SpriteAskingInside(int32_t sprite, CollisionSpriteInfo* out) {
    if (CInstance* self = std::exchange(Inner().self, nullptr))
        Inner().count = Command_InstancePlaceList(self, self->m_x, self->m_y, kHitter, Inner().list, false);
    return Inner().wired(sprite, out);
}

}  // namespace

// A list query asked while another one tests its candidates (here from the sprite look-up of the
// outer one's body) collects into hits of its own: each list gets its own query's hits, the outer
// one's after the inner one's.
TEST_F(CollisionWorld, AListQueryAskedInsideAnotherKeepsItsOwnHits) {
    CInstance* hitter = Block(0, 0, "obj_hitter");
    const int32_t far = Block(14, 0, "obj_target")->m_id, near = Block(4, 0, "obj_target")->m_id;
    CInstance* probe = Block(200, 0, "obj_target");
    const int32_t inner = Block(206, 4, "obj_hitter")->m_id;
    Inner() = InnerListQuery{};
    const WorldList outer, innerList;
    Inner().list = innerList.Id();
    const NeedObserver<Collision_ListServices, &CollisionListServices::appendRefs> appendObserver{
        [](int32_t list, uint32_t, const int32_t* indices, int32_t count) {
            for (int32_t k = 0; k < count; ++k) Inner().appended.push_back({list, indices[k]});
        }};
    // Every box brought up to date first: the armed look-up is then the outer query's own.
    EXPECT_EQ(Command_InstancePlaceList(hitter, 0, 0, kTarget, outer.Id(), false), 2);
    Inner().appended.clear();
    Inner().wired = Collision_SpriteServices().spriteInfo;
    const NeedFault<Collision_SpriteServices, &CollisionSpriteServices::spriteInfo> asking{SpriteAskingInside};
    Inner().self = probe;
    EXPECT_EQ(Command_InstancePlaceList(hitter, 0, 0, kTarget, outer.Id(), false), 2);
    EXPECT_EQ(Inner().self, nullptr);  // the inner query was asked
    EXPECT_EQ(Inner().count, 1);
    EXPECT_EQ(Inner().appended, (std::vector<std::pair<int32_t, int32_t>>{{innerList.Id(), inner}, {outer.Id(), far}, {outer.Id(), near}}));
}

// instance_place_list as a game calls it, case after case: by object number or reference, into
// a live list in creation order or nearest first, into a destroyed list (reported, the result
// left unwritten), or with a handle of another kind (reported); a reported case leaves the next
// one whole. The list goes as its reference or its number, the order as a number or a bool (one
// that is not a number orders). Far target made first at 14, near one at 4; the hitter at 0
// meets both.
TEST_F(CollisionWorld, APlaceListBuiltInFillsItsListOrReportsWhy) {
    CInstance* hitter = Block(0, 0, "obj_hitter");
    const int32_t far = Block(14, 0, "obj_target")->m_id, near = Block(4, 0, "obj_target")->m_id;
    enum Flag { kNumber, kBool, kNotANumberBool };
    struct Case {
        const char* what;
        uint32_t targetRef;  // 0: the object's number
        bool destroyed, ordered;
        double count;        // -1: left unwritten (undefined)
        std::vector<int32_t> ids;
        const char* report;
        bool listByNumber = false;
        Flag flag = kNumber;
    };
    const Case cases[] = {
        {"by number", 0, false, false, 2, {far, near}, ""},
        {"by reference, nearest first", REF_OBJECT, false, true, 2, {near, far}, ""},
        {"a destroyed list", 0, true, false, -1, {}, "Data structure with index does not exist."},
        {"a sprite handle", REF_SPRITE, false, false, -1, {},
         "Collision test being called with handle that isn't a tilemap, instance or object 16777217\n"},
        {"nearest first after a report", 0, false, true, 2, {near, far}, ""},
        {"the list by its number, nearest first by a bool", 0, false, true, 2, {near, far}, "", true, kBool},
        {"creation order by a bool", REF_OBJECT, false, false, 2, {far, near}, "", false, kBool},
        {"a destroyed list by its number", 0, true, false, -1, {}, "Data structure with index does not exist.", true},
        {"a bool that is not a number", 0, false, true, 2, {near, far}, "", false, kNotANumberBool},
    };
    int create, destroy, place, size, find;
    ASSERT_TRUE(Function_Find("ds_list_create", &create));
    ASSERT_TRUE(Function_Find("ds_list_destroy", &destroy));
    ASSERT_TRUE(Function_Find("instance_place_list", &place));
    ASSERT_TRUE(Function_Find("ds_list_size", &size));
    ASSERT_TRUE(Function_Find("ds_list_find_value", &find));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RValue list{}, none{};
        RValue* listArgs[] = {&list};
        Function_CallByIndex(nullptr, nullptr, list, 0, create, nullptr);
        if (c.destroyed) Function_CallByIndex(nullptr, nullptr, none, 1, destroy, listArgs);
        RValue args[5]{};
        RValue_SetReal(&args[0], 0);
        RValue_SetReal(&args[1], 0);
        if (c.targetRef) RValue_SetRef(&args[2], c.targetRef, kTarget);
        else RValue_SetReal(&args[2], kTarget);
        if (c.listByNumber) RValue_SetReal(&args[3], Ref_Index(list.i64));
        else args[3] = list;
        RValue_SetReal(&args[4], c.ordered ? 1 : 0);
        if (c.flag != kNumber) {
            args[4].real = c.flag == kNotANumberBool ? std::nan("") : c.ordered ? 1 : 0;
            args[4].kind = KIND_BOOL;
        }
        RValue* pointers[5] = {&args[0], &args[1], &args[2], &args[3], &args[4]};
        RValue count{};
        RValue_SetReal(&count, -1);
        std::string report;
        try {
            Function_CallByIndex(hitter, nullptr, count, 5, place, pointers);
        } catch (const QBTXLException& e) {
            report = e.Message();
        }
        EXPECT_EQ(report, c.report);
        if (c.count < 0) EXPECT_EQ(RValue_Kind(&count), uint32_t(KIND_UNDEFINED));
        else EXPECT_EQ(RValue_AsReal(&count), c.count);
        if (c.destroyed) continue;
        RValue n{};
        Function_CallByIndex(nullptr, nullptr, n, 1, size, listArgs);
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < int32_t(RValue_AsReal(&n)); ++i) {
            RValue at{}, item{};
            RValue_SetReal(&at, i);
            RValue* findArgs[] = {&list, &at};
            Function_CallByIndex(nullptr, nullptr, item, 2, find, findArgs);
            ids.push_back(RValue_Kind(&item) == KIND_REF ? int32_t(Ref_Index(item.i64)) : -1);
            RValue_Free(&item);
        }
        EXPECT_EQ(ids, c.ids);
        Function_CallByIndex(nullptr, nullptr, none, 1, destroy, listArgs);
    }
}

// instance_place_list asked where self stands, answered from the index at once, against the
// whole bodies: every member of a crowd packed edge to edge (boxes that touch, boxes a pixel or
// half a pixel into each other, across whatever cells the index keeps) finds every instance of
// the target its body meets, in creation order or nearest first, never itself, nor one destroyed
// or deactivated; asked away from where it stands, what it would meet there.
namespace {

// The ids a list query appends, in order.
std::vector<int32_t>& Appended() {
    static std::vector<int32_t> ids;
    return ids;
}

}  // namespace

TEST_F(CollisionWorld, APlaceListWhereSelfStandsFindsWhatItsBodyMeets) {
    std::vector<CInstance*> crowd;
    for (int k = 0; k < 48; ++k) {
        const float x = 15.5f * float(k % 8) + (k % 3 == 0 ? 0.5f : 0.0f);
        const float y = 16.0f * float(k / 8) - (k % 5 == 0 ? 1.0f : 0.0f);
        crowd.push_back(Block(x, y, k % 2 ? "obj_target" : "obj_hitter"));
    }
    std::vector<int32_t>& appended = Appended();
    const WorldList list;
    const NeedObserver<Collision_ListServices, &CollisionListServices::appendRefs> appends{
        [](int32_t, uint32_t, const int32_t* ids, int32_t count) { Appended().insert(Appended().end(), ids, ids + count); }};
    // The first questions bring every box into the index; then some leave the answers.
    for (int32_t object : {kHitter, kTarget}) Command_InstancePlaceList(crowd[0], 0, 0, object, list.Id(), false);
    crowd[9]->m_instFlags |= INSTANCE_DESTROY_PENDING;
    crowd[18]->m_instFlags |= INSTANCE_DEACTIVATED;
    crowd[27]->m_instFlags |= INSTANCE_DESTROYED;
    struct Case {
        const char* what;
        float dx, dy;  // from where self stands
        int32_t target;
        bool ordered;
    };
    const Case cases[] = {
        {"its own object", 0, 0, kHitter, false},
        {"the other object", 0, 0, kTarget, false},
        {"the other object, nearest first", 0, 0, kTarget, true},
        {"its own object, nearest first", 0, 0, kHitter, true},
        {"half a box to the right", 8, 0, kTarget, false},
        {"a pixel up, nearest first", 0, -1, kHitter, true},
    };
    size_t met = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (CInstance* self : crowd) {
            if (!self->IsActive() || (self->m_instFlags & INSTANCE_DESTROY_PENDING)) continue;
            const float x = self->m_x + c.dx, y = self->m_y + c.dy;
            if (c.dx == 0 && c.dy == 0) {
                ASSERT_TRUE(CollisionProbe::InPlace(self, x, y));
                ASSERT_TRUE(CollisionTree_HoldsObject(Object_Find(c.target)));
            }
            std::vector<int32_t> expected;
            {
                CollisionProbe probe(self, x, y);
                CollisionSpriteInfo a, b;
                const CollisionBody body = CInstance_Body(self, &a);
                for (CInstance* i : crowd)
                    if (i != self && i->IsActive() && !(i->m_instFlags & INSTANCE_DESTROY_PENDING) &&
                        i->m_object->m_index == c.target &&
                        Collision_BodiesCollide(body, CInstance_Body(i, &b), Collision_SpriteServices().masks))
                        expected.push_back(i->m_id);
            }
            appended.clear();
            EXPECT_EQ(Command_InstancePlaceList(self, x, y, c.target, list.Id(), c.ordered), int32_t(expected.size()));
            std::vector<int32_t> got = appended;
            if (c.ordered) {
                // Nearest first: the same instances, none farther than the next.
                auto distance = [&](int32_t id) {
                    const CInstance* i = Instance_Find(id);
                    return (i->m_x - x) * (i->m_x - x) + (i->m_y - y) * (i->m_y - y);
                };
                for (size_t k = 1; k < got.size(); ++k) EXPECT_LE(distance(got[k - 1]), distance(got[k]));
                std::sort(got.begin(), got.end());
            }
            EXPECT_EQ(got, expected) << "self " << self->m_id;
            met += expected.size();
        }
    }
    EXPECT_GT(met, 100u);  // the crowd meets itself
    appended.clear();
}

// Where self stands, a list query answers from the index only for an object the index holds: the
// first question of all, one asked while a moved box waits, and one of managed targets the index
// leaves out while the rollback layer runs its game still find what self meets, in creation order.
TEST_F(CollisionWorld, APlaceListWhereSelfStandsFindsAnObjectTheIndexDoesNotHold) {
    struct Case {
        const char* what;
        bool askFirst;    // a question before puts every object in the index
        bool moveFirst;   // then a target's moved box waits for its refresh
        bool managed;     // then the targets are managed, out of the index
    };
    const Case cases[] = {
        {"the first question of all", false, false, false},
        {"a moved box waiting", true, true, false},
        {"managed targets out of the index", true, false, true},
    };
    static bool gameSetUp = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        CInstance* self = Block(0, 0, "obj_hitter");
        Block(40, 0, "obj_hitter");
        CInstance* near = Block(8, 8, "obj_target");
        CInstance* far = Block(60, 0, "obj_target");
        CInstance* late = Block(4, -4, "obj_target");
        std::vector<int32_t>& appended = Appended();
        const WorldList list;
        const NeedObserver<Collision_ListServices, &CollisionListServices::appendRefs> appends{
            [](int32_t, uint32_t, const int32_t* ids, int32_t count) {
                Appended().insert(Appended().end(), ids, ids + count);
            }};
        const NeedFault<Collision_RollbackServices, &CollisionRollbackServices::gameSetUp> rollback{
            [] { return gameSetUp; }};
        if (c.askFirst) EXPECT_EQ(Command_InstancePlaceList(self, 200, 200, TARGET_ALL, list.Id(), false), 0);
        if (c.moveFirst) {
            // Far comes over self; late goes away.
            far->SetPosition(2, 2);
            late->SetPosition(100, 100);
        }
        if (c.managed) {
            Object_Find(kTarget)->m_flags |= OBJECT_MANAGED;
            for (CInstance* i : {near, far, late}) i->m_instFlags |= INSTANCE_MANAGED;
            gameSetUp = true;
            CollisionTree_ExcludeManaged();
        }
        appended.clear();
        const std::vector<int32_t> expected{near->m_id, c.moveFirst ? far->m_id : late->m_id};
        EXPECT_EQ(Command_InstancePlaceList(self, self->m_x, self->m_y, kTarget, list.Id(), false), 2);
        EXPECT_EQ(appended, expected);
        appended.clear();
        if (c.managed) {
            CollisionTree_IncludeManaged();
            gameSetUp = false;
            Object_Find(kTarget)->m_flags &= ~uint32_t(OBJECT_MANAGED);
        }
    }
}

// Many box questions to one state of the index, as a crowd asks them: whichever way they are
// answered (the first by the tree, the later ones by the grid of its entries), each finds the
// instances whose stored rectangle and own box meet it, in the order of the tree's walk.
TEST_F(CollisionWorld, ACrowdsBoxQuestionsFindTheInstancesByTheirOwnBoxesInTheTreesOrder) {
    std::vector<CInstance*> crowd;
    for (int i = 0; i < 300; ++i)
        crowd.push_back(Block(float((i * 37) % 400), float((i * 53) % 300), i % 2 ? "obj_target" : "obj_hitter"));
    world->Step(1);
    // A third move a little, most of them inside the rectangles the tree holds them under.
    for (size_t i = 0; i < crowd.size(); i += 3) crowd[i]->SetPosition(crowd[i]->m_x + 3, crowd[i]->m_y + 1);
    IndexAnswer({-1000, -1000, -999, -999});  // the moves reach the index before the walk below
    for (int q = 0; q < 40; ++q) {
        float x = float((q * 71) % 420) - 10, y = float((q * 43) % 320) - 10;
        RTreeRect box{x, y, x + float(q % 5) * 9, y + float(q % 3) * 13};
        std::vector<CInstance*> want;
        Collision_Index().Tree()->ForEachEntry([&](const RTreeRect& stored, void* item) {
            auto* i = static_cast<CInstance*>(item);
            RTreeRect own = RTreeRect_FromCorners(i->m_bboxLeft, i->m_bboxTop, i->m_bboxRight, i->m_bboxBottom);
            if (RTreeRect_Overlaps(stored, box) && RTreeRect_Overlaps(own, box)) want.push_back(i);
        });
        ASSERT_EQ(IndexAnswer(box), want) << "question " << q;
    }
}

// The list forms over a crowd the grid of the entries answers: each place and rectangle list
// holds every instance of the target whose whole body meets, in creation order, however the
// index holds them; moved instances are found where they are now.
TEST_F(CollisionWorld, ACrowdsListsHoldEveryMeetingInstanceInCreationOrder) {
    std::vector<CInstance*> crowd;
    for (int i = 0; i < 300; ++i)
        crowd.push_back(Block(float((i * 37) % 200), float((i * 53) % 150), i % 3 ? "obj_target" : "obj_hitter"));
    world->Step(1);
    for (size_t i = 0; i < crowd.size(); i += 3) crowd[i]->SetPosition(crowd[i]->m_x + 3, crowd[i]->m_y + 1);
    auto targetsMeeting = [&](auto meets) {
        CollisionHits want;
        for (CInstance* i : crowd)  // made in creation order
            if (i->m_objectIndex == kTarget && meets(i)) want.push_back(i);
        return want;
    };
    for (int q = 0; q < 60; ++q) {
        SCOPED_TRACE(testing::Message() << "question " << q);
        CInstance* self = crowd[size_t(q * 3)];
        const float x = float((q * 71) % 210) - 5, y = float((q * 43) % 160) - 5;
        CollisionHits hits;
        Command_InstancePlace(self, x, y, kTarget, &hits);
        CollisionHits want;
        {
            CollisionProbe probe(self, x, y);
            CollisionSpriteInfo a;
            const CollisionBody body = CInstance_Body(self, &a);
            want = targetsMeeting([&](CInstance* i) {
                CollisionSpriteInfo b;
                return Collision_BodiesCollide(body, CInstance_Body(i, &b), Collision_SpriteServices().masks);
            });
        }
        EXPECT_EQ(hits, want);
        EXPECT_GT(q % 10 ? 1u : want.size(), 0u) << "a question that meets nothing tells nothing of the order";

        const float x2 = x + float(q % 4) * 17, y2 = y + float(q % 5) * 11;
        hits.clear();
        Command_CollisionRectangle(nullptr, x, y, x2, y2, kTarget, false, false, &hits);
        EXPECT_EQ(hits, targetsMeeting([&](CInstance* i) {
                      CollisionSpriteInfo b;
                      return Collision_BodyOverlapsRect(CInstance_Body(i, &b), x, y, x2, y2, false,
                                                        Collision_SpriteServices().masks);
                  }));
    }
}

// A crowd member's list at the place it stands, as a crowd asks in each step: after a move the
// index learns of, with its box refreshed before the question or left to it, the list holds every
// target whose whole body meets its own, in creation order; many boxes hold the member alone.
TEST_F(CollisionWorld, ACrowdMembersListAtItsOwnPlaceHoldsWhatMeetsItThereAfterAMove) {
    std::vector<CInstance*> crowd;
    for (int i = 0; i < 300; ++i)
        crowd.push_back(Block(float((i * 37) % 200), float((i * 53) % 150), i % 3 ? "obj_target" : "obj_hitter"));
    world->Step(1);
    size_t found = 0, alone = 0;
    for (size_t q = 0; q < crowd.size(); q += 3) {
        SCOPED_TRACE(testing::Message() << "member " << q);
        CInstance* self = crowd[q];
        self->SetPosition(self->m_x + 3, self->m_y + 1);
        if (q % 2) CInstance_UpdateBoundingBox(self);
        CollisionHits hits;
        Command_InstancePlace(self, self->m_x, self->m_y, kTarget, &hits);
        CollisionHits want;
        CollisionSpriteInfo a;
        const CollisionBody body = CInstance_Body(self, &a);
        for (CInstance* i : crowd) {
            CollisionSpriteInfo b;
            if (i->m_objectIndex == kTarget &&
                Collision_BodiesCollide(body, CInstance_Body(i, &b), Collision_SpriteServices().masks))
                want.push_back(i);
        }
        EXPECT_EQ(hits, want);
        found += want.size();
        alone += want.empty();
    }
    EXPECT_GT(found, 0u);
    EXPECT_GT(alone, 0u);
}

// A point walks the target's instances in their order and tests only those whose box may hold
// it: in both rounding modes, at the boxes' edges and a hair either side of them, the answer is
// the first whole body holding the point, each box it comes to refreshed (one waits every time).
TEST_F(CollisionWorld, APointMeetsTheFirstBodyHoldingItAtEveryEdgeOfTheRefreshedBoxes) {
    struct ModeGuard {
        bool saved = g_CollisionCompatibility;
        ~ModeGuard() { g_CollisionCompatibility = saved; }
    } mode;
    CInstance* first = Block(40, 20, "obj_target");
    CInstance* later = Block(50, 20, "obj_target");  // made after it, overlapping it
    const float hair = 0.0001f;
    const float xs[] = {40 - hair, 40, 50, 55, 55.5f, 56 - hair, 56, 56 + hair, 65, 66 - hair, 66, 66 + hair, 67};
    const float ys[] = {20 - hair, 20, 28, 35, 36 - hair, 36, 36 + hair, 37};
    for (bool compat : {false, true}) {
        g_CollisionCompatibility = compat;
        first->m_instFlags |= INSTANCE_BBOX_DIRTY;
        first->MarkCollisionTreeDirty();
        for (float px : xs)
            for (float py : ys) {
                SCOPED_TRACE(testing::Message() << "compatibility " << compat << " at " << px << ", " << py);
                later->SetPosition(0, 0);
                CInstance_UpdateBoundingBox(later);
                later->SetPosition(50, 20);
                CInstance* found = Command_CollisionPoint(nullptr, px, py, kTarget, true, false);
                // Refreshed when the walk came to it, the first not holding the point.
                if (found != first) EXPECT_FALSE(later->m_instFlags & INSTANCE_BBOX_DIRTY);
                CInstance* want = nullptr;
                for (CInstance* i : {first, later}) {
                    CollisionSpriteInfo sprite;
                    if (!want && Collision_BodyContainsPoint(CInstance_Body(i, &sprite), px, py, true,
                                                             Collision_SpriteServices().masks))
                        want = i;
                }
                EXPECT_EQ(found, want);
            }
    }
}

// A crowd's point questions answered through the index give the walk's answer: the first of the
// object's list whose whole body holds the point, where the list's order is neither the ids' nor
// the index's (instances changed into the object join it last; one whose change is pending is
// still its old object's), deactivated ones and self under notme left out, in both rounding modes
// and at the boxes' edges.
TEST_F(CollisionWorld, ACrowdsPointQuestionsFindTheFirstOfTheListHoldingThePoint) {
    struct ModeGuard {
        bool saved = g_CollisionCompatibility;
        ~ModeGuard() { g_CollisionCompatibility = saved; }
    } mode;
    std::vector<CInstance*> crowd;
    for (int i = 0; i < 200; ++i)
        crowd.push_back(Block(float((i * 37) % 120), float((i * 53) % 90), i % 3 ? "obj_target" : "obj_hitter"));
    for (size_t i = 0; i < crowd.size(); i += 9) {
        crowd[i]->ChangeObject(kTarget);
        crowd[i]->ApplyObjectChange();
        crowd[i]->SetSpriteIndex(kBlockSprite);  // the object's settings took it
    }
    for (size_t i = 5; i < crowd.size(); i += 11) crowd[i]->m_instFlags |= INSTANCE_DEACTIVATED;
    world->Step(1);
    crowd[4]->ChangeObject(kHitter);  // pending: still in the target's list
    crowd[4]->SetSpriteIndex(kBlockSprite);
    for (size_t i = 1; i < crowd.size(); i += 4) crowd[i]->SetPosition(crowd[i]->m_x + 3, crowd[i]->m_y + 1);
    const CObject* target = Object_Find(kTarget);
    Command_CollisionRectangle(nullptr, 0, 0, 1, 1, kTarget, false, false);  // the index holds the target now
    ASSERT_TRUE(CollisionTree_HoldsObject(target));
    auto walkAnswer = [&](float px, float py, const CInstance* skip) -> CInstance* {
        for (CInstance* i : target->m_allInstances.Items()) {
            CollisionSpriteInfo sprite;
            if (i->IsActive() && i != skip &&
                Collision_BodyContainsPoint(CInstance_Body(i, &sprite), px, py, true, Collision_SpriteServices().masks))
                return i;
        }
        return nullptr;
    };
    const float hair = 0.0001f;
    size_t found = 0, notFirstMade = 0;
    for (bool compat : {false, true}) {
        g_CollisionCompatibility = compat;
        for (int q = 0; q < 120; ++q) {
            CInstance* self = crowd[size_t(q) % crowd.size()];
            const float edges[] = {0, 16, 17, -hair, 16 - hair, 16 + hair};
            const float px = self->m_x + edges[q % 6], py = self->m_y + edges[(q / 6) % 6];
            const bool notme = q % 2;
            SCOPED_TRACE(testing::Message() << "compatibility " << compat << " at " << px << ", " << py << " notme " << notme);
            CInstance* want = walkAnswer(px, py, notme ? self : nullptr);
            EXPECT_EQ(Command_CollisionPoint(self, px, py, kTarget, true, notme), want);
            found += want != nullptr;
            CInstance* firstMade = nullptr;
            for (CInstance* i : crowd) {
                CollisionSpriteInfo sprite;
                if (!firstMade && i->IsActive() && i->m_objectIndex == kTarget && (!notme || i != self) &&
                    Collision_BodyContainsPoint(CInstance_Body(i, &sprite), px, py, true, Collision_SpriteServices().masks))
                    firstMade = i;
            }
            notFirstMade += want != firstMade;
        }
    }
    EXPECT_GT(found, 100u);
    EXPECT_GT(notFirstMade, 0u) << "no question told the list's order from the ids'";
}

TEST_F(CollisionWorld, TargetsMayBeObjectReferencesOrArraysTriedInOrder) {
    Block(0, 0, "obj_hitter");
    CInstance* target = Block(40, 0, "obj_target");
    CInstance* wall = Block(60, 0, "obj_wall");
    int function;
    ASSERT_TRUE(Function_Find("collision_rectangle", &function));
    RValue args[7]{};
    for (int i = 0; i < 7; ++i) RValue_SetReal(&args[i], 0);
    RValue_SetReal(&args[0], 30);
    RValue_SetReal(&args[1], 4);
    RValue_SetReal(&args[2], 100);
    RValue_SetReal(&args[3], 6);
    RValue* pointers[7];
    for (int i = 0; i < 7; ++i) pointers[i] = &args[i];
    auto foundId = [&] {
        RValue result{};
        RValue_SetReal(&result, 0);
        Function_CallByIndex(nullptr, nullptr, result, 7, function, pointers);
        int32_t id = RValue_Kind(&result) == KIND_REF ? Ref_Index(result.i64) : int32_t(RValue_AsReal(&result));
        RValue_Free(&result);
        return id;
    };
    args[4].i64 = Ref_Make(REF_OBJECT, kWall);
    args[4].kind = KIND_REF;
    EXPECT_EQ(foundId(), wall->m_id);

    RValue_SetReal(&args[4], 0);
    RValue_SetReal(Array_GetForWrite(&args[4], 0), 12345);  // no such object: the next element decides
    RValue_SetReal(Array_GetForWrite(&args[4], 1), kTarget);
    EXPECT_EQ(foundId(), target->m_id);
    RValue_Free(&args[4]);
}

}  // namespace
