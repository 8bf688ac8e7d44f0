// The rich-text library's shared machinery over the game's own data file: diagnostics, the state
// and cache structs with the per-frame tick, the unicode buffers and utilities, the shared
// tables, the generator state, the event record and the null element.
#include "Code_Error.h"
#include "Code_String.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "GameWorld.h"
#include "Graphics_VertexBuffer.h"
#include "IO_Main.h"
#include "Names.h"
#include "Richtext_Support.h"
#include "Richtext_Test_Support.h"
#include "Script_Main.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

using rt::Instance;

txl::Builtin kTimeSourceCreate{"time_source_create"}, kTimeSourceStart{"time_source_start"},
    kArrayPush{"array_push"}, kWeakRefCreate{"weak_ref_create"}, kGcCollect{"gc_collect"},
    kVertexCreateBuffer{"vertex_create_buffer"}, kBufferSeek{"buffer_seek"}, kBufferTell{"buffer_tell"},
    kDsMapSize{"ds_map_size"}, kDsMapExists{"ds_map_exists"}, kDsMapFindValue{"ds_map_find_value"},
    kDsMapFindFirst{"ds_map_find_first"}, kDsMapFindNext{"ds_map_find_next"}, kDsGridGet{"ds_grid_get"},
    kDsGridSet{"ds_grid_set"}, kDsGridWidth{"ds_grid_width"}, kDsGridHeight{"ds_grid_height"},
    kStructNamesCount{"variable_struct_names_count"}, kStaticGet{"static_get"}, kMatrixBuild{"matrix_build"},
    kDsExists{"ds_exists"}, kSpriteSetSpeed{"sprite_set_speed"}, kStructGetNames{"variable_struct_get_names"}, kIsMethod{"is_method"};
txl::VariableName kLastDrawn{"__last_drawn"}, kCacheName{"__cache_name"}, kFlushed{"__flushed"},
    kAlign{"align"}, kDraw{"draw"}, kGetWidth{"get_width"}, kRegionDetect{"region_detect"},
    kRegionSetActive{"region_set_active"}, kScale{"scale"}, kRowName{"name"}, kData{"data"},
    kCharacterIndex{"character_index"}, kLineIndex{"line_index"};

// The bare message, without the "Zuduraze:" line and the closing line of one space that the
// library's error puts round it. The null element test adds both to get the full text.
const char* const kNullMessage =
    "Cannot call text element methods using the result from .draw()\n"
    "This can occur in two situations:\n"
    "  1. zuduraze().draw().method();\n"
    "  2. t = zuduraze().draw(); t.method()\n"
    "\n"
    "Instead use:\n"
    "  1. zuduraze().method().draw();\n"
    "  2. t = zuduraze(); t.method(); t.draw();";

using richtext_test::ErrorOf;
using richtext_test::Text;

// The tick keeps its sweep cursors in the statics of its script, so the tests read them from
// there.
Instance TickStatics() { return rt::Statics(&txl_Script___zuduraze_tick); }
Instance State() { return rt::Obj(scr::__zuduraze_get_state()); }
Instance Cache() { return rt::Obj(scr::__zuduraze_get_cache_state()); }

// The library's start-up, run when the game starts, has the tick run once a frame already.
void StartTicking() {}

// Game code holds what it keeps in variables; a C++ local is no root of the collector.
txl::VariableName kKeep{"richtext_test_keep"};
const Value& Keep(const Value& object) {
    // The array is made on first use, so a test needs no set-up before it calls this.
    if (G[kKeep].Get().IsUndefined()) G[kKeep] = bi::array_create(0);
    kArrayPush({G[kKeep], object});
    // This hands back the caller's own reference. With a temporary, as in Keep(rt::NewStruct()),
    // it is valid until the end of that statement, so callers copy it into a Value.
    return object;
}

// A test-made element: drawn at the given frame, registered under its name as the element
// constructor registers itself.
Value CacheElement(const char* name, double lastDrawn) {
    Value element = rt::NewStruct();
    rt::Obj(element)[kLastDrawn] = lastDrawn;
    rt::Obj(element)[kCacheName] = name;
    rt::Obj(element)[kFlushed] = false;
    // The element stays alive after the cache has let go of it, so a test can still read __flushed
    // afterwards.
    Keep(element);
    kArrayPush({Cache()[v::__ecache_array], element});
    kArrayPush({Cache()[v::__ecache_name_array], name});
    bi::variable_struct_set({Cache()[v::__ecache_dict], name, kWeakRefCreate(element)});
    return element;
}

// This tells whether the name has an entry. It does not tell whether the weak reference stored
// there still has a living target.
bool InDict(const Value& dict, const char* name) { return bi::variable_struct_exists({dict, name}).Truthy(); }
int32_t Length(const Value& array) { return bi::array_length(array).Int(); }

class Richtext : public ::testing::Test {
protected:
    // Each test boots a game world of its own. A failed assertion in SetUp keeps the test body
    // from running in a world that did not start.
    void SetUp() override { ASSERT_TRUE(world.Boot()) << world.Log(); }
    GameWorld world;
};

// ---- Diagnostics ----

TEST_F(Richtext, TraceJoinsItsArgumentsWithPlainNumbersToFourDecimals) {
    // Plain numbers get four decimals, so 5 is logged as 5.0000 and -0.5 below as -0.5000.
    scr::__zuduraze_trace({"Warning! Page ", 5, " is too big. Valid pages are from 0 to ", 2, " (pages are 0-indexed)"});
    EXPECT_NE(world.Log().find("Zuduraze: Warning! Page 5.0000 is too big. Valid pages are from 0 to 2.0000 "
                               "(pages are 0-indexed)\n"),
              std::string::npos)
        << world.Log();
    // Booleans and 64-bit integers are not plain numbers: the runtime's string form.
    scr::__zuduraze_trace({"b=", true, " i=", bi::int64(7.0), " r=", -0.5});
    // The boolean's text is taken from the runtime rather than written out, so the test fixes that
    // the trace uses that form and not what the form is. The 64-bit 7 must come out without
    // decimals.
    const std::string expected = "Zuduraze: b=" + Text(bi::string(true)) + " i=7 r=-0.5000\n";
    EXPECT_NE(world.Log().find(expected), std::string::npos) << world.Log();
}

// A script that catches the library's error, as a try block in game code does.
TXL_SCRIPT(richtext_test_catch_error) {
    // The catch sits inside a running script, which tests the path game code takes; ErrorOf
    // catches from outside any script.
    try {
        scr::__zuduraze_error({"first line ", 3, "\nsecond line"});
    } catch (const QBTXLException& e) {
        return Value(e.what());
    }
    // A text that cannot equal the expected error, so a call that raises nothing fails the test.
    return Value("not raised");
}

TEST_F(Richtext, ErrorLogsIndentedAndRaisesTheUnindentedTextToACatch) {
    const Value caught = txl::Script{&txl_Script_richtext_test_catch_error}();
    // The same error has two forms. The raised text starts with "Zuduraze:" on its own line and
    // has no indent, while the log has the version on the first line and ten spaces before the
    // next. The number 3 stays "3" here, unlike in a trace, where it would be 3.0000.
    EXPECT_EQ(Text(caught), "Zuduraze:\nfirst line 3\nsecond line\n ");
    EXPECT_NE(world.Log().find("Zuduraze 8.7.1: first line 3\n          second line\n"), std::string::npos)
        << world.Log();
    // Without arguments the message is empty, but the prefix line and the closing line of one
    // space remain.
    EXPECT_EQ(ErrorOf([] { scr::__zuduraze_error(); }), "Zuduraze:\n\n ");
}

TEST_F(Richtext, LoudLogsAndShowsTheText) {
    scr::__zuduraze_loud({"a ", 1});
    // The number is formatted as in a trace, but the text starts on a line of its own after the
    // prefix.
    EXPECT_NE(world.Log().find("Zuduraze:\na 1.0000\n"), std::string::npos) << world.Log();
}

// ---- State and tick ----

TEST_F(Richtext, StateIsOneStructWithItsDefaults) {
    Instance state = State();
    // Two calls must return the same object, since the other tests and the tick share this state
    // through it.
    EXPECT_EQ(state.Object(), State().Object());
    // The boot alone has not counted a frame; the first Step does that.
    EXPECT_EQ(Value(state[v::__frames]).Real(), 0);
    EXPECT_EQ(Text(state[v::__default_font]), "zuduraze_fallback_font");
    EXPECT_EQ(Value(state[v::__blink_on_duration]).Real(), 50);
    EXPECT_EQ(Value(state[v::__blink_off_duration]).Real(), 50);
    // Start-up's animation reset has told both shaders to upload the defaults.
    for (const txl::VariableName* flag : {&v::__standard_anim_desync, &v::__standard_anim_desync_to_default,
                                           &v::__msdf_anim_desync, &v::__msdf_anim_desync_to_default})
        EXPECT_TRUE(Value(state[*flag]).Truthy()) << flag->name;
    EXPECT_FALSE(Value(state[v::__standard_anim_default]).Truthy());
    EXPECT_FALSE(Value(state[v::__msdf_anim_default]).Truthy());
    EXPECT_EQ(kStructNamesCount(state[v::__markdown_styles_struct]).Int(), 0);
    // The function's static holds it, as static_get shows.
    const Value statics = kStaticGet(Script_FindId("__zuduraze_get_state"));
    EXPECT_EQ(rt::Obj(Value(rt::Obj(statics)[v::_struct])).Object(), state.Object());
}

TEST_F(Richtext, TickCountsFramesAndTheFirstTickRaisesTheFourDesyncFlags) {
    StartTicking();
    // One step is one tick, so the frame count can be checked exactly: 1 here, and 1 + 4 = 5 after
    // the next step.
    world.Step(1);
    Instance state = State();
    EXPECT_EQ(Value(state[v::__frames]).Real(), 1);
    for (const txl::VariableName* flag : {&v::__standard_anim_desync, &v::__standard_anim_desync_to_default,
                                           &v::__msdf_anim_desync, &v::__msdf_anim_desync_to_default})
        EXPECT_TRUE(Value(state[*flag]).Truthy()) << flag->name;
    EXPECT_FALSE(Value(state[v::__standard_anim_default]).Truthy());
    EXPECT_FALSE(Value(state[v::__msdf_anim_default]).Truthy());

    // No change of the pause state: the flags stay as the shaders left them.
    state[v::__standard_anim_desync] = false;
    // One flag of each shader is cleared by hand. If the tick raised the flags without a change of
    // the pause state, the four frames that follow would set them again.
    state[v::__msdf_anim_desync_to_default] = false;
    world.Step(4);
    EXPECT_EQ(Value(state[v::__frames]).Real(), 5);
    EXPECT_FALSE(Value(state[v::__standard_anim_desync]).Truthy());
    EXPECT_FALSE(Value(state[v::__msdf_anim_desync_to_default]).Truthy());
    // A pause (the window lost the activation) and its end are both changes.
    PauseEvent_Register();
    bool raised = false;
    // The pause need not show in the very next frame, so up to three are allowed. The flags were
    // cleared above, which makes a true value here the work of this change.
    for (int i = 0; i < 3 && !raised; ++i) {
        world.Step(1);
        raised = Value(state[v::__standard_anim_desync]).Truthy() && Value(state[v::__msdf_anim_desync_to_default]).Truthy();
    }
    EXPECT_TRUE(raised);
}

// Each sweep walks backwards from its cursor, max(3, ceil(sqrt(n))) entries a frame, wrapping.
TEST(RichtextTick, SweepsStepBackwardsBySquareRootWithWrapRound) {
    struct Case {
        int names;
        std::vector<double> cursors;  // after each tick
    };
    // With 10 names a tick takes ceil(sqrt(10)) = 4 steps back: from 0 round to 6, then 2, then
    // past the start to 8. With 100 it takes 10: 90, 80. With 2 the minimum of 3 applies, which
    // goes round more than once: 1, 0, 1 in the first tick and 0, 1, 0 in the second. With 0 or 1
    // names the cursor has nowhere else to go.
    for (const Case& c : {Case{0, {0, 0}}, Case{1, {0, 0}}, Case{10, {6, 2, 8}}, Case{100, {90, 80}},
                          Case{2, {1, 0}}}) {
        // Each case needs a fresh world, because the cursors must start at 0 and the name list
        // must be empty. This is why the test does not use the fixture.
        GameWorld local;
        ASSERT_TRUE(local.Boot()) << local.Log();
        // One living struct stands behind all the names. No weak reference is dead, so nothing is
        // pruned and the list keeps the length that the expected cursors were worked out for.
        const Value alive = Keep(rt::NewStruct());
        for (int i = 0; i < c.names; ++i) {
            const std::string name = "e" + std::to_string(i);
            kArrayPush({Cache()[v::__ecache_name_array], name.c_str()});
            bi::variable_struct_set({Cache()[v::__ecache_dict], name.c_str(), kWeakRefCreate(alive)});
        }
        StartTicking();
        for (size_t t = 0; t < c.cursors.size(); ++t) {
            local.Step(1);
            EXPECT_EQ(Value(TickStatics()[v::_ecache_name_index]).Real(), c.cursors[t]) << c.names << " tick " << t;
        }
        EXPECT_EQ(Length(Cache()[v::__ecache_name_array]), c.names);  // all alive: none pruned
        // This test registers no vertex buffers, so the buffer sweep's cursor stays at 0.
        EXPECT_EQ(Value(TickStatics()[v::_vbuff_index]).Real(), 0);
    }
}

TEST_F(Richtext, AnElementUndrawnForMoreThanTenFramesLeavesTheCacheUnflushed) {
    StartTicking();
    const Value stale = CacheElement("stale:default", 0);
    const Value fresh = CacheElement("fresh:default", 0);
    for (int frame = 1; frame <= 10; ++frame) {
        // The tick runs before the element is marked as drawn, so at the next tick "fresh" is one
        // frame old while "stale" keeps ageing from 0.
        world.Step(1);
        rt::Obj(fresh)[kLastDrawn] = frame;  // drawn every frame
    }
    // At tick 10 (F + 10) both are still there.
    EXPECT_EQ(Length(Cache()[v::__ecache_array]), 2);
    EXPECT_TRUE(InDict(Cache()[v::__ecache_dict], "stale:default"));
    // From tick 11 on it goes as soon as the cursor reaches it (two entries: every tick).
    world.Step(1);
    rt::Obj(fresh)[kLastDrawn] = 11;
    EXPECT_EQ(Length(Cache()[v::__ecache_array]), 1);
    EXPECT_FALSE(InDict(Cache()[v::__ecache_dict], "stale:default"));
    EXPECT_TRUE(InDict(Cache()[v::__ecache_dict], "fresh:default"));
    // Leaving the cache is not a flush: game code that still holds the element can go on using it.
    // The element can be read here because Keep holds it.
    EXPECT_FALSE(Value(rt::Obj(stale)[kFlushed]).Truthy());
    EXPECT_EQ(rt::Obj(bi::array_get({Cache()[v::__ecache_array], 0})).Object(), rt::Obj(fresh).Object());
    // The element left the dictionary, so the name sweep drops its name too; the other stays.
    world.Step(3);
    const Value names = Cache()[v::__ecache_name_array];
    ASSERT_EQ(Length(names), 1);
    EXPECT_EQ(Text(bi::array_get({names, 0})), "fresh:default");
}

TEST_F(Richtext, DeadAndMissingNamesArePrunedAndBuffersOfCollectedPagesFreed) {
    const Value model = Keep(rt::NewStruct());
    {
        // The struct is made in an inner block so that nothing refers to it strongly afterwards;
        // the dictionary holds a weak reference.
        Value gone = rt::NewStruct();
        kArrayPush({Cache()[v::__mcache_name_array], "gone"});
        bi::variable_struct_set({Cache()[v::__mcache_dict], "gone", kWeakRefCreate(gone)});
    }
    kArrayPush({Cache()[v::__mcache_name_array], "kept"});
    bi::variable_struct_set({Cache()[v::__mcache_dict], "kept", kWeakRefCreate(model)});
    // A name without a dictionary entry must be pruned as well, not just one whose target has
    // died.
    kArrayPush({Cache()[v::__ecache_name_array], "never registered"});

    // A collected page with three buffers and a live page with one.
    const Value livePage = Keep(rt::NewStruct());
    int32_t deadBuffers[3], liveBuffer;
    {
        Value deadPage = rt::NewStruct();
        // The references and the buffer ids are parallel arrays: the entry at one position of the
        // first owns the buffer at the same position of the second. They are pushed in pairs, and
        // three pairs share the one dead page.
        for (int32_t& id : deadBuffers) {
            const Value buffer = kVertexCreateBuffer();
            id = buffer.Int();
            kArrayPush({Cache()[v::__gc_vbuff_refs], kWeakRefCreate(deadPage)});
            kArrayPush({Cache()[v::__gc_vbuff_ids], buffer});
        }
        const Value buffer = kVertexCreateBuffer();
        liveBuffer = buffer.Int();
        kArrayPush({Cache()[v::__gc_vbuff_refs], kWeakRefCreate(livePage)});
        kArrayPush({Cache()[v::__gc_vbuff_ids], buffer});
    }
    // A weak reference counts as dead once its target has been collected. The collection therefore
    // has to come after the blocks above have ended and before the ticks that look at the
    // references.
    kGcCollect();
    StartTicking();
    // A tick visits at least three entries of a list, so three ticks are enough to get through the
    // four buffers.
    world.Step(3);
    EXPECT_EQ(Length(Cache()[v::__mcache_name_array]), 1);
    EXPECT_FALSE(InDict(Cache()[v::__mcache_dict], "gone"));
    EXPECT_TRUE(InDict(Cache()[v::__mcache_dict], "kept"));
    EXPECT_EQ(Length(Cache()[v::__ecache_name_array]), 0);
    for (int32_t id : deadBuffers) EXPECT_EQ(VertexBuffer_Get(id), nullptr) << id;
    EXPECT_NE(VertexBuffer_Get(liveBuffer), nullptr);
    EXPECT_EQ(Length(Cache()[v::__gc_vbuff_refs]), 1);
    // The live pair was pushed last and must now be first in both arrays. Removing from one array
    // and not the other would tie the live page to a buffer that is gone.
    EXPECT_EQ(Value(bi::array_get({Cache()[v::__gc_vbuff_ids], 0})).Int(), liveBuffer);
    // "rror" matches both "Error" and "error".
    EXPECT_EQ(world.Log().find("rror"), std::string::npos) << world.Log();
}

// ---- Unicode buffers and utilities ----

TEST_F(Richtext, Utf8ReadPeekAndWrite) {
    const Value buffer = scr::__zuduraze_get_buffer_a();
    EXPECT_EQ(buffer.Int(), scr::__zuduraze_get_buffer_a().Int());
    // The two buffers must be different, or text written to one would overwrite the text being
    // read from the other.
    EXPECT_NE(buffer.Int(), scr::__zuduraze_get_buffer_b().Int());
    struct Case {
        std::vector<int> bytes;
        double code;
        int length;
    };
    // C3 A9 gives (3 << 6) + 0x29 = 192 + 41 = 233. The reader does not check the bytes that
    // follow a lead: in C3 41 the second byte gives its low six bits, 192 + 1 = 193. A lone 0x80
    // or 0xFF is returned as its own value and takes one byte.
    const Case reads[] = {
        {{0xC3, 0xA9}, 233, 2}, {{0xE2, 0x82, 0xAC}, 8364, 3}, {{0xF0, 0x9F, 0x98, 0x80}, 128512, 4},
        {{0x80}, 128, 1},       {{0xFF}, 255, 1},             {{0xC3, 0x41}, 193, 2},
        {{0x41}, 65, 1},
    };
    for (const Case& c : reads) {
        kBufferSeek({buffer, 0, 0});
        for (int byte : c.bytes) bi::buffer_write({buffer, 1, byte});
        // A marker byte after the character. Reading 0x5A next proves that the read before it took
        // exactly its own bytes.
        bi::buffer_write({buffer, 1, 0x5A});
        kBufferSeek({buffer, 0, 0});
        EXPECT_EQ(scr::__zuduraze_buffer_peek_unicode({buffer, 0}).Real(), c.code) << c.code;
        EXPECT_EQ(kBufferTell(buffer).Int(), 0);
        EXPECT_EQ(scr::__zuduraze_buffer_read_unicode(buffer).Real(), c.code) << c.code;
        EXPECT_EQ(kBufferTell(buffer).Int(), c.length) << c.code;
        EXPECT_EQ(scr::__zuduraze_buffer_read_unicode(buffer).Real(), 0x5A);
    }
    // Peeking at an offset leaves the position where it was.
    kBufferSeek({buffer, 0, 0});
    for (int i = 0; i < 10; ++i) bi::buffer_write({buffer, 1, 0x20});
    scr::__zuduraze_buffer_write_unicode({buffer, 8364});
    kBufferSeek({buffer, 0, 0});
    // The offset counts in bytes from the current position, here past the ten spaces to the
    // three-byte character.
    EXPECT_EQ(scr::__zuduraze_buffer_peek_unicode({buffer, 10}).Real(), 8364);
    EXPECT_EQ(kBufferTell(buffer).Int(), 0);

    struct Write {
        Value code;
        std::vector<int> bytes;
    };
    // The values lie at the edges of the lengths: 0x80 is the first to need two bytes, 0x7FF the
    // last, and 0x10FFFF is the last code point of Unicode. One more, or a text in place of a
    // number, writes nothing and leaves the position at 0.
    const Write writes[] = {
        {0x41, {0x41}},
        {0x80, {0xC2, 0x80}},
        {0x7FF, {0xDF, 0xBF}},
        {0x20AC, {0xE2, 0x82, 0xAC}},
        {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}},
        {0x110000, {}},
        {"A", {}},
    };
    for (const Write& w : writes) {
        kBufferSeek({buffer, 0, 0});
        scr::__zuduraze_buffer_write_unicode({buffer, w.code});
        EXPECT_EQ(kBufferTell(buffer).Int(), int(w.bytes.size())) << w.code.Real();
        for (size_t i = 0; i < w.bytes.size(); ++i)
            EXPECT_EQ(bi::buffer_peek({buffer, int(i), 1}).Int(), w.bytes[i]) << w.code.Real() << " byte " << i;
        // Reading back is skipped where nothing was written, since the buffer would give bytes
        // left from an earlier case.
        if (!w.bytes.empty()) {
            kBufferSeek({buffer, 0, 0});
            EXPECT_EQ(scr::__zuduraze_buffer_read_unicode(buffer).Real(), w.code.Real());
        }
    }
}

TEST_F(Richtext, RandomIsTheLibrarysOwnGenerator) {
    const Value first = scr::__zuduraze_random();
    EXPECT_GE(first.Real(), 0);
    EXPECT_LT(first.Real(), 1);
    Instance statics = rt::Statics(&txl_Script___zuduraze_random);
    // Setting the state makes the sequence known. Each call replaces it with state * 48271 modulo
    // 2147483647 and returns it divided by 2147483648. That divisor is larger than any state, so
    // the result stays below 1.
    statics[v::_lcg] = 1;
    EXPECT_EQ(scr::__zuduraze_random().Real(), 48271.0 / 2147483648.0);
    EXPECT_EQ(Value(statics[v::_lcg]).Real(), 48271);
    // The product, 2330089441, is far below 2^53, so the doubles hold it exactly, and the
    // remainder of 182605794 can be compared without a tolerance.
    EXPECT_EQ(scr::__zuduraze_random().Real(), std::fmod(48271.0 * 48271.0, 2147483647.0) / 2147483648.0);
}

TEST_F(Richtext, ArraySearchAndImageSpeed) {
    const Value array = bi::array_create(0);
    for (int i = 1; i <= 3; ++i) kArrayPush({array, i});
    EXPECT_EQ(scr::__zuduraze_array_find_index({array, 2}).Real(), 1);
    // Numbers are compared with the runtime's small tolerance, so 2.000001 finds the 2 at index 1.
    // A missing value gives -1, and so does a first argument that is no array.
    EXPECT_EQ(scr::__zuduraze_array_find_index({array, 2.000001}).Real(), 1);
    EXPECT_EQ(scr::__zuduraze_array_find_index({array, 4}).Real(), -1);
    EXPECT_EQ(scr::__zuduraze_array_find_index({5, 5}).Real(), -1);
    // Frames per second over the game's speed; frames per game frame as they are.
    ASSERT_EQ(bi::game_get_speed(0).Real(), 60);
    const Value sprite = bi::asset_get_index("spr_demo_block");
    kSpriteSetSpeed({sprite, 15, 0});
    // The result is in sprite frames per game frame: 15 a second at 60 game frames a second is 15
    // / 60 = 0.25.
    EXPECT_EQ(scr::__zuduraze_image_speed_get(sprite).Real(), 0.25);
    kSpriteSetSpeed({sprite, 0.5, 1});
    EXPECT_EQ(scr::__zuduraze_image_speed_get(sprite).Real(), 0.5);
}

// ---- Matrix inverse ----

TEST_F(Richtext, MatrixInverseOfTranslationsScalesAndASingularMatrix) {
    auto matrix = [](double x, double y, double z, double sx, double sy, double sz) {
        return kMatrixBuild({x, y, z, 0, 0, 0, sx, sy, sz});
    };
    auto expectMatrix = [](const Value& got, const Value& want, const char* what) {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(bi::array_get({got, i}).Real(), bi::array_get({want, i}).Real(), 1e-4) << what << " " << i;
    };
    expectMatrix(scr::__zuduraze_matrix_inverse(matrix(0, 0, 0, 1, 1, 1)), matrix(0, 0, 0, 1, 1, 1), "identity");
    expectMatrix(scr::__zuduraze_matrix_inverse(matrix(3, -7, 11, 1, 1, 1)), matrix(-3, 7, -11, 1, 1, 1), "translation");
    expectMatrix(scr::__zuduraze_matrix_inverse(matrix(0, 0, 0, 2, 4, 1)), matrix(0, 0, 0, 0.5, 0.25, 1), "scale");
    expectMatrix(scr::__zuduraze_matrix_inverse(matrix(0, 0, 0, 0.01, 0.01, 1)), matrix(0, 0, 0, 100, 100, 1), "0.01");
    // A general matrix times its inverse is the identity.
    const Value general = kMatrixBuild({5, -2, 9, 30, 45, 60, 2, 3, 0.5});
    const Value inverse = scr::__zuduraze_matrix_inverse(general);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += bi::array_get({general, 4 * r + k}).Real() * bi::array_get({inverse, 4 * k + c}).Real();
            EXPECT_NEAR(sum, r == c ? 1 : 0, 1e-6) << r << "," << c;
        }
    // No warning so far, and that includes the scale of 0.01, whose determinant is 0.01 * 0.01 =
    // 0.0001.
    EXPECT_EQ(world.Log().find("Determinant"), std::string::npos);
    // Here the determinant is 0.001 * 0.001 = 0.000001. That is not zero, but small enough to be
    // treated as zero: the call warns and returns its argument, so a caller may not assume that it
    // got a new array.
    const Value tiny = matrix(0, 0, 0, 0.001, 0.001, 1);
    const Value same = scr::__zuduraze_matrix_inverse(tiny);
    EXPECT_EQ(same.Raw()->arr, tiny.Raw()->arr);  // the argument itself
    EXPECT_NE(world.Log().find("Zuduraze: Warning! Determinant of the matrix is zero\n"), std::string::npos);
}

// ---- Shared tables ----

TEST_F(Richtext, NamedColoursAndTheUnknownNameError) {
    const Value colours = scr::__zuduraze_config_colours();
    EXPECT_EQ(kStructNamesCount(colours).Int(), 26);
    struct Case {
        const char* name;
        double value;
    };
    // The values are BGR numbers: c_red is 255, and 4235519 is 0x40A0FF, that is blue 0x40, green
    // 0xA0 and red 0xFF.
    for (const Case& c : {Case{"c_red", 255}, Case{"c_orange", 4235519}, Case{"c_aqua", 16776960},
                          Case{"c_coquelicot", 14591}, Case{"c_smaragdine", 7718992}, Case{"c_xanadu", 7898739},
                          Case{"c_amaranth", 5254117}})
        EXPECT_EQ(scr::__zuduraze_process_colour(c.name).Real(), c.value) << c.name;
    EXPECT_EQ(scr::__zuduraze_process_colour(-123456789).Real(), -123456789);  // numbers are not masked
    EXPECT_TRUE(scr::__zuduraze_process_colour().IsUndefined());
    bi::variable_struct_set({colours, "c_mine", 0x7FABCDEF});
    // A looked-up value is cut to its low 24 bits, so 0x7FABCDEF loses its top byte. A number
    // passed in directly comes back as it is, negative or not.
    EXPECT_EQ(scr::__zuduraze_process_colour("c_mine").Real(), 0xABCDEF);  // a name's value is masked
    // Names are case-sensitive, and a hex literal is not a name here; the parser handles those in
    // its tags.
    for (const char* unknown : {"C_RED", "#FF0000"})
        EXPECT_EQ(ErrorOf([&] { scr::__zuduraze_process_colour(unknown); }),
                  std::string("Zuduraze:\nColour \"") + unknown +
                      "\" not recognised. Please add it to __zuduraze_config_colours()\n ");
}

TEST_F(Richtext, EffectMapsHoldFortyKeysAndTheAnimationArrayTwentyOneEntries) {
    const Value properties = scr::__zuduraze_get_anim_properties();
    EXPECT_EQ(Length(properties), 21);
    // Start-up filled the defaults.
    EXPECT_EQ(bi::array_get({properties, 0}).Real(), 4);
    EXPECT_EQ(bi::array_get({properties, 20}).Real(), 0.25);
    scr::__zuduraze_effects_maps_initialize();
    scr::__zuduraze_effects_maps_initialize();  // a second call changes nothing
    const Value effects = scr::__zuduraze_get_effects_map(), slash = scr::__zuduraze_get_effects_slash_map();
    EXPECT_EQ(effects.Int(), scr::__zuduraze_get_effects_map().Int());
    EXPECT_EQ(kDsMapSize(effects).Int(), 20);
    EXPECT_EQ(kDsMapSize(slash).Int(), 20);
    // The number is the effect's bit position, so wave, with 1, is the bit 1 << 1 = 2 in an effect
    // row.
    EXPECT_EQ(kDsMapFindValue({effects, "WAVE"}).Real(), 1);
    EXPECT_EQ(kDsMapFindValue({effects, "wave"}).Real(), 1);
    EXPECT_EQ(kDsMapFindValue({effects, "jitter"}).Real(), 8);
    EXPECT_EQ(kDsMapFindValue({slash, "/SLANT"}).Real(), 10);
    EXPECT_EQ(kDsMapFindValue({slash, "/blink"}).Real(), 9);
    // Upper and lower case both work because both spellings are keys; the look-up itself does not
    // fold case, so "Wave" is unknown.
    EXPECT_FALSE(kDsMapExists({effects, "Wave"}).Truthy());
    EXPECT_FALSE(kDsMapExists({slash, "Wave"}).Truthy());
    EXPECT_FALSE(kDsMapExists({effects, "/wave"}).Truthy());
    EXPECT_FALSE(kDsMapExists({slash, "wave"}).Truthy());
}

TEST_F(Richtext, TypewriterMapReservesFiveNamesAndTheOtherMapsStartEmpty) {
    const Value map = scr::__zuduraze_get_typewriter_events_map();
    EXPECT_EQ(kDsMapSize(map).Int(), 5);  // start-up filled it
    scr::__zuduraze_typewrite_events_map_initialize();
    bi::ds_map_set({map, "mine", 5});
    // "pause" is already a key, so this overwrites it, while "mine" adds one: the size goes from 5
    // to 6. The second call must undo the former and leave the latter.
    bi::ds_map_set({map, "pause", 6});
    scr::__zuduraze_typewrite_events_map_initialize();  // the reserved names back to undefined only
    EXPECT_EQ(kDsMapSize(map).Int(), 6);
    for (const char* name : {"pause", "delay", "sync", "speed", "/speed"}) {
        // Existence is checked by itself, because looking up a missing key gives undefined too and
        // the next check alone could not tell the difference.
        EXPECT_TRUE(kDsMapExists({map, name}).Truthy()) << name;
        EXPECT_TRUE(kDsMapFindValue({map, name}).IsUndefined()) << name;
    }
    EXPECT_EQ(kDsMapFindValue({map, "mine"}).Real(), 5);
    for (const Value& m : {scr::__zuduraze_get_macros_map(), scr::__zuduraze_get_external_sound_map()}) {
        EXPECT_TRUE(kDsExists({m, 1}).Truthy());
        EXPECT_EQ(kDsMapSize(m).Int(), 0);
    }
    EXPECT_EQ(scr::__zuduraze_get_macros_map().Int(), scr::__zuduraze_get_macros_map().Int());
    EXPECT_NE(scr::__zuduraze_get_macros_map().Int(), scr::__zuduraze_get_external_sound_map().Int());
}

// ---- Generator state and event record ----

TEST_F(Richtext, GeneratorStateHasEightGridsThatResetLeavesAlone) {
    const Value made = scr::__zuduraze_get_generator_state();
    Instance g = rt::Obj(made);
    EXPECT_EQ(g.Object(), rt::Obj(scr::__zuduraze_get_generator_state()).Object());
    struct Grid {
        const txl::VariableName* name;
        int rows;
    };
    const Grid grids[] = {{&v::__glyph_grid, 23}, {&v::__control_grid, 2}, {&v::__word_grid, 6},
                          {&v::__line_grid, 8},   {&v::__stretch_grid, 3}, {&v::__temp_grid, 6},
                          {&v::__temp2_grid, 23}, {&v::__vbuff_pos_grid, 4}};
    std::vector<int32_t> ids;
    for (const Grid& grid : grids) {
        const Value id = g[*grid.name];
        ids.push_back(id.Int());
        EXPECT_EQ(kDsGridWidth(id).Int(), 1000) << grid.name->name;
        EXPECT_EQ(kDsGridHeight(id).Int(), grid.rows) << grid.name->name;
    }
    // A set drops duplicates, so a size of 8 proves that no two names share a grid.
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), 8u);
    EXPECT_TRUE(Value(g[v::__element]).IsUndefined());
    EXPECT_EQ(Value(g[v::__overall_bidi]).Real(), 4);

    // This marks the last cell of the glyph grid, column 999 of row 22. The 7 must outlive the
    // reset, which sets the counts to 0 but clears no cells: what lies beyond the counts is old
    // data and not to be read.
    kDsGridSet({g[v::__glyph_grid], 999, 22, 7});
    g[v::__glyph_count] = 12;
    g[v::__overall_bidi] = 6;
    // Any defined value would do for the element; the test needs something that the reset has to
    // turn back into undefined.
    g[v::__element] = made;
    g[v::__uses_halign_center] = true;
    rt::CallMember(g, v::__Reset);
    EXPECT_EQ(Value(g[v::__glyph_count]).Real(), 0);
    EXPECT_EQ(Value(g[v::__overall_bidi]).Real(), 4);
    EXPECT_TRUE(Value(g[v::__element]).IsUndefined());
    EXPECT_FALSE(Value(g[v::__uses_halign_center]).Truthy());
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Value(g[*grids[i].name]).Int(), ids[i]);
    EXPECT_EQ(kDsGridGet({g[v::__glyph_grid], 999, 22}).Real(), 7);
    EXPECT_EQ(kDsGridWidth(g[v::__glyph_grid]).Int(), 1000);
}

TEST_F(Richtext, EventRecordHoldsNameAndDataUnplaced) {
    const Value data = bi::array_create(0);
    kArrayPush({data, "0.5"});
    const Value record = rt::New(&txl_Script___zuduraze_class_event, {"delay", data});
    Instance e = rt::Obj(record);
    EXPECT_EQ(Text(e[kRowName]), "delay");
    // The array pointers are compared, not the contents: the record holds the caller's array
    // itself, so a later change to that array shows in the event.
    EXPECT_EQ(Value(e[kData]).Raw()->arr, data.Raw()->arr);
    EXPECT_TRUE(Value(e[kCharacterIndex]).IsUndefined());
    EXPECT_TRUE(Value(e[kLineIndex]).IsUndefined());
    EXPECT_EQ(kStructNamesCount(record).Int(), 4);
    // Without arguments the constructor still makes the four fields, with undefined in each.
    const Value bare = rt::New(&txl_Script___zuduraze_class_event);
    Instance empty = rt::Obj(bare);
    for (const txl::VariableName* field : {&kRowName, &kData, &kCharacterIndex, &kLineIndex})
        EXPECT_TRUE(Value(empty[*field]).IsUndefined()) << field->name;
}

// ---- Null element ----

TEST_F(Richtext, NullElementReportsEveryMethodButTheRegionOnes) {
    const Value made = rt::New(&txl_Script___zuduraze_class_null_element);
    Instance null = rt::Obj(made);
    EXPECT_EQ(kStructNamesCount(made).Int(), 0);  // no fields of its own
    const Value statics = kStaticGet(made);
    EXPECT_EQ(rt::Obj(statics).Object(), rt::Statics(&txl_Script___zuduraze_class_null_element).Object());
    const Value names = kStructGetNames(statics);
    // The count is fixed on purpose: a method added to or removed from the null element fails
    // here, and the number has to be updated together with the loop and the 82 below.
    ASSERT_EQ(Length(names), 84);
    const std::string expected = std::string("Zuduraze:\n") + kNullMessage + "\n ";
    int reported = 0;
    for (int i = 0; i < 84; ++i) {
        const std::string name = Text(bi::array_get({names, i}));
        const Value callee = bi::variable_struct_get({statics, name.c_str()});
        ASSERT_TRUE(kIsMethod(callee).Truthy()) << name;
        // The methods are called without arguments, so the report must come before a method looks
        // at any.
        const std::string error = ErrorOf([&] { rt::Call(callee, null); });
        if (name == "region_detect" || name == "region_set_active") {
            EXPECT_EQ(error, "") << name;
        } else {
            EXPECT_EQ(error, expected) << name;
            ++reported;
        }
    }
    // 84 methods less the two region ones. Those two return undefined instead of raising, as the
    // calls below show.
    EXPECT_EQ(reported, 82);
    // Through the member names as a chained call reaches them; a second null element shares them.
    EXPECT_EQ(ErrorOf([&] { rt::CallMember(null, kAlign); }), expected);
    EXPECT_EQ(ErrorOf([&] { rt::CallMember(null, kDraw); }), expected);
    EXPECT_EQ(ErrorOf([&] { rt::CallMember(null, kGetWidth); }), expected);
    EXPECT_TRUE(rt::CallMember(null, kRegionDetect).IsUndefined());
    const Value second = rt::New(&txl_Script___zuduraze_class_null_element);
    EXPECT_TRUE(rt::CallMember(rt::Obj(second), kRegionSetActive).IsUndefined());
    EXPECT_NE(world.Log().find(std::string("Zuduraze 8.7.1: Cannot call text element methods using the result from "
                                           ".draw()\n          This can occur in two situations:\n")),
              std::string::npos);
    // scale is no member: the runtime's error for calling what is not a method.
    const std::string notAMethod = ErrorOf([&] { rt::CallMember(null, kScale); });
    EXPECT_EQ(notAMethod, "argument is not a method, unable to call");
}

}  // namespace
