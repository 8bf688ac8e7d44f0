#include "Code_Error.h"
#include "Code_JS.h"
#include "Code_Operators.h"
#include "Code_Record.h"
#include "Code_String.h"
#include "Function_Instance.h"
#include "Object_Collision.h"
#include "Room_Layers.h"
#include "Run_State.h"
#include "Sprite_Main.h"
#include "Runner_Startup.h"
#include "Code_Services.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_Support.h"
#include "Graphics_Texture.h"
#include "Graphics_ViewCamera.h"
#include "CaptureConsole.h"
#include "Comparisons.h"
#include "BoxSprite.h"
#include "Facade_Asset.h"
#include "Facade_Collision.h"
#include "Facade_Draw.h"
#include "Facade_Grid.h"
#include "Facade_List.h"
#include "Facade_Struct.h"
#include "TestWorld.h"
#include "WorldGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

std::vector<WorldObject> Objects() {
    return {WorldObject{"obj_hero"}, WorldObject{"obj_item"}, WorldObject{"obj_coin", "obj_item"}};
}

}  // namespace

TEST(TestWorld, BootsCreatesRunsEventsAndSteps) {
    TestWorld world(Objects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_EQ(Object_Count(), 4);
    CInstance* hero = world.Create(5, 6, "obj_hero");
    ASSERT_NE(hero->m_object, nullptr);
    EXPECT_STREQ(Runtime_ObjectName(hero->m_objectIndex), "obj_hero");  // the name error reports show
    ASSERT_NE(hero->m_object->FindEvent(0, 0), nullptr) << world.Log();
    ASSERT_NE(hero->m_object->FindEvent(0, 0)->code, nullptr);
    ASSERT_NE(hero->m_object->FindEvent(0, 0)->code->m_entry, nullptr);
    EXPECT_EQ(world.Get(hero, v::hp).Real(), 3);
    EXPECT_EQ(world.Global(v::score).Real(), 0);
    EXPECT_FLOAT_EQ(hero->m_imageXScale, 2);
    EXPECT_TRUE(hero->m_instFlags & INSTANCE_BBOX_DIRTY);

    world.RunEvent(hero, EVENT_STEP, 0);
    world.RunEvent(hero, EVENT_STEP, 0);
    EXPECT_FLOAT_EQ(hero->m_x, 9);
    EXPECT_EQ(world.Get(hero, v::hp).Real(), 1);

    CInstance* a = world.Create(0, 0, "obj_coin");
    CInstance* b = world.Create(0, 0, "obj_coin");
    EXPECT_EQ(world.Get(a, v::value).Real(), 10);  // the parent's Create, inherited
    EXPECT_EQ(world.Get(a, v::taken).Truthy(), false);
    world.RunEvent(hero, EVENT_OTHER, 10);
    EXPECT_TRUE(world.Get(a, v::taken).Truthy());
    EXPECT_TRUE(world.Get(b, v::taken).Truthy());
    EXPECT_FALSE(b->m_instFlags & INSTANCE_VISIBLE);
    EXPECT_EQ(world.Global(v::score).Real(), 2);
    EXPECT_EQ(g_CurrentSelf, nullptr);  // every frame closed

    world.Step(3);
    EXPECT_EQ(world.FramesRun(), 3);
    world.Step(2);
    EXPECT_EQ(world.FramesRun(), 5);
}

TEST(TestWorld, TwoWorldsInOneProcess) {
    for (int round = 0; round < 2; ++round) {
        TestWorld world(Objects());
        ASSERT_TRUE(world.Boot()) << world.Log();
        CInstance* hero = world.Create(0, 0, "obj_hero");
        EXPECT_EQ(Instance_Count(), 1);
        EXPECT_EQ(world.Get(hero, v::hp).Real(), 3);
    }
}

// ---- What the program's own start-up wires -----------------------------------------------------

TXL_EVENT(obj_probe, Create_0) {
    L(1); G[v::gx] = 7;
    L(2); self[v::hp] = 5;
}

namespace {

// Calls a registered built-in by name with the given values.
double CallBuiltin(const char* name, std::initializer_list<const RValue*> values) {
    int index = -1;
    EXPECT_TRUE(Function_Find(name, &index)) << name;
    std::vector<RValue> args(values.size());
    std::vector<RValue*> pointers;
    size_t i = 0;
    for (const RValue* v : values) {
        RValue_Copy(&args[i], v);
        pointers.push_back(&args[i++]);
    }
    RValue result;
    RValue_InitUndefined(&result);
    Function_CallByIndex(nullptr, nullptr, result, int(args.size()), index, pointers.data());
    double real = RValue_Kind(&result) == KIND_UNDEFINED ? -1 : RValue_ToReal(&result);
    RValue_Free(&result);
    for (RValue& a : args) RValue_Free(&a);
    return real;
}

struct StringValue {
    explicit StringValue(const char* text) {
        RValue_InitUndefined(&v);
        RValue_SetString(&v, text);
    }
    ~StringValue() { RValue_Free(&v); }
    RValue v;
};

}  // namespace

TEST(Wiring, GlobalsWrittenByGameCodeReadBack) {
    TestWorld world({WorldObject{"obj_probe"}});
    ASSERT_TRUE(world.Boot()) << world.Log();
    ASSERT_NE(g_GlobalObject, nullptr);  // made by the variable area at load
    world.Create(0, 0, "obj_probe");
    EXPECT_EQ(world.Global(v::gx).Real(), 7);
    StringValue name("gx");
    EXPECT_EQ(CallBuiltin("variable_global_get", {&name.v}), 7);
}

TEST(Wiring, AnInstanceIsItsIdAsANumberAndEveryFormOfTargetReachesIt) {
    TestWorld world({WorldObject{"obj_probe"}});
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* probe = world.Create(0, 0, "obj_probe");
    ASSERT_GE(probe->m_id, 100000);

    RValue object, number;
    RValue_InitObject(&object, probe);
    RValue_InitUndefined(&number);
    JS_ToNumber(&number, &object, false);
    EXPECT_EQ(RValue_ToReal(&number), probe->m_id);

    RValue id, index, reference;
    RValue_InitReal(&id, probe->m_id);
    RValue_InitReal(&index, world.ObjectIndex("obj_probe"));
    RValue_InitUndefined(&reference);
    Instance_ToValue(&reference, probe);
    StringValue hp("hp");
    struct Case {
        const char* form;
        const RValue* target;
    } cases[] = {{"id", &id}, {"object index", &index}, {"reference", &reference}, {"instance", &object}};
    for (const Case& c : cases) EXPECT_EQ(CallBuiltin("variable_instance_get", {c.target, &hp.v}), 5) << c.form;
    RValue_Free(&reference);
}

TEST(Wiring, StartUpPrintsTheMemoryStatisticsAndErrorHeadersNameTheRoom) {
    TestWorld world({WorldObject{"obj_probe"}});
    ASSERT_TRUE(world.Boot()) << world.Log();
    EXPECT_NE(world.Log().find("Total memory used = "), std::string::npos) << world.Log();

    g_CurrentEventType = -2;  // room creation code
    Error_Display("boom", false, true);
    g_CurrentEventType = 0;
    ASSERT_NE(g_LastErrorText, nullptr);
    EXPECT_EQ(std::string(g_LastErrorText->text).rfind("FATAL ERROR in Room Creation Code for room rm_world\n", 0), 0u)
        << g_LastErrorText->text;
    g_ErrorOccurred = false;
}

TEST(Wiring, ACodeEntryWithoutItsCompiledFunctionIsListedAndRefusesTheStart) {
    TestWorld world({WorldObject{"obj_probe"}});
    world.AddCodeEntry("txl_Object_obj_ghost_Create_0");
    EXPECT_FALSE(world.Boot());
    EXPECT_NE(world.Log().find("Code entry txl_Object_obj_ghost_Create_0 has no compiled function\n"), std::string::npos)
        << world.Log();
    EXPECT_EQ(world.Log().find("Run_Start\n"), std::string::npos);
}

TEST(Wiring, AnEmptyRuntimeHookIsNamedAndRefusesTheStart) {
    TestWorld world({WorldObject{"obj_probe"}});
    // The fault: the room's name is never installed.
    world.BeforeStart([] { Runtime_Hooks().roomName = nullptr; });
    EXPECT_FALSE(world.Boot());
    EXPECT_NE(world.Log().find("Runtime hook roomName is not installed\n"), std::string::npos) << world.Log();
    EXPECT_EQ(world.Log().find("Run_Start\n"), std::string::npos);
    Runner_InstallRuntimeHooks();
}

// ---- self and other in with blocks, built-in fields off instances, argument order ---------------

// The object indices of the world below.
constexpr int32_t kProbeObject = 1;

// Who a called script sees as other.
TXL_SCRIPT(scr_other) { L(1); return other; }

// Appends its argument (a digit) to the global order number and returns it.
TXL_SCRIPT(scr_note) {
    L(1); G[v::order] = G[v::order] * 10 + argument[0];
    L(2); return argument[0];
}

TXL_SCRIPT(scr_throw_in_with) {
    L(1); TXL_WITH(argument[0]) { Error_Report("thrown inside with"); }
    return Value();
}

// A with block as the body of an if: the else that follows is the if's.
TXL_SCRIPT(scr_with_else) {
    L(1); if (argument[0].Truthy()) TXL_WITH(kProbeObject) G[v::order] = G[v::order] + 1;
          else G[v::order] = -1;
    return Value();
}

// With the probes: the probe opens the block, so inside it the probe is other for the block's
// own code, for script and built-in calls and for txl::Of(other); after it the event's other again.
TXL_EVENT(obj_opener, Other_10) {
    L(1); TXL_WITH(kProbeObject) {
        L(2); self[v::seen] = scr::scr_other();
        L(3); self[v::hp] = txl::Of(-2)[v::hp];
        L(4); self[v::value] = bi::variable_instance_get({-2, "hp"});
    }
    L(5); G[v::seen] = scr::scr_other();
}

TXL_EVENT(obj_orderer, Other_10) {
    L(1); G[v::order] = 0;
    L(2); G[v::value] = bi::max({scr::scr_note(1), scr::scr_note(2)});
    L(3); G[v::hp] = scr::scr_add({scr::scr_note(3), scr::scr_note(4)});
}

namespace {

std::vector<WorldObject> ScopeObjects() {
    return {WorldObject{"obj_opener"}, WorldObject{"obj_probe"}, WorldObject{"obj_orderer"}};
}

double IdOf(const Value& v) { return RValue_Kind(v.Raw()) == KIND_REF ? Ref_Index(v.Raw()->i64) : v.Real(); }

}  // namespace

TEST(FacadeWith, TheEnclosingSelfIsOtherForCallsInsideTheBlockAndTheEventsOtherAfterIt) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* opener = world.Create(0, 0, "obj_opener");
    CInstance* bystander = world.Create(0, 0, "obj_opener");
    CInstance* probe = world.Create(0, 0, "obj_probe");
    world.Get(probe, v::hp);
    txl::Member(opener, v::hp.id) = 42;
    {
        // The event runs with the bystander as its other, as a collision event would.
        txl::Frame outer("test", nullptr, bystander);
        CEvent* event = opener->m_object->FindEvent(EVENT_OTHER, 10);
        ASSERT_NE(event, nullptr);
        reinterpret_cast<EventFunction>(event->code->m_entry->function)(opener, bystander);
    }
    EXPECT_EQ(IdOf(world.Get(probe, v::seen)), opener->m_id);
    EXPECT_EQ(world.Get(probe, v::hp).Real(), 42);
    EXPECT_EQ(world.Get(probe, v::value).Real(), 42);
    EXPECT_EQ(IdOf(world.Global(v::seen)), bystander->m_id);
    EXPECT_EQ(g_CurrentSelf, nullptr);
}

TEST(FacadeWith, AnErrorInsideTheBlockRestoresSelfAndOther) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* caller = world.Create(0, 0, "obj_opener");
    CInstance* other = world.Create(0, 0, "obj_opener");
    world.Create(0, 0, "obj_probe");
    txl::Frame outer("test", caller, other);
    EXPECT_THROW(scr::scr_throw_in_with(Value(kProbeObject)), QBTXLException);
    EXPECT_EQ(g_CurrentSelf, caller);
    EXPECT_EQ(txl::Frame::Other(), other);
    g_ErrorOccurred = false;
}

TEST(FacadeWith, AnElseAfterAWithBlockBelongsToTheIfAroundIt) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Create(0, 0, "obj_probe");
    world.Create(0, 0, "obj_probe");
    txl::Frame outer("test", nullptr, nullptr);
    G[v::order] = 0;
    scr::scr_with_else(true);
    EXPECT_EQ(G[v::order], 2);
    scr::scr_with_else(false);
    EXPECT_EQ(G[v::order], -1);
}

TEST(FacadeFields, BuiltInFieldsOffAnInstanceFollowTheRuntimesMemberRules) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    const int32_t xId = Variable_BuiltIn_Find("x");
    const int32_t alarmId = Variable_BuiltIn_Find("alarm");
    ASSERT_GE(xId, 0);
    struct Case {
        const char* what;
        QBObjectBase* self;
    } cases[] = {{"struct", object}, {"global object", g_GlobalObject}};
    for (const Case& c : cases) {
        txl::Instance self(c.self);
        EXPECT_TRUE(Value(self.x).IsUndefined()) << c.what;
        EXPECT_TRUE(Value(self.bbox_left).IsUndefined()) << c.what;
        self.x = 5;  // a member keyed by the built-in's id, not a move
        self.x += 1;
        self.visible = false;
        self.alarm[3] = 7;
        EXPECT_EQ(Value(self.x).Real(), 6) << c.what;
        ASSERT_NE(c.self->FindMember(xId), nullptr) << c.what;
        EXPECT_EQ(c.self->FindMember(xId)->real, 6) << c.what;
        EXPECT_EQ(Value(self.alarm[3]).Real(), 7) << c.what;
        self.alarm[4] = self.alarm[3];  // copies the alarm, not the cell
        EXPECT_EQ(Value(self.alarm[4]).Real(), 7) << c.what;
        EXPECT_TRUE(Value(self.alarm[2]).IsUndefined() || Value(self.alarm[2]).Real() == 0) << c.what;
        EXPECT_NE(c.self->FindMember(alarmId), nullptr) << c.what;
        EXPECT_FALSE(Value(self.visible).Truthy()) << c.what;
    }
    // A text stays a text (a pointer must not take the bool form).
    txl::Instance text(object);
    text[v::gx] = "seven";
    text.y = "eight";
    EXPECT_EQ(RValue_Kind(Value(text[v::gx]).Raw()), KIND_STRING);
    EXPECT_EQ(RValue_Kind(Value(text.y).Raw()), KIND_STRING);
    // Nothing at all: reads are undefined, writes do nothing.
    txl::Instance none;
    none.x = 3;
    none.alarm[0] = 1;
    EXPECT_TRUE(Value(none.x).IsUndefined());
    EXPECT_TRUE(Value(none.alarm[0]).IsUndefined());
    // An instance keeps its typed fields and their setters.
    CInstance* probe = world.Create(10, 20, "obj_probe");
    txl::Instance self(probe);
    self.x = 15;
    EXPECT_FLOAT_EQ(probe->m_x, 15);
    EXPECT_EQ(probe->FindMember(xId), nullptr);
    EXPECT_EQ(Value(self.id).Real(), probe->m_id);
}

// A compound update of a built-in by a value goes through the instance's setter whatever the
// operand's kind: a number takes the typed path, anything else the runtime's operators.
TEST(FacadeFields, AnUpdateByAValueKeepsTheSettersRules) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* probe = world.Create(10, 20, "obj_probe");
    txl::Instance self(probe);
    enum class Target { X, Y, ImageXScale };
    struct Case {
        const char* what;
        Target target;
        txl::Compound op;
        Value operand;
        double expected;
        bool boxDirty;
    } cases[] = {
        {"x += number", Target::X, txl::Compound::Add, Value(2.5), 12.5, true},
        {"x += true", Target::X, txl::Compound::Add, Value(true), 13.5, true},
        {"x -= 0 moves nothing", Target::X, txl::Compound::Sub, Value(0.0), 13.5, false},
        {"y *= number", Target::Y, txl::Compound::Mul, Value(2.0), 40, true},
        {"y /= number", Target::Y, txl::Compound::Div, Value(4.0), 10, true},
        {"image_xscale *= number", Target::ImageXScale, txl::Compound::Mul, Value(2.0), 2, true},
    };
    for (const Case& c : cases) {
        probe->m_instFlags &= ~INSTANCE_BBOX_DIRTY;
        double got = 0;
        switch (c.target) {
            case Target::X: self.x.Update(c.op, c.operand); got = self.x.Real(); break;
            case Target::Y: self.y.Update(c.op, c.operand); got = self.y.Real(); break;
            case Target::ImageXScale:
                self.image_xscale.Update(c.op, c.operand);
                got = Value(self.image_xscale).Real();
                break;
        }
        EXPECT_DOUBLE_EQ(got, c.expected) << c.what;
        EXPECT_EQ(bool(probe->m_instFlags & INSTANCE_BBOX_DIRTY), c.boxDirty) << c.what;
    }
    EXPECT_FLOAT_EQ(probe->m_x, 13.5);
    EXPECT_FLOAT_EQ(probe->m_y, 10);
    // The speed follows its components through the setter.
    self.hspeed += Value(3.0);
    self.vspeed += Value(4.0);
    EXPECT_FLOAT_EQ(probe->m_speed, 5);
    EXPECT_FLOAT_EQ(self.speed.Real(), 5);
    EXPECT_EQ(probe->FindMember(Variable_BuiltIn_Find("x")), nullptr);
}

// A built-in against a constant answers as its value against the constant's value does: an
// instance's typed field at the math epsilon's edge, and a struct's or nothing's member key of
// every kind; a read-only field and a text constant included.
TEST(FacadeFields, AComparisonWithAConstantIsTheComparisonOfTheFieldsValue) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* probe = world.Create(0, 0, "obj_probe");
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double reals[] = {1.0, 1.0000001, 0.0, -3.0, 3.0, inf, nan};
    const int ints[] = {1, 0, 3, -3};
    auto against = [&](const auto& f, const std::string& what) {
        for (double b : reals) ExpectComparesAsValues(f, b, what + " against " + std::to_string(b));
        for (int b : ints) ExpectComparesAsValues(f, b, what + " against int " + std::to_string(b));
        ExpectComparesAsValues(f, true, what + " against true");
        EXPECT_EQ(f == "3", Value(f) == Value("3")) << what;
        EXPECT_EQ(f != "", Value(f) != Value("")) << what;
    };
    txl::Instance self(probe);
    const float places[] = {1.0f, 1.0000001f, 0.999f, -0.0f, 3.0f, float(inf), float(-inf), float(nan)};
    for (float x : places) {
        self.x = double(x);
        against(self.x, "instance x " + std::to_string(x));
        against(self.bbox_left, "instance bbox_left at " + std::to_string(x));
    }
    against(self.id, "instance id");
    txl::Instance keyed(object);
    const Value members[] = {Value(1.0000001), Value(3.0), Value(true), txl::Int64(3), Value("3"), Value()};
    for (size_t n = 0; n < std::size(members); ++n) {
        keyed.x = members[n];
        against(keyed.x, "struct member " + std::to_string(n));
    }
    against(keyed.id, "struct id");
    const txl::Instance none;
    against(none.x, "nothing");
    keyed.x = "3";
    EXPECT_TRUE(keyed.x == "3");  // a text constant compares as a text, not as a bool
    self.x = 1.0;
    EXPECT_TRUE(self.x == 1.0000001);  // within the math epsilon
    EXPECT_FALSE(self.x > 1);
}

// A user variable against a constant answers as its value against the constant's value does, on
// an instance and on a struct, for every kind its cell may hold and for one it has no cell for.
TEST(FacadeVariables, AComparisonWithAConstantIsTheComparisonOfTheVariablesValue) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    txl::Instance probe(world.Create(0, 0, "obj_probe"));
    txl::Instance keyed(QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false));
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const Value held[] = {Value(1.0), Value(1.0000001), Value(0.0),     Value(-3.0), Value(nan),   Value(inf),
                          Value(true), Value(false),    txl::Int64(3), Value("3"),  Value()};
    const double reals[] = {1.0, 1.0000001, 0.0, -3.0, 3.0, inf, nan};
    const int ints[] = {1, 0, 3, -3};
    auto against = [&](const txl::Member& m, const std::string& what) {
        for (double b : reals) ExpectComparesAsValues(m, b, what + " against " + std::to_string(b));
        for (int b : ints) ExpectComparesAsValues(m, b, what + " against int " + std::to_string(b));
        ExpectComparesAsValues(m, true, what + " against true");
        ExpectComparesAsValues(m, false, what + " against false");
        EXPECT_EQ(m == "3", Value(m) == Value("3")) << what;
        EXPECT_EQ(m != "", Value(m) != Value("")) << what;
    };
    against(probe[v::gx], "an instance's variable it has no cell for");
    against(keyed[v::gx], "a struct's variable it has no member for");
    const char* const holders[] = {"instance", "struct", "global object"};
    for (size_t n = 0; n < std::size(held); ++n) {
        size_t h = 0;
        for (const txl::Instance& holder : {probe, keyed, txl::Instance(g_GlobalObject)}) {
            holder[v::gx] = held[n];
            against(holder[v::gx], std::string(holders[h++]) + " variable holding value " + std::to_string(n));
        }
    }
    g_GlobalObject->RemoveMember(v::gx.id);
    probe[v::gx] = 1.0;
    EXPECT_TRUE(probe[v::gx] == true);  // a bool compares as its number
    EXPECT_TRUE(probe[v::gx] == 1.0000001);  // within the math epsilon
}

// An instance's field against a number constant is decided as the runtime's three-way comparison
// of the two numbers decides it, for every math epsilon: differences just inside and just past
// it, on both sides, NaN and infinite ones, and an epsilon of zero, below zero or NaN.
TEST(FacadeFields, AFieldAVariableAndAValueAgainstANumberCompareAsTheRuntimesNumbersAtEveryEpsilon) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* probe = world.Create(0, 0, "obj_probe");
    txl::Instance self(probe);
    struct EpsilonRestore {
        double saved = MathEpsilon;
        ~EpsilonRestore() { MathEpsilon = saved; }
    } restore;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double epsilons[] = {1e-5, 0.0, 0.25, 0.5, -0.25, nan, inf};
    const float places[] = {2.0f, 2.25f, 1.75f, 2.5f, 1.5f, 2.0000002f, -2.0f, 0.0f, float(inf), float(-inf), float(nan)};
    const double reals[] = {2.0, 1.75, 2.25, 2.5, 1.5, 1.99999, 2.00001, -2.0, inf, -inf, nan};
    const int ints[] = {2, 1, 3, -2, 0};
    for (double epsilon : epsilons) {
        MathEpsilon = epsilon;
        for (float x : places) {
            self.y = double(x);
            const double a = probe->m_y;
            self[v::gx] = a;  // a user variable's own number cell and a value compare the same way
            const Value held = a;
            auto check = [&](auto b) {
                const int32_t order = Compare_Reals(a, double(b), epsilon);
                const std::string what = "y " + std::to_string(a) + " against " + std::to_string(b) + ", epsilon " +
                                         std::to_string(epsilon);
                EXPECT_EQ(self.y == b, order == 0) << what;
                EXPECT_EQ(self.y != b, order != 0) << what;
                EXPECT_EQ(self.y < b, order < 0) << what;
                EXPECT_EQ(self.y > b, order > 0) << what;
                EXPECT_EQ(self.y <= b, order <= 0) << what;
                EXPECT_EQ(self.y >= b, order >= 0) << what;
                EXPECT_EQ(self.bbox_top < b, Compare_Reals(self.bbox_top.Real(), double(b), epsilon) < 0) << what;
                EXPECT_EQ(self.bbox_top >= b, Compare_Reals(self.bbox_top.Real(), double(b), epsilon) >= 0) << what;
                ExpectComparesAsValues(self.y, b, what);
                EXPECT_EQ(self[v::gx] == b, order == 0) << what;
                EXPECT_EQ(self[v::gx] < b, order < 0) << what;
                EXPECT_EQ(self[v::gx] >= b, order >= 0) << what;
                EXPECT_EQ(held != b, order != 0) << what;
                EXPECT_EQ(held > b, order > 0) << what;
                EXPECT_EQ(held <= b, order <= 0) << what;
            };
            for (double b : reals) check(b);
            for (int b : ints) check(b);
        }
    }
}

namespace {

// One built-in field read every way game code reads it, beside the place the instance stores it.
struct StoredCase {
    const char* name;
    txl::field::Kind kind;
    Value (*read)(const txl::Instance& self);
    double (*real)(const txl::Instance& self);
    void (*compare)(const txl::Instance& self, double b, const std::string& what);
    void (*store)(CInstance* instance, double d);  // the stored type's conversion
    bool isFloat;
};
#define TXL_STORED_CASE(variable, Kind, member)                                                              \
    StoredCase {                                                                                          \
        #variable, txl::field::Kind, [](const txl::Instance& self) { return Value(self.variable); },            \
            [](const txl::Instance& self) { return self.variable.Real(); },                                  \
            [](const txl::Instance& self, double b, const std::string& what) {                            \
                ExpectComparesAsValues(self.variable, b, what);                                              \
                if (std::fabs(b) < 2147483647.0) ExpectComparesAsValues(self.variable, int(b), what + " (int)"); \
                ExpectComparesAsValues(self.variable, b != 0, what + " (bool)");                             \
            },                                                                                            \
            [](CInstance* i, double d) { i->member = decltype(i->member)(d); },                           \
            std::is_same_v<decltype(CInstance::member), float>                                            \
    }
const StoredCase kStoredCases[] = {
    TXL_STORED_CASE(x, X, m_x),
    TXL_STORED_CASE(y, Y, m_y),
    TXL_STORED_CASE(xstart, XStart, m_xStart),
    TXL_STORED_CASE(ystart, YStart, m_yStart),
    TXL_STORED_CASE(xprevious, XPrevious, m_xPrevious),
    TXL_STORED_CASE(yprevious, YPrevious, m_yPrevious),
    TXL_STORED_CASE(hspeed, HSpeed, m_hspeed),
    TXL_STORED_CASE(vspeed, VSpeed, m_vspeed),
    TXL_STORED_CASE(speed, Speed, m_speed),
    TXL_STORED_CASE(direction, Direction, m_direction),
    TXL_STORED_CASE(friction, Friction, m_friction),
    TXL_STORED_CASE(gravity, Gravity, m_gravity),
    TXL_STORED_CASE(gravity_direction, GravityDirection, m_gravityDirection),
    TXL_STORED_CASE(image_index, ImageIndex, m_imageIndex),
    TXL_STORED_CASE(image_speed, ImageSpeed, m_imageSpeed),
    TXL_STORED_CASE(image_xscale, ImageXScale, m_imageXScale),
    TXL_STORED_CASE(image_yscale, ImageYScale, m_imageYScale),
    TXL_STORED_CASE(image_angle, ImageAngle, m_imageAngle),
    TXL_STORED_CASE(image_alpha, ImageAlpha, m_imageAlpha),
    TXL_STORED_CASE(depth, Depth, m_depth),
    TXL_STORED_CASE(sprite_index, SpriteIndex, m_spriteIndex),
    TXL_STORED_CASE(mask_index, MaskIndex, m_maskIndex),
    TXL_STORED_CASE(id, Id, m_id),
    TXL_STORED_CASE(object_index, ObjectIndex, m_objectIndex),
};
#undef TXL_STORED_CASE

std::string BitsOf(const Value& v) { return std::to_string(v.Raw()->kind) + ":" + std::to_string(v.Raw()->i64); }

}  // namespace

// An instance's stored field reads as the library's read of it gives it, the float widened as
// it is stored (no double's digits beyond the float's, a denormal, a signed zero, a NaN); the same
// read of a struct, the global object or nothing reads the built-in's member key there, a double
// no float could hold, and never the bytes where an instance would store the field.
TEST(FacadeFields, AStoredFieldReadsWhatTheLibrarysReadOfItGives) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* probe = world.Create(0, 0, "obj_probe");
    const txl::Instance self(probe);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double floats[] = {0.1, -0.0, 1e-40, 16777217.0, 3.3e38, -2.5, inf, nan};
    const double ints[] = {-1, 0, 7, 2147483647.0, -2147483648.0};
    for (const StoredCase& c : kStoredCases) {
        const double held = c.real(self);  // put back after: the instance's id and indices matter to the runner
        for (double d : c.isFloat ? std::span<const double>(floats) : std::span<const double>(ints)) {
            c.store(probe, d);
            const std::string what = std::string(c.name) + " stored from " + std::to_string(d);
            const Value library = txl::Field_Get(probe, c.kind);
            EXPECT_EQ(BitsOf(c.read(self)), BitsOf(library)) << what;
            EXPECT_EQ(BitsOf(Value(c.real(self))), BitsOf(library)) << what;
            EXPECT_EQ(BitsOf(library), BitsOf(Value(c.isFloat ? double(float(d)) : d))) << what;
            for (double b : {d, double(float(d)), 0.0, 1.0}) c.compare(self, b, what + " against " + std::to_string(b));
        }
        c.store(probe, held);
    }
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    for (QBObjectBase* holder : {object, g_GlobalObject}) {
        const txl::Instance keyed(holder);
        for (const StoredCase& c : kStoredCases) {
            const std::string what = std::string(c.name) + (holder == object ? " of a struct" : " of the global object");
            EXPECT_TRUE(c.read(keyed).IsUndefined()) << what;
            txl::Field_Set(holder, c.kind, Value(0.1));
            EXPECT_EQ(BitsOf(c.read(keyed)), BitsOf(Value(0.1))) << what;
            EXPECT_EQ(c.real(keyed), 0.1) << what;
            for (double b : {0.1, double(0.1f), 0.0}) c.compare(keyed, b, what + " against " + std::to_string(b));
        }
    }
    const txl::Instance none;
    for (const StoredCase& c : kStoredCases) {
        EXPECT_TRUE(c.read(none).IsUndefined()) << c.name << " of nothing";
        c.compare(none, 0.0, std::string(c.name) + " of nothing");
    }
    for (const StoredCase& c : kStoredCases) g_GlobalObject->RemoveMember(Variable_BuiltIn_Find(c.name));
}

// Game code reads its own fields around its own moves and the other's fields: an instance, or a
// struct as other.
TXL_EVENT(obj_probe, Other_11) {
    L(1); self[v::seen] = self.x;
    L(2); self.x += 0.1;
    L(3); self[v::value] = self.x;
    L(4); self.hspeed = 3;
    L(5); self.vspeed = 4;
    L(6); self[v::hp] = self.speed;
    L(7); self[v::gx] = other.x + other.y;
    L(8); self[v::order] = self.x < other.x;
}

// A read after the instance's own write sees the stored value the setter left (the float it
// rounded to, a speed the setter derived); other is read as whatever object it is.
TEST(FacadeFields, AFieldReadAfterAMoveInTheSameEventSeesWhatTheSetterStored) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* probe = world.Create(10.3f, 20, "obj_probe");
    CInstance* second = world.Create(1.7f, 2.9f, "obj_probe");
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    txl::Field_Set(object, txl::field::X, Value(100.1));
    txl::Field_Set(object, txl::field::Y, Value(0.2));
    struct Case {
        const char* what;
        QBObjectBase* other;
        double otherSum;
        bool xBelowOthers;
    } cases[] = {
        {"another instance", second, double(1.7f) + double(2.9f), false},
        {"a struct", object, 100.1 + 0.2, true},
    };
    const txl::Instance self(probe);
    for (const Case& c : cases) {
        probe->SetPosition(10.3f, 20);
        const float moved = float(double(10.3f) + 0.1);
        txl_Object_obj_probe_Other_11(probe, c.other);
        EXPECT_EQ(Value(self[v::seen]).Real(), double(10.3f)) << c.what;
        EXPECT_EQ(Value(self[v::value]).Real(), double(moved)) << c.what;
        EXPECT_EQ(Value(self[v::hp]).Real(), 5) << c.what;
        EXPECT_EQ(Value(self[v::gx]).Real(), c.otherSum) << c.what;
        EXPECT_EQ(Value(self[v::order]).Truthy(), c.xBelowOthers) << c.what;
    }
}

// A built-in updated by a user variable is updated by the variable's value: its number when the
// cell holds one, the runtime's operators otherwise, through the instance's setter either way.
TEST(FacadeFields, AnUpdateByAUserVariableIsTheUpdateByItsValue) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* probe = world.Create(10, 20, "obj_probe");
    CInstance* twin = world.Create(10, 20, "obj_probe");
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    struct Case {
        const char* what;
        Value operand;
        txl::Compound op;
        bool boxDirty;
    } cases[] = {
        {"a number", Value(2.5), txl::Compound::Add, true},
        {"zero moves nothing", Value(0.0), txl::Compound::Sub, false},
        {"a bool", Value(true), txl::Compound::Mul, false},
        {"a 64-bit whole number", txl::Int64(4), txl::Compound::Div, true},
        {"a negative number", Value(-1.5), txl::Compound::Mul, true},
    };
    auto update = [](auto& field, txl::Compound op, const auto& operand) {
        switch (op) {
            case txl::Compound::Add: field += operand; break;
            case txl::Compound::Sub: field -= operand; break;
            case txl::Compound::Mul: field *= operand; break;
            case txl::Compound::Div: field /= operand; break;
        }
    };
    txl::Instance self(probe), other(twin), keyed(object);
    for (const Case& c : cases) {
        for (QBObjectBase* holder : {static_cast<QBObjectBase*>(probe), object})
            Variable_SetOnObject(holder, v::gx.id, ARRAY_INDEX_NONE, c.operand.Raw());
        probe->m_instFlags &= ~INSTANCE_BBOX_DIRTY;
        update(self.x, c.op, self[v::gx]);
        update(other.x, c.op, c.operand);  // the same update by the value
        EXPECT_EQ(probe->m_x, twin->m_x) << c.what;
        EXPECT_EQ(bool(probe->m_instFlags & INSTANCE_BBOX_DIRTY), c.boxDirty) << c.what;
        update(self.y, c.op, keyed[v::gx]);  // a struct's variable
        update(other.y, c.op, c.operand);
        EXPECT_EQ(probe->m_y, twin->m_y) << c.what;
        keyed.x = 6;
        update(keyed.x, c.op, keyed[v::gx]);  // a struct's member key, by its own variable
        Value expected(6);
        update(expected, c.op, c.operand);
        EXPECT_EQ(Value(keyed.x).Real(), expected.Real()) << c.what;
    }
    // The speed follows its components.
    self[v::gx] = 3.0;
    self.hspeed += self[v::gx];
    self[v::gx] = 4.0;
    self.vspeed += self[v::gx];
    EXPECT_FLOAT_EQ(probe->m_speed, 5);
    // A text operand takes the runtime's operators: the same answer as by its value.
    txl::Frame frame("test", probe, nullptr);
    self[v::gx] = "a";
    auto message = [&](auto&& operand) {
        try {
            self.x += operand;
        } catch (const QBTXLException& e) {
            g_ErrorOccurred = false;
            return std::string(e.Message());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(self[v::gx]), message(Value("a")));
    probe->RemoveMember(v::gx.id);
    object->RemoveMember(v::gx.id);
}

TEST(FacadeFields, AnElementReadPastTheEndIsTheRuntimesIndexError) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* probe = world.Create(0, 0, "obj_probe");
    txl::Frame frame("test", probe, nullptr);
    txl::Instance self(probe);
    self[v::gx][1] = 7;  // grows to two elements
    EXPECT_EQ(Value(self[v::gx][0]).Real(), 0);
    EXPECT_EQ(Value(self[v::gx][1]).Real(), 7);
    try {
        (void)Value(self[v::gx][5]);
        ADD_FAILURE() << "a read past the end gave a value";
    } catch (const QBTXLException& e) {
        EXPECT_NE(std::string(e.Message()).find("Variable Index [5] out of range [2]"), std::string::npos) << e.Message();
    }
    g_ErrorOccurred = false;
    // The report is spent: a later read in range raises nothing.
    EXPECT_EQ(Value(self[v::gx][1]).Real(), 7);
}

namespace {

enum class MemberOp { Assign, SetNumber, AddNumber, AddValue, SubValue, MulValue, DivNumber, AddMember, DivMember, AddItself };

// What the runtime's own operators make of a start value and an operand.
RValue RuntimeResult(const RValue& start, MemberOp op, const Value& operand) {
    RValue r;
    RValue_InitUndefined(&r);
    r.flags = 0;
    RValue_Copy(&r, op == MemberOp::Assign || op == MemberOp::SetNumber ? operand.Raw() : &start);
    switch (op) {
        case MemberOp::Assign:
        case MemberOp::SetNumber: break;
        case MemberOp::AddNumber:
        case MemberOp::AddValue: RValue_AddValue(&r, operand.Raw()); break;
        case MemberOp::SubValue: RValue_SubValue(&r, operand.Raw()); break;
        case MemberOp::MulValue: RValue_MulValue(&r, operand.Raw()); break;
        case MemberOp::DivNumber:
        case MemberOp::DivMember: RValue_DivValue(&r, operand.Raw()); break;
        case MemberOp::AddMember: RValue_AddValue(&r, operand.Raw()); break;
        case MemberOp::AddItself: RValue_AddValue(&r, &start); break;
    }
    return r;
}

void ApplyThroughFacade(QBObjectBase* holder, MemberOp op, const Value& operand) {
    txl::Member m = txl::Instance{holder}[v::gx];
    switch (op) {
        case MemberOp::Assign: m = operand; break;
        case MemberOp::SetNumber: m = operand.Real(); break;
        case MemberOp::AddNumber: m += operand.Real(); break;
        case MemberOp::AddValue: m += operand; break;
        case MemberOp::SubValue: m -= operand; break;
        case MemberOp::MulValue: m *= operand; break;
        case MemberOp::DivNumber: m /= operand.Real(); break;
        case MemberOp::AddMember:
        case MemberOp::DivMember: {
            // The operand in a variable of its own (v::hp) on the same holder.
            const txl::Member held = txl::Instance{holder}[v::hp];
            Variable_SetOnObject(holder, v::hp.id, ARRAY_INDEX_NONE, operand.Raw());
            if (op == MemberOp::AddMember)
                m += held;
            else
                m /= held;
            holder->RemoveMember(v::hp.id);
            break;
        }
        case MemberOp::AddItself: m += m; break;
    }
}

// Which of a test's three holders a case ran on, for its messages.
std::string HolderName(const QBObjectBase* holder, const QBObjectBase* probe, const QBObjectBase* object) {
    return holder == object ? "struct" : holder == probe ? "instance" : "global";
}

// The cell a member case starts from, put on the holder as v::gx: none, a value of each kind, or
// an array. The caller frees what it returns.
enum class Start { None, Number, NumberWithFlags, Bool, Int64, Text, Undefined, Array };
RValue PutStart(QBObjectBase* holder, Start start) {
    holder->RemoveMember(v::gx.id);
    RValue cell;
    RValue_InitUndefined(&cell);
    cell.flags = 0;
    switch (start) {
        case Start::None:
        case Start::Undefined:
        case Start::Array: break;
        case Start::Number: RValue_InitReal(&cell, 2.5); break;
        case Start::NumberWithFlags:
            RValue_InitReal(&cell, 2.5);
            cell.flags = MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE;
            break;
        case Start::Bool: RValue_InitBool(&cell, true); break;
        case Start::Int64: RValue_InitInt64(&cell, 7); break;
        case Start::Text: RValue_SetString(&cell, "a"); break;
    }
    if (start == Start::Array)
        txl::Instance{holder}[v::gx][1] = 7;
    else if (start != Start::None)
        Variable_SetOnObject(holder, v::gx.id, ARRAY_INDEX_NONE, &cell);
    return cell;
}

// The runtime's read of variable `id` on `reader`, undefined where it finds nothing set; the
// caller frees it.
RValue RuntimesRead(QBObjectBase* reader, int32_t id) {
    RValue expected;
    RValue_InitUndefined(&expected);
    if (!Variable_GetOnObject(reader, id, ARRAY_INDEX_NONE, &expected, false, false) ||
        RValue_Kind(&expected) == KIND_UNSET) {
        RValue_Free(&expected);
        RValue_InitUndefined(&expected);
    }
    return expected;
}

// `got` is what the runtime's read gave: the same kind, attribute flags and payload.
void ExpectAsTheRuntimesRead(const Value& got, const RValue& expected, const std::string& what) {
    EXPECT_EQ(RValue_Kind(got.Raw()), RValue_Kind(&expected)) << what;
    if (RValue_Kind(&expected) != KIND_UNDEFINED) {
        EXPECT_EQ(got.Raw()->flags, expected.flags) << what;
        EXPECT_EQ(got.Raw()->i64, expected.i64) << what;  // the same payload, a reference included
    }
}

// The façade's read of v::gx on `reader` gives what the runtime's read gives.
void ExpectGxReadsAsTheRuntime(QBObjectBase* reader, const std::string& what) {
    RValue expected = RuntimesRead(reader, v::gx.id);
    ExpectAsTheRuntimesRead(txl::Instance{reader}[v::gx], expected, what);
    RValue_Free(&expected);
}

}  // namespace

// A user variable written or updated through the façade holds what the runtime's read, operator
// and write would leave in its cell: the same kind, attribute flags and payload, on an instance,
// a struct and the global object, whatever the cell held before (or none at all).
TEST(FacadeMembers, WritesAndCompoundUpdatesLeaveTheRuntimesCell) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* probe = world.Create(0, 0, "obj_probe");
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    const int32_t id = v::gx.id;
    struct Case {
        Start start;
        MemberOp op;
        Value operand;
    } cases[] = {
        {Start::Number, MemberOp::AddNumber, 3.0},
        {Start::NumberWithFlags, MemberOp::AddNumber, 3.0},
        {Start::NumberWithFlags, MemberOp::SubValue, 0.5},
        {Start::Number, MemberOp::MulValue, true},
        {Start::Number, MemberOp::DivNumber, 0.0},
        {Start::Bool, MemberOp::AddNumber, 1.0},
        {Start::Int64, MemberOp::AddValue, 1.0},
        {Start::Int64, MemberOp::AddNumber, 1.0},
        {Start::Bool, MemberOp::SubValue, 2.0},
        {Start::NumberWithFlags, MemberOp::DivMember, 4.0},
        {Start::Number, MemberOp::MulValue, txl::Int64(3)},
        {Start::Text, MemberOp::AddValue, "b"},
        {Start::Number, MemberOp::Assign, "text"},
        {Start::Text, MemberOp::Assign, 3.0},
        {Start::None, MemberOp::Assign, 3.0},
        {Start::Undefined, MemberOp::Assign, true},
        {Start::NumberWithFlags, MemberOp::Assign, 9.0},
        {Start::NumberWithFlags, MemberOp::SetNumber, 9.0},
        {Start::Bool, MemberOp::SetNumber, 0.5},
        {Start::Int64, MemberOp::SetNumber, -1.0},
        {Start::Text, MemberOp::SetNumber, 3.0},
        {Start::None, MemberOp::SetNumber, 3.0},
        {Start::Undefined, MemberOp::SetNumber, 3.0},
        {Start::Array, MemberOp::SetNumber, 4.0},
        {Start::Array, MemberOp::Assign, 4.0},
        {Start::Number, MemberOp::AddMember, 3.0},
        {Start::NumberWithFlags, MemberOp::AddMember, 0.5},
        {Start::Number, MemberOp::DivMember, 0.0},
        {Start::Number, MemberOp::AddMember, true},
        {Start::Bool, MemberOp::AddMember, 1.0},
        {Start::Int64, MemberOp::DivMember, 2.0},
        {Start::Text, MemberOp::AddMember, "b"},
        {Start::Number, MemberOp::AddItself, 0.0},
        {Start::NumberWithFlags, MemberOp::AddItself, 0.0},
        {Start::Int64, MemberOp::AddItself, 0.0},
    };
    for (QBObjectBase* holder : {static_cast<QBObjectBase*>(probe), object, g_GlobalObject}) {
        for (size_t n = 0; n < std::size(cases); ++n) {
            const Case& c = cases[n];
            const std::string what = HolderName(holder, probe, object) + " case " + std::to_string(n);
            RValue start = PutStart(holder, c.start);
            RValue expected = RuntimeResult(start, c.op, c.operand);
            ApplyThroughFacade(holder, c.op, c.operand);
            const RValue* cell = holder->FindMember(id);
            ASSERT_NE(cell, nullptr) << what;
            EXPECT_EQ(RValue_Kind(cell), RValue_Kind(&expected)) << what;
            EXPECT_EQ(cell->flags, expected.flags) << what;
            if (RValue_Kind(&expected) == KIND_STRING)
                EXPECT_STREQ(RValue_GetString(cell), RValue_GetString(&expected)) << what;
            else
                EXPECT_EQ(cell->i64, expected.i64) << what;
            RValue_Free(&expected);
            RValue_Free(&start);
        }
        holder->RemoveMember(id);
    }
}

// A user variable read through the façade is what the runtime's read gives: kind, attribute flags
// and payload, a counted reference shared, and undefined where the object has no such variable.
TEST(FacadeMembers, ReadsGiveTheRuntimesValue) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* probe = world.Create(0, 0, "obj_probe");
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    const int32_t id = v::gx.id;
    const Start starts[] = {Start::None, Start::Number, Start::NumberWithFlags, Start::Bool,
                            Start::Int64, Start::Text,   Start::Undefined,       Start::Array};
    for (QBObjectBase* holder : {static_cast<QBObjectBase*>(probe), object, g_GlobalObject}) {
        for (Start start : starts) {
            const std::string what = HolderName(holder, probe, object) + " start " + std::to_string(int(start));
            RValue cell = PutStart(holder, start);
            ExpectGxReadsAsTheRuntime(holder, what);
            RValue_Free(&cell);
        }
        holder->RemoveMember(id);
    }
}

// A struct reads a member it lacks from its prototype chain as the runtime does: the nearest
// holder's value (a prototype's own one shadowing its prototype's, the struct's own one shadowing
// both, set or not), whatever that cell holds, and undefined when no one up the chain has it.
TEST(FacadeMembers, AMemberOnlyAPrototypeHoldsReadsAsTheRuntimeReadsIt) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    QBObjectBase* near = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    QBObjectBase* far = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    object->SetPrototype(near);
    near->SetPrototype(far);
    const int32_t id = v::gx.id;
    const Start starts[] = {Start::None, Start::Number, Start::NumberWithFlags, Start::Bool,
                            Start::Int64, Start::Text,   Start::Undefined,       Start::Array};
    for (QBObjectBase* holder : {far, near, object}) {
        for (Start start : starts) {
            for (Start farStart : {Start::None, Start::Text}) {
                const std::string what = std::string(holder == far ? "far" : holder == near ? "near" : "own") +
                                         " start " + std::to_string(int(start)) + " far " + std::to_string(int(farStart));
                RValue farCell = holder == far ? RValue{} : PutStart(far, farStart);
                RValue cell = PutStart(holder, start);
                ExpectGxReadsAsTheRuntime(object, what);
                RValue_Free(&cell);
                if (holder != far) RValue_Free(&farCell);
                for (QBObjectBase* each : {far, near, object}) each->RemoveMember(id);
            }
        }
    }
}

// An instance reads a variable it gains only later (its index then grows to hold it) as the
// runtime does: undefined before, the value after, and each instance its own cell. A reference
// made before the instance is destroyed reads what the runtime's read gives then.
TEST(FacadeMembers, AVariableGainedLaterAndAnInstanceDestroyedReadAsTheRuntimeReads) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* probe = world.Create(0, 0, "obj_probe");
    CInstance* second = world.Create(0, 0, "obj_probe");
    const txl::Member order = txl::Instance(probe)[v::order];
    auto expectRuntimesRead = [&](QBObjectBase* holder, const std::string& what) {
        RValue expected = RuntimesRead(holder, v::order.id);
        const txl::Member m = txl::Instance(holder)[v::order];
        ExpectAsTheRuntimesRead(m, expected, what);
        EXPECT_EQ(m.OwnNumber() != nullptr, RValue_Kind(&expected) == KIND_NUMBER) << what;
        for (double b : {4.5, 0.0}) ExpectComparesAsValues(m, b, what + " against " + std::to_string(b));
        RValue_Free(&expected);
    };
    expectRuntimesRead(probe, "before the variable");
    // Other variables first, so that the probe's index has grown before the variable joins it.
    const txl::Instance self(probe), another(second);
    self[v::seen] = 1;
    self[v::gx] = "text";
    self[v::order].Set(4.5);
    expectRuntimesRead(probe, "after the variable");
    expectRuntimesRead(second, "another instance");
    EXPECT_TRUE(order == 4.5);
    another[v::order] = true;
    expectRuntimesRead(second, "another instance's own");
    CInstance_Destroy(probe);
    expectRuntimesRead(probe, "destroyed");
}

// A compound update changes the cell of the instance it names alone, a variable the instance gained
// after its index grew included, and an operand on another instance is read from that instance.
TEST(FacadeMembers, ACompoundUpdateChangesOnlyTheCellOfTheInstanceItNames) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* probe = world.Create(0, 0, "obj_probe");
    CInstance* second = world.Create(0, 0, "obj_probe");
    const txl::Instance self(probe), another(second);
    // Other variables first, so that the probe's index has grown before the variable joins it.
    self[v::seen] = 1;
    self[v::gx] = "text";
    self[v::order] = 1.5;
    another[v::order] = 10;
    struct Case {
        const char* what;
        void (*update)(txl::Instance self, txl::Instance another);
        double self, another;
    } cases[] = {
        {"by a number", [](txl::Instance s, txl::Instance) { s[v::order] += 2.0; }, 3.5, 10},
        {"by the other's variable", [](txl::Instance s, txl::Instance a) { s[v::order] *= a[v::order]; }, 35, 10},
        {"the other's, by self's", [](txl::Instance s, txl::Instance a) { a[v::order] -= s[v::order]; }, 35, -25},
        {"the other's, by a value", [](txl::Instance, txl::Instance a) { a[v::order] /= Value(5); }, 35, -5},
        {"through the other's target", [](txl::Instance s, txl::Instance a) { txl::Of(a)[v::order] += s[v::order]; }, 35, 30},
    };
    for (const Case& c : cases) {
        c.update(self, another);
        for (auto [holder, expected] : {std::pair{probe, c.self}, std::pair{second, c.another}}) {
            const RValue* cell = holder->FindMember(v::order.id);
            ASSERT_NE(cell, nullptr) << c.what;
            EXPECT_EQ(RValue_Kind(cell), KIND_NUMBER) << c.what;
            EXPECT_EQ(cell->flags, 0u) << c.what;
            EXPECT_EQ(cell->real, expected) << c.what;
        }
    }
    EXPECT_STREQ(RValue_GetString(probe->FindMember(v::gx.id)), "text");
    EXPECT_EQ(probe->FindMember(v::seen.id)->real, 1);
    EXPECT_EQ(second->FindMember(v::gx.id), nullptr);
}

// Cells the game's writes do not make (a number or bool with attribute flags, an array) compare
// as their reads do too, and a comparison leaves the index error's state as the read leaves it.
TEST(FacadeVariables, ACellAsTheRuntimeHoldsItComparesAsItsRead) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* probe = world.Create(0, 0, "obj_probe");
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    for (QBObjectBase* holder : {static_cast<QBObjectBase*>(probe), object, g_GlobalObject}) {
        for (Start start : {Start::NumberWithFlags, Start::Bool}) {
            RValue cell = PutStart(holder, start);
            const txl::Member m = txl::Instance(holder)[v::gx];
            const std::string what = HolderName(holder, probe, object) + " start " + std::to_string(int(start));
            for (double b : {2.5, 1.0, 0.0}) ExpectComparesAsValues(m, b, what + " against " + std::to_string(b));
            for (int b : {2, 1}) ExpectComparesAsValues(m, b, what + " against int " + std::to_string(b));
            ExpectComparesAsValues(m, true, what + " against true");
            RValue_Free(&cell);
        }
        // An array equals no number (ordering one against a number is the runtime's error).
        RValue cell = PutStart(holder, Start::Array);
        const txl::Member m = txl::Instance(holder)[v::gx];
        EXPECT_EQ(m == 1, Value(m) == Value(1)) << HolderName(holder, probe, object);
        EXPECT_EQ(m != true, Value(m) != Value(true)) << HolderName(holder, probe, object);
        EXPECT_EQ(m == 0.0, Value(m) == Value(0.0)) << HolderName(holder, probe, object);
        RValue_Free(&cell);
        holder->RemoveMember(v::gx.id);
    }
    txl::Instance self(probe);
    self[v::gx] = 2.0;
    g_IndexError.set = true;
    EXPECT_TRUE(self[v::gx] > 1);
    EXPECT_FALSE(g_IndexError.set);
}

namespace {
// The text of the runtime error a read raises ("" for none); the error is spent afterwards.
template <class F>
std::string ErrorOf(F read) {
    std::string error;
    try {
        read();
    } catch (const QBTXLException& e) {
        error = e.Message();
    }
    g_ErrorOccurred = false;
    return error;
}

// Reads of array elements by a probe instance's code, off the probe and off a struct.
class FacadeArrayReads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        probe = world.Create(0, 0, "obj_probe");
        frame.emplace("test", probe, nullptr);
        object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    }
    TestWorld world{ScopeObjects()};
    CInstance* probe = nullptr;
    std::optional<txl::Frame> frame;
    QBObjectBase* object = nullptr;
};
}  // namespace

// A whole-array read gives each element as its own read would, and where that read fails, the
// same error after the same elements: on a struct's own array (the direct way) and elsewhere.
TEST_F(FacadeArrayReads, AnArrayReadIsEachElementsRead) {
    struct Case {
        const char* name;
        std::vector<Value> elements;  // empty: gx is the number 5, no array
        int first, count;
    };
    const Case cases[] = {
        {"numbers", {1.5, -2, 0.1}, 0, 3},
        {"a run inside", {1, 2, 3, 4}, 1, 2},
        {"a bool and a whole number", {true, txl::Int64(6), 3}, 0, 3},
        {"text in the middle", {1, "a", 3}, 0, 3},
        {"past the end", {1, 2}, 0, 4},
        {"before the start", {1, 2}, -1, 2},
        {"no array", {}, 0, 2},
    };
    for (QBObjectBase* holder : {object, static_cast<QBObjectBase*>(probe)}) {
        txl::Instance self(holder);
        for (const Case& c : cases) {
            const std::string what = std::string(c.name) + (holder == object ? " on a struct" : " on an instance");
            if (c.elements.empty()) self[v::gx] = 5;
            for (size_t k = 0; k < c.elements.size(); ++k) self[v::gx][Value(double(k))] = c.elements[k];
            // Element by element until the first error: the numbers read and the error's text.
            std::vector<double> expected;
            const std::string error = ErrorOf([&] {
                for (int i = 0; i < c.count; ++i) expected.push_back(Value(self[v::gx][c.first + i]).Real());
            });
            std::vector<double> out(size_t(c.count), -99);
            EXPECT_EQ(ErrorOf([&] { self[v::gx].ReadNumbers(c.first, c.count, out.data()); }), error) << what;
            for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(out[i], expected[i]) << what << " " << i;
            holder->RemoveMember(v::gx.id);
        }
    }
}

// What gx holds, element by element: each one's kind and its number or text.
std::string ArrayShape(QBObjectBase* holder) {
    const RValue* cell = holder->OwnCell(v::gx.id);
    if (RValue_Kind(cell) != KIND_ARRAY) return std::string("not an array: ") + RValue_KindName(cell);
    std::string shape;
    for (int32_t i = 0; i < RValueArray_Length(cell->arr); ++i) {
        const RValue* element = RValueArray_Item(cell->arr, i);
        shape += std::string(RValue_KindName(element)) + " ";
        if (RValue_Kind(element) == KIND_STRING) shape += RValue_GetString(element);
        else if (RValue_Kind(element) != KIND_UNDEFINED) shape += std::to_string(element->real);
        shape += "; ";
    }
    return shape;
}

// A run write leaves the array as the element writes leave it, one after the other, and where a
// write fails, the same error after the same writes: plain numbers into numbers (the direct way),
// text into a number and a number over text (the general write), past the end, before the start,
// onto a variable that holds no array; on a struct and on an instance.
TEST_F(FacadeArrayReads, ARunWriteIsEachElementsWrite) {
    struct Case {
        const char* name;
        std::vector<Value> elements;  // empty: gx is the number 5, no array
        int first;
        std::vector<Value> values;
    };
    const Case cases[] = {
        {"numbers", {1.5, -2, 0.1, 4}, 1, {7, 8.5}},
        {"a bool and a whole number", {1, 2, 3}, 0, {true, txl::Int64(6), 3}},
        {"text among the numbers", {1, 2, 3}, 0, {9, "a", 10}},
        {"numbers over text", {1, "b", 3}, 0, {4, 5, 6}},
        {"past the end", {1, 2}, 1, {3, 4, 5}},
        {"before the start", {1, 2}, -1, {3, 4}},
        {"no array", {}, 0, {1, 2}},
    };
    for (QBObjectBase* holder : {object, static_cast<QBObjectBase*>(probe)}) {
        txl::Instance self(holder);
        auto setUp = [&](const Case& c) {
            holder->RemoveMember(v::gx.id);
            if (c.elements.empty()) self[v::gx] = 5;
            for (size_t k = 0; k < c.elements.size(); ++k) self[v::gx][Value(double(k))] = c.elements[k];
        };
        for (const Case& c : cases) {
            const std::string what = std::string(c.name) + (holder == object ? " on a struct" : " on an instance");
            setUp(c);
            const std::string error = ErrorOf([&] {
                for (size_t k = 0; k < c.values.size(); ++k) self[v::gx][Value(double(c.first + int(k)))] = c.values[k];
            });
            const std::string expected = ArrayShape(holder);
            setUp(c);
            const std::vector<Value>& values = c.values;
            EXPECT_EQ(ErrorOf([&] {
                          switch (values.size()) {
                              case 2: return self[v::gx].WriteElements(c.first, {values[0], values[1]});
                              default: return self[v::gx].WriteElements(c.first, {values[0], values[1], values[2]});
                          }
                      }),
                      error)
                << what;
            EXPECT_EQ(ArrayShape(holder), expected) << what;
            holder->RemoveMember(v::gx.id);
        }
    }
}

// An element read gives what the runtime's element read gives: kind, flags and payload, a counted
// reference taken once, the array claimed for the reading self as that read claims it, and the
// same error for an index outside the array; on a struct, an instance and the global object.
TEST_F(FacadeArrayReads, AnElementReadIsTheRuntimesElementRead) {
    QBObjectBase* record = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    enum class Element { Number, Text, Struct, Array, Undefined };
    struct Case {
        const char* name;
        Element element;
        int index;  // the element is put at 1
    } cases[] = {
        {"a number", Element::Number, 1},          {"a text", Element::Text, 1},
        {"a struct", Element::Struct, 1},          {"an array", Element::Array, 1},
        {"undefined", Element::Undefined, 1},      {"the element before it", Element::Text, 0},
        {"past the end", Element::Number, 2},      {"before the start", Element::Number, -1},
    };
    // What a counted reference's count stands at (0: no counted reference).
    auto count = [](const RValue& v) {
        if (RValue_Kind(&v) == KIND_STRING && v.str) return v.str->refCount;
        if (RValue_Kind(&v) == KIND_ARRAY && v.arr) return v.arr->refCount;
        return 0;
    };
    for (QBObjectBase* holder : {object, static_cast<QBObjectBase*>(probe), g_GlobalObject}) {
        txl::Instance self(holder);
        for (const Case& c : cases) {
            const std::string what = std::string(c.name) + " on the " + HolderName(holder, probe, object);
            RValue put;
            RValue_InitUndefined(&put);
            put.flags = 0;
            switch (c.element) {
                case Element::Number: RValue_InitReal(&put, 4.5); break;
                case Element::Text: RValue_SetString(&put, "leaf"); break;
                case Element::Struct: RValue_InitObject(&put, record); break;
                case Element::Array: Array_GetForWrite(&put, 0); break;
                case Element::Undefined: break;
            }
            holder->RemoveMember(v::gx.id);
            self[v::gx][0] = "stem";
            Variable_SetOnObject(holder, v::gx.id, 1, &put);
            RValue_Free(&put);
            RValueArray* array = holder->FindMember(v::gx.id)->arr;
            array->owner = nullptr;
            // The runtime's element read, reporting as the façade's read reports.
            RValue expected;
            RValue_InitUndefined(&expected);
            const std::string error = ErrorOf([&] {
                g_IndexError.set = false;
                if (!Variable_GetOnObject(holder, v::gx.id, c.index, &expected, false, false) && g_IndexError.set) {
                    g_IndexError.set = false;
                    Error_Report("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", g_IndexError.index, g_IndexError.length,
                                 holder == probe ? probe->m_objectIndex : -1, v::gx.id, v::gx.id, c.index);
                }
            });
            QBObjectBase* const claimed = array->owner;
            const int counted = count(expected);
            array->owner = nullptr;
            Value got;
            EXPECT_EQ(ErrorOf([&] { got = self[v::gx][c.index]; }), error) << what;
            EXPECT_EQ(array->owner, claimed) << what;
            if (error.empty()) {
                EXPECT_EQ(RValue_Kind(got.Raw()), RValue_Kind(&expected)) << what;
                EXPECT_EQ(got.Raw()->flags, expected.flags) << what;
                EXPECT_EQ(got.Raw()->i64, expected.i64) << what;
                // Both reads hold the reference now: one count more than the first read left.
                if (counted) EXPECT_EQ(count(*got.Raw()), counted + 1) << what;
            }
            RValue_Free(&expected);
            holder->RemoveMember(v::gx.id);
        }
    }
}

// A group's reads and writes are each variable's own read and write, on structs made alike (one
// layout, whose places the group keeps), in another order, with a member missing or holding
// other kinds, on an instance and on nothing; a write that adds a member is read back after it.
TEST_F(FacadeArrayReads, AMemberGroupReadsAndWritesAsEachVariable) {
    static const txl::MemberGroup group{&v::gx, &v::hp, &v::value};
    const txl::VariableName* const names[] = {&v::gx, &v::hp, &v::value};
    struct Case {
        const char* name;
        std::vector<std::pair<int, Value>> members;  // name, value, in the order they are added
    };
    const Case cases[] = {
        {"made in order", {{0, 1.5}, {1, 2}, {2, 3}}},
        {"made alike", {{0, 4}, {1, -5}, {2, 6}}},
        {"in another order", {{2, 7}, {0, 8}, {1, 9}}},
        {"one missing", {{0, 1}, {2, 3}}},
        {"a text, a bool and undefined", {{0, "a"}, {1, true}, {2, Value()}}},
    };
    auto bits = [](const Value& v) { return std::string(reinterpret_cast<const char*>(v.Raw()), sizeof(RValue)); };
    auto make = [&](const Case& c, QBObjectBase* holder) {
        for (const auto& [k, value] : c.members) txl::Instance{holder}[*names[k]] = value;
    };
    for (const bool onInstance : {false, true})
        for (const Case& c : cases) {
            const std::string what = std::string(c.name) + (onInstance ? " on an instance" : " on a struct");
            QBObjectBase* mine = onInstance ? static_cast<QBObjectBase*>(world.Create(0, 0, "obj_probe"))
                                            : QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
            QBObjectBase* twin = onInstance ? static_cast<QBObjectBase*>(world.Create(0, 0, "obj_probe"))
                                            : QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
            make(c, mine);
            make(c, twin);
            txl::MemberCells cells = group.Of(txl::Instance(mine));
            const txl::Instance other(twin);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(bits(cells.Get(k)), bits(other[*names[k]])) << what << " " << k;
                double got = -99, expected = -99;
                const std::string error = ErrorOf([&] { expected = Value(other[*names[k]]).Real(); });
                EXPECT_EQ(ErrorOf([&] { got = cells.Number(k); }), error) << what << " " << k;
                EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected))) << what << " " << k;
            }
            for (int k = 0; k < 3; ++k) {
                cells.Set(k, 10 + k);
                other[*names[k]].Set(10 + k);
            }
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(bits(Value(txl::Instance{mine}[*names[k]])), bits(other[*names[k]])) << what << " " << k;
                EXPECT_EQ(cells.Number(k), 10 + k) << what << " " << k;
            }
        }
    txl::MemberCells nothing = group.Of(txl::Instance(nullptr));
    EXPECT_TRUE(nothing.Get(0).IsUndefined());
    nothing.Set(0, 1);
    EXPECT_TRUE(nothing.Get(0).IsUndefined());

    // An element through the group's cell is the element's read, and outside the array its error.
    const txl::Instance holder{QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false)};
    holder[v::gx][Value(0.0)] = 1.5;
    holder[v::gx][Value(1.0)] = "a";
    const txl::MemberCells cells = group.Of(holder);
    for (const double index : {0.0, 1.0, 1.7, 2.0, -1.0}) {
        std::string expected, got;
        const std::string error = ErrorOf([&] { expected = bits(holder[v::gx][index]); });
        EXPECT_EQ(ErrorOf([&] { got = bits(cells.ElementAt(0, index)); }), error) << index;
        EXPECT_EQ(got, expected) << index;
    }
    // The object an element holds, and nothing for any other element, as the instance of its read.
    holder[v::gx][Value(2.0)] = txl::ValueOf(txl::Instance{QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false)});
    for (const double index : {0.0, 1.0, 2.0, 3.0}) {
        QBObjectBase *expected = nullptr, *got = nullptr;
        const std::string error = ErrorOf([&] { expected = txl::AsInstance(cells.ElementAt(0, index)).Object(); });
        EXPECT_EQ(ErrorOf([&] { got = cells.ObjectAt(0, index).Object(); }), error) << index;
        EXPECT_EQ(got, expected) << index;
        if (index == 2.0) EXPECT_NE(got, nullptr);
    }
}

// Writes with effects past the field go through the runtime's setters: a new depth moves the
// instance to a layer of that depth at the step's end, and -1 counts as true for visible.
TEST(FacadeFields, ADepthWrittenMovesTheInstanceToALayerOfThatDepth) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* a = world.Create(0, 0, "obj_probe");
    CInstance* b = world.Create(0, 0, "obj_probe");  // not alone on its layer: it must move
    {
        txl::Frame frame("test", a, nullptr);
        txl::Instance self(a);
        self.depth = 50;
        self.visible = false;
        self.visible = -1;
        EXPECT_TRUE(Value(self.visible).Truthy());
    }
    world.Step(1);
    CRoom* room = Run_GetCurrentRoom();
    ASSERT_NE(room, nullptr);
    const CLayer* layerA = Layer_FindById(room, a->m_layer);
    const CLayer* layerB = Layer_FindById(room, b->m_layer);
    ASSERT_NE(layerA, nullptr);
    ASSERT_NE(layerB, nullptr);
    EXPECT_EQ(layerA->depth, 50);
    EXPECT_NE(layerB->depth, 50);
    EXPECT_EQ(a->m_depth, 50);
}

// Several arguments go in one braced list: evaluated left to right, as script code does; a
// call with several plain arguments, whose order C++ leaves open, does not compile.
template <typename F, typename... A>
concept CallableWith = requires(const F& f, const A&... a) { f(a...); };
static_assert(!CallableWith<txl::Builtin, Value, Value>);
static_assert(!CallableWith<txl::Script, Value, Value>);
static_assert(CallableWith<txl::Builtin, Value> && CallableWith<txl::Script, Value>);
static_assert(CallableWith<txl::Builtin, txl::Arguments> && CallableWith<txl::Script, txl::Arguments>);
static_assert(sizeof(txl::Instance) == sizeof(void*));

TEST(FacadeCalls, BracedArgumentsRunLeftToRight) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* orderer = world.Create(0, 0, "obj_orderer");
    world.RunEvent(orderer, EVENT_OTHER, 10);
    EXPECT_EQ(world.Global(v::order).Real(), 1234);
    EXPECT_EQ(world.Global(v::value).Real(), 2);
    EXPECT_EQ(world.Global(v::hp).Real(), 7);
}

namespace {

// bi::max over the first n of the values, one braced list per count the table below takes.
Value MaxOf(const Value (&a)[16], int n) {
    switch (n) {
        case 1: return bi::max(a[0]);
        case 2: return bi::max({a[0], a[1]});
        case 8: return bi::max({a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]});
        case 9: return bi::max({a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]});
        case 16:
            return bi::max({a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13],
                            a[14], a[15]});
    }
    return Value();
}

}  // namespace

// A built-in sees each argument at its place, whether the call lays them out in its own row (up
// to eight) or takes the runtime's call for longer lists, and its result is the call's value.
TEST(FacadeCalls, EveryArgumentReachesTheBuiltInAtItsPlace) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    BuiltinFunctionEntry* const before = g_CurrentBuiltin;
    for (int n : {1, 2, 8, 9, 16}) {
        for (int at = 0; at < n; ++at) {
            Value a[16];
            for (int i = 0; i < 16; ++i) a[i] = Value(i == at ? 100.0 + at : double(i) - 20);
            const Value got = MaxOf(a, n);
            EXPECT_EQ(RValue_Kind(got.Raw()), KIND_NUMBER) << n << " arguments, the largest at " << at;
            EXPECT_EQ(got.Real(), 100.0 + at) << n << " arguments, the largest at " << at;
        }
    }
    EXPECT_EQ(g_CurrentBuiltin, before);  // each call restores the one it found
    // An error raised inside a built-in, short call or long, leaves the current built-in as it
    // was.
    txl::Frame frame("test", nullptr, nullptr);
    for (int n : {1, 9}) {
        Value a[16];
        a[0] = Value("not a number");
        bool raised = false;
        try {
            (void)MaxOf(a, n);
        } catch (const QBTXLException&) {
            raised = true;
            g_ErrorOccurred = false;
        }
        EXPECT_TRUE(raised) << n << " arguments";
        EXPECT_EQ(g_CurrentBuiltin, before) << n << " arguments";
    }
}

namespace {

// What a read gave: the value's kind and contents, or the error it raised, and what it logged.
template <typename Read>
std::string Outcome(Read read) {
    ConsoleCapture capture;
    std::string said;
    try {
        said = read();
    } catch (const QBTXLException& e) {
        said = std::string("error: ") + e.what();
    }
    return said + " | " + capture.Text();
}

std::string Described(const Value& v) {
    const RValue* raw = v.Raw();
    std::string text = std::to_string(raw->kind) + ":";
    if (RValue_Kind(raw) == KIND_STRING) return text + raw->str->text;
    return text + std::to_string(raw->i64);
}

}  // namespace

namespace {

// What the echoing built-in last saw: its argument count and the bits of its first argument.
struct Seen {
    int argc = -1;
    RValue first{};
};
Seen s_seen;

void Echo(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    s_seen.argc = argc;
    s_seen.first = args[0];
    RValue_Copy(&result, &args[0]);
}

std::string Bits(const RValue& v) {
    std::string text = std::to_string(RValue_Kind(&v)) + "/" + std::to_string(v.flags) + ":";
    if (RValue_Kind(&v) == KIND_STRING) return text + v.str->text;
    return text + std::to_string(v.i64);
}

}  // namespace

// A built-in called with a user variable sees what it sees called with the variable's value: the
// same argument bits (kind, attribute flags, payload, a reference included) and the same result,
// for a cell of every kind, none at all, on an instance, a struct, the global object and
// nothing; and a built-in not resolved reports as it does for a value.
TEST(FacadeCalls, ABuiltInCalledWithAVariableSeesTheVariablesValue) {
    TestWorld world(ScopeObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* probe = world.Create(0, 0, "obj_probe");
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    BuiltinFunctionEntry& entry = g_BuiltinFunctions.items[bi::abs.id];
    const BuiltinCallback saved = entry.callback;
    entry.callback = Echo;
    const Start starts[] = {Start::None, Start::Number, Start::NumberWithFlags, Start::Bool,
                            Start::Int64, Start::Text,   Start::Undefined,       Start::Array};
    for (QBObjectBase* holder : {static_cast<QBObjectBase*>(probe), object, g_GlobalObject}) {
        for (Start start : starts) {
            const std::string what = HolderName(holder, probe, object) + " start " + std::to_string(int(start));
            RValue cell = PutStart(holder, start);
            const txl::Member m = txl::Instance{holder}[v::gx];
            const Value byValue = bi::abs(m.Get());
            const std::string seenByValue = Bits(s_seen.first);
            const Value byVariable = bi::abs(m);
            EXPECT_EQ(s_seen.argc, 1) << what;
            EXPECT_EQ(Bits(s_seen.first), seenByValue) << what;
            EXPECT_EQ(Bits(*byVariable.Raw()), Bits(*byValue.Raw())) << what;
            RValue_Free(&cell);
        }
        holder->RemoveMember(v::gx.id);
    }
    s_seen = {};
    (void)bi::abs(txl::Instance{}[v::gx]);
    EXPECT_EQ(Bits(s_seen.first), Bits(*Value().Raw())) << "nothing";
    entry.callback = saved;
    txl::Builtin unresolved = bi::abs;
    unresolved.id = -1;
    txl::Instance{probe}[v::gx] = 3.0;
    const txl::Member m = txl::Instance{probe}[v::gx];
    EXPECT_EQ(Outcome([&] { return Described(unresolved(m)); }), Outcome([&] { return Described(unresolved(m.Get())); }));
    probe->RemoveMember(v::gx.id);
}

// The façade's grid reader answers every read as ds_grid_get does, read as a value, a number
// and a whole number: the cell, the console's message for a place outside, the error of a
// conversion, and the built-in's own answer for anything that is no live grid.
TEST(FacadeGrid, CellReadsAnswerAsTheBuiltInDoes) {
    TestWorld world(Objects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    const Value grid = bi::ds_grid_create({3, 2});
    bi::ds_grid_set({grid, 0, 0, 2.75});
    bi::ds_grid_set({grid, 1, 0, "12"});
    bi::ds_grid_set({grid, 2, 0, "text"});
    bi::ds_grid_set({grid, 0, 1, -1e12});
    bi::ds_grid_set({grid, 1, 1, true});
    const Value gone = bi::ds_grid_create({1, 1});
    bi::ds_grid_destroy(gone);
    const struct {
        Value grid;
        int x, y;
    } cases[] = {
        {grid, 0, 0}, {grid, 1, 0}, {grid, 2, 0},  {grid, 0, 1},  {grid, 1, 1},      {grid, 2, 1},
        {grid, 3, 0}, {grid, 0, 2}, {grid, -1, 0}, {grid, 0, -1}, {gone, 0, 0},      {Value(0), 1, 0},
        {Value("grid"), 0, 0},      {Value(), 0, 0},
    };
    for (const auto& c : cases) {
        const std::string where = Described(c.grid) + " at " + std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(Outcome([&] { return Described(txl::GridGet(bi::ds_grid_get, c.grid, c.x, c.y)); }),
                  Outcome([&] { return Described(bi::ds_grid_get({c.grid, c.x, c.y})); }))
            << where;
        EXPECT_EQ(Outcome([&] { return std::to_string(txl::GridGetReal(bi::ds_grid_get, c.grid, c.x, c.y)); }),
                  Outcome([&] { return std::to_string(bi::ds_grid_get({c.grid, c.x, c.y}).Real()); }))
            << where;
        EXPECT_EQ(Outcome([&] { return std::to_string(txl::GridGetInt(bi::ds_grid_get, c.grid, c.x, c.y)); }),
                  Outcome([&] { return std::to_string(bi::ds_grid_get({c.grid, c.x, c.y}).Int()); }))
            << where;
    }
    // A read shares the cell's text as the built-in's copy does.
    const Value text = txl::GridGet(bi::ds_grid_get, grid, 2, 0);
    EXPECT_EQ(text.Raw()->str, bi::ds_grid_get({grid, 2, 0}).Raw()->str);
    EXPECT_EQ(text.Raw()->str->refCount, 2);
    // An unresolved built-in is the call's error, not a read.
    const int32_t id = bi::ds_grid_get.id;
    bi::ds_grid_get.id = -1;
    EXPECT_THROW(txl::GridGet(bi::ds_grid_get, grid, 0, 0), QBTXLException);
    EXPECT_THROW(txl::GridGetReal(bi::ds_grid_get, grid, 0, 0), QBTXLException);
    bi::ds_grid_get.id = id;
    bi::ds_grid_destroy(grid);
}

// The façade's colour merge answers every merge as merge_colour does, to the bit: colours the
// readers take in line, fractions and extremes of them, amounts outside 0..1 and not finite, and
// the built-in's own answer for colours it reads otherwise (negative, past 2^32, not finite).
TEST(FacadeColour, MergesAnswerAsTheBuiltInDoes) {
    TestWorld world(Objects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double colours[] = {0, 0xFF, 0x10A0FF, 0xFFFFFF, 4294967295.0, 255.75, -1, -0.5, 4294967296.0, 1e20, nan, inf};
    const double amounts[] = {0, 0.25, 0.5, 1.0 / 3, 1, -0.5, 1.5, 1e9, nan, inf};
    auto bits = [](double d) {
        char text[32];
        std::snprintf(text, sizeof text, "%a", d);
        return std::string(text);
    };
    for (const double a : colours)
        for (const double b : {0.0, double(0xFFFFFF), double(0x3040C0), -2.0})
            for (const double f : amounts) {
                const std::string what = bits(a) + " " + bits(b) + " " + bits(f);
                EXPECT_EQ(Outcome([&] { return bits(txl::MergeColourReal(bi::merge_colour, a, b, f)); }),
                          Outcome([&] { return bits(bi::merge_colour({a, b, f}).Real()); }))
                    << what;
            }
    // An unresolved built-in is the call's error, not a merge.
    const int32_t id = bi::merge_colour.id;
    bi::merge_colour.id = -1;
    EXPECT_THROW(txl::MergeColourReal(bi::merge_colour, 0, 0xFFFFFF, 0.5), QBTXLException);
    bi::merge_colour.id = id;
}

// The façade's asset reads answer as the built-ins do: a sprite's width and height by its number
// and its reference, and the getters' own answers (and messages) for what names no sprite; whether
// a surface exists, live, freed or named by anything else; every
// element of a camera's projection, of cameras made orthographic, in perspective and out of date
// (the read rebuilds as the built-in's does), and the built-ins' own answers for what names no
// camera; a room's view cameras for its views, and for what names no room or view; the area a view's
// camera shows, for the current room's views (a camera, one destroyed, none) and what names no view,
// and that of view_current's camera, in a room and between rooms.
TEST(FacadeAssets, ReadsAnswerAsTheBuiltInsDo) {
    TestWorld world(Objects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    const auto reference = [](uint32_t type, int32_t index) {
        Value r;
        r.Raw()->kind = KIND_REF;
        r.Raw()->i64 = Ref_Make(type, index);
        return r;
    };
    // A sprite wider than high, and one deleted.
    const Value surface = bi::surface_create({24, 10});
    const Value made = bi::sprite_create_from_surface({surface, 0, 0, 24, 10, false, false, 0, 0});
    const Value deleted = bi::sprite_create_from_surface({surface, 0, 0, 8, 8, false, false, 0, 0});
    bi::sprite_delete(deleted);
    bi::surface_free(surface);
    std::vector<Value> sprites = {made, deleted, Value(-1), Value(0.5), Value(1e9), Value("sprite"), Value(), reference(REF_ROOM, 0)};
    for (int32_t i = 0; i <= Sprite_Count(); ++i) {
        sprites.push_back(Value(i));
        sprites.push_back(reference(REF_SPRITE, i));
    }
    for (const Value& sprite : sprites) {
        EXPECT_EQ(Outcome([&] { return Described(txl::SpriteWidth(bi::sprite_get_width, sprite)); }),
                  Outcome([&] { return Described(bi::sprite_get_width(sprite)); }))
            << Described(sprite);
        EXPECT_EQ(Outcome([&] { return Described(txl::SpriteHeight(bi::sprite_get_height, sprite)); }),
                  Outcome([&] { return Described(bi::sprite_get_height(sprite)); }))
            << Described(sprite);
    }
    // Both sizes in one read, for a sprite of the table alone: anything else, or a getter that is
    // not resolved, is left to the getters.
    std::vector<std::pair<Value, bool>> sized = {{made, true},         {deleted, false},    {Value(-1), false},
                                                 {Value(0.5), false},  {Value(1e9), false}, {Value("sprite"), false},
                                                 {Value(), false},     {reference(REF_ROOM, 0), false}};
    for (int32_t i = 0; i <= Sprite_Count(); ++i) {
        sized.push_back({Value(i), Sprite_Exists(i)});
        sized.push_back({reference(REF_SPRITE, i), Sprite_Exists(i)});
    }
    for (const auto& [sprite, inTable] : sized) {
        double w = -7, h = -7;
        EXPECT_EQ(txl::SpriteSizeOf(bi::sprite_get_width, bi::sprite_get_height, sprite, &w, &h), inTable) << Described(sprite);
        if (!inTable) continue;
        EXPECT_EQ(Described(Value(w)), Described(bi::sprite_get_width(sprite))) << Described(sprite);
        EXPECT_EQ(Described(Value(h)), Described(bi::sprite_get_height(sprite))) << Described(sprite);
    }
    const int32_t heightId = bi::sprite_get_height.id;
    bi::sprite_get_height.id = -1;
    double w = 0, h = 0;
    EXPECT_FALSE(txl::SpriteSizeOf(bi::sprite_get_width, bi::sprite_get_height, made, &w, &h));
    bi::sprite_get_height.id = heightId;
    bi::sprite_delete(made);
    const Value live = bi::surface_create({4, 4});
    for (const Value& surface : {live, surface, Value(live.Real() + 0.5), Value(-1), Value(1e12), Value("surface"), Value(),
                                 reference(REF_SURFACE, int32_t(live.Real())), reference(REF_SPRITE, int32_t(live.Real()))})
        EXPECT_EQ(Outcome([&] { return std::to_string(txl::SurfaceExists(bi::surface_exists, surface)); }),
                  Outcome([&] { return std::to_string(bi::surface_exists(surface).Truthy()); }))
            << Described(surface);
    bi::surface_free(live);

    const Value perspective = bi::camera_create();
    bi::camera_set_proj_mat({perspective, bi::matrix_build_projection_perspective({1, -0.75, 1, 32000})});
    bi::camera_set_view_size({perspective, 320, 240});
    const Value view = bi::camera_create_view({0, 0, 320, 240});
    const Value gone = bi::camera_create();
    bi::camera_destroy(gone);
    // Two twins out of date: one read through the façade, the other through the built-in.
    const Value stale[2] = {bi::camera_create_view({0, 0, 320, 240}), bi::camera_create_view({0, 0, 320, 240})};
    for (const Value& c : stale) bi::camera_set_view_size({c, 480, 200});
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(Outcome([&] { return Described(txl::CameraProjectionElement(bi::camera_get_proj_mat, bi::array_get, stale[0], i)); }),
                  Outcome([&] { return Described(bi::array_get({bi::camera_get_proj_mat(stale[1]), i})); }))
            << "out of date, element " << i;
    }
    for (const Value& c : {bi::camera_get_default(), perspective, view, gone, Value(-1), Value(0.5), Value("camera"), Value()})
        for (const int i : {0, 5, 11, 15, 16, -1}) {
            EXPECT_EQ(Outcome([&] { return Described(txl::CameraProjectionElement(bi::camera_get_proj_mat, bi::array_get, c, i)); }),
                      Outcome([&] { return Described(bi::array_get({bi::camera_get_proj_mat(c), i})); }))
                << Described(c) << " element " << i;
        }
    const int32_t id = bi::camera_get_proj_mat.id;
    bi::camera_get_proj_mat.id = -1;
    EXPECT_THROW(txl::CameraProjectionElement(bi::camera_get_proj_mat, bi::array_get, view, 11), QBTXLException);
    bi::camera_get_proj_mat.id = id;

    const Value room = reference(REF_ROOM, g_RunRoom.currentIndex);
    bi::room_set_camera({room, 3, view});
    const double number = g_RunRoom.currentIndex;
    for (const Value& r : {room, Value(number), Value(number + 0.5), Value(-1), Value(1e6), Value("room"), Value()})
        for (const int i : {0, 3, 7, 8, -1}) {
            EXPECT_EQ(Outcome([&] { return Described(txl::RoomCamera(bi::room_get_camera, r, i)); }),
                      Outcome([&] { return Described(bi::room_get_camera({r, i})); }))
                << Described(r) << " view " << i;
        }
    bi::room_set_camera({room, 3, -1});

    // A view's camera off whole pixels, so that the float each side is kept in shows; another view
    // holds a camera since destroyed, one none.
    bi::camera_set_view_pos({view, 10.3, -7.9});
    bi::camera_set_view_size({view, 333.3, 190.1});
    Value held[3];
    for (int i = 0; i < 3; ++i) held[i] = bi::view_get_camera(i + 3);
    bi::view_set_camera({3, view});
    bi::view_set_camera({4, gone});
    bi::view_set_camera({5, -1});
    const auto area = [](const txl::ViewArea& a) {
        return Described(Value(a.x)) + " " + Described(Value(a.y)) + " " + Described(Value(a.width)) + " " +
               Described(Value(a.height));
    };
    const auto areaByBuiltIns = [](const Value& v) {
        const Value c = bi::view_get_camera(v);
        return Described(bi::camera_get_view_x(c)) + " " + Described(bi::camera_get_view_y(c)) + " " +
               Described(bi::camera_get_view_width(c)) + " " + Described(bi::camera_get_view_height(c));
    };
    for (const Value& v : {Value(0), Value(3), Value(3.7), Value(4), Value(5), Value(7), Value(8), Value(-1), Value(1e12),
                           Value("view"), Value(), reference(REF_ROOM, 0)})
        EXPECT_EQ(Outcome([&] { return area(txl::ViewCameraArea(bi::view_get_camera, v)); }),
                  Outcome([&] { return areaByBuiltIns(v); }))
            << "view " << Described(v);
    // view_current's camera, while each of these views is drawn and between rooms, where the
    // variable reads -1 whatever view was drawn last.
    const int32_t drawn = g_ViewCurrent;
    CRoom* const current = g_RunRoom.current;
    for (const bool inRoom : {true, false})
        for (const int32_t i : {0, 3, 4, 5, 7}) {
            g_ViewCurrent = i;
            g_RunRoom.current = inRoom ? current : nullptr;
            const std::string byVariable = area(txl::ViewCameraArea(bi::view_get_camera, txl::BuiltinGlobal(v::view_current)));
            EXPECT_EQ(area(txl::CurrentViewCameraArea(bi::view_get_camera)), byVariable) << "view " << i << " in room " << inRoom;
        }
    g_ViewCurrent = drawn;
    g_RunRoom.current = current;
    // Read afresh: a camera moved between two reads is read where it is now.
    bi::camera_set_view_pos({view, 44, 55});
    EXPECT_EQ(txl::ViewCameraArea(bi::view_get_camera, 3).y, 55);
    g_ViewCurrent = 3;
    EXPECT_EQ(txl::CurrentViewCameraArea(bi::view_get_camera).y, 55);
    g_ViewCurrent = drawn;
    for (int i = 0; i < 3; ++i) bi::view_set_camera({i + 3, held[i]});
    const int32_t viewCamera = bi::view_get_camera.id;
    bi::view_get_camera.id = -1;
    EXPECT_THROW(txl::ViewCameraArea(bi::view_get_camera, 3), QBTXLException);
    EXPECT_THROW(txl::CurrentViewCameraArea(bi::view_get_camera), QBTXLException);
    bi::view_get_camera.id = viewCamera;
    for (const Value& c : {perspective, view, stale[0], stale[1]}) bi::camera_destroy(c);
}

// An instance's drawn size, read at once, answers as the getters of its sprite index times its
// scales do: a sprite of the table at scales whole, mirrored, fractional and flat; a deleted
// sprite, none and one past the table are left to the getters, as are a struct and nothing as
// self and a getter unresolved. And whether the surface a variable holds exists answers as
// surface_exists of the variable does, for every form it holds, on an instance, a struct and the
// global object: a surface live and freed by reference and by number, anything else, unset.
TEST(FacadeAssets, AnInstancesSizeAndItsSurfaceVariableAnswerAsTheBuiltInsDo) {
    TestWorld world(Objects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    const Value surface = bi::surface_create({24, 10});
    const Value made = bi::sprite_create_from_surface({surface, 0, 0, 24, 10, false, false, 0, 0});
    const Value deleted = bi::sprite_create_from_surface({surface, 0, 0, 8, 8, false, false, 0, 0});
    bi::sprite_delete(deleted);
    CInstance* hero = world.Create(10, 10, "obj_hero");
    txl::Instance self{hero};
    const double scales[][2] = {{1, 1}, {-2, 0.5}, {0.3, 3.7}, {0, 1}, {1e-3, -0.25}};
    for (const Value& sprite : {made, deleted, Value(-1), Value(Sprite_Count() + 3)}) {
        self.sprite_index = sprite;
        const bool inTable = Sprite_Exists(hero->m_spriteIndex);
        for (const auto& [xscale, yscale] : scales) {
            self.image_xscale = xscale;
            self.image_yscale = yscale;
            const std::string what = Described(sprite) + " at " + std::to_string(xscale) + " x " + std::to_string(yscale);
            double w = -7, h = -7;
            ASSERT_EQ(txl::DrawnSpriteSize(bi::sprite_get_width, bi::sprite_get_height, self, &w, &h), inTable) << what;
            if (!inTable) continue;
            EXPECT_EQ(Described(Value(w)), Described(bi::sprite_get_width(self.sprite_index) * self.image_xscale)) << what;
            EXPECT_EQ(Described(Value(h)), Described(bi::sprite_get_height(self.sprite_index) * self.image_yscale)) << what;
        }
    }
    self.sprite_index = made;
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    double w = 0, h = 0;
    EXPECT_FALSE(txl::DrawnSpriteSize(bi::sprite_get_width, bi::sprite_get_height, txl::Instance{object}, &w, &h));
    EXPECT_FALSE(txl::DrawnSpriteSize(bi::sprite_get_width, bi::sprite_get_height, txl::Instance{}, &w, &h));
    const int32_t widthId = bi::sprite_get_width.id;
    bi::sprite_get_width.id = -1;
    EXPECT_FALSE(txl::DrawnSpriteSize(bi::sprite_get_width, bi::sprite_get_height, self, &w, &h));
    bi::sprite_get_width.id = widthId;
    bi::sprite_delete(made);

    const Value live = bi::surface_create({4, 4}), freed = bi::surface_create({4, 4});
    bi::surface_free(freed);
    const Value forms[] = {live,      freed, Value(live.Real()), Value(live.Real() + 0.5), Value(-1), Value(1e12),
                           Value("surface"), Value(), Value(true)};
    for (QBObjectBase* holder : {static_cast<QBObjectBase*>(hero), object, g_GlobalObject}) {
        const txl::Member variable = txl::Instance{holder}[v::gx];
        for (const Value& form : forms) {
            txl::Instance{holder}[v::gx] = form;
            EXPECT_EQ(Outcome([&] { return std::to_string(txl::SurfaceExists(bi::surface_exists, variable)); }),
                      Outcome([&] { return std::to_string(bi::surface_exists(variable).Truthy()); }))
                << Described(form);
        }
        holder->RemoveMember(v::gx.id);
        EXPECT_EQ(Outcome([&] { return std::to_string(txl::SurfaceExists(bi::surface_exists, variable)); }),
                  Outcome([&] { return std::to_string(bi::surface_exists(variable).Truthy()); }))
            << "unset";
    }
    const int32_t existsId = bi::surface_exists.id;
    bi::surface_exists.id = -1;
    txl::Instance{hero}[v::gx] = live;
    EXPECT_THROW(txl::SurfaceExists(bi::surface_exists, txl::Instance{hero}[v::gx]), QBTXLException);
    bi::surface_exists.id = existsId;
    hero->RemoveMember(v::gx.id);
    bi::surface_free(live);
    bi::surface_free(surface);
}

// view_current's area read in line answers as the built-ins' chain does, whichever camera the
// manager found last: in and between rooms, with no camera room, for every view the variable may
// name, and for a view whose camera is destroyed or replaced between two reads.
TEST(FacadeView, CurrentAreaAnswersAsTheBuiltInsDo) {
    TestWorld world(Objects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    const Value view = bi::camera_create_view({10.3, -7.9, 333.3, 190.1});
    const Value gone = bi::camera_create();
    bi::camera_destroy(gone);
    Value held[3];
    for (int i = 0; i < 3; ++i) held[i] = bi::view_get_camera(i + 3);
    bi::view_set_camera({3, view});
    bi::view_set_camera({4, gone});
    bi::view_set_camera({5, -1});
    const auto facade = [] {
        const txl::ViewArea a = txl::CurrentViewCameraArea(bi::view_get_camera);
        return Described(Value(a.x)) + " " + Described(Value(a.y)) + " " + Described(Value(a.width)) + " " +
               Described(Value(a.height));
    };
    const auto builtIns = [] {
        const Value c = bi::view_get_camera(txl::BuiltinGlobal(v::view_current));
        return Described(bi::camera_get_view_x(c)) + " " + Described(bi::camera_get_view_y(c)) + " " +
               Described(bi::camera_get_view_width(c)) + " " + Described(bi::camera_get_view_height(c));
    };
    // What the manager last found before the read: left as the last read left it, a camera just
    // made (another than the view's), none (the one last found destroyed).
    enum Last { kAsLeft, kAnother, kNone };
    const int32_t drawn = g_ViewCurrent;
    CRoom* const current = g_RunRoom.current;
    CRoom* const cameraRoom = g_CameraRoom;
    for (const bool inRoom : {true, false})
        for (const bool withCameraRoom : {true, false})
            for (const int32_t i : {0, 3, 4, 5, 7, 8, -1, 1 << 30})
                for (const Last last : {kAsLeft, kAnother, kNone}) {
                    g_ViewCurrent = i;
                    g_RunRoom.current = inRoom ? current : nullptr;
                    g_CameraRoom = withCameraRoom ? cameraRoom : nullptr;
                    const Value made = last == kAsLeft ? Value(-1) : bi::camera_create();
                    if (last == kNone) bi::camera_destroy(made);
                    const std::string read = Outcome(facade);
                    const std::string expected = Outcome(builtIns);
                    EXPECT_EQ(read, expected) << "view " << i << " in room " << inRoom << " camera room "
                                              << withCameraRoom << " last found " << last;
                    if (last == kAnother) bi::camera_destroy(made);
                }
    g_RunRoom.current = current;
    g_CameraRoom = cameraRoom;
    // The view's camera destroyed between two reads, then its slot taken by a camera made anew.
    g_ViewCurrent = 3;
    const std::string before = Outcome(facade);
    EXPECT_EQ(before, Outcome(builtIns));
    bi::camera_destroy(view);
    EXPECT_EQ(Outcome(facade), Outcome(builtIns));
    EXPECT_NE(Outcome(facade), before);
    const Value anew = bi::camera_create_view({1, 2, 30, 40});
    EXPECT_EQ(Outcome(facade), Outcome(builtIns)) << "camera " << Described(anew);
    g_ViewCurrent = drawn;
    for (int i = 0; i < 3; ++i) bi::view_set_camera({i + 3, held[i]});
    bi::camera_destroy(anew);
}

// The in-line read takes view 0's camera only while the manager found it last, through the
// manager's table as it is now (after the table has grown and its cameras' pointers moved), and
// never a camera the view no longer names; the area is the camera's as it is at the read.
TEST(FacadeView, CurrentAreaInLineIsViewZerosCameraFoundLast) {
    TestWorld world(Objects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    ASSERT_NE(g_CameraRoom, nullptr);
    CCameraManager& manager = CameraManager();
    const int32_t drawn = g_ViewCurrent;
    g_ViewCurrent = 0;
    const Value held = bi::view_get_camera(0);
    const Value own = bi::camera_create_view({10.3, -7.9, 333.3, 190.1});
    bi::view_set_camera({0, own});
    std::vector<Value> more;
    const size_t capacity = manager.table.size();
    while (manager.table.size() <= capacity * 2) more.push_back(bi::camera_create());
    const auto id = [](const Value& camera) { return int32_t(camera.Real()); };
    const auto read = [] { return txl::CurrentViewCameraArea(bi::view_get_camera); };

    manager.FindIndex(id(own));
    EXPECT_EQ(txl::abi::View0CameraFoundLast(), manager.GetCamera(id(own)));
    txl::ViewArea a = read();
    EXPECT_EQ(a.x, double(10.3f));
    EXPECT_EQ(a.y, double(-7.9f));
    EXPECT_EQ(a.width, double(333.3f));
    EXPECT_EQ(a.height, double(190.1f));
    bi::camera_set_view_pos({own, 44, 55});
    EXPECT_EQ(txl::abi::View0CameraFoundLast(), manager.GetCamera(id(own)));
    EXPECT_EQ(read().y, 55);
    // Another camera found last: the library's read, the same answer.
    manager.FindIndex(id(more.back()));
    EXPECT_EQ(txl::abi::View0CameraFoundLast(), nullptr);
    EXPECT_EQ(read().x, 44);
    // The view given another camera while its old one is the one found last.
    bi::camera_set_view_pos({more.front(), 3, 4});
    bi::view_set_camera({0, more.front()});
    manager.FindIndex(id(own));
    EXPECT_EQ(txl::abi::View0CameraFoundLast(), nullptr);
    a = read();
    EXPECT_EQ(a.x, 3);
    EXPECT_EQ(a.y, 4);
    // A view other than 0 is drawn: never view 0's camera.
    manager.FindIndex(id(more.front()));
    g_ViewCurrent = 1;
    EXPECT_EQ(read().x, bi::camera_get_view_x(bi::view_get_camera(1)).Real());
    g_ViewCurrent = drawn;
    bi::view_set_camera({0, held});
    bi::camera_destroy(own);
    for (const Value& c : more) bi::camera_destroy(c);
}

namespace {
std::vector<uint8_t> s_batch;
void KeepBatch(int32_t, int32_t, const void* vertices, int32_t count) {
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    s_batch.assign(bytes, bytes + size_t(count) * sizeof(TexVertex));
}
// The bytes of a triangle of three vertices added by `add`, and what it logged.
template <typename Add>
std::string TriangleOf(Add add) {
    return Outcome([&] {
        s_batch.clear();
        bi::draw_primitive_begin(4);  // a triangle list
        for (int k = 0; k < 3; ++k) add(k);
        bi::draw_primitive_end();
        VertexBuilder::Flush();
        return std::string(s_batch.begin(), s_batch.end());
    });
}
}  // namespace

// The façade's primitive vertex adds what draw_vertex_colour adds, byte for byte, for colours
// the reader takes in line and for those the built-in reads otherwise.
TEST(FacadeColour, VerticesAreTheBuiltInsVertices) {
    TestWorld world(Objects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    VertexBuilder::SetSubmitObserver(KeepBatch);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double colours[] = {0, 0x10A0FF, 0xFFFFFF, 4294967295.0, 255.75, -1, 4294967296.0, 1e20, nan};
    const double alphas[] = {0, 0.5, 1, 1.5, -0.25, nan};
    for (const double colour : colours)
        for (const double alpha : alphas) {
            auto at = [](int k) { return 10.25 + 7 * k; };
            EXPECT_EQ(TriangleOf([&](int k) { txl::DrawVertexColour(bi::draw_vertex_colour, at(k), -at(k), colour, alpha); }),
                      TriangleOf([&](int k) { bi::draw_vertex_colour({at(k), -at(k), colour, alpha}); }))
                << colour << " " << alpha;
        }
    VertexBuilder::SetSubmitObserver(nullptr);
    s_batch.clear();
    const int32_t id = bi::draw_vertex_colour.id;
    bi::draw_vertex_colour.id = -1;
    EXPECT_THROW(txl::DrawVertexColour(bi::draw_vertex_colour, 0, 0, 0xFFFFFF, 1), QBTXLException);
    bi::draw_vertex_colour.id = id;
}

namespace {

constexpr int32_t kBoxSprite = 0;

// Sprite 0: a 16 x 16 rectangle with its origin at the top left.
void WriteBoxSprite(datafile::DataFileWriter& w) { WriteBoxSprites(w, {{"spr_box"}}); }

std::vector<WorldObject> BoxObjects() {
    WorldObject box{"obj_box"}, crate{"obj_crate", "obj_box"}, other{"obj_other"};
    for (WorldObject* o : {&box, &crate, &other}) o->sprite = kBoxSprite;
    return {box, crate, other};
}

// The ways a list variable is held: a live list (holding one number already), its index as a
// number, a destroyed list, nothing, a map, a text.
enum class ListForm { Live, Index, Destroyed, Undefined, Map, Text };
constexpr ListForm kListForms[] = {ListForm::Live, ListForm::Index, ListForm::Destroyed,
                                   ListForm::Undefined, ListForm::Map, ListForm::Text};

// A live list with the first items given, and the variable's value of the form; the list and the
// map are destroyed with it.
struct HeldList {
    HeldList(ListForm form, std::initializer_list<Value> items) {
        list = bi::ds_list_create();
        for (const Value& item : items) bi::ds_list_add({list, item});
        switch (form) {
            case ListForm::Live: held = list; break;
            case ListForm::Index: held = Value(double(Ref_Index(list.Raw()->i64))); break;
            case ListForm::Destroyed:
                held = bi::ds_list_create();
                bi::ds_list_destroy(held);
                break;
            case ListForm::Undefined: break;
            case ListForm::Map:
                map = bi::ds_map_create();
                held = map;
                break;
            case ListForm::Text: held = Value("list"); break;
        }
    }
    ~HeldList() {
        bi::ds_list_destroy(list);
        if (!map.IsUndefined()) bi::ds_map_destroy(map);
    }
    // The live list's items as values.
    std::string Items() const {
        std::string text = std::to_string(bi::ds_list_size(list).Real()) + ":";
        for (int k = 0; k < int(bi::ds_list_size(list).Real()); ++k) text += " " + Described(bi::ds_list_find_value({list, k}));
        return text;
    }
    Value list, held, map;
};

// Self among boxes, in a world of box sprites: one overlapping it, one at its corner, one far
// off, a crate and another object's instance beside it; the three objects' indices.
struct BoxNeighbours {
    TestWorld world{BoxObjects()};
    CInstance *self = nullptr, *near = nullptr;
    int32_t box = 0, crate = 0, other = 0;

    // False when the world does not boot.
    bool Make() {
        world.AddChunks(WriteBoxSprite);
        if (!world.Boot()) return false;
        self = world.Create(100, 100, "obj_box");
        near = world.Create(110, 104, "obj_box");
        world.Create(92, 96, "obj_box");
        world.Create(300, 300, "obj_box");
        world.Create(104, 100, "obj_crate");
        world.Create(100, 108, "obj_other");
        box = world.ObjectIndex("obj_box");
        crate = world.ObjectIndex("obj_crate");
        other = world.ObjectIndex("obj_other");
        return true;
    }
};

}  // namespace

// The façade's place list answers as instance_place_list does, for self at its own place, at one
// with one other box and at one with none: each target (the object with a descendant's instance,
// the descendant, another object, all, one instance, an object that is not there, noone), each
// form of the list variable, in creation order and by distance: the count, the items appended
// after the ones held, the messages and errors. With no instance as self, and with the built-in
// unresolved, it is the call's error.
TEST(FacadeCollision, PlaceListAnswersAsTheBuiltInDoes) {
    BoxNeighbours boxes;
    ASSERT_TRUE(boxes.Make()) << boxes.world.Log();
    CInstance *self = boxes.self, *near = boxes.near;
    const int32_t box = boxes.box, crate = boxes.crate, other = boxes.other;
    const struct {
        double x, y;
    } places[] = {{100, 100}, {296, 296}, {500, 500}};
    const int32_t targets[] = {box, crate, other, -3, near->m_id, 99, -4};
    txl::Frame frame("test", self, nullptr);
    txl::Member variable = txl::Instance{self}[v::gx];
    for (const auto& at : places)
        for (const int32_t target : targets)
            for (const ListForm form : kListForms)
                for (const bool ordered : {false, true}) {
                    auto run = [&](auto query) {
                        HeldList held(form, {7});
                        variable = held.held;
                        const std::string said = Outcome([&] { return Described(query()); });
                        return said + " " + held.Items();
                    };
                    EXPECT_EQ(run([&] { return txl::InstancePlaceList(bi::instance_place_list, at.x, at.y, target, variable, ordered); }),
                              run([&] { return bi::instance_place_list({at.x, at.y, target, variable, ordered}); }))
                        << at.x << "," << at.y << " target " << target << " form " << int(form) << " ordered " << ordered;
                }
    {
        HeldList held(ListForm::Live, {});
        variable = held.held;
        txl::Frame none("test", nullptr, nullptr);
        EXPECT_THROW(txl::InstancePlaceList(bi::instance_place_list, 100, 100, box, variable, false), QBTXLException);
        EXPECT_THROW(bi::instance_place_list({100, 100, box, variable, false}), QBTXLException);
        EXPECT_EQ(held.Items(), "0.000000:");
    }
    HeldList held(ListForm::Live, {});
    variable = held.held;
    const int32_t id = bi::instance_place_list.id;
    bi::instance_place_list.id = -1;
    EXPECT_THROW(txl::InstancePlaceList(bi::instance_place_list, 100, 100, box, variable, false), QBTXLException);
    bi::instance_place_list.id = id;
    EXPECT_EQ(held.Items(), "0.000000:");
}

// The façade's rectangle and line questions answer as collision_rectangle and collision_line do:
// shapes over one box, over several, along an edge, over none, one with a corner that is not a
// number and ones with a corner of another kind; each target (the object with a descendant's
// instance, the descendant, another object, all, one instance, an object that is not there,
// noone), precise or not, self counted or not: the answer, the messages and errors. With no
// instance as self, and with the built-in unresolved, it is the call's.
TEST(FacadeCollision, ShapesAnswerAsTheBuiltInsDo) {
    BoxNeighbours boxes;
    ASSERT_TRUE(boxes.Make()) << boxes.world.Log();
    CInstance *self = boxes.self, *near = boxes.near;
    const int32_t box = boxes.box, crate = boxes.crate, other = boxes.other;
    const double nan = std::nan("");
    const struct {
        Value x1, y1, x2, y2;
    } shapes[] = {
        {100, 100, 101, 101}, {90, 90, 130, 130}, {125, 104, 126, 119}, {400, 400, 420, 410}, {119, 90, 96, 115},
        {nan, 100, 110, 110}, {300, Value("300"), 310, 310}, {Value("300"), 300, 310, 310}, {100, Value(), 110, 110},
    };
    const int32_t targets[] = {box, crate, other, -3, near->m_id, 99, -4};
    const txl::Builtin* builtins[] = {&bi::collision_rectangle, &bi::collision_line};
    auto typed = [](const txl::Builtin* shape, const Value& x1, const Value& y1, const Value& x2, const Value& y2,
                    int32_t target, bool precise, bool notme) {
        return shape == &bi::collision_rectangle
                   ? txl::CollisionRectangle(*shape, x1, y1, x2, y2, target, precise, notme)
                   : txl::CollisionLine(*shape, x1, y1, x2, y2, target, precise, notme);
    };
    for (QBObjectBase* asSelf : {static_cast<QBObjectBase*>(self), static_cast<QBObjectBase*>(nullptr)}) {
        txl::Frame frame("test", asSelf, nullptr);
        for (const txl::Builtin* shape : builtins)
            for (const auto& at : shapes)
                for (const int32_t target : targets)
                    for (const bool precise : {false, true})
                        for (const bool notme : {false, true})
                            EXPECT_EQ(Outcome([&] {
                                          return Described(typed(shape, at.x1, at.y1, at.x2, at.y2, target, precise, notme));
                                      }),
                                      Outcome([&] {
                                          return Described((*shape)({at.x1, at.y1, at.x2, at.y2, target, precise, notme}));
                                      }))
                                << shape->name << " " << Described(at.x1) << "," << Described(at.y1) << " target "
                                << target << " precise " << precise << " notme " << notme << " self " << bool(asSelf);
    }
    txl::Frame frame("test", self, nullptr);
    for (const txl::Builtin* shape : builtins) {
        auto* unresolved = const_cast<txl::Builtin*>(shape);
        const int32_t id = unresolved->id;
        unresolved->id = -1;
        EXPECT_EQ(Outcome([&] { return Described(typed(shape, 100, 100, 110, 110, box, false, false)); }),
                  Outcome([&] { return Described((*shape)({100, 100, 110, 110, box, false, false})); }));
        unresolved->id = id;
    }
}

// The façade's list clear clears as ds_list_clear does: an empty list, one of numbers and
// instance references, one with texts, one that owns a list (destroyed with it), for each form of
// the list variable: the items left, whether the owned list lives on, the messages and errors.
// With the built-in unresolved, it is the call's error.
TEST(FacadeList, ClearClearsAsTheBuiltInDoes) {
    TestWorld world(BoxObjects());
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* self = world.Create(0, 0, "obj_box");
    const Value instance = Value(txl::Instance(world.Create(10, 0, "obj_box")));
    txl::Frame frame("test", self, nullptr);
    txl::Member variable = txl::Instance{self}[v::gx];
    enum class Held { Nothing, Plain, Texts, Owner };
    for (const Held kind : {Held::Nothing, Held::Plain, Held::Texts, Held::Owner})
        for (const ListForm form : kListForms) {
            auto run = [&](auto clear) {
                HeldList held(form, {});
                Value owned;
                if (kind == Held::Plain) {
                    for (const Value& item : {Value(1.5), instance, Value(true), instance}) bi::ds_list_add({held.list, item});
                } else if (kind == Held::Texts) {
                    for (const Value& item : {Value(2.0), Value("a"), Value("b")}) bi::ds_list_add({held.list, item});
                } else if (kind == Held::Owner) {
                    owned = bi::ds_list_create();
                    bi::ds_list_add({owned, 3});
                    bi::ds_list_add({held.list, 4});
                    bi::ds_list_add({held.list, owned});
                    bi::ds_list_mark_as_list({held.list, 1});
                }
                variable = held.held;
                std::string said = Outcome([&] {
                    clear();
                    return std::string("cleared");
                });
                said += " " + held.Items();
                if (kind == Held::Owner) said += " owned " + Described(bi::ds_exists({owned, 2}));
                return said;
            };
            EXPECT_EQ(run([&] { txl::ListClear(bi::ds_list_clear, variable); }), run([&] { bi::ds_list_clear(variable); }))
                << "held " << int(kind) << " form " << int(form);
        }
    HeldList held(ListForm::Live, {5});
    variable = held.held;
    const int32_t id = bi::ds_list_clear.id;
    bi::ds_list_clear.id = -1;
    EXPECT_THROW(txl::ListClear(bi::ds_list_clear, variable), QBTXLException);
    bi::ds_list_clear.id = id;
    EXPECT_EQ(held.Items(), "1.000000: 0:4617315517961601024");
}
