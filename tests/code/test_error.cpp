// The error call: its report and exception value, the display when nothing can be thrown,
// the error form's layout, the unhandled-exception report, the call-stack built-in and the
// checked conversions.
#include <unistd.h>

#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Object.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "ObservedRuntime.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The error state lives in globals, so it is reset both before and after each test; a flag left
// set, such as g_ErrorsTrapped, would change how the next report behaves.
struct Errors : ::testing::Test {
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        g_ErrorsTrapped = g_ErrorPending = g_ErrorOccurred = g_Quitting = false;
        g_CurrentEventType = g_CurrentEventNumber = g_CurrentEventObject = g_CurrentActionNumber = 0;
        // The shell is not part of these tests: the runtime's hooks record what it asks.
        ObservedRuntime::Install();
        // Drops any pointer to a running byte code context, which a test may have set to one of
        // its own locals.
        ByteCode_State() = ByteCodeState{};
        // One test turns the name table off, and without it errors are shown instead of thrown.
        Code_Variable_SetHasNameTable(true);
    }
    // The exception that running f throws (the test fails when it throws none).
    static RValue Thrown(const std::function<void()>& f) {
        try {
            f();
        } catch (const QBTXLException& e) {
            // The returned value stays usable after the exception object is gone, since copying or
            // dropping it changes no count on the struct.
            return e.GetValue();  // objects are not counted
        }
        ADD_FAILURE() << "nothing was thrown";
        RValue none{};
        none.kind = KIND_UNDEFINED;
        return none;
    }
    static RValue* Member(const RValue& value, const char* name) {
        return value.obj ? QBObjectBase_FindMemberByName(value.obj, name) : nullptr;
    }
    static std::string Text(const RValue& value, const char* name) {
        RValue* member = Member(value, name);
        const char* text = member ? RValue_GetString(member) : nullptr;
        return text ? text : "<none>";
    }
    static std::string LastForm() {
        return ObservedRuntime::Get().lastErrorForm;
    }
};

void FailingBuiltin(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) { Error_Report("bad argument %d", 2); }

// Two nested frames are open when the built-in reports, so the trace must list the inner one
// first. The exception is caught inside Thrown while both scopes are still open, and they close at
// the end of the block.
TEST_F(Errors, AnErrorInNestedFunctionsThrowsTheReportAsAStruct) {
    QBObjectBase self;
    RValue value;
    {
        CompiledFunctionScope outer("gml_Script_outer", &self);
        outer.SetLine(4);
        CompiledFunctionScope inner("gml_Script_inner", &self);
        inner.SetLine(12);
        value = Thrown([] {
            RValue result{};
            FailingBuiltin(result, nullptr, nullptr, 0, nullptr);
        });
    }
    ASSERT_EQ(RValue_Kind(&value), static_cast<uint32_t>(KIND_OBJECT));
    EXPECT_STREQ(value.obj->m_className, "QBTXLException");
    ASSERT_NE(value.obj->m_prototype, nullptr);
    EXPECT_STREQ(value.obj->m_prototype->m_className, "[[QBTXLException]]");
    EXPECT_EQ(value.obj->m_prototype->m_kind, OBJECT_KIND_PROTOTYPE);
    EXPECT_NE(value.obj->m_prototype->FindMember(Code_Variable_Lookup("toString")), nullptr);

    EXPECT_EQ(Text(value, "message"), "bad argument 2");
    EXPECT_EQ(Text(value, "longMessage"),
              "ERROR in\naction number 1\nof Create Event\nfor object <undefined>:\n\n\nbad argument 2\n");
    EXPECT_EQ(Text(value, "script"), "gml_Script_inner");
    // The line member stays 0 for compiled functions; their line numbers appear only in the stack
    // trace. Running byte code does fill it in.
    EXPECT_EQ(Member(value, "line")->real, 0.0);
    RValue* trace = Member(value, "stacktrace");
    ASSERT_EQ(RValue_Kind(trace), static_cast<uint32_t>(KIND_ARRAY));
    // The trace was stored as text when the error was reported, so it still names both frames
    // although the call stack is empty by now.
    ASSERT_EQ(trace->arr->length, 2);
    EXPECT_STREQ(RValue_GetString(&trace->arr->items[0]), "gml_Script_inner (line 12)");
    EXPECT_STREQ(RValue_GetString(&trace->arr->items[1]), "gml_Script_outer (line 4)");
    EXPECT_EQ(g_CallStackTop, nullptr);
    EXPECT_TRUE(g_ErrorPending);
    EXPECT_FALSE(g_ErrorOccurred);  // thrown, not shown
}

// Event types -2, -1 and 100000 select their own headers, while type 2 is an ordinary object event
// whose number is the alarm. Action numbers are stored from zero and printed from one, so 2 reads
// "action number 3"; the two FATAL headers carry no action at all.
TEST_F(Errors, HeaderFormsByWhatIsRunning) {
    struct Case {
        int32_t eventType, eventNumber, action;
        const char* expected;
    } cases[] = {
        {-2, 0, 0, "FATAL ERROR in Room Creation Code for room <undefined>\n\n\noops\n\n"},
        {-1, 0, 0, "FATAL ERROR in Vertex Shader compilation\n\nShaderName: <undefined>\n\n\noops\n\n"},
        {100000, 30, 2, "ERROR in\naction number 3\nat time step30\nof time line <undefined>:\n\n\noops\n"},
        {2, 4, 0, "ERROR in\naction number 1\nof Alarm Event for alarm 4\nfor object <undefined>:\n\n\noops\n"},
    };
    for (const Case& c : cases) {
        g_CurrentEventType = c.eventType;
        g_CurrentEventNumber = c.eventNumber;
        g_CurrentActionNumber = c.action;
        RValue value = Thrown([] { Error_Report("oops"); });
        EXPECT_EQ(Text(value, "longMessage"), c.expected) << c.eventType;
        // No frame is open and no byte code is running, so there is no name to give.
        EXPECT_EQ(Text(value, "script"), "unknown");
    }
}

// Error_ReportText has to pass its text on verbatim: read as a format, "%s" and "%n" would use
// arguments that were never passed.
TEST_F(Errors, ScriptTextIsNeverAFormat) {
    RValue value = Thrown([] { Error_ReportText("100%s of %n and %d"); });
    EXPECT_EQ(Text(value, "message"), "100%s of %n and %d");
    // Null text still throws an exception struct.
    EXPECT_EQ(Thrown([] { Error_ReportText(nullptr); }).obj != nullptr, true);
}

TEST_F(Errors, MessagesAreCutAt1023Characters) {
    std::string longText(3000, 'x');
    RValue value = Thrown([&] { Error_Report("%s", longText.c_str()); });
    EXPECT_EQ(Text(value, "message"), std::string(1023, 'x'));
}

// While errors are trapped, a report neither throws nor shows a form: the call returns, and the
// caller learns of the error from g_ErrorPending alone.
TEST_F(Errors, TrappedErrorsOnlyRaiseThePendingFlag) {
    g_ErrorsTrapped = true;
    EXPECT_EQ(ReportOf([] { Error_Report("quiet"); }), "");
    EXPECT_TRUE(g_ErrorPending);
    EXPECT_FALSE(g_ErrorOccurred);
    EXPECT_EQ(ObservedRuntime::Get().errorFormShows, 0);
}

// Without the name table no exception struct can be built, so Error_Report takes the other path:
// it shows the form, keeps the text in g_LastErrorText, asks for the game to end and then returns
// to its caller.
TEST_F(Errors, BeforeStructsCanBeBuiltTheReportIsShownAndTheGameEnds) {
    Code_Variable_SetHasNameTable(false);
    EXPECT_EQ(ReportOf([] { Error_Report("early %s", "failure"); }), "");  // returns
    const ObservedRuntime& s = ObservedRuntime::Get();
    EXPECT_EQ(s.errorFormShows, 1);
    EXPECT_NE(LastForm().find("early failure"), std::string::npos);
    ASSERT_NE(g_LastErrorText, nullptr);
    EXPECT_STREQ(g_LastErrorText->text,
                 "ERROR in\naction number 1\nof Create Event\nfor object <undefined>:\n\n\nearly failure\n");
    EXPECT_TRUE(g_ErrorOccurred);
    EXPECT_TRUE(g_Quitting);
    EXPECT_TRUE(s.quitPosted);
    EXPECT_TRUE(s.endAfterErrorRequested);
    EXPECT_EQ(s.inputClears, 1);

    // The game is already ending, so the form count stays at 1.
    Error_Report("after the end");  // not shown any more
    EXPECT_EQ(s.errorFormShows, 1);
}

// With quit passed as false, the form's answer decides: 0 carries on and 1 ends the game.
// g_ErrorOccurred is already set at the second call, so an earlier error alone does not keep a
// later one from being shown.
TEST_F(Errors, ShowingWithoutQuitLetsThePlayerChoose) {
    ObservedRuntime& s = ObservedRuntime::Get();
    s.errorFormAnswer = 0;
    Error_Show("carry on", false);
    EXPECT_FALSE(g_Quitting);
    EXPECT_TRUE(g_ErrorOccurred);

    s.errorFormAnswer = 1;  // the player chose to end the game
    Error_Show("stop", false);
    EXPECT_TRUE(g_Quitting);
    EXPECT_TRUE(s.endAfterErrorRequested);
}

// No form appears here, so there is no answer to go by, yet the game ends even with quit passed as
// false. The text is still kept for later.
TEST_F(Errors, TheEndOnEveryErrorOptionAndHeadlessMode) {
    ObservedRuntime& s = ObservedRuntime::Get();
    s.endGameOnEveryError = true;
    s.headless = true;
    Error_Show("headless", false);
    EXPECT_EQ(s.errorFormShows, 0);  // no windows without a display
    EXPECT_TRUE(g_Quitting);
    EXPECT_STREQ(g_LastErrorText->text, "headless");
}

TEST_F(Errors, TheFormLayoutJoinsLineEndsAndWidensTabs) {
    // The separator is 2 + 43 + 2 = 47 bytes, the fixed part of the length in the next test.
    const std::string rule = "\r\n" + std::string(43, '_') + "\r\n";
    // Two neighbouring line-end characters become one CRLF, so "\n\n" loses its blank line while
    // the three characters of "\n\r\n" give two line ends. A tab becomes seven spaces.
    struct Case {
        const char* text;
        std::string expected;
    } cases[] = {
        {"a\r\nb", rule + "a\r\nb"},
        {"a\n\nb", rule + "a\r\nb"},
        {"a\n\r\nb", rule + "a\r\n\r\nb"},
        {"\tx", rule + "       x"},
        {"end\n", rule + "end\r\n"},
    };
    for (const Case& c : cases) {
        TextBuffer out{nullptr, 0, 0};
        Error_LayoutBoxText(c.text, &out);
        // The string is built from the explicit length, so stray bytes counted past the text would
        // show up too.
        EXPECT_EQ(std::string(out.data, static_cast<size_t>(out.length)), c.expected) << c.text;
        TextBuffer_Free(&out);
    }
}

TEST_F(Errors, TabHeavyReportsGrowTheFormText) {
    std::string tabs(5000, '\t');
    TextBuffer out{nullptr, 0, 0};
    Error_LayoutBoxText(tabs.c_str(), &out);
    // 47 + 35000 = 35047 bytes, while twice the input plus 256 is only 10256, so the output has to
    // grow while it is being written.
    EXPECT_EQ(out.length, 47 + 5000 * 7);  // far past twice the length plus 256
    TextBuffer_Free(&out);
    ObservedRuntime::Get().errorFormAnswer = 1;
    EXPECT_TRUE(Error_Box(tabs.c_str(), true));
    EXPECT_EQ(LastForm().size(), 47u + 5000u * 7u);
}

// The limit of 2 keeps "third" and "second" and drops "first". A real 0 closes the list and does
// not count towards the limit, hence three items.
TEST_F(Errors, CallstackBuiltinListsFramesFromTheTop) {
    QBObjectBase self;
    Val limit = Num(2);
    Val result = Undef();
    {
        CompiledFunctionScope a("first", &self);
        a.SetLine(1);
        CompiledFunctionScope b("second", &self);
        b.SetLine(-1);
        CompiledFunctionScope c("third", &self);
        c.SetLine(9);
        debug_get_callstack(result.v, &self, &self, 1, &limit.v);
    }
    ASSERT_EQ(RValue_Kind(&result.v), static_cast<uint32_t>(KIND_ARRAY));
    ASSERT_EQ(result.v.arr->length, 3);
    // This built-in prints the stored line plus one, so 9 gives 10, whereas the exception's trace
    // prints the stored number as it is. A stored -1 means no line is known, and the name stands
    // alone.
    EXPECT_STREQ(RValue_GetString(&result.v.arr->items[0]), "third:10");
    EXPECT_STREQ(RValue_GetString(&result.v.arr->items[1]), "second");
    EXPECT_EQ(RValue_Kind(&result.v.arr->items[2]), static_cast<uint32_t>(KIND_NUMBER));
    EXPECT_EQ(result.v.arr->items[2].real, 0.0);

    // With no frames open, the closing 0 is all that is left.
    debug_get_callstack(result.v, nullptr, nullptr, 0, nullptr);  // outside script code
    ASSERT_EQ(result.v.arr->length, 1);
    EXPECT_EQ(result.v.arr->items[0].real, 0.0);
}

// A number in text counts as true only above one half, so "0.6" passes and "0.5" does not. Text
// that cannot be converted gives false or 0 and sets the failed flag.
TEST_F(Errors, CheckedConversions) {
    struct BoolCase {
        const char* text;
        bool value, failed;
    } bools[] = {{"TRUE", true, false}, {"0.6", true, false}, {"0.5", false, false},
                 {"false", false, false}, {"yes", false, true}};
    for (const BoolCase& c : bools) {
        // Cleared for each case, so a failure from the case before cannot be taken for this one's.
        bool failed = false;
        EXPECT_EQ(String_ToBoolChecked(c.text, false, &failed), c.value) << c.text;
        EXPECT_EQ(failed, c.failed) << c.text;
    }
    struct IntCase {
        const char* text;
        int64_t value;
        bool failed;
    } ints[] = {{"0b101", 5, false}, {"12abc", 12, false}, {"-9000000000", -9000000000LL, false}, {"abc", 0, true}};
    for (const IntCase& c : ints) {
        bool failed = false;
        EXPECT_EQ(String_ToInt64Checked(c.text, false, &failed), c.value) << c.text;
        EXPECT_EQ(failed, c.failed) << c.text;
    }
    bool failed = false;
    EXPECT_EQ(String_ToRealChecked("2.5", true, &failed), 2.5);
    EXPECT_FALSE(failed);
    // With the second argument true, the same failures raise an error that quotes the text and
    // names the wanted type.
    EXPECT_EQ(ReportOf([&] { String_ToBoolChecked("yes", true, &failed); }), "unable to convert string \"yes\" to bool");
    EXPECT_EQ(ReportOf([&] { String_ToRealChecked("x", true, &failed); }), "unable to convert string \"x\" to float");
    EXPECT_EQ(ReportOf([&] { String_ToInt64Checked("q", true, &failed); }), "unable to convert string \"q\" to int64");
}

// A null side counts as empty, but two nulls give null and not an empty string. The caller owns
// the results and hands them back with MemoryManager_Free.
TEST_F(Errors, TrackedTextHelpers) {
    char* both = String_Concat("ab", "cd");
    char* left = String_Concat("ab", nullptr);
    EXPECT_STREQ(both, "abcd");
    EXPECT_STREQ(left, "ab");
    EXPECT_EQ(String_Concat(nullptr, nullptr), nullptr);
    EXPECT_EQ(String_Duplicate(nullptr), nullptr);
    MemoryManager_Free(both);
    MemoryManager_Free(left);
    RValue value;
    // The value is uninitialised at this point, so the init call has to set every field, flags
    // included.
    RValue_InitString(&value, "fresh");
    EXPECT_STREQ(RValue_GetString(&value), "fresh");
    EXPECT_EQ(value.flags, 0u);
    RValue_Free(&value);
}

// ---- Unhandled exceptions end the process -------------------------------------------------------------

QBTXLException MakeException() {
    try {
        CompiledFunctionScope scope("gml_Script_thrower", nullptr);
        scope.SetLine(3);
        Error_Report("nothing caught this");
    } catch (const QBTXLException& e) {
        return e;
    }
    // Reached only if the report returns without throwing.
    return QBTXLException(RValue{});
}

void ReturnsThree(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // The handler gets the exception struct.
    bool isException = argc == 1 && RValue_Kind(&args[0]) == KIND_OBJECT;
    // The two results differ so that a handler called with the wrong arguments exits with 5 and
    // fails the test.
    RValue_InitReal(&result, isException ? 3 : 5);
}
void FailsItself(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) { Error_Report("handler broke"); }

// The handler is a process-wide global that Reset does not touch. The tests call this inside
// EXPECT_EXIT, so the change stays in the child process.
void SetHandler(void (*entry)(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*)) {
    auto* handler = new CScriptRef();
    handler->m_native = entry;
    RValue_InitObject(&g_UnhandledExceptionHandler, handler);
}

using ErrorsDeathTest = Errors;

TEST_F(ErrorsDeathTest, TheHandlersResultIsTheExitCode) {
    // The threadsafe style starts the test binary afresh for the child instead of carrying on from
    // a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetHandler(ReturnsThree);
            QBTXLException_ReportUnhandled(MakeException());
        },
        ::testing::ExitedWithCode(3), "");
}

// The expected pattern is a row of 92 number signs, the long message, the same row again and then
// the stack trace.
TEST_F(ErrorsDeathTest, WithoutAHandlerTheReportIsShownAndTheCodeIsOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the console writes to stdout; the death test reads stderr
            RValue_InitUndefined(&g_UnhandledExceptionHandler);
            QBTXLException_ReportUnhandled(MakeException());
        },
        ::testing::ExitedWithCode(1),
        "#{92}\nERROR in.*nothing caught this\n#{92}\ngml_Script_thrower \\(line 3\\)\n");
}

// The handler's own error must not replace the first one: the pattern looks for the original
// message, and the exit code is 1 instead of a handler result.
TEST_F(ErrorsDeathTest, AnErrorInsideTheHandlerFallsBackToTheReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            SetHandler(FailsItself);
            QBTXLException_ReportUnhandled(MakeException());
        },
        ::testing::ExitedWithCode(1), "#{92}\nERROR in.*nothing caught this");
}

}  // namespace

namespace {

// With line info, the action number 12 is the one that ends the function name, and a line naming
// the script, line and source text is added. The event still comes from the globals, so it reads
// "Create Event" although the name says Step.
TEST_F(Errors, RunningByteCodeNamesItsLineAndAction) {
    QBObjectBase self, other;
    ByteCodeErrorContext byteCode{"txl_Object_obj_player_Step_12", "scr_move", "x = y + 1", 5, true, &self, &other};
    ByteCode_State().running = &byteCode;  // stands in for the interpreter running this code
    RValue value = Thrown([] { Error_Report("bad"); });
    EXPECT_EQ(Text(value, "longMessage"),
              "ERROR in\naction number 12\nof Create Event\nfor object <undefined>:\n\n\nbad\n"
              " at scr_move (line 5) - x = y + 1\n");
    EXPECT_EQ(Text(value, "script"), "txl_Object_obj_player_Step_12");
    EXPECT_EQ(Member(value, "line")->real, 5.0);

    // Without line info, the action falls back to the global 0 printed as 1, and the last line
    // gives just the function name.
    byteCode.hasLineInfo = false;
    value = Thrown([] { Error_Report("bad"); });
    EXPECT_EQ(Text(value, "longMessage"),
              "ERROR in\naction number 1\nof Create Event\nfor object <undefined>:\n\n\nbad\nat "
              "txl_Object_obj_player_Step_12\n");
}

// A connected debugger takes the place of the form: it is paused once and told of the error, and
// Error_Box returns false although quit is true and the prepared answer is 1. Error_Show therefore
// does not end the game.
TEST_F(Errors, WithADebuggerTheReportWaitsInThePausedDebugger) {
    ObservedRuntime& s = ObservedRuntime::Get();
    s.debuggerConnected = true;
    s.errorFormAnswer = 1;
    EXPECT_FALSE(Error_Box("stopped here", true));
    EXPECT_EQ(s.errorFormShows, 0);
    EXPECT_EQ(s.debuggerPauses, 1);
    EXPECT_EQ(s.debuggerStepMode, -1);
    EXPECT_TRUE(s.debuggerHadError);
    Error_Show("no quit chosen", false);
    EXPECT_FALSE(g_Quitting);
}

}  // namespace
