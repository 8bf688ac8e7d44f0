// Structs keep their members in a block laid out in the order they were added, shared by the
// structs made alike; the member table stays the one list of members. Whatever a struct does
// (adds, removals, releases, recycling, more members than a layout holds), every read through the
// direct paths finds the cell the table holds, and the absent cell for a member it lacks.
#include "Code_Object.h"
#include "Code_String.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

constexpr int32_t kLayoutBase = QBObjectBase::kFirstFixedId;

QBObjectBase* NewLaidOutStruct() { return QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false); }

// The first 150 user ids fixed, as a game's compiled code fixes them: a struct's short slot index
// then serves its early members beside the layout.
class StructBlocks : public ::testing::Test {
protected:
    StructBlocks() : m_savedFixed(QBObjectBase_FixedSlotCount()) { QBObjectBase_SetFixedSlotCount(150); }
    ~StructBlocks() override { QBObjectBase_SetFixedSlotCount(m_savedFixed); }

private:
    uint32_t m_savedFixed;
};

// Every id of the universe read through OwnCell and FindMember against the table and the model.
void ExpectReadsMatchTheTable(QBObjectBase* object, const std::map<int32_t, double>& model,
                              const std::vector<int32_t>& universe, int step) {
    ASSERT_EQ(object->m_members ? object->m_members->Count() : 0u, model.size()) << "step " << step;
    for (int32_t id : universe) {
        RValue* const* held = object->m_members ? object->m_members->Find(id) : nullptr;
        const auto expected = model.find(id);
        if (expected == model.end()) {
            EXPECT_EQ(held, nullptr) << "step " << step << " id " << id;
            EXPECT_EQ(object->OwnCell(id), QBObjectBase::AbsentCell()) << "step " << step << " id " << id;
            EXPECT_EQ(object->FindMember(id), nullptr) << "step " << step << " id " << id;
            continue;
        }
        ASSERT_NE(held, nullptr) << "step " << step << " id " << id;
        EXPECT_EQ(object->OwnCell(id), *held) << "step " << step << " id " << id;
        EXPECT_EQ(object->FindMember(id), *held) << "step " << step << " id " << id;
        EXPECT_EQ((*held)->real, expected->second) << "step " << step << " id " << id;
    }
}

// Many structs made alike, most of them by one order of members, some by others, with removals,
// re-adds, releases into the recycled pool and members past a layout's length: the reads agree
// with the table after every operation.
TEST_F(StructBlocks, ReadsFindTheTablesCellWhateverTheStructDid) {
    std::vector<int32_t> universe;
    for (int32_t i = 0; i < 40; ++i) universe.push_back(kLayoutBase + 7 * i);  // fixed ids, spaced
    universe.push_back(3);                                                     // a built-in's id
    universe.push_back(kLayoutBase + 900000);                                  // an id made later
    std::mt19937 random(221);
    for (int round = 0; round < 60; ++round) {
        QBObjectBase* object = NewLaidOutStruct();
        std::map<int32_t, double> model;
        // Half the structs add their first members in one order: the shared layout's case.
        const size_t ordered = round % 2 == 0 ? 12 : 0;
        for (size_t i = 0; i < ordered; ++i) {
            RValue_InitReal(object->GetOwnMemberSlot(universe[i]), double(i));
            model[universe[i]] = double(i);
        }
        ExpectReadsMatchTheTable(object, model, universe, round * 1000);
        for (int step = 1; step <= 80; ++step) {
            const int32_t id = universe[random() % universe.size()];
            switch (random() % 8) {
                case 0:
                    object->RemoveMember(id);
                    model.erase(id);
                    break;
                case 1:
                    if (random() % 8 == 0) {
                        object->ReleaseMembers(true, nullptr);  // as a recycled struct leaves it
                        model.clear();
                    }
                    break;
                default: {
                    const double value = round * 1000 + step;
                    RValue_InitReal(object->GetOwnMemberSlot(id), value);
                    model[id] = value;
                }
            }
            ExpectReadsMatchTheTable(object, model, universe, round * 1000 + step);
        }
        QBObjectBase_FreeObject(object, true);
    }
}

// Structs made alike hold their members side by side in their own block: the second and later
// ones in one block of the length the first reached, which takes a member past the first's
// block from the pool.
TEST_F(StructBlocks, StructsMadeAlikeHoldTheirMembersSideBySide) {
    const int32_t ids[] = {kLayoutBase + 5001, kLayoutBase + 4003, kLayoutBase + 6007, kLayoutBase + 4999,
                           kLayoutBase + 5003, kLayoutBase + 5011, kLayoutBase + 5013};
    std::vector<QBObjectBase*> structs;
    for (int n = 0; n < 3; ++n) {
        QBObjectBase* object = NewLaidOutStruct();
        for (int32_t id : ids) RValue_InitReal(object->GetOwnMemberSlot(id), id);
        structs.push_back(object);
    }
    for (size_t n = 1; n < structs.size(); ++n) {
        RValue* first = structs[n]->FindMember(ids[0]);
        for (size_t i = 0; i < std::size(ids); ++i) {
            EXPECT_EQ(structs[n]->FindMember(ids[i]), first + i) << n << " " << i;
            EXPECT_EQ(structs[n]->OwnCell(ids[i])->real, ids[i]) << n << " " << i;
        }
    }
    for (QBObjectBase* object : structs) QBObjectBase_FreeObject(object, true);
}

// Long structs: structs of a few hundred members made alike share one block order; one that
// leaves that order part-way, then the first order growing further, and a struct of more members
// than a layout holds still find every member where the table has it, and those of a shared
// order side by side.
TEST_F(StructBlocks, LongStructsKeepTheirOrdersApart) {
    struct Case {
        const char* name;
        int32_t shared;     // members added in the common order first
        int32_t own;        // then members of this struct's own ids
        bool sideBySide;    // all its members in one block
    };
    const Case cases[] = {
        {"long order", 300, 0, true},
        {"leaves it at 150", 150, 40, true},
        {"the long order grown on", 340, 0, true},
        {"past the layouts' length", 700, 0, false},
    };
    std::vector<QBObjectBase*> made;
    for (const Case& c : cases) {
        for (int copy = 0; copy < 2; ++copy) {
            QBObjectBase* object = NewLaidOutStruct();
            std::vector<int32_t> ids;
            for (int32_t i = 0; i < c.shared; ++i) ids.push_back(kLayoutBase + 20000 + 3 * i);
            for (int32_t i = 0; i < c.own; ++i) ids.push_back(kLayoutBase + 40000 + 3 * i);
            for (int32_t id : ids) RValue_InitReal(object->GetOwnMemberSlot(id), id);
            RValue* first = object->FindMember(ids[0]);
            bool together = true;
            for (size_t i = 0; i < ids.size(); ++i) {
                RValue* const* held = object->m_members->Find(ids[i]);
                ASSERT_NE(held, nullptr) << c.name << " " << i;
                EXPECT_EQ(object->OwnCell(ids[i]), *held) << c.name << " " << i;
                EXPECT_EQ(object->OwnCell(ids[i])->real, ids[i]) << c.name << " " << i;
                together = together && *held == first + i;
            }
            // The common order's next id: a longer struct of the order holds it, this one not.
            EXPECT_EQ(object->OwnCell(kLayoutBase + 20000 + 3 * c.shared), QBObjectBase::AbsentCell()) << c.name;
            if (copy == 1) EXPECT_EQ(together, c.sideBySide) << c.name;
            made.push_back(object);
        }
    }
    for (QBObjectBase* object : made) QBObjectBase_FreeObject(object, true);
}

// A struct freed with strings in its block drops their counts; the block goes with it or waits
// for the next struct, never holding a value.
TEST_F(StructBlocks, FreeingAStructReleasesWhatItsBlockHeld) {
    Val text = Str("held");
    for (bool keepTable : {true, false}) {
        QBObjectBase* object = NewLaidOutStruct();
        RValue_InitReal(object->GetOwnMemberSlot(kLayoutBase + 11), 1);
        RValue* cell = object->GetOwnMemberSlot(kLayoutBase + 12);
        RValue_Copy(cell, &text.v);
        ASSERT_EQ(text.v.str->refCount, 2);
        QBObjectBase_FreeObject(object, keepTable);
        EXPECT_EQ(text.v.str->refCount, 1) << keepTable;
    }
}

}  // namespace
