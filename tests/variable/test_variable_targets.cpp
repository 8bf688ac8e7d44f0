// The variable built-ins reach an instance through every form of owner a script may pass: the
// instance itself, its id, its object's index, and instance and object references.
#include "BuiltinCalls.h"
#include "Function_Instance.h"
#include "Object_Class.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(VariableOwners, EveryFormOfOwnerReachesTheInstance) {
    TestWorld world({WorldObject{"obj_holder"}});
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* holder = world.Create(0, 0, "obj_holder");
    const int32_t objectIndex = world.ObjectIndex("obj_holder");

    Val instanceRef;
    Instance_ToValue(&instanceRef.v, holder);
    struct Case {
        const char* form;
        Val owner;
    } cases[] = {{"instance", Obj(holder)}, {"id", Num(holder->m_id)}, {"object index", Num(objectIndex)},
                 {"instance reference", instanceRef}, {"object reference", RefOf(REF_OBJECT, objectIndex)}};

    double value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        Call("variable_instance_set", {c.owner, Str("hp"), Num(++value)});
        EXPECT_EQ(Number(Call("variable_instance_get", {c.owner, Str("hp")})), value);
        EXPECT_EQ(Number(Call("variable_instance_exists", {c.owner, Str("hp")})), 1);
        EXPECT_EQ(Number(Call("variable_instance_exists", {c.owner, Str("absent")})), 0);
        EXPECT_EQ(Number(Call("variable_instance_names_count", {c.owner})), 1);
        Val names = Call("variable_instance_get_names", {c.owner});
        EXPECT_EQ(TakeTexts(names), std::vector<std::string>{"hp"});
    }
}

}  // namespace
