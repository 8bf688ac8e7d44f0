// User variables fixed at load reached by slot: the slot index only mirrors the member table,
// so every read, write, removal and release gives what the table alone gives.
#include "Code_Object.h"
#include "Code_Variable.h"
#include "ObservedRuntime.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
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
    EXPECT_LE(object->FixedBase() + object->FixedLength(), latest + 16);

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

// The table and the index line an object's release leaves for the next object are as new ones:
// none of the released object's members is found there, by slot or through the table, and the
// next object's own members are indexed and walked as in a table made for it.
TEST(ObjectSlots, TheTableAndIndexAReleaseLeavesServeTheNextObjectAsNewOnes) {
    FixedSlots fixed(64);
    QBObjectBase* first = NewIndexingObject();
    for (const int32_t id : {kBase + 1, kBase + 3, kBase + 5000}) RValue_InitReal(first->GetOwnMemberSlot(id), id);
    first->ReleaseMembers(false, nullptr);
    // A table grown past the first size is not given to a new object, released last or not.
    QBObjectBase* grown = NewIndexingObject();
    for (int32_t id = kBase + 5001; id <= kBase + 5006; ++id) grown->GetOwnMemberSlot(id);
    ASSERT_GT(grown->m_members->Capacity(), 8u);
    grown->ReleaseMembers(false, nullptr);

    QBObjectBase* next = NewIndexingObject();
    RValue* cell = next->GetOwnMemberSlot(kBase + 3);
    RValue_InitReal(cell, 3);
    EXPECT_EQ(next->m_members->Capacity(), 8u);
    EXPECT_EQ(next->m_members->Count(), 1u);
    for (const int32_t id : {kBase + 1, kBase + 5000}) {
        EXPECT_EQ(next->FindMember(id), nullptr) << id;
        EXPECT_EQ(next->FixedCell(id), nullptr) << id;
    }
    EXPECT_EQ(next->FixedCell(kBase + 3), cell);
    EXPECT_EQ(next->FindMember(kBase + 3), cell);
    std::vector<int32_t> walked;
    for (const auto& entry : *next->m_members) walked.push_back(entry.k);
    EXPECT_EQ(walked, std::vector<int32_t>{kBase + 3});
    next->ReleaseMembers(false, nullptr);
}

// A struct's index grows only while it stays dense: a lone member whose slot took a late place
// is found through the table, and the struct keeps no index for it, long or short.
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
    EXPECT_EQ(object->FixedLength(), 0u);
    RValue* early = object->GetOwnMemberSlot(kBase + 2);
    EXPECT_EQ(object->OwnCell(kBase + 2), early);
    EXPECT_EQ(object->FindMember(kBase + 2), early);
    EXPECT_EQ(object->OwnCell(kBase + 3000), cell);
    EXPECT_LE(object->FixedLength(), 16u + 8u * 2u);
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
    if (QBObjectBase::FixedPlace(kBase + 3300) - object->FixedBase() < object->FixedLength())
        EXPECT_EQ(object->FixedCell(kBase + 3300), late);
    EXPECT_LE(object->FixedLength(), 16u + 8u * 14u);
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
    EXPECT_LE(first->FixedLength(), 32u);  // four places side by side span two lines at most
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

// An instance's index covers the lines of its own places alone, however late those places came
// (a drop made long after the game's first variables): it grows down as well as up as the
// instance makes variables of earlier or later places, and holds every own cell all along, since
// an instance's cells are never looked for in its table.
TEST(ObjectSlots, AnInstancesIndexSpansOnlyTheLinesOfItsOwnPlaces) {
    FixedSlots fixed(4000);
    constexpr int32_t kFirst = kBase + 3850, kCount = 40;
    QBObjectBase* filler = NewIndexingObject();  // the slots take side-by-side places, in order
    for (int32_t i = 0; i < kCount; ++i) filler->GetOwnMemberSlot(kFirst + i);
    struct Case {
        const char* name;
        std::vector<int32_t> order;  // which of the slots the instance makes, in turn
    } cases[] = {{"one late variable", {39}}, {"late then early", {39, 0}}, {"early then late", {0, 39}},
                 {"middle, late, early", {20, 39, 0}}, {"one line", {5, 6, 7}}, {"down line by line", {39, 22, 9, 1}}};
    for (const Case& c : cases) {
        QBObjectBase* instance = NewIndexingObject();
        uint32_t lowest = UINT32_MAX, highest = 0;
        for (int32_t i : c.order) {
            RValue_InitReal(instance->GetOwnMemberSlot(kFirst + i), i);
            lowest = std::min(lowest, QBObjectBase::FixedPlace(kFirst + i));
            highest = std::max(highest, QBObjectBase::FixedPlace(kFirst + i));
            EXPECT_LE(instance->FixedBase(), lowest) << c.name;
            EXPECT_GT(instance->FixedBase() + instance->FixedLength(), highest) << c.name;
            EXPECT_LE(instance->FixedLength(), (highest / 16 - lowest / 16 + 1) * 16) << c.name;
            for (int32_t id = kFirst - 1; id <= kFirst + kCount; ++id) {
                RValue** held = instance->m_members->Find(id);
                EXPECT_EQ(instance->OwnCell(id), held ? *held : QBObjectBase::AbsentCell()) << c.name << " " << id;
                EXPECT_EQ(instance->FixedCell(id), held ? *held : nullptr) << c.name << " " << id;
            }
        }
        for (int32_t i : c.order) {
            RValue out;
            RValue_InitUndefined(&out);
            EXPECT_TRUE(Variable_GetBySlot(instance, kFirst + i, &out)) << c.name;
            EXPECT_EQ(out.real, i) << c.name;
        }
        instance->RemoveMember(kFirst + c.order.front());
        EXPECT_EQ(instance->OwnCell(kFirst + c.order.front()), QBObjectBase::AbsentCell()) << c.name;
        instance->ReleaseMembers(false, nullptr);
        EXPECT_EQ(instance->FixedLength(), 0u) << c.name;
    }
    filler->ReleaseMembers(false, nullptr);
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
// cell included. A number's flags are read as its own (a number without flags is written with
// none, over an out's flags), whatever the out's flags were.
TEST(ObjectSlots, TheReadBySlotReleasesWhatTheOutHeldAsTheFullReadDoes) {
    FixedSlots fixed(8);
    const auto [prototype, object] = NewStructWithPrototype();
    RValue_InitReal(object->GetOwnMemberSlot(kBase + 1), 2.5);
    RefString* own = RValue_SetString(object->GetOwnMemberSlot(kBase + 2), "own");
    RValue_InitReal(prototype->GetOwnMemberSlot(kBase + 3), 9);
    object->GetOwnMemberSlot(kBase + 5);  // an own cell never assigned
    RValue_InitInt64(object->GetOwnMemberSlot(kBase + 6), 4);  // set, no reference, not a number
    RValue* flagged = object->GetOwnMemberSlot(kBase + 7);
    RValue_InitReal(flagged, -1.5);
    flagged->flags = MEMBER_WRITABLE | MEMBER_ENUMERABLE;
    const Val held = Str("held");
    Val flaggedOut = Num(7);
    flaggedOut.v.flags = MEMBER_CONFIGURABLE;
    const Val outs[] = {Undef(), Num(7), flaggedOut, I64(3), Unset(), held};
    struct Case {
        int32_t id;
        bool found;
    } cases[] = {{kBase + 1, true}, {kBase + 2, true}, {kBase + 3, true},  {kBase + 5, true},
                 {kBase + 6, true}, {kBase + 7, true}, {kBase + 4, false}, {kBase + 5000, false}};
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
