// User variables fixed at load reached by slot: the slot index only mirrors the member table,
// so every read, write, removal and release gives what the table alone gives.
#include "Code_Object.h"
#include "Code_Variable.h"
#include "ObservedRuntime.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>


namespace {

QBObjectBase* NewStruct() { return QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false); }
// An object of the instance kind: its index holds every fixed slot it has a cell of.
QBObjectBase* NewIndexingObject() { return QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_INSTANCE, false); }

// A struct and its prototype, another struct: reads that find an inherited member.
std::pair<QBObjectBase*, QBObjectBase*> NewStructWithPrototype() {
    QBObjectBase* prototype = NewStruct();
    QBObjectBase* object = NewStruct();
    object->SetPrototype(prototype);
    return {prototype, object};
}

// Fixes the first `count` user ids for the test's duration.
class FixedSlots {
public:
    explicit FixedSlots(uint32_t count) : m_saved(QBObjectBase_FixedSlotCount()) { QBObjectBase_SetFixedSlotCount(count); }
    ~FixedSlots() { QBObjectBase_SetFixedSlotCount(m_saved); }

private:
    uint32_t m_saved;
};

constexpr int32_t kBase = 100000;

TEST(ObjectSlots, FixedIdsAreReachedBySlotAndLaterIdsThroughTheTableAlone) {
    FixedSlots fixed(40);
    QBObjectBase* object = NewIndexingObject();
    struct Case {
        int32_t id;
        bool bySlot;
    } cases[] = {{kBase, true}, {kBase + 17, true}, {kBase + 39, true}, {kBase + 40, false}, {kBase + 5000, false},
                 {7, false}, {-1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(object->FixedCell(c.id), nullptr) << c.id;
        RValue* cell = object->GetOwnMemberSlot(c.id);
        RValue_InitReal(cell, c.id);
        EXPECT_EQ(object->FindMember(c.id), cell) << c.id;
        EXPECT_EQ(object->FixedCell(c.id), c.bySlot ? cell : nullptr) << c.id;
        EXPECT_EQ(object->GetOwnMemberSlot(c.id), cell) << c.id;  // one cell, never two
    }
    EXPECT_EQ(object->m_members->Count(), sizeof(cases) / sizeof(cases[0]));
    // The index reaches no further than a step past the latest place it holds.
    uint32_t latest = 0;
    for (const Case& c : cases)
        if (c.bySlot) latest = std::max(latest, QBObjectBase::FixedPlace(c.id));
    EXPECT_LE(object->m_fixedLength, latest + 16);

    // A removed member is gone from both.
    object->RemoveMember(kBase + 17);
    EXPECT_EQ(object->FixedCell(kBase + 17), nullptr);
    EXPECT_EQ(object->FindMember(kBase + 17), nullptr);
    EXPECT_NE(object->FindMember(kBase + 39), nullptr);

    // Releasing the members drops the index with the table: nothing points at a recycled cell.
    object->ReleaseMembers(true, nullptr);
    EXPECT_EQ(object->FixedCell(kBase), nullptr);
    EXPECT_EQ(object->FindMember(kBase), nullptr);
    RValue* again = object->GetOwnMemberSlot(kBase);
    EXPECT_EQ(object->FixedCell(kBase), again);
}

// A struct's index grows only while it stays dense: a lone member whose slot took a late place
// is found through the table, and the struct keeps no long index for it.
TEST(ObjectSlots, AStructsLoneLateMemberIsFoundWithoutALongIndex) {
    FixedSlots fixed(4000);
    QBObjectBase* earlier = NewIndexingObject();  // slots that take their places first
    for (int32_t slot = 3100; slot < 3200; ++slot) earlier->GetOwnMemberSlot(kBase + slot);
    QBObjectBase* object = NewStruct();
    RValue* cell = object->GetOwnMemberSlot(kBase + 3000);
    RValue_InitReal(cell, 1);
    EXPECT_GT(QBObjectBase::FixedPlace(kBase + 3000), 100u);
    EXPECT_EQ(object->FixedCell(kBase + 3000), nullptr);
    EXPECT_EQ(object->OwnCell(kBase + 3000), cell);
    EXPECT_EQ(object->FindMember(kBase + 3000), cell);
    EXPECT_EQ(object->GetOwnMemberSlot(kBase + 3000), cell);
    EXPECT_EQ(object->m_fixedLength, 0u);
    RValue* early = object->GetOwnMemberSlot(kBase + 2);
    EXPECT_EQ(object->OwnCell(kBase + 2), early);
    EXPECT_LE(object->m_fixedLength, 16u + 8u * 2u);
    object->RemoveMember(kBase + 3000);
    EXPECT_EQ(object->FindMember(kBase + 3000), nullptr);
    EXPECT_EQ(object->OwnCell(kBase + 3000), QBObjectBase::AbsentCell());
    earlier->ReleaseMembers(false, nullptr);
}

// The direct paths' cell: a struct's members its short index leaves out are found in its
// layout or its table, and an index grown later takes in the members it left out before.
TEST(ObjectSlots, AStructsOwnCellIsFoundWhereverItsMemberLives) {
    FixedSlots fixed(4000);
    QBObjectBase* earlier = NewIndexingObject();  // the early slots take their places first
    for (int32_t slot = 3200; slot < 3212; ++slot) earlier->GetOwnMemberSlot(kBase + slot);
    earlier->GetOwnMemberSlot(kBase + 3299);
    QBObjectBase* object = NewStruct();
    RValue* late = object->GetOwnMemberSlot(kBase + 3300);
    RValue_InitReal(late, 1);
    EXPECT_EQ(object->OwnCell(kBase + 3300), late);
    EXPECT_EQ(object->OwnCell(kBase + 3301), QBObjectBase::AbsentCell());
    std::vector<RValue*> early;
    for (int32_t slot = 3200; slot < 3212; ++slot) early.push_back(object->GetOwnMemberSlot(kBase + slot));
    RValue* reaching = object->GetOwnMemberSlot(kBase + 3299);
    for (int32_t slot = 3200; slot < 3212; ++slot) EXPECT_EQ(object->OwnCell(kBase + slot), early[size_t(slot - 3200)]);
    EXPECT_EQ(object->OwnCell(kBase + 3299), reaching);
    EXPECT_EQ(object->OwnCell(kBase + 3300), late);
    // Once the index spans the late member's place, it holds it as well.
    if (QBObjectBase::FixedPlace(kBase + 3300) < object->m_fixedLength) EXPECT_EQ(object->FixedCell(kBase + 3300), late);
    EXPECT_LE(object->m_fixedLength, 16u + 8u * 14u);
    object->RemoveMember(kBase + 3300);
    EXPECT_EQ(object->OwnCell(kBase + 3300), QBObjectBase::AbsentCell());
    EXPECT_EQ(object->FindMember(kBase + 3300), nullptr);
    earlier->ReleaseMembers(false, nullptr);
}

// Slots take places in the order their first cells are made, whatever their ids: variables an
// object makes together sit side by side in its index, and every object that holds them finds
// its own cells there, whatever order it made them in.
TEST(ObjectSlots, VariablesMadeTogetherShareALineOfTheIndexWhateverTheirIds) {
    FixedSlots fixed(4000);
    const int32_t ids[] = {kBase + 3977, kBase + 3411, kBase + 3803, kBase + 3650};
    QBObjectBase* first = NewIndexingObject();
    for (int32_t id : ids) RValue_InitReal(first->GetOwnMemberSlot(id), id);
    for (size_t i = 1; i < std::size(ids); ++i)
        EXPECT_EQ(QBObjectBase::FixedPlace(ids[i]), QBObjectBase::FixedPlace(ids[0]) + i) << ids[i];
    EXPECT_LE(first->m_fixedLength, QBObjectBase::FixedPlace(ids[0]) + 20);
    QBObjectBase* second = NewIndexingObject();  // the same slots, the other way round
    for (size_t i = std::size(ids); i-- > 0;) RValue_InitReal(second->GetOwnMemberSlot(ids[i]), -ids[i]);
    for (int32_t id : ids) {
        ASSERT_NE(first->FixedCell(id), nullptr) << id;
        ASSERT_NE(second->FixedCell(id), nullptr) << id;
        EXPECT_EQ(first->FixedCell(id), first->FindMember(id)) << id;
        EXPECT_EQ(second->FixedCell(id), second->FindMember(id)) << id;
        EXPECT_EQ(first->OwnCell(id)->real, id) << id;
        EXPECT_EQ(second->OwnCell(id)->real, -id) << id;
    }
    first->ReleaseMembers(false, nullptr);
    second->ReleaseMembers(false, nullptr);
}

TEST(ObjectSlots, TheReadBySlotGivesWhatTheFullReadGives) {
    FixedSlots fixed(8);
    const auto [prototype, object] = NewStructWithPrototype();
    RValue_InitReal(object->GetOwnMemberSlot(kBase + 1), 2.5);
    RValue_SetString(object->GetOwnMemberSlot(kBase + 2), "text");
    RValue_InitReal(prototype->GetOwnMemberSlot(kBase + 3), 9);  // inherited
    for (int32_t id : {kBase + 1, kBase + 2, kBase + 3, kBase + 4}) {
        RValue bySlot, full;
        RValue_InitUndefined(&bySlot);
        RValue_InitUndefined(&full);
        const bool slotOk = Variable_GetBySlot(object, id, &bySlot);
        const bool fullOk = Variable_GetOnObject(object, id, ARRAY_INDEX_NONE, &full, false, false);
        EXPECT_EQ(slotOk, fullOk) << id;
        EXPECT_EQ(RValue_Kind(&bySlot), RValue_Kind(&full)) << id;
        if (RValue_Kind(&full) == KIND_NUMBER) {
            EXPECT_EQ(bySlot.real, full.real) << id;
        } else if (RValue_Kind(&full) == KIND_STRING) {
            EXPECT_EQ(bySlot.str, full.str) << id;
        }
        RValue_Free(&bySlot);
        RValue_Free(&full);
    }
}

// A slot without an own cell, inside the index or past it, is the shared absent cell: unset, so
// every fast path leaves it to the full read or write, which makes the own cell. Its storage is
// read-only, so a write through it would fault here rather than be shared by every object.
TEST(ObjectSlots, AMissingCellIsTheAbsentCellUntilAWriteMakesTheOwnOne) {
    FixedSlots fixed(40);
    QBObjectBase* object = NewStruct();
    RValue_InitReal(object->GetOwnMemberSlot(kBase + 1), 1);  // one own cell: any index is short
    for (int32_t id : {kBase, kBase + 2, kBase + 15, kBase + 16, kBase + 39, kBase + 40}) {
        EXPECT_EQ(object->FixedSlot(id), QBObjectBase::AbsentCell()) << id;
        EXPECT_EQ(object->FixedCell(id), nullptr) << id;
        RValue out;
        RValue_InitReal(&out, 5);
        EXPECT_FALSE(Variable_GetBySlot(object, id, &out)) << id;
        RValue value;
        RValue_InitReal(&value, id);
        Variable_SetOnObject(object, id, ARRAY_INDEX_NONE, &value);
        EXPECT_TRUE(Variable_GetBySlot(object, id, &out)) << id;
        EXPECT_EQ(out.real, id) << id;
    }
    object->RemoveMember(kBase + 2);
    EXPECT_EQ(object->FixedSlot(kBase + 2), QBObjectBase::AbsentCell());
    EXPECT_EQ(RValue_Kind(QBObjectBase::AbsentCell()), KIND_UNSET);
    EXPECT_EQ(QBObjectBase::AbsentCell()->i64, 0);
}

// The out's own value decides the path too: one holding a counted reference is released by the
// read whatever the found cell holds, one without is overwritten; each read gives what the full
// read gives, and every string keeps the count of the values that hold it, a read that finds no
// cell included.
TEST(ObjectSlots, TheReadBySlotReleasesWhatTheOutHeldAsTheFullReadDoes) {
    FixedSlots fixed(8);
    const auto [prototype, object] = NewStructWithPrototype();
    RValue_InitReal(object->GetOwnMemberSlot(kBase + 1), 2.5);
    RefString* own = RValue_SetString(object->GetOwnMemberSlot(kBase + 2), "own");
    RValue_InitReal(prototype->GetOwnMemberSlot(kBase + 3), 9);
    object->GetOwnMemberSlot(kBase + 5);  // an own cell never assigned
    const Val held = Str("held");
    const Val outs[] = {Undef(), Num(7), I64(3), Unset(), held};
    struct Case {
        int32_t id;
        bool found;
    } cases[] = {{kBase + 1, true}, {kBase + 2, true},  {kBase + 3, true},
                 {kBase + 5, true}, {kBase + 4, false}, {kBase + 5000, false}};
    for (const Case& c : cases) {
        for (const Val& before : outs) {
            Val bySlot = before, full = before;
            const bool slotOk = Variable_GetBySlot(object, c.id, &bySlot);
            const bool fullOk = Variable_GetOnObject(object, c.id, ARRAY_INDEX_NONE, &full, false, false);
            EXPECT_EQ(slotOk, fullOk) << c.id;
            EXPECT_EQ(slotOk, c.found) << c.id;
            EXPECT_EQ(bySlot.v.kind, full.v.kind) << c.id;
            EXPECT_EQ(bySlot.v.flags, full.v.flags) << c.id;
            EXPECT_EQ(bySlot.v.i64, full.v.i64) << c.id;
            // held: by itself and its copy in outs; own: by its cell and both results.
            EXPECT_EQ(held.v.str->refCount, 2) << c.id << " out kind " << RValue_Kind(&before.v);
            const bool readOwn = RValue_Kind(&full.v) == KIND_STRING && full.v.str == own;
            EXPECT_EQ(own->refCount, readOwn ? 3 : 1) << c.id << " out kind " << RValue_Kind(&before.v);
        }
    }
}

}  // namespace
