#include "CollisionIndex.h"
#include "CollisionIndexGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A collider of the fake world: an axis-aligned box that moves by speed.
struct Thing {
    std::string name;
    float x = 0, y = 0, w = 10, h = 10;
    float xprev = 0, yprev = 0, hspeed = 0, vspeed = 0;
    bool solid = false, participant = true, active = true, deactivated = false, animatedPrecise = false;
    bool inTree = false;
    RTreeRect stored{};
    int32_t pass = -1;
    CollisionListLink dirtyLink, colliderLink;
    RTreeRect Rect() const { return {x, y, x + w, y + h}; }
};

struct World : ICollisionClient {
    std::deque<Thing> things;  // outlives the index, whose lists hold their links
    CollisionIndex index;
    std::vector<std::string> log;
    // Names of colliders whose objects have an event with each other.
    std::vector<std::pair<std::string, std::string>> events;

    Thing& Add(const std::string& name, float x, float y) {
        things.emplace_back();
        Thing& t = things.back();
        t.name = name;
        t.x = x;
        t.y = y;
        t.xprev = x;
        t.yprev = y;
        t.dirtyLink.item = t.colliderLink.item = &t;
        RefreshBox(&t);
        index.Colliders().PushFront(&t.colliderLink);
        return t;
    }
    static Thing& T(void* p) { return *static_cast<Thing*>(p); }
    void SetPosition(Thing& t, float x, float y) {
        t.x = x;
        t.y = y;
        index.MarkDirty(&t.dirtyLink, t.participant ? &t.colliderLink : nullptr);
    }
    // One step: remember previous positions, move, then the collision phase.
    void Step() {
        for (Thing& t : things) {
            t.xprev = t.x;
            t.yprev = t.y;
            if (t.hspeed || t.vspeed) SetPosition(t, t.x + t.hspeed, t.y + t.vspeed);
        }
        index.ProcessEvents(*this);
    }

    bool IsActive(void* p) override { return T(p).active && !T(p).deactivated; }
    bool IsDeactivated(void* p) override { return T(p).deactivated; }
    void RefreshBox(void* p) override {
        Thing& t = T(p);
        t.stored = index.Move(p, t.stored, t.inTree, t.Rect());
        t.inTree = true;
    }
    RTreeRect Rect(void* p) override { return T(p).Rect(); }
    CollisionListLink* ColliderLink(void* p) override { return &T(p).colliderLink; }
    int32_t& PassOf(void* p) override { return T(p).pass; }
    bool IsParticipant(void* p) override { return T(p).participant; }
    bool WantsPair(void* a, void* b) override {
        for (auto& e : events)
            if ((e.first == T(a).name && e.second == T(b).name) || (e.first == T(b).name && e.second == T(a).name))
                return true;
        return false;
    }
    bool HasAnimatedPreciseMask(void* p) override { return T(p).animatedPrecise; }
    bool Collides(void* a, void* b, bool) override {
        if (!T(a).active || !T(b).active) return false;
        RTreeRect ra = T(a).Rect(), rb = T(b).Rect();  // strict overlap
        return ra.minX < rb.maxX && rb.minX < ra.maxX && ra.minY < rb.maxY && rb.minY < ra.maxY;
    }
    bool IsSolid(void* p) override { return T(p).solid; }
    void MoveBack(void* p) override {
        log.push_back("back " + T(p).name);
        SetPosition(T(p), T(p).xprev, T(p).yprev);
    }
    void PerformCollisionEvent(void* self, void* other) override {
        log.push_back("event " + T(self).name + "/" + T(other).name);
    }
    void StepAndMove(void* p) override {
        log.push_back("move " + T(p).name);
        SetPosition(T(p), T(p).x + T(p).hspeed, T(p).y + T(p).vspeed);
    }
};

}  // namespace

TEST(CollisionList, PushMovesToHeadAndUnlinkKnowsItsList) {
    CollisionList a, b;
    CollisionListLink l1, l2, l3;
    a.PushFront(&l1);
    a.PushFront(&l2);
    a.PushFront(&l3);
    a.PushFront(&l1);  // already there: to the head
    EXPECT_EQ(a.First(), &l1);
    EXPECT_EQ(a.Next(&l1), &l3);
    EXPECT_EQ(a.Next(&l3), &l2);
    EXPECT_EQ(a.Next(&l2), nullptr);
    EXPECT_EQ(a.Count(), 3);
    b.PushFront(&l3);  // leaves a
    EXPECT_EQ(a.Count(), 2);
    EXPECT_TRUE(b.Contains(&l3));
    CollisionList::Unlink(&l3);
    CollisionList::Unlink(&l3);  // twice is harmless
    EXPECT_TRUE(b.Empty());
    a.Clear();
    EXPECT_EQ(l1.list, nullptr);
}

// Emptied from the links it is given: every one detached and free to join a list again; given
// fewer links than it holds, the list empties itself the usual way.
TEST(CollisionList, ClearingFromKnownLinksDetachesEveryOne) {
    for (const size_t given : {size_t(3), size_t(2)}) {
        SCOPED_TRACE(given);
        CollisionListLink links[3];
        CollisionList a, b;
        for (CollisionListLink& l : links) a.PushFront(&l);
        CollisionListLink* known[] = {&links[1], &links[0], &links[2]};
        a.ClearKnown(known, given);
        EXPECT_TRUE(a.Empty());
        EXPECT_EQ(a.Count(), 0);
        for (const CollisionListLink& l : links) {
            EXPECT_EQ(l.list, nullptr);
            EXPECT_EQ(l.next, nullptr);
            EXPECT_EQ(l.prev, nullptr);
        }
        a.PushFront(&links[2]);
        b.PushFront(&links[0]);
        EXPECT_EQ(a.First(), &links[2]);
        EXPECT_EQ(a.Next(&links[2]), nullptr);
        EXPECT_EQ(b.Count(), 1);
    }
}

// Pushes of three links into two lists, then each list's members from the head: a link at the
// head of one list is not at the head of the other, and a head pushed again stays where it is.
TEST(CollisionList, HeadsPushedAgainOrIntoTheOtherList) {
    struct Case {
        const char* name;
        std::vector<std::pair<char, int>> pushes;  // list ('a' or 'b'), link 0..2
        std::vector<int> a, b;
    };
    const Case cases[] = {
        {"head again", {{'a', 0}, {'a', 1}, {'a', 1}}, {1, 0}, {}},
        {"sole member again", {{'a', 2}, {'a', 2}, {'a', 2}}, {2}, {}},
        {"the other's head", {{'a', 0}, {'b', 1}, {'a', 1}}, {1, 0}, {}},
        {"a head across and back", {{'a', 0}, {'a', 1}, {'b', 1}, {'b', 1}, {'a', 1}, {'b', 0}}, {1}, {0}},
        {"a tail to the head", {{'a', 0}, {'a', 1}, {'a', 2}, {'a', 0}, {'a', 0}}, {0, 2, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The links outlive the lists, whose destructors unlink their members.
        CollisionListLink links[3];
        CollisionList a, b;
        for (auto [list, link] : c.pushes) (list == 'a' ? a : b).PushFront(&links[link]);
        for (auto [list, expected] : {std::pair{&a, &c.a}, std::pair{&b, &c.b}}) {
            std::vector<int> order;
            for (const CollisionListLink* l = list->First(); l; l = list->Next(l)) order.push_back(int(l - links));
            EXPECT_EQ(order, *expected);
            EXPECT_EQ(list->Count(), int(expected->size()));
            for (int k : *expected) EXPECT_TRUE(list->Contains(&links[k]));
        }
    }
}

// Marks of three movers, participants or not: each mark puts its mover at the head of the dirty
// list and a participant at the head of the collider list too, whatever either head was before.
TEST(CollisionIndex, MarksPutMoversAtTheHeads) {
    struct Mark {
        int mover;
        bool participant;
    };
    struct Case {
        const char* name;
        std::vector<Mark> marks;
        std::vector<int> dirty, colliders;
    };
    const Case cases[] = {
        {"x then y", {{0, true}, {0, true}}, {0}, {0}},
        {"one after another", {{0, true}, {1, true}, {0, true}, {0, true}}, {0, 1}, {0, 1}},
        {"dirty head, collider behind", {{0, true}, {1, true}, {1, false}, {0, false}, {0, true}}, {0, 1}, {0, 1}},
        {"a queried mover stays off the colliders", {{2, false}, {0, true}, {2, false}}, {2, 0}, {0}},
        {"collider head, dirty behind", {{0, true}, {1, false}, {0, true}}, {0, 1}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionListLink dirty[3], colliders[3];
        CollisionIndex index;
        for (const Mark& m : c.marks) index.MarkDirty(&dirty[m.mover], m.participant ? &colliders[m.mover] : nullptr);
        for (auto [list, links, expected] : {std::tuple{&index.Dirty(), dirty, &c.dirty},
                                             std::tuple{&index.Colliders(), colliders, &c.colliders}}) {
            std::vector<int> order;
            for (const CollisionListLink* l = list->First(); l; l = list->Next(l)) order.push_back(int(l - links));
            EXPECT_EQ(order, *expected);
            EXPECT_EQ(list->Count(), int(expected->size()));
        }
        index.Dirty().Clear();
        index.Colliders().Clear();
    }
}

TEST(CollisionIndex, EachPairOncePerPass) {
    World w;
    w.events = {{"a", "b"}};
    w.Add("a", 0, 0);
    w.Add("b", 5, 0);
    w.Add("c", 5, 5);  // overlaps both, no events with them
    w.index.RecordPairs(w);
    ASSERT_EQ(w.index.PairCount(), 1);
    EXPECT_TRUE(w.index.Colliders().Empty());
    EXPECT_EQ(w.index.Pass(), 1);
}

TEST(CollisionIndex, SolidsMovingIntoEachOtherAreMovedBack) {
    World w;
    w.events = {{"a", "b"}};
    Thing& a = w.Add("a", 0, 0);
    Thing& b = w.Add("b", 14, 0);
    a.solid = true;
    a.hspeed = 3;
    b.hspeed = -3;
    w.index.ProcessEvents(w);  // settle the first pass: apart
    w.log.clear();
    w.Step();  // a 3..13, b 11..21: overlap
    // b moved last, so it heads the collider list and records the pair as (b, a).
    std::vector<std::string> want = {"back b", "back a", "event b/a", "event a/b",
                                     "move b", "move a", "back b", "back a"};
    EXPECT_EQ(w.log, want);
    EXPECT_FLOAT_EQ(a.x, 0);
    EXPECT_FLOAT_EQ(b.x, 14);
}

TEST(CollisionIndex, RestingContactKeepsFiring) {
    World w;
    w.events = {{"a", "b"}};
    w.Add("a", 0, 0);
    w.Add("b", 5, 0);
    for (int step = 0; step < 4; ++step) {
        w.log.clear();
        w.index.ProcessEvents(w);
        EXPECT_EQ(w.log.size(), 2u) << "step " << step;
    }
}

TEST(CollisionIndex, InactiveAndDeactivatedAreLeftOut) {
    World w;
    w.events = {{"a", "b"}};
    Thing& a = w.Add("a", 0, 0);
    Thing& b = w.Add("b", 5, 0);
    b.deactivated = true;
    w.index.ProcessEvents(w);
    EXPECT_TRUE(w.log.empty());
    b.deactivated = false;
    a.active = false;
    w.index.Colliders().PushFront(&b.colliderLink);
    w.index.ProcessEvents(w);
    EXPECT_TRUE(w.log.empty());  // found by b, but a cannot collide
}

// Every marked item leaves the list; only the active ones are refreshed, and an item taken off
// while inactive waits for its next move.
TEST(CollisionIndex, FlushingTakesEveryMarkedItemOffAndRefreshesTheActiveOnes) {
    World w;
    Thing& a = w.Add("a", 0, 0);
    Thing& b = w.Add("b", 100, 0);
    const RTreeRect before = a.stored;
    a.active = false;
    w.SetPosition(a, 400, 0);
    w.SetPosition(b, 600, 0);
    w.index.FlushDirty(w);
    EXPECT_TRUE(w.index.Dirty().Empty());
    EXPECT_EQ(a.stored.minX, before.minX);
    EXPECT_GT(b.stored.maxX, 610);
    a.active = true;
    w.index.FlushDirty(w);
    EXPECT_EQ(a.stored.minX, before.minX);
    w.SetPosition(a, 401, 0);
    w.index.FlushDirty(w);
    EXPECT_GT(a.stored.maxX, 411);
    EXPECT_TRUE(w.index.Tree()->Validate());
}

TEST(CollisionIndex, AnimatedPreciseMasksStayOnTheColliderList) {
    World w;
    Thing& a = w.Add("a", 0, 0);
    Thing& b = w.Add("b", 100, 0);
    a.animatedPrecise = true;
    w.index.RecordPairs(w);
    EXPECT_TRUE(w.index.Colliders().Contains(&a.colliderLink));
    EXPECT_FALSE(w.index.Colliders().Contains(&b.colliderLink));
    EXPECT_EQ(w.index.Colliders().Count(), 1);
}

TEST(CollisionIndex, MovesFollowTheBoxAndStaleEntriesAreFound) {
    World w;
    w.events = {{"a", "b"}};
    Thing& a = w.Add("a", 0, 0);
    w.Add("b", 500, 500);
    w.index.ProcessEvents(w);
    a.stored = {9000, 9000, 9001, 9001};  // pretend the recorded box went stale
    w.SetPosition(a, 495, 495);
    w.log.clear();
    w.index.ProcessEvents(w);
    EXPECT_EQ(w.log.size(), 2u);
    EXPECT_EQ(w.index.Tree()->Count(), 2);
    EXPECT_TRUE(w.index.Tree()->Validate());
}

// Entries are stored under enlarged boxes: a small move keeps the stored box, leaving it enters
// the entry again, and near misses inside the enlargement are never pairs.
TEST(CollisionIndex, EnlargedStoredBoxesFollowOnlyWhenLeftAndPairsNeedRealOverlap) {
    World w;
    w.events = {{"a", "b"}};
    Thing& a = w.Add("a", 0, 0);
    Thing& b = w.Add("b", 12, 0);  // 2 pixels apart: within the enlargement
    RTreeRect first = a.stored;
    EXPECT_LT(first.minX, 0);
    EXPECT_GT(first.maxX, 10);
    w.index.RecordPairs(w);
    EXPECT_EQ(w.index.PairCount(), 0);

    w.SetPosition(a, 1, 1);
    w.index.FlushDirty(w);
    EXPECT_EQ(a.stored.minX, first.minX);  // still inside: not entered again
    EXPECT_EQ(a.stored.maxX, first.maxX);

    w.SetPosition(a, 300, 0);
    w.index.FlushDirty(w);
    EXPECT_GT(a.stored.maxX, 310);  // ahead of the move it gets more room than behind
    EXPECT_GT(a.stored.maxX - 310, 300 - a.stored.minX);
    EXPECT_EQ(w.index.Tree()->Count(), 2);
    EXPECT_TRUE(w.index.Tree()->Validate());

    w.SetPosition(a, 305, 0);
    w.SetPosition(b, 300, 5);
    w.index.RecordPairs(w);
    EXPECT_EQ(w.index.PairCount(), 1);
}

TEST(CollisionIndex, EnlargementKeepsBoxesFloatsCannotWiden) {
    RTreeRect huge{-3e38f, -3e38f, 3e38f, 3e38f};
    RTreeRect fat = CollisionIndex::Enlarge(huge, nullptr);
    EXPECT_EQ(fat.minX, huge.minX);
    EXPECT_EQ(fat.maxY, huge.maxY);
    RTreeRect nan{0, 0, std::nanf(""), 10};
    fat = CollisionIndex::Enlarge(nan, nullptr);
    EXPECT_EQ(fat.minX, 0);
}

// A steady mover whose last step the index is told of is entered again less often the faster it
// goes, yet a step no mover makes (a jump, a box that is not a number) gets no more than bounded
// room, and every stored rectangle holds its box.
TEST(CollisionIndex, AMoverToldItsLastStepIsGivenRoomForItsSpeed) {
    struct StepCase {
        float dx, dy;
        bool fewerEntries;  // than the same mover whose steps the index is not told
    };
    const StepCase cases[] = {
        {0.25f, 0, false}, {2, 0, false}, {3, 0, true}, {0, -3, true}, {-4, 5, true}, {12, -12, true}, {30, 0, true},
    };
    for (const StepCase& c : cases) {
        int entries[2] = {0, 0};
        for (int told = 0; told < 2; ++told) {
            CollisionIndex index;
            int item = 0, other = 0;
            index.Move(&other, {}, false, {500, 500, 516, 516});
            RTreeRect box{100, 100, 116, 116};
            RTreeRect stored = index.Move(&item, {}, false, box);
            for (int step = 0; step < 120; ++step) {
                RTreeRect previous = box;
                box = {box.minX + c.dx, box.minY + c.dy, box.maxX + c.dx, box.maxY + c.dy};
                RTreeRect next = index.Move(&item, stored, true, box, told ? &previous : nullptr);
                entries[told] += std::memcmp(&next, &stored, sizeof next) != 0;
                stored = next;
                ASSERT_TRUE(stored.minX <= box.minX && stored.minY <= box.minY && stored.maxX >= box.maxX &&
                            stored.maxY >= box.maxY)
                    << c.dx << "," << c.dy << " step " << step;
                // Bounded: the box, a margin all round and a few margins ahead.
                ASSERT_LE(stored.maxX - stored.minX, 16.0f * 12) << c.dx;
                ASSERT_LE(stored.maxY - stored.minY, 16.0f * 12) << c.dy;
            }
            EXPECT_EQ(index.Tree()->Count(), 2);
            EXPECT_TRUE(index.Tree()->Validate());
        }
        if (c.fewerEntries)
            EXPECT_LT(entries[1], entries[0]) << c.dx << "," << c.dy;
        else
            EXPECT_LE(entries[1], entries[0]) << c.dx << "," << c.dy;
    }

    const RTreeRect box{100, 100, 116, 116};
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const RTreeRect previous[] = {
        {-1e6f, 100, -1e6f + 16, 116}, {100, 3e38f, 116, 3e38f}, {-inf, -inf, -inf, -inf},
        {inf, inf, inf, inf},          {nan, nan, nan, nan},     {100, 100, 116, 116},
    };
    for (const RTreeRect& p : previous) {
        RTreeRect fat = CollisionIndex::Enlarge(box, nullptr, &p);
        EXPECT_TRUE(fat.minX <= box.minX && fat.minY <= box.minY && fat.maxX >= box.maxX && fat.maxY >= box.maxY);
        EXPECT_LE(fat.maxX - fat.minX, 16.0f * 12);
        EXPECT_LE(fat.maxY - fat.minY, 16.0f * 12);
    }
    RTreeRect huge{-3e38f, -3e38f, 3e38f, 3e38f}, from{-3e38f, -3e38f, 0, 0};
    RTreeRect fat = CollisionIndex::Enlarge(huge, nullptr, &from);
    EXPECT_EQ(fat.minX, huge.minX);
    EXPECT_EQ(fat.maxX, huge.maxX);
}

TEST(CollisionPairSet, KeyOrdersTheObjects) {
    EXPECT_EQ(CollisionPairSet::Key(3, 7), (uint64_t(7) << 32) | 3u);
    EXPECT_EQ(CollisionPairSet::Key(7, 3), CollisionPairSet::Key(3, 7));
    CollisionPairSet set;
    set.Add(3, 7);
    set.Add(7, 3);
    set.Add(2, 2);
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(set.Contains(7, 3));
    EXPECT_FALSE(set.Contains(2, 3));
    int visits = 0;
    set.ForEach([&](int32_t hi, int32_t lo) {
        EXPECT_GE(hi, lo);
        ++visits;
    });
    EXPECT_EQ(visits, 2);
}

namespace {

// A world for the two pair finders: boxes entered in the tree under stored rectangles of their
// own (some stale, some left behind by their box, some twice), colliders partly outside the
// tree, some inactive, some already processed in this pass, and events between a random half of
// the pairs.
struct Box {
    size_t id = 0;
    RTreeRect rect;
    int kind = 0;  // of its object, when the world answers pairs by kind
    int32_t pass = -1;
    bool active = true, animated = false;
    CollisionListLink collider;
    CollisionIndex::LiveSlot live;
};

struct FinderWorld : ICollisionClient {
    std::deque<Box> boxes;
    CollisionIndex index;

    static Box& B(void* p) { return *static_cast<Box*>(p); }
    bool IsActive(void* p) override { return B(p).active; }
    bool IsDeactivated(void*) override { return false; }
    void RefreshBox(void*) override {}
    RTreeRect Rect(void* p) override { return B(p).rect; }
    CollisionListLink* ColliderLink(void* p) override { return &B(p).collider; }
    int32_t& PassOf(void* p) override { return B(p).pass; }
    bool IsParticipant(void*) override { return true; }
    bool WantsPair(void* a, void* b) override {
        if (byKind) return kWants[B(a).kind][B(b).kind];
        return (Index(a) * 7 + Index(b) * 13) % 5 < 3;
    }
    // Kind 0 wants no pair with itself, kind 1 does, kind 2 only with kind 0.
    static constexpr bool kWants[3][3] = {{false, true, true}, {true, true, false}, {true, false, false}};
    static constexpr int kKinds[3] = {0, 1, 2};
    bool byKind = false;
    const void* KindOf(void* p) override { return byKind ? &kKinds[B(p).kind] : nullptr; }
    bool HasAnimatedPreciseMask(void* p) override { return B(p).animated; }
    bool Collides(void*, void*, bool) override { return false; }
    bool IsSolid(void*) override { return false; }
    void MoveBack(void*) override {}
    void PerformCollisionEvent(void*, void*) override {}
    void StepAndMove(void*) override {}
    static size_t Index(void* p) { return B(p).id; }
};

struct FinderCase {
    const char* name;
    int boxes;
    float width, height;  // of the room
    float maxW, maxH;     // of a box
    int colliderPercent;
    // Then this many far larger boxes, floors and walls of up to half the room, as a level has:
    // the grid keeps them apart from its cells.
    int walls = 0;
    // Each box in the tree at most once, under its enlarged box, as the index leaves it after
    // its moves.
    bool settled = false;
};

// The same world, seeded alike, for each finder.
void Fill(FinderWorld& w, const FinderCase& c, unsigned seed) {
    std::mt19937 rng(seed);
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto percent = [&] { return int(rng() % 100); };
    w.index.EnsureTree();
    for (int i = 0; i < c.boxes; ++i) {
        Box& b = w.boxes.emplace_back();
        b.id = size_t(i);
        b.collider.item = &b;
        float x = real(0, c.width), y = real(0, c.height);
        b.rect = {x, y, x + real(0, c.maxW), y + real(0, c.maxH)};
        b.active = percent() >= 5;
        b.animated = percent() < 5;
        if (percent() < 5) b.pass = w.index.Pass();  // handled before this pass began
        int tree = percent();
        if (tree < 80) {
            RTreeRect stored = CollisionIndex::Enlarge(b.rect, nullptr);
            if (c.settled) tree = 12;
            if (tree < 8) stored = {stored.minX + 6, stored.minY, stored.maxX + 6, stored.maxY};  // stale
            if (tree >= 8 && tree < 12) {
                // Left behind: the box reaches out of its stored rectangle, which meets other boxes.
                float shift = stored.maxX - b.rect.maxX + (b.rect.maxX - b.rect.minX) / 2 + 1;
                stored = {stored.minX + shift, stored.minY, stored.maxX + shift, stored.maxY};
            }
            w.index.Tree()->Insert(stored, &b);
            if (tree < 2) w.index.Tree()->Insert(b.rect, &b);  // entered twice
        }
        if (percent() < c.colliderPercent) w.index.Colliders().PushFront(&b.collider);
    }
    for (int i = 0; i < c.walls; ++i) {
        Box& b = w.boxes.emplace_back();
        b.id = w.boxes.size() - 1;
        b.collider.item = &b;
        float x = real(-c.width * 0.25f, c.width), y = real(-c.height * 0.25f, c.height);
        bool floor = percent() < 50;
        float along = real(0.05f, 0.5f), across = real(0, 3);
        b.rect = {x, y, x + (floor ? c.width * along : c.maxW * across), y + (floor ? c.maxH * across : c.height * along)};
        w.index.Tree()->Insert(CollisionIndex::Enlarge(b.rect, nullptr), &b);
        if (percent() < c.colliderPercent) w.index.Colliders().PushFront(&b.collider);
    }
}

// Both record their pairs: the same pairs in the same order, the same marks and kept colliders.
void ExpectSamePairs(FinderWorld& bySearch, FinderWorld& byGrid, const std::string& where) {
    bySearch.index.RecordPairs(bySearch);
    byGrid.index.RecordPairs(byGrid);
    ASSERT_EQ(byGrid.index.PairCount(), bySearch.index.PairCount()) << where;
    for (int i = 0; i < bySearch.index.PairCount(); ++i) {
        const CollisionPair& a = bySearch.index.PairAt(i);
        const CollisionPair& b = byGrid.index.PairAt(i);
        ASSERT_EQ(bySearch.Index(a.collider), byGrid.Index(b.collider)) << where << " pair " << i;
        ASSERT_EQ(bySearch.Index(a.other), byGrid.Index(b.other)) << where << " pair " << i;
    }
    for (size_t i = 0; i < bySearch.boxes.size(); ++i) {
        ASSERT_EQ(bySearch.boxes[i].pass, byGrid.boxes[i].pass) << where << " box " << i;
        ASSERT_EQ(bySearch.boxes[i].collider.list != nullptr, byGrid.boxes[i].collider.list != nullptr)
            << where << " box " << i;
    }
    // The kept colliders in the same order, the list's count with them.
    const CollisionList& searchKept = bySearch.index.Colliders();
    const CollisionList& gridKept = byGrid.index.Colliders();
    ASSERT_EQ(searchKept.Count(), gridKept.Count()) << where;
    const CollisionListLink* s = searchKept.First();
    const CollisionListLink* g = gridKept.First();
    for (int i = 0; s && g; ++i, s = searchKept.Next(s), g = gridKept.Next(g))
        ASSERT_EQ(bySearch.Index(s->item), byGrid.Index(g->item)) << where << " kept " << i;
    EXPECT_EQ(s == nullptr, g == nullptr) << where;
}

}  // namespace

// The grid must record exactly what the tree searches record, in the same order, and leave the
// same marks and kept colliders behind.
TEST(CollisionIndex, GridRecordsWhatTheSearchesRecord) {
    const FinderCase cases[] = {
        {"scattered", 2000, 4000, 4000, 24, 24, 100},
        {"crowded", 400, 300, 300, 40, 40, 60},
        {"a few others each", 1200, 600, 600, 32, 32, 100},
        {"tall column", 600, 64, 6000, 64, 16, 100},
        {"long floor", 600, 8000, 64, 30, 64, 50},
        {"mixed sizes", 500, 2000, 2000, 600, 30, 30},
        {"few colliders", 1000, 3000, 3000, 32, 32, 3},
        {"nothing on the list", 100, 300, 300, 32, 32, 0},
        {"walls and floors", 800, 3000, 2000, 32, 32, 40, 70},
        {"a few walls", 300, 1000, 1000, 32, 32, 60, 11},
    };
    for (const FinderCase& c : cases) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            FinderWorld bySearch, byGrid;
            Fill(bySearch, c, seed);
            Fill(byGrid, c, seed);
            bySearch.index.SetPairFinder(CollisionIndex::PairFinder::TreeSearches);
            byGrid.index.SetPairFinder(CollisionIndex::PairFinder::Grid);
            std::string where = std::string(c.name) + " seed " + std::to_string(seed);
            ExpectSamePairs(bySearch, byGrid, where);
            if (c.colliderPercent >= 30) {
                EXPECT_GT(bySearch.index.PairCount(), 0) << where;
            }
        }
    }
}

// Pairs answered by the kinds of their objects: where most colliders are of a kind that wants no
// pair with itself, the grid leaves them out of each other's questions, and still records what
// the searches record; a kind that wants itself, or none above half, is asked as any other.
TEST(CollisionIndex, GridRecordsWhatTheSearchesRecordForCrowdsOfOneKind) {
    struct KindCase {
        const char* name;
        FinderCase world;
        int percent[3];  // of each kind
    };
    const KindCase cases[] = {
        {"a crowd among a few", {"", 900, 1500, 1500, 24, 24, 90}, {85, 10, 5}},
        {"a crowd among walls", {"", 700, 2000, 1500, 16, 24, 80, 40}, {80, 5, 15}},
        // Walls across many of the crowd's cells, boxes over several of them and over many.
        {"a crowd of large boxes among many walls", {"", 500, 800, 600, 60, 60, 90, 80}, {80, 10, 10}},
        {"nearly all of one kind", {"", 400, 400, 400, 30, 30, 100}, {95, 0, 5}},
        // Those outside the crowd are met back by its questions.
        {"a settled crowd among walls", {"", 700, 2000, 1500, 16, 24, 80, 40, true}, {80, 5, 15}},
        {"a settled crowd of large boxes among many walls", {"", 500, 800, 600, 60, 60, 90, 80, true}, {80, 10, 10}},
        {"a crowd that meets itself", {"", 600, 900, 900, 24, 24, 90}, {10, 85, 5}},
        {"none above half", {"", 600, 900, 900, 24, 24, 90}, {45, 30, 25}},
        {"too few to be a crowd", {"", 40, 100, 100, 24, 24, 100}, {90, 10, 0}},
    };
    for (const KindCase& c : cases) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            FinderWorld bySearch, byGrid;
            for (FinderWorld* w : {&bySearch, &byGrid}) {
                Fill(*w, c.world, seed);
                std::mt19937 rng(seed * 31);
                for (Box& b : w->boxes) {
                    int roll = int(rng() % 100);
                    b.kind = roll < c.percent[0] ? 0 : roll < c.percent[0] + c.percent[1] ? 1 : 2;
                }
                w->byKind = true;
            }
            bySearch.index.SetPairFinder(CollisionIndex::PairFinder::TreeSearches);
            byGrid.index.SetPairFinder(CollisionIndex::PairFinder::Grid);
            std::string where = std::string(c.name) + " seed " + std::to_string(seed);
            ExpectSamePairs(bySearch, byGrid, where);
            EXPECT_GT(bySearch.index.PairCount(), 0) << where;
        }
    }
}

// Boxes that only touch, or are a line or a point, meet where their edges are equal (a zero of
// either sign included), alike for both finders.
TEST(CollisionIndex, GridMeetsTouchingAndFlatBoxesAsTheSearchesDo) {
    auto fill = [](FinderWorld& w) {
        w.index.EnsureTree();
        for (int i = 0; i < 225; ++i) {
            Box& b = w.boxes.emplace_back();
            b.id = size_t(i);
            b.collider.item = &b;
            float x = float(i % 15) * 16 - 64, y = float(i / 15) * 16 - 64;
            if (x == 0 && i % 2) x = -0.0f;
            b.rect = {x, y, x + (i % 7 == 0 ? 0.0f : 16.0f), y + (i % 5 == 0 ? 0.0f : 16.0f)};
            if (i % 11 == 0) b.rect = {x + 16, y + 16, x + 16, y + 16};  // a point on four corners
            w.index.Tree()->Insert(CollisionIndex::Enlarge(b.rect, nullptr), &b);
            if (i % 3) w.index.Colliders().PushFront(&b.collider);
        }
    };
    FinderWorld bySearch, byGrid;
    fill(bySearch);
    fill(byGrid);
    bySearch.index.SetPairFinder(CollisionIndex::PairFinder::TreeSearches);
    byGrid.index.SetPairFinder(CollisionIndex::PairFinder::Grid);
    ExpectSamePairs(bySearch, byGrid, "lattice");
    EXPECT_GT(bySearch.index.PairCount(), 300);
}

// One index asked pass after pass while its crowd moves a little, far, grows, thins out and has
// some of it out of play among walls that mostly stand still, or move a little or far: the grid
// kept from the pass before, and the crowd's cells of the others kept from the pass before, answer
// as the searches do whether its cells, and the order and covers of its walls, still fit or not.
TEST(CollisionIndex, GridKeptFromPassToPassRecordsWhatTheSearchesRecord) {
    struct Step {
        const char* name;
        float dx, dy, scale;
        bool thin;   // every third box leaves the tree
        bool wider;  // box 0 wider than any before, box 1 just meeting its right end
        bool wallsTrade = false;  // each wall takes the next one's place (the same places, the same
                                  // measures, other walls in them)
        bool crowdGone = false;   // by kinds: the boxes' objects want pairs with each other from now on
        float wallsDx = 0;        // every wall moved along by this
        // By kinds: from now on the boxes of this kind and the walls of the next one (kind 2's
        // next is 0), a crowd of another kind than the last one's, or back after a kind that was
        // most but no crowd.
        int boxesKind = -1;
        // The boxes numbered this modulo five stand out of play (inactive, off the list, still in
        // the tree), as a crowd's items taken out wait for their removal; the others are back.
        int outOfPlay = -1;
    };
    const Step steps[] = {
        {"first", 0, 0, 1, false, false},   {"again", 0, 0, 1, false, false},
        {"a little", 3, -2, 1, false, false}, {"walls a hair along", 0, 0, 1, false, false, false, false, 0.25f},
        {"walls a hair back", 1, 1, 1, false, false, false, false, -0.25f},
        {"walls along", 0, 0, 1, false, false, false, false, 120},
        {"walls traded", 0, 0, 1, false, false, true},
        {"one wider", 0, 0, 1, false, true}, {"far", 9000, -4000, 1, false, false},
        {"larger", 0, 0, 7, false, false},  {"fewer", -50, 20, 1, true, false},
        {"a crowd of another kind, back among the walls", -9000, 4000, 1, false, false, false, false, 0, 2},
        {"a crowd no more", 0, 0, 1, false, false, false, true},
        {"a crowd again", 2, 1, 1, false, false, false, false, 0, 0},
        {"a fifth out of play", 1, 0, 1, false, false, false, false, 0, -1, 0},
        {"another fifth out of play", 0, 1, 1, false, false, false, false, 0, -1, 3},
        {"back in play", -1, -1, 1, false, false},
    };
    constexpr size_t kBoxes = 600, kWalls = 40;
    // By kinds, the boxes are a crowd whose pairs are only with the walls, which collide too.
    for (const bool kinds : {false, true}) {
        SCOPED_TRACE(kinds ? "by kinds" : "each pair for itself");
        struct Crowd {
            FinderWorld world;
            std::vector<RTreeRect> stored;
            std::vector<bool> inTree;
        };
        Crowd bySearch, byGrid;
        for (Crowd* c : {&bySearch, &byGrid}) {
            std::mt19937 rng(3);
            auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
            for (size_t i = 0; i < kBoxes + kWalls; ++i) {
                Box& b = c->world.boxes.emplace_back();
                b.id = i;
                b.collider.item = &b;
                float x = real(0, 900), y = real(0, 600);
                const bool floor = i % 2;
                b.rect = i < kBoxes ? RTreeRect{x, y, x + real(4, 20), y + real(4, 20)}
                                    : RTreeRect{x, y, x + (floor ? real(100, 400) : 16), y + (floor ? 16 : real(100, 300))};
                c->stored.push_back(c->world.index.Move(&b, {}, false, b.rect));
                c->inTree.push_back(true);
                b.kind = i < kBoxes ? 0 : 1;
            }
            c->world.byKind = kinds;
        }
        bySearch.world.index.SetPairFinder(CollisionIndex::PairFinder::TreeSearches);
        byGrid.world.index.SetPairFinder(CollisionIndex::PairFinder::Grid);
        for (const Step& step : steps) {
            for (Crowd* c : {&bySearch, &byGrid}) {
                std::vector<RTreeRect> places;
                for (size_t w = 0; w < kWalls; ++w) places.push_back(c->world.boxes[kBoxes + w].rect);
                for (size_t i = 0; i < c->world.boxes.size(); ++i) {
                    Box& b = c->world.boxes[i];
                    if (step.crowdGone) b.kind = 1;
                    if (step.boxesKind >= 0) b.kind = i < kBoxes ? step.boxesKind : (step.boxesKind + 1) % 3;
                    if (i >= kBoxes) {
                        if (kinds) c->world.index.Colliders().PushFront(&b.collider);
                        if (!step.wallsTrade && step.wallsDx == 0) continue;
                        b.rect = places[(i - kBoxes + 1) % kWalls];
                        if (!step.wallsTrade) b.rect = places[i - kBoxes];
                        b.rect.minX += step.wallsDx;
                        b.rect.maxX += step.wallsDx;
                        c->stored[i] = c->world.index.Move(&b, c->stored[i], true, b.rect);
                        continue;
                    }
                    if (!c->inTree[i]) continue;
                    b.active = int(i % 5) != step.outOfPlay;
                    if (!b.active) continue;
                    if (step.thin && i % 3 == 0) {
                        ASSERT_TRUE(c->world.index.Remove(&b, c->stored[i]));
                        c->inTree[i] = false;
                        continue;
                    }
                    float w = (b.rect.maxX - b.rect.minX) * step.scale, h = (b.rect.maxY - b.rect.minY) * step.scale;
                    b.rect = {b.rect.minX + step.dx, b.rect.minY + step.dy, b.rect.minX + step.dx + w, b.rect.minY + step.dy + h};
                    if (step.wider && i < 2) b.rect = i == 0 ? RTreeRect{100, 100, 123, 110} : RTreeRect{122, 100, 130, 110};
                    c->stored[i] = c->world.index.Move(&b, c->stored[i], true, b.rect);
                    c->world.index.Colliders().PushFront(&b.collider);
                }
            }
            ExpectSamePairs(bySearch.world, byGrid.world, step.name);
            EXPECT_GT(bySearch.world.index.PairCount(), 0) << step.name;
        }
    }
}

// A box that is not a number has no cell: the phase falls back on the searches.
TEST(CollisionIndex, GridLeavesBoxesThatAreNotNumbersToTheSearches) {
    FinderCase c{"nan", 50, 100, 100, 20, 20, 100};
    FinderWorld bySearch, byGrid;
    Fill(bySearch, c, 9);
    Fill(byGrid, c, 9);
    bySearch.boxes[3].rect.maxX = byGrid.boxes[3].rect.maxX = std::nanf("");
    bySearch.index.SetPairFinder(CollisionIndex::PairFinder::TreeSearches);
    byGrid.index.SetPairFinder(CollisionIndex::PairFinder::Grid);
    bySearch.index.RecordPairs(bySearch);
    byGrid.index.RecordPairs(byGrid);
    ASSERT_EQ(byGrid.index.PairCount(), bySearch.index.PairCount());
    for (int i = 0; i < bySearch.index.PairCount(); ++i) {
        EXPECT_EQ(bySearch.Index(bySearch.index.PairAt(i).other), byGrid.Index(byGrid.index.PairAt(i).other));
    }
}

// Colliders none of which the tree holds, nor anything else: the grid finds no pair, as the
// searches find none.
TEST(CollisionIndex, GridOfAnEmptyTreeRecordsNoPair) {
    FinderWorld w;
    w.index.EnsureTree();
    for (int i = 0; i < 3; ++i) {
        Box& b = w.boxes.emplace_back();
        b.id = size_t(i);
        b.collider.item = &b;
        b.rect = {float(i), 0, float(i) + 10, 10};
        w.index.Colliders().PushFront(&b.collider);
    }
    w.index.SetPairFinder(CollisionIndex::PairFinder::Grid);
    w.index.RecordPairs(w);
    EXPECT_EQ(w.index.PairCount(), 0);
    for (const Box& b : w.boxes) EXPECT_EQ(b.pass, w.index.Pass() - 1);
}

namespace {

// One box question of w: the entries whose stored and current boxes both meet the box, in the
// tree's order, up to the `most`th, at which the visit stops.
void ExpectTheTreesAnswer(FinderWorld& w, const RTreeRect& box, size_t most, const std::string& where) {
    std::vector<size_t> want;
    w.index.Tree()->ForEachEntry([&](const RTreeRect& stored, void* item) {
        if (RTreeRect_Overlaps(stored, box) && RTreeRect_Overlaps(w.Rect(item), box)) want.push_back(w.Index(item));
    });
    struct Answer {
        FinderWorld* world;
        std::vector<size_t> got;
        size_t most;
    } answer{&w, {}, most};
    w.index.SearchBox(
        w, box,
        [](void* item, void* context) {
            auto* a = static_cast<Answer*>(context);
            a->got.push_back(a->world->Index(item));
            return a->got.size() < a->most;
        },
        &answer);
    if (want.size() > most) want.resize(most);
    ASSERT_EQ(answer.got, want) << where;
}

}  // namespace

// Box questions, whether the tree or the grid answers them: the entries whose stored and current
// boxes both meet the box, in the tree's order, up to the one the visit stops at. The first
// questions of a state go to the tree, the later ones to the grid.
TEST(CollisionIndex, BoxQuestionsMeetWhatTheTreeHoldsInItsOrder) {
    const FinderCase cases[] = {
        {"scattered", 1500, 3000, 3000, 24, 24, 0},
        {"crowded", 400, 300, 300, 40, 40, 0},
        {"mixed sizes", 500, 2000, 2000, 600, 30, 0},
        {"tall column", 300, 64, 6000, 64, 16, 0},
        {"walls and floors", 800, 3000, 2000, 32, 32, 0, 70},
    };
    for (const FinderCase& c : cases) {
        FinderWorld w;
        Fill(w, c, 5);
        // A few boxes far larger than the rest.
        for (size_t i = 0; i < 3; ++i) {
            Box& b = w.boxes.emplace_back();
            b.id = w.boxes.size() - 1;
            b.collider.item = &b;
            float x = c.width * 0.25f * float(i);
            b.rect = {x, 0, x + c.width * 0.5f, c.height * 0.5f};
            w.index.Tree()->Insert(CollisionIndex::Enlarge(b.rect, nullptr), &b);
        }
        std::mt19937 rng(17);
        auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        for (int q = 0; q < 200; ++q) {
            float x = real(-50, c.width), y = real(-50, c.height);
            RTreeRect box{x, y, x + real(0, 80), y + real(0, 80)};
            if (q == 150) box.maxX = std::nanf("");  // meets everything
            // Every third question stops at its second entry.
            ExpectTheTreesAnswer(w, box, q % 3 == 0 ? size_t(2) : SIZE_MAX,
                                 std::string(c.name) + " question " + std::to_string(q));
        }
    }
}

// Worlds at the edges of float arithmetic, asked the same boxes over and over so that the grid
// answers, then moved (the grid's cells kept or made again) and asked again, with the phase's
// pair search between: edges of either zero, boxes that only touch, huge and infinite boxes,
// entries far larger than the rest and entries whose box has left their stored rectangle.
TEST(CollisionIndex, BoxQuestionsAtTheEdgesOfNumbersMeetWhatTheTreeHolds) {
    const float inf = std::numeric_limits<float>::infinity(), big = 3e38f;
    struct Special {
        RTreeRect rect;
        bool leftBehind;  // stored away from its box
    };
    struct EdgeCase {
        const char* name;
        std::vector<Special> specials;  // besides a lattice of 16 x 16 boxes about zero
        std::vector<RTreeRect> questions;
    };
    const std::vector<RTreeRect> aboutZero = {
        {16, 16, 32, 32},   {0, 0, 0, 0},        {-0.0f, -0.0f, -0.0f, -0.0f}, {-16, -16, 0, 0},
        {-40, -40, 40, 40}, {-1e-30f, 0, 1e-30f, 1e-30f}, {47.5f, -16, 48, -15.5f}, {-inf, -inf, inf, inf},
    };
    const EdgeCase cases[] = {
        {"about zero", {}, aboutZero},
        {"infinite entries",
         {{{-inf, 0, inf, 16}, false}, {{0, -inf, 16, inf}, false}, {{-inf, -inf, -inf, -inf}, false},
          {{inf, inf, inf, inf}, false}},
         {{-inf, -inf, -inf, -inf}, {inf, inf, inf, inf}, {-inf, 5, -1e38f, 6}, {5, 5, 6, 6}, {-inf, -inf, inf, inf}}},
        {"huge entries",
         {{{-big, -big, -big + 1e32f, -big + 1e32f}, false}, {{big, big, big, big}, false}, {{-big, 0, big, 1}, false}},
         {{-inf, -inf, -big, -big}, {big, big, inf, inf}, {0, 0, 1, 1}, {-big, -big, big, big}, {1e38f, 0, 2e38f, 1}}},
        {"left behind and large",
         {{{20, 20, 36, 36}, true}, {{-60, 4, -44, 20}, true}, {{-64, -64, 64, 64}, false}, {{-8, -300, 8, 300}, true}},
         aboutZero},
    };
    for (const EdgeCase& c : cases) {
        FinderWorld w;
        std::vector<RTreeRect> stored;
        std::vector<bool> behind;
        auto enter = [&](const RTreeRect& rect, bool leftBehind) {
            Box& b = w.boxes.emplace_back();
            b.id = w.boxes.size() - 1;
            b.collider.item = &b;
            b.rect = rect;
            stored.push_back(w.index.Move(&b, {}, false, rect));
            behind.push_back(leftBehind);
            w.index.Colliders().PushFront(&b.collider);
        };
        for (int i = 0; i < 81; ++i) {
            float x = float(i % 9) * 12 - 48, y = float(i / 9) * 12 - 48;
            enter({x == 0 && i % 2 ? -0.0f : x, y, x + 16, y + 16}, false);
        }
        for (const Special& s : c.specials) enter(s.rect, s.leftBehind);
        const struct {
            const char* name;
            float dx, dy;
        } steps[] = {{"as entered", 0, 0}, {"a little", 3, -2}, {"far", 9000, -4000}, {"back", -9003, 4002}};
        for (const auto& step : steps) {
            for (size_t i = 0; i < w.boxes.size(); ++i) {
                Box& b = w.boxes[i];
                b.rect = {b.rect.minX + step.dx, b.rect.minY + step.dy, b.rect.maxX + step.dx, b.rect.maxY + step.dy};
                // One left behind moves out of its stored rectangle, the tree told nothing; the
                // others' moves change the state all the same.
                if (behind[i]) b.rect = {b.rect.minX + 40, b.rect.minY, b.rect.maxX + 40, b.rect.maxY};
                else stored[i] = w.index.Move(&b, stored[i], true, b.rect);
            }
            for (int round = 0; round < 12; ++round) {
                if (round == 6) {
                    // The pair search makes its own grid of the same entries.
                    w.index.SetPairFinder(CollisionIndex::PairFinder::Grid);
                    w.index.RecordPairs(w);
                }
                for (size_t q = 0; q < c.questions.size(); ++q) {
                    std::string where = std::string(c.name) + ", " + step.name + ", round " + std::to_string(round) +
                                        ", question " + std::to_string(q);
                    ExpectTheTreesAnswer(w, c.questions[q], round % 3 == 2 ? size_t(1) : SIZE_MAX, where);
                }
            }
        }
    }
}

// A grid answers only for the state it was made in: a move or a removal after it shows at once.
TEST(CollisionIndex, BoxQuestionsSeeMovesAndRemovalsAtOnce) {
    FinderWorld w;
    for (size_t i = 0; i < 400; ++i) {
        Box& b = w.boxes.emplace_back();
        b.id = i;
        float x = float(i % 20) * 50, y = float(i / 20) * 50;
        b.rect = {x, y, x + 16, y + 16};
    }
    RTreeRect stored[400];
    for (size_t i = 0; i < 400; ++i) stored[i] = w.index.Move(&w.boxes[i], {}, false, w.boxes[i].rect);
    RTreeRect probe{1000, 1000, 1010, 1010};  // nothing there yet
    auto ask = [&] {
        std::vector<size_t> got;
        struct Answer {
            FinderWorld* world;
            std::vector<size_t>* got;
        } answer{&w, &got};
        w.index.SearchBox(
            w, probe,
            [](void* item, void* context) {
                auto* a = static_cast<Answer*>(context);
                a->got->push_back(a->world->Index(item));
                return true;
            },
            &answer);
        return got;
    };
    for (int q = 0; q < 40; ++q) ASSERT_TRUE(ask().empty());
    Box& mover = w.boxes[7];
    mover.rect = {1002, 1002, 1018, 1018};
    stored[7] = w.index.Move(&mover, stored[7], true, mover.rect);
    EXPECT_EQ(ask(), std::vector<size_t>{7});
    for (int q = 0; q < 40; ++q) ASSERT_EQ(ask(), std::vector<size_t>{7});
    mover.rect = {1003, 1002, 1019, 1018};  // inside its stored rectangle: the tree keeps it
    stored[7] = w.index.Move(&mover, stored[7], true, mover.rect);
    probe = {1018.5f, 1000, 1030, 1010};
    EXPECT_EQ(ask(), std::vector<size_t>{7});
    for (int q = 0; q < 40; ++q) ASSERT_EQ(ask(), std::vector<size_t>{7});
    ASSERT_TRUE(w.index.Remove(&mover, stored[7]));
    EXPECT_TRUE(ask().empty());
}

// A grid made for many questions stays in use while the moves between them keep the tree's order
// (a box inside its stored rectangle, or a stored rectangle replaced where it is): its answers
// stay the tree's. Movers of every kind in a level's mix: a few walking a step or two (across
// cells, out of their stored rectangles), one leaping, a wall sliding, and a box becoming one the
// grid keeps apart and back.
TEST(CollisionIndex, BoxQuestionsBetweenFewMovesMeetWhatTheTreeHolds) {
    struct MoverCase {
        const char* name;
        int movers;
        float step;  // the largest step a round, in either direction
    };
    const MoverCase cases[] = {{"one walker", 1, 2}, {"a few walkers", 8, 3}, {"a dozen runners", 12, 9},
                               {"more than a grid takes", 90, 2}};
    for (const MoverCase& c : cases) {
        FinderWorld w;
        std::vector<RTreeRect> stored;
        auto enter = [&](const RTreeRect& rect) {
            Box& b = w.boxes.emplace_back();
            b.id = w.boxes.size() - 1;
            b.collider.item = &b;
            b.rect = rect;
            stored.push_back(w.index.Move(&b, {}, false, rect));
        };
        // A level's floor of blocks with walls and a room-wide region among them.
        for (int i = 0; i < 300; ++i) {
            float x = float(i % 60) * 16, y = 400 + float(i / 60) * 16;
            enter({x, y, x + 16, y + 16});
        }
        enter({0, 0, 16, 480});
        enter({944, 0, 960, 480});
        enter({-100, -100, 1100, 600});
        const size_t firstMover = w.boxes.size();
        std::mt19937 rng(23);
        auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        for (int i = 0; i < c.movers; ++i) {
            float x = real(20, 900), y = real(300, 380);
            enter({x, y, x + 16, y + 24});
        }
        auto move = [&](size_t i, float dx, float dy) {
            Box& b = w.boxes[i];
            RTreeRect before = b.rect;
            b.rect = {b.rect.minX + dx, b.rect.minY + dy, b.rect.maxX + dx, b.rect.maxY + dy};
            stored[i] = w.index.Move(&b, stored[i], true, b.rect, &before);
        };
        for (int round = 0; round < 60; ++round) {
            for (int k = 0; k < c.movers; ++k) move(firstMover + size_t(k), real(-c.step, c.step), real(-c.step, c.step));
            if (round % 7 == 3) move(firstMover, 300, -40);  // a leap: entered again elsewhere
            if (round % 5 == 1) move(300, real(-4, 4), 0);   // the left wall slides
            if (round % 9 == 4) {
                // A block grows far past the rest and shrinks back: kept apart, then in a cell.
                Box& b = w.boxes[42];
                b.rect.maxX += round % 2 ? 400 : -400;
                stored[42] = w.index.Move(&b, stored[42], true, b.rect);
            }
            for (int q = 0; q < 40; ++q) {
                RTreeRect box;
                if (q % 2) {
                    // About a mover, where its own questions look.
                    const RTreeRect& m = w.boxes[firstMover + size_t(q) % size_t(c.movers)].rect;
                    float dx = real(-12, 12), dy = real(-12, 12);
                    box = {m.minX + dx, m.minY + dy, m.maxX + dx, m.maxY + dy};
                } else {
                    float x = real(-50, 1000), y = real(-50, 500);
                    box = {x, y, x + real(0, 60), y + real(0, 60)};
                }
                ExpectTheTreesAnswer(w, box, q % 5 == 0 ? size_t(1) : SIZE_MAX,
                                     std::string(c.name) + ", round " + std::to_string(round) + ", question " +
                                         std::to_string(q));
            }
        }
    }
}

// Entries entered, taken out and entered again between a grid's questions, one or many a round
// (leaves splitting and underflowing), beside moves inside their stored boxes: the answers stay
// the tree's, in the tree's order, the questions looking where the changes were. Pair searches
// between make the grid of their own.
TEST(CollisionIndex, BoxQuestionsBetweenEntriesEnteredAndTakenOutMeetWhatTheTreeHolds) {
    struct ChangeCase {
        const char* name;
        int entered, takenOut, leaps;  // a round
        float reach;                   // of a leap, either way
        bool step;                     // one more a round moves inside its stored box
    };
    const ChangeCase cases[] = {
        {"one entered", 1, 0, 0, 0, false},
        {"one taken out", 0, 1, 0, 0, false},
        {"one leaping", 0, 0, 1, 960, false},
        {"stepping out of their stored boxes", 0, 0, 6, 30, false},
        {"a few of each", 3, 2, 2, 60, true},
        {"many entered (splits)", 14, 0, 0, 0, true},
        {"many taken out (underflows)", 0, 9, 1, 960, false},
    };
    for (const ChangeCase& c : cases) {
        FinderWorld w;
        std::vector<RTreeRect> stored;
        std::vector<size_t> present;
        std::mt19937 rng(31);
        auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto enter = [&] {
            Box& b = w.boxes.emplace_back();
            b.id = w.boxes.size() - 1;
            b.collider.item = &b;
            float x = real(0, 960), y = real(0, 480);
            b.rect = {x, y, x + real(4, 24), y + real(4, 24)};
            stored.push_back(w.index.Move(&b, {}, false, b.rect));
            present.push_back(b.id);
        };
        auto pick = [&] { return size_t(rng() % present.size()); };
        for (int i = 0; i < 600; ++i) enter();
        for (int round = 0; round < 40; ++round) {
            // Where this round's changes were, before and after: half the questions look there.
            std::vector<RTreeRect> changed;
            for (int k = 0; k < c.entered; ++k) {
                enter();
                changed.push_back(w.boxes.back().rect);
            }
            for (int k = 0; k < c.takenOut && present.size() > 1; ++k) {
                const size_t at = pick(), i = present[at];
                changed.push_back(w.boxes[i].rect);
                ASSERT_TRUE(w.index.Remove(&w.boxes[i], stored[i]));
                CollisionList::Unlink(&w.boxes[i].collider);
                present.erase(present.begin() + std::ptrdiff_t(at));
            }
            for (int k = 0; k < c.leaps; ++k) {
                Box& b = w.boxes[present[pick()]];
                changed.push_back(b.rect);
                const float dx = real(-c.reach, c.reach), dy = real(-c.reach, c.reach) / 2;
                b.rect = {b.rect.minX + dx, b.rect.minY + dy, b.rect.maxX + dx, b.rect.maxY + dy};
                stored[b.id] = w.index.Move(&b, stored[b.id], true, b.rect);
                changed.push_back(b.rect);
            }
            if (c.step) {
                Box& b = w.boxes[present[pick()]];
                b.rect = {b.rect.minX + 0.5f, b.rect.minY, b.rect.maxX + 0.5f, b.rect.maxY};
                stored[b.id] = w.index.Move(&b, stored[b.id], true, b.rect);
            }
            if (round % 10 == 5) {
                for (int k = 0; k < 20; ++k) w.index.Colliders().PushFront(&w.boxes[present[pick()]].collider);
                w.index.SetPairFinder(CollisionIndex::PairFinder::Grid);
                w.index.RecordPairs(w);
            }
            for (int q = 0; q < 30; ++q) {
                float x = real(-30, 980), y = real(-30, 500);
                RTreeRect box{x, y, x + real(0, 80), y + real(0, 80)};
                if (q % 2 && !changed.empty()) {
                    const RTreeRect& at = changed[size_t(q / 2) % changed.size()];
                    const float dx = real(-6, 6), dy = real(-6, 6);
                    box = {at.minX + dx, at.minY + dy, at.maxX + dx, at.maxY + dy};
                }
                ExpectTheTreesAnswer(w, box, q % 4 == 0 ? size_t(2) : SIZE_MAX,
                                     std::string(c.name) + ", round " + std::to_string(round) + ", question " +
                                         std::to_string(q));
            }
        }
        ASSERT_TRUE(w.index.Tree()->Validate()) << c.name;
    }
}

namespace {

// Every question in any order, as the list queries ask: the same entries as the tree's answer
// (stored and current boxes both meeting the box), whatever their order.
void ExpectTheTreesEntries(FinderWorld& w, const RTreeRect& box, const std::string& where) {
    std::vector<size_t> want, got;
    w.index.Tree()->ForEachEntry([&](const RTreeRect& stored, void* item) {
        if (RTreeRect_Overlaps(stored, box) && RTreeRect_Overlaps(w.Rect(item), box)) want.push_back(w.Index(item));
    });
    w.index.SearchBoxVisiting(
        w, box,
        [&](void* item) {
            got.push_back(w.Index(item));
            return true;
        },
        false);
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got, want) << where;
}

// A crowd whose every move is told with the entry's slot, as the game tells them.
struct SlotWorld {
    FinderWorld w;
    std::vector<RTreeRect> stored;
    std::vector<size_t> present;
    std::vector<RTreeRect> changed;  // the boxes the change gave, where half the questions look
    std::mt19937 rng{41};
    float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    size_t Pick() { return present[size_t(rng() % present.size())]; }
    void Enter(const RTreeRect& rect) {
        Box& b = w.boxes.emplace_back();
        b.id = w.boxes.size() - 1;
        b.collider.item = &b;
        b.rect = rect;
        stored.push_back(w.index.Move(&b, {}, false, rect, nullptr, &b.live));
        present.push_back(b.id);
    }
    void Set(size_t i, const RTreeRect& rect) {
        Box& b = w.boxes[i];
        const RTreeRect before = b.rect;
        b.rect = rect;
        stored[i] = w.index.Move(&b, stored[i], true, rect, &before, &b.live);
        if (RTreeRect_IsNumber(rect)) changed.push_back(rect);
    }
    void Step(size_t i, float dx, float dy) {
        const RTreeRect& r = w.boxes[i].rect;
        Set(i, {r.minX + dx, r.minY + dy, r.maxX + dx, r.maxY + dy});
    }
    void TakeOut(size_t i) {
        ASSERT_TRUE(w.index.Remove(&w.boxes[i], stored[i], &w.boxes[i].live));
        present.erase(std::find(present.begin(), present.end(), i));
    }
};
}  // namespace

// Questions in any order between the changes of a crowd's frames, every move told with the
// entry's slot: the grid of the boxes the moves gave takes each change (a few one by one, many
// at once, entries, removals, boxes that outgrow the cells or are not numbers by a new layout),
// and answers as the tree does.
TEST(CollisionIndex, UnorderedQuestionsBetweenAFramesChangesMeetWhatTheTreeHolds) {
    struct Change {
        const char* name;
        void (*make)(SlotWorld& c);
    };
    const Change changes[] = {
        {"nothing", [](SlotWorld&) {}},
        {"one steps", [](SlotWorld& c) { c.Step(c.Pick(), 1.5f, -2); }},
        {"a few step across cells", [](SlotWorld& c) {
             for (int k = 0; k < 12; ++k) c.Step(c.Pick(), c.Real(-20, 20), c.Real(-30, 30));
         }},
        {"every one steps, some far", [](SlotWorld& c) {
             for (size_t i : c.present) {
                 if (i == 0) continue;  // the wall stands
                 const float reach = i % 8 ? 3.0f : 60.0f;
                 c.Step(i, c.Real(-reach, reach), c.Real(-reach, reach));
             }
         }},
        {"every one steps twice", [](SlotWorld& c) {
             for (int twice = 0; twice < 2; ++twice)
                 for (size_t i : c.present)
                     if (i != 0) c.Step(i, c.Real(-3, 3), c.Real(-3, 3));
         }},
        {"one leaps across the room", [](SlotWorld& c) { c.Step(c.Pick(), 600, 200); }},
        {"one entered", [](SlotWorld& c) { c.Enter({300, 300, 316, 316}); }},
        {"one taken out, the last one then steps", [](SlotWorld& c) {
             c.TakeOut(c.present[c.present.size() / 2]);
             c.Step(c.present.back(), 40, 0);
         }},
        {"one grows a little", [](SlotWorld& c) {
             const size_t i = c.Pick();
             const RTreeRect& r = c.w.boxes[i].rect;
             c.Set(i, {r.minX, r.minY, r.maxX + 10, r.maxY + 12});
         }},
        {"one grows past the cells and back", [](SlotWorld& c) {
             const size_t i = c.Pick();
             const RTreeRect r = c.w.boxes[i].rect;
             c.Set(i, {r.minX, r.minY, r.maxX + 500, r.maxY + 300});
             c.Step(c.Pick(), 2, 2);
         }},
        {"the wall moves", [](SlotWorld& c) { c.Step(0, 3, 0); }},
        {"one is not a number", [](SlotWorld& c) {
             const size_t i = c.Pick();
             c.Set(i, {std::nanf(""), 10, 20, 20});
         }},
        {"each comes back to a number", [](SlotWorld& c) {
             for (size_t i : c.present)
                 if (!RTreeRect_IsNumber(c.w.boxes[i].rect)) c.Set(i, {100, 100, 116, 116});
         }},
        {"many entered and taken out", [](SlotWorld& c) {
             for (int k = 0; k < 30; ++k) {
                 const float x = c.Real(0, 1264), y = c.Real(0, 704);
                 c.Enter({x, y, x + 16, y + 16});
             }
             for (int k = 0; k < 20; ++k) c.TakeOut(c.present[1 + size_t(c.rng() % (c.present.size() - 1))]);
         }},
    };
    SlotWorld c;
    // A wall first (index 0), then a crowd of boxes of about one size.
    c.Enter({-20, 700, 1300, 740});
    for (int i = 0; i < 500; ++i) {
        const float x = c.Real(0, 1264), y = c.Real(0, 704);
        c.Enter({x, y, x + 16, y + 16});
    }
    for (int round = 0; round < 3; ++round) {
        for (const Change& change : changes) {
            c.changed.clear();
            change.make(c);
            for (int q = 0; q < 40; ++q) {
                RTreeRect box;
                if (q % 2) {
                    const RTreeRect& m = c.changed.empty() ? c.w.boxes[c.Pick()].rect
                                                           : c.changed[size_t(q / 2) % c.changed.size()];
                    box = RTreeRect_IsNumber(m) ? m : RTreeRect{0, 0, 16, 16};
                } else {
                    const float x = c.Real(-20, 1280), y = c.Real(-20, 720);
                    box = {x, y, x + c.Real(0, 40), y + c.Real(0, 40)};
                }
                ExpectTheTreesEntries(c.w, box, std::string(change.name) + ", round " + std::to_string(round) +
                                                    ", question " + std::to_string(q));
            }
        }
    }
}

// Right after a frame in which a few entries stepped across cells (taken one by one into the
// cells), a question at each corner of a stepped box, where a question's cells start or end at
// the entry's own cell, meets it: an entry left counted in the cell before or after its own
// would be missed there.
TEST(CollisionIndex, UnorderedQuestionsAtTheCornersOfAFewSteppedBoxesMeetThem) {
    SlotWorld c;
    for (int i = 0; i < 500; ++i) {
        const float x = c.Real(0, 1264), y = c.Real(0, 704);
        c.Enter({x, y, x + 16, y + 16});
    }
    for (int q = 0; q < 40; ++q) ExpectTheTreesEntries(c.w, c.w.boxes[c.Pick()].rect, "before the steps");
    // Past the layouts that measure the entries again now and then.
    for (int frame = 0; frame < 150; ++frame) {
        std::vector<size_t> stepped;
        for (int k = 0; k < 6; ++k) {
            stepped.push_back(c.Pick());
            c.Step(stepped.back(), c.Real(-12, 12), c.Real(-20, 20));
        }
        for (size_t i : stepped) {
            const RTreeRect r = c.w.boxes[i].rect;
            const RTreeRect corners[] = {{r.minX, r.minY, r.minX, r.minY},
                                         {r.maxX, r.minY, r.maxX, r.minY},
                                         {r.minX, r.maxY, r.minX, r.maxY},
                                         {r.maxX, r.maxY, r.maxX, r.maxY}};
            for (size_t k = 0; k < 4; ++k)
                ExpectTheTreesEntries(c.w, corners[k], "frame " + std::to_string(frame) + ", entry " +
                                                           std::to_string(i) + ", corner " + std::to_string(k));
        }
    }
}
