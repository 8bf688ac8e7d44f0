// The mapping grammar and the pad's value rules: dead zone, threshold, pressed and released.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "IO_Gamepad.h"
#include "IO_GamepadMapping.h"

namespace {

// Mapping lines are parsed, written back, searched for and evaluated here without a host, and pads
// are fed by hand through TakeValues. This helper parses one line, computes the value of one entry
// from the given raw axes, buttons and hats, and deletes the parsed record, which belongs to the
// caller. The mapping database is shared by the whole process, so the tests that fill it free it
// at their end.
float Mapped(const char* line, int32_t entry, std::vector<float> axes, std::vector<float> buttons = {},
             std::vector<int32_t> hats = {}) {
    GamepadMapping* m = Gamepad_ParseMapping(line);
    EXPECT_NE(m, nullptr);
    float v = Gamepad_MappedValue(*m, entry, axes.data(), int32_t(axes.size()), buttons.data(),
                                  int32_t(buttons.size()), hats.data(), int32_t(hats.size()));
    delete m;
    return v;
}

TEST(GamepadMapping, GrammarAndTextForm) {
    // A row needs a GUID, a name and a part after them, so one comma is too few.
    EXPECT_EQ(Gamepad_ParseMapping("guid,only one comma"), nullptr);
    GamepadMapping* m = Gamepad_ParseMapping("0300,Pad,righty:a3~,dpup:h0.1,a:b2,misc1:b9,b:,x:b-4,platform:LINUX,");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->platform, kPlatformLinux);
    EXPECT_EQ(m->entries[25].flags, kMapInvert);
    EXPECT_EQ(m->entries[1].kind, kMapNone);  // empty value ignored
    EXPECT_EQ(m->entries[2].kind, kMapNone);  // negative index refused
    // The text form is normalised: platform first, then the controls in table order rather than
    // line order. The unknown misc1 and the two refused entries are gone, and the invert mark is
    // not written.
    EXPECT_EQ(m->ToString(), "0300,Pad,platform:linux,a:b2,dpup:h0.1,righty:a3,");
    delete m;
}

TEST(GamepadMapping, DatabaseOrderAndPlatform) {
    Gamepad_FreeMappingDatabase();
    // The size of 1000 is beyond the text, so parsing ends at its terminator. The count is 3: both
    // abc rows and lin, but not the comment, the blank line or the bad one.
    EXPECT_EQ(Gamepad_ParseMappingText("# Windows\r\n\r\nabc,One,a:b0\nabc,Two,a:b1\nbad line\nlin,L,platform:Linux",
                                       1000),
              3);
    ASSERT_NE(Gamepad_FindMapping("ABC"), nullptr);
    // Both rows with this GUID were counted, but the later one is found.
    EXPECT_EQ(Gamepad_FindMapping("abc")->name, "Two");
    ASSERT_NE(Gamepad_FindMapping("lin"), nullptr);
    EXPECT_EQ(Gamepad_FindMapping("lin")->name, "L");
    Gamepad_FreeMappingDatabase();
}

// We run on Linux: its rows are ours, and so is a row that names no platform; another
// platform's row, or one whose platform no one knows (read as Windows), never is.
TEST(GamepadMapping, OnlyTheRowsOfThePlatformWeRunOnAreFound) {
    struct Case {
        const char* line;
        bool found;
    };
    const Case cases[] = {
        {"0300000001000000a000000000000000,Pad,a:b0,platform:Linux,", true},
        {"0300000001000000a000000000000000,Pad,a:b0,platform:LINUX,", true},
        {"0300000001000000a000000000000000,Pad,a:b0,", true},
        {"0300000001000000a000000000000000,Pad,a:b0,platform:Windows,", false},
        {"0300000001000000a000000000000000,Pad,a:b0,platform:Mac OS X,", false},
        {"0300000001000000a000000000000000,Pad,a:b0,platform:Android,", false},
        {"0300000001000000a000000000000000,Pad,a:b0,platform:iOS,", false},
    };
    for (const Case& c : cases) {
        // Emptying the database for each case keeps a row found earlier from answering for one
        // that must not be found.
        Gamepad_FreeMappingDatabase();
        // A row of another platform is still accepted into the database; only the search passes
        // over it.
        ASSERT_TRUE(Gamepad_AddMappingString(c.line));
        EXPECT_EQ(Gamepad_FindMapping("0300000001000000a000000000000000") != nullptr, c.found) << c.line;
        // A device's GUID with its checksum and driver version finds the row written without them.
        EXPECT_EQ(Gamepad_FindMapping("03001a2b01000000a000000011010000") != nullptr, c.found) << c.line;
    }
    Gamepad_FreeMappingDatabase();
}

// The built-in rows a pad finds here are Linux rows: the wired pad as the kernel's driver
// numbers its controls, under the GUID a Linux device reports.
TEST(GamepadMapping, TheBuiltInRowsServeAPadOnLinux) {
    Gamepad_LoadMappingDatabase();
    const GamepadMapping* m = Gamepad_FindMapping("030000005e0400008e02000014010000");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "Wired Gamepad");
    EXPECT_EQ(m->platform, kPlatformLinux);
    Gamepad_FreeMappingDatabase();
}

struct MappedCase {
    const char* line;
    int32_t entry;
    std::vector<float> axes;
    float want;
};

TEST(GamepadMapping, ValuesOfStandardControls) {
    // A signed half axis counts only on its own side, so +a2 at -1 gives 0. A trigger on a whole
    // axis is moved from -1..1 to 0..1, so its middle gives 0.5. An axis number past those
    // supplied, such as a7 with one axis, gives 0.
    const MappedCase cases[] = {
        {"g,n,dpdown:+a2", 13, {0, 0, 0}, 0.0f},   {"g,n,dpdown:+a2", 13, {0, 0, 1}, 1.0f},
        {"g,n,dpdown:+a2", 13, {0, 0, -1}, 0.0f},  {"g,n,lefttrigger:a5", 6, {0, 0, 0, 0, 0, 0}, 0.5f},
        {"g,n,dpleft:-a0", 14, {-1}, 1.0f},        {"g,n,dpleft:-a0", 14, {0}, 0.0f},
        {"g,n,leftx:a0", 16, {-0.25f}, -0.25f},    {"g,n,leftx:a7", 16, {0.5f}, 0.0f},
    };
    for (const MappedCase& c : cases) EXPECT_FLOAT_EQ(Mapped(c.line, c.entry, c.axes), c.want) << c.line;
    // The hat's state is a bit mask: 1 | 2 contains the bit 1 that h0.1 asks for, so a diagonal
    // still presses up.
    EXPECT_FLOAT_EQ(Mapped("g,n,dpup:h0.1", 12, {}, {}, {1 | 2}), 1.0f);
    // A button bound to the negative half of an axis pushes it to -1 when held.
    EXPECT_FLOAT_EQ(Mapped("g,n,-leftx:b0", 16, {}, {1.0f}), -1.0f);
}

TEST(GamepadMapping, RandomLinesNeverBreakTheParser) {
    // The fixed seed makes a failing line come up again on the next run.
    std::mt19937 rng(47);
    // These are mostly characters the grammar uses, so the random lines get past the first checks
    // more often.
    const std::string alphabet = "abhx+-~.,:0123456789#\r\nplatform";
    Gamepad_FreeMappingDatabase();
    for (int i = 0; i < 3000; ++i) {
        std::string s;
        for (int n = int(rng() % 60); n > 0; --n) s += alphabet[rng() % alphabet.size()];
        if (GamepadMapping* m = Gamepad_ParseMapping(s.c_str())) {
            // Any entry that is kept must have an index that is not negative, since it is used to
            // pick a raw control.
            for (const GamepadMappingEntry& e : m->entries) EXPECT_TRUE(e.kind == kMapNone || e.index >= 0);
            (void)m->ToString();
            delete m;
        }
        Gamepad_ParseMappingText(s.data(), s.size());
    }
    Gamepad_FreeMappingDatabase();
}

TEST(Gamepad, DeadZoneTable) {
    struct Case { float deadzone, raw, want; };
    // Beyond the dead zone the rest is stretched to the full range: (0.625 - 0.25) / (1 - 0.25) =
    // 0.5, with the sign kept. A dead zone of 1 leaves nothing to divide by, and full deflection
    // must still give 1.
    const Case cases[] = {{0.25f, 0.2f, 0}, {0.25f, 0.625f, 0.5f}, {0.25f, -0.625f, -0.5f}, {1, 1, 1}, {0, 0.3f, 0.3f}};
    for (const Case& c : cases) {
        Gamepad pad;
        pad.connected = true;
        pad.axisDeadzone = c.deadzone;
        pad.TakeValues({}, {c.raw}, {});
        EXPECT_FLOAT_EQ(pad.GetAxisValue(0), c.want) << c.deadzone << " " << c.raw;
        // The bit 32768 in an axis number asks for the negated value.
        EXPECT_FLOAT_EQ(pad.GetAxisValue(0 | 32768), -c.want);
    }
}

TEST(Gamepad, ThresholdPressedReleased) {
    Gamepad pad;
    // The first set of values becomes the previous state of the second, so going from 0.4 to 0.6
    // crosses the default threshold and counts as a press.
    pad.TakeValues({0.4f}, {}, {});
    pad.TakeValues({0.6f}, {}, {});
    EXPECT_TRUE(pad.IsButtonDown(0));
    EXPECT_TRUE(pad.ButtonPressed(0));
    EXPECT_FALSE(pad.ButtonReleased(0));
    pad.TakeValues({0.6f}, {}, {});
    EXPECT_FALSE(pad.ButtonPressed(0));
    // The threshold is applied when the button is asked for, so the stored 0.6 stops counting as
    // down without new values.
    pad.buttonThreshold = 0.7f;
    EXPECT_FALSE(pad.IsButtonDown(0));
    // The pad has one button; a number past it reads as up.
    EXPECT_FALSE(pad.IsButtonDown(5));
    EXPECT_EQ(Gamepad_MapButtonConstant(0, 32769), 12);
    // Left y maps to axis 1 with the negating bit set, so its sign is turned round.
    EXPECT_EQ(Gamepad_MapAxisConstant(0, 32786), 1 | 32768);
    EXPECT_EQ(Gamepad_MapButtonConstant(4, 32769), 0);
}

}  // namespace
