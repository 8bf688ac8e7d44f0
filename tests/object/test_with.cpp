// with-blocks on a booted runner: which instances a target visits and in what order, other inside
// the block, and self and other restored on every way out. The instances are the room's.
#include "Code_Error.h"
#include "Code_GC.h"
#include "Function_Instance.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Object_With.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Objects 0, 1 and 2: a base, its child, and another.
const char* const kObjects[] = {"obj_base", "obj_derived", "obj_other"};

// One world for the suite: each case's instances are destroyed after it, and a frame clears
// them and the pending changes away.
class WithBlocks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_world.Boot({WorldObject{kObjects[0]}, WorldObject{kObjects[1], kObjects[0]}, WorldObject{kObjects[2]}});
    }
    static void TearDownTestSuite() { s_world.Shutdown(); }
    void SetUp() override {
        ASSERT_TRUE(s_world.Booted()) << s_world->Log();
        // Structs of the runtime's, held for the case and left to the collector after it.
        caller = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
        callerOther = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
        GCRoots_Add(caller);
        GCRoots_Add(callerOther);
    }
    void TearDown() override {
        for (CInstance* instance : m_made) CInstance_Destroy(instance);
        m_made.clear();
        if (caller) GCRoots_Remove(caller);
        if (callerOther) GCRoots_Remove(callerOther);
        s_world->Step(1);
    }
    // A new instance of the object at the end of the room's list.
    CInstance* Make(int32_t object) {
        CInstance* instance = s_world->Create(0, 0, kObjects[object]);
        m_made.push_back(instance);
        return instance;
    }
    static RValue Number(double d) {
        RValue v{};
        RValue_InitReal(&v, d);
        return v;
    }
    // Runs the block the way compiled code does; each turn records self and other.
    std::vector<QBObjectBase*> Visit(const RValue& target, std::vector<QBObjectBase*>* others = nullptr) {
        std::vector<QBObjectBase*> seen;
        QBObjectBase* self = caller;
        QBObjectBase* other = callerOther;
        {
            WithScope with(&self, &other);
            if (with.Begin(&target) > 0) do {
                    seen.push_back(self);
                    if (others) others->push_back(other);
                } while (with.Next());
        }
        EXPECT_EQ(self, caller);
        EXPECT_EQ(other, callerOther);
        return seen;
    }

    static inline SuiteWorld s_world;
    QBObjectBase* caller = nullptr;
    QBObjectBase* callerOther = nullptr;
    std::vector<CInstance*> m_made;
};

TEST_F(WithBlocks, AllVisitsActiveInstancesInReverseRoomOrderWithOtherThePriorSelf) {
    CInstance* a = Make(0);
    CInstance* b = Make(1);
    CInstance* gone = Make(2);
    CInstance* c = Make(2);
    gone->m_instFlags |= INSTANCE_DESTROYED;
    std::vector<QBObjectBase*> others;
    EXPECT_EQ(Visit(Number(TARGET_ALL), &others), (std::vector<QBObjectBase*>{c, b, a}));
    EXPECT_EQ(others, (std::vector<QBObjectBase*>(3, caller)));
}

TEST_F(WithBlocks, ObjectTargetTakesDescendantsAndPendingChangesOnce) {
    CInstance* a = Make(0);
    CInstance* b = Make(1);
    Make(2);
    CInstance* changed = Make(2);
    changed->ChangeObject(1);  // in derived's lists only once the change is made: pending till then
    b->ChangeObject(1);        // pending too, after it
    ASSERT_TRUE(changed->m_instFlags & b->m_instFlags & INSTANCE_OBJECT_CHANGE_PENDING);
    std::vector<QBObjectBase*> seen = Visit(Number(0));
    ASSERT_EQ(seen.size(), 3u);
    // The pending list appends b again: it moves to the end, visited first.
    EXPECT_EQ(seen, (std::vector<QBObjectBase*>{b, changed, a}));
}

TEST_F(WithBlocks, TargetsThatDoNotRunTheBlock) {
    CInstance* dead = Make(0);
    dead->m_instFlags |= INSTANCE_DESTROYED;
    RValue undefined{};
    RValue_InitUndefined(&undefined);
    for (const RValue& target : {undefined, Number(TARGET_NOONE), Number(TARGET_GLOBAL), Number(-7), Number(-8),
                                 Number(2), Number(55), Number(dead->m_id), Number(999999), Number(0)})
        EXPECT_TRUE(Visit(target).empty()) << RValue_Kind(&target) << " " << RValue_ToInt32(&target);
}

TEST_F(WithBlocks, SingleTargets) {
    CInstance* a = Make(0);
    std::vector<QBObjectBase*> others;
    EXPECT_EQ(Visit(Number(TARGET_SELF), &others), std::vector<QBObjectBase*>{caller});
    EXPECT_EQ(Visit(Number(TARGET_OTHER), &others), std::vector<QBObjectBase*>{callerOther});
    EXPECT_EQ(Visit(Number(a->m_id), &others), std::vector<QBObjectBase*>{a});
    RValue reference{};
    reference.i64 = Ref_Make(REF_INSTANCE, a->m_id);
    reference.kind = KIND_REF;
    EXPECT_EQ(Visit(reference, &others), std::vector<QBObjectBase*>{a});
    RValue object{};
    RValue_InitObject(&object, callerOther);
    EXPECT_EQ(Visit(object, &others), std::vector<QBObjectBase*>{callerOther});
    EXPECT_EQ(others, std::vector<QBObjectBase*>(5, caller));
}

TEST_F(WithBlocks, NestedBlocksKeepTheirOwnLists) {
    CInstance* a = Make(0);
    CInstance* b = Make(1);
    std::vector<std::pair<QBObjectBase*, QBObjectBase*>> pairs;
    QBObjectBase* self = caller;
    QBObjectBase* other = callerOther;
    RValue outer = Number(0), inner = Number(0);
    {
        WithScope with(&self, &other);
        if (with.Begin(&outer) > 0) do {
                QBObjectBase* outerSelf = self;
                WithScope nested(&self, &other);
                if (nested.Begin(&inner) > 0) do pairs.emplace_back(self, other);
                    while (nested.Next());
                EXPECT_EQ(other, outerSelf);
            } while (with.Next());
    }
    using P = std::pair<QBObjectBase*, QBObjectBase*>;
    EXPECT_EQ(pairs, (std::vector<P>{{b, b}, {a, b}, {b, a}, {a, a}}));
    EXPECT_EQ(self, caller);
    EXPECT_EQ(other, callerOther);
}

TEST_F(WithBlocks, BreakAndExceptionsRestoreSelfAndOther) {
    Make(0);
    Make(0);
    QBObjectBase* self = caller;
    QBObjectBase* other = callerOther;
    RValue target = Number(0);
    auto breakOut = [&] {
        WithScope with(&self, &other);
        if (with.Begin(&target) > 0) do return;
            while (with.Next());
    };
    breakOut();
    EXPECT_EQ(self, caller);
    EXPECT_EQ(other, callerOther);
    EXPECT_THROW(
        {
            WithScope with(&self, &other);
            if (with.Begin(&target) > 0) do throw std::runtime_error("out");
                while (with.Next());
        },
        std::runtime_error);
    EXPECT_EQ(self, caller);
    EXPECT_EQ(other, callerOther);
}

TEST_F(WithBlocks, UnusableKindIsReported) {
    QBObjectBase* self = caller;
    QBObjectBase* other = callerOther;
    RValue array{};
    array.kind = KIND_ARRAY;
    std::string text;
    try {
        WithScope with(&self, &other);
        with.Begin(&array);
    } catch (const QBTXLException& e) {
        text = e.what();
    }
    EXPECT_NE(text.find("invalid with reference"), std::string::npos) << text;
    EXPECT_EQ(self, caller);
}

TEST_F(WithBlocks, AppendOnceTellsWhetherTheInstanceWasListed) {
    CInstance* a = Make(0);
    EXPECT_FALSE(WithList_AppendOnce(a));
    EXPECT_TRUE(WithList_AppendOnce(a));
    RValue target = Number(2);  // a collection empties the list first
    EXPECT_TRUE(Visit(target).empty());
    EXPECT_FALSE(WithList_AppendOnce(a));
}

TEST_F(WithBlocks, AFreedInstanceLeavesTheList) {
    CInstance* gone = Instance_Create(0, 0, 2);
    CInstance* kept = Make(2);
    EXPECT_FALSE(WithList_AppendOnce(gone));
    EXPECT_FALSE(WithList_AppendOnce(kept));
    Instance_Delete(gone);
    // Relinking and the next collection walk the list past where the freed instance was.
    EXPECT_TRUE(WithList_AppendOnce(kept));
    EXPECT_EQ(Visit(Number(2)), std::vector<QBObjectBase*>{kept});
}

}  // namespace
