// The queries answered through the collision index find what the linear walk finds.
#include "BoxSprite.h"
#include "CollisionGame.h"
#include "CollisionIndex.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Function_Collision.h"
#include "Function_Instance.h"
#include "Object_Collision.h"
#include "Object_Main.h"
#include "ReplacedNeed.h"
#include "Sprite_Main.h"
#include "TestWorld.h"
#include "WorldList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

namespace {

// Sprite 0: a 16 x 16 rectangle with its origin at the top left; sprite 1: a 40 x 6 bar, as a mask.
void WriteSelectSprites(datafile::DataFileWriter& w) {
    WriteBoxSprites(w, {{"spr_block"}, {"spr_bar", 40, 6, 0, 0, 39, 5}});
}

bool s_gameSetUp = false;

class CollisionSelect : public ::testing::Test {
protected:
    void SetUp() override {
        WorldObject wall{"obj_wall"};
        wall.solid = true;
        // obj_absent never has an instance.
        world = std::make_unique<TestWorld>(
            std::vector<WorldObject>{WorldObject{"obj_hitter"}, WorldObject{"obj_target"}, wall, WorldObject{"obj_absent"}});
        world->AddChunks(WriteSelectSprites);
        ASSERT_TRUE(world->Boot()) << world->Log();
        hitter = Block(-200, -200, "obj_hitter");
        // A scatter of targets and walls, some overlapping, some touching.
        for (int n = 0; n < 60; ++n) {
            float x = float((n * 37) % 300), y = float((n * 53) % 220);
            all.push_back(Block(x, y, n % 3 ? "obj_target" : "obj_wall"));
        }
    }
    void TearDown() override {
        s_gameSetUp = false;
        Collision_RollbackServices() = CollisionRollbackServices{};
        world.reset();
    }
    CInstance* Block(float x, float y, const char* object) {
        CInstance* i = world->Create(x, y, object);
        i->SetSpriteIndex(0);
        return i;
    }
    static std::vector<int32_t> Ids(const CollisionHits& hits) {
        std::vector<int32_t> ids;
        for (const CInstance* i : hits) ids.push_back(i->m_id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The linear walk's answer: each candidate asked by its id, which never goes to the index.
    template <typename Ask>
    std::vector<int32_t> Linear(int32_t target, Ask ask) {
        std::vector<int32_t> ids;
        for (CInstance* i : all)
            if ((target == TARGET_ALL || i->m_objectIndex == target) && ask(i->m_id)) ids.push_back(i->m_id);
        return ids;
    }
    std::unique_ptr<TestWorld> world;
    CInstance* hitter = nullptr;
    std::vector<CInstance*> all;
};

struct Shape {
    float x1, y1, x2, y2;
};

// place_meeting({x, y, target}) as scripts call it, with self; its answer as a number.
double PlaceMeeting(CInstance* self, float x, float y, const RValue& target) {
    int function;
    EXPECT_TRUE(Function_Find("place_meeting", &function));
    RValue args[3];
    RValue_SetReal(&args[0], x);
    RValue_SetReal(&args[1], y);
    args[2] = target;
    RValue* pointers[3] = {&args[0], &args[1], &args[2]};
    RValue result{};
    RValue_SetReal(&result, -1);
    Function_CallByIndex(self, nullptr, result, 3, function, pointers);
    return RValue_Kind(&result) == KIND_NUMBER ? RValue_AsReal(&result) : -1;
}
RValue Number(double d) {
    RValue v{};
    RValue_SetReal(&v, d);
    return v;
}
RValue ObjectRef(int32_t index) {
    RValue v{};
    v.kind = KIND_REF;
    v.i64 = Ref_Make(REF_OBJECT, index);
    return v;
}

TEST_F(CollisionSelect, IndexAndLinearWalkFindTheSameInstances) {
    const Shape shapes[] = {
        {0, 0, 300, 240}, {50, 50, 60, 60}, {120, 30, 90, 10}, {15, 15, 15, 15}, {-40, -40, -1, -1},
        {0, 0, 299, 219}, {200, 100, 16, 16}, {300, 0, 0, 220}, {10, 200, 290, 5}, {64, 0, 64, 240},
    };
    size_t found = 0;
    for (int32_t target : {int32_t(TARGET_ALL), int32_t(kTarget), int32_t(kWall)}) {
        for (const Shape& s : shapes) {
            SCOPED_TRACE(testing::Message() << "target " << target << " shape " << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2);
            CollisionHits rect, line, place;
            Command_CollisionRectangle(hitter, s.x1, s.y1, s.x2, s.y2, target, false, true, &rect);
            EXPECT_EQ(Ids(rect), Linear(target, [&](int32_t id) {
                          return Command_CollisionRectangle(hitter, s.x1, s.y1, s.x2, s.y2, id, false, true) != nullptr;
                      }));
            Command_CollisionLine(hitter, s.x1, s.y1, s.x2, s.y2, target, false, true, &line);
            EXPECT_EQ(Ids(line), Linear(target, [&](int32_t id) {
                          return Command_CollisionLine(hitter, s.x1, s.y1, s.x2, s.y2, id, false, true) != nullptr;
                      }));
            Command_InstancePlace(hitter, s.x1, s.y1, target, &place);
            EXPECT_EQ(Ids(place), Linear(target, [&](int32_t id) {
                          return Command_InstancePlace(hitter, s.x1, s.y1, id) != nullptr;
                      }));
            EXPECT_EQ(Command_PlaceEmpty(hitter, s.x1, s.y1, target), place.empty());
            EXPECT_EQ(hitter->m_x, -200);  // put back after each place test
            found += rect.size() + line.size() + place.size();
        }
    }
    EXPECT_GT(found, 100u);  // the table does find instances
}

// Level and upright lines are put to the index by their ranges alone: ends on a box's edges, in
// the pixel of slack past its right and bottom edges and just beyond it, in either order, find
// in the index what each candidate asked by its id finds.
TEST_F(CollisionSelect, LevelAndUprightLinesAtTheEdgesFindWhatTheWalkFinds) {
    // Two blocks side by side, 1000..1015 and 1016..1031 across, 1000..1015 down, and one below.
    for (const auto& [x, y] : {std::pair{1000.0f, 1000.0f}, {1016.0f, 1000.0f}, {1000.0f, 1016.0f}})
        all.push_back(Block(x, y, "obj_target"));
    const Shape lines[] = {
        {1015.5f, 1008, 1015.9f, 1008}, {1016.5f, 1008, 1040, 1008}, {1032, 1008, 1040, 1008},
        {1031.5f, 1008, 1040, 1008},    {1040, 1008, 1031.5f, 1008}, {980, 1008, 999.5f, 1008},
        {980, 1008, 1000, 1008},        {990, 1015.5f, 1010, 1015.5f}, {990, 1031.5f, 1010, 1031.5f},
        {990, 1032, 1010, 1032},        {1008, 980, 1008, 999.5f},    {1008, 980, 1008, 1000},
        {1031.5f, 990, 1031.5f, 1040},  {1032.25f, 990, 1032.25f, 1040}, {1008, 1040, 1008, 1031.75f},
        {1008, 1031, 1008, 1031},       {1015.5f, 1015.5f, 1015.5f, 1015.5f}, {999, 1032, 999, 1032},
    };
    size_t found = 0;
    for (const Shape& s : lines) {
        SCOPED_TRACE(testing::Message() << "line " << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2);
        CollisionHits hits;
        Command_CollisionLine(hitter, s.x1, s.y1, s.x2, s.y2, kTarget, false, true, &hits);
        const std::vector<int32_t> want = Linear(kTarget, [&](int32_t id) {
            return Command_CollisionLine(hitter, s.x1, s.y1, s.x2, s.y2, id, false, true) != nullptr;
        });
        EXPECT_EQ(Ids(hits), want);
        CInstance* first = Command_CollisionLine(hitter, s.x1, s.y1, s.x2, s.y2, kTarget, false, true);
        EXPECT_EQ(first != nullptr, !want.empty());
        if (first) EXPECT_TRUE(std::count(want.begin(), want.end(), first->m_id));
        found += hits.size();
    }
    EXPECT_GT(found, 8u);  // the table does meet the blocks
}

// A place query stands self at the place for its test alone: its box comes back as it was, its
// index entry never moves there, and a probe away from its own place marks it for the collision
// phase as a move there and back does.
TEST_F(CollisionSelect, PlaceQueriesLeaveSelfAndItsIndexEntryWhereTheyWere) {
    CInstance* at = Block(400, 400, "obj_target");
    Command_PlaceFree(hitter, 0, 0);  // the index is up to date
    auto box = [](const CInstance* i) {
        return std::vector<float>{i->m_bboxLeft, i->m_bboxTop, i->m_bboxRight, i->m_bboxBottom};
    };
    const std::vector<float> before = box(at);
    auto storedNear = [](float x, float y) {
        int found = 0;
        Collision_Index().Tree()->Search(
            {x, y, x + 15, y + 15},
            [](void*, void* c) {
                ++*static_cast<int*>(c);
                return true;
            },
            &found);
        return found;
    };
    struct Probe {
        float x, y;
        bool marks;  // as a collider (obj_target takes part in collisions)
    };
    for (const Probe& p : {Probe{400, 400, false}, Probe{40, 40, true}, Probe{1000, 1000, true}}) {
        Collision_Index().Colliders().Clear();
        CollisionHits hits;
        Command_InstancePlace(at, p.x, p.y, TARGET_ALL, &hits);
        Command_PlaceFree(at, p.x, p.y);
        EXPECT_EQ(box(at), before) << p.x;
        EXPECT_EQ(at->m_x, 400);
        EXPECT_EQ(storedNear(1000, 1000), 0) << p.x;
        EXPECT_EQ(Collision_Index().Colliders().Count() > 0, p.marks) << p.x;
    }
    EXPECT_GT(storedNear(400, 400), 0);
}

// place_meeting with an object that has no instance, by its number or its reference, answers no,
// where self stands and anywhere else; away from self's place self is still stood there for the
// test and marked for the collision phase, as any probe away from it marks it. The other targets
// answer as the query does.
TEST_F(CollisionSelect, PlaceMeetingWithAnObjectWithoutInstancesAnswersNoAndProbesAsEver) {
    CInstance* self = all[1];  // an obj_target, which takes part in collisions
    ASSERT_EQ(self->m_objectIndex, kTarget);
    const int32_t absent = 3;
    ASSERT_EQ(Object_Find(absent)->m_allInstances.Count(), 0);
    const float x = self->m_x, y = self->m_y;
    const double wallThere = Command_InstancePlace(self, x, y, kWall) != nullptr;
    const double targetThere = Command_InstancePlace(self, x, y, kTarget) != nullptr;
    struct Case {
        float x, y;
        RValue target;
        double meets;
        bool marks;
    };
    const Case cases[] = {
        {x, y, Number(absent), 0, false},       {x, y, ObjectRef(absent), 0, false},
        {x, y, Number(absent + 0.5), 0, false}, {1000, 1000, Number(absent), 0, true},
        {40, 40, ObjectRef(absent), 0, true},   {x, y, Number(kWall), wallThere, false},
        {x, y, ObjectRef(kTarget), targetThere, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " target " << RValue_Kind(&c.target));
        Collision_Index().Colliders().Clear();
        EXPECT_EQ(PlaceMeeting(self, c.x, c.y, c.target), c.meets);
        EXPECT_EQ(Collision_Index().Colliders().Count() > 0, c.marks);
        EXPECT_EQ(self->m_x, x);
        EXPECT_EQ(self->m_y, y);
    }
    // Once it has an instance, it is met there.
    CInstance* made = Block(x, y, "obj_absent");
    EXPECT_EQ(PlaceMeeting(self, x, y, Number(absent)), 1);
    CInstance_Destroy(made);
}

// Repeated questions with nothing changed between them are answered from a grid of the index's
// entries; when the question that makes it is a place test, self is in it where it is, not where
// the test stood it.
TEST_F(CollisionSelect, AGridMadeDuringAPlaceTestHoldsSelfWhereItIs) {
    CInstance* at = Block(500, 500, "obj_target");
    for (int n = 0; n < 40; ++n) {
        CollisionHits around;
        Command_InstancePlace(at, 510, 510, TARGET_ALL, &around);
    }
    CollisionHits hits;
    Command_CollisionRectangle(hitter, 500, 500, 505, 505, kTarget, false, true, &hits);
    EXPECT_EQ(hits, CollisionHits{at});
    EXPECT_FALSE(Command_PlaceEmpty(hitter, 495, 495, kTarget));
}

// A question first refreshes the boxes moved since the one before, all in one run: instances of
// either sprite, masked or without a sprite, in any order in that run, each get their own box,
// and a sprite's box changed before the next run is the one that run gives.
TEST_F(CollisionSelect, BoxesRefreshedInOneRunEachTakeTheirOwnSprite) {
    for (size_t n = 0; n < all.size(); ++n) {
        if (n % 4 == 1) all[n]->SetSpriteIndex(1);
        if (n % 4 == 2) all[n]->SetMaskIndex(1);
        if (n % 7 == 3) all[n]->SetSpriteIndex(-1);
    }
    Command_PlaceEmpty(hitter, 0, 0, TARGET_ALL);
    // The instances moved, then one question; the widths its run gave them.
    auto moveAndAsk = [&](const std::vector<CInstance*>& moved) {
        for (CInstance* i : moved) i->SetPosition(i->m_x + 3, i->m_y + 1);
        CollisionHits hits;
        Command_CollisionRectangle(hitter, 0, 0, 320, 240, TARGET_ALL, false, true, &hits);
        EXPECT_EQ(Ids(hits), Linear(TARGET_ALL, [&](int32_t id) {
                      return Command_CollisionRectangle(hitter, 0, 0, 320, 240, id, false, true) != nullptr;
                  }));
        std::set<float> widths;
        for (CInstance* i : moved) {
            SCOPED_TRACE(testing::Message() << "instance " << i->m_id);
            EXPECT_FALSE(i->m_instFlags & INSTANCE_BBOX_DIRTY);
            const float box[4] = {i->m_bboxLeft, i->m_bboxTop, i->m_bboxRight, i->m_bboxBottom};
            widths.insert(box[2] - box[0]);
            CInstance_ComputeBBox(i, false);
            EXPECT_EQ(box[0], i->m_bboxLeft);
            EXPECT_EQ(box[1], i->m_bboxTop);
            EXPECT_EQ(box[2], i->m_bboxRight);
            EXPECT_EQ(box[3], i->m_bboxBottom);
        }
        return widths;
    };
    EXPECT_EQ(moveAndAsk(all).size(), 3u);  // the block's, the bar's and none
    // A block alone, before and after its sprite grows.
    CInstance* block = all[0];
    const std::set<float> before = moveAndAsk({block});
    // Grown to 20 x 20 in place, as a game may change a sprite's box between questions.
    CSprite* grown = Sprite_Get(0);
    ASSERT_NE(grown, nullptr);
    grown->m_bbox.right = grown->m_bbox.bottom = 19;
    const std::set<float> after = moveAndAsk({block});
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(*after.begin(), *before.begin() + 4);
    EXPECT_EQ(moveAndAsk(all).size(), 3u);
}

// Questions repeated with nothing changed between them are answered from a grid of the index's
// entries; a change made between two of them is seen by the next, as the linear walk sees it.
TEST_F(CollisionSelect, RepeatedQuestionsSeeEachChangeMadeBetweenThem) {
    struct Change {
        const char* name;
        std::function<void(CInstance*)> make;
    };
    const Change changes[] = {
        {"nudged", [](CInstance* i) { i->SetPosition(i->m_x + 3, i->m_y + 2); }},
        {"teleported", [](CInstance* i) { i->SetPosition(i->m_x + 150, i->m_y + 90); }},
        {"scaled", [](CInstance* i) { i->SetImageXScale(3); }},
        {"masked", [](CInstance* i) { i->SetMaskIndex(1); }},
        {"without a sprite", [](CInstance* i) { i->SetSpriteIndex(-1); }},
        {"destroyed", [](CInstance* i) { CInstance_Destroy(i); }},
        {"joined by a new one", [this](CInstance* i) { all.push_back(Block(i->m_x + 5, i->m_y + 5, "obj_target")); }},
    };
    size_t changed = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        CInstance* subject = all[changed += 7];
        const float x = subject->m_x, y = subject->m_y;
        // Enough questions with nothing changed between them for the grid.
        for (int n = 0; n < 40; ++n) Command_PlaceEmpty(hitter, float(n * 8 % 300), float(n * 5 % 220), TARGET_ALL);
        change.make(subject);
        if (subject->m_instFlags & (INSTANCE_DESTROYED | INSTANCE_DESTROY_PENDING)) all.erase(all.begin() + ptrdiff_t(changed));
        // Its old corner, the far corner of its nudged box, the end of its mask, its new place.
        for (const Shape& s : {Shape{x - 4, y - 4, x + 1, y + 1}, Shape{x + 17, y + 16, x + 18, y + 17},
                               Shape{x + 30, y + 2, x + 44, y + 4}, Shape{x + 150, y + 90, x + 160, y + 100},
                               Shape{0, 0, 480, 320}}) {
            for (int32_t target : {int32_t(TARGET_ALL), int32_t(kTarget)}) {
                CollisionHits hits;
                Command_CollisionRectangle(hitter, s.x1, s.y1, s.x2, s.y2, target, false, true, &hits);
                EXPECT_EQ(Ids(hits), Linear(target, [&](int32_t id) {
                              return Command_CollisionRectangle(hitter, s.x1, s.y1, s.x2, s.y2, id, false, true) != nullptr;
                          })) << s.x1 << "," << s.y1 << " target " << target;
            }
        }
    }
}

// A crowd whose members ask in turn, each from where it stands, which of their own object's
// instances they meet (as a game's End Step fills a list): many such questions to one state of the
// index, and a change made between two of them seen by every later one, in creation order, as the
// linear walk sees it. Each change alters a later member's answer.
TEST_F(CollisionSelect, ACrowdsOwnPlaceListsSeeEachChangeMadeBetweenThem) {
    struct Change {
        const char* name;
        // The subject meets `later`, a member that asks after the change.
        std::function<void(CInstance* subject, CInstance* later)> make;
    };
    const Change changes[] = {
        {"moved away", [](CInstance* s, CInstance*) { s->SetPosition(s->m_x + 400, s->m_y); }},
        {"moved onto another", [](CInstance* s, CInstance* l) { s->SetPosition(l->m_x + 40, l->m_y); }},
        {"scaled", [](CInstance* s, CInstance* l) {
             s->SetPosition(l->m_x - 40, l->m_y);  // met only once three times as wide
             s->SetImageXScale(3);
         }},
        {"masked", [](CInstance* s, CInstance* l) {
             s->SetMaskIndex(1);
             s->SetPosition(l->m_x - 30, l->m_y + 20);
         }},
        {"without a sprite", [](CInstance* s, CInstance*) { s->SetSpriteIndex(-1); }},
        {"destroyed", [](CInstance* s, CInstance*) { CInstance_Destroy(s); }},
        {"joined by a new one", [this](CInstance*, CInstance* l) { all.push_back(Block(l->m_x + 5, l->m_y + 5, "obj_target")); }},
    };
    auto ask = [](CInstance* self) {
        CollisionHits hits;
        Command_InstancePlace(self, self->m_x, self->m_y, kTarget, &hits);
        std::vector<int32_t> ids;
        for (const CInstance* i : hits) ids.push_back(i->m_id);
        return ids;
    };
    auto linear = [&](CInstance* self) {
        return Linear(kTarget, [&](int32_t id) { return Command_InstancePlace(self, self->m_x, self->m_y, id) != nullptr; });
    };
    // A crowd of its own beside the scatter, close enough that most members meet others.
    for (int n = 0; n < 48; ++n) all.push_back(Block(float(320 + (n * 7) % 100), float((n * 11) % 60), "obj_target"));
    size_t turn = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        std::vector<CInstance*> crowd;
        for (CInstance* i : all)
            if (i->m_objectIndex == kTarget) crowd.push_back(i);
        // A round with nothing changed, then the change halfway through the next one.
        std::vector<std::vector<int32_t>> before;
        for (CInstance* self : crowd) before.push_back(ask(self));
        const size_t half = crowd.size() / 2;
        size_t later = half + (turn++ * 5) % (crowd.size() - half);
        for (size_t tries = 0; before[later].empty() && tries < crowd.size(); ++tries)
            later = later + 1 < crowd.size() ? later + 1 : half;
        ASSERT_FALSE(before[later].empty()) << "no later member meets another";
        CInstance* subject = nullptr;
        for (CInstance* i : crowd)
            if (i->m_id == before[later].front()) subject = i;
        ASSERT_NE(subject, nullptr);
        size_t changed = 0;
        for (size_t k = 0; k < crowd.size(); ++k) {
            if (k == half) {
                change.make(subject, crowd[later]);
                if (!subject->IsActive()) all.erase(std::find(all.begin(), all.end(), subject));
            }
            CInstance* self = crowd[k];
            if (!self->IsActive()) continue;
            const std::vector<int32_t> got = ask(self);
            EXPECT_EQ(got, linear(self)) << "member " << k << (k < half ? " before" : " after") << " the change";
            changed += size_t(k >= half && got != before[k]);
        }
        EXPECT_GT(changed, 0u) << "the change altered no later member's answer";
    }
}

// The index entries of instances that left the room are taken by the next ones made: each new
// one is found where it is, and nothing is found where the ones that left were.
TEST_F(CollisionSelect, InstancesMadeAfterOthersLeftAreFoundWhereTheyAre) {
    std::vector<const void*> left;
    std::vector<Shape> places;
    for (int n = 0; n < 12; ++n) {
        CInstance* gone = all.back();
        all.pop_back();
        left.push_back(gone->m_collisionEntry);
        places.push_back({gone->m_x + 2, gone->m_y + 2, gone->m_x + 13, gone->m_y + 13});
        CInstance_Destroy(gone);
    }
    world->Step(1);
    size_t taken = 0;
    for (int n = 0; n < 12; ++n) {
        CInstance* made = Block(float(320 + n * 20), float(n * 17 % 200), n % 4 ? "obj_target" : "obj_wall");
        taken += size_t(std::count(left.begin(), left.end(), made->m_collisionEntry));
        places.push_back({made->m_x + 2, made->m_y + 2, made->m_x + 13, made->m_y + 13});
        all.push_back(made);
    }
    ASSERT_GT(taken, 0u);  // the case this is about
    places.push_back({0, 0, 600, 320});
    for (int round = 0; round < 2; ++round) {
        // Asked at once, then again after enough questions for a grid of the entries.
        if (round == 1)
            for (int n = 0; n < 40; ++n) Command_PlaceEmpty(hitter, float(n * 8 % 300), float(n * 5 % 220), TARGET_ALL);
        for (const Shape& s : places) {
            CollisionHits hits;
            Command_CollisionRectangle(hitter, s.x1, s.y1, s.x2, s.y2, TARGET_ALL, false, true, &hits);
            EXPECT_EQ(Ids(hits), Linear(TARGET_ALL, [&](int32_t id) {
                          return Command_CollisionRectangle(hitter, s.x1, s.y1, s.x2, s.y2, id, false, true) != nullptr;
                      })) << s.x1 << "," << s.y1 << " round " << round;
        }
    }
    EXPECT_TRUE(Collision_Index().Tree()->Validate());
}

TEST_F(CollisionSelect, TheTargetChoosesIndexWalkOrNothing) {
    CObject* object = nullptr;
    EXPECT_EQ(CollisionTree_Select(all[0]->m_id, &object), COLLISION_TREE_LINEAR);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CollisionTree_Select(kTarget, &object), COLLISION_TREE_SEARCH);
    EXPECT_EQ(object, Object_Find(kTarget));
    EXPECT_EQ(CollisionTree_Select(9999, &object), COLLISION_TREE_NOTHING);
    EXPECT_EQ(CollisionTree_Select(-1, &object), COLLISION_TREE_NOTHING);
    EXPECT_EQ(CollisionTree_Select(TARGET_ALL, &object), COLLISION_TREE_SEARCH);
    EXPECT_TRUE(Instance_Services().allObjectsInCollisionIndex);

    // The rollback layer's managed objects are walked while its game runs.
    Object_Find(kWall)->m_flags |= OBJECT_MANAGED;
    const NeedFault<Collision_RollbackServices, &CollisionRollbackServices::gameSetUp> gameSetUpFault{[] { return s_gameSetUp; }};
    EXPECT_EQ(CollisionTree_Select(kWall, nullptr), COLLISION_TREE_SEARCH);
    s_gameSetUp = true;
    EXPECT_EQ(CollisionTree_Select(kWall, nullptr), COLLISION_TREE_LINEAR);
    Object_Find(kWall)->m_flags &= ~uint32_t(OBJECT_MANAGED);
}

TEST_F(CollisionSelect, ExcludedManagedInstancesLeaveTheIndexUntilIncludedAgain) {
    CInstance* managed = all[1];
    managed->m_instFlags |= INSTANCE_MANAGED;
    float x = managed->m_bboxLeft + 1, y = managed->m_bboxTop + 1;
    CollisionHits hits;
    Command_CollisionRectangle(hitter, x, y, x + 4, y + 4, TARGET_ALL, false, true, &hits);
    ASSERT_EQ(std::count(hits.begin(), hits.end(), managed), 1);
    CollisionTree_ExcludeManaged();
    hits.clear();
    Command_CollisionRectangle(hitter, x, y, x + 4, y + 4, TARGET_ALL, false, true, &hits);
    EXPECT_EQ(std::count(hits.begin(), hits.end(), managed), 0);
    CollisionTree_IncludeManaged();
    hits.clear();
    Command_CollisionRectangle(hitter, x, y, x + 4, y + 4, TARGET_ALL, false, true, &hits);
    EXPECT_EQ(std::count(hits.begin(), hits.end(), managed), 1);
    managed->m_instFlags &= ~uint32_t(INSTANCE_MANAGED);
}

}  // namespace

namespace {
// Sixty 16 x 16 zones, children of obj_area, scattered over the room, and a probe far away.
struct ParentWorld {
    explicit ParentWorld(bool everyObjectIndexed) {
        world = std::make_unique<TestWorld>(
            std::vector<WorldObject>{WorldObject{"obj_probe"}, WorldObject{"obj_area"}, WorldObject{"obj_zone", "obj_area"}});
        world->AddChunks(WriteSelectSprites);
        booted = world->Boot();
        // Whether a query of every object has put them all in the index already (a game booted
        // after one that did starts without).
        if (everyObjectIndexed) CollisionTree_Select(TARGET_ALL, nullptr);
        probe = world->Create(-200, -200, "obj_probe");
        probe->SetSpriteIndex(0);
        for (int n = 0; n < 60; ++n) world->Create(float((n * 37) % 300), float((n * 53) % 220), "obj_zone")->SetSpriteIndex(0);
    }
    ~ParentWorld() { world.reset(); }
    std::unique_ptr<TestWorld> world;
    bool booted = false;
    CInstance* probe = nullptr;
};

// A parent asked before any of its children, or after every object entered the index: the
// children's instances answer through the index, at the boxes their sprites give them.
TEST(CollisionSelectParents, AParentFindsItsChildrenThroughTheIndex) {
    for (bool everyObjectIndexed : {false, true}) {
        ParentWorld w(everyObjectIndexed);
        ASSERT_TRUE(w.booted) << w.world->Log();
        const int32_t area = Object_Find(1)->m_index;
        ASSERT_EQ(CollisionTree_Select(area, nullptr), COLLISION_TREE_SEARCH);
        EXPECT_NE(Command_InstancePlace(w.probe, 37, 53, area), nullptr) << everyObjectIndexed;
        EXPECT_NE(Command_CollisionRectangle(w.probe, 4, 4, 8, 8, area, false, true), nullptr) << everyObjectIndexed;
        EXPECT_EQ(Command_CollisionRectangle(w.probe, -40, -40, -30, -30, area, false, true), nullptr);
    }
}

// place_meeting with a parent none of whose instances are its own finds its children's, where
// self stands as elsewhere.
TEST(CollisionSelectParents, PlaceMeetingWithAParentOfChildrenOnlyFindsThem) {
    ParentWorld w(false);
    ASSERT_TRUE(w.booted) << w.world->Log();
    const CObject* area = Object_Find(1);
    ASSERT_EQ(area->m_instances.Count(), 0);
    const CInstance* zone = area->m_allInstances.Items()[0];
    w.probe->SetPosition(zone->m_x, zone->m_y);
    EXPECT_EQ(PlaceMeeting(w.probe, zone->m_x, zone->m_y, Number(area->m_index)), 1);
    EXPECT_EQ(PlaceMeeting(w.probe, zone->m_x, zone->m_y, ObjectRef(area->m_index)), 1);
    EXPECT_EQ(PlaceMeeting(w.probe, -1000, -1000, Number(area->m_index)), 0);
}

// A place list answered by the index keeps what the walk by ids keeps, in creation order: of the
// target's instances (a parent's children, the object's own, anyone's) never self, a deactivated
// instance or one destroyed; the first questions answered by the tree, the later ones by a grid
// of the entries.
TEST(CollisionSelectParents, APlaceListThroughTheIndexKeepsWhatTheWalkKeeps) {
    ParentWorld w(false);
    ASSERT_TRUE(w.booted) << w.world->Log();
    // A cluster of zones and other probes, away from the scatter and the probe.
    std::vector<CInstance*> cluster;
    for (int n = 0; n < 12; ++n) {
        cluster.push_back(w.world->Create(400 + float(n % 4) * 6, 400 + float(n / 4) * 5, n % 3 ? "obj_zone" : "obj_probe"));
        cluster.back()->SetSpriteIndex(0);
    }
    cluster[4]->Deactivate();
    CInstance_Destroy(cluster[7]);
    const int32_t area = Object_Find(1)->m_index, zone = Object_Find(2)->m_index;
    size_t kept = 0;
    for (int round = 0; round < 40; ++round) {
        for (CInstance* self : {w.probe, cluster[5]}) {
            for (int32_t target : {area, zone, int32_t(TARGET_ALL)}) {
                SCOPED_TRACE(testing::Message() << "round " << round << " self " << self->m_id << " target " << target);
                CollisionHits hits;
                EXPECT_EQ(Command_InstancePlace(self, 405, 405, target, &hits), nullptr);
                std::vector<int32_t> got, walked;
                for (const CInstance* i : hits) got.push_back(i->m_id);
                for (const CInstance* i : cluster)
                    if ((target == TARGET_ALL || i->m_objectIndex == zone) && Command_InstancePlace(self, 405, 405, i->m_id))
                        walked.push_back(i->m_id);
                EXPECT_EQ(got, walked);
                kept += got.size();
            }
        }
    }
    // Of the twelve (eight zones): not the deactivated zone, the destroyed one or self.
    EXPECT_EQ(kept, 40u * (2 * (6 + 5) + (10 + 9)));
    EXPECT_EQ(w.probe->m_x, -200);
}

// The ids a list query appends, in order.
std::vector<int32_t>& AppendedIds() {
    static std::vector<int32_t> ids;
    return ids;
}

// instance_place_list asked where self stands keeps what the walk by ids keeps, nearest first
// when ordered (ties in creation order), through each change made between two rounds of a
// crowd's questions: of a parent's children, the child object's own or anyone's, never self, one
// deactivated or destroyed; the whole crowd moved at once; a self grown over more of the crowd
// than a query holds in place.
TEST(CollisionSelectParents, APlaceListWhereSelfStandsKeepsWhatTheWalkKeepsThroughEachChange) {
    ParentWorld w(false);
    ASSERT_TRUE(w.booted) << w.world->Log();
    const WorldList list;
    const NeedObserver<Collision_ListServices, &CollisionListServices::appendRefs> appends{
        [](int32_t, uint32_t type, const int32_t* ids, int32_t count) {
            EXPECT_EQ(type, uint32_t(REF_INSTANCE));
            AppendedIds().insert(AppendedIds().end(), ids, ids + count);
        }};
    const int32_t area = Object_Find(1)->m_index, zone = Object_Find(2)->m_index;
    // A crowd of zones packed about (400, 400) with a few probes among them, away from the scatter.
    std::vector<CInstance*> crowd;
    for (int n = 0; n < 30; ++n) {
        const char* object = n % 5 ? "obj_zone" : "obj_probe";
        crowd.push_back(w.world->Create(400 + float(n % 6) * 9.5f, 400 + float(n / 6) * 7, object));
        crowd.back()->SetSpriteIndex(0);
    }
    struct Change {
        const char* name;
        std::function<void(CInstance* subject)> make;
    };
    const Change changes[] = {
        {"nothing", [](CInstance*) {}},
        {"moved within the crowd", [](CInstance* s) { s->SetPosition(s->m_x + 13, s->m_y + 3); }},
        {"moved away", [](CInstance* s) { s->SetPosition(s->m_x + 300, s->m_y); }},
        {"joined by a new one", [&](CInstance* s) {
             crowd.push_back(w.world->Create(s->m_x + 4, s->m_y + 4, "obj_zone"));
             crowd.back()->SetSpriteIndex(0);
         }},
        {"masked", [](CInstance* s) { s->SetMaskIndex(1); }},
        {"deactivated", [](CInstance* s) { s->Deactivate(); }},
        {"destroyed", [](CInstance* s) { CInstance_Destroy(s); }},
        {"every one moved, some far", [&](CInstance*) {
             for (size_t n = 0; n < crowd.size(); ++n)
                 if (crowd[n]->IsActive() && !(crowd[n]->m_instFlags & INSTANCE_DESTROY_PENDING))
                     crowd[n]->SetPosition(crowd[n]->m_x + (n % 4 ? 1.5f : 19), crowd[n]->m_y + (n % 4 ? -1 : 14));
         }},
        {"self grown over the crowd", [&](CInstance*) {
             crowd[1]->SetImageXScale(5);
             crowd[1]->SetImageYScale(5);
         }},
    };
    size_t turn = 0, biggest = 0, inPlace = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make(crowd[(turn++ * 7 + 3) % crowd.size()]);
        for (CInstance* self : crowd) {
            if (!self->IsActive() || (self->m_instFlags & INSTANCE_DESTROY_PENDING)) continue;
            const float x = self->m_x, y = self->m_y;
            for (int32_t target : {area, zone, int32_t(TARGET_ALL)}) {
                // The walk by ids, in creation order (the crowd was made in it, after the scatter).
                std::vector<int32_t> walked;
                for (CInstance* i : crowd)
                    if (i != self && i->IsActive() && (target == TARGET_ALL || i->m_objectIndex == zone) &&
                        Command_InstancePlace(self, x, y, i->m_id) != nullptr)
                        walked.push_back(i->m_id);
                for (bool ordered : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "self " << self->m_id << " target " << target << " ordered " << ordered);
                    std::vector<int32_t> expected = walked;
                    if (ordered)
                        std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
                            auto distance = [&](int32_t id) {
                                const CInstance* i = Instance_Find(id);
                                return (i->m_x - x) * (i->m_x - x) + (i->m_y - y) * (i->m_y - y);
                            };
                            return distance(a) < distance(b);
                        });
                    inPlace += size_t(target != TARGET_ALL && CollisionTree_HoldsObject(Object_Find(target)));
                    AppendedIds().clear();
                    EXPECT_EQ(Command_InstancePlaceList(self, x, y, target, list.Id(), ordered), int32_t(expected.size()));
                    EXPECT_EQ(AppendedIds(), expected);
                    biggest = std::max(biggest, AppendedIds().size());
                }
            }
            EXPECT_EQ(self->m_x, x);
        }
    }
    EXPECT_GT(inPlace, 0u) << "no question was answered where self stands";
    EXPECT_GT(biggest, 16u) << "no query found more than it holds in place";
    // A list that is gone is reported and gets nothing.
    int32_t gone = -1;
    {
        const WorldList destroyed;
        gone = destroyed.Id();
    }
    AppendedIds().clear();
    std::string report;
    try {
        Command_InstancePlaceList(crowd[0], crowd[0]->m_x, crowd[0]->m_y, zone, gone, false);
    } catch (const QBTXLException& e) {
        report = e.Message();
    }
    EXPECT_EQ(report, "Data structure with index does not exist.");
    EXPECT_TRUE(AppendedIds().empty());
}

// The first question of every object, asked by a place test, puts self in the index where it is,
// not where the test stood it.
TEST(CollisionSelectParents, APlaceTestThatAdmitsEveryObjectEntersSelfWhereItIs) {
    ParentWorld w(false);
    ASSERT_TRUE(w.booted) << w.world->Log();
    EXPECT_EQ(Command_InstancePlace(w.probe, 1000, 1000, TARGET_ALL), nullptr);
    EXPECT_EQ(Command_CollisionRectangle(nullptr, -195, -195, -190, -190, TARGET_ALL, false, false), w.probe);
    EXPECT_EQ(Command_CollisionRectangle(nullptr, 1000, 1000, 1010, 1010, TARGET_ALL, false, false), nullptr);
    EXPECT_EQ(w.probe->m_x, -200);
}
}  // namespace
