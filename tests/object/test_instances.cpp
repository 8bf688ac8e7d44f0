/*
 * Checks instances from creation to deletion: their starting values, the lists they join under
 * their object and its ancestors, changes of object, activation, copying, saving and loading, and
 * the marks in event rows. Most tests share one loaded world of three objects, named by index: 0 a
 * solid wall, 1 a ghost, 2 a child of the wall, so an instance of 2 also appears in 0's whole
 * list. Objects, the id table and the event rows are global, so the list and row tests that loop
 * over cases empty the id table before the next case. The event row tests load objects of their
 * own.
 */
#include "ObjectTestSupport.h"

#include "Buffer_Value.h"
#include "CaptureConsole.h"
#include "Code_String.h"
#include "IBuffer.h"
#include "MemoryManager.h"
#include "ReplacedNeed.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

using datafile::ObjectEntry;

namespace {

// Many expected values below come from these settings: the flags, depth 50, the frame counts 8 and
// 4. Objects take their index from their place in Load, so putting a new one in front would shift
// the 0, 1 and 2 used throughout.
class Instances : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        ObjectEntry solid = Obj("wall");
        solid.solid = true;
        solid.sprite = 3;
        solid.depth = 50;
        solid.mask = 4;
        solid.persistent = true;
        // The ghost gets no sprite or mask, which leaves both at -1; the setter test relies on
        // this when it passes -1 as the value that changes nothing.
        ObjectEntry plain = Obj("ghost");
        plain.visible = false;
        plain.managed = true;
        ASSERT_TRUE(Load({solid, plain, Obj("child", 0)}));
        // Sprites 3 and 9 have 8 frames and 4 has half as many, so a change to 9 can keep a frame
        // that a change to 4 has to drop.
        LoadSprites({{3, FramesSprite("spr_wall", 8)}, {4, FramesSprite("spr_wall_mask", 4)}, {9, FramesSprite("spr_other", 8)}});
    }
};

// The data ends at m_position, not at the allocated size, so a buffer that was rewound or read
// needs its position set to the record's length before it is compared.
std::vector<uint8_t> BytesOf(const IBuffer& b) { return std::vector<uint8_t>(b.m_data, b.m_data + b.m_position); }

}  // namespace

TEST_F(Instances, DefaultsAndObjectSettings) {
    CInstance* i = Instance_Create(10, 20, 0);
    EXPECT_EQ(i->m_kind, OBJECT_KIND_INSTANCE);
    EXPECT_STREQ(i->m_prototype->m_className, "[[Instance]]");
    EXPECT_EQ(i->m_id, g_InstanceLastId);
    EXPECT_EQ(Instance_Find(i->m_id), i);
    EXPECT_FLOAT_EQ(i->m_xStart, 10);
    EXPECT_FLOAT_EQ(i->m_yPrevious, 20);
    EXPECT_EQ(i->m_spriteIndex, 3);
    EXPECT_EQ(i->m_maskIndex, 4);
    EXPECT_FLOAT_EQ(i->m_depth, 50);
    // The flags are compared whole, so an unexpected extra bit fails as well as a missing one.
    EXPECT_EQ(i->m_instFlags, uint32_t(INSTANCE_CONSTRUCTED | INSTANCE_SOLID | INSTANCE_BBOX_DIRTY | INSTANCE_VISIBLE |
                                       INSTANCE_PERSISTENT));
    EXPECT_FLOAT_EQ(i->m_gravityDirection, 270);
    EXPECT_EQ(i->m_imageBlend, 0xFFFFFFu);
    EXPECT_EQ(i->GetAlarm(0), -1);
    // Alarms run from 0 to 11. Reading outside that range gives -1, the same as an alarm that is
    // not set, and the writes to 12 and -1 below must do no harm.
    EXPECT_EQ(i->GetAlarm(12), -1);
    i->SetAlarm(12, 5);
    i->SetAlarm(-1, 5);
    i->SetAlarm(11, 5);
    EXPECT_EQ(i->GetAlarm(11), 5);
    EXPECT_EQ(i->m_smallCounter, 2);
    EXPECT_EQ(i->GetImageNumber(), 8);
    EXPECT_EQ(Object_Find(0)->m_instances.Count(), 1);

    CInstance* g = Instance_Create(0, 0, 1);
    EXPECT_EQ(g->m_instFlags, uint32_t(INSTANCE_CONSTRUCTED | INSTANCE_BBOX_DIRTY | INSTANCE_MANAGED));

    // Index -1 means no object, yet m_objectIndex reads 0, the wall's index. The null m_object is
    // what tells such an instance from a wall, and the wall's count staying at 1 shows that it did
    // not join there.
    CInstance* none = Instance_Create(0, 0, -1);
    EXPECT_EQ(none->m_objectIndex, 0);
    EXPECT_EQ(none->m_object, nullptr);
    EXPECT_EQ(Object_Find(0)->m_instances.Count(), 1);
}

// m_instances holds an object's own instances and m_allInstances adds those of its descendants.
// The child therefore raises the wall's whole list to 2 while the wall's own list stays at 1, and
// its deletion has to reach up to the parent's list too.
TEST_F(Instances, ChildInstancesJoinTheAncestorsAllList) {
    CInstance* a = Instance_Create(0, 0, 0);
    CInstance* c = Instance_Create(0, 0, 2);
    EXPECT_EQ(Object_Find(0)->m_allInstances.Count(), 2);
    EXPECT_EQ(Object_Find(0)->m_instances.Count(), 1);
    EXPECT_EQ(Object_Find(2)->m_allInstances.Count(), 1);
    Instance_Delete(c);
    EXPECT_EQ(Object_Find(0)->m_allInstances.Count(), 1);
    EXPECT_EQ(Object_Find(0)->m_allInstances.First()->item, a);
    EXPECT_EQ(Instance_Count(), 1);
}

// Wall instances and child instances made in turn: the child's own list and the wall's lists
// lose the deleted ones and keep the others in the order they joined, whichever end or middle
// goes; instances made afterwards (on nodes the deleted ones gave back) join at the end.
TEST_F(Instances, ListsKeepTheirOrderWhereverInstancesLeave) {
    // The numbers in deleted are places in made, and their order is the order of deletion: newest
    // first takes out 5, then 3, then 1.
    struct Case {
        const char* what;
        std::vector<int> deleted;  // of the six made: wall, child, wall, child, wall, child
    };
    const Case cases[] = {
        {"the first", {0}},        {"the last", {5}},        {"a middle one", {2}},
        {"both ends", {0, 5}},     {"newest first", {5, 3, 1}}, {"every child", {1, 3, 5}},
        {"all", {4, 0, 2, 1, 5, 3}},
    };
    CObject* wall = Object_Find(0);
    CObject* child = Object_Find(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CInstance*> made;
        // Even places are walls and odd ones children, so the order of creation is also the order
        // expected in the wall's whole list.
        for (int k = 0; k < 6; ++k) made.push_back(Instance_Create(float(k), 0, k % 2 ? 2 : 0));
        for (int k : c.deleted) Instance_Delete(made[size_t(k)]);
        // The first round checks what the deletions left; the second checks that the child and the
        // wall made at the end of the first came in last. With both ends deleted, the whole list
        // is 1, 2, 3, 4 and then 1, 2, 3, 4, 6, 7.
        for (int round = 0; round < 2; ++round) {
            std::vector<CInstance*> walls, children, all;
            for (size_t k = 0; k < made.size(); ++k) {
                // The place is looked up before made[k] is followed, because a deleted entry still
                // holds its old pointer. No case names a place above 5, so the later instances are
                // kept.
                if (std::find(c.deleted.begin(), c.deleted.end(), int(k)) != c.deleted.end()) continue;
                (made[k]->m_object == wall ? walls : children).push_back(made[k]);
                all.push_back(made[k]);
            }
            EXPECT_EQ(ListOrder(wall->m_instances), walls);
            EXPECT_EQ(ListOrder(wall->m_allInstances), all);
            EXPECT_EQ(ListOrder(child->m_instances), children);
            EXPECT_EQ(ListOrder(child->m_allInstances), children);
            made.push_back(Instance_Create(0, 0, 2));
            made.push_back(Instance_Create(0, 0, 0));
        }
        // This also deletes the pair made in the second round, so the next case starts from empty
        // lists.
        Instance_ClearIdTable();
        EXPECT_EQ(wall->m_allInstances.Count(), 0);
        EXPECT_EQ(child->m_instances.Count(), 0);
    }
}

// A walk by index of the wall's whole list (its own and its child's instances), as the event
// rows go, with instances deleted and made while it stands on the third: a deletion before it or
// where it stands shifts the later ones down, so the walk passes over the next; one made joins
// at the end and is reached.
TEST_F(Instances, AWalkByIndexSeesTheListChangeUnderIt) {
    struct Case {
        const char* what;
        std::vector<int> deleted;  // of the six made: wall, child, wall, child, wall, child
        bool makes;                // a child is made after the deletions
        std::vector<int> visited;  // 6 is the one made
    };
    const Case cases[] = {
        {"the first", {0}, false, {0, 1, 2, 4, 5}},
        {"the one it stands on", {2}, false, {0, 1, 2, 4, 5}},
        {"the next", {3}, false, {0, 1, 2, 4, 5}},
        {"the last", {5}, false, {0, 1, 2, 3, 4}},
        {"one made", {}, true, {0, 1, 2, 3, 4, 5, 6}},
        {"both ends and one made", {0, 5}, true, {0, 1, 2, 4, 6}},
        {"two before it and one made", {0, 1}, true, {0, 1, 2, 5, 6}},
        {"all but the one it stands on", {0, 1, 3, 4, 5}, false, {0, 1, 2}},
    };
    // This and items below are references: a copy would hide the changes that the walk is meant to
    // see.
    const InstanceList& list = Object_Find(0)->m_allInstances;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CInstance*> made;
        for (int k = 0; k < 6; ++k) made.push_back(Instance_Create(float(k), 0, k % 2 ? 2 : 0));
        std::vector<CInstance*> want;
        // The instance for place 6 does not exist yet, so a null stands in want until it is made
        // in the middle of the walk.
        for (int k : c.visited) want.push_back(k < 6 ? made[size_t(k)] : nullptr);
        std::vector<CInstance*> visited;
        const std::vector<CInstance*>& items = list.Items();
        // The size is read again at each step, so the walk stops sooner after deletions and
        // reaches a newcomer. With 0 and 5 deleted and one made at i = 2, the list becomes 1, 2,
        // 3, 4, 6: i = 3 gives 4 and i = 4 gives 6, so 3 is passed over.
        for (size_t i = 0; i < items.size(); ++i) {
            visited.push_back(items[i]);
            if (i != 2) continue;
            for (int k : c.deleted) Instance_Delete(made[size_t(k)]);
            // The instance is made as an argument of this call, after the deletions, and takes the
            // place of the null in want.
            if (c.makes) std::replace(want.begin(), want.end(), static_cast<CInstance*>(nullptr), Instance_Create(0, 0, 2));
        }
        EXPECT_EQ(visited, want);
        Instance_ClearIdTable();
    }
}

// A list of its own holds instances of no object: each goes once, from any place.
TEST_F(Instances, AListTakesAnInstanceOutOnceFromAnyPlace) {
    for (int remove : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(remove);
        std::vector<CInstance*> items;
        // Without an object these join no object's list, so m_listNodes reflects just the list
        // made below.
        for (int k = 0; k < 5; ++k) items.push_back(Instance_Create(0, 0, -1));
        {
            // The list has a block of its own so that it ends while its instances still exist; the
            // four left in it can then be checked for having been let go.
            InstanceList list;
            for (CInstance* i : items) list.Add(i);
            EXPECT_TRUE(list.Remove(items[size_t(remove)]));
            // Remove tells whether the instance was in the list, so a repeated removal is harmless
            // and gives false.
            EXPECT_FALSE(list.Remove(items[size_t(remove)]));
            std::vector<CInstance*> want = items;
            want.erase(want.begin() + remove);
            EXPECT_EQ(ListOrder(list), want);
        }
        for (CInstance* i : items) EXPECT_EQ(i->m_listNodes, nullptr);  // the list's end let them go
        Instance_ClearIdTable();
    }
    InstanceList empty;
    CInstance* one = Instance_Create(0, 0, -1);
    // Two kinds of absence are refused alike: an instance that has not joined, and further down
    // one that Clear has put out.
    EXPECT_FALSE(empty.Remove(one));
    empty.Add(one);
    empty.Clear();
    EXPECT_TRUE(ListOrder(empty).empty());
    EXPECT_FALSE(empty.Remove(one));
}

// Many instances leaving at once, named in any order (a room's order need not be a list's): the
// rest keep their order in the wall's whole list and in each object's own.
TEST_F(Instances, ManyLeavingAtOnceInAnyOrderKeepTheRestInOrder) {
    const std::vector<int> cases[] = {{4, 1}, {5, 0, 3}, {3, 2}, {0, 1}, {5, 4, 3, 2, 1, 0}, {1, 5, 2}, {}};
    CObject* wall = Object_Find(0);
    CObject* child = Object_Find(2);
    for (const std::vector<int>& leaving : cases) {
        SCOPED_TRACE(::testing::PrintToString(leaving));
        // wall, child, wall, child, wall, child
        std::vector<CInstance*> made;
        for (int k = 0; k < 6; ++k) made.push_back(Instance_Create(float(k), 0, k % 2 ? 2 : 0));
        std::vector<CInstance*> going;
        for (int k : leaving) going.push_back(made[size_t(k)]);
        // LeaveAll takes the instances out of their lists without deleting them, which is why
        // going can still be read below and the id table still has to be cleared.
        InstanceList::LeaveAll(going);
        std::vector<CInstance*> all, walls, children;
        for (size_t k = 0; k < made.size(); ++k) {
            if (std::find(leaving.begin(), leaving.end(), int(k)) != leaving.end()) continue;
            all.push_back(made[k]);
            (k % 2 ? children : walls).push_back(made[k]);
        }
        EXPECT_EQ(ListOrder(wall->m_allInstances), all);
        EXPECT_EQ(ListOrder(wall->m_instances), walls);
        EXPECT_EQ(ListOrder(child->m_instances), children);
        for (CInstance* i : going) EXPECT_EQ(i->m_listNodes, nullptr);
        // A later removal of many finds each list whole again.
        InstanceList::LeaveAll(std::vector<CInstance*>{made[1]});
        // When place 1 has already left, as in {4, 1}, the second LeaveAll meets an instance in no
        // list and nothing changes. The condition also keeps erase from being given the end
        // iterator, which would be undefined.
        if (std::find(leaving.begin(), leaving.end(), 1) == leaving.end())
            all.erase(std::find(all.begin(), all.end(), made[1]));
        EXPECT_EQ(ListOrder(wall->m_allInstances), all);
        Instance_ClearIdTable();
    }
}

// An instance whose object change waits sits in its previous object's lists: deleted then, it
// leaves those; once the change is made, it has left them for the new object's.
TEST_F(Instances, AnInstanceLeavesThePreviousObjectsListsOfAWaitingChange) {
    CObject* wall = Object_Find(0);
    CObject* ghost = Object_Find(1);
    CObject* child = Object_Find(2);
    CInstance* first = Instance_Create(0, 0, 2);
    CInstance* changing = Instance_Create(0, 0, 2);
    CInstance* last = Instance_Create(0, 0, 0);
    // The instance stands between two others in the wall's whole list, so both the wait and the
    // later move are seen from the middle: first and last must close up around it.
    changing->ChangeObject(1);
    EXPECT_EQ(ListOrder(wall->m_allInstances), (std::vector<CInstance*>{first, changing, last}));
    EXPECT_EQ(ListOrder(ghost->m_instances), std::vector<CInstance*>{});
    changing->ApplyObjectChange();
    EXPECT_EQ(ListOrder(wall->m_allInstances), (std::vector<CInstance*>{first, last}));
    EXPECT_EQ(ListOrder(child->m_instances), std::vector<CInstance*>{first});
    EXPECT_EQ(ListOrder(ghost->m_allInstances), std::vector<CInstance*>{changing});
    // With its change still waiting, first has to be taken out under object 2 and its parent 0.
    // Its m_object already names 1, whose lists it has not joined.
    first->ChangeObject(1);
    Instance_Delete(first);
    EXPECT_EQ(ListOrder(wall->m_allInstances), std::vector<CInstance*>{last});
    EXPECT_EQ(ListOrder(child->m_allInstances), std::vector<CInstance*>{});
    EXPECT_EQ(ListOrder(ghost->m_instances), std::vector<CInstance*>{changing});
}

TEST_F(Instances, SettersMarkChangesOnlyOnARealChange) {
    CInstance* i = Instance_Create(5, 5, 1);
    // The counter is static because the observer's lambda captures nothing. It is reset by hand
    // since a static keeps its value if the test is repeated in one process.
    static int dirty;
    dirty = 0;
    const NeedObserver<Instance_Services, &InstanceServices::collisionDirty> collisionDirtyObserver{[](CInstance*) { ++dirty; }};
    // A new instance starts with a dirty box and each case leaves it dirty again, so both the flag
    // and the counter are cleared before the call that must change nothing.
    auto clean = [&] {
        i->m_instFlags &= ~INSTANCE_BBOX_DIRTY;
        dirty = 0;
    };
    struct Case {
        const char* what;
        void (*same)(CInstance*);
        void (*change)(CInstance*);
    };
    // The unchanged values are those of a new ghost at (5, 5): scale 1, angle 0, no mask, no
    // sprite. The cases share one instance, so a new case has to touch a property that the earlier
    // ones left at its start value.
    for (Case c : {Case{"xscale", [](CInstance* x) { x->SetImageXScale(1); }, [](CInstance* x) { x->SetImageXScale(2); }},
                   Case{"yscale", [](CInstance* x) { x->SetImageYScale(1); }, [](CInstance* x) { x->SetImageYScale(-1); }},
                   Case{"angle", [](CInstance* x) { x->SetImageAngle(0); }, [](CInstance* x) { x->SetImageAngle(90); }},
                   Case{"mask", [](CInstance* x) { x->SetMaskIndex(-1); }, [](CInstance* x) { x->SetMaskIndex(2); }},
                   Case{"position", [](CInstance* x) { x->SetPosition(5, 5); }, [](CInstance* x) { x->SetPosition(6, 5); }},
                   Case{"sprite", [](CInstance* x) { x->SetSpriteIndex(-1); }, [](CInstance* x) { x->SetSpriteIndex(9); }}}) {
        SCOPED_TRACE(c.what);
        clean();
        c.same(i);
        EXPECT_FALSE(i->m_instFlags & INSTANCE_BBOX_DIRTY);
        EXPECT_EQ(dirty, 0);
        c.change(i);
        EXPECT_TRUE(i->m_instFlags & INSTANCE_BBOX_DIRTY);
        EXPECT_EQ(dirty, 1);
    }
    // The cases left scales of 2 and -1 and an angle of 90. The flag comes back once the scales
    // are 1 and the angle is 0.
    EXPECT_FALSE(i->m_instFlags & INSTANCE_SIMPLE_DRAW);
    i->SetImageXScale(1);
    i->SetImageYScale(1);
    i->SetImageAngle(0);
    EXPECT_TRUE(i->m_instFlags & INSTANCE_SIMPLE_DRAW);
}

TEST_F(Instances, SpriteChangeKeepsOrResetsTheFrame) {
    CInstance* i = Instance_Create(0, 0, 1);
    // Frame 5 exists among 8 frames and is kept. Among 4 frames the highest is 3, so the index
    // goes back to 0 and is not clamped to 3.
    i->m_imageIndex = 5;
    i->SetSpriteIndex(9);  // 8 frames
    EXPECT_FLOAT_EQ(i->m_imageIndex, 5);
    i->SetSpriteIndex(4);  // 4 frames
    EXPECT_FLOAT_EQ(i->m_imageIndex, 0);
    EXPECT_FLOAT_EQ(i->m_lastFrameCount, -1);
}

TEST_F(Instances, PathAndTimelineRecordIsMadeOnFirstWriteAndClamps) {
    CInstance* i = Instance_Create(0, 0, 1);
    EXPECT_EQ(i->m_pathTimeline, nullptr);
    // A new instance has no record, so code reading m_pathTimeline must allow for null. Positions
    // are held between 0 and 1: 1.5 becomes 1 and -2 becomes 0.
    i->SetPathPosition(1.5f);
    ASSERT_NE(i->m_pathTimeline, nullptr);
    EXPECT_FLOAT_EQ(i->m_pathTimeline->pathPosition, 1);
    i->SetPathPositionPrevious(-2);
    EXPECT_FLOAT_EQ(i->m_pathTimeline->pathPositionPrevious, 0);
    // The first write fills the rest of the record with defaults: index -1 for path and timeline,
    // and a timeline speed of 1.
    EXPECT_EQ(i->m_pathTimeline->pathIndex, -1);
    EXPECT_EQ(i->m_pathTimeline->timelineIndex, -1);
    EXPECT_FLOAT_EQ(i->m_pathTimeline->timelineSpeed, 1);
}

TEST_F(Instances, ActivationBookkeeping) {
    static std::vector<CInstance*> pending;
    static int changes;
    pending.clear();
    changes = 0;
    const NeedObserver<Instance_Services, &InstanceServices::addPendingActivation> addPendingActivationObserver{[](CInstance* x) { pending.push_back(x); }};
    const NeedObserver<Instance_Services, &InstanceServices::instanceListsChanged> instanceListsChangedObserver{[] { ++changes; }};
    CInstance* i = Instance_Create(0, 0, 1);
    // Deactivating queues the instance and reports one change of the lists; activating it below
    // brings both counts to 2.
    i->Deactivate();
    EXPECT_TRUE(i->m_instFlags & INSTANCE_DEACTIVATED);
    EXPECT_FALSE(i->IsActive());
    EXPECT_EQ(pending.size(), 1u);
    i->m_instFlags |= INSTANCE_IN_INACTIVE_LIST;  // as the flush would
    i->Activate();
    EXPECT_EQ(pending.size(), 2u);
    EXPECT_TRUE(i->IsActive());
    i->SetDeactivated(false);  // no change
    EXPECT_EQ(changes, 2);
    // This reports a change of the lists, the third, but does not queue the instance again, so
    // pending stays at 2.
    i->SetDeactivated(true);
    EXPECT_EQ(pending.size(), 2u);
    EXPECT_EQ(changes, 3);
}

TEST_F(Instances, CopyFromTakesStateAndVariables) {
    CInstance* src = Instance_Create(3, 4, 0);
    src->SetAlarm(2, 7);
    src->SetTimelineSpeed(3);
    // SetTimelineSpeed has just made the record, so its origin can be written directly.
    src->m_pathTimeline->pathXStart = 99;
    RValue_SetString(src->GetOwnMemberSlot(100001), "hello");
    RValue_SetReal(src->GetOwnMemberSlot(100002), 2.5);
    CInstance* dst = Instance_Create(0, 0, 1);
    // A variable that the source lacks shows that CopyFrom replaces the variables and does not
    // merge them: it has to be gone afterwards.
    RValue_SetReal(dst->GetOwnMemberSlot(100009), 1);
    const int32_t ownId = dst->m_id;
    dst->CopyFrom(src, true);
    EXPECT_EQ(dst->m_id, src->m_id);
    // The copy took over the source's id, leaving two instances with the same one, so dst gets its
    // own back before the test goes on.
    dst->m_id = ownId;
    EXPECT_EQ(dst->m_object, Object_Find(0));
    // dst has moved from the ghost's list to the wall's within CopyFrom itself, with no
    // ApplyObjectChange call.
    EXPECT_EQ(Object_Find(0)->m_instances.Count(), 2);
    EXPECT_EQ(Object_Find(1)->m_instances.Count(), 0);
    EXPECT_EQ(dst->GetAlarm(2), 7);
    EXPECT_FLOAT_EQ(dst->m_x, 3);
    EXPECT_FLOAT_EQ(dst->m_pathTimeline->timelineSpeed, 3);
    EXPECT_FLOAT_EQ(dst->m_pathTimeline->pathXStart, 0);  // the origin is not copied
    EXPECT_EQ(dst->FindMember(100009), nullptr);
    ASSERT_NE(dst->FindMember(100001), nullptr);
    EXPECT_STREQ(dst->FindMember(100001)->str->text, "hello");
    // The count of 2 shows that both instances hold the same string and that its text was not
    // duplicated.
    EXPECT_EQ(dst->FindMember(100001)->str->refCount, 2);
    EXPECT_EQ(dst->m_instFlags, src->m_instFlags);
}

TEST_F(Instances, ObjectChangeWaitsForTheFlush) {
    static std::vector<CInstance*> changes;
    changes.clear();
    const NeedObserver<Instance_Services, &InstanceServices::addPendingObjectChange> addPendingObjectChangeObserver{[](CInstance* x) { changes.push_back(x); }};
    CInstance* i = Instance_Create(0, 0, 0);
    // A change has two parts: m_object, m_previousObject and the solid flag switch at once, while
    // the lists wait for ApplyObjectChange. Asking again for the same object must not queue the
    // instance twice.
    i->ChangeObject(1);
    i->ChangeObject(1);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(i->m_object, Object_Find(1));
    EXPECT_EQ(i->m_previousObject, Object_Find(0));
    EXPECT_EQ(Object_Find(0)->m_instances.Count(), 1);
    EXPECT_FLOAT_EQ(i->m_depth, 50);  // layers: depth stays
    EXPECT_FALSE(i->m_instFlags & INSTANCE_SOLID);
    i->ApplyObjectChange();
    EXPECT_EQ(Object_Find(0)->m_instances.Count(), 0);
    EXPECT_EQ(Object_Find(1)->m_instances.Count(), 1);
    EXPECT_FALSE(i->m_instFlags & INSTANCE_OBJECT_CHANGE_PENDING);
}

TEST_F(Instances, DestroyingAnInstanceWithAPendingChangeLeavesBothObjectsLists) {
    CInstance* i = Instance_Create(0, 0, 0);
    // From here m_object names the ghost while the wall's lists still hold the instance. A
    // deletion that went by m_object alone would leave those lists pointing at a deleted instance.
    i->ChangeObject(1);
    Instance_Delete(i);
    EXPECT_EQ(Object_Find(0)->m_instances.Count(), 0);
    EXPECT_EQ(Object_Find(0)->m_allInstances.Count(), 0);
}

TEST_F(Instances, SavedRecordRoundTripsByteExact) {
    CInstance* a = Instance_Create(1.5f, -2, 0);
    a->SetAlarm(3, 9);
    a->m_imageBlend = 0x123456;
    a->m_layer = 7;
    // A record needs far more than these 16 bytes, so saving has to grow the buffer as well.
    IBuffer first(16, BUFFER_GROW, 1);
    a->SaveToBuffer(&first);
    EXPECT_EQ(first.m_position, 4 * 46);  // without a path record a single 0 word; layer; no variables
    a->SetPathSpeed(2);
    IBuffer withPath(16, BUFFER_GROW, 1);
    a->SaveToBuffer(&withPath);
    // The record of 184 bytes grows to 236, as the path and timeline data add 13 words.
    EXPECT_EQ(withPath.m_position, first.m_position + 4 * 13);
    RValue_SetString(a->GetOwnMemberSlot(100004), "name");
    RValue_SetReal(a->GetOwnMemberSlot(100005), 42);
    // Going back to the start lets the record with variables overwrite the one without.
    withPath.m_position = 0;
    a->SaveToBuffer(&withPath);

    CInstance* b = Instance_Create(0, 0, 1);
    b->m_instFlags |= INSTANCE_ON_LAYER;
    withPath.m_position = 0;
    ASSERT_TRUE(b->LoadFromBuffer(&withPath, true));
    EXPECT_TRUE(b->m_instFlags & INSTANCE_ON_LAYER);  // kept from the loading instance
    EXPECT_EQ(b->m_object, Object_Find(0));
    EXPECT_EQ(b->GetAlarm(3), 9);
    EXPECT_STREQ(b->FindMember(100004)->str->text, "name");
    // This bit was kept and not loaded, so it is cleared to make b's flags equal to those that a
    // saved.
    b->m_instFlags &= ~INSTANCE_ON_LAYER;
    IBuffer again(16, BUFFER_GROW, 1);
    b->SaveToBuffer(&again);
    // BytesOf cuts at the position, so both buffers are set to the length of the second record
    // before they are compared.
    withPath.m_position = again.m_position;
    EXPECT_EQ(BytesOf(again), BytesOf(withPath));
}

TEST_F(Instances, CorruptRecordsLeaveTheInstanceUnchanged) {
    CInstance* a = Instance_Create(1, 2, 0);
    RValue_SetReal(a->GetOwnMemberSlot(100004), 42);
    IBuffer saved(16, BUFFER_GROW, 1);
    a->SaveToBuffer(&saved);
    const int32_t length = saved.m_position;
    // Counting back from the end, the count lies 20 bytes before it and the variable's id 16 bytes
    // before it, at countAt + 4. A change in how a number is saved would move both.
    const int32_t countAt = length - 4 - 4 - 12;  // count, id, then the number's kind word and 8 bytes
    CInstance* b = Instance_Create(7, 8, 1);
    IBuffer before(16, BUFFER_GROW, 1);
    b->SaveToBuffer(&before);
    struct Case {
        const char* what;
        int32_t size;       // bytes of the record the buffer holds
        int32_t at, value;  // a word to overwrite, at < 0: none
    };
    // A size of length - 3 cuts into the last 8-byte value, and 40 bytes end among the fixed
    // fields. The other cases keep the full length and spoil one word.
    for (Case c : {Case{"cut short", length - 3, -1, 0}, Case{"cut in the fields", 40, -1, 0},
                   Case{"huge count", length, countAt, 0x7FFFFFFF}, Case{"negative count", length, countAt, -5},
                   Case{"negative id", length, countAt + 4, -9}}) {
        SCOPED_TRACE(c.what);
        // The buffer is fixed and holds exactly c.size bytes, so a read past the end cannot be met
        // by growing it.
        IBuffer bad(c.size, BUFFER_FIXED, 1);
        std::memcpy(bad.m_data, saved.m_data, size_t(c.size));
        if (c.at >= 0) std::memcpy(bad.m_data + c.at, &c.value, 4);
        CaptureConsole log;
        tagIConsole* savedConsole = g_DebugConsole;
        // The log ends with this turn of the loop, so the old console has to be put back before
        // then. An ASSERT in between would return early and leave the global pointing at a dead
        // object.
        g_DebugConsole = &log;
        bool loaded = true;
        try {
            loaded = b->LoadFromBuffer(&bad, true);
        } catch (...) {
            loaded = false;  // corrupt value data is reported
        }
        EXPECT_FALSE(loaded);
        g_DebugConsole = savedConsole;
        // A refused record leaves the buffer at its start and does not count as read.
        EXPECT_EQ(bad.m_position, 0);
        IBuffer after(16, BUFFER_GROW, 1);
        b->SaveToBuffer(&after);
        // All cases load into the same b, so a record applied halfway would show here and upset
        // the later cases too.
        EXPECT_EQ(BytesOf(after), BytesOf(before));
        EXPECT_EQ(b->m_object, Object_Find(1));
    }
}

// The fields the per-frame passes read share lines only when the instance starts on one, made
// by the id map's creation or by a plain new, between other allocations of any size.
TEST_F(Instances, EveryInstanceStartsOnACacheLine) {
    constexpr uintptr_t kCacheLine = 64;
    std::vector<CInstance*> made;
    std::vector<void*> between;
    // Against a line of 64 bytes, the sizes 8 + 40 * k leave the remainders 8, 48, 24, 0, 40, 16,
    // 56 and 32 in turn, so the instances do not land on a line merely by the luck of what lies
    // between them.
    for (int k = 0; k < 24; ++k) {
        made.push_back(Instance_Create(float(k), 0, k % 3));
        between.push_back(MemoryManager_Alloc(size_t(8 + 40 * k), __FILE__, __LINE__, false));
    }
    CInstance* alone = new CInstance(1, 2, 0, -1, false);
    made.push_back(alone);
    for (const CInstance* i : made) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(i) % kCacheLine, 0u);
        EXPECT_EQ(i->m_members, nullptr);
    }
    EXPECT_FLOAT_EQ(made[5]->m_xPrevious, 5);
    // This one came from a plain new, so it goes by delete and is dropped from made before the
    // loop hands the rest to Instance_Delete.
    delete alone;
    made.pop_back();
    for (CInstance* i : made) Instance_Delete(i);
    for (void* p : between) MemoryManager_Free(p);
    EXPECT_EQ(Instance_Count(), 0);
}

// Instances come and go in a crowd: one made where a deleted one was holds nothing of it, and
// saves as one made before it did.
TEST_F(Instances, AnInstanceMadeAfterADeletionStartsAsNew) {
    // The first instance and the one made in each round share this id, so a differing id cannot
    // make the saved bytes differ.
    constexpr int32_t kId = 300001;
    CInstance* first = Instance_Create(4, 5, 0, kId);
    IBuffer before(16, BUFFER_GROW, 1);
    first->SaveToBuffer(&before);
    Instance_Delete(first);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // This instance is of another object and gathers an alarm, a path record, a scale, a
        // blend, an inactive state and a variable. It is deleted before the next is made, so
        // anything left in reused storage would show in the null checks or the saved bytes.
        CInstance* used = Instance_Create(40, 50, 2);
        used->SetAlarm(2, 7);
        used->SetPathSpeed(3);
        used->SetImageXScale(2);
        used->m_imageBlend = 0x654321;
        used->Deactivate();
        RValue_SetString(used->GetOwnMemberSlot(100006), "left behind");
        Instance_Delete(used);
        CInstance* made = Instance_Create(4, 5, 0, kId);
        EXPECT_EQ(made->m_members, nullptr);
        EXPECT_EQ(made->m_pathTimeline, nullptr);
        EXPECT_EQ(made->m_collisionEntry, nullptr);
        EXPECT_EQ(ListOrder(Object_Find(0)->m_instances), std::vector<CInstance*>{made});
        EXPECT_EQ(ListOrder(Object_Find(2)->m_instances), std::vector<CInstance*>{});
        IBuffer after(16, BUFFER_GROW, 1);
        made->SaveToBuffer(&after);
        EXPECT_EQ(BytesOf(after), BytesOf(before));
        Instance_Delete(made);
    }
}

TEST_F(Instances, ClearingTheIdTableDeletesEveryInstance) {
    // There are 200 instances of each object, so the wall's whole list holds 400, its own and the
    // child's, before the clearing.
    for (int k = 0; k < 600; ++k) Instance_Create(0, 0, k % 3);
    EXPECT_EQ(Instance_Count(), 600);
    Instance_ClearIdTable();
    EXPECT_EQ(Instance_Count(), 0);
    EXPECT_EQ(Object_Find(0)->m_allInstances.Count(), 0);
    EXPECT_EQ(Instance_Find(g_InstanceLastId), nullptr);
}

namespace {

// The objects a row's walk visits: those the row marks as having instances of their own.
std::vector<int32_t> MarkedIn(int32_t type, int32_t sub) {
    const EventRow& row = Object_EventRow(type, sub);
    std::vector<int32_t> marked;
    // NextOccupied gives the first marked place at or after its argument, and a value not below
    // count when there is none. If places 0, 1, 2 hold objects 0, 1, 2 and just the last is
    // marked, the first call gives 2 and the next, from 3, ends the loop.
    for (int32_t r = row.NextOccupied(0); r < row.count; r = row.NextOccupied(r + 1)) marked.push_back(row.objects[r]);
    return marked;
}

}  // namespace

// However an instance joins or leaves its object, each row the object sits in marks it exactly
// while it has instances of its own: a child's instance marks the child's place in the step row
// it inherits, not its parent's.
TEST_F(ObjectWorld, EventRowsMarkTheObjectsWithInstancesOfTheirOwn) {
    // wall: step 0 and a codeless alarm; ghost: step 0; child of wall: inherits both, adds step 1.
    ASSERT_TRUE(Load({Obj("wall", -1, {{3, 0, 1}, {2, 0, -1}}), Obj("ghost", -1, {{3, 0, 2}}), Obj("child", 0, {{3, 1, 3}})}));
    // The three vectors hold the object indexes expected to be marked in the rows for step 0,
    // alarm 0 and step 1.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<int32_t> step, alarm, step1;
    };
    // The alarm row holds the wall and the child even though the wall's alarm has no code. The
    // ghost has no place in it, so a wall that becomes a ghost moves its mark in the step row and
    // empties the alarm row.
    const Case cases[] = {
        {"none", [] {}, {}, {}, {}},
        {"a wall", [] { Instance_Create(0, 0, 0); }, {0}, {0}, {}},
        {"a child alone", [] { Instance_Create(0, 0, 2); }, {2}, {2}, {2}},
        {"made before the rows were built",
         [] {
             // The rows are built once before act and again after this instance is made, so the
             // second build has to take its marks from the instances already there.
             Instance_Create(0, 0, 1);
             Object_BuildEventRows();
         },
         {1}, {}, {}},
        {"the only wall deleted", [] { Instance_Delete(Instance_Create(0, 0, 0)); }, {}, {}, {}},
        {"one of two walls deleted",
         [] {
             // The object's count goes to 2 and back to 1: the mark may go only when the last
             // instance leaves.
             Instance_Create(0, 0, 0);
             Instance_Delete(Instance_Create(0, 0, 0));
         },
         {0}, {0}, {}},
        {"a wall's change waiting", [] { Instance_Create(0, 0, 0)->ChangeObject(1); }, {0}, {0}, {}},
        {"a wall changed to a ghost",
         [] {
             CInstance* i = Instance_Create(0, 0, 0);
             i->ChangeObject(1);
             i->ApplyObjectChange();
         },
         {1}, {}, {}},
        {"a ghost taken out alone", [] { InstanceList::LeaveAll(Instance_Create(0, 0, 1)); }, {}, {}, {}},
        {"a room's end taking out many",
         [] {
             // The wall is made first but named second, between two children, so the order of
             // leaving differs from the order of joining. The ghost made afterwards stays, and its
             // mark must stay with it.
             CInstance* wall = Instance_Create(0, 0, 0);
             std::vector<CInstance*> going{Instance_Create(0, 0, 2), wall, Instance_Create(0, 0, 2)};
             Instance_Create(0, 0, 1);
             InstanceList::LeaveAll(going);
         },
         {1}, {}, {}},
        {"every list cleared",
         [] {
             Instance_Create(0, 0, 0);
             Instance_Create(0, 0, 2);
             Object_ClearAllInstanceLists();
         },
         {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows are built while no instance exists, so the marks checked below come from act
        // alone.
        Object_BuildEventRows();
        c.act();
        EXPECT_EQ(MarkedIn(EVENT_STEP, 0), c.step);
        EXPECT_EQ(MarkedIn(EVENT_ALARM, 0), c.alarm);
        EXPECT_EQ(MarkedIn(EVENT_STEP, 1), c.step1);
        // Clearing the table is one more way for instances to leave, so the marks have to go with
        // them, as the next line checks.
        Instance_ClearIdTable();
        EXPECT_TRUE(MarkedIn(EVENT_STEP, 0).empty());
    }
}

// A row longer than one word of marks: the walk finds marked objects on both sides of a word's
// end and at the row's last place.
TEST_F(ObjectWorld, EventRowsMarkAcrossTheirLength) {
    std::vector<std::optional<ObjectEntry>> objects;
    // With step 0 given to every object, the row has 70 places, more than a 64-bit word can mark.
    for (int32_t k = 0; k < 70; ++k) objects.push_back(Obj("o", -1, {{3, 0, 1}}));
    ASSERT_TRUE(Load(objects));
    Object_BuildEventRows();
    // A 64-bit word ends after place 63: 62 and 63 close it, 64 opens the next one, and 69 is the
    // last place of the row.
    for (int32_t object : {0, 62, 63, 64, 69}) Instance_Create(0, 0, object);
    EXPECT_EQ(MarkedIn(EVENT_STEP, 0), (std::vector<int32_t>{0, 62, 63, 64, 69}));
    // Emptying 63 and then 0 makes the walk begin on a cleared mark and cross the word's end
    // without stopping at one.
    Instance_Delete(Object_Find(63)->m_instances.Items()[0]);
    Instance_Delete(Object_Find(0)->m_instances.Items()[0]);
    EXPECT_EQ(MarkedIn(EVENT_STEP, 0), (std::vector<int32_t>{62, 64, 69}));
    Instance_ClearIdTable();
}
