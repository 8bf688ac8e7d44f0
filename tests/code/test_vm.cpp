// Programs through the interpreter: loops and branches over locals, calls with frames and
// returns, dup, with blocks, try/catch/finally through nested frames, breakpoints, watch
// expressions with the check of outside byte code, the internal built-ins and the stack guard.
#include "ReplacedNeed.h"
#include "VMFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <thread>

namespace vmtest {
namespace {

// The ids show up in error texts: the test of an unset local expects "v1(1)", which holds only
// while kSum is 1.
constexpr int32_t kSum = 1, kI = 2, kE = 3;  // local variable ids

// Fixes which locals hold the sum and the counter, so a caller chooses just the upper bound n. The
// program adds 1 to n, so n = 4 gives 10.
Assembler SumLoop(int32_t n) { return bytecode::SumLoop(n, kSum, kI); }

TEST_F(VM, LoopOverLocalsWithBranches) {
    // 1 + 2 + ... + 10 = 10 * 11 / 2 = 55, while a bound of 0 must leave the loop before its first
    // addition.
    EXPECT_EQ(RunNumber(SumLoop(10)), 55);
    EXPECT_EQ(RunNumber(SumLoop(0)), 0);
    // Thousands of iterations grow nothing: the stack is balanced on every path.
    EXPECT_EQ(RunNumber(SumLoop(5000)), 5000.0 * 5001 / 2);
}

TEST_F(VM, ReadingALocalNeverSetNamesIt) {
    Assembler a;
    // Nothing stores to kSum first, so the read itself has to fail. Run hands back the error text,
    // which is empty when a program ends without an error.
    a.PushLocal(kSum).Ret(V);
    Val result;
    EXPECT_NE(Run(a, result).find("local variable v1(1) not set before reading it."), std::string::npos);
}

TEST_F(VM, CallsReturnsAndFrames) {
    // twice(x) + 1 through a byte-code script with one argument that calls a built-in.
    Assembler callee;
    // Id 11 under kArgument is the first argument and 12 the second. For x = 20 the built-in gives
    // 40, and the int32 1 added to that variable gives 41.
    callee.PushVar(kArgument, 11).Call(Builtin("twice"), 1).PushShort(1).Binary(ADD, V, I).Ret(V);
    int32_t scriptId = AddScript(callee, 1);
    // A script that runs off its end gives 0; one that exits gives undefined.
    Assembler offEnd;
    // The pushed 3 is popped again, so the 0 the caller receives cannot be a leftover stack item.
    offEnd.PushShort(3).Popz(I);
    int32_t offEndId = AddScript(offEnd);
    Assembler exits;
    exits.Exit();
    int32_t exitId = AddScript(exits);

    Assembler a;
    // The double is converted to a variable first, because call arguments travel as variables on
    // the stack.
    a.PushDouble(20).Conv(D, V).Call(scriptId, 1);      // 41
    a.Call(offEndId, 0).Binary(ADD, V, V);   // 41 + 0
    // Even a script that exits leaves a result item, so the caller has to pop it. Otherwise Ret
    // would take the undefined value instead of the 41 beneath it.
    a.Call(exitId, 0).Popz(V);
    a.Ret(V);
    EXPECT_EQ(RunNumber(a), 41);

    Assembler undefinedResult;
    undefinedResult.Call(exitId, 0).Ret(V);
    Val result;
    // Reading the kind matters here: a plain number check could not tell an undefined result from
    // a script that returned 0.
    EXPECT_EQ(Run(undefinedResult, result), "");
    EXPECT_EQ(RValue_Kind(&result.v), static_cast<uint32_t>(KIND_UNDEFINED));
}

TEST_F(VM, ACodeRecordWithByteCodeRunsThroughTheInterpreter) {
    int32_t id = AddScript(SumLoop(4));
    Val result;
    // Resolve takes the index of the script, not the id used in call instructions, so the base is
    // subtracted first. The result is 1 + 2 + 3 + 4 = 10.
    EXPECT_TRUE(Code_Execute(self_, self_, Resolve(id - kScriptBase), &result.v, 0));
    EXPECT_EQ(RValue_ToReal(&result.v), 10);
}

TEST_F(VM, MissingArgumentsAreUndefinedAndLaterOnesToo) {
    // argument1 of a script declared with two arguments but called with one.
    Assembler callee;
    // The callee reads its second argument while the caller below passes just one, so the slot
    // must read as undefined rather than as whatever lies next on the stack.
    callee.PushVar(kArgument, 12).Ret(V);
    int32_t id = AddScript(callee, 2);
    Assembler a;
    a.PushDouble(1).Conv(D, V).Call(id, 1).Ret(V);
    Val result;
    EXPECT_EQ(Run(a, result), "");
    EXPECT_EQ(RValue_Kind(&result.v), static_cast<uint32_t>(KIND_UNDEFINED));
}

TEST_F(VM, DeepRecursionGrowsTheValueStack) {
    // f(n) = n <= 0 ? 0 : n + f(n - 1), deep enough to outgrow the first 32 KB block.
    Assembler f;
    auto recurse = f.NewLabel();
    // With n above 0 the comparison is false and control jumps to the recursive part. Otherwise it
    // falls through to the base case, which returns a raw double 0.
    f.PushVar(kArgument, 11).PushShort(0).Set(LE, V, I).BranchFalse(recurse);
    f.PushDouble(0).Ret(D);
    f.Bind(recurse).PushVar(kArgument, 11).PushShort(1).Binary(SUB, V, I);
    // The body calls itself, so its id is needed before the script exists. It is worked out as the
    // next free slot, and the assertion after AddScript confirms that the guess held; no other
    // script may be added in between.
    int32_t id = kScriptBase + static_cast<int32_t>(Scripts().size());
    // The call leaves f(n - 1) on the stack. The argument is read again after it, which also
    // checks that the caller's frame is intact once the nested one has returned.
    f.Call(id, 1).PushVar(kArgument, 11).Binary(ADD, V, V).Ret(V);
    ASSERT_EQ(AddScript(f, 1), id);
    Assembler a;
    a.PushDouble(2000).Conv(D, V).Call(id, 1).Ret(V);
    // Adding n on the way back from every level gives 2000 * 2001 / 2 = 2001000, so a frame
    // damaged while the stack grew would change the sum.
    EXPECT_EQ(RunNumber(a), 2000.0 * 2001 / 2);
}

TEST_F(VM, DupCopiesAndSwaps) {
    // dup.i 1 of a, b leaves a, b, a, b: (a - b) * 10 + (a - b) ... read back as sums.
    Assembler a;
    // The stack goes from 7, 2 to 7, 2, 7, 2. An extra count of 1 therefore duplicates two items,
    // not one.
    a.PushShort(7).PushShort(2).Dup(I, 1);
    a.Binary(SUB, I, I);                            // 7 - 2 = 5 on top of 7, 2
    a.Conv(I, V).PopVar(kLocal, kE);                // e = 5
    // The original pair is still there and gives 5 again; with the 5 kept in e the result is 10. A
    // dup that had disturbed the originals would show up here.
    a.Binary(SUB, I, I).Conv(I, V).PushVar(kLocal, kE).Binary(ADD, V, V).Ret(V);  // (7 - 2) + 5
    EXPECT_EQ(RunNumber(a), 10);

    // Swap: the two items below the top move above it: 1, 2, 3 (3 on top) becomes 3, 1, 2 read back.
    Assembler s;
    // From the bottom up, 1, 2, 3 becomes 3, 1, 2: the former top item sinks below the two others,
    // which keep their order.
    s.PushShort(1).PushShort(2).PushShort(3).DupSwap(I, 1, 2);
    s.Conv(I, V).PopVar(kLocal, kSum);    // top
    s.Conv(I, V).PopVar(kLocal, kI);      // next
    s.Conv(I, V).PopVar(kLocal, kE);      // last
    // Weights of 100, 10 and 1 give each position its own digit, so one number shows the whole
    // order: 2 * 100 + 1 * 10 + 3 = 213.
    s.PushVar(kLocal, kSum).PushDouble(100).Binary(MUL, V, D);
    s.PushVar(kLocal, kI).PushDouble(10).Binary(MUL, V, D).Binary(ADD, V, V);
    s.PushVar(kLocal, kE).Binary(ADD, V, V).Ret(V);
    EXPECT_EQ(RunNumber(s), 213);
}

TEST_F(VM, AStringDupIsACopyOfItsOwn) {
    Assembler a;
    // This only emits the instruction. The member is read when the program runs, so setting it a
    // few lines further down is early enough.
    a.PushVar(kSelf, 5);  // self.v5 = "x"
    Val text;
    RValue_SetString(&text.v, "x");
    SetMember(self_, 5, ARRAY_INDEX_NONE, &text.v);
    // ADD takes both strings off the stack, the original and its duplicate, so each needs a text
    // of its own to give "xx".
    a.Conv(V, S).Dup(S).Binary(ADD, S, S).Conv(S, V).Ret(V);
    Val result;
    EXPECT_EQ(Run(a, result), "");
    EXPECT_STREQ(RValue_GetString(&result.v), "xx");
}

TEST_F(VM, WithVisitsTargetsInTheEnvironmentOrder) {
    // Static, because the observer's lambda captures nothing and has to reach the list and the
    // count by name. The list is cleared first since it outlives a single run of the test.
    static std::vector<QBObjectBase*> s_found;
    s_found.clear();
    for (int i = 0; i < 3; ++i) s_found.push_back(QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false));
    static size_t s_count;
    // Replaces the lookup of active instances: it offers the first s_count objects to visit, stops
    // as soon as visit returns true, and reports whether that happened.
    const NeedObserver<Runtime_Hooks, &RuntimeHooks::instanceAnyActive> instanceAnyActiveObserver{[](QBObjectBase*, QBObjectBase*, int32_t, bool (*visit)(QBObjectBase*, void*),
                                           void* user) {
        for (size_t i = 0; i < s_count; ++i)
            if (visit(s_found[i], user)) return true;
        return false;
    }};
    auto program = [] {
        Assembler a;
        auto start = a.NewLabel(), end = a.NewLabel();
        // PushEnv is given the label of the closing PopEnv, which is where control goes when there
        // is no target at all. PopEnv is given the start of the body, to run it again for the next
        // target.
        a.PushShort(0).PushEnv(end);  // with (object 0)
        a.Bind(start).Call(Builtin("record_self"), 0).Popz(V);
        a.Bind(end).PopEnv(start);
        // A second recording after the block shows that the original self is back, whatever number
        // of targets was visited.
        a.Call(Builtin("record_self"), 0).Popz(V);  // self again after the block
        return a;
    };
    // One or two targets run in the order the lookup offers them, but three run as 2, 1, 0. With
    // no target the body is skipped and just the self after the block is recorded.
    struct Case {
        size_t count;
        std::vector<int> order;  // indices into s_found, then -1 for the self after
    } cases[] = {{0, {-1}}, {1, {0, -1}}, {2, {0, 1, -1}}, {3, {2, 1, 0, -1}}};
    for (const Case& c : cases) {
        s_count = c.count;
        // The probe keeps collecting across runs, so it is emptied before each program; otherwise
        // the selves of the previous case would come first.
        Probes::Get().selves.clear();
        Val result;
        EXPECT_EQ(Run(program(), result), "");
        std::vector<QBObjectBase*> expected;
        for (int i : c.order) expected.push_back(i < 0 ? self_ : s_found[static_cast<size_t>(i)]);
        EXPECT_EQ(Probes::Get().selves, expected) << c.count << " targets";
    }
}

// Begins a try whose catch, or else finally, code starts at the label; the arguments go on
// the stack last first.
void BeginTry(Assembler& a, bool isCatch, Assembler::Label handler) {
    // The handler's position and a -1 for the absent one swap places. For a catch the position is
    // pushed last and so becomes the first argument; for a finally it becomes the second.
    if (isCatch) a.PushShort(-1).Conv(I, V).PushPosition(handler).Conv(I, V);
    else a.PushPosition(handler).Conv(I, V).PushShort(-1).Conv(I, V);
    a.Call(VM::Builtin("@@try_hook@@"), 2).Popz(V);
}

TEST_F(VM, AThrowInANestedFrameIsCaughtByTheCallersTry) {
    // inner() throws "boom"; middle() calls inner with no try; the top level catches.
    Assembler innerCode;
    // The thrown value is 42. The -1 would be returned only if execution went on after the throw,
    // and would then give a wrong final number.
    innerCode.PushDouble(42).Conv(D, V).Call(Builtin("@@throw@@"), 1).Popz(V).PushDouble(-1).Ret(V);
    int32_t innerId = AddScript(innerCode);
    Assembler middle;
    middle.Call(innerId, 0).Ret(V);
    int32_t middleId = AddScript(middle);

    Assembler a;
    auto handler = a.NewLabel(), done = a.NewLabel();
    // The try is opened in the outermost frame, so the throw has to drop both the inner and the
    // middle frame before the handler can run on this frame's stack and locals.
    BeginTry(a, true, handler);
    a.Call(middleId, 0).Popz(V);
    // The path without an exception must close the try itself. It returns 0, which could not be
    // mistaken for the handler's result.
    a.Call(Builtin("@@try_unhook@@"), 0).Popz(V);
    a.PushDouble(0).Ret(V);
    // The handler begins with the thrown value on the stack and must take it off before doing
    // anything else.
    a.Bind(handler).PopVar(kLocal, kE);  // the thrown value
    a.Call(Builtin("@@finish_catch@@"), 0).Popz(V);
    a.PushVar(kLocal, kE).PushDouble(1).Binary(ADD, V, D).Branch(done);
    a.Bind(done).Ret(V);
    // 42 + 1 = 43 proves both that the handler ran and that the value survived the unwinding. The
    // two flags must be down again, or a later program would start in the middle of an exception.
    EXPECT_EQ(RunNumber(a), 43);
    EXPECT_FALSE(g_ExceptionPending);
    EXPECT_FALSE(g_ExceptionUnwinding);
}

TEST_F(VM, AFinallyOnlyTryRethrowsToTheNextHandler) {
    Assembler a;
    auto outerCatch = a.NewLabel(), innerFinally = a.NewLabel();
    // Order matters: the catch is opened first and the finally second, so the finally is the
    // innermost handler and sees the exception first.
    BeginTry(a, true, outerCatch);
    BeginTry(a, false, innerFinally);
    a.PushDouble(5).Conv(D, V).Call(Builtin("@@throw@@"), 1).Popz(V);
    a.PushDouble(-1).Ret(V);
    a.Bind(innerFinally).PopVar(kLocal, kE);  // finally: counts, then passes the exception on
    // The 100 marks that the finally code ran. The raw double goes straight into the local, with
    // its type given to PopVar instead of a separate conversion.
    a.PushDouble(100).PopVar(kLocal, kSum, D);
    a.Call(Builtin("@@finish_finally@@"), 0).Popz(V);
    // Reached only if finish_finally came back here instead of passing the exception on; -2 tells
    // that failure from the -1 of a throw that did nothing.
    a.PushDouble(-2).Ret(V);
    a.Bind(outerCatch).PopVar(kLocal, kE);
    a.Call(Builtin("@@finish_catch@@"), 0).Popz(V);
    a.PushVar(kLocal, kSum).PushVar(kLocal, kE).Binary(ADD, V, V).Ret(V);
    // 100 from the finally plus the 5 the catch received makes 105, so leaving out either handler
    // changes the number.
    EXPECT_EQ(RunNumber(a), 105);
}

TEST_F(VM, RuntimeErrorsAreCaughtByAScriptTry) {
    Assembler a;
    auto handler = a.NewLabel();
    BeginTry(a, true, handler);
    // An int32 division by zero raises an error inside the interpreter, not through the throw
    // built-in, yet it must arrive at the same handler.
    a.PushShort(1).PushShort(0).Binary(DIV, I, I).Popz(I);
    a.PushDouble(-1).Ret(V);
    a.Bind(handler).PopVar(kLocal, kE);
    a.Call(Builtin("@@finish_catch@@"), 0).Popz(V);
    a.PushDouble(7).Ret(D);
    EXPECT_EQ(RunNumber(a), 7);
}

TEST_F(VM, UnhandledThrowsReportTheirText) {
    Val result;
    Assembler a;
    // The thrown text comes from member 9 of self, which is filled in below, before the program
    // runs.
    a.PushVar(kSelf, 9).Call(Builtin("@@throw@@"), 1).Ret(V);
    Val text;
    RValue_SetString(&text.v, "oops");
    SetMember(self_, 9, ARRAY_INDEX_NONE, &text.v);
    std::string error = Run(a, result);
    EXPECT_NE(error.find("Unable to find a handler for exception oops\n"), std::string::npos) << error;

    // The script value of a runtime error leaves as the runtime's exception, unchanged.
    Assembler b;
    b.Call(Builtin("raise_error"), 0).Ret(V);
    EXPECT_NE(Run(b, result).find("probe failed"), std::string::npos);
}

TEST_F(VM, TypeofAndInstanceofAndTheUnhandledHandler) {
    // Takes the program by value, so appending the call and the return leaves the caller's copy
    // alone. A null text is turned into an empty one, which makes the comparison fail instead of
    // crashing.
    auto typeOf = [&](Assembler push) {
        push.Call(Builtin("@@typeof@@"), 1).Ret(V);
        Val result;
        EXPECT_EQ(Run(push, result), "");
        return std::string(RValue_GetString(&result.v) ? RValue_GetString(&result.v) : "");
    };
    Assembler number, text, array, nullObject;
    number.PushDouble(1).Conv(D, V);
    // The int32 3 becomes the text "3", a way to get a string on the stack without a string table.
    text.PushShort(3).Conv(I, S).Conv(S, V);
    array.Call(Builtin("@@NewTXLArray@@"), 0);
    nullObject.Call(Builtin("@@NullObject@@"), 0);
    EXPECT_EQ(typeOf(number), "number");
    EXPECT_EQ(typeOf(text), "string");
    EXPECT_EQ(typeOf(array), "[[unknown]]");
    EXPECT_EQ(typeOf(nullObject), "object");

    // instanceof with an unset left-hand side throws a ReferenceError.
    RValue args[2];
    RValue_InitUndefined(&args[0]);
    RValue_SetUnset(&args[1]);
    // The array is declared without an initialiser, so the flags are given a defined value by hand
    // before the built-in sees them.
    args[0].flags = args[1].flags = 0;
    RValue out{};
    // A marker value: if the built-in wrote a result before throwing, the 9 checked after the
    // catch would be gone.
    RValue_InitReal(&out, 9);
    int32_t instanceOf = Builtin("@@instanceof@@");
    try {
        g_BuiltinFunctions.items[instanceOf].callback(out, nullptr, nullptr, 2, args);
        ADD_FAILURE() << "no error";
    } catch (const QBTXLException& e) {
        EXPECT_NE(std::string(e.what()).find("lhs of instanceof does not exist"), std::string::npos);
    }
    EXPECT_EQ(out.real, 9);  // untouched

    // exception_unhandled_handler(undefined) answers the previous handler and installs none.
    RValue handler{};
    RValue_InitUndefined(&handler);
    handler.flags = 0;
    RValue previous{};
    RValue_InitUndefined(&previous);
    int32_t install = Builtin("exception_unhandled_handler");
    RValue badId{};
    RValue_InitReal(&badId, 9999);  // names no built-in
    badId.flags = 0;
    // With errors trapped the report only raises the flag; the number is installed all the same.
    g_ErrorsTrapped = true;
    // Called directly, outside the interpreter. The previous handler lands in the first parameter,
    // and the bad number becomes the current one.
    g_BuiltinFunctions.items[install].callback(previous, nullptr, nullptr, 1, &badId);
    g_ErrorsTrapped = false;
    EXPECT_TRUE(g_ErrorPending);
    // The pending flag is global, so it is lowered here; otherwise later code would take this
    // deliberate error for one of its own.
    g_ErrorPending = false;
    RValue_Free(&previous);
    RValue_InitUndefined(&previous);
    g_BuiltinFunctions.items[install].callback(previous, nullptr, nullptr, 1, &handler);
    // Getting 9999 back shows that the number was stored in spite of the report. Installing
    // undefined also leaves no handler behind for the tests that follow.
    EXPECT_EQ(RValue_ToReal(&previous), 9999);
    EXPECT_EQ(RValue_Kind(&g_UnhandledExceptionHandler), static_cast<uint32_t>(KIND_UNDEFINED));
}

TEST_F(VM, BreakSubOperations) {
    // [10, 20, 30] as the array below an index.
    auto array = [](Assembler& a) {
        // Arguments are pushed last first, so the 10 pushed last becomes element 0 and the 20
        // element 1.
        a.PushDouble(30).Conv(D, V).PushDouble(20).Conv(D, V).PushDouble(10).Conv(D, V);
        a.Call(VM::Builtin("@@NewTXLArray@@"), 3);
    };
    struct Case {
        const char* name;
        Assembler code;
        std::string expected;  // the number returned, or the error text
    };
    std::vector<Case> cases;
    // Builds each program in a fresh assembler. One expected text serves for both outcomes,
    // because the loop below decides by the error whether to read it as a number or as part of a
    // message.
    auto add = [&](const char* name, std::string expected, auto build) {
        Assembler a;
        build(a);
        cases.push_back({name, a, expected});
    };
    add("pushaf reads the element", "20", [&](Assembler& a) { array(a); a.PushShort(1).Break(-2).Ret(V); });
    add("pushaf past the end", "Variable Index [5] out of range [3]", [&](Assembler& a) { array(a); a.PushShort(5).Break(-2).Ret(V); });
    add("chkindex of a negative index", "Array index must be positive", [](Assembler& a) { a.PushShort(-1).Break(-1).Popz(I).Exit(); });
    add("chkindex of 32000", "Array index must be < 32000", [](Assembler& a) { a.PushInt(32000).Break(-1).Popz(I).Exit(); });
    add("isnullish of undefined", "1", [](Assembler& a) {
        // The test leaves the tested value on the stack with the bool above it. The bool is
        // therefore parked in a local and the value popped before the bool is returned.
        a.Call(VM::Builtin("@@delete@@"), 0).Break(-10).Conv(B, V).PopVar(kLocal, kE).Popz(V).PushVar(kLocal, kE).Ret(V);
    });
    add("isnullish of a number", "0", [](Assembler& a) {
        a.PushDouble(0).Conv(D, V).Break(-10).Conv(B, V).PopVar(kLocal, kE).Popz(V).PushVar(kLocal, kE).Ret(V);
    });
    add("pushac of a number", "variable is not an array", [](Assembler& a) { a.PushDouble(1).Conv(D, V).PushShort(0).Break(-4).Exit(); });
    add("popaf without a pointer", "Array setup incorrect", [](Assembler& a) {
        a.PushDouble(1).Conv(D, V).PushDouble(2).Conv(D, V).PushShort(0).Break(-3).Exit();
    });
    // The message shows the sub-operation as its 16-bit pattern: -32 is 0xffe0.
    add("an unknown sub-operation", "Unhandled break instruction 0000ffe0", [](Assembler& a) { a.Break(-32).Exit(); });
    for (Case& c : cases) {
        Val result;
        std::string error = Run(c.code, result);
        if (error.empty())
            EXPECT_EQ(std::to_string(static_cast<int>(RValue_ToReal(&result.v))), c.expected) << c.name;
        else
            EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(VM, BreakpointsStopRunTheReplacedWordAndStayUntilCleared) {
    // Static, since the hook is a lambda without captures. It is reset in the body so that a
    // repeated run counts from 0.
    static int s_stops;
    s_stops = 0;
    VM_SetBreakpointHook([](VMExec*, const uint8_t*) { ++s_stops; });
    Debug_ResetBreakpoints();
    Assembler a;
    auto loop = a.NewLabel(), done = a.NewLabel();
    a.PushDouble(0).PopVar(kLocal, kSum, D);
    a.Bind(loop).PushVar(kLocal, kSum).PushShort(3).Set(GE, V, I).BranchTrue(done);
    // The offset of the first instruction in the loop body, taken after the exit test, so the pass
    // that leaves the loop does not stop here.
    int32_t at = a.Here();
    a.PushVar(kLocal, kSum).PushShort(1).Binary(ADD, V, I).PopVar(kLocal, kSum).Branch(loop);
    a.Bind(done).PushVar(kLocal, kSum).Ret(V);
    std::vector<uint8_t> bytes = a.Bytes();
    // The breakpoint goes into this vector's own bytes, and the buffer below is built over the
    // same memory. The vector must not be resized or moved while either is in use.
    ASSERT_TRUE(Debug_FindOrAddBreakpoint(bytes.data() + at, 0, nullptr));
    VMBuffer buffer(bytes.data(), static_cast<int32_t>(bytes.size()), 0, 0, false);
    Val result;
    VM_ExecBuffer(&buffer, "breaks", self_, self_, &result.v, false);
    // The sum still reaches 3, so the instruction under the breakpoint ran at each stop. The body
    // is entered with 0, 1 and 2, which makes three stops.
    EXPECT_EQ(RValue_ToReal(&result.v), 3);
    EXPECT_EQ(s_stops, 3);
    Debug_ClearBreakpoint(bytes.data() + at);
    // Assembling again gives bytes that never held a breakpoint, and equality with them shows that
    // clearing put the replaced word back.
    std::vector<uint8_t> original = a.Bytes();
    EXPECT_EQ(bytes, original);
    VM_SetBreakpointHook(nullptr);
}

TEST_F(VM, WatchExpressionsEvaluateOrAnswerUnableToEvaluate) {
    // Evaluates a program as a watch and turns the answer into text: strings as they are, anything
    // else in the six-decimal form of std::to_string, so 5 reads "5.000000".
    auto watch = [&](const Assembler& a, std::vector<std::string> strings = {}) {
        WatchRequest request{a.Bytes(), std::move(strings)};
        Val out;
        RValue_InitUndefined(&out.v);
        Debug_EvaluateWatch(request, self_, self_, &out.v);
        if (RValue_Kind(&out.v) == KIND_STRING) return std::string(RValue_GetString(&out.v));
        return std::to_string(RValue_ToReal(&out.v));
    };
    Assembler sum;
    sum.PushDouble(2).PushDouble(3).Binary(ADD, D, D).Conv(D, V).Ret(V);
    EXPECT_EQ(watch(sum), std::to_string(5.0));
    Assembler text;
    // The index counts from 0 in the strings sent along with the request, so 1 picks "b".
    text.PushDebugString(1).Conv(S, V).Ret(V);
    EXPECT_EQ(watch(text, {"a", "b"}), "b");
    Assembler call;
    call.PushDouble(4).Conv(D, V).Call(Builtin("twice"), 1).Ret(V);
    EXPECT_EQ(watch(call), std::to_string(8.0));
    // Errors end only the evaluation.
    Assembler divide;
    divide.PushShort(1).PushShort(0).Binary(DIV, I, I).Conv(I, V).Ret(V);
    EXPECT_EQ(watch(divide), "Unable to evaluate");
    Assembler missing;
    missing.PushLocal(77).Ret(V);
    EXPECT_EQ(watch(missing), "Unable to evaluate");
    // Both flags are global. If a failed watch left one raised, the next ordinary error in the
    // program would be trapped or misread.
    EXPECT_FALSE(g_ErrorsTrapped);
    EXPECT_FALSE(g_ErrorPending);
}

TEST_F(VM, AThrowInAWatchNeverUnwindsTheProgramAroundIt) {
    // The program has a try open when the watch runs; the watch's throw ends only the watch.
    static std::string s_answer;
    Function_Add("evaluate_watch", [](RValue&, QBObjectBase* self, QBObjectBase*, int, RValue*) {
        Assembler w;
        // The throw has no handler inside the watch, while the program that called this built-in
        // has one open.
        w.PushDouble(1).Conv(D, V).Call(VM::Builtin("@@throw@@"), 1).Ret(V);
        Val out;
        RValue_InitUndefined(&out.v);
        Debug_EvaluateWatch(WatchRequest{w.Bytes(), {}}, self, self, &out.v);
        s_answer = RValue_GetString(&out.v) ? RValue_GetString(&out.v) : "";
    }, 0, false);
    Assembler a;
    auto handler = a.NewLabel();
    BeginTry(a, true, handler);
    a.Call(Builtin("evaluate_watch"), 0).Popz(V);
    a.Call(Builtin("@@try_unhook@@"), 0).Popz(V);
    a.PushDouble(1).Ret(D);
    a.Bind(handler).Popz(V).Call(Builtin("@@finish_catch@@"), 0).Popz(V);
    a.PushDouble(2).Ret(D);
    // The two paths return different numbers: 1 if the program simply went on, 2 if the watch's
    // throw had reached the program's own handler.
    EXPECT_EQ(RunNumber(a), 1);
    EXPECT_EQ(s_answer, "Unable to evaluate");
}

TEST_F(VM, TheCheckRefusesWhatCouldRunOutsideItsBounds) {
    // Gives the reason for a refusal, or an empty text if the code is accepted. An accepted case
    // thus fails the search for its reason below.
    auto refused = [](const Assembler& a, int32_t strings = 0) {
        std::vector<uint8_t> bytes = a.Bytes();
        std::string why;
        bool ok = VM_Validate(bytes.data(), static_cast<int32_t>(bytes.size()), strings, &why);
        return ok ? std::string() : why;
    };
    struct Case {
        const char* name;
        Assembler code;
        const char* reason;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, const char* reason, auto build) {
        Assembler a;
        build(a);
        cases.push_back({name, a, reason});
    };
    add("pop below the stack", "stored item missing", [](Assembler& a) { a.PopVar(kLocal, 1, D); });
    add("wrong item type", "operands missing", [](Assembler& a) { a.PushShort(1).PushShort(2).Binary(ADD, D, I); });
    add("string index", "string index out of range", [](Assembler& a) { a.PushDebugString(3).Popz(S); });
    // The double's constant follows its instruction word, so a branch two words back lands inside
    // that constant. The mask cuts the negative offset to the 23 bits the branch word holds.
    add("branch into an operand", "branch into an operand", [](Assembler& a) {
        a.PushDouble(1).Raw(Word(BR) | (static_cast<uint32_t>(-2) & 0x7FFFFF));
    });
    add("branch out of the code", "branch target out of range", [](Assembler& a) { a.Raw(Word(BR) | 100); });
    add("unknown built-in", "function id out of range", [](Assembler& a) { a.Call(99999, 0); });
    // Both arguments are pushed with the right types, so the refusal can only rest on which
    // built-in is called.
    add("try machinery", "exception built-in refused", [](Assembler& a) {
        a.PushDouble(0).Conv(D, V).PushDouble(0).Conv(D, V).Call(VM::Builtin("@@try_hook@@"), 2);
    });
    add("paths disagree", "paths meet with different stacks", [](Assembler& a) {
        auto l = a.NewLabel();
        // The taken branch reaches the label with nothing on the stack and the other path with an
        // int32, so no single stack layout holds there.
        a.PushBool(true).BranchTrue(l).PushShort(1).Bind(l).Exit();
    });
    add("ends on a raw item", "no value", [](Assembler& a) { a.PushShort(1); });
    add("instance from the stack", "not checkable", [](Assembler& a) {
        a.PushShort(-9).Instr(PUSH, V).Raw(0x80000001u);
    });
    add("with blocks", "unknown opcode", [](Assembler& a) {
        auto l = a.NewLabel();
        a.PushShort(-1).PushEnv(l).Bind(l).PopEnv(l);
    });
    for (const Case& c : cases) EXPECT_NE(refused(c.code).find(c.reason), std::string::npos) << c.name << ": " << refused(c.code);

    std::vector<uint8_t> cut = SumLoop(3).Bytes();
    // Instructions are made of four-byte words, so dropping two bytes leaves the last one
    // incomplete. The uncut program then passes, which shows that the cut was what caused the
    // refusal.
    cut.resize(cut.size() - 2);
    std::string why;
    EXPECT_FALSE(VM_Validate(cut.data(), static_cast<int32_t>(cut.size()), 0, &why));
    std::vector<uint8_t> whole = SumLoop(3).Bytes();
    EXPECT_TRUE(VM_Validate(whole.data(), static_cast<int32_t>(whole.size()), 0, &why)) << why;
}

TEST_F(VM, RandomInstructionWordsThroughTheCheckNeverCrash) {
    // Words built from the real opcodes and types with random fields; what passes the check
    // runs with errors trapped.
    static const uint32_t kOpcodes[] = {PUSH, PUSHV, PUSH_L, PUSH_I, POP, POPV, DUP, CONV, MUL, DIV, REM, MOD, ADD,
                                        SUB, AND, OR, XOR, NEG, NOT, SHL, SHR, SET, BR, BT, BF, CALL, CALLV, RET,
                                        EXIT, POPZ, BREAK, PUSHENV, POPENV, 0x42, 0x00};
    // A fixed seed makes every run produce the same words, so a failure can be repeated.
    std::mt19937 random(52);
    int passed = 0;
    for (int round = 0; round < 3000; ++round) {
        Assembler a;
        int length = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) {
            uint32_t opcode = kOpcodes[random() % (sizeof kOpcodes / sizeof kOpcodes[0])];
            uint32_t word = opcode << 24 | (random() & 0x00FFFFFFu);
            // For about half the words both type fields are narrowed to 0 to 6 and the low byte to
            // 0 to 2. Fully random fields would seldom form an instruction that passes the check.
            if (random() % 2) word = (word & 0xFF00FF00u) | ((random() % 7) << 16) | ((random() % 7) << 20) | (random() % 3);
            a.Raw(word);
            // Now and then a small extra word follows, to serve as an operand or, if none is
            // expected, as one more instruction word to be checked.
            if (random() % 3 == 0) a.Raw(static_cast<uint32_t>(random() % 4));
        }
        WatchRequest request{a.Bytes(), {"x", ""}};
        std::string why;
        // This call just counts. The evaluation below gets every program, accepted or not, and has
        // to lower the trap flag in both cases.
        if (VM_Validate(request.code.data(), static_cast<int32_t>(request.code.size()), 2, &why)) ++passed;
        Val out;
        RValue_InitUndefined(&out.v);
        Debug_EvaluateWatch(request, self_, self_, &out.v);
        EXPECT_FALSE(g_ErrorsTrapped);
    }
    // With nothing accepted the rounds would exercise the check alone and no random program would
    // ever run.
    EXPECT_GT(passed, 0);
}

TEST_F(VM, NativeStackOverflowIsReportedAndEndsTheProcess) {
    // A built-in that runs byte code calling the built-in again recurses natively until the
    // thread's stack runs out; a child process checks the report and the exit code.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The report goes to standard output, so that is pointed at the pipe before the recursion
        // starts.
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        Function_Add("recurse", [](RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue*) {
            // Built on the first call and kept, since every nested call runs the same bytes. The
            // id is looked up by name because the code has to contain the call to this very
            // built-in.
            static std::vector<uint8_t> s_code;
            if (s_code.empty()) {
                Assembler a;
                int id = -1;
                Function_Find("recurse", &id);
                a.Call(id, 0).Ret(V);
                s_code = a.Bytes();
            }
            VMBuffer buffer(s_code.data(), static_cast<int32_t>(s_code.size()), 0, 0, false);
            VM_ExecBuffer(&buffer, "recursion", self, self, &result, false);
        }, 0, false);
        // A small stack, so that the overflow comes long before memory does.
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, 512 * 1024);
        pthread_t thread;
        pthread_create(&thread, &attributes, [](void* self) -> void* {
            RValue result{};
            RValue_InitUndefined(&result);
            int id = -1;
            Function_Find("recurse", &id);
            g_BuiltinFunctions.items[id].callback(result, static_cast<QBObjectBase*>(self), nullptr, 0, nullptr);
            return nullptr;
        }, self_);
        pthread_join(thread, nullptr);
        // The code 3 differs from the 1 expected of the guard, and _exit leaves the child without
        // running the exit handlers it inherited from the test process.
        _exit(3);  // never reached when the guard works
    }
    // The parent has to close its own write end, or the read loop would never see the end of the
    // pipe. It also reads everything before waiting, so the child cannot block on a full pipe.
    close(pipeFds[1]);
    std::string output;
    char buffer[256];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal means the overflow was not caught; the signal number is printed
    // to tell the cases apart.
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(output, "Stack Overflow detected!!! exiting...\n");
}

TEST_F(VM, CallIdsOfScriptsAndExtensionsArePreDecodedApart) {
    struct Case {
        int32_t id;
        // The ids lie on both sides of each border: 99999 still goes to the built-in handler,
        // 100000 and 499998 to the script handler, and from 499999 the handler from the general
        // table stays in place.
        ByteCodeHandler expected;
    } cases[] = {{99999, VM_CallBuiltinById},   {100000, VM_CallScriptById}, {499998, VM_CallScriptById},
                 {499999, g_ByteCodeHandlers[25]}, {500000, g_ByteCodeHandlers[25]}};
    for (const Case& c : cases) {
        Assembler a;
        a.Call(c.id, 0);
        std::vector<uint8_t> bytes = a.Bytes();
        VMBuffer buffer(bytes.data(), static_cast<int32_t>(bytes.size()), 0, 0, false);
        // Only the decoding is run, not the code, so none of these ids has to name an existing
        // function.
        buffer.Prepare();
        EXPECT_EQ(buffer.m_handlers[0], c.expected) << c.id;
    }
}

}  // namespace
}  // namespace vmtest
