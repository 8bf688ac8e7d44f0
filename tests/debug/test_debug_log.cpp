// The debugger's log, the frame's timed sections, the listing names and the user's language.
#include "Debug_Main.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(DebugLog, LinesAreCutAt512AndTheListStopsAt4096WithAnOverflowFlag) {
    Debug_ClearLog();
    const std::string longText(700, 'x');
    // This line and the next take slots 0 and 1, so the loop below starts at 2 and each later
    // line's number equals its index.
    Debug_AddLogLine(2, "Room switch from %s to %s", "a", "b");
    Debug_AddLogLine(1, "%s", longText.c_str());
    for (int i = 2; i < DEBUG_LOG_CAPACITY; ++i) Debug_AddLogLine(0, "line %d", i);
    int32_t count = 0;
    bool overflow = true;
    const DebugLogLine* lines = Debug_LogLines(&count, &overflow);
    EXPECT_EQ(count, DEBUG_LOG_CAPACITY);
    EXPECT_FALSE(overflow);
    EXPECT_STREQ(lines[0].text, "Room switch from a to b");
    EXPECT_EQ(lines[0].type, 2);
    // A stored line holds 512 bytes with its terminator, so 511 of the 700 characters survive.
    EXPECT_EQ(std::string(lines[1].text), longText.substr(0, 511));
    EXPECT_STREQ(lines[DEBUG_LOG_CAPACITY - 1].text, "line 4095");

    // A full list is not yet an overflow. The flag rises with the first line that finds no slot,
    // and that line is dropped while the count stays at capacity.
    Debug_AddLogLine(0, "one too many");
    Debug_LogLines(&count, &overflow);
    EXPECT_EQ(count, DEBUG_LOG_CAPACITY);
    EXPECT_TRUE(overflow);
    Debug_ClearLog();
    Debug_LogLines(&count, &overflow);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(overflow);
}

TEST(DebugTimer, SectionsNestCloseInOrderAndStopAtTheFrameCapacity) {
    // Sections live in state shared by the whole process, so a new frame is started to make the
    // count and indexes begin at zero.
    Debug_Update();
    DebugTimer_Push(0xFF, "Update");
    DebugTimer_Push(0x0F, "Garbage Collector");
    DebugTimer_Pop();
    DebugTimer_Pop();
    DebugTimer_Pop();  // unmatched: closes nothing
    int32_t count = 0;
    const DebugTimerSection* s = DebugTimer_Sections(&count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(s[0].name, "Update");
    EXPECT_EQ(s[1].depth, 1);
    // The inner section closes first. Equality is allowed because two close readings of the clock
    // may match.
    EXPECT_GE(s[0].end, s[1].end);
    EXPECT_GE(s[1].end, s[1].start);

    Debug_Update();
    // The last 10 pushes find no slot and are not recorded, yet each still needs its own pop to
    // keep the nesting balanced.
    for (int i = 0; i < DEBUG_TIMER_CAPACITY + 10; ++i) DebugTimer_Push(0, "s");
    DebugTimer_Sections(&count);
    EXPECT_EQ(count, DEBUG_TIMER_CAPACITY);
    // The pops of the dropped pushes come first and leave the kept sections open.
    for (int i = 0; i < 10; ++i) DebugTimer_Pop();
    s = DebugTimer_Sections(&count);
    // An end of 0 marks a section that is still open.
    EXPECT_EQ(s[DEBUG_TIMER_CAPACITY - 1].end, 0);
    // This eleventh pop is the first to match a recorded push, so it closes the last kept section.
    DebugTimer_Pop();
    EXPECT_NE(s[DEBUG_TIMER_CAPACITY - 1].end, 0);
    // A new frame empties the list even though the other sections were never popped.
    Debug_Update();
    DebugTimer_Sections(&count);
    EXPECT_EQ(count, 0);
}

TEST(ByteCodeNames, MnemonicsBreakSubOperationsAndSuffixes) {
    // The top byte selects the mnemonic. For 0xFF the low 16 bits choose further: 0xFFFF gives
    // chkindex and 0xFFF5 gives pushref, while 0xFFF4 and 0x0001 fall back to break.
    struct Case {
        uint32_t word;
        const char* name;
    } cases[] = {
        {0xC0050000u, "push"}, {0x84000005u, "push.i"}, {0xD9000000u, "call"}, {0x99000000u, "call"},
        {0x9E000000u, "popz"}, {0x15000300u, "set"},    {0xFF00FFFFu, "chkindex"}, {0xFF00FFF5u, "pushref"},
        {0xFF00FFF4u, "break"}, {0xFF000001u, "break"}, {0x00000000u, "unknown"}, {0xFE000000u, "unknown"},
    };
    for (const Case& c : cases) EXPECT_STREQ(ByteCode_OpcodeName(c.word), c.name) << std::hex << c.word;
    EXPECT_STREQ(ByteCode_TypeSuffix(0), ".d");
    EXPECT_STREQ(ByteCode_TypeSuffix(7), ".ds");
    EXPECT_STREQ(ByteCode_TypeSuffix(8), ".~");
    EXPECT_STREQ(ByteCode_TypeSuffix(15), ".e");
    EXPECT_STREQ(ByteCode_TypeSuffix(12), "");
    // The whole value is checked, not its low four bits, which would be 15 and give ".e".
    EXPECT_STREQ(ByteCode_TypeSuffix(0xFFFFFFFFu), "");
}

}  // namespace

#include "Code_Services.h"

namespace {

TEST(EventNames, ErrorHeadersNameEachEventKind) {
    // Some numbers are offsets within a range: for type 7, 12 is user event 12 - 10 = 2 and 52 is
    // view 52 - 50 = 2. An unnamed number in the async range, such as 64, keeps the async prefix,
    // whereas an unnamed type gives the general unknown text.
    struct Case {
        int32_t type, number;
        const char* name;
    } cases[] = {
        {0, 0, "Create Event"},
        {2, 3, "Alarm Event for alarm 3"},
        {3, 1, " Step Event1"},
        {5, 'A', "Keyboard Event for A Key"},
        {9, 37, "Key Press Event for <Left> Key"},
        {10, 113, "Key Release Event for F2 Key"},
        {6, 4, "Mouse Event for Left Pressed"},
        {6, 61, "Mouse Event for Mouse Wheel Down"},
        {7, 12, "Other Event: User Defined 2"},
        {7, 52, "Other Event: Boundary View 2"},
        {7, 62, "Async Event: HTTP"},
        {7, 64, "Async Event: Unknown"},
        {8, 64, "Draw Event"},
        {14, 0, "PreCreate Event"},
        {11, 0, "<Unknown Event>"},
        {-1, 0, "<Unknown Event>"},
    };
    for (const Case& c : cases) EXPECT_STREQ(Event_GetName(c.type, c.number), c.name) << c.type << "/" << c.number;
}

}  // namespace

#include "BuiltinCalls.h"
#include "Debug_Functions.h"

namespace {

class OverlaySwitches : public BuiltinTest {};

TEST_F(OverlaySwitches, ShowingAndHidingTheOverlayIsWhatIsOpenReads) {
    // The functions are called by name below, so they must be registered first.
    Debug_RegisterMiscFunctions();
    EXPECT_EQ(Call("is_debug_overlay_open").v.real, 0);
    Call("show_debug_overlay", {Bool(true), Bool(true)});
    EXPECT_EQ(Call("is_debug_overlay_open").v.real, 1);
    Call("show_debug_overlay", {Bool(false)});
    EXPECT_EQ(Call("is_debug_overlay_open").v.real, 0);
    // Hiding clears the whole flag word, including anything the second argument of the earlier
    // show call set.
    EXPECT_EQ(g_DebugOverlayFlags, 0u);
    Call("show_debug_log", {Bool(true)});
    EXPECT_TRUE(g_DebugLogShown);
    Call("show_debug_log", {});
    EXPECT_FALSE(g_DebugLogShown);
}

}  // namespace
