// The object built-ins over loaded object records, and the alarm built-ins of self.
#include "BuiltinCalls.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Function_Object.h"
#include "ObjectTestSupport.h"
#include "TestValues.h"

#include <string>
#include <vector>

namespace {

// Loads three records with the indexes 0, 1 and 2, each later one a child of the one before, and
// registers the object and alarm built-ins in an emptied function table. The cases then work on
// these records by index.
class ObjectBuiltins : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        Function_FreeTable();
        g_CurrentBuiltin = nullptr;
        InitFunctions_Object();
        InitFunctions_Alarm();
        g_ErrorsTrapped = g_ErrorPending = false;
        // Sprite and mask get different numbers, so a getter that read the wrong field would be
        // noticed.
        auto base = Obj("base");
        base.sprite = 4;
        base.mask = 6;
        base.solid = true;
        base.uses_physics = true;
        // A failed assertion in SetUp makes the framework skip the case, so no case runs on
        // records that were not loaded.
        ASSERT_TRUE(Load({base, Obj("child", 0), Obj("grandchild", 1)}));
    }
    void TearDown() override {
        g_ErrorsTrapped = g_ErrorPending = false;  // a case that trapped reports must not leave the next one silent
        g_CurrentBuiltin = nullptr;
        Function_FreeTable();
        ObjectWorld::TearDown();
    }

    // self stays null for the object built-ins; the alarm built-ins work on an instance and get
    // one passed in.
    static Val Run(const char* name, std::vector<Val> args, QBObjectBase* self = nullptr) {
        return CallAs(self, name, std::move(args));
    }
    static std::string TextOfResult(const Val& v) { return TextOf(&v.v); }
    // Any kind other than a plain number turns into -12345, which no case expects. A check for 1
    // or 0 therefore also shows that the getter returns a number and not a bool.
    static double Real(const Val& v) { return RValue_Kind(&v.v) == KIND_NUMBER ? v.v.real : -12345; }
};

TEST_F(ObjectBuiltins, GettersReadTheRecordAndGiveNeutralValuesForMissingObjects) {
    EXPECT_EQ(Real(Run("object_get_sprite", {Num(0.0)})), 4);
    // A typed object reference is accepted in place of the plain index.
    EXPECT_EQ(Real(Run("object_get_mask", {RefOf(REF_OBJECT, 0)})), 6);
    EXPECT_EQ(Real(Run("object_get_parent", {Num(2.0)})), 1);
    EXPECT_EQ(Real(Run("object_get_parent", {Num(0.0)})), -1);
    EXPECT_EQ(Real(Run("object_get_solid", {Num(0.0)})), 1);
    EXPECT_EQ(Real(Run("object_get_visible", {Num(0.0)})), 1);
    EXPECT_EQ(Real(Run("object_get_persistent", {Num(0.0)})), 0);
    EXPECT_EQ(Real(Run("object_get_physics", {Num(0.0)})), 1);
    EXPECT_EQ(TextOfResult(Run("object_get_name", {Num(1.0)})), "child");

    g_ErrorsTrapped = true;  // the report returns: the neutral results show
    EXPECT_EQ(Real(Run("object_get_sprite", {Num(99.0)})), -1);
    EXPECT_EQ(Real(Run("object_get_solid", {Num(99.0)})), 0);
    EXPECT_EQ(TextOfResult(Run("object_get_name", {Num(99.0)})), "<undefined>");
}

TEST_F(ObjectBuiltins, ReferenceErrorsFollowEachBuiltIn) {
    // object_exists answers false for a reference of another type and reports nothing, while
    // object_get_name reports the same reference as an incorrect type.
    const std::string exists = ReportOf([&] {
        Val r = Run("object_exists", {RefOf(REF_SPRITE, 0)});
        EXPECT_EQ(RValue_Kind(&r.v), KIND_BOOL);
        EXPECT_EQ(r.v.real, 0);
    });
    EXPECT_EQ(exists, "");
    EXPECT_EQ(ReportOf([&] { Run("object_exists", {Num(99.0)}); }), "");
    // Silent although the object is missing: the "<undefined>" text is the whole answer.
    // object_get_sprite does report the same index, counting its arguments from 1.
    EXPECT_EQ(ReportOf([&] { Run("object_get_name", {Num(99.0)}); }), "");
    EXPECT_EQ(ReportOf([&] { Run("object_get_sprite", {Num(99.0)}); }),
              "object_get_sprite argument 1 invalid reference to (object) - requested 99 max is 4");
    EXPECT_NE(ReportOf([&] { Run("object_get_name", {RefOf(REF_SPRITE, 0)}); }).find("incorrect type"), std::string::npos);
}

TEST_F(ObjectBuiltins, AncestryFollowsRecordedParentsOnly) {
    // The descendant comes first and the possible ancestor second. The walk passes through 1 to
    // reach 0, and an object does not count as its own ancestor.
    EXPECT_EQ(Real(Run("object_is_ancestor", {Num(2.0), Num(0.0)})), 1);
    EXPECT_EQ(Real(Run("object_is_ancestor", {Num(2.0), Num(1.0)})), 1);
    EXPECT_EQ(Real(Run("object_is_ancestor", {Num(0.0), Num(2.0)})), 0);
    EXPECT_EQ(Real(Run("object_is_ancestor", {Num(1.0), Num(1.0)})), 0);
}

TEST_F(ObjectBuiltins, SettersChangeTheRecordButNotExistingInstances) {
    // Created before the setters run, so it carries the visible flag and sprite 4 from the record
    // as it was then.
    CInstance* inst = Instance_Create(0, 0, 0);
    ASSERT_TRUE(inst->m_instFlags & INSTANCE_VISIBLE);
    Run("object_set_visible", {Num(0.0), Bool(false)});
    Run("object_set_persistent", {Num(0.0), Bool(true)});
    Run("object_set_sprite", {Num(0.0), Num(9.0)});
    EXPECT_EQ(Real(Run("object_get_visible", {Num(0.0)})), 0);
    EXPECT_EQ(Real(Run("object_get_persistent", {Num(0.0)})), 1);
    EXPECT_EQ(Real(Run("object_get_sprite", {Num(0.0)})), 9);
    EXPECT_TRUE(inst->m_instFlags & INSTANCE_VISIBLE);
    EXPECT_EQ(inst->m_spriteIndex, 4);
    // A new instance takes its flags from the changed record, which shows that the setter reached
    // it.
    EXPECT_FALSE(Instance_Create(0, 0, 0)->m_instFlags & INSTANCE_VISIBLE);
}

TEST_F(ObjectBuiltins, AlarmsOutsideZeroToElevenAreLeftAlone) {
    CInstance* inst = Instance_Create(0, 0, 0);
    Run("alarm_set", {Num(3.0), Num(7.0)}, inst);
    // Index 12 is one past the last alarm. The write is dropped, alarm 3 keeps its 7, and reading
    // 12 or -1 gives -1.
    Run("alarm_set", {Num(12.0), Num(5.0)}, inst);
    EXPECT_EQ(Real(Run("alarm_get", {Num(3.0)}, inst)), 7);
    EXPECT_EQ(Real(Run("alarm_get", {Num(12.0)}, inst)), -1);
    EXPECT_EQ(Real(Run("alarm_get", {Num(-1.0)}, inst)), -1);
}

}  // namespace
