// Dialogs through a booted runner with scripted answers: the asynchronous forms open one at a
// time in call order and answer with event 63; the blocking forms answer at once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "Function_DS.h"
#include "HostDialogs.h"
#include "LoadSave.h"
#include "Networking_Async.h"
#include "ReplacedNeed.h"
#include "Runner_Dialogs.h"
#include "TestWorld.h"

namespace {

using Event = std::map<std::string, std::string>;
// Filled by the replacement for runEvent during a step. The maps are kept as text, so a test can
// compare them after the step has returned.
std::vector<std::pair<int32_t, Event>> s_events;

// Brings a value into a form that compares as plain text. Undefined gets a marker of its own, so a
// test can tell it from an empty string; a null string pointer reads as empty.
std::string Text(const RValue& v) {
    if (RValue_Kind(&v) == KIND_STRING) return RValue_GetString(&v) ? RValue_GetString(&v) : "";
    if (RValue_Kind(&v) == KIND_UNDEFINED) return "<undefined>";
    // Cuts the six decimals that std::to_string adds: 5 becomes "5.000000" and then "5". A
    // fraction is lost as well, so 5.9 would also read "5".
    return std::to_string(RValue_ToReal(&v)).substr(0, std::to_string(RValue_ToReal(&v)).find('.'));
}

// Every key of the event's map as text.
Event ReadMap(int32_t map) {
    Event out;
    // Held until the function returns, so it covers the lookup of the map and the reading of its
    // nodes.
    DsLockScope lock;
    CDS_Map* m = DS_Map_GetByIndex(map);
    if (!m) return out;
    // A key the map lacks gets no entry in the result. Comparing with an expected Event therefore
    // also checks which of these six are absent, such as "result" in a message's answer.
    for (const char* key : {"id", "status", "result", "value", "username", "password"}) {
        RValue k;
        RValue_InitUndefined(&k);
        RValue_SetString(&k, key);
        if (MapNode* node = m->Find(&k)) out[key] = Text(node->value);
        RValue_Free(&k);
    }
    return out;
}

// Boots a world for each test, puts the scripted host in place of the desktop's dialogs and
// records the answers that come back as events. Tests call built-ins by name through Call, script
// answers on the host and step the world to let asynchronous dialogs move on.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        HostDialogs_Install(&host);
        s_events.clear();
        previous = Async_Services().runEvent;
        // Only the dialog answers (event 63): the booted world posts others of its own (audio status).
        m_runEvent.Replace([](int32_t number) {
            // The current map is asked for and copied while the event is being run, not after the
            // step.
            if (number == 63) s_events.emplace_back(number, ReadMap(Async_CurrentMap()));
        });
    }
    void TearDown() override {
        // The host is a member of the fixture, so it is taken out here, before its destructor
        // runs.
        HostDialogs_Install(nullptr);
    }
    // Owns what a built-in returned. As a temporary it lives to the end of the full expression, so
    // Text(Call(...)) has copied the text out before the value is freed.
    struct Result {
        RValue v;
        ~Result() { RValue_Free(&v); }
        const RValue& Ref() const { return v; }
        operator const RValue&() const { return v; }
    };
    // Takes over the arguments and frees them after the call; callers don't free what they pass.
    Result Call(const char* name, std::vector<RValue> args) {
        int index = -1;
        // An ASSERT would not compile here, as googletest's fatal checks need a function that
        // returns void.
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        std::vector<RValue*> pointers;
        // The addresses point into args, which must not grow from here until the call is over.
        for (RValue& a : args) pointers.push_back(&a);
        Result result;
        RValue_InitUndefined(&result.v);
        Function_CallByIndex(nullptr, nullptr, result.v, int(args.size()), index, pointers.data());
        for (RValue& a : args) RValue_Free(&a);
        return result;
    }
    // The receiver has to free the value; Call does so for its arguments.
    static RValue Str(const char* text) {
        RValue v;
        RValue_InitUndefined(&v);
        RValue_SetString(&v, text);
        return v;
    }
    static RValue Num(double n) {
        RValue v;
        RValue_InitReal(&v, n);
        return v;
    }
    // Declared before the world and so destroyed after it: members go in reverse order.
    HostDialogs_Scripted host;
    void (*previous)(int32_t) = nullptr;
    TestWorld world{{WorldObject{"obj_dialogs"}}};
    NeedObserver<Async_Services, &AsyncServices::runEvent> m_runEvent;
};

HostDialogAnswer Ok(std::string text = {}, std::string password = {}) { return {true, std::move(text), std::move(password)}; }
HostDialogAnswer Cancel() { return {}; }

TEST_F(Dialogs, AsyncMessagesOpenOneAtATimeInCallOrderWithRisingIds) {
    std::vector<int> ids;
    for (const char* text : {"one", "two", "three"}) ids.push_back(int(RValue_ToReal(&Call("show_message_async", {Str(text)}).Ref())));
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);
    world.Step(2);  // nobody answers: only the first is open, and it stays open
    ASSERT_FALSE(host.Asked().empty());
    // The open dialog may be asked for again in a later step, so the check covers each entry
    // rather than expecting exactly one.
    for (const HostDialog& asked : host.Asked()) EXPECT_EQ(asked.prompt, "one");
    EXPECT_TRUE(s_events.empty());
    // The dialog that is already open still counts as pending, along with the two behind it.
    EXPECT_EQ(Dialogs_PendingCount(), 3);

    for (int i = 0; i < 3; ++i) host.Script(Ok());
    world.Step(4);
    ASSERT_EQ(s_events.size(), 3u);
    // Repeats of the same prompt in a row are folded: one, one, two, three becomes one, two,
    // three.
    std::vector<std::string> order;
    for (const HostDialog& asked : host.Asked())
        if (order.empty() || order.back() != asked.prompt) order.push_back(asked.prompt);
    EXPECT_EQ(order, (std::vector<std::string>{"one", "two", "three"}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s_events[i].first, 63);
        EXPECT_EQ(s_events[i].second, (Event{{"id", std::to_string(ids[i])}, {"status", "1"}}));
    }
    EXPECT_EQ(Dialogs_PendingCount(), 0);
}

TEST_F(Dialogs, AsyncAnswersCarryTheirKindsFields) {
    struct Case {
        const char* builtin;
        std::vector<const char*> args;
        HostDialogAnswer answer;
        Event expected;  // without the id
    };
    // A text's value is its leading number, so "7x" gives 7. Logins carry no result or value, and
    // one accepted with an empty user name reports status 0 although its password is still passed
    // on.
    const std::vector<Case> cases = {
        {"get_string_async", {"Name?", "def"}, Ok("7x"), {{"result", "7x"}, {"value", "7"}, {"status", "1"}}},
        {"get_integer_async", {"How many?", "3"}, Cancel(), {{"result", ""}, {"value", "0"}, {"status", "0"}}},
        {"show_question_async", {"Sure?"}, Ok(), {{"result", "1"}, {"value", "1"}, {"status", "1"}}},
        {"show_question_async", {"Really?"}, Cancel(), {{"result", ""}, {"value", "0"}, {"status", "0"}}},
        {"get_login_async", {"bob", "secret"}, Ok("bob", "pw"), {{"username", "bob"}, {"password", "pw"}, {"status", "4"}}},
        {"get_login_async", {"", ""}, Ok("", "pw"), {{"username", ""}, {"password", "pw"}, {"status", "0"}}},
        {"get_login_async", {"bob", ""}, Cancel(), {{"username", ""}, {"password", ""}, {"status", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.builtin);
        s_events.clear();
        std::vector<RValue> args;
        for (const char* a : c.args) args.push_back(Str(a));
        const int id = int(RValue_ToReal(&Call(c.builtin, args).Ref()));
        // Scripting after the call is early enough: the call has only returned an id, and the
        // answer is taken in the step.
        host.Script(c.answer);
        world.Step(1);
        ASSERT_EQ(s_events.size(), 1u);
        Event expected = c.expected;
        expected["id"] = std::to_string(id);
        EXPECT_EQ(s_events[0].second, expected);
    }
    // The login form offers its defaults: the user name as the text, the password as the prompt.
    EXPECT_EQ(host.Asked()[4].defaultText, "bob");
    // Index 4 is the fifth case, as each case before it asked for one dialog.
    EXPECT_EQ(host.Asked()[4].prompt, "secret");
}

TEST_F(Dialogs, BlockingInputReadsTheLeadingNumberAndCancelLeavesNothing) {
    struct Case {
        HostDialogAnswer answer;
        std::string integer, string;
    };
    // A cancel differs by form: get_integer returns undefined, get_string an empty string. Text
    // without a leading number, such as "abc", gives the integer 0.
    for (const Case& c : {Case{Ok("12abc"), "12", "12abc"}, Case{Ok("abc"), "0", "abc"}, Case{Cancel(), "<undefined>", ""}}) {
        // Each blocking call uses up one scripted answer, so the same one is scripted again for
        // get_string.
        host.Script(c.answer);
        EXPECT_EQ(Text(Call("get_integer", {Str("Count"), Num(5)})), c.integer);
        host.Script(c.answer);
        EXPECT_EQ(Text(Call("get_string", {Str("Name"), Str("x")})), c.string);
    }
    // Nothing scripted: a blocking dialog counts as cancelled rather than waiting for ever.
    EXPECT_EQ(Text(Call("get_string", {Str("Name"), Str("x")})), "");
    host.Script(Ok());
    EXPECT_EQ(Text(Call("show_question", {Str("Go?")})), "1");
    host.Script(Cancel());
    EXPECT_EQ(Text(Call("show_question", {Str("Go?")})), "0");
    EXPECT_NE(world.Log().find("Finished dialog - IDCANCEL\n"), std::string::npos);
    EXPECT_EQ(host.Asked().back().kind, HostDialogKind::Question);
    // The first dialog was get_integer with the default 5, which reaches the host as text.
    EXPECT_EQ(host.Asked()[0].defaultText, "5");
}

// show_error without abort reports and returns, so the calling script goes on; with abort the
// report leaves as the runtime's error.
TEST_F(Dialogs, ShowErrorGoesOnUnlessItAborts) {
    Call("show_error", {Str("kept going"), Num(0)});
    EXPECT_NE(world.Log().find("kept going"), std::string::npos) << world.Log();
    EXPECT_FALSE(g_Quitting);
    // Called directly rather than through Call, because the exception would leave Call before it
    // frees the arguments. Here they are declared outside the try block and freed after the catch.
    int index = -1;
    ASSERT_TRUE(Function_Find("show_error", &index));
    RValue args[2] = {Str("stopped"), Num(1)};
    RValue* pointers[2] = {&args[0], &args[1]};
    RValue result;
    RValue_InitUndefined(&result);
    // Stays empty if nothing is thrown, and then the last check fails.
    std::string message;
    try {
        Function_CallByIndex(nullptr, nullptr, result, 2, index, pointers);
    } catch (const QBTXLException& error) {
        message = error.Message();
    }
    for (RValue& a : args) RValue_Free(&a);
    RValue_Free(&result);
    EXPECT_EQ(message, "stopped");
}

// The desktop's dialogs need a window's display: a run without one answers each text, login and
// file dialog as cancelled, with a line that says why.
TEST_F(Dialogs, WithoutADisplayTextDialogsAndFilePickersCancelSayingWhy) {
    // Takes the scripted host out, so the calls reach the desktop's own dialogs.
    HostDialogs_Install(nullptr);
    const std::string line = "Dialog answered as cancelled: there is no display to show it on (the game runs without a window)\n";
    // Counts over the whole log, so the expected numbers add up: 1 after the text dialog, 3 after
    // the two pickers, 4 after the login.
    auto linesSoFar = [&] {
        size_t count = 0;
        for (size_t at = world.Log().find(line); at != std::string::npos; at = world.Log().find(line, at + 1)) ++count;
        return count;
    };
    EXPECT_EQ(Text(Call("get_string", {Str("Name"), Str("x")})), "");
    EXPECT_EQ(linesSoFar(), 1u) << world.Log();
    EXPECT_EQ(Text(Call("get_open_filename", {Str("Text|*.txt"), Str("a.txt")})), "");
    EXPECT_EQ(Text(Call("get_save_filename_ext", {Str("Text|*.txt"), Str("a.txt"), Str("/tmp"), Str("Save")})), "");
    EXPECT_EQ(linesSoFar(), 3u) << world.Log();
    const int id = int(RValue_ToReal(&Call("get_login_async", {Str("bob"), Str("pw")}).Ref()));
    world.Step(1);
    ASSERT_EQ(s_events.size(), 1u);
    // The asynchronous form still sends its event when there is no display, so a script waiting
    // for this id gets an answer.
    EXPECT_EQ(s_events[0].second, (Event{{"id", std::to_string(id)}, {"username", ""}, {"password", ""}, {"status", "0"}}));
    EXPECT_EQ(linesSoFar(), 4u) << world.Log();
}

// The file pickers pass their four arguments; the short forms have no folder and no title. A
// picked file is one the game may then read (open) or write (save) wherever it is.
TEST_F(Dialogs, FilePickersPassTheirArgumentsAndAllowThePickedFile) {
    struct Case {
        const char* builtin;
        std::vector<const char*> args;
        HostDialogKind kind;
        const char* folder;
        const char* title;
        const char* picked;
    };
    const Case cases[] = {
        {"get_open_filename", {"Text|*.txt", "a.txt"}, HostDialogKind::OpenFile, "", "", "/elsewhere/zoë's a.txt"},
        {"get_save_filename", {"Text|*.txt", "b.txt"}, HostDialogKind::SaveFile, "", "", "/elsewhere/b.txt"},
        {"get_open_filename_ext", {"Text|*.txt", "c.txt", "/srv/games", "Öffnen"}, HostDialogKind::OpenFile, "/srv/games", "Öffnen", "/elsewhere/c.txt"},
        {"get_save_filename_ext", {"Text|*.txt", "d.txt", "/srv/games", "Sichern"}, HostDialogKind::SaveFile, "/srv/games", "Sichern", "/elsewhere/d.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.builtin);
        AllowRule* list = c.kind == HostDialogKind::OpenFile ? LoadSave_ReadAllowList : LoadSave_SaveAllowList;
        // Checked before the call, so that finding the path allowed afterwards shows that the pick
        // added it. Each case picks a different path.
        EXPECT_FALSE(LoadSave_IsAllowedPath(list, c.picked));
        host.Script(Ok(c.picked));
        std::vector<RValue> args;
        for (const char* a : c.args) args.push_back(Str(a));
        EXPECT_EQ(Text(Call(c.builtin, args)), c.picked);
        // A reference to the latest entry, read in full before the next call asks for another
        // dialog.
        const HostDialog& asked = host.Asked().back();
        EXPECT_EQ(asked.kind, c.kind);
        EXPECT_EQ(asked.filter, "Text|*.txt");
        EXPECT_EQ(asked.defaultText, c.args[1]);
        EXPECT_EQ(asked.folder, c.folder);
        EXPECT_EQ(asked.caption, c.title);
        // Read again from the global, because the pointer copied before the call may no longer be
        // the head of the list once a rule has been added.
        list = c.kind == HostDialogKind::OpenFile ? LoadSave_ReadAllowList : LoadSave_SaveAllowList;
        EXPECT_TRUE(LoadSave_IsAllowedPath(list, c.picked));
        // Cancelled: nothing.
        host.Script(Cancel());
        EXPECT_EQ(Text(Call(c.builtin, {Str("Text|*.txt"), Str("x")})), "");
    }
}

}  // namespace
