// The variable built-ins reach an instance through every form of owner a script may pass: the
// instance itself, its id, its object's index, and instance and object references.
#include "Code_Array.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Code_String.h"
#include "Function_Instance.h"
#include "Object_Class.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Calls a built-in with copies of the values; the result is the caller's to free.
RValue Call(const char* name, std::initializer_list<const RValue*> values) {
    int index = -1;
    EXPECT_TRUE(Function_Find(name, &index)) << name;
    std::vector<RValue> args(values.size());
    std::vector<RValue*> pointers;
    size_t i = 0;
    for (const RValue* v : values) {
        RValue_InitUndefined(&args[i]);
        RValue_Copy(&args[i], v);
        pointers.push_back(&args[i++]);
    }
    RValue result;
    RValue_InitUndefined(&result);
    Function_CallByIndex(nullptr, nullptr, result, int(args.size()), index, pointers.data());
    for (RValue& a : args) RValue_Free(&a);
    return result;
}

double Number(RValue value) {
    double n = RValue_Kind(&value) == KIND_UNDEFINED ? -1 : RValue_ToReal(&value);
    RValue_Free(&value);
    return n;
}

RValue Text(const char* text) {
    RValue v;
    RValue_InitUndefined(&v);
    RValue_SetString(&v, text);
    return v;
}

TEST(VariableOwners, EveryFormOfOwnerReachesTheInstance) {
    TestWorld world({WorldObject{"obj_holder"}});
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* holder = world.Create(0, 0, "obj_holder");
    const int32_t objectIndex = world.ObjectIndex("obj_holder");

    RValue instance, id, index, instanceRef, objectRef;
    RValue_InitObject(&instance, holder);
    RValue_InitReal(&id, holder->m_id);
    RValue_InitReal(&index, objectIndex);
    RValue_InitUndefined(&instanceRef);
    Instance_ToValue(&instanceRef, holder);
    objectRef.kind = KIND_REF;
    objectRef.flags = 0;
    objectRef.i64 = Ref_Make(REF_OBJECT, objectIndex);
    struct Case {
        const char* form;
        const RValue* owner;
    } cases[] = {{"instance", &instance}, {"id", &id}, {"object index", &index},
                 {"instance reference", &instanceRef}, {"object reference", &objectRef}};

    RValue hp = Text("hp"), absent = Text("absent");
    double value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        RValue written;
        RValue_InitReal(&written, ++value);
        Number(Call("variable_instance_set", {c.owner, &hp, &written}));
        EXPECT_EQ(Number(Call("variable_instance_get", {c.owner, &hp})), value);
        EXPECT_EQ(Number(Call("variable_instance_exists", {c.owner, &hp})), 1);
        EXPECT_EQ(Number(Call("variable_instance_exists", {c.owner, &absent})), 0);
        EXPECT_EQ(Number(Call("variable_instance_names_count", {c.owner})), 1);
        RValue names = Call("variable_instance_get_names", {c.owner});
        ASSERT_EQ(RValue_Kind(&names), KIND_ARRAY);
        ASSERT_EQ(RValueArray_Length(names.arr), 1);
        EXPECT_STREQ(RValue_GetString(RValueArray_Item(names.arr, 0)), "hp");
        RValue_Free(&names);
    }
    RValue_Free(&hp);
    RValue_Free(&absent);
    RValue_Free(&instanceRef);
}

}  // namespace
