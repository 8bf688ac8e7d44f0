// The property protocol over prototypes, element storage of Array and Arguments objects,
// method invocation routes, and the text and JSON forms of structs.
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Services.h"
#include "Code_Variable.h"
#include "TestValues.h"

#include <gtest/gtest.h>
#include <json-c/json.h>

#include <cstring>

namespace {

// A temporary's value, alive until the end of the full expression.
const RValue* P(const Val& v) { return &v.v; }

// The Val only receives the new object. The tests pass the raw pointer around and never free it
// themselves.
QBObjectBase* NewObject() {
    Val v;
    JS_NewObject(&v.v);
    return v.v.obj;
}

// An object of a class whose slot 1 holds an empty element object.
QBObjectBase* NewElementHolder(const char* className) {
    // Two slots are allocated because the element object has to sit at index 1. Slot 0 stays
    // undefined and is not read by the array test.
    QBObjectBase* object = QBObjectBase_Alloc(2, KIND_UNDEFINED, OBJECT_KIND_STRUCT, true);
    JS_MakeStruct(object);
    object->m_className = className;
    object->SetPrototype(g_ObjectPrototype);
    // The element object starts with no slots, so any count a test sees later comes from the put
    // under test. After one put at "10" it is 11.
    QBObjectBase* elements = QBObjectBase_Alloc(0, KIND_UNDEFINED, OBJECT_KIND_STRUCT, false);
    RValue_InitObject(&object->m_slots[1], elements);
    return object;
}
// Reads slot 1 without checking its kind, so it is only valid for objects that keep an element
// object there: those from NewElementHolder and those from ArgumentsObject_Create.
QBObjectBase* ElementsOfHolder(QBObjectBase* object) { return object->m_slots[1].obj; }

// Packs a value and its attributes into one RValue, the form in which JS_DefineOwnProperty and the
// element puts take them. Flags of 0 grant no attribute, and 7 sets all three low bits.
Val Descriptor(double d, uint32_t flags) {
    Val v = Num(d);
    v.v.flags = flags;
    return v;
}

// A native method that records its receiver and arguments.
struct CallLog {
    QBObjectBase* self = nullptr;
    QBObjectBase* other = nullptr;
    // Starts at -1 so that a method that never ran can be told from one called with no arguments,
    // which records 0.
    int argc = -1;
    double first = 0;
    int calls = 0;
};
// A NativeEntry is a plain function pointer and cannot carry state, so the record is global. SetUp
// replaces it with a fresh one before each test, which is why tests may compare calls with 1.
CallLog g_log;
void LoggingEntry(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    ++g_log.calls;
    g_log.self = self;
    g_log.other = other;
    g_log.argc = argc;
    // args is read only when argc is above 0, so a null args with argc 0 is fine. A first argument
    // that is not a number is recorded as 0.
    g_log.first = argc > 0 && RValue_Kind(&args[0]) == KIND_NUMBER ? args[0].real : 0;
    // The fixed 42 lets a caller check that the result it got came from this function.
    RValue_SetReal(&result, 42);
}
// The compiled signature takes an array of pointers where the native one takes an array of values.
// Only the first argument is handed on, which suffices because LoggingEntry reads args[0] and no
// further, while argc is still recorded in full.
RValue* LoggingScript(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args) {
    LoggingEntry(*result, self, other, argc, argc > 0 ? args[0] : nullptr);
    return result;
}

// A script accessor whose getter and setter are native methods.
Val NewScriptAccessor(NativeEntry getter, NativeEntry setter) {
    // Slot 0 holds the getter and slot 1 the setter. Both begin as unset, and a null entry leaves
    // its slot that way, which is how the tests build an accessor lacking one or both.
    QBObjectBase* accessor = QBObjectBase_Alloc(2, KIND_UNSET, OBJECT_KIND_BUILTIN, true);
    NativeEntry entries[2] = {getter, setter};
    for (int i = 0; i < 2; ++i) {
        if (!entries[i]) continue;
        accessor->m_slots[i].obj = FunctionObject_Create(entries[i], 0, false);
        accessor->m_slots[i].kind = KIND_ACCESSOR;
    }
    return Obj(accessor);
}

class ObjectModel : public testing::Test {
protected:
    // The Object prototype has named members of its own, such as toString, so the names are
    // restarted before it is built and not after.
    void SetUp() override {
        StartNamesAfresh();
        g_ObjectPrototype = ObjectPrototype_Create();
        g_log = CallLog();
    }
    void TearDown() override {
        StartNamesAfresh();
        Code_Variable_Free();
    }
};

TEST_F(ObjectModel, LookupsWalkThePrototypeChain) {
    QBObjectBase* base = NewObject();
    QBObjectBase* derived = NewObject();
    derived->SetPrototype(base);
    base->AddReal("shared", 1);
    base->AddReal("shadowed", 2);
    derived->AddReal("shadowed", 3);

    RValue found;
    EXPECT_EQ(JS_GetProperty(derived, &found, "shared"), KIND_NUMBER);
    EXPECT_EQ(found.real, 1);
    JS_GetProperty(derived, &found, "shadowed");
    EXPECT_EQ(found.real, 3);
    // An own lookup does not climb to the prototype. It reports the miss as unset, although the
    // same name was found through base just above.
    JS_GetOwnProperty(derived, &found, "shared");
    EXPECT_EQ(RValue_Kind(&found), KIND_UNSET);
    EXPECT_TRUE(JS_HasProperty(derived, "shared"));
    EXPECT_TRUE(JS_HasProperty(derived, "toString"));  // from the Object prototype
    EXPECT_FALSE(JS_HasProperty(derived, "missing"));

    // A chain without any get-own-property operation answers unset, not undefined.
    QBObjectBase* bare = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    // The object does own the member, so the unset answer below comes from the missing operation
    // and not from a missing name.
    bare->AddReal("shared", 1);
    EXPECT_EQ(JS_GetProperty(bare, &found, "shared"), KIND_UNSET);
}

TEST_F(ObjectModel, DefineFollowsTheAttributeRules) {
    QBObjectBase* object = NewObject();
    Val frozenValue = Descriptor(5, 0);  // neither configurable nor writable
    EXPECT_EQ(JS_DefineOwnProperty(object, "fixed", &frozenValue, false), 1);

    Val other = Descriptor(6, 0);
    // The last argument selects how a refusal is reported: 0 when it is false, 2 when it is true.
    // An accepted definition gives 1.
    EXPECT_EQ(JS_DefineOwnProperty(object, "fixed", &other, false), 0);
    EXPECT_EQ(JS_DefineOwnProperty(object, "fixed", &other, true), 2);
    Val same = Descriptor(5, 0);
    // Even a frozen member accepts a definition that changes nothing, here value 5 with flags 0
    // again.
    EXPECT_EQ(JS_DefineOwnProperty(object, "fixed", &same, false), 1);
    Val widen = Descriptor(5, MEMBER_CONFIGURABLE);
    // The value is the same, but the definition would make a non-configurable member configurable,
    // so it is refused.
    EXPECT_EQ(JS_DefineOwnProperty(object, "fixed", &widen, false), 0);

    RValue found;
    JS_GetOwnProperty(object, &found, "fixed");
    // Three of the four later definitions were refused and the fourth was identical, so the first
    // value must still be there.
    EXPECT_EQ(found.real, 5);
    EXPECT_FALSE(JS_CanPut(object, "fixed"));

    // A member holding undefined counts as absent; a closed object then refuses it.
    object->AddValue("hole", P(Undef()), 0);
    // The flag is cleared after "hole" has been added, so the member has a cell and only its
    // undefined value can make it count as absent.
    object->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    Val seven = Descriptor(7, 7);
    EXPECT_EQ(JS_DefineOwnProperty(object, "hole", &seven, true), 2);
    EXPECT_FALSE(JS_CanPut(object, "brandNew"));
}

TEST_F(ObjectModel, PutWritesOrdinaryMembersAndRunsInheritedSetters) {
    QBObjectBase* object = NewObject();
    Val one = Num(1);
    JS_Put(object, &one.v, "plain", true);
    RValue found;
    JS_GetOwnProperty(object, &found, "plain");
    EXPECT_EQ(found.real, 1);
    // A member created by a put gets all three attribute bits, unlike one defined with explicit
    // flags.
    EXPECT_EQ(found.flags, 7u);

    QBObjectBase* base = NewObject();
    Val accessor = NewScriptAccessor(LoggingEntry, LoggingEntry);
    base->AddValue("prop", &accessor.v, 7);
    // This replaces the link to the Object prototype, which stays reachable through base because
    // NewObject gave base the same link.
    object->SetPrototype(base);
    Val nine = Num(9);
    JS_Put(object, &nine.v, "prop", false);
    EXPECT_EQ(g_log.calls, 1);
    // The setter was found on base, yet it runs with the object the put was made on. Passing the
    // holder instead would make inherited setters write to the shared prototype.
    EXPECT_EQ(g_log.self, object);
    EXPECT_EQ(g_log.argc, 1);
    EXPECT_EQ(g_log.first, 9);

    Val read;
    JS_GetValue(object, &read.v, "prop");
    // The getter gets no arguments, so argc drops from the setter's 1 to 0. The 42 read next is
    // what LoggingEntry returned.
    EXPECT_EQ(g_log.argc, 0);
    EXPECT_EQ(read.v.real, 42);

    // An own accessor without a setter cannot be put; without a getter it reads as undefined.
    Val readOnly = NewScriptAccessor(nullptr, nullptr);
    object->AddValue("ro", &readOnly.v, 7);
    EXPECT_FALSE(JS_CanPut(object, "ro"));
    // With the last argument true, a put that cannot be done raises an error instead of passing
    // silently.
    EXPECT_EQ(ReportOf([&] { JS_Put(object, &nine.v, "ro", true); }), "NoMessage");
    JS_GetValue(object, &read.v, "ro");
    EXPECT_EQ(RValue_Kind(&read.v), KIND_UNDEFINED);
}

TEST_F(ObjectModel, DeleteHonoursConfigurability) {
    QBObjectBase* object = NewObject();
    object->AddReal("loose", 1, 7);
    // Writable without configurable: the value could still be changed, but the member cannot be
    // deleted.
    object->AddReal("fixed", 2, MEMBER_WRITABLE);
    Val out;
    JS_DeleteProperty(object, &out.v, "loose", true);
    EXPECT_EQ(out.v.real, 1);
    EXPECT_FALSE(JS_HasProperty(object, "loose"));
    // Deleting a name that is not there counts as success, even in strict mode.
    JS_DeleteProperty(object, &out.v, "never", true);
    EXPECT_EQ(out.v.real, 1);
    // The same refusal has two forms: a result of 0 when the strict flag is false, and an error
    // when it is true.
    JS_DeleteProperty(object, &out.v, "fixed", false);
    EXPECT_EQ(out.v.real, 0);
    EXPECT_EQ(ReportOf([&] { JS_DeleteProperty(object, &out.v, "fixed", true); }),
              "Trying to delete a non-configurable variable in a strict mode script.");
}

TEST_F(ObjectModel, ArrayElementsGrowAndDelete) {
    QBObjectBase* array = NewElementHolder("Array");
    Val value = Descriptor(3, 7);
    Array_PutElement(array, &value.v, "10");
    QBObjectBase* elements = ElementsOfHolder(array);
    // Index 10 needs slots 0 to 10, hence 11. The assertion is fatal because the checks below
    // index straight into those slots.
    ASSERT_EQ(elements->m_slotCount, 11u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(RValue_Kind(&elements->m_slots[i]), KIND_UNDEFINED) << i;
    EXPECT_EQ(elements->m_slots[10].real, 3);
    // The value came in with flags 7 and is stored with 6, so an array element does not keep the
    // lowest bit.
    EXPECT_EQ(elements->m_slots[10].flags, 6u);

    Val out;
    // Index 11 lies one past the last slot and gives 0, whereas deleting an absent named member
    // gives 1.
    JS_DeleteProperty(array, &out.v, "11", false);
    EXPECT_EQ(out.v.real, 0);
    JS_DeleteProperty(array, &out.v, "10", false);
    EXPECT_EQ(out.v.real, 1);
    // Deleting the last element does not shrink the storage. The slot only goes back to undefined,
    // so later indexes keep their places.
    EXPECT_EQ(elements->m_slotCount, 11u);
    EXPECT_EQ(RValue_Kind(&elements->m_slots[10]), KIND_UNDEFINED);

    // Reads by key: in range gives the element, out of range and undefined keys give undefined.
    Val arrayValue = Obj(array);
    Val got;
    Array_PutElement(array, &value.v, "2");
    // A fractional key is cut down to its whole part, so 2.7 reads element 2, which was filled on
    // the line before.
    EXPECT_TRUE(Object_GetElementOrMember(&arrayValue.v, P(Num(2.7)), &got.v));
    EXPECT_EQ(got.v.real, 3);
    // The call still returns true for index 50. The miss shows in the value, not in the return.
    EXPECT_TRUE(Object_GetElementOrMember(&arrayValue.v, P(Num(50)), &got.v));
    EXPECT_EQ(RValue_Kind(&got.v), KIND_UNDEFINED);
    // Non-index names become members.
    Array_PutElement(array, &value.v, "label");
    EXPECT_TRUE(JS_HasProperty(array, "label"));
}

TEST_F(ObjectModel, ArgumentsObjectsCoverTheFunctionsLength) {
    // The function declares three parameters and the call passes one argument. This gap tells the
    // two sizes apart: "length" reports 1, while the storage has 3 slots and index 2 reads as
    // undefined.
    QBObjectBase* function = FunctionObject_Create(LoggingEntry, 3, false);
    Val args[1] = {Num(8)};
    Val arguments;
    ArgumentsObject_Create(&arguments.v, function, 1, &args[0].v, false);
    QBObjectBase* object = arguments.v.obj;
    EXPECT_STREQ(object->m_className, "Arguments");

    RValue found;
    JS_GetProperty(object, &found, "length");
    EXPECT_EQ(found.real, 1);
    EXPECT_EQ(found.flags, 6u);
    JS_GetProperty(object, &found, "0");
    EXPECT_EQ(found.real, 8);
    // Arguments elements keep all three attribute bits, while the "length" member above has only
    // the upper two.
    EXPECT_EQ(found.flags, 7u);
    JS_GetProperty(object, &found, "2");
    EXPECT_EQ(RValue_Kind(&found), KIND_UNDEFINED);
    EXPECT_EQ(ElementsOfHolder(object)->m_slotCount, 3u);
    JS_GetProperty(object, &found, "callee");
    EXPECT_EQ(found.obj, function);

    // Writes by index reach the elements, also beyond the storage.
    Val five = Descriptor(5, 7);
    // Index 4 lies beyond the three slots made at creation, so this covers the write past the
    // storage.
    Arguments_PutElement(object, &five.v, "4");
    JS_GetProperty(object, &found, "4");
    EXPECT_EQ(found.real, 5);

    Val strict;
    // The last argument marks a strict function, whose arguments object gets no "callee".
    ArgumentsObject_Create(&strict.v, function, 1, &args[0].v, true);
    EXPECT_FALSE(JS_HasProperty(strict.v.obj, "callee"));
}

TEST_F(ObjectModel, FunctionObjectsAndHasInstance) {
    QBObjectBase* function = FunctionObject_Create(LoggingEntry, 2, true);
    EXPECT_STREQ(function->m_className, "Function");
    RValue length;
    JS_GetOwnProperty(function, &length, "length");
    EXPECT_EQ(length.real, 2);
    // Flags of 0 make "length" neither writable nor configurable.
    EXPECT_EQ(length.flags, 0u);
    EXPECT_TRUE(function->m_flags & OBJECT_FLAG_CONSTRUCTOR);

    QBObjectBase* prototype = NewObject();
    QBObjectBase* instance = NewObject();
    instance->SetPrototype(prototype);
    Val instanceValue = Obj(instance);
    // 2 is a third answer beside yes (1) and no (0), given while the function has no slot that
    // could hold a prototype.
    EXPECT_EQ(FunctionObject_HasInstance(function, &instanceValue.v), 2);  // no prototype slot yet
    // The slot block is made by hand with room for one RValue, so count and capacity must both be
    // 1. HasInstance then finds the prototype in slot 0.
    function->m_slots = static_cast<RValue*>(MemoryManager_Alloc(sizeof(RValue), __FILE__, __LINE__, true));
    function->m_slotCount = function->m_slotCapacity = 1;
    RValue_InitObject(&function->m_slots[0], prototype);
    EXPECT_EQ(FunctionObject_HasInstance(function, &instanceValue.v), 1);
    Val prototypeValue = Obj(prototype);
    EXPECT_EQ(FunctionObject_HasInstance(function, &prototypeValue.v), 0);  // never the value itself
    EXPECT_EQ(FunctionObject_HasInstance(function, P(Num(1))), 0);
}

TEST_F(ObjectModel, InvocationTakesTheNativeOrCompiledRouteWithTheBoundSelf) {
    QBObjectBase* self = NewObject();
    QBObjectBase* other = NewObject();
    QBObjectBase* bound = NewObject();
    QBObjectBase* native = FunctionObject_Create(LoggingEntry, 0, false);
    // Passing &args[0].v as an array of two RValues works only while Val adds nothing to the size
    // of the RValue it wraps.
    Val args[2] = {Num(4), Num(5)};
    Val out = Undef();
    EXPECT_EQ(Method_Invoke(self, other, &out.v, native, 2, &args[0].v), JS_DONE);
    EXPECT_EQ(g_log.self, self);
    EXPECT_EQ(g_log.other, other);
    EXPECT_EQ(g_log.first, 4);
    EXPECT_EQ(out.v.real, 42);

    auto* compiled = new CScriptRef();
    compiled->m_compiled = LoggingScript;
    RValue_InitObject(&compiled->m_boundSelf, bound);
    Val method = Obj(compiled);
    EXPECT_EQ(Method_CallIfMethod(self, other, &out.v, &method.v, 2, &args[0].v), JS_DONE);
    // The bound self wins over the self passed in, while argc and the arguments arrive unchanged.
    EXPECT_EQ(g_log.self, bound);
    EXPECT_EQ(g_log.argc, 2);
    EXPECT_EQ(g_log.first, 4);

    // args[0] is the number 4 and not a method, so nothing is called and the answer is 1.
    EXPECT_EQ(Method_CallIfMethod(self, other, &out.v, &args[0].v, 0, nullptr), 1);
    // This route takes an array of pointers instead of consecutive values. It passes the second
    // argument, so the recorded 5 cannot be left over from the earlier calls, which recorded 4.
    RValue* pointers[1] = {&args[1].v};
    EXPECT_EQ(Method_CallOnSelfIfMethod(self, &out.v, &method.v, 1, pointers), JS_DONE);
    EXPECT_EQ(g_log.first, 5);
}

int g_byteCodeArgc = -1;
uint32_t g_byteCodeLastKind = 0;
void RecordByteCodeBody(CScriptRef*, QBObjectBase*, QBObjectBase*, RValue* out, int argc, RValue* args) {
    g_byteCodeArgc = argc;
    // The kind of the last argument shows what the padding consists of, which the count alone
    // would not.
    g_byteCodeLastKind = argc > 0 ? RValue_Kind(&args[argc - 1]) : 0;
    RValue_SetReal(out, 1);
}

TEST_F(ObjectModel, ByteCodeCallsSeeArgumentsPaddedToTheFunctionsLength) {
    ByteCode_State().methodBody = RecordByteCodeBody;  // stands in for the interpreter, observing the call
    auto* function = new CScriptRef();
    int marker = 0;
    function->m_script = &marker;  // any script makes the byte-code route
    // The "length" member drives the padding: one argument passed against a length of 3 makes the
    // body see three, the last two undefined.
    function->AddInt("length", 3, 0);
    QBObjectBase* self = NewObject();
    Val args[1] = {Num(1)};
    Val out = Undef();
    EXPECT_EQ(Method_Invoke(self, self, &out.v, function, 1, &args[0].v), JS_DONE);
    EXPECT_EQ(g_byteCodeArgc, 3);
    EXPECT_EQ(g_byteCodeLastKind, KIND_UNDEFINED);
    EXPECT_EQ(out.v.real, 1);

    // Accessors pass their arguments as they are.
    Val accessor = Obj(QBObjectBase_Alloc(2, KIND_UNSET, OBJECT_KIND_BUILTIN, true));
    accessor.v.obj->m_slots[1].obj = function;
    accessor.v.obj->m_slots[1].kind = KIND_ACCESSOR;
    // The function is the same one with length 3, but called as a setter it sees just the one
    // value, so argc is 1.
    Accessor_CallSetter(self, P(Num(2)), &accessor.v);
    EXPECT_EQ(g_byteCodeArgc, 1);
    EXPECT_EQ(g_byteCodeLastKind, KIND_NUMBER);
    // The hook lives in shared state outside the fixture and is put back, so that later tests do
    // not run into this recorder.
    ByteCode_State().methodBody = nullptr;
}

TEST_F(ObjectModel, StructTextListsOwnMembersAndEngineProperties) {
    QBObjectBase* empty = NewObject();
    EXPECT_EQ(TextOf(P(Obj(empty))), "{  }");

    QBObjectBase* object = NewObject();
    object->AddReal("count", 3);
    // A name starting with @@ is left out of the text. The member holding undefined is still
    // listed, although JS_DefineOwnProperty treats such a member as absent.
    object->AddValue("@@hidden", P(Num(1)));
    object->AddValue("nothing", P(Undef()));
    EXPECT_EQ(TextOf(P(Obj(object))), "{ count : 3, nothing : undefined }");

    QBObjectBase* self = NewObject();
    // The struct holds itself, so printing it member by member would never end. The inner
    // occurrence is replaced by a quoted warning.
    self->AddObject("me", self);
    EXPECT_EQ(TextOf(P(Obj(self))), "{ me : \"Warning: recursive struct found\" }");

    QBObjectBase* named = NewObject();
    named->AddString("name", "box");
    EXPECT_EQ(TextOf(P(Obj(named))), "{ name : \"box\" }");

    Val direct = Undef();
    Struct_ToString(direct.v, object, object, 0, nullptr);
    EXPECT_STREQ(RValue_GetString(&direct.v), "{ count : 3, nothing : undefined }");
}

TEST_F(ObjectModel, JsonObjectsLetOwnMembersShadowInheritedOnesAndSkipMethods) {
    QBObjectBase* base = NewObject();
    base->AddReal("a", 1);
    base->AddReal("b", 2);
    QBObjectBase* object = NewObject();
    object->SetPrototype(base);
    // "a" exists on both levels with different values, so reading 10 and not 1 proves that the own
    // member is taken.
    object->AddReal("a", 10);
    object->AddObject("call", FunctionObject_Create(LoggingEntry, 0, false));
    json_object* json = Struct_ToJsonObject(object);
    json_object* a = nullptr;
    json_object* b = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(json, "a", &a));
    ASSERT_TRUE(json_object_object_get_ex(json, "b", &b));
    EXPECT_EQ(json_object_get_double(a), 10);
    EXPECT_EQ(json_object_get_double(b), 2);
    EXPECT_FALSE(json_object_object_get_ex(json, "call", nullptr));
    // toString is reachable through the Object prototype, so this shows that inherited methods are
    // skipped as well as own ones.
    EXPECT_FALSE(json_object_object_get_ex(json, "toString", nullptr));
    // Releases the whole tree. The a and b pointers are borrowed from it and get no release of
    // their own, so this has to follow the last read of them.
    json_object_put(json);
}

TEST_F(ObjectModel, ErrorObjectsCarryMessageNameAndConstructor) {
    QBObjectBase* prototype = NewObject();
    Val args[1] = {Str("bad thing")};
    Val error;
    ErrorObject_Create("TypeError", prototype, &error.v, 1, &args[0].v);
    QBObjectBase* object = error.v.obj;
    EXPECT_STREQ(object->m_className, "Error");
    EXPECT_EQ(object->m_prototype, prototype);
    RValue found;
    JS_GetOwnProperty(object, &found, "message");
    EXPECT_STREQ(RValue_GetString(&found), "bad thing");
    JS_GetOwnProperty(object, &found, "name");
    EXPECT_STREQ(RValue_GetString(&found), "TypeError");
    ASSERT_TRUE(object->m_slots);
    // Slot 0 holds a separate record whose "constructor" member points back at the error object
    // itself, so the two refer to each other.
    QBObjectBase* constructorRecord = object->m_slots[0].obj;
    JS_GetOwnProperty(constructorRecord, &found, "constructor");
    EXPECT_EQ(found.obj, object);
}

}  // namespace
