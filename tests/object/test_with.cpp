// with-blocks: which instances a target visits and in what order, other inside the block, and
// self and other restored on every way out.
#include "ObjectTestSupport.h"

#include "Code_Error.h"
#include "Object_With.h"
#include "ReplacedNeed.h"

#include <stdexcept>

namespace {

std::vector<CInstance*> s_roomActive;
std::vector<CInstance*> s_pendingChange;

class WithBlocks : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        ASSERT_TRUE(Load({Obj("base"), Obj("derived", 0), Obj("other")}));
        s_roomActive.clear();
        s_pendingChange.clear();
        m_roomActiveFirst.Replace([] { return s_roomActive.empty() ? nullptr : s_roomActive.front(); });
        m_forEachPendingObjectChange.Replace([](void (*visit)(CInstance*, void*), void* user) {
            for (CInstance* instance : s_pendingChange) visit(instance, user);
        });
        caller = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
        callerOther = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    }
    void TearDown() override {
        for (CInstance* instance : s_roomActive) instance->m_roomNext = nullptr;
        s_roomActive.clear();
        s_pendingChange.clear();
        delete caller;
        delete callerOther;
        ObjectWorld::TearDown();
    }
    CInstance* Make(int32_t object) {
        CInstance* instance = Instance_Create(0, 0, object);
        if (!s_roomActive.empty()) s_roomActive.back()->m_roomNext = instance;
        s_roomActive.push_back(instance);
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

    QBObjectBase* caller = nullptr;
    QBObjectBase* callerOther = nullptr;
    NeedFault<Instance_Services, &InstanceServices::roomActiveFirst> m_roomActiveFirst;
    NeedFault<Instance_Services, &InstanceServices::forEachPendingObjectChange> m_forEachPendingObjectChange;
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
    changed->ChangeObject(1);  // now in derived's lists too? only through the pending list
    s_pendingChange = {changed, b};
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
