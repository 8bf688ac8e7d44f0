// The debug overlay through a booted runner on the recording device: nothing drawn while it is
// off, its windows drawn with the font texture when on, a slider driven by mouse input through
// the input layer writing its global, and the argument checks of the dbg_* built-ins.
#define TXL_NAMES_DEFINE
#include "Facade.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_JS.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "Debug_Functions.h"
#include "Debug_Overlay.h"
#include "Function_Args.h"
#include "GameChunks.h"
#include "ImageWriter.h"
#include "LoadSave.h"
#include "QBOpenAL.h"
#include "SpriteChunk.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"
#include "TrueTypeSample.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/TexturesM.h"
#include "Graphics_Texture.h"
#include "IO_Main.h"
#include "RecordingDevice.h"
#include "TestWorld.h"

// The game's variable names: the globals the controls are bound to.
TXL_DEFINE_VARIABLE(speed)
TXL_DEFINE_VARIABLE(lives)
TXL_DEFINE_BUILTIN(draw_rectangle)
TXL_DEFINE_BUILTIN(dbg_view)
TXL_DEFINE_BUILTIN(dbg_section)
TXL_DEFINE_BUILTIN(dbg_view_delete)
TXL_DEFINE_VARIABLE(presses)
TXL_DEFINE_VARIABLE(panel)

// The painter draws a filled rectangle each frame: one batch of the game's own.
TXL_EVENT(obj_painter, Draw_0) { bi::draw_rectangle({0, 0, 10, 10, 0}); }

// A button's function: counts the presses, deletes the button's own view and opens another,
// which must not disturb the views being drawn.
TXL_SCRIPT(scr_grow) {
    G[v::presses] = G[v::presses] + 1;
    bi::dbg_view_delete({G[v::panel]});
    bi::dbg_view({"Grown", 1.0});
    bi::dbg_section({"More"});
    return txl::Value();
}

namespace {

// A built-in argument: a number, a text or a value made elsewhere.
struct Arg {
    JSValue value;
    Arg(double number) { RValue_SetReal(&value.v, number); }
    Arg(const char* text) { RValue_SetString(&value.v, text); }
    Arg(const RValue& v) { RValue_Assign(&value.v, &v); }
};

// Calls a built-in as compiled code does; the text of the error it raised, "" when none.
std::string Call(const char* name, std::vector<const Arg*> args, RValue* result = nullptr) {
    int index = -1;
    EXPECT_TRUE(Function_Find(name, &index)) << name;
    std::vector<RValue*> pointers;
    for (const Arg* a : args) pointers.push_back(const_cast<RValue*>(&a->value.v));
    JSValue scratch;
    try {
        Function_CallByIndex(nullptr, nullptr, result ? *result : scratch.v, int(pointers.size()), index,
                             pointers.data());
    } catch (const QBTXLException& e) {
        return e.what();
    }
    return {};
}

double GlobalReal(const char* name) {
    JSValue v;
    const int32_t id = Code_Variable_FindSlotByName(g_GlobalObject, name);
    if (id < 0 || !Variable_GetOnObject(g_GlobalObject, id, ARRAY_INDEX_NONE, &v.v, false, false)) return -1;
    return RValue_Kind(&v.v) == KIND_NUMBER ? v.v.real : -1;
}

void SetGlobal(const char* name, double value) {
    JSValue v;
    RValue_SetReal(&v.v, value);
    ASSERT_TRUE(Variable_SetOnObject(g_GlobalObject, Code_Variable_FindSlotByName(g_GlobalObject, name),
                                     ARRAY_INDEX_NONE, &v.v));
}

class OverlayWorld : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(world.Boot()) << world.Log();
        ASSERT_NE(RecordingDevice_Log(GR_D3D_Device), nullptr);
        g_DebugOverlayFlags = 0;
    }
    void TearDown() override {
        DebugOverlay_Shutdown();
        g_DebugOverlayFlags = 0;
        g_GraphicsBackend = HostBackend::Auto;
    }
    // The device calls one frame makes.
    std::vector<std::string> Frame() {
        RecordingLog* log = RecordingDevice_Log(GR_D3D_Device);
        log->enabled = true;  // the recording device keeps its call log only when asked
        log->calls.clear();
        world.Step(1);
        return log->calls;
    }
    static size_t Count(const std::vector<std::string>& calls, const std::string& name) {
        size_t n = 0;
        for (const std::string& c : calls) n += c.rfind(name, 0) == 0;
        return n;
    }
    TestWorld world{{WorldObject{"obj_hero"}, WorldObject{"obj_painter"}}};
};

TEST_F(OverlayWorld, OffByDefaultItDrawsNothingAndAHiddenViewKeepsItOff) {
    Frame();
    const std::vector<std::string> plain = Frame();
    Arg name("hidden"), visible(0.0);
    EXPECT_EQ(Call("dbg_view", {&name, &visible}), "");
    EXPECT_FALSE(DebugOverlay_IsOn());
    // The same calls; the application surface's quad lands wherever the vertex ring stands.
    auto withoutOffsets = [](std::vector<std::string> calls) {
        for (std::string& c : calls)
            if (c.rfind("IASetVertexBuffers", 0) == 0) c.erase(c.find(", offset"));
        return calls;
    };
    EXPECT_EQ(withoutOffsets(Frame()), withoutOffsets(plain));
    EXPECT_EQ(DebugOverlay_FontTexture(), nullptr);
}

TEST_F(OverlayWorld, AViewWithASliderIsDrawnWithTheFontTexture) {
    const std::vector<std::string> plain = Frame();
    SetGlobal("speed", 3);
    Arg name("Tuning"), visible(1.0), target("speed"), low(0.0), high(10.0);
    EXPECT_EQ(Call("dbg_view", {&name, &visible}), "");
    EXPECT_EQ(Call("dbg_slider", {&target, &low, &high}), "");
    ASSERT_TRUE(DebugOverlay_IsOn());
    const std::vector<std::string> shown = Frame();
    ASSERT_NE(DebugOverlay_FontTexture(), nullptr);
    // Each draw command of the library sets its own scissor rectangle before its draw call.
    EXPECT_GT(Count(shown, "Draw"), Count(plain, "Draw"));
    EXPECT_GT(Count(shown, "RSSetScissorRects"), Count(plain, "RSSetScissorRects"));
    // The overlay draws last, so its font atlas is what the pixel stage holds after the frame.
    EXPECT_EQ(GR_Texture_DeviceBound(0), DebugOverlay_FontTexture());
    EXPECT_EQ(GlobalReal("speed"), 3);  // drawing alone changes nothing
}

// The frame-rate window's counters are this frame's drawing of the game, up to the overlay:
// they do not grow from frame to frame, and the overlay's own drawing is not in them.
TEST_F(OverlayWorld, TheFrameCountersCountOneFrameOfTheGamesDrawing) {
    Arg on(1.0);
    ASSERT_EQ(Call("show_debug_overlay", {&on}), "");
    Frame();
    Frame();
    const DebugOverlayCounters empty = DebugOverlay_LastCounters();
    EXPECT_EQ(empty.batches, 1);  // the application surface put on the window
    world.Create(0, 0, "obj_painter");
    Frame();
    const DebugOverlayCounters painted = DebugOverlay_LastCounters();
    EXPECT_EQ(painted.batches, 2);
    Frame();
    EXPECT_EQ(DebugOverlay_LastCounters().batches, painted.batches);
    EXPECT_EQ(DebugOverlay_LastCounters().textureSwaps, painted.textureSwaps);
    EXPECT_GE(DebugOverlay_LastCounters().presentMicros, 0);
}

// texturegroup_set_mode's debug switch shows the texture group panel over the game and takes it
// away again.
TEST_F(OverlayWorld, TheTextureGroupPanelFollowsTheDebugSwitch) {
    const std::vector<std::string> plain = Frame();
    Arg explicitLoads(0.0), on(1.0), off(0.0);
    ASSERT_EQ(Call("texturegroup_set_mode", {&explicitLoads, &on}), "");
    EXPECT_EQ(g_DebugOverlayFlags, 0x40000080u);
    const std::vector<std::string> shown = Frame();
    EXPECT_GT(Count(shown, "Draw"), Count(plain, "Draw"));
    ASSERT_EQ(Call("texturegroup_set_mode", {&explicitLoads, &off}), "");
    EXPECT_EQ(g_DebugOverlayFlags, 0x40000000u);
    EXPECT_EQ(Count(Frame(), "Draw"), Count(plain, "Draw"));
}

// audio_debug opens the overlay with its audio window, which plots the blocks the mixer's thread
// copied for it; switched off, the mixer stops copying and the overlay goes.
TEST_F(OverlayWorld, TheAudioWindowShowsTheMixersCopiesWhileAsked) {
    const std::vector<std::string> plain = Frame();
    Arg on(1.0), off(0.0);
    ASSERT_EQ(Call("audio_debug", {&on}), "");
    EXPECT_EQ(g_DebugOverlayFlags, 0x40000010u);
    std::vector<MixedBlockCopy> blocks;
    for (int i = 0; i < 2000 && blocks.empty(); ++i) {  // the silent device mixes in real time
        Frame();
        blocks = QBOpenAL_TakeMixedCopies();
        if (blocks.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(blocks.empty());
    EXPECT_GT(blocks[0].channels, 0u);
    EXPECT_EQ(blocks[0].samples.size(), size_t(blocks[0].frames) * blocks[0].channels);
    EXPECT_GT(Count(Frame(), "Draw"), Count(plain, "Draw"));
    ASSERT_EQ(Call("audio_debug", {&off}), "");
    EXPECT_EQ(g_DebugOverlayFlags, 0u);
    EXPECT_EQ(Count(Frame(), "Draw"), Count(plain, "Draw"));
    EXPECT_TRUE(QBOpenAL_TakeMixedCopies().empty());
}

// Opens a 300-pixel view at the window's corner with one slider from 0 to 10 on the target.
void SliderView(const Arg& target) {
    Arg name("Tuning"), visible(1.0), x(0.0), y(0.0), w(300.0), h(200.0), low(0.0), high(10.0);
    ASSERT_EQ(Call("dbg_view", {&name, &visible, &x, &y, &w, &h}), "");
    ASSERT_EQ(Call("dbg_slider", {&target, &low, &high}), "");
}

// The slider is the first line under the window's title bar and its section header.
constexpr int32_t kSliderRow = 59;

TEST_F(OverlayWorld, DraggingASliderWithTheMouseWritesItsGlobal) {
    SetGlobal("speed", 5);
    SliderView(Arg("speed"));
    Frame();
    IO_PostMouseMove(60, kSliderRow);
    Frame();
    IO_PostMouseDown(1, 60, kSliderRow);
    Frame();
    IO_PostMouseMove(299, kSliderRow);  // past the slider's right end
    Frame();
    EXPECT_DOUBLE_EQ(GlobalReal("speed"), 10);
    IO_PostMouseMove(1, kSliderRow);  // past its left end
    Frame();
    EXPECT_DOUBLE_EQ(GlobalReal("speed"), 0);
    IO_PostMouseUp(1, 1, kSliderRow);
    Frame();
    IO_PostMouseMove(299, kSliderRow);  // released: moving no longer drags
    Frame();
    EXPECT_DOUBLE_EQ(GlobalReal("speed"), 0);
}

// A click on the overlay's window works its control and does not reach the game; one beside
// the window does.
TEST_F(OverlayWorld, ClicksOnTheOverlayDoNotReachTheGame) {
    SetGlobal("speed", 5);
    SliderView(Arg("speed"));
    Frame();
    IO_PostMouseMove(60, kSliderRow);
    Frame();
    EXPECT_TRUE(DebugOverlay_WantsMouse());
    IO_PostMouseDown(1, 60, kSliderRow);
    Frame();
    EXPECT_FALSE(IO_MouseButtonDown(1, 0));
    EXPECT_FALSE(IO_MouseButtonPressed(1, 0));
    IO_PostMouseMove(299, kSliderRow);
    Frame();
    EXPECT_DOUBLE_EQ(GlobalReal("speed"), 10);
    EXPECT_FALSE(IO_MouseButtonDown(1, 0));
    IO_PostMouseUp(1, 299, kSliderRow);
    Frame();
    EXPECT_FALSE(IO_MouseButtonReleased(1, 0));

    IO_PostMouseMove(500, 400);  // beside the window
    Frame();
    EXPECT_FALSE(DebugOverlay_WantsMouse());
    IO_PostMouseDown(1, 500, 400);
    Frame();
    EXPECT_TRUE(IO_MouseButtonPressed(1, 0));
    EXPECT_TRUE(IO_MouseButtonDown(1, 0));
    IO_PostMouseUp(1, 500, 400);
    Frame();
}

TEST_F(OverlayWorld, AReferenceBindsASliderToAGlobalOrAnInstanceVariable) {
    CInstance* hero = world.Create(40, 0, "obj_hero");
    JSValue globalScope;
    RValue_InitObject(&globalScope.v, g_GlobalObject);
    globalScope.v.flags = 0;
    struct Case {
        RValue scope;
        const char* name;
        double (*read)(CInstance*);
    };
    const Case cases[] = {
        {globalScope.v, "lives", [](CInstance*) { return GlobalReal("lives"); }},
        {Arg(double(hero->m_id)).value.v, "x", [](CInstance* h) { return double(h->m_x); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JSValue ref;
        Arg scope(c.scope), name(c.name);
        ASSERT_EQ(Call("ref_create", {&scope, &name}, &ref.v), "");
        ASSERT_EQ(RValue_Kind(&ref.v), KIND_OBJECT);
        SliderView(Arg(ref.v));
        IO_PostMouseMove(60, kSliderRow);
        Frame();
        IO_PostMouseDown(1, 60, kSliderRow);
        Frame();
        IO_PostMouseMove(299, kSliderRow);
        Frame();
        IO_PostMouseUp(1, 299, kSliderRow);
        Frame();
        EXPECT_DOUBLE_EQ(c.read(hero), 10);
        DebugOverlay_Shutdown();
    }
    Arg nowhere(-12345.0), name("lives");
    EXPECT_NE(Call("ref_create", {&nowhere, &name}).find("ref_create : scope must be global or an instance"),
              std::string::npos);
}

struct Misuse {
    const char* name;
    std::vector<const Arg*> args;
    const char* text;
};

TEST_F(OverlayWorld, MisusedBuiltinsReportTheirTexts) {
    Arg text("v"), number(1.0), zero(0.0), empty(""), options("a:1,b:x"), kind("q"), label("l");
    Arg nan(std::nan("")), huge(1e300), big(3e9);
    const Misuse cases[] = {
        {"dbg_view", {&text}, "dbg_view : expects a name, a visibility and optionally x, y, width and height"},
        {"dbg_view", {&number, &number}, "dbg_view : expects a name"},
        {"dbg_section", {&number}, "dbg_section : expects a name"},
        {"dbg_slider", {&number, &zero, &number}, "dbg_slider : argument 1 must be a reference or a global variable name"},
        {"dbg_slider", {&empty, &zero, &number}, "dbg_slider : argument 1 must be a reference or a global variable name"},
        {"dbg_slider", {&text, &zero}, "dbg_slider : expects a target, a minimum, a maximum"},
        {"dbg_slider", {&text, &number, &zero}, "dbg_slider : the minimum must be below the maximum"},
        {"dbg_slider_int", {&text, &number, &number}, "dbg_slider_int : the minimum must be below the maximum"},
        {"dbg_slider", {&text, &nan, &number}, "dbg_slider : the minimum must be below the maximum"},
        {"dbg_slider", {&text, &zero, &huge}, "dbg_slider : the range is too large"},
        {"dbg_slider_int", {&text, &zero, &big}, "dbg_slider_int : the range is too large"},
        {"dbg_drop_down", {&text, &options}, "dbg_drop_down : argument 2 must list the choices"},
        {"dbg_drop_down", {&text}, "dbg_drop_down : argument 2 must list the choices"},
        {"dbg_watch", {&number}, "dbg_watch : argument 1 must be a reference or a global variable name"},
        {"dbg_watch", {&text, &label, &label}, "dbg_watch : too many arguments"},
        {"dbg_checkbox", {}, "dbg_checkbox : argument 1 must be a reference or a global variable name"},
        {"dbg_colour", {&number}, "dbg_colour : argument 1 must be a reference or a global variable name"},
        {"dbg_color", {&number}, "dbg_colour : argument 1 must be a reference or a global variable name"},
        {"dbg_text_input", {&text, &label, &kind}, "dbg_text_input : argument 3 must be \"s\", \"r\" or \"i\""},
        {"dbg_button", {&label}, "dbg_button : expects a label, a function"},
        {"dbg_button", {&label, &number}, "dbg_button : argument 2 must be a function"},
        {"dbg_view_delete", {&number}, "dbg_view_delete : no view 1"},
        {"dbg_section_delete", {&number}, "dbg_section_delete : no section 1"},
        {"ref_create", {&text}, "ref_create : expects a scope and a variable name"},
    };
    for (const Misuse& c : cases) {
        const std::string raised = Call(c.name, c.args);
        EXPECT_NE(raised.find(c.text), std::string::npos) << c.name << ": " << raised;
    }
    EXPECT_FALSE(DebugOverlay_IsOn());  // nothing refused made a view
}

TEST_F(OverlayWorld, DeletingViewsAndSectionsTurnsTheOverlayOff) {
    Arg name("Panel"), visible(1.0), section("Moves"), target("speed"), choices("slow:1,fast:4");
    JSValue view, moves;
    ASSERT_EQ(Call("dbg_view", {&name, &visible}, &view.v), "");
    ASSERT_EQ(Call("dbg_section", {&section}, &moves.v), "");
    ASSERT_EQ(Call("dbg_drop_down", {&target, &choices}), "");
    ASSERT_EQ(Call("dbg_same_line", {}), "");
    ASSERT_EQ(Call("dbg_checkbox", {&target}), "");
    ASSERT_EQ(Call("dbg_text", {&name}), "");
    // A nameless view, an off-screen position and a value no control can hold still draw.
    Arg none(""), far(1e30), low(0.0), high(5.0);
    JSValue other;
    ASSERT_EQ(Call("dbg_view", {&none, &visible, &far, &far, &far, &far}, &other.v), "");
    ASSERT_EQ(Call("dbg_slider_int", {&target, &low, &high}), "");
    ASSERT_EQ(Call("dbg_colour", {&target}), "");
    SetGlobal("speed", 1e300);
    Frame();
    EXPECT_EQ(GlobalReal("speed"), 1e300);  // shown clamped, never written back
    Arg otherId(other.v);
    EXPECT_EQ(Call("dbg_view_delete", {&otherId}), "");
    Arg movesId(moves.v), viewId(view.v);
    EXPECT_EQ(Call("dbg_section_delete", {&movesId}), "");
    EXPECT_TRUE(DebugOverlay_IsOn());
    EXPECT_EQ(Call("dbg_view_delete", {&viewId}), "");
    EXPECT_FALSE(DebugOverlay_IsOn());
    Frame();
}

// A world with one page and a sprite of two 8 x 8 frames side by side on it.
void WriteImages(datafile::DataFileWriter& w) {
    datafile::Texture page;
    page.width = page.height = 16;
    page.image = datafile::encode_png(std::vector<uint32_t>(256, 0xFF0000FFu), 16, 16);
    datafile::write_textures(w, {page});
    datafile::SpriteEntry gem;
    gem.name = "spr_gem";
    gem.width = gem.height = 8;
    gem.bbox_right = gem.bbox_bottom = 7;
    for (uint16_t x : {0, 8}) {
        datafile::SpriteFrameEntry f;
        f.x = x, f.width = f.height = f.crop_width = f.crop_height = f.frame_width = f.frame_height = 8;
        gem.frames.push_back(f);
    }
    gem.masks.push_back(datafile::sprite_mask(std::vector<std::string>(8, "########"), 8));
    datafile::write_sprites(w, {gem}, true);
}

class OverlayImages : public OverlayWorld {
protected:
    void SetUp() override {
        world.AddChunks(WriteImages);
        OverlayWorld::SetUp();
    }
    void TearDown() override {
        OverlayWorld::TearDown();
        if (!fontPath.empty()) std::remove(fontPath.c_str());
    }
    // A font file where the game may read it.
    std::string WriteFont(const std::vector<uint8_t>& bytes) {
        fontPath = LoadSave_ProgramDirectory() + "/overlay_glyphs_test.ttf";
        FILE* f = std::fopen(fontPath.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return fontPath;
    }
    // dbg_add_font_glyphs of the font for the code points first to last at size pixels: the error
    // it raised ("" none) and its answer.
    std::string AddGlyphs(const std::vector<uint8_t>& font, double pixels, double first, double last, bool* added) {
        const std::string path = WriteFont(font);
        JSValue rangeValue, answer;  // the test's arrays are no roots: they go before the frame's collection
        RValueArray* range = FunctionArray_Create(&rangeValue.v, 2, nullptr);
        RValue_SetReal(RValueArray_Item(range, 0), first);
        RValue_SetReal(RValueArray_Item(range, 1), last);
        Arg file(path.c_str()), size(pixels), codes(rangeValue.v);
        const std::string raised = Call("dbg_add_font_glyphs", {&file, &size, &codes}, &answer.v);
        *added = RValue_ToBool(&answer.v);
        return raised;
    }
    std::string fontPath;
};

// The frame is drawn from its page, looked up when drawn: a page freed since is loaded again
// rather than drawn from a stale object.
TEST_F(OverlayImages, ASpriteFrameIsDrawnFromItsPageTexture) {
    Arg name("Images"), visible(1.0), sprite(0.0), frame(1.0), label("gem"), wide(32.0), high(16.0);
    ASSERT_EQ(Call("dbg_view", {&name, &visible}), "");
    ASSERT_EQ(Call("dbg_sprite", {&sprite, &frame, &label, &wide, &high}), "");
    ASSERT_EQ(Call("dbg_sprite", {&sprite, &frame}), "");
    Frame();
    const TexturePageEntry* entry = Sprite_Get(0)->GetFrameEntry(1);
    ASSERT_NE(entry, nullptr);
    const TextureRecord* page = GR_Texture_Get(entry->texture);
    ASSERT_TRUE(page && page->gpuTexture);
    EXPECT_TRUE(DebugOverlay_DrewTexture(page->gpuTexture));
    EXPECT_TRUE(DebugOverlay_DrewTexture(DebugOverlay_FontTexture()));
    GR_Texture_FreeGPU(entry->texture);
    Frame();
    page = GR_Texture_Get(entry->texture);
    ASSERT_TRUE(page && page->gpuTexture);
    EXPECT_TRUE(DebugOverlay_DrewTexture(page->gpuTexture));
}

// A font file and the first of a collection alike.
TEST_F(OverlayImages, GlyphsOfAFontFreeTypeReadsJoinTheOverlayFont) {
    const std::pair<const char*, std::vector<uint8_t>> fonts[] = {
        {"font", ttsample::Sample()}, {"collection", ttsample::Collection(ttsample::Sample())}};
    for (const auto& [kind, bytes] : fonts) {
        SCOPED_TRACE(kind);
        DebugOverlay_Shutdown();
        Arg on(1.0);
        ASSERT_EQ(Call("show_debug_overlay", {&on}), "");
        Frame();
        bool added = false;
        ASSERT_EQ(AddGlyphs(bytes, 16, 0x100, 0x101, &added), "");
        EXPECT_TRUE(added);
        Frame();
        ASSERT_NE(DebugOverlay_FontTexture(), nullptr);
        ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
        EXPECT_NE(font->FindGlyphNoFallback(0x100), nullptr);
        EXPECT_NE(font->FindGlyphNoFallback(0x101), nullptr);
        EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);  // the library's own glyphs stay
        EXPECT_TRUE(DebugOverlay_DrewTexture(DebugOverlay_FontTexture()));
    }
}

// The atlas cannot place glyphs past its area: a font whose glyphs would take the added fonts'
// images past it is refused, with what it needs and what is left, and the atlas builds with the
// others.
TEST_F(OverlayImages, AddedFontsTakeNoMoreThanTheAtlasArea) {
    Arg on(1.0);
    ASSERT_EQ(Call("show_debug_overlay", {&on}), "");
    Frame();
    // Each of 2,048 squares of 1.9 times the font's height: 54 pixels a side at 28, some 6 million
    // pixels a font, where the area is 4096 x 4096 (16.8 million).
    const uint16_t firsts[] = {0x100, 0x900, 0x1100};
    bool added[3] = {};
    std::string raised[3];
    for (int i = 0; i < 3; ++i)
        raised[i] = AddGlyphs(ttsample::Squares(2048, 1900, firsts[i]), 28, firsts[i], firsts[i] + 2047, &added[i]);
    EXPECT_EQ(raised[0], "");
    EXPECT_EQ(raised[1], "");
    EXPECT_TRUE(added[0] && added[1]);
    EXPECT_NE(raised[2].find("the overlay's font has no room for the glyphs of"), std::string::npos) << raised[2];
    EXPECT_NE(raised[2].find("of 16777216 left)"), std::string::npos) << raised[2];
    EXPECT_FALSE(added[2]);
    Frame();
    ASSERT_NE(DebugOverlay_FontTexture(), nullptr);
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    EXPECT_NE(font->FindGlyphNoFallback(0x100), nullptr);
    EXPECT_NE(font->FindGlyphNoFallback(0x10FF), nullptr);
    EXPECT_EQ(font->FindGlyphNoFallback(0x1100), nullptr);
}

TEST_F(OverlayImages, MisusedImageAndFontBuiltinsReportTheirTexts) {
    std::vector<uint8_t> damaged = ttsample::Sample();
    damaged[12 + 16 * 2 + 8] = 0x7F;  // head lies past the end
    const std::string path = WriteFont(damaged);
    {  // the test's arrays are no roots: they go before the frame's collection
        JSValue three;
        RValueArray* list = FunctionArray_Create(&three.v, 3, nullptr);
        for (int i = 0; i < 3; ++i) RValue_SetReal(RValueArray_Item(list, i), 40);
        JSValue backwards;
        list = FunctionArray_Create(&backwards.v, 2, nullptr);
        RValue_SetReal(RValueArray_Item(list, 0), 90), RValue_SetReal(RValueArray_Item(list, 1), 80);
        Arg zero(0.0), one(1.0), five(5.0), nine(99.0), nan(std::nan("")), big(5000.0), label("l"), text("x");
        Arg file(path.c_str()), missing("no_such_font.ttf"), size(13.0), huge(500.0), wrongCount(three.v), reversed(backwards.v);
        const Misuse cases[] = {
            {"dbg_sprite", {&zero}, "dbg_sprite : expects a sprite, a frame"},
            {"dbg_sprite", {&nine, &zero}, "dbg_sprite : argument 1 must be a sprite"},
            {"dbg_sprite", {&text, &zero}, "dbg_sprite : argument 1 must be a sprite"},
            {"dbg_sprite", {&zero, &five}, "dbg_sprite : frame 5 out of range (the sprite has 2)"},
            {"dbg_sprite", {&zero, &nan}, "dbg_sprite : frame nan out of range"},
            {"dbg_sprite", {&zero, &one, &label, &big}, "dbg_sprite : the width and height must be between 1 and 4096"},
            {"dbg_sprite", {&zero, &one, &label, &one, &nan}, "dbg_sprite : the width and height must be between 1"},
            {"dbg_add_font_glyphs", {}, "dbg_add_font_glyphs : expects a file name"},
            {"dbg_add_font_glyphs", {&one}, "dbg_add_font_glyphs : expects a file name"},
            {"dbg_add_font_glyphs", {&file, &huge}, "dbg_add_font_glyphs : the size must be between 6 and 64 pixels"},
            {"dbg_add_font_glyphs", {&file, &size, &wrongCount}, "dbg_add_font_glyphs : the range must be an array [first, last]"},
            {"dbg_add_font_glyphs", {&file, &size, &reversed}, "dbg_add_font_glyphs : the range must be an array [first, last]"},
            {"dbg_add_font_glyphs", {&missing}, "dbg_add_font_glyphs : cannot read \"no_such_font.ttf\""},
            {"dbg_add_font_glyphs", {&file}, "is not a usable font: the font does not open: unknown file format"},
        };
        for (const Misuse& c : cases) {
            const std::string raised = Call(c.name, c.args);
            EXPECT_NE(raised.find(c.text), std::string::npos) << c.name << ": " << raised;
        }
    }
    EXPECT_FALSE(DebugOverlay_IsOn());
    Frame();
    EXPECT_EQ(DebugOverlay_FontTexture(), nullptr);  // nothing refused reached the font
}

// A pressed button's function runs once, after the frame's windows were drawn: it may delete
// the view it is on and open others.
TEST_F(OverlayWorld, AButtonsFunctionRunsAfterTheFrameAndMayAddViews) {
    SetGlobal("presses", 0);
    {
        Arg script("scr_grow"), undefinedSelf(-1.0);
        JSValue index, callable;
        ASSERT_EQ(Call("asset_get_index", {&script}, &index.v), "");
        Arg id(index.v);
        ASSERT_EQ(Call("method", {&undefinedSelf, &id}, &callable.v), "");
        ASSERT_EQ(RValue_Kind(&callable.v), KIND_OBJECT);
        Arg name("Buttons"), visible(1.0), x(0.0), y(0.0), w(300.0), h(200.0), label("Grow"), function(callable.v);
        JSValue panel;
        ASSERT_EQ(Call("dbg_view", {&name, &visible, &x, &y, &w, &h}, &panel.v), "");
        SetGlobal("panel", RValue_ToReal(&panel.v));
        ASSERT_EQ(Call("dbg_button", {&label, &function}), "");
    }
    Frame();
    IO_PostMouseMove(20, kSliderRow);
    Frame();
    IO_PostMouseDown(1, 20, kSliderRow);
    Frame();
    IO_PostMouseUp(1, 20, kSliderRow);
    Frame();
    Frame();
    EXPECT_DOUBLE_EQ(GlobalReal("presses"), 1);
    EXPECT_TRUE(DebugOverlay_IsOn());  // the view the function opened
}

}  // namespace
