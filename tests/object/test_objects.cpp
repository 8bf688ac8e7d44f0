#include "ObjectTestSupport.h"

#include "CaptureConsole.h"
#include "GameChunks.h"
#include "Object_Event.h"
#include "PhaseTrace.h"
#include "ReplacedNeed.h"
#include "Room_Class.h"
#include "Run_State.h"
#include "Run_Step.h"
#include "Runner_Wiring.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

using datafile::ObjectEntry;
using datafile::ObjectEvent;

namespace {

std::vector<int32_t> RowOf(int32_t type, int32_t sub) {
    const EventRow& row = Object_EventRow(type, sub);
    return std::vector<int32_t>(row.objects, row.objects + row.count);
}

}  // namespace

TEST_F(ObjectWorld, ChunkWithAGapGivesObjectsAndTheInternalObject) {
    ASSERT_TRUE(Load({Obj("a"), std::nullopt, Obj("c")}));
    EXPECT_TRUE(Object_Exists(0));
    EXPECT_FALSE(Object_Exists(1));
    EXPECT_TRUE(Object_Exists(2));
    EXPECT_EQ(Object_Count(), 4);
    EXPECT_STREQ(Object_GetName(3), "__QBInternalObject__3");
    EXPECT_STREQ(Object_GetName(1), "<undefined>");
    EXPECT_EQ(Object_FindByName("c"), 2);
    EXPECT_EQ(Object_FindByName("C"), -1);
    std::vector<int32_t> ids;
    Object_CollectIndices(&ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(Object_Find(3)->m_events.Count(), 0u);
}

// Of equal names a lookup answers what a scan of the buckets (index & 511) in order finds: the
// one of the lowest bucket, and of one bucket the one loaded first.
TEST_F(ObjectWorld, EqualNamesAreFoundAsTheBucketScanFindsThem) {
    std::vector<std::optional<ObjectEntry>> objects(516);
    objects[2] = Obj("dup"), objects[513] = Obj("dup");     // buckets 2 and 1
    objects[3] = Obj("twin"), objects[515] = Obj("twin");  // both bucket 3
    objects[4] = Obj("solo");
    ASSERT_TRUE(Load(objects));
    EXPECT_EQ(Object_FindByName("dup"), 513);
    EXPECT_EQ(Object_FindByName("twin"), 3);
    EXPECT_EQ(Object_FindByName("solo"), 4);
    EXPECT_EQ(Object_FindByName("solo "), -1);
    EXPECT_EQ(Object_FindByName("__QBInternalObject__516"), 516);
}

// The lookup by index answers only the objects of the current load: a later, smaller load leaves
// none of the earlier's beyond its own, and indices outside the table find nothing.
TEST_F(ObjectWorld, LookupByIndexAnswersTheCurrentLoadOnly) {
    ASSERT_TRUE(Load({Obj("a"), Obj("b", 0), Obj("c", 1), std::nullopt, Obj("e", 2)}));
    ASSERT_TRUE(Object_Find(4) && Object_Find(5));
    EXPECT_TRUE(Object_Find(4)->IsDescendantOf(0));
    ASSERT_TRUE(Load({Obj("x"), Obj("y", 0)}));
    struct Case {
        int32_t index;
        const char* name;  // null: no object
    };
    for (Case c : {Case{0, "x"}, Case{1, "y"}, Case{2, "__QBInternalObject__2"}, Case{3, nullptr}, Case{4, nullptr},
                   Case{5, nullptr}, Case{-1, nullptr}, Case{-512, nullptr}, Case{512, nullptr},
                   Case{INT32_MIN, nullptr}, Case{INT32_MAX, nullptr}}) {
        SCOPED_TRACE(c.index);
        const CObject* object = Object_Find(c.index);
        ASSERT_EQ(object != nullptr, c.name != nullptr);
        if (!object) continue;
        EXPECT_EQ(object->m_index, c.index);
        EXPECT_STREQ(object->m_name, c.name);
    }
    EXPECT_TRUE(Object_Find(1)->IsDescendantOf(0));
    EXPECT_FALSE(Object_Find(0)->IsDescendantOf(1));
    Object_FreeAll();
    EXPECT_EQ(Object_Find(0), nullptr);
}

// The names are indexed by the first lookup after a load: a lookup in an earlier load leaves
// nothing of its names to the next, whose own are all found.
TEST_F(ObjectWorld, LookupByNameAnswersTheCurrentLoadOnly) {
    ASSERT_TRUE(Load({Obj("a"), Obj("b", 0), std::nullopt, Obj("shared")}));
    ASSERT_EQ(Object_FindByName("b"), 1);
    ASSERT_TRUE(Load({Obj("x"), Obj("shared"), Obj("y", 0)}));
    struct Case {
        const char* name;
        int32_t index;
    };
    for (Case c : {Case{"x", 0}, Case{"shared", 1}, Case{"y", 2}, Case{"__QBInternalObject__3", 3}, Case{"a", -1},
                   Case{"b", -1}, Case{"__QBInternalObject__4", -1}, Case{"", -1}})
        EXPECT_EQ(Object_FindByName(c.name), c.index) << c.name;
    Object_FreeAll();
    EXPECT_EQ(Object_FindByName("x"), -1);
}

// The shell names the console loads log to; a load keeps it, the end of the run forgets it (the
// console need not outlive the run).
TEST_F(ObjectWorld, LoadsLogToTheShellsConsoleUntilTheEndOfTheRun) {
    CaptureConsole log;
    Object_SetLogConsole(&log);
    ASSERT_TRUE(Load({Obj("a")}));
    ASSERT_TRUE(Load({Obj("a"), Obj("b")}));  // frees the first load's objects
    EXPECT_EQ(Object_Prepare(), true);
    EXPECT_NE(log.text.find("Preparing 3 objects:\n"), std::string::npos) << log.text;
    Object_FreeAll();
    log.text.clear();
    ASSERT_TRUE(Load({Obj("a")}));
    Object_Prepare();
    EXPECT_EQ(log.text, "");
}

TEST_F(ObjectWorld, EntrySettingsAndTheSpriteMarkerBit) {
    ObjectEntry o = Obj("p");
    o.sprite = int32_t(0x80000005u);
    o.solid = o.persistent = o.managed = true;
    o.visible = false;
    o.depth = -20;
    o.mask = 7;
    ObjectEntry q = Obj("q");
    q.sprite = int32_t(0x90000001u);  // bit 28 set: the top bit stays
    ASSERT_TRUE(Load({o, q}));
    CObject* p = Object_Find(0);
    EXPECT_EQ(p->m_sprite, 5);
    EXPECT_EQ(p->m_flags, uint32_t(OBJECT_MAY_ENTER_INDEX | OBJECT_SOLID | OBJECT_PERSISTENT | OBJECT_MANAGED |
                                   OBJECT_COLLISIONS_EXPANDED));
    EXPECT_EQ(p->m_depth, -20);
    EXPECT_EQ(p->m_mask, 7);
    EXPECT_TRUE(g_SomeObjectManaged);
    EXPECT_EQ(Object_Find(1)->m_sprite, int32_t(0x90000001u));
}

// Versions 5, 8 and 9 lay the physics block out differently; the writer and reader must agree.
TEST_F(ObjectWorld, PhysicsBlockOfEachFormat) {
    struct Case {
        int32_t version;
        float friction;
        bool awake, kinematic;
        int32_t points;
    };
    for (Case c : {Case{5, 0.2f, true, false, 0}, Case{8, 0.2f, true, false, 2}, Case{9, 0.7f, false, true, 2}}) {
        SCOPED_TRACE(c.version);
        ObjectEntry o = Obj("phys", -1, {{0, 0, 3}});
        o.uses_physics = true;
        o.friction = 0.7f;
        o.awake = false;
        o.kinematic = true;
        o.density = 2.5f;
        o.points = {{1, 2}, {3, 4}};
        ASSERT_TRUE(Load({o}, c.version));
        CObject* p = Object_Find(0);
        EXPECT_EQ(p->m_usesPhysics, c.version >= 6);
        EXPECT_FLOAT_EQ(p->m_friction, c.friction);
        EXPECT_EQ(p->m_awake, c.awake);
        EXPECT_EQ(p->m_kinematic, c.kinematic);
        ASSERT_EQ(p->m_pointCount, c.points);
        if (c.points) {
            EXPECT_FLOAT_EQ(p->m_shapePoints[1].y, 4);
        }
        ASSERT_NE(p->FindEvent(0, 0), nullptr);  // the event lists follow the points
        EXPECT_EQ(p->FindEvent(0, 0)->code->m_index, 3);
    }
}

TEST_F(ObjectWorld, ChildKeepsItsOwnEventsAndSharesTheNearestAncestors) {
    ASSERT_TRUE(Load({Obj("grand", -1, {{3, 0, 1}, {8, 0, 2}, {0, 0, 5}}), Obj("parent", 0, {{8, 0, 3}}),
                      Obj("child", 1, {{3, 0, 4}})}));
    CObject* grand = Object_Find(0);
    CObject* parent = Object_Find(1);
    CObject* child = Object_Find(2);
    EXPECT_EQ(child->m_parent, parent);
    EXPECT_EQ(parent->m_children.Count(), 1u);
    EXPECT_EQ(child->FindEvent(3, 0)->objectIndex, 2);
    EXPECT_EQ(child->FindEvent(8, 0), parent->FindEvent(8, 0));  // the very record
    EXPECT_EQ(child->FindEvent(8, 0)->objectIndex, 1);
    EXPECT_EQ(child->FindEvent(0, 0), grand->FindEvent(0, 0));
    EXPECT_TRUE(child->IsDescendantOf(0));
    EXPECT_FALSE(grand->IsDescendantOf(2));
    EXPECT_FALSE(child->HasEvent(1, 0));
}

TEST_F(ObjectWorld, CollisionWithAnObjectReachesItsDescendants) {
    // x collides with a; b is a's child, c is b's child; y inherits x's collision events.
    ASSERT_TRUE(Load({Obj("x", -1, {{4, 1, 2}}), Obj("a"), Obj("b", 1), Obj("c", 2), Obj("y", 0)}));
    CObject* x = Object_Find(0);
    CEvent* hit = x->FindEvent(4, 1);
    EXPECT_EQ(x->FindEvent(4, 2), hit);
    EXPECT_EQ(x->FindEvent(4, 3), hit);
    EXPECT_EQ(Object_Find(4)->FindEvent(4, 3), hit);
    EXPECT_TRUE(x->m_flags & OBJECT_COLLISIONS_EXPANDED);
}

// A parent dropped to cut a loop no longer leads the expansion to its former child: x collides
// with b, whose child a was once (a, first in table order, closes the loop and loses b); y with a,
// which keeps b as its child.
TEST_F(ObjectWorld, ACutParentLinkLeadsNoCollisionDown) {
    CaptureConsole log;
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = &log;
    const bool loaded = Load({Obj("x", -1, {{4, 2, 1}}), Obj("a", 2), Obj("b", 1), Obj("y", -1, {{4, 1, 2}})});
    g_DebugConsole = saved;
    ASSERT_TRUE(loaded);
    ASSERT_EQ(Object_Find(1)->m_parent, nullptr);
    ASSERT_EQ(Object_Find(2)->m_parent, Object_Find(1));
    EXPECT_EQ(Object_Find(0)->m_events.Count(), 1u);
    EXPECT_EQ(Object_Find(0)->FindEvent(4, 1), nullptr);
    EXPECT_EQ(Object_Find(3)->FindEvent(4, 2), Object_Find(3)->FindEvent(4, 1));
    EXPECT_NE(Object_Find(3)->FindEvent(4, 2), nullptr);
}

// Every object's event map against a model of the rules: an event is the record of the nearest
// object up the parent chain that defines it; a collision with an object reaches its descendants
// unless a nearer collision event of the chain covers them; then the parent's expanded collision
// events fill what is left. Each event carries its own code index, so the very record is checked.
TEST_F(ObjectWorld, InheritedAndExpandedEventsFollowTheNearestDefinition) {
    using Events = std::vector<ObjectEvent>;
    struct Case {
        const char* name;
        std::vector<std::optional<ObjectEntry>> objects;
    };
    auto obj = [](const char* name, int32_t parent, Events events) { return std::optional<ObjectEntry>(Obj(name, parent, events)); };
    const Case cases[] = {
        {"overrides at several depths",
         {obj("root", -1, {{0, 0, 1}, {3, 0, 2}, {8, 0, 3}, {3, 2, 4}}), obj("mid", 0, {{3, 0, 11}, {7, 4, 12}}),
          obj("low", 1, {{8, 0, 21}}), obj("leaf", 2, {{3, 2, 31}, {1, 0, 32}}), obj("bare", 3, {}),
          obj("side", 0, {{0, 0, 51}})}},
        {"children listed before their parents, empty slots between",
         {obj("leaf", 3, {{3, 0, 1}}), std::nullopt, obj("mid", 4, {{8, 0, 21}, {3, 1, 22}}), obj("upper", 2, {}),
          obj("root", -1, {{3, 0, 41}, {3, 1, 42}, {2, 5, 43}}), std::nullopt, obj("lone", -1, {})}},
        {"collision events on parents and children",
         {obj("enemy", -1, {}), obj("walker", 0, {}), obj("jumper", 1, {}), obj("flyer", 0, {}),
          obj("hero", -1, {{4, 0, 41}, {4, 1, 42}}), obj("ghost", 4, {{4, 3, 51}}), obj("wall", -1, {{4, 1, 61}}),
          obj("shade", 5, {{4, 0, 71}, {3, 0, 72}}), obj("target", 7, {{4, 7, 81}})}},
        {"many events on a parent shared by bare children",
         {obj("base", -1,
              {{0, 0, 1}, {3, 0, 2}, {3, 1, 3}, {3, 2, 4}, {8, 0, 5}, {8, 64, 6}, {2, 0, 7}, {2, 1, 8}, {7, 10, 9},
               {7, 11, 10}, {4, 2, 11}, {5, 32, 12}}),
          obj("a", 0, {}), obj("b", 0, {{3, 1, 31}}), obj("c", 2, {}), obj("d", 3, {{4, 2, 51}})}},
        {"bare siblings on both sides of their parent, and of their grandparent",
         {obj("kid", 3, {}), obj("kid2", 3, {}), obj("own", 3, {{3, 5, 21}}), obj("parent", 6, {{3, 0, 31}, {8, 0, 32}}),
          obj("kid3", 3, {}), obj("kid4", 3, {}),
          obj("grand", -1, {{3, 0, 61}, {0, 0, 62}, {4, 6, 63}, {2, 1, 64}, {7, 10, 65}, {3, 2, 66}}),
          obj("uncle", 6, {}), obj("cousin", 7, {}), obj("cousin2", 7, {})}},
        {"objects with no events at all", {obj("one", -1, {}), std::nullopt, obj("two", 0, {}), obj("three", 2, {})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(c.objects));
        const int32_t count = int32_t(c.objects.size());
        auto parentOf = [&](int32_t i) {
            if (i >= count || !c.objects[size_t(i)]) return -1;
            const int32_t p = c.objects[size_t(i)]->parent;
            return p >= 0 && p < count && c.objects[size_t(p)] ? p : -1;
        };
        // The nearest definition up the chain of i: the code index, or -1 when none.
        auto defined = [&](int32_t i, int32_t type, int32_t sub) {
            for (int32_t at = i; at >= 0; at = parentOf(at))
                for (const ObjectEvent& e : c.objects[size_t(at)]->events)
                    if (e.type == type && e.subevent == sub) return e.code_index;
            return -1;
        };
        std::function<int32_t(int32_t, int32_t)> collision = [&](int32_t i, int32_t other) {
            for (int32_t at = other; at >= 0; at = parentOf(at))
                if (const int32_t code = defined(i, EVENT_COLLISION, at); code != -1) return code;
            if (parentOf(i) < 0 || other >= count || !c.objects[size_t(other)]) return -1;
            return collision(parentOf(i), other);
        };
        for (int32_t i = 0; i < count; ++i) {
            if (!c.objects[size_t(i)]) continue;
            SCOPED_TRACE(c.objects[size_t(i)]->name);
            CObject* object = Object_Find(i);
            ASSERT_NE(object, nullptr);
            uint32_t expected = 0;
            for (int32_t type = 0; type < EVENT_TYPE_COUNT; ++type)
                for (int32_t sub = 0; sub < 80; ++sub) {
                    const int32_t code = type == EVENT_COLLISION ? collision(i, sub) : defined(i, type, sub);
                    const CEvent* event = object->FindEvent(type, sub);
                    if (code == -1) {
                        EXPECT_EQ(event, nullptr) << type << ":" << sub;
                        continue;
                    }
                    ++expected;
                    ASSERT_NE(event, nullptr) << type << ":" << sub;
                    ASSERT_NE(event->code, nullptr);
                    EXPECT_EQ(event->code->m_index, code) << type << ":" << sub;
                }
            EXPECT_EQ(object->m_events.Count(), expected);
            EXPECT_EQ(object->m_hasCollisionEvents, collision(i, 0) != -1 || [&] {
                for (int32_t other = 1; other < count; ++other)
                    if (collision(i, other) != -1) return true;
                return false;
            }());
        }
    }
}

// A bare heir's map holds what its own inheritance gives, whether its parent inherited before it
// or after: the later passes read each map whole, in no order they depend on.
TEST_F(ObjectWorld, BareHeirsHoldWhatTheirOwnInheritanceGives) {
    ASSERT_TRUE(Load({Obj("kid", 2), Obj("kid2", 2),
                      Obj("parent", 5, {{1, 0, 31}, {1, 3, 30}, {6, 5, 32}, {7, 3, 34}, {7, 7, 33}}), Obj("kid3", 2),
                      Obj("kid4", 2),
                      Obj("grand", -1,
                          {{0, 1, 61}, {0, 2, 66}, {0, 5, 64}, {2, 5, 60}, {3, 1, 70}, {3, 2, 68}, {3, 6, 62}, {5, 6, 67},
                           {6, 7, 69}, {6, 10, 65}, {8, 8, 63}})}));
    auto order = [](const CObject& object) {
        std::vector<std::pair<uint64_t, const CEvent*>> seen;
        for (const auto& event : object.m_events) seen.emplace_back(event.k, event.v);
        std::sort(seen.begin(), seen.end());
        return seen;
    };
    // Made now, the parent has inherited: the walk stops at it, as it did for kid3 and kid4.
    CObject fresh(-1);
    fresh.m_parent = Object_Find(2);
    fresh.InheritEvents();
    EXPECT_EQ(order(*Object_Find(3)), order(fresh));
    EXPECT_EQ(order(*Object_Find(4)), order(fresh));
    // Before the parent inherited the walk went on to the grandparent: the same events.
    EXPECT_EQ(order(*Object_Find(1)), order(*Object_Find(0)));
    EXPECT_EQ(order(*Object_Find(0)), order(fresh));
}

// A room-wide event (the keyboard's, the mouse's) walks the room only where an object has it or
// someone sees its requests; whether one has it follows each load, in turn with and without.
TEST_F(ObjectWorld, ARoomWideEventWalksTheRoomOnlyWhenItCanRunOrIsSeen) {
    struct Case {
        const char* name;
        std::vector<std::optional<ObjectEntry>> objects;
        bool seen, walks;
    };
    const std::vector<ObjectEvent> keyA{{5, 65, 1}}, keyB{{5, 66, 1}};
    const Case cases[] = {
        {"no object has it", {Obj("a"), Obj("b", -1, keyB)}, false, false},
        {"one object has it", {Obj("a"), Obj("b", -1, keyA)}, false, true},
        {"none has it again", {Obj("a", -1, keyB)}, false, false},
        {"its parent has it", {Obj("a", -1, keyA), Obj("b", 0)}, false, true},
        {"none has it, its requests are seen", {Obj("a")}, true, true},
    };
    // The program's own event services over a room the runner runs, no room change pending;
    // the walks of the room are observed, and its requests are seen while a trace is hooked.
    const KeptNeeds<Event_Services> kept;
    Runner_InstallEventServices();
    CRoom room;
    g_RunRoom.current = &room;
    static int walked = 0;
    const NeedObserver<Event_Services, &EventServices::roomActiveAt> roomActiveAtObserver{[](size_t) -> CInstance* {
        ++walked;
        return nullptr;
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(c.objects));
        walked = 0;
        if (c.seen) PhaseTrace_Install([](const char*, int64_t, int64_t) {});
        Run_PerformEventAll(5, 65);
        PhaseTrace_Remove();
        EXPECT_EQ(walked > 0, c.walks);
    }
    g_RunRoom.current = nullptr;
}

TEST_F(ObjectWorld, EventRowsKeepCodelessAlarms) {
    ASSERT_TRUE(Load({Obj("a", -1, {{2, 0, -1}, {3, 0, -1}, {3, 1, 1}}), Obj("b", 0, {{7, 10, 2}})}));
    Object_BuildEventRows();
    EXPECT_EQ(RowOf(2, 0), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(RowOf(3, 0).empty());  // a step without code runs nothing
    EXPECT_EQ(RowOf(3, 1), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(RowOf(7, 10), (std::vector<int32_t>{1}));
    EXPECT_TRUE(RowOf(4, 0).empty());
    EXPECT_NE(Object_Find(0)->FindEvent(2, 0), nullptr);
    EXPECT_EQ(Object_Find(0)->FindEvent(2, 0)->code, nullptr);
}

TEST_F(ObjectWorld, EventRowsRunInIndexOrderUpToEachKindsLastSubevent) {
    // A child below its parent's index and a gap between them; subevents past a kind's last one
    // (step 17, draw 78) and collisions get no row.
    ASSERT_TRUE(Load({Obj("child", 3, {{3, 2, 1}}), std::nullopt, Obj("other", -1, {{3, 0, 2}, {8, 77, 3}}),
                      Obj("parent", -1, {{3, 0, 4}, {3, 17, 5}, {8, 78, 6}, {4, 2, 7}})}));
    Object_BuildEventRows();
    EXPECT_EQ(RowOf(3, 0), (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(RowOf(3, 2), (std::vector<int32_t>{0}));
    EXPECT_EQ(RowOf(8, 77), (std::vector<int32_t>{2}));
    for (auto [type, sub] : {std::pair{3, 17}, std::pair{8, 78}, std::pair{4, 2}})
        EXPECT_TRUE(RowOf(type, sub).empty()) << type << "," << sub;
    Object_BuildEventRows();  // built again, the rows are the same, not doubled
    EXPECT_EQ(RowOf(3, 0), (std::vector<int32_t>{0, 2, 3}));
}

TEST_F(ObjectWorld, ParentLoopsAreCutAndMissingParentsIgnored) {
    CaptureConsole log;
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = &log;
    bool loaded = Load({Obj("a", 1), Obj("b", 0), Obj("c", 9), Obj("d", 3)});
    g_DebugConsole = saved;
    ASSERT_TRUE(loaded);
    EXPECT_NE(log.text.find("is its own ancestor"), std::string::npos);
    EXPECT_EQ(Object_Find(2)->m_parent, nullptr);
    EXPECT_EQ(Object_Find(3)->m_parent, nullptr);
    EXPECT_FALSE(Object_Find(0)->IsDescendantOf(5));  // ends
    CInstance* i = Instance_Create(0, 0, 0);
    EXPECT_EQ(i->m_object, Object_Find(0));
}

// Parents beyond the link limit are followed by the inheritance though never linked: a loop
// among them is cut as an ordinary one is, so the inheritance ends.
TEST_F(ObjectWorld, ParentLoopsBeyondTheLinkLimitAreCut) {
    constexpr int32_t kFirst = 100000;
    std::vector<std::optional<ObjectEntry>> objects(kFirst + 3);
    objects[kFirst] = Obj("a", kFirst + 1, {{3, 0, 1}});
    objects[kFirst + 1] = Obj("b", kFirst, {{8, 0, 2}});
    objects[kFirst + 2] = Obj("self", kFirst + 2, {{0, 0, 3}});
    objects[0] = Obj("heir", kFirst + 1);
    CaptureConsole log;
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = &log;
    bool loaded = Load(objects);
    g_DebugConsole = saved;
    ASSERT_TRUE(loaded);
    // In table order: the heir's walk runs into the loop and loses its parent; then "a" closes
    // the loop and loses its own, so "b" still takes the events of "a".
    EXPECT_EQ(log.text, "Object 0 is its own ancestor: its parent is dropped\n"
                        "Object 100000 is its own ancestor: its parent is dropped\n"
                        "Object 100002 is its own ancestor: its parent is dropped\n");
    CObject* a = Object_Find(kFirst);
    CObject* b = Object_Find(kFirst + 1);
    EXPECT_EQ(Object_Find(0)->m_parentIndex, -1);
    EXPECT_EQ(a->m_parentIndex, -1);
    EXPECT_EQ(b->m_parentIndex, kFirst);
    EXPECT_EQ(Object_Find(kFirst + 2)->m_parentIndex, -1);
    EXPECT_EQ(a->m_parent, nullptr);
    EXPECT_EQ(b->m_parent, nullptr);
    EXPECT_EQ(a->FindEvent(8, 0), nullptr);
    EXPECT_EQ(b->FindEvent(3, 0), a->FindEvent(3, 0));
    EXPECT_EQ(Object_Find(0)->m_events.Count(), 0u);
}

TEST_F(ObjectWorld, CorruptChunksFailCleanly) {
    ASSERT_TRUE(Load({Obj("a", -1, {{0, 0, 1}}), Obj("b")}));
    const std::vector<uint8_t> good = file;
    const uint32_t body = datafile::mutate::find_chunk(good, "OBJT");
    struct Case {
        const char* what;
        uint32_t at;
        uint32_t value;
    };
    const uint32_t entry = datafile::mutate::get_u32(good, body + 4);
    // The first object's event list (type 0), its one event and that event's action list.
    const uint32_t list = datafile::mutate::get_u32(good, entry + 88);
    const uint32_t event = datafile::mutate::get_u32(good, list + 4);
    for (Case c : {Case{"count", body, 0x40000000u}, Case{"entry offset", body + 4, 0xFFFFFFF0u},
                   Case{"name offset", entry, 0xFFFFFFF0u}, Case{"point count", entry + 68, 0x7FFFFFFFu},
                   Case{"type count", entry + 84, 0x10000000u}, Case{"event list offset", entry + 88, 0xFFFFFFF0u},
                   Case{"event count", list, 0x40000000u}, Case{"event offset", list + 4, 0xFFFFFFFCu},
                   Case{"action count", event + 4, 0x40000000u}, Case{"action offset", event + 8, uint32_t(good.size()) - 20}}) {
        SCOPED_TRACE(c.what);
        file = good;
        datafile::mutate::set_u32(file, c.at, c.value);
        CaptureConsole log;
        tagIConsole* saved = g_DebugConsole;
        g_DebugConsole = &log;
        EXPECT_FALSE(LoadFile());
        g_DebugConsole = saved;
        EXPECT_EQ(Object_Count(), 0);
        EXPECT_FALSE(Object_Exists(0));
        EXPECT_NE(std::string(Object_LastLoadError()).find("Malformed OBJT chunk"), std::string::npos);
    }
    for (uint32_t seed = 0; seed < 200; ++seed) {
        file = good;
        datafile::mutate::scramble(file, seed);
        CaptureConsole log;
        tagIConsole* saved = g_DebugConsole;
        g_DebugConsole = &log;
        LoadFile();
        g_DebugConsole = saved;
    }
}

TEST_F(ObjectWorld, IteratorWalksTargets) {
    ASSERT_TRUE(Load({Obj("base"), Obj("kid", 0), Obj("other")}));
    CInstance* a = Instance_Create(0, 0, 0);
    CInstance* b = Instance_Create(0, 0, 1);
    CInstance* c = Instance_Create(0, 0, 2);
    // The program's own pending lists, which a change of object joins as a step makes it.
    Run_InstallInstanceServices();
    auto walk = [&](int32_t target) {
        std::vector<QBObjectBase*> seen;
        InstanceIterator it;
        it.Init(target, a, b, false);
        for (QBObjectBase* at; (at = it.Current()); it.Next()) seen.push_back(at);
        return seen;
    };
    EXPECT_EQ(walk(0), (std::vector<QBObjectBase*>{a, b}));
    EXPECT_EQ(walk(1), (std::vector<QBObjectBase*>{b}));
    EXPECT_EQ(walk(TARGET_SELF), (std::vector<QBObjectBase*>{a}));
    EXPECT_EQ(walk(TARGET_OTHER), (std::vector<QBObjectBase*>{b}));
    EXPECT_EQ(walk(c->m_id), (std::vector<QBObjectBase*>{c}));
    EXPECT_TRUE(walk(TARGET_NOONE).empty());
    EXPECT_TRUE(walk(99).empty());
    EXPECT_TRUE(walk(TARGET_ALL).empty());  // no room yet
    c->ChangeObject(1);  // pending: found through the object-change list, not the lists
    EXPECT_EQ(walk(0), (std::vector<QBObjectBase*>{a, b, c}));
    EXPECT_EQ(walk(2), (std::vector<QBObjectBase*>{c}));  // still in its old object's list
    c->ApplyObjectChange();
    g_RunPending = RunPendingLists{};
    EXPECT_EQ(walk(1), (std::vector<QBObjectBase*>{b, c}));
    EXPECT_TRUE(walk(2).empty());
}
