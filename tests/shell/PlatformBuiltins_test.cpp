/*
 * Runs the platform, window and clipboard built-ins by name against a headless host, and checks
 * the helper code below them directly. The fixture rebuilds the function table and resets the
 * shared window, mapping and display state for each test, then points the save and program folders
 * into a temporary folder. A call goes from a name to its table index and then to the callback;
 * what it did is read from the result, the captured log, the recorded opener calls or the host.
 * Plain tests cover colour arithmetic, layer depths and the surface-copy camera, and digests come
 * last. Much of the state is global, so tests that change it outside the fixture's reset put it
 * back themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Code_Function.h"
#include "Code_String.h"
#include "Function_Platform.h"
#include "Function_Library.h"
#include "Function_DS.h"
#include "Graphics_DrawState.h"
#include "Matrix.h"
#include "LoadSave.h"
#include "Networking_Main.h"
#include "Run_Command.h"
#include "Run_Frame.h"
#include "Run_Process.h"
#include "ShellTestSupport.h"
#include "TestValues.h"
#include "Timing.h"
#include "Win32_DrawSupport.h"
#include "Win32_Mapping.h"
#include "Win32_OS.h"
#include "Win32_WindowM.h"

namespace {

// One entry per opener call, each holding the complete argument list, so a test can check both how
// often the opener ran and how its arguments were split.
std::vector<std::vector<std::string>> s_opened;
bool s_openerWorks = true;

// Stands in for the real opener so that no process is started. It records the call even when
// s_openerWorks makes it report failure.
bool RecordingOpener(const std::vector<std::string>& argv) {
    s_opened.push_back(argv);
    return s_openerWorks;
}

// The save and load code takes functions instead of strings, so these wrappers return whatever
// folder the current test has set.
std::string s_programDir, s_saveDir;
const std::string& ProgramDir() { return s_programDir; }
const std::string& SaveDir() { return s_saveDir; }

// Each test gets a new fixture object and so a new temporary folder, but the function table and
// the settings are globals. SetUp therefore resets them rather than relying on the previous test's
// cleanup.
class PlatformBuiltins : public HeadlessHostTest {
protected:
    void SetUp() override {
        HeadlessHostTest::SetUp();
        // The table is emptied before the four families are registered, so lookups and index
        // positions depend only on the order of the calls below.
        Function_FreeTable();
        InitFunctions_Window();
        InitFunctions_WindowHandles();
        InitFunctions_Clipboard();
        InitFunctions_Platform();
        Window_ResetState();
        ViewPort_Reset();
        // Assigning default-built objects clears every field at once, including fields added
        // later.
        Mapping_World() = MappingWorld{};
        Display_Settings() = DisplaySettings{};
        s_opened.clear();
        s_openerWorks = true;
        // Must be in place before a test calls url_open; without it the call would go on to the
        // host's own way of starting programs.
        OS_SetUrlOpener(RecordingOpener);
        s_programDir = folder.path + "/game/";
        s_saveDir = folder.path + "/save/";
        // Both folders have to exist before tests write files into them, since an output stream
        // does not create missing folders. The paths are quoted for the shell.
        std::system(("mkdir -p '" + s_programDir + "' '" + s_saveDir + "'").c_str());
        LoadSave_SetDirectories(ProgramDir, SaveDir);
        HostWindowDesc desc;
        // The size matters to the GUI tests, which expect 640 by 480 when the window stands in for
        // the surface.
        desc.width = 640;
        desc.height = 480;
        host.CreateMainWindow(desc, nullptr);
    }
    // Undoes what would outlive the test: the draw switch, the opener hook, the folder functions
    // and the function table. The base class cleans up last, after everything set up on top of it.
    void TearDown() override {
        g_DrawEventEnabled = true;
        OS_SetUrlOpener(nullptr);
        LoadSave_SetDirectories(nullptr, nullptr);
        Function_FreeTable();
        HeadlessHostTest::TearDown();
    }

    // Looks the built-in up by name and calls it by index, as a script would reach it. The
    // callback receives pointers into args, which is a by-value copy that lives until the call
    // returns, so a built-in may write to its arguments without touching the caller's values.
    Val Call(const char* name, std::vector<Val> args = {}) {
        int id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        std::vector<RValue*> pointers;
        for (Val& a : args) pointers.push_back(&a.v);
        Val result;
        Function_CallByIndex(nullptr, nullptr, result.v, int(args.size()), id, pointers.data());
        return result;
    }
    // The runtime error a call raises ("" for none) and its result.
    std::string Report(const char* name, std::vector<Val> args, Val* result = nullptr) {
        // Wraps the call so that the error text can be compared as a string. The result is moved
        // out only when the caller passed a place for it.
        return ReportOf([&] {
            Val r = Call(name, std::move(args));
            if (result) *result = std::move(r);
        });
    }
    TempFolder folder;
};

// Reads the number field without looking at the kind, so a test that cares whether the answer is a
// number, a boolean or undefined has to check RValue_Kind itself.
double Number(const Val& v) { return v.v.real; }
std::string Text(const Val& v) { return TextOf(&v.v); }

TEST_F(PlatformBuiltins, EveryFixedAnswerNameGivesItsValueWhateverItsArguments) {
    std::map<FixedAnswer, int> counts;
    for (size_t i = 0; i < kFixedAnswerNameCount; ++i) {
        const FixedAnswerName& entry = kFixedAnswerNames[i];
        ++counts[entry.answer];
        // The log is cleared for each name, so the comparison at the end of the loop sees only
        // what this name wrote.
        release.text.clear();
        const double expected = entry.answer == FixedAnswer::MinusOne ? -1 : 0;
        Val none = Call(entry.name);
        // Three arguments of different kinds, one of them undefined, show that neither the count
        // nor the kinds are checked. No arguments at all must work just as well.
        Val some = Call(entry.name, {Str("x"), Num(3), Undef()});
        ASSERT_EQ(RValue_Kind(&none.v), KIND_NUMBER) << entry.name;
        EXPECT_EQ(Number(none), expected) << entry.name;
        EXPECT_EQ(Number(some), expected) << entry.name;
        const char* notice = entry.answer == FixedAnswer::Windows8 ? "Windows8 functionality not supported\n"
                             : entry.answer == FixedAnswer::Uwp    ? "Windows UWP functionality not supported\n"
                                                                   : "";
        // The notice is expected twice because the name was called twice: it is written on every
        // call, not just the first. Names of the other kinds must write nothing.
        EXPECT_EQ(release.text, std::string(notice) + notice) << entry.name;
    }
    // Together these are 390 + 53 + 33 + 20 = 496 names. Adding a name to the table, removing one
    // or changing its answer means changing the matching count here.
    EXPECT_EQ(counts[FixedAnswer::MinusOne], 390);
    EXPECT_EQ(counts[FixedAnswer::Zero], 53);
    EXPECT_EQ(counts[FixedAnswer::Windows8], 33);
    EXPECT_EQ(counts[FixedAnswer::Uwp], 20);
}

// The platform family holds the video player's own built-ins, registered by the video area in
// their places (after shop_leave_rating, in the player's order), not rows that fail until the
// shell puts bodies in: called in a run of the family alone, each answers as a player-less run
// does, without a runtime error.
TEST_F(PlatformBuiltins, TheVideoBuiltinsAreThePlayersOwnInTheirPlaces) {
    // The order of this list is part of the test, since each position is compared with a table
    // index.
    const char* const names[] = {"video_open", "video_close", "video_draw", "video_pause", "video_resume",
                                 "video_seek_to", "video_enable_loop", "video_is_looping", "video_get_duration",
                                 "video_get_position", "video_get_status", "video_get_format", "video_get_volume",
                                 "video_set_volume"};
    int before = -1;
    ASSERT_TRUE(Function_Find("shop_leave_rating", &before));
    for (int i = 0; i < int(std::size(names)); ++i) {
        SCOPED_TRACE(names[i]);
        int id = -1;
        ASSERT_TRUE(Function_Find(names[i], &id));
        // The indices must follow shop_leave_rating without a gap: video_open is before + 1, and
        // video_set_volume, at i = 13, is before + 14.
        EXPECT_EQ(id, before + 1 + i);
        const char* name = nullptr;
        BuiltinCallback callback = nullptr;
        int argc = 0;
        Function_GetInfo(id, &name, &callback, &argc);
        EXPECT_NE(callback, &Function_NotImplemented);
    }
    // With no video open, the status, position and duration are 0, but the volume is 1, so a
    // blanket answer of 0 would not do.
    const struct {
        const char* name;
        double answer;
    } calls[] = {{"video_get_status", 0}, {"video_is_looping", 0}, {"video_get_duration", 0},
                 {"video_get_position", 0}, {"video_get_volume", 1}, {"video_close", 0}};
    for (const auto& c : calls) {
        Val result;
        // An empty report means that no runtime error was raised. std::addressof takes the plain
        // address of the object even where a type has its own operator&.
        EXPECT_EQ(Report(c.name, {}, std::addressof(result)), "") << c.name;
        EXPECT_EQ(Number(result), c.answer) << c.name;
    }
}

TEST_F(PlatformBuiltins, WebAddressesGoToTheOpenerAsOneArgumentWithSlashesTidied) {
    // Backslashes become slashes and repeated slashes shrink to one, except for the pair after the
    // scheme's colon. A leading pair with no scheme before it shrinks too. Spaces, quotes and
    // shell characters must pass through untouched.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"http://example.com//a//b", "http://example.com/a/b"},
        {"https:\\\\example.com\\x\\y", "https://example.com/x/y"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"http://example.com/a;rm -rf ~;'$(x)'", "http://example.com/a;rm -rf ~;'$(x)'"},
        {"//double:/a", "/double:/a"},
    };
    for (const auto& c : cases) EXPECT_EQ(OpenURL_Normalise(c.in), c.out) << c.in;

    Val result = Call("url_open", {Str("http://example.com//page?q=1&r=2")});
    EXPECT_EQ(Number(result), 0);
    ASSERT_EQ(s_opened.size(), 1u);
    // The address is one element of the list, with its & intact. The program name is element 0,
    // which is why later checks look at element 1.
    EXPECT_EQ(s_opened[0], (std::vector<std::string>{"xdg-open", "http://example.com/page?q=1&r=2"}));

    result = Call("url_open_full", {Str("https://example.com"), Str("_blank"), Str("")});
    ASSERT_EQ(s_opened.size(), 2u);
    EXPECT_EQ(s_opened[1][1], "https://example.com");

    // A failed start gives 1 and a log line, while the successful calls above gave 0; the result
    // works as an error code, not as a success flag.
    s_openerWorks = false;
    result = Call("url_open_ext", {Str("https://example.com"), Str("_self")});
    EXPECT_EQ(Number(result), 1);
    EXPECT_NE(release.text.find("OpenURL: could not start xdg-open."), std::string::npos);
}

TEST_F(PlatformBuiltins, UrlOpenRefusesMisuseAndUnsupportedProtocols) {
    // Two different refusals: this one for text in which no usable protocol or existing file is
    // found, the next for a protocol that is recognised but not allowed.
    const char* const missing =
        "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included file.";
    const char* const unsupported = "Requested URI protocol is not supported.";
    // The protocol is compared without regard to case, as JavaScript and FILE show.
    // C:/nowhere/file.txt has a colon as well, yet it is reported as missing a protocol and not as
    // an unsupported one.
    const struct {
        std::vector<Val> args;
        std::string error;
    } cases[] = {
        {{}, "Illegal argument count"},
        {{Str("http://a"), Str("http://b")}, "Illegal argument count"},
        {{Num(3)}, "Illegal argument type"},
        {{Str("C:/nowhere/file.txt")}, missing},
        {{Str("nothing_here.txt")}, missing},
        {{Str("JavaScript:/alert(1)")}, unsupported},
        {{Str("javascript:alert(1)")}, unsupported},
        {{Str("FILE:/etc/passwd")}, unsupported},
    };
    for (const auto& c : cases) {
        Val result = Num(99);
        // The expected text only has to appear somewhere in the report, so the message may have
        // more text around it.
        EXPECT_NE(Report("url_open", c.args, std::addressof(result)).find(c.error), std::string::npos) << c.error;
    }
    // Every refusal has to happen before the opener is reached, so not one call may have been
    // recorded.
    EXPECT_TRUE(s_opened.empty());
}

TEST_F(PlatformBuiltins, UrlOpenOpensASavedFileBeforeAnIncludedOneByItsPath) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the built-in looks for it.
    std::ofstream(s_programDir + "readme.txt") << "included";
    Val result = Call("url_open", {Str("readme.txt")});
    EXPECT_EQ(Number(result), 0);
    ASSERT_EQ(s_opened.size(), 1u);
    EXPECT_EQ(s_opened[0], (std::vector<std::string>{"xdg-open", host.FullPath(s_programDir + "readme.txt")}));

    // Both folders now hold a file of this name. The included copy is still there, so the changed
    // path shows that the save folder is searched first.
    std::ofstream(s_saveDir + "readme.txt") << "saved";
    Call("url_open", {Str("readme.txt")});
    ASSERT_EQ(s_opened.size(), 2u);
    EXPECT_EQ(s_opened[1][1], host.FullPath(s_saveDir + "readme.txt"));
}

TEST_F(PlatformBuiltins, TheHostOpenerIsStartedWithoutAShell) {
    // With the hook removed the request reaches the host, which records the argument list. The
    // $(touch x) part has to arrive as plain text inside one argument; a command line put through
    // a shell would have run it.
    OS_SetUrlOpener(nullptr);
    EXPECT_EQ(Number(Call("url_open", {Str("http://example.com/$(touch x)")})), 0);
    ASSERT_EQ(host.Spawned().size(), 1u);
    EXPECT_EQ(host.Spawned()[0], (std::vector<std::string>{"xdg-open", "http://example.com/$(touch x)"}));
}

TEST_F(PlatformBuiltins, NetworkQueryChecksItsAttemptArgument) {
    Val result;
    // The rejected value is repeated in the message, and the text ends with a line break that is
    // part of the comparison.
    EXPECT_EQ(Report("os_is_network_connected", {Num(7)}, std::addressof(result)),
              "os_is_network_connected called with unsupported attempt_connection parameter (7)\n");
    // The argument may be left out, and 0 and 3 are both accepted. Only the boolean kind is
    // checked, because the answer itself depends on the network of the machine running the test.
    for (std::vector<Val> args : {std::vector<Val>{}, std::vector<Val>{Num(0)}, std::vector<Val>{Num(3)}}) {
        Val r = Call("os_is_network_connected", std::move(args));
        EXPECT_EQ(RValue_Kind(&r.v), KIND_BOOL);
    }
}

TEST_F(PlatformBuiltins, LanguageAndRegionComeFromTheLocale) {
    // The language ends at the underscore, and the region ends before a dot or an @: en_GB.UTF-8
    // gives en and GB. The region is put in upper case, so pt_br gives BR. C and POSIX name no
    // language, and an overlong language drops the region as well.
    const struct {
        const char* locale;
        const char* language;
        const char* region;
    } cases[] = {
        {"en_GB.UTF-8", "en", "GB"}, {"de_DE@euro", "de", "DE"}, {"fr", "fr", ""}, {"C", "", ""},
        {"POSIX", "", ""},           {"", "", ""},               {nullptr, "", ""}, {"pt_br", "pt", "BR"},
        {"ast_ES", "ast", "ES"},     {"toolonglanguage_XX", "", ""},
    };
    for (const auto& c : cases) {
        std::string language, region;
        HostLocale_Parse(c.locale, &language, &region);
        EXPECT_EQ(language, c.language) << (c.locale ? c.locale : "null");
        EXPECT_EQ(region, c.region) << (c.locale ? c.locale : "null");
    }
    // The real answers depend on the machine's locale, so only their length limit of 15 characters
    // can be checked here.
    EXPECT_LE(std::string(Text(Call("os_get_language"))).size(), 15u);
    EXPECT_LE(std::string(Text(Call("os_get_region"))).size(), 15u);
}

TEST_F(PlatformBuiltins, OsInfoMapNamesTheMachine) {
    Val result = Call("os_get_info");
    // The result is the number of a map, not the map itself. The caller owns that map and has to
    // destroy it, or it stays in the global table after the test.
    const int32_t map = int32_t(Number(result));
    ASSERT_NE(DS_Map_GetByIndex(map), nullptr);
    DS_Map_DestroyByIndex(map);
    EXPECT_GT(OS_GetVersion(), 65536.0);  // a kernel release of at least 1.0
    EXPECT_FALSE(OS_ReadMachineGuid().empty());
    EXPECT_EQ(Text(Call("url_get_domain", {Str("x")})), std::string("localhost"));
    EXPECT_EQ(Text(Call("os_get_config")), std::string("Default"));
}

TEST_F(PlatformBuiltins, DisplaySettingsKeepTheirValuesWhenGivenNonsense) {
    // The method is set directly to 1 first, so the rejected value 5 can be seen to leave it
    // alone. 0 is a valid method and does replace it.
    g_RunTiming.timingMethod = 1;
    EXPECT_EQ(Number(Call("display_get_timing_method")), 1);
    Call("display_set_timing_method", {Num(5)});
    EXPECT_EQ(Number(Call("display_get_timing_method")), 1);
    Call("display_set_timing_method", {Num(0)});
    EXPECT_EQ(Number(Call("display_get_timing_method")), 0);
    // This setting is not among those SetUp resets, so it is set to 1 again here.
    g_RunTiming.timingMethod = 1;

    // The margin is global too. It is saved before the change and written back, so the timing of
    // later tests is not affected.
    const int32_t margin = Timing_GetSleepMargin();
    Call("display_set_sleep_margin", {Num(4)});
    EXPECT_EQ(Number(Call("display_get_sleep_margin")), 4);
    Timing_SetSleepMargin(margin);

    // The frequency, resolution and width come from the headless host's default display, not from
    // the 640-wide window.
    EXPECT_EQ(Number(Call("display_get_frequency")), 60);
    EXPECT_EQ(Number(Call("display_get_dpi_x")), 96);
    EXPECT_EQ(Number(Call("display_get_width")), 1920);

    Call("display_reset", {Num(0), Bool(true)});
    // The reset is requested through a countdown in the window state, and the call leaves it at 1.
    EXPECT_EQ(Window_State().displayResetCountdown, 1);
}

TEST_F(PlatformBuiltins, GuiSizeFollowsTheMaximiseScales) {
    Mapping_World().surfaceWanted = false;  // the window's size stands in
    EXPECT_EQ(Number(Call("display_get_gui_width")), 640);
    // A negative scale means none was given and is stored as 1. Offsets that were left out keep
    // their own marker value, so they can be told apart from a real offset of 0.
    Call("display_set_gui_maximise", {Num(-1), Num(-1)});
    EXPECT_EQ(Display_Settings().guiScaleX, 1.0f);
    EXPECT_EQ(Display_Settings().guiOffsetX, kGuiOffsetNotGiven);
    // The GUI size is the window size divided by the scale: 640 / 2 = 320 and 480 / 2 = 240. Both
    // spellings of the name reach the same settings.
    Call("display_set_gui_maximize", {Num(2), Num(2)});
    EXPECT_EQ(Number(Call("display_get_gui_width")), 320);
    EXPECT_EQ(Number(Call("display_get_gui_height")), 240);
    Call("display_set_gui_maximise", {Num(0), Num(1), Num(5), Num(6)});
    EXPECT_EQ(Number(Call("display_get_gui_width")), 640);  // a scale of 0 divides by 1
    EXPECT_EQ(Display_Settings().guiOffsetY, 6.0f);
    // Giving an explicit size ends the maximise mode, so the width is now the 300 asked for and no
    // longer follows the window or the scales.
    EXPECT_EQ(Number(Call("display_set_gui_size", {Num(300), Num(200)})), 0);
    EXPECT_EQ(Number(Call("display_get_gui_width")), 300);
    EXPECT_FALSE(Display_Settings().guiMaximise);
}

TEST_F(PlatformBuiltins, WindowAnswersOfFixedKinds) {
    Val locked = Call("window_mouse_get_locked");
    EXPECT_EQ(RValue_Kind(&locked.v), KIND_BOOL);
    // The visibility query answers 1 even after a request to hide the window, so it cannot be used
    // to read that request back.
    Call("window_set_visible", {Bool(false)});
    EXPECT_EQ(Number(Call("window_get_visible")), 1);
    EXPECT_EQ(Text(Call("window_get_caption")), std::string(""));
    Call("window_set_caption", {Str("Title")});
    EXPECT_EQ(Text(Call("window_get_caption")), std::string("Title"));

    // A number counts as true only above one half: 0.5 switches the surface off and 0.51 switches
    // it on.
    Call("application_surface_enable", {Num(0.5)});
    EXPECT_EQ(Number(Call("application_surface_is_enabled")), 0);
    Call("application_surface_enable", {Num(0.51)});
    EXPECT_EQ(Number(Call("application_surface_is_enabled")), 1);

    // For device 10 the two position queries give the number 0, but the GUI version gives
    // undefined, so callers of that one have to allow for a result that is not a number.
    EXPECT_EQ(Number(Call("device_mouse_x", {Num(10)})), 0);
    EXPECT_EQ(Number(Call("device_mouse_raw_x", {Num(10)})), 0);
    Val toGui = Call("device_mouse_x_to_gui", {Num(10)});
    EXPECT_EQ(RValue_Kind(&toGui.v), KIND_UNDEFINED);

    // The array is flat, with four numbers to a rectangle, so length 8 means two of them. Item 2
    // belongs to the requested area of 100 and item 6 to the display, 1920 wide.
    Val rects = Call("window_get_visible_rects", {Num(0), Num(0), Num(100), Num(100)});
    ASSERT_EQ(RValue_Kind(&rects.v), KIND_ARRAY);
    EXPECT_EQ(rects.v.arr->length, 8);
    EXPECT_EQ(rects.v.arr->items[2].real, 100);
    EXPECT_EQ(rects.v.arr->items[6].real, 1920);
}

TEST_F(PlatformBuiltins, TheClipboardHoldsTextAndAnEmptyTextClearsIt) {
    EXPECT_EQ(Number(Call("clipboard_has_text")), 0);
    Call("clipboard_set_text", {Str("copied")});
    EXPECT_EQ(Number(Call("clipboard_has_text")), 1);
    EXPECT_EQ(Text(Call("clipboard_get_text")), std::string("copied"));
    Call("clipboard_set_text", {Str("")});
    EXPECT_EQ(Number(Call("clipboard_has_text")), 0);
    EXPECT_EQ(Text(Call("clipboard_get_text")), std::string(""));
}

TEST_F(PlatformBuiltins, AnalyticsPairsMustBeTextAndNumber) {
    // After the event name the arguments are taken in pairs. A last text with no partner is let
    // through without an error, while a number in the place of a text, as in the next call, is
    // reported.
    EXPECT_EQ(Report("analytics_event_ext", {Str("e"), Str("k"), Num(1), Str("dangling")}), "");
    EXPECT_EQ(Report("analytics_event_ext", {Str("e"), Num(1), Str("k")}),
              "malformed analytics parameter must be string, number pair");
}

// draw_enable_drawevent switches the room draw of the step off and on again.
TEST_F(PlatformBuiltins, TheDrawEventCanBeSwitchedOff) {
    ASSERT_TRUE(g_DrawEventEnabled);
    Call("draw_enable_drawevent", {Num(0)});
    EXPECT_FALSE(g_DrawEventEnabled);
    // The function that the frame code asks must follow the global flag; both are checked so they
    // cannot drift apart.
    EXPECT_FALSE(Run_DrawEventEnabled());
    Call("draw_enable_drawevent", {Num(1)});
    EXPECT_TRUE(Run_DrawEventEnabled());
}

// Virtual keys: handles are slot + 1, the 129th key gets -1, and a handle outside the table
// is an error.
TEST_F(PlatformBuiltins, VirtualKeysTakeTheFirstFreeRecordAndCheckTheirHandles) {
    // The table has 128 records, so the first call gives 1, the loop fills 2 to 128, and one more
    // finds no room and gets -1.
    EXPECT_EQ(Number(Call("virtual_key_add", {Num(10), Num(20), Num(30), Num(40), Num(65)})), 1);
    for (int i = 2; i <= 128; ++i) EXPECT_EQ(Number(Call("virtual_key_add", {Num(0), Num(0), Num(1), Num(1), Num(66)})), i);
    EXPECT_EQ(Number(Call("virtual_key_add", {Num(0), Num(0), Num(1), Num(1), Num(66)})), -1);
    // Showing, hiding and deleting use the same handle. Once record 5 is deleted it is the only
    // free one, so the next key gets 5 again and not a new number.
    EXPECT_EQ(Report("virtual_key_show", {Num(5)}), "");
    EXPECT_EQ(Report("virtual_key_hide", {Num(5)}), "");
    EXPECT_EQ(Report("virtual_key_delete", {Num(5)}), "");
    EXPECT_EQ(Number(Call("virtual_key_add", {Num(0), Num(0), Num(1), Num(1), Num(67)})), 5);  // the freed record
    // A shown key that is deleted is free again.
    EXPECT_EQ(Report("virtual_key_show", {Num(7)}), "");
    EXPECT_EQ(Report("virtual_key_delete", {Num(7)}), "");
    EXPECT_EQ(Number(Call("virtual_key_add", {Num(0), Num(0), Num(1), Num(1), Num(67)})), 7);
    // 0 and 129 are the values just outside the valid handles 1 to 128. All three built-ins have
    // to refuse them with the same message.
    for (const char* name : {"virtual_key_delete", "virtual_key_show", "virtual_key_hide"})
        for (double handle : {0.0, 129.0, -3.0}) EXPECT_EQ(Report(name, {Num(handle)}), "Illegal virtual key handle") << name << " " << handle;
}

// There is no cloud service: the save built-ins check their arguments and answer the request
// counter as it stands; a file to save must exist.
TEST_F(PlatformBuiltins, CloudBuiltinsCheckTheirArgumentsAndMakeNoRequest) {
    Val result;
    // The count is checked before the kinds: three numbers passed to cloud_file_save are reported
    // for their count, although their types are wrong as well.
    EXPECT_EQ(Report("cloud_string_save", {Str("text")}, std::addressof(result)), "Illegal argument count");
    EXPECT_EQ(Number(result), 0);
    EXPECT_EQ(Report("cloud_string_save", {Num(1), Num(2)}, std::addressof(result)), "Illegal argument type");
    EXPECT_EQ(Report("cloud_file_save", {Num(1), Num(2), Num(3)}, std::addressof(result)), "Illegal argument count");
    // The counter belongs to the asynchronous request code and may have moved in earlier tests, so
    // its present value is read rather than assumed.
    const double counter = double(*Async_RequestCounter());
    EXPECT_EQ(Number(Call("cloud_string_save", {Str("text"), Str("description")})), counter);
    EXPECT_EQ(Number(Call("cloud_synchronise")), counter);
    EXPECT_EQ(double(*Async_RequestCounter()), counter);  // no request was made
    release.text.clear();
    // A missing file gives 0 and a log line instead of a runtime error, so a script goes on
    // running after it.
    EXPECT_EQ(Number(Call("cloud_file_save", {Str("missing.txt"), Str("d")})), 0);
    EXPECT_NE(release.text.find("ERROR!!! :: Failed to open file: missing.txt\n"), std::string::npos) << release.text;
    // Written to the save folder, where the built-in finds it by its bare name. With the file in
    // place the answer is the counter again.
    std::ofstream(s_saveDir + "saved.txt") << "content";
    EXPECT_EQ(Number(Call("cloud_file_save", {Str("saved.txt"), Str("d")})), counter);
}

TEST_F(PlatformBuiltins, ChildGamesStartInTheirFolderWithTheArgumentsApart) {
    EXPECT_FALSE(Win32_StartChildGame(nullptr, "", ""));
    // The argument text is split at spaces, and the double space after -game must not produce an
    // empty argument. The program path becomes element 0.
    ASSERT_TRUE(Win32_StartChildGame("/opt/game/run", "-game  data.qb", "/opt/game"));
    ASSERT_EQ(host.Spawned().size(), 1u);
    EXPECT_EQ(host.Spawned()[0], (std::vector<std::string>{"/opt/game/run", "-game", "data.qb"}));
    // The working folders are kept in a list beside the argument lists, so the same index refers
    // to the same start.
    EXPECT_EQ(host.SpawnedIn()[0], "/opt/game");
    EXPECT_NE(release.text.find("Setting workingdir to /opt/game\n"), std::string::npos);
}

// ---- Colours, layer depths and the surface-copy camera ------------------------------------------

TEST(DrawSupport, HsvRoundTripsAndEdgeColours) {
    // Colours hold red in the lowest byte and blue in the highest. Hue runs from 0 to 255 for a
    // full circle, so 120 degrees is 120 / 360 * 255 = 85 and 240 degrees is 170.
    const struct {
        uint32_t colour;
        float hue, saturation, value;
    } cases[] = {
        {0x0000FF, 0, 255, 255},                   // red
        {0x00FF00, 85, 255, 255},                  // green: 120 degrees
        {0xFF0000, 170, 255, 255},                 // blue: 240 degrees
        {0x808080, 0, 0, 128},                     // grey
        {0x000000, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const HSVColour hsv = Colour_RGBToHSV(c.colour);
        EXPECT_NEAR(hsv.hue, c.hue, 1e-3) << std::hex << c.colour;
        EXPECT_NEAR(hsv.saturation, c.saturation, 1e-3) << std::hex << c.colour;
        EXPECT_NEAR(hsv.value, c.value, 1e-3) << std::hex << c.colour;
    }
    // Every fully saturated or grey colour on a coarse grid comes back as it was.
    for (uint32_t r = 0; r < 256; r += 51)
        for (uint32_t g = 0; g < 256; g += 51)
            for (uint32_t b = 0; b < 256; b += 51) {
                // Steps of 51 give the six levels 0, 51, 102, 153, 204 and 255 per channel, 216
                // colours in all. Going to HSV and back must be exact for each, so the conversion
                // has to round and not cut off.
                const uint32_t colour = r | g << 8 | b << 16;
                EXPECT_EQ(Colour_RGBToHSV(colour).ToRGB(), colour) << std::hex << colour;
            }
    HSVColour full;
    full.Set(255, 255, 255);  // 360 degrees is 0: red
    EXPECT_EQ(full.ToRGB(), 0x0000FFu);
    // Values outside the range are clamped and not wrapped: -5 becomes 0 and 300 becomes 255.
    // Wrapping the hue would have given a different colour.
    full.Set(-5, 300, 1000);
    EXPECT_EQ(full.hue, 0);
    EXPECT_EQ(full.saturation, 255);
}

TEST(DrawSupport, MergeRoundsHalfToEvenAndMultiplyByWhiteKeepsTheColour) {
    // Halfway between 0 and 255 is 127.5, which rounds to 128, or 0x80, in each channel.
    EXPECT_EQ(Colour_Merge(0x000000, 0xFFFFFF, 0.5f), 0x808080u);
    // The top byte is dropped, so the result is a bare 24-bit colour even when both inputs carry
    // an alpha value.
    EXPECT_EQ(Colour_Merge(0xFF123456, 0xFF123456, 0.25f), 0x123456u);
    // An amount that is not a number has to give a defined colour, here 0, because converting NaN
    // to an integer is undefined in C++.
    EXPECT_EQ(Colour_Merge(0, 0xFFFFFF, std::nanf("")), 0u);
    for (uint32_t colour : {0x000000u, 0x123456u, 0xFFFFFFu, 0x7F80FEu})
        EXPECT_EQ(Colour_Multiply(colour, 0xFFFFFF), colour);
    // Channels are multiplied and divided by 255: 128 * 128 / 255 is about 64.25, giving 64, or
    // 0x40. Dividing by 255 is also what lets white leave a colour unchanged; with 256 it would
    // darken slightly.
    EXPECT_EQ(Colour_Multiply(0x808080, 0x808080), 0x404040u);
    ColourTriple triple;
    // The bytes are stored in reverse order of the arguments, so the 3 given last lands in
    // bytes[0]. Converting back puts it in the highest byte: 3 * 65536 + 2 * 256 + 1 = 197121.
    ColourTriple_Set(triple, 1, 2, 3);
    EXPECT_EQ(triple.bytes[0], 3);
    EXPECT_EQ(ColourTriple_ToColour(triple), 3u * 65536 + 2 * 256 + 1);
}

TEST(DrawSupport, LayerDepthsStayInsideTheRange) {
    EXPECT_EQ(Layer_ClampCoordinate(20000), 16000);
    EXPECT_EQ(Layer_ClampCoordinate(-20000), -16000);
    EXPECT_EQ(Layer_ClampCoordinate(123.5f), 123.5f);
    // NaN compares false with both limits and so passes through the clamp unchanged; callers
    // cannot rely on the result being a number within the range.
    EXPECT_TRUE(std::isnan(Layer_ClampCoordinate(std::nanf(""))));
    // The returned value has the opposite sign to the stored one: -99999 is clamped to -16000 and
    // kept as such, while the call gives back 16000.
    EXPECT_EQ(Layer_SetCurrentDepth(-99999), 16000);
    EXPECT_EQ(Layer_GetCurrentDepth(), -16000);
    // The current depth is global, so it is put back to 0 for whatever runs next.
    Layer_SetCurrentDepth(0);
}

TEST(DrawSupport, TheCopyCameraLooksAtTheRectangleAndSkipsTheViewTest) {
    // Cleared first so that the check after the call shows the camera itself turned the view test
    // off.
    g_SkipViewVolumeTest = false;
    Surface_SetCopyCamera(0, 0, 200, 100, 0);
    EXPECT_TRUE(g_SkipViewVolumeTest);
    EXPECT_TRUE(Surface_CopyCameraProjection().orthographic);
    // 32000 is twice the limit of 16000 that layer depths are clamped to, so the depth range is as
    // long as the whole span from -16000 to 16000.
    EXPECT_EQ(Surface_CopyCameraProjection().farZ, 32000.0f);
    Matrix view, projection;
    // Fills the two matrices it is given, so the mapping can be checked by carrying points through
    // the view first and the projection second.
    Surface_BuildCopyCamera(0, 0, 200, 100, 0, &view, &projection);
    // The rectangle's corners land on the corners of clip space.
    const float corners[][4] = {{0, 0, -1, 1}, {200, 100, 1, -1}, {100, 50, 0, 0}};
    for (const auto& c : corners) {
        // Surface coordinates grow downwards and clip space grows upwards, so y changes sign: the
        // corner (0, 0) lands on (-1, 1), the opposite corner on (1, -1), and the middle (100, 50)
        // on the origin.
        const float point[3] = {c[0], c[1], 0};
        float eye[3], clip[3];
        Matrix_TransformPoint(view, point, eye);
        Matrix_TransformPoint(projection, eye, clip);
        EXPECT_NEAR(clip[0], c[2], 1e-4) << c[0];
        EXPECT_NEAR(clip[1], c[3], 1e-4) << c[1];
    }
    // Turned by 90 degrees the rectangle's top-left corner is the top-right of clip space.
    Surface_BuildCopyCamera(0, 0, 100, 100, 90, &view, &projection);
    // A square is used so that a quarter turn still fills the view exactly. Both coordinates are
    // compared by size alone, so the check accepts a turn in either direction.
    const float corner[3] = {0, 0, 0};
    float eye[3], clip[3];
    Matrix_TransformPoint(view, corner, eye);
    Matrix_TransformPoint(projection, eye, clip);
    EXPECT_NEAR(std::fabs(clip[0]), 1, 1e-4);
    EXPECT_NEAR(std::fabs(clip[1]), 1, 1e-4);
    // The flag is global and stays set after the camera is used, so it is cleared here for later
    // tests.
    g_SkipViewVolumeTest = false;
}

}  // namespace

namespace {

// Digests are lower-case hex; the 16-bit form keeps a code point above 0xFFFF as its low 16 bits
// then the rest (not as a surrogate pair); a file is read from the save area before the game's files.
TEST_F(PlatformBuiltins, DigestsAndBase64OfTextsAndFiles) {
    // Seven bytes of UTF-8 for three characters. In the 16-bit form they become 0x0061, 0x00E9,
    // then 0xF600 and 0x0001 for U+1F600, where standard UTF-16 would have 0xD83D and 0xDE00.
    // Changing this split changes both expected digests.
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80";  // a, e acute, U+1F600
    struct Case {
        const char* name;
        std::string argument;
        std::string expected;
    } cases[] = {
        {"md5_string_utf8", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"md5_string_unicode", text, "68db3ac019ab915e54f57928781a32e4"},
        {"sha1_string_unicode", text, "b41ca1108c2c2f1f4d7330c7d4a65083d5dadb45"},
        {"base64_encode", "hello", "aGVsbG8="},
        {"base64_decode", "aGVsbG8=", "hello"},
        {"sha1_file", "missing.txt", ""},
    };
    // A file that cannot be found gives an empty text and not the digest of empty data, so a
    // script can tell the two apart.
    for (const Case& c : cases) EXPECT_EQ(Text(Call(c.name, {Str(c.argument.c_str())})), c.expected) << c.name;

    // The stream writes just the three bytes with no line break, so the digest equals that of the
    // text "abc" in the table above.
    std::ofstream(s_programDir + "data.txt") << "abc";
    EXPECT_EQ(Text(Call("md5_file", {Str("data.txt")})), "900150983cd24fb0d6963f7d28e17f72");
    // The game's copy is left in place under the same name, so a different digest can only come
    // from the save folder's file being picked first.
    std::ofstream(s_saveDir + "data.txt") << "";
    EXPECT_EQ(Text(Call("md5_file", {Str("data.txt")})), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
