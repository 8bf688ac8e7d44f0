// What the built-in instance and global variables read and what their writes do.
#include "ByteCodeAssembler.h"
#include "Code_Error.h"
#include "Function_Math.h"
#include "Game_Load.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "ObjectTestSupport.h"
#include "ReplacedNeed.h"
#include "Room_Class.h"
#include "Run_Command.h"
#include "Run_Frame.h"
#include "Run_Room.h"
#include "TestValues.h"
#include "Variable_BuiltIn.h"
#include "Variable_Access.h"
#include "Variable_Global.h"
#include "VMBuffer.h"
#include "VM_Exec.h"
#include "VariableStandIns.h"
#include "Win32_OS.h"
#include "Win32_WindowM.h"
#include "EventStandIns.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

// Drives built-in variables by name against one live instance and checks the value read back, the
// instance's own fields or the text of a reported error. Get and Set turn the name into a table
// index and call the index-based access functions; Real, KindOf and TextOfVariable are built on
// Get, while two tests run small byte code buffers instead. Many rows read process-wide state such
// as g_RunRoom and g_RunningArguments, so a test that points one of these at a local clears it
// before that local goes away. SetUp builds on ObjectWorld, and TearDown shuts down in the reverse
// order.
class BuiltinValues : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        Variable_BuiltIn_Init();
        Variable_BindBuiltIns();
        RunCommand_Init();
        g_ErrorsTrapped = g_ErrorPending = false;
        // "thing" is the only object loaded, so it has index 0, the one given to Instance_Create.
        // The load is asserted: if it fails, the test body, which uses inst unchecked, does not
        // run.
        ASSERT_TRUE(Load({Obj("thing")}));
        inst = Instance_Create(10, 20, 0);
    }
    void TearDown() override {
        // Reset here as well as in the test that sets it, so that a test that stops early cannot
        // leave bad references tolerated for the next one.
        g_VMBadRefsTolerated = false;
        Event_Services() = EventServices{};
        StandIn_FillEvents();
        RunCommand_Shutdown();
        Variable_GlobalShutdown();
        Variable_BuiltIn_Free();
        g_ErrorsTrapped = g_ErrorPending = false;
        ObjectWorld::TearDown();
    }

    // A failed read is recorded under the variable's name but does not end the test; the caller
    // then gets out as the access function left it.
    Val Get(const char* name, int32_t index = ARRAY_INDEX_NONE) {
        Val out;
        EXPECT_TRUE(Variable_BuiltIn_GetByIndex(inst, Variable_BuiltIn_IndexOf(name), index, &out.v)) << name;
        return out;
    }
    // Reads the real field directly instead of converting, so a row that gives a reference, an
    // int64 or undefined fails here. Such rows are tested through Get or KindOf.
    double Real(const char* name, int32_t index = ARRAY_INDEX_NONE) {
        Val v = Get(name, index);
        EXPECT_EQ(RValue_Kind(&v.v), KIND_NUMBER) << name;
        return v.v.real;
    }
    uint32_t KindOf(const char* name) {
        Val v = Get(name);
        return RValue_Kind(&v.v);
    }
    std::string TextOfVariable(const char* name) {
        Val v = Get(name);
        return TextOf(&v.v);
    }
    // Hands back the setter's own answer instead of expecting success, since some rows refuse the
    // write. Tests that ignore the answer read the row again to see what the write did.
    bool Set(const char* name, Val value, int32_t index = ARRAY_INDEX_NONE) {
        return Variable_BuiltIn_SetByIndex(inst, Variable_BuiltIn_IndexOf(name), index, &value.v);
    }

    CInstance* inst = nullptr;
};

// The valid indices are 0 to 11. Both 12 and -1 land on alarm 0 instead of failing, with 5 and
// then 6 written so that each write shows. Fractions are cut towards zero: -2.9 becomes -2, where
// rounding down would give -3.
TEST_F(BuiltinValues, AlarmIndexOutsideTheTwelveAddressesAlarmZeroAndTruncates) {
    EXPECT_TRUE(Set("alarm", Num(5), 12));
    EXPECT_EQ(inst->m_alarm[0], 5);
    Set("alarm", Num(6), -1);
    EXPECT_EQ(inst->m_alarm[0], 6);
    Set("alarm", Num(2.9), 3);
    EXPECT_EQ(Real("alarm", 3), 2);
    Set("alarm", Num(-2.9), 3);
    EXPECT_EQ(Real("alarm", 3), -2);
}

// Components 3 and 4 give speed 5. Turning to direction 90 keeps that speed and points up the
// screen, where y falls, hence vspeed -5. The comparison of hspeed with 0 allows almost no slack,
// so a cosine remainder of about 3e-16 left in it would fail.
TEST_F(BuiltinValues, MotionRowsWriteThroughTheMotionSetters) {
    EXPECT_TRUE(Set("hspeed", Num(3)));
    EXPECT_TRUE(Set("vspeed", Num(4)));
    EXPECT_FLOAT_EQ(Real("speed"), 5);
    EXPECT_TRUE(Set("direction", Num(90)));
    EXPECT_FLOAT_EQ(Real("hspeed"), 0);
    EXPECT_FLOAT_EQ(Real("vspeed"), -5);
}

// The rows do not share one conversion to a flag: -1 sets visible and persistent but clears
// timeline_running, and 0.6 is enough to set timeline_loop. Merging them into one helper would
// break some of these cases.
TEST_F(BuiltinValues, FlagRowsUseTheirOwnRoundingTests) {
    struct Case {
        const char* name;
        double written;
        uint32_t flag;
        bool set;
    };
    const Case cases[] = {
        {"solid", 0.4, INSTANCE_SOLID, false},        {"solid", 1, INSTANCE_SOLID, true},
        {"visible", -1, INSTANCE_VISIBLE, true},      {"visible", 0.2, INSTANCE_VISIBLE, false},
        {"persistent", -1, INSTANCE_PERSISTENT, true}, {"timeline_running", -1, INSTANCE_TIMELINE_RUNNING, false},
        {"timeline_running", 1, INSTANCE_TIMELINE_RUNNING, true}, {"timeline_loop", 0.6, INSTANCE_TIMELINE_LOOPS, true},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Set(c.name, Num(c.written)));
        EXPECT_EQ((inst->m_instFlags & c.flag) != 0, c.set) << c.name << " " << c.written;
        // The row reads back as exactly 1 or 0, never as the number written.
        EXPECT_EQ(Real(c.name), c.set ? 1 : 0) << c.name;
    }
    // A row without write access makes the setter return false.
    EXPECT_FALSE(Set("managed", Num(1)));
}

// A negative write means "animate": the speed becomes 1 and the frame stays at 2. Any other write,
// here 3, picks that frame and stops the animation with speed 0. Reading gives the frame while the
// speed is 0 and -1 once it is not, as after image_speed is set to 0.5.
TEST_F(BuiltinValues, ImageSingleSwitchesBetweenFrameAndSpeed) {
    Set("image_index", Num(2));
    Set("image_single", Num(-1));
    EXPECT_EQ(inst->m_imageSpeed, 1);
    EXPECT_EQ(inst->m_imageIndex, 2);
    Set("image_single", Num(3));
    EXPECT_EQ(inst->m_imageIndex, 3);
    EXPECT_EQ(inst->m_imageSpeed, 0);
    EXPECT_EQ(Real("image_single"), 3);
    Set("image_speed", Num(0.5));
    EXPECT_EQ(Real("image_single"), -1);
}

TEST_F(BuiltinValues, PathAndTimelineRowsReadNeutralValuesUntilUsed) {
    EXPECT_EQ(Real("path_scale"), 1);
    EXPECT_EQ(Real("timeline_speed"), -1);
    EXPECT_EQ(Real("timeline_index"), -1);
    Val path = Get("path_index");
    EXPECT_EQ(RValue_Kind(&path.v), KIND_REF);
    // An unset path is still a reference of the path kind, with index -1, and not the plain number
    // -1.
    EXPECT_EQ(path.v.i64, Ref_Make(REF_PATH, -1));
    // Positions are held to an upper limit of 1, so 1.5 is stored as 1.
    Set("path_position", Num(1.5));
    EXPECT_EQ(Real("path_position"), 1);
}

TEST_F(BuiltinValues, IdentityRowsAreReferencesAndLaterAreasReadNeutral) {
    Val id = Get("id");
    // The kind and the index are packed into one 64-bit value, so this single comparison checks
    // both.
    EXPECT_EQ(id.v.i64, Ref_Make(REF_INSTANCE, inst->m_id));
    Val object = Get("object_index");
    EXPECT_EQ(object.v.i64, Ref_Make(REF_OBJECT, 0));
    EXPECT_EQ(Real("sprite_width"), 0);
    EXPECT_EQ(Real("layer"), -1);
    EXPECT_EQ(Real("webgl_enabled"), 1);
    EXPECT_EQ(KindOf("phy_rotation"), KIND_UNDEFINED);
    // Reading a physics row without physics quietly gives undefined, but writing one is reported
    // with the object's name. ReportOf gives the report's text, which is empty when nothing was
    // reported.
    EXPECT_EQ(ReportOf([&] { Set("phy_rotation", Num(1)); }),
              "Can not set the physics property for object \"thing\", as physics have not been enabled for this object.");
    EXPECT_TRUE(Set("phy_position_x", Num(1)));  // no room: nothing to do
}

// Every operating-system row reads a number: a desktop without a device model or a browser,
// the kernel's version, the window's client size.
TEST_F(BuiltinValues, OperatingSystemRowsReadTheDesktop) {
    // The version and window sizes are asked for at run time, so the expected values follow the
    // machine the test runs on.
    const std::pair<const char*, double> rows[] = {{"os_type", 0},
                                                   {"os_device", -1},
                                                   {"os_browser", -1},
                                                   {"os_version", OS_GetVersion()},
                                                   {"browser_width", Window_GetClientWidth()},
                                                   {"browser_height", Window_GetClientHeight()}};
    for (const auto& [name, value] : rows) {
        EXPECT_EQ(KindOf(name), KIND_NUMBER) << name;
        EXPECT_EQ(Real(name), value) << name;
        EXPECT_FALSE(Variable_BuiltIn_Entry(Variable_BuiltIn_IndexOf(name))->settable) << name;
    }
}

TEST_F(BuiltinValues, DepthChangesAreListedOnlyWhenTheDepthMoves) {
    // A static can be used by the observer's lambda without a capture. It is set to 0 separately
    // because the initialisation of a static happens once per process, not once per run of the
    // test.
    static int listed;
    listed = 0;
    const NeedObserver<Instance_Services, &InstanceServices::addPendingLayerChange> addPendingLayerChangeObserver{[](CInstance*) { ++listed; }};
    // Writing back the depth the instance already has must not list it, whatever the default depth
    // is.
    Set("depth", Num(inst->m_depth));
    EXPECT_EQ(listed, 0);
    Set("depth", Num(-5));
    EXPECT_EQ(Real("depth"), -5);
    EXPECT_EQ(listed, 1);
}

// Score rounds 2.5 down to 2 and 3.5 up to 4. The lives and health events run only when the value
// goes from above zero to zero or below, so 3 to 0 counts, but 0 to -1 does not.
TEST_F(BuiltinValues, ScoreRoundsHalvesToEvenAndLivesAndHealthFireOnTheCrossingOnly) {
    Set("score", Num(2.5));
    EXPECT_EQ(Real("score"), 2);
    Set("score", Num(3.5));
    EXPECT_EQ(Real("score"), 4);

    static int runs;
    runs = 0;
    // No room is running in this test, so the question is answered with true on its behalf.
    const NeedFault<Event_Services, &EventServices::hasRoom> hasRoomFault{[] { return true; }};
    // Counting only the requests for index 0 counts the walks over the room's instances, not the
    // steps within a walk.
    const NeedObserver<Event_Services, &EventServices::roomActiveAt> roomActiveAtObserver{[](size_t i) -> CInstance* {
        if (i == 0) ++runs;
        return nullptr;
    }};
    Set("lives", Num(3));
    Set("lives", Num(0));
    EXPECT_EQ(runs, 1);
    Set("lives", Num(-1));
    EXPECT_EQ(runs, 1);
    Set("health", Num(0));  // from 100
    EXPECT_EQ(runs, 2);
    Set("health", Num(0));
    // Going up from 0 to 0.5 runs nothing, but it puts health above zero again, so the next write
    // of 0 is a new crossing and makes the third run.
    Set("health", Num(0.5));
    EXPECT_EQ(runs, 2);
    Set("health", Num(0));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(Real("health"), 0);
}

TEST_F(BuiltinValues, GlobalRowsWithTheirOwnRules) {
    // 0.4 is refused as not above zero, so the test is made on the whole number it becomes and not
    // on the fraction.
    EXPECT_EQ(ReportOf([&] { Set("room_speed", Num(0.4)); }), "Trying to set the room speed to a value <= 0.");
    Set("room_speed", Num(30));
    EXPECT_EQ(Real("room_speed"), 30);

    // The write has no effect on what is read: the row stays at 0.
    Set("transition_kind", Num(5));
    EXPECT_EQ(Real("transition_kind"), 0);

    // The kind of the value matters, not just its amount: a real 1 and a true bool set the flag,
    // while an int32 1 clears it. The order makes each change visible, since the flag goes 1, 0,
    // 1.
    Set("error_occurred", Num(1));
    EXPECT_EQ(Real("error_occurred"), 1);
    Set("error_occurred", I32(1));
    EXPECT_EQ(Real("error_occurred"), 0);
    Set("error_occurred", Bool(true));
    EXPECT_EQ(Real("error_occurred"), 1);

    Val text;
    RValue_SetString(&text.v, "Lives: ");
    Set("caption_lives", text);
    EXPECT_EQ(TextOfVariable("caption_lives"), "Lives: ");
    Set("error_last", text);
    EXPECT_EQ(TextOfVariable("error_last"), "Lives: ");

    // First and last go by position in the room order, not by number: the first is 3 although 1 is
    // smaller. An empty order gives a room reference with index -1.
    g_GameHeader.roomOrder = {3, 1, 4};
    g_GameHeader.displayName.clear();
    EXPECT_EQ(Get("room_first").v.i64, Ref_Make(REF_ROOM, 3));
    EXPECT_EQ(Get("room_last").v.i64, Ref_Make(REF_ROOM, 4));
    EXPECT_EQ(TextOfVariable("game_display_name"), "Made with Tarnix");
    g_GameHeader.roomOrder.clear();
    EXPECT_EQ(Get("room_first").v.i64, Ref_Make(REF_ROOM, -1));

    EXPECT_TRUE(std::isnan(Real("NaN")));
    EXPECT_EQ(KindOf("undefined"), KIND_UNDEFINED);
    EXPECT_EQ(Real("instance_count"), -1);  // no room
    // Without a room the rows have different neutral values: -4 for an instance id, but -1 for the
    // count and the current view.
    EXPECT_EQ(Real("instance_id", 0), -4);
    EXPECT_EQ(Real("view_current"), -1);
    EXPECT_GE(Real("current_month"), 1);
    EXPECT_LE(Real("current_month"), 12);
}

// push.b reads a global built-in with no instance; an instance row named that way stays 0, and an
// index past the table is an error.
TEST_F(BuiltinValues, ByteCodeReadsGlobalRowsWithoutAnInstance) {
    Variable_InstallServices();
    Set("room_speed", Num(45));
    // Builds and runs a two-instruction program, a push of the built-in and a return, with null
    // for both instances. The buffer is given a pointer into bytes, which therefore stays a named
    // local until the run is over.
    auto run = [](int32_t index, Val& result) {
        bytecode::Assembler a;
        a.PushBuiltin(index).Ret(bytecode::V);
        std::vector<uint8_t> bytes = a.Bytes();
        VMBuffer buffer(bytes.data(), static_cast<int32_t>(bytes.size()), 0, 0, false);
        return ReportOf([&] { VM_ExecBuffer(&buffer, "test", nullptr, nullptr, &result.v, false); });
    };
    Val speed, x, past;
    EXPECT_EQ(run(Variable_BuiltIn_IndexOf("room_speed"), speed), "");
    EXPECT_EQ(RValue_ToReal(&speed.v), 45);
    EXPECT_EQ(run(Variable_BuiltIn_IndexOf("x"), x), "");
    EXPECT_EQ(RValue_ToReal(&x.v), 0);
    // Indices run from 0 to count - 1, so count itself is the first one out of range.
    const int32_t count = Variable_BuiltIn_Count();
    EXPECT_NE(run(count, past).find("DoPushBuiltin :: variable index is out of range"), std::string::npos);
}

// A pop to an object index, given in the instruction or as the target value on the stack,
// writes every instance of that object; an instance id writes its one instance. An undefined
// target is an error unless bad references are tolerated: then a store drops the value and a
// read gives undefined.
TEST_F(BuiltinValues, ByteCodePopToAnObjectIndexWritesEveryInstance) {
    using namespace bytecode;
    Variable_InstallServices();
    CInstance* second = Instance_Create(0, 0, 0);
    CInstance* third = Instance_Create(0, 0, 0);
    CInstance* all[] = {inst, second, third};
    const int32_t hp = Code_Variable_FindSlotByName(nullptr, "hp");
    const int32_t nothing = Code_Variable_FindSlotByName(nullptr, "nothing");
    RValue undefined;
    RValue_InitUndefined(&undefined);
    // Gives the variable an existing but undefined value, so that the error looked for below comes
    // from using it as a target and not from reading it.
    ASSERT_TRUE(Variable_SetOnObject(inst, nothing, ARRAY_INDEX_NONE, &undefined));
    // Adds the return itself, so each program must leave one value of type V on the stack, and an
    // assembler serves for one run only.
    auto run = [&](Assembler& a, Val& result) {
        a.Ret(V);
        std::vector<uint8_t> bytes = a.Bytes();
        VMBuffer buffer(bytes.data(), static_cast<int32_t>(bytes.size()), 0, 0, false);
        return ReportOf([&] { VM_ExecBuffer(&buffer, "test", inst, inst, &result.v, false); });
    };
    // Returns -1 when the instance has no hp or it is not a number. No case expects -1, so a write
    // that never arrived shows up as a mismatch.
    auto hpOf = [&](CInstance* i) {
        RValue* cell = i->FindMember(hp);
        return cell && RValue_Kind(cell) == KIND_NUMBER ? cell->real : -1.0;
    };
    // The cases run in order on the same three instances. The last one writes 9 to the second
    // instance only and expects the 8 left by the case before it in the others. With kStack the
    // value is pushed first and the target on top of it.
    const struct {
        const char* what;
        std::function<void(Assembler&)> store;
        double expected[3];
    } cases[] = {
        {"object index in the instruction", [&](Assembler& a) { a.PushDouble(7).PopVar(0, hp, D); }, {7, 7, 7}},
        {"object index on the stack", [&](Assembler& a) { a.PushDouble(8).PushDouble(0).Conv(D, V).PopVar(kStack, hp, D); },
         {8, 8, 8}},
        {"instance id on the stack",
         [&](Assembler& a) { a.PushDouble(9).PushDouble(second->m_id).Conv(D, V).PopVar(kStack, hp, D); }, {8, 9, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Assembler a;
        c.store(a);
        // The store uses up its operands, so a zero converted to V is pushed to give the return
        // something to take.
        a.PushShort(0).Conv(I, V);
        Val result;
        EXPECT_EQ(run(a, result), "");
        for (int k = 0; k < 3; ++k) EXPECT_EQ(hpOf(all[k]), c.expected[k]) << "instance " << k;
    }

    // An undefined target, stored to and read from.
    const std::string unresolved = "cannot be resolved.";
    for (bool tolerated : {false, true}) {
        SCOPED_TRACE(tolerated ? "tolerated" : "not tolerated");
        g_VMBadRefsTolerated = tolerated;
        Assembler store;
        // Pushes the value 5 and then the undefined variable on top of it, which makes undefined
        // the target of the store.
        store.PushDouble(5).PushVar(kSelf, nothing).PopVar(kStack, hp, D).PushShort(0).Conv(I, V);
        Val stored;
        const std::string storeReport = run(store, stored);
        EXPECT_EQ(storeReport.find(unresolved) != std::string::npos, !tolerated) << storeReport;
        // Holds in both modes: whether the store is reported or tolerated, the 5 reaches no
        // instance.
        for (CInstance* i : all) EXPECT_NE(hpOf(i), 5);
        Assembler read;
        read.PushVar(kSelf, nothing).PushVar(kStack, hp);
        Val got;
        const std::string readReport = run(read, got);
        EXPECT_EQ(readReport.find(unresolved) != std::string::npos, !tolerated) << readReport;
        // Checked only when tolerated, because otherwise the run ends in an error and its result
        // means nothing.
        if (tolerated) EXPECT_EQ(RValue_Kind(&got.v), KIND_UNDEFINED);
    }
    g_VMBadRefsTolerated = false;
}

TEST_F(BuiltinValues, ArgumentRowsReadAndWriteTheRunningArguments) {
    RValue args[3];
    args[0] = Num(5).v;
    RValue_InitUndefined(&args[1]);
    RValue_SetString(&args[1], "hi");
    args[2] = Num(7).v;
    // The rows work on this array itself, not on a copy, which is why the writes below can be
    // checked in args.
    g_RunningArguments = {args, 3};

    EXPECT_EQ(Real("argument_count"), 3);
    EXPECT_EQ(Real("argument0"), 5);
    EXPECT_EQ(TextOfVariable("argument1"), "hi");
    // A numbered row beyond the count reads as undefined, whereas the indexed form below reports
    // an error for the same position 3.
    EXPECT_EQ(KindOf("argument3"), KIND_UNDEFINED);
    EXPECT_EQ(KindOf("argument15"), KIND_UNDEFINED);
    EXPECT_EQ(Real("argument", 2), 7);
    {
        Val out;
        const int32_t id = Variable_BuiltIn_IndexOf("argument");
        for (int32_t bad : {3, -1})
            EXPECT_EQ(ReportOf([&] { Variable_BuiltIn_GetByIndex(inst, id, bad, &out.v); }),
                      "illegal access of argument, argument is not provided to script")
                << bad;
    }

    Set("argument2", Num(9));
    EXPECT_EQ(args[2].real, 9);
    Set("argument", Num(4), 0);
    EXPECT_EQ(args[0].real, 4);
    Set("argument", Num(1), 40);  // an index past 15 addresses argument 0
    EXPECT_EQ(args[0].real, 1);
    Set("argument", Num(1), 7);   // past the count: the caller's array is not written beyond
    Set("argument9", Num(1));
    EXPECT_EQ(Real("argument_count"), 3);

    // The rows must stop pointing at args before its string is freed and the array goes out of
    // scope. The read afterwards shows that no arguments means a count of 0.
    g_RunningArguments = {};
    RValue_Free(&args[1]);
    EXPECT_EQ(Real("argument_count"), 0);
}

// Each row reads -1 and drops writes while there is no room. With one, sizes round halves to even:
// 640.5 gives 640 and 481.5 gives 482. Writing -1 to room_persistent clears it, unlike the
// instance row persistent, which the same value sets.
TEST_F(BuiltinValues, RoomSettingsReadTheCurrentRoomAndNeutralValuesWithout) {
    struct Row {
        const char* name;
        double written, read;
    };
    const Row rows[] = {{"room_width", 640.5, 640}, {"room_height", 481.5, 482}, {"room_persistent", 1, 1},
                        {"room_persistent", -1, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(Real(r.name), -1) << r.name;
        EXPECT_TRUE(Set(r.name, Num(r.written))) << r.name;  // no room: nothing happens
        EXPECT_EQ(Real(r.name), -1) << r.name;
    }
    EXPECT_EQ(TextOfVariable("room_caption"), "");

    CRoom room;
    g_RunRoom.current = &room;
    for (const Row& r : rows) {
        Set(r.name, Num(r.written));
        EXPECT_EQ(Real(r.name), r.read) << r.name << " " << r.written;
    }
    Set("room_caption", Str("Cave"));
    EXPECT_EQ(TextOfVariable("room_caption"), "Cave");
    // A value that is not text empties the caption; the number is not turned into "3".
    Set("room_caption", Num(3));
    EXPECT_EQ(TextOfVariable("room_caption"), "");
    // room is a local, so the global pointer has to be cleared before the test returns.
    g_RunRoom.current = nullptr;
}

TEST_F(BuiltinValues, FrameRateAndDebugRows) {
    // The timing is shared by the whole process, so it is copied here and put back once the rates
    // have been read.
    const RunFrameTiming saved = g_RunTiming;
    g_RunTiming.measuredFps = 42;
    g_RunTiming.previousFrameTime = 0;
    EXPECT_EQ(Real("fps"), 42);
    // A previous frame time of 0 gives 0 and not a division by zero. Otherwise the rate is one
    // million over the time, so 20000 gives 50.
    EXPECT_EQ(Real("fps_real"), 0);
    g_RunTiming.previousFrameTime = 20000;
    EXPECT_FLOAT_EQ(Real("fps_real"), 50);
    g_RunTiming = saved;

    g_GameHeader.noDebugOutput = true;
    // The row is the opposite of the header's flag: no debug output reads as 0.
    EXPECT_EQ(Real("debug_mode"), 0);
    g_GameHeader.noDebugOutput = false;
    EXPECT_EQ(Real("debug_mode"), 1);
}

// A stand-in room area keeping one value per slot field, and input state, behind the seams.
struct SeamState {
    // Indexed by the field's number and then by the slot, without a range check. Field numbers
    // must stay below 64, and slots must already be mapped to 0 to 7 before they get here.
    double slots[64][8] = {};
    int32_t portMarks = 0, button = 0, key = 0;
    std::string text;
};
// The replacement functions capture nothing and reach the running test's state through this
// pointer. It is set before they are installed and cleared only after the service table has been
// reset.
SeamState* g_seam = nullptr;

// Adds replacements for the room slot, viewport, mouse and keyboard services, so that writes to
// those rows land in a SeamState the test can inspect. The room exists from the start but is not
// made current: a test does that itself, which lets it check the same rows without a room first.
class SeamValues : public BuiltinValues {
protected:
    void SetUp() override {
        BuiltinValues::SetUp();
        g_seam = &state;
        m_roomSlotGet.Replace([](RoomSlotField f, int32_t slot, double* out) {
            *out = g_seam->slots[int(f)][slot];
            return true;
        });
        m_roomSlotSet.Replace([](RoomSlotField f, int32_t slot, double v) { g_seam->slots[int(f)][slot] = v; });
        m_markViewportsDirty.Replace([] { ++g_seam->portMarks; });
        m_mouseButton.Replace([] { return g_seam->button; });
        m_setMouseButton.Replace([](int32_t b) { g_seam->button = b; });
        m_keyboardKey.Replace([] { return g_seam->key; });
        m_setKeyboardKey.Replace([](int32_t k) { g_seam->key = k; });
        // The pointer leads into the state's own string, so it holds only until the next write to
        // the text.
        m_keyboardString.Replace([] { return g_seam->text.c_str(); });
        m_setKeyboardString.Replace([](const char* t) { g_seam->text = t; });
    }
    void TearDown() override {
        // room is a member of the fixture, so the global pointer must be dropped before the
        // fixture is destroyed.
        g_RunRoom.current = nullptr;
        GlobalVariable_Services() = GlobalVariableServices{};
        StandIn_FillVariableServices();
        g_seam = nullptr;
        BuiltinValues::TearDown();
    }
    SeamState state;
    CRoom room;
    NeedFault<GlobalVariable_Services, &GlobalVariableServices::roomSlotGet> m_roomSlotGet;
    NeedFault<GlobalVariable_Services, &GlobalVariableServices::roomSlotSet> m_roomSlotSet;
    NeedObserver<GlobalVariable_Services, &GlobalVariableServices::markViewportsDirty> m_markViewportsDirty;
    NeedFault<GlobalVariable_Services, &GlobalVariableServices::mouseButton> m_mouseButton;
    NeedFault<GlobalVariable_Services, &GlobalVariableServices::setMouseButton> m_setMouseButton;
    NeedFault<GlobalVariable_Services, &GlobalVariableServices::keyboardKey> m_keyboardKey;
    NeedFault<GlobalVariable_Services, &GlobalVariableServices::setKeyboardKey> m_setKeyboardKey;
    NeedFault<GlobalVariable_Services, &GlobalVariableServices::keyboardString> m_keyboardString;
    NeedFault<GlobalVariable_Services, &GlobalVariableServices::setKeyboardString> m_setKeyboardString;
};

TEST_F(SeamValues, SlotRowsConvertWritesAndNeedARoom) {
    struct Row {
        const char* name;
        int32_t slot;
        double written, read;
    };
    // Colours, indices and port sizes round halves to even (255.5 to 256, 4.5 to 4, 10.5 to 10),
    // while positions such as background_x and view_xview keep their fraction. For
    // background_visible, -1 counts as off and 0.6 as on.
    const Row rows[] = {
        {"background_color", 0, 255.5, 256},  {"background_visible", 3, -1, 0}, {"background_visible", 3, 0.6, 1},
        {"background_x", 7, 2.25, 2.25},      {"background_index", 9, 4.5, 4}, {"view_object", 2, 100.5, 100},
        {"view_xview", 1, 10.5, 10.5},        {"view_wport", 1, 10.5, 10},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Real(r.name, r.slot), -1) << r.name;
        Set(r.name, Num(r.written), r.slot);
        EXPECT_EQ(Real(r.name, r.slot), -1) << r.name;
    }
    EXPECT_EQ(state.portMarks, 2);  // the ports are marked even without a room
    EXPECT_EQ(Real("view_camera"), 0);

    g_RunRoom.current = &room;
    for (const Row& r : rows) {
        // Each row is read straight after its write, since the two background_visible rows use the
        // same slot and the second overwrites the first.
        Set(r.name, Num(r.written), r.slot);
        EXPECT_EQ(Real(r.name, r.slot), r.read) << r.name;
    }
    EXPECT_EQ(Real("background_index", 0), 4);  // index 9 addressed slot 0
    EXPECT_EQ(Real("background_width"), 0);    // no background images yet
    // Both spellings reach the same value, and leaving out the index means slot 0, which held 256
    // until now.
    Set("background_colour", Num(7));
    EXPECT_EQ(Real("background_color"), 7);
}

// Values out of range are ignored, not limited: button 6 leaves 3 in place, and keys 256 and -1
// leave 65. A number written to keyboard_string empties it instead of becoming text.
TEST_F(SeamValues, InputAndGraphicsRowsKeepTheirRulesAndNeutralValues) {
    Set("mouse_button", Num(3));
    Set("mouse_button", Num(6));
    EXPECT_EQ(Real("mouse_button"), 3);
    Set("keyboard_key", Num(65));
    Set("keyboard_key", Num(256));
    Set("keyboard_key", Num(-1));
    EXPECT_EQ(Real("keyboard_key"), 65);
    Set("keyboard_string", Str("abc"));
    EXPECT_EQ(TextOfVariable("keyboard_string"), "abc");
    Set("keyboard_string", Num(1));
    EXPECT_EQ(TextOfVariable("keyboard_string"), "");

    EXPECT_EQ(Real("mouse_x"), 0);
    EXPECT_EQ(TextOfVariable("keyboard_lastchar"), "");
    EXPECT_EQ(Get("application_surface").v.i64, Ref_Make(REF_SURFACE, -1));
    // This row gives an int64, so its kind is checked here; Real accepts only the number kind.
    EXPECT_EQ(KindOf("font_texture_page_size"), KIND_INT64);
    EXPECT_EQ(KindOf("audio_bus_main"), KIND_UNDEFINED);
    EXPECT_TRUE(Set("font_texture_page_size", Num(512)));
}

}  // namespace

namespace {

// A backslash is added only when the path ends in neither kind of slash, so "/data/game/" keeps
// its forward slash and gets no second separator. Null and empty paths both give an empty text,
// not a lone backslash.
TEST(DirectoryStrings, GetOneBackslashSeparatorAndEmptyStaysEmpty) {
    const std::pair<const char*, const char*> cases[] = {
        {"/data/game", "/data/game\\"}, {"/data/game/", "/data/game/"}, {"C:\\game\\", "C:\\game\\"}, {"", ""},
        {nullptr, ""}};
    for (const auto& [path, expected] : cases) {
        Val v;
        RValue_SetDirectoryString(&v.v, path);
        EXPECT_EQ(TextOf(&v.v), expected) << (path ? path : "(null)");
    }
}

}  // namespace
