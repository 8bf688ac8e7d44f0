/*
 * Draws the debug overlay over the game and provides the script functions that fill it. Those
 * functions append to the views, sections and controls held in s_overlay, where a new control goes
 * into the current section. DebugOverlay_Render then takes the counters, feeds input to ImGui,
 * draws the windows from that tree, runs pressed buttons and copies ImGui's draw lists into the
 * game's vertex batch. Controls hold names and indices instead of pointers and look up their
 * variable or sprite while being drawn. Button functions are garbage-collection roots while they
 * are held, so whatever removes a control must release its root first.
 */
#include "Debug_Overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Method.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "Debug_Functions.h"
#include "Debug_Main.h"
#include "Debug_OverlayFont.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Graphics_View.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "QBOpenAL.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"

namespace {

// The layout of the batch's textured vertex format.
struct OverlayVertex {
    // RenderDrawData writes these fields straight into batch memory, so their order matters as
    // much as their size: two floats, a colour and three floats, 24 bytes in all.
    float u, v;
    uint32_t colour;  // 0xAABBGGRR
    float x, y, z;
};
// A different size would shift every vertex after the first in the memory that
// VertexBuilder::AllocVerts hands out.
static_assert(sizeof(OverlayVertex) == VF_TEXTURED);
// Accepted code points are stored as ImWchar, which must be able to hold the largest one.
static_assert(kDebugFontLastCodePoint <= IM_UNICODE_CODEPOINT_MAX);

// The spacing of the overlay's debug text lines.
constexpr float kDebugLineHeight = 14.0f;

// ---- Bindings: where a control reads and writes its value -------------------------------------

struct Binding {
    // The owner is kept as an id and looked up at each read and write. When the instance is gone
    // the lookup gives null, and the control shows no value instead of following an old pointer.
    bool global = true;
    int32_t instance = 0;  // instance id when not global
    std::string name;
};

QBObjectBase* BindingOwner(const Binding& b) {
    return b.global ? g_GlobalObject : Instance_FindFirst(nullptr, nullptr, b.instance);
}

bool BindingRead(const Binding& b, RValue* out) {
    QBObjectBase* owner = BindingOwner(b);
    if (!owner) return false;
    // Built-in names are tried first, so they win over an ordinary variable of the same name.
    // BindingWrite searches in the same order, and the two must agree or a control would show one
    // variable and change another.
    int32_t id = Variable_BuiltIn_Find(b.name.c_str());
    if (id < 0) id = Code_Variable_FindSlotByName(owner, b.name.c_str());
    return id >= 0 && Variable_GetOnObject(owner, id, ARRAY_INDEX_NONE, out, false, false) &&
           RValue_Kind(out) != KIND_UNSET;
}

void BindingWrite(const Binding& b, const RValue* value) {
    QBObjectBase* owner = BindingOwner(b);
    // A write to an owner that has gone is dropped silently, as the control may outlive its
    // instance.
    if (!owner) return;
    int32_t id = Variable_BuiltIn_Find(b.name.c_str());
    if (id < 0) id = Code_Variable_FindSlotByName(owner, b.name.c_str());
    if (id >= 0) Variable_SetOnObject(owner, id, ARRAY_INDEX_NONE, value);
}

// The bound value as a number inside [low, high] (0 when it is no number, NaN included).
double BindingReal(const Binding& b, double low = -1e15, double high = 1e15) {
    JSValue v;
    if (!BindingRead(b, &v.v)) return 0;
    switch (RValue_Kind(&v.v)) {
    case KIND_NUMBER: case KIND_INT32: case KIND_INT64: case KIND_BOOL: {
        const double d = Arg_ReadReal(&v.v, 0);
        // Only NaN differs from itself, so it becomes 0 here. The clamp also bounds infinities,
        // which lets callers convert the result to an integer: 1e12 read for an integer slider of
        // 0 to 100 comes back as 100.
        return d == d ? std::clamp(d, low, high) : 0;
    }
    default: return 0;  // a watch shows what a slider cannot hold
    }
}

void BindingWriteReal(const Binding& b, double value) {
    JSValue v;
    // The variable becomes a real number, whatever kind of number it held before.
    RValue_SetReal(&v.v, value);
    BindingWrite(b, &v.v);
}

std::string ValueText(const RValue* value) {
    JSValue text;
    // A value that cannot be turned into text gives an empty string.
    if (JS_ToString(&text.v, value) == JS_DONE)
        if (const char* t = RValue_GetString(&text.v)) return t;
    return {};
}

std::string BindingText(const Binding& b) {
    JSValue v;
    // Stands for a missing owner as well as for a variable without a value.
    if (!BindingRead(b, &v.v)) return "<unset>";
    return ValueText(&v.v);
}

// The member names ref_create gives its struct.
constexpr const char* kRefScope = "__dbg_ref_scope";
// F_RefCreate writes these two members and ReadBinding looks for them, so both sides must use the
// same names. The scope is a string for global and a number, the instance id, for an instance.
constexpr const char* kRefName = "__dbg_ref_name";

// A control's target: a global variable's name or a reference from ref_create.
bool ReadBinding(const RValue* arg, Binding* out) {
    // A plain string is shorthand for a global variable. Whether that variable exists is not
    // checked here, so a control may be made before its variable is set.
    if (RValue_Kind(arg) == KIND_STRING) {
        const char* name = Arg_ReadString(arg, 0);
        if (!name || !*name) return false;
        *out = {true, 0, name};
        return true;
    }
    if (RValue_Kind(arg) != KIND_OBJECT || !arg->obj) return false;
    JSValue scope, name;
    int32_t scopeId = Code_Variable_LookupFor(arg->obj, kRefScope), nameId = Code_Variable_LookupFor(arg->obj, kRefName);
    // A struct that lacks either member is no reference and is refused.
    if (scopeId < 0 || nameId < 0) return false;
    if (!Variable_GetOnObject(arg->obj, scopeId, ARRAY_INDEX_NONE, &scope.v, false, false) ||
        !Variable_GetOnObject(arg->obj, nameId, ARRAY_INDEX_NONE, &name.v, false, false) ||
        RValue_Kind(&name.v) != KIND_STRING)
        return false;
    out->name = Arg_ReadString(&name.v, 0);
    // The kind of the scope value alone decides between global and instance; the text of the
    // string is not compared.
    out->global = RValue_Kind(&scope.v) == KIND_STRING;
    out->instance = out->global ? 0 : int32_t(Arg_ReadReal(&scope.v, 0));
    return !out->name.empty();
}

// ---- Views, sections and controls -------------------------------------------------------------

enum class ControlKind { Slider, SliderInt, DropDown, Watch, SameLine, Button, TextInput, Checkbox, Colour, Text, Sprite };

// One struct serves every kind of control, and the kind decides which fields count: the sliders
// use min, max and step, the drop-down its options, and buttons and sprites width and height.
// Fields that a kind does not use keep their defaults.
struct Control {
    ControlKind kind;
    Binding target;
    std::string label;
    double min = 0, max = 1, step = 0;
    std::vector<std::pair<std::string, double>> options;  // drop-down names and values
    RValue callback{};                                    // button method, kept as a root
    float width = 0, height = 0;
    int32_t inputKind = 0;  // text input: 0 text, 1 real, 2 integer
    int32_t sprite = -1, frame = 0;  // sprite image: looked up by index each frame
};

struct Section {
    // Drawn from the same counter as view ids, so a section and a view never share a number.
    int32_t id;
    std::string name;
    std::vector<Control> controls;
};

struct View {
    int32_t id;
    std::string name;
    bool visible = true;
    // A negative x or y leaves the position to the library. A width or height of 0 makes DrawViews
    // open the window at 320 by 240.
    float x = -1, y = -1, width = 0, height = 0;
    std::vector<Section> sections;
};

// All state of the overlay, in one object without a lock. The context, the font texture and the
// callback roots are released by hand in DebugOverlay_Shutdown, not by a destructor.
struct Overlay {
    std::vector<View> views;
    int32_t nextId = 1;
    // Ids, not pointers, because the vectors move their elements when they grow. -1 means none
    // yet, and CurrentView and CurrentSection then create a "Default" one.
    int32_t currentView = -1, currentSection = -1;
    ImGuiContext* context = nullptr;
    GRTexture* font = nullptr;
    IHostDevice* fontDevice = nullptr;  // the device the font texture was made on
    DebugOverlayInput (*source)() = nullptr;
    DebugOverlayInput sampled;
    bool hasSample = false;
    bool keepingAudio = false;  // the mixer copies its blocks for the audio window
    bool wantsMouse = false, wantsKeyboard = false;
    DebugOverlayCounters counters;
    std::vector<uint32_t> chars;
    // A ring of frame times in milliseconds. frameIndex is the slot written next, which makes it
    // also the oldest entry.
    float frameTimes[120] = {};
    int32_t frameIndex = 0;
    int64_t lastFrameTime = 0;
    std::vector<GRTexture*> drawn;  // the textures of the last frame's draw commands
    // The fonts dbg_add_font_glyphs merged into the atlas: its file's bytes for rebuilding the
    // atlas after the context went, and the glyph range the atlas keeps a pointer to.
    struct AddedFont {
        std::vector<uint8_t> bytes;
        float size;
        ImWchar range[3];
        size_t atlasPixels;  // what its glyph images take in the atlas
    };
    // A deque, because adding to its end leaves existing elements in place. The atlas keeps
    // pointers to their range arrays, which a growing vector would move.
    std::deque<AddedFont> addedFonts;
    size_t fontsInAtlas = 0;  // how many of them the live atlas has
    // Buttons pressed this frame: their functions run after the frame was drawn, as they may
    // change the views being drawn. Kept as roots until then.
    std::vector<RValue> pressed;
};
Overlay s_overlay;

void ReleaseControl(Control& c) {
    // Only buttons store an object here, so other kinds pass through untouched. Call it before a
    // control is erased, since erasing alone leaves the root behind.
    if (RValue_Kind(&c.callback) == KIND_OBJECT && c.callback.obj) GCRoots_Remove(c.callback.obj);
}

Control MakeControl(ControlKind kind, std::string label = {}) {
    Control c{};
    c.kind = kind;
    c.label = std::move(label);
    return c;
}

View* FindView(int32_t id) {
    for (View& v : s_overlay.views)
        if (v.id == id) return &v;
    return nullptr;
}

Section* FindSection(int32_t id, View** owner = nullptr) {
    // The pointers lead into vectors, so they hold only until a view or section is added or
    // removed.
    for (View& v : s_overlay.views)
        for (Section& s : v.sections)
            if (s.id == id) {
                if (owner) *owner = &v;
                return &s;
            }
    return nullptr;
}

View& CurrentView() {
    // An id whose view was deleted finds nothing, so the code below makes a new view instead of
    // failing. The returned reference is good until the next view is added.
    if (View* v = FindView(s_overlay.currentView)) return *v;
    s_overlay.views.push_back({s_overlay.nextId++, "Default", true, -1, -1, 0, 0, {}});
    s_overlay.currentView = s_overlay.views.back().id;
    s_overlay.currentSection = -1;
    return s_overlay.views.back();
}

Section& CurrentSection() {
    View& view = CurrentView();
    // Only the current view is searched. After dbg_view has reset the current section, the next
    // control finds no match and opens a "Default" section in the new view.
    for (Section& s : view.sections)
        if (s.id == s_overlay.currentSection) return s;
    view.sections.push_back({s_overlay.nextId++, "Default", {}});
    s_overlay.currentSection = view.sections.back().id;
    return view.sections.back();
}

std::string LabelOr(int argc, RValue* args, int n, const std::string& fallback) {
    // An argument that is missing or is not a string gives the fallback, without an error.
    if (argc > n && RValue_Kind(&args[n]) == KIND_STRING) return Arg_GetString(args, n);
    return fallback;
}

// ---- Texture ids ----------------------------------------------------------------------------------

// The library carries our table's texture ids in its texture slots as odd values, resolved when
// drawn, so that a page freed or reloaded since draws nothing rather than a stale object; an even
// value is the overlay's own font texture.
ImTextureID TableTexture(int32_t id) { return reinterpret_cast<ImTextureID>(uintptr_t(uint32_t(id)) << 1 | 1); }

GRTexture* ResolveTexture(ImTextureID value) {
    const uintptr_t bits = reinterpret_cast<uintptr_t>(value);
    // Table ids are stored shifted left by one with the lowest bit set: id 5 becomes 11, and 11
    // shifted back is 5. The font's pointer is told apart by that bit, so it must be even, as the
    // address of an aligned object is.
    if (!(bits & 1)) return reinterpret_cast<GRTexture*>(value);
    const TextureRecord* record = GR_Texture_Get(int32_t(uint32_t(bits >> 1)));
    // A page that has gone gives null, and RenderDrawData then skips the draw command.
    return record ? record->gpuTexture : nullptr;
}

// A sprite frame as an image of its size (or the one given), the trimmed part where it lies in
// the frame; a sprite that has gone since shows a note instead.
void DrawSpriteImage(const Control& c) {
    if (!c.label.empty()) ImGui::TextUnformatted(c.label.c_str());
    // The sprite is looked up again on each draw because only its index is kept. It may have been
    // deleted or replaced by another type since dbg_sprite checked it.
    const CSprite* sprite = Sprite_Exists(c.sprite) ? Sprite_Get(c.sprite) : nullptr;
    const TexturePageEntry* e = sprite && sprite->m_type == SPRITE_BITMAP ? sprite->GetFrameEntry(c.frame) : nullptr;
    double uv[4];
    // The tests for zero sizes must come before the divisions that give sx and sy.
    if (!e || e->frameWidth == 0 || e->frameHeight == 0 || !TPE_GetUVs(e, uv)) {
        ImGui::TextUnformatted("<no image>");
        return;
    }
    const float width = c.width > 0 ? c.width : float(e->frameWidth), height = c.height > 0 ? c.height : float(e->frameHeight);
    const float sx = width / e->frameWidth, sy = height / e->frameHeight;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // AddImage paints without moving the layout on, so the Dummy reserves the space. It covers the
    // whole frame, trimmed borders included.
    ImGui::Dummy(ImVec2(width, height));
    // Offsets and crop sizes are in frame pixels and are scaled to the shown size. For a 64 pixel
    // wide frame shown 128 wide, sx is 2, so a part at offset 10 and 20 wide covers 20 to 60 from
    // the left edge.
    ImGui::GetWindowDrawList()->AddImage(
        TableTexture(e->texture), ImVec2(at.x + e->xOffset * sx, at.y + e->yOffset * sy),
        ImVec2(at.x + (e->xOffset + e->cropWidth) * sx, at.y + (e->yOffset + e->cropHeight) * sy),
        ImVec2(float(uv[0]), float(uv[1])), ImVec2(float(uv[2]), float(uv[3])));
}

// ---- Drawing the controls ---------------------------------------------------------------------

void DrawControl(Control& c, int index) {
    // The index keeps controls with equal labels in one section apart. Each case must leave the
    // switch with break, because a return would skip the PopID at the end.
    ImGui::PushID(index);
    switch (c.kind) {
    case ControlKind::Slider: {
        float value = float(BindingReal(c.target));
        if (ImGui::SliderFloat(c.label.c_str(), &value, float(c.min), float(c.max))) {
            double v = value;
            // Snaps to a grid that starts at the minimum, not at zero. With minimum 0 and step
            // 0.25, a value of 0.6 gives round(2.4) = 2 and so 0.5.
            if (c.step > 0) v = c.min + std::round((v - c.min) / c.step) * c.step;
            BindingWriteReal(c.target, v);
        }
        break;
    }
    case ControlKind::SliderInt: {
        // Reading within min and max keeps the conversion to int in range, as AddSlider bounds
        // both. A variable outside the range shows as the nearest end but is not changed until the
        // user moves the slider.
        int value = int(BindingReal(c.target, c.min, c.max));
        if (ImGui::SliderInt(c.label.c_str(), &value, int(c.min), int(c.max))) BindingWriteReal(c.target, value);
        break;
    }
    case ControlKind::DropDown: {
        double current = BindingReal(c.target);
        const char* shown = "";
        // The match is exact. When several options share the value the last one's name is shown,
        // and when none matches the field stays empty.
        for (auto& [name, value] : c.options)
            if (value == current) shown = name.c_str();
        if (ImGui::BeginCombo(c.label.c_str(), shown)) {
            for (auto& [name, value] : c.options)
                if (ImGui::Selectable(name.c_str(), value == current)) BindingWriteReal(c.target, value);
            ImGui::EndCombo();
        }
        break;
    }
    // The text goes through "%s" because a percent sign in a script's value would otherwise be
    // read as a format.
    case ControlKind::Watch: ImGui::LabelText(c.label.c_str(), "%s", BindingText(c.target).c_str()); break;
    case ControlKind::SameLine: ImGui::SameLine(); break;
    case ControlKind::Button:
        if (ImGui::Button(c.label.c_str(), ImVec2(c.width, c.height)) && RValue_Kind(&c.callback) == KIND_OBJECT) {
            // The queued press gets a root of its own, because a function run earlier in the same
            // frame may delete this button's view. RunPressedButtons removes it afterwards.
            GCRoots_Add(c.callback.obj);
            s_overlay.pressed.push_back(c.callback);
        }
        break;
    case ControlKind::TextInput: {
        // While the field is being edited the library keeps its own copy; Enter writes it back.
        char buffer[1024];
        // The field is filled again from the variable on each frame. Longer text is cut to 1023
        // characters, and that cut text is what Enter writes back.
        std::snprintf(buffer, sizeof buffer, "%s", BindingText(c.target).c_str());
        const int flags = ImGuiInputTextFlags_EnterReturnsTrue |
                          (c.inputKind == 0 ? 0 : ImGuiInputTextFlags_CharsScientific);
        if (ImGui::InputText(c.label.c_str(), buffer, sizeof buffer, flags)) {
            JSValue v;
            double number = 0;
            if (c.inputKind == 0) {
                RValue_SetString(&v.v, buffer);
                BindingWrite(c.target, &v.v);
            } else if (String_ToNumber(buffer, &number)) {
                // Reached only when the text converted to a number; other input leaves the
                // variable as it was. For integers the fraction is cut towards zero: 2.9 gives 2
                // and -2.9 gives -2.
                BindingWriteReal(c.target, c.inputKind == 2 ? std::trunc(number) : number);
            }
        }
        break;
    }
    case ControlKind::Checkbox: {
        // Counts as checked from 0.5 upwards. A value that is not a number reads as 0 and shows
        // unchecked.
        bool value = BindingReal(c.target) >= 0.5;
        if (ImGui::Checkbox(c.label.c_str(), &value)) {
            JSValue v;
            // A click stores a bool, even when the variable held a number.
            RValue_SetBool(&v.v, value);
            BindingWrite(c.target, &v.v);
        }
        break;
    }
    case ControlKind::Colour: {
        // Script colours are 0xBBGGRR.
        uint32_t bgr = uint32_t(BindingReal(c.target, 0, 0xFFFFFF));
        // Red sits in the lowest byte, so a script colour of 255 gives full red and no green or
        // blue.
        float rgb[3] = {(bgr & 0xFF) / 255.0f, ((bgr >> 8) & 0xFF) / 255.0f, ((bgr >> 16) & 0xFF) / 255.0f};
        if (ImGui::ColorEdit3(c.label.c_str(), rgb)) {
            // The clamp keeps each channel within one byte, as a larger result would spill into
            // its neighbour when they are joined.
            auto byte = [](float f) { return uint32_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
            // The inverse of the split above. Red 1, green 0.5 and blue 0 give 255, 128 and 0,
            // which join to 0x0080FF.
            BindingWriteReal(c.target, byte(rgb[0]) | byte(rgb[1]) << 8 | byte(rgb[2]) << 16);
        }
        break;
    }
    case ControlKind::Text: ImGui::TextUnformatted(c.label.c_str()); break;
    case ControlKind::Sprite: DrawSpriteImage(c); break;
    }
    ImGui::PopID();
}

void DrawFrameRateWindow() {
    if (!(g_DebugOverlayFlags & 0x2)) return;
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Frame rate", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        // The slot before the next one to be written. Adding 119 instead of subtracting 1 keeps
        // the index from going negative: at 0 it gives 119.
        const float last = s_overlay.frameTimes[(s_overlay.frameIndex + 119) % 120];
        ImGui::Text("%.2f ms", double(last));
        const DebugOverlayCounters& c = s_overlay.counters;
        ImGui::Text("Batches %d  Texture swaps %d  Present %.3f ms", c.batches, c.textureSwaps,
                    double(c.presentMicros) / 1000.0);
        // Starting the plot at frameIndex puts the oldest time on the left and the newest on the
        // right. The scale is fixed at 0 to 50 ms.
        ImGui::PlotLines("##frame", s_overlay.frameTimes, 120, s_overlay.frameIndex, nullptr, 0, 50, ImVec2(240, 60));
        int32_t count = 0;
        const DebugTimerSection* sections = DebugTimer_Sections(&count);
        // Sections still open have an end of 0 and are left out, as they have no length yet.
        // Nesting shows as indentation of two spaces per depth.
        for (int32_t i = 0; i < count; ++i)
            if (sections[i].end)
                ImGui::Text("%*s%s %.3f ms", sections[i].depth * 2, "", sections[i].name ? sections[i].name : "",
                            double(sections[i].end - sections[i].start) / 1000.0);
    }
    // ImGui wants an End for each Begin, even when Begin returned false for a collapsed window, so
    // it stands outside the if.
    ImGui::End();
}

// The audio window: each block the mixer handed over, one plot per channel, then the sources.
// It reads the mixer's copies only (the device's own samples belong to the mixer's thread).
void DrawAudioWindow() {
    if (!(g_DebugOverlayFlags & 0x10)) return;
    ImGui::SetNextWindowPos(ImVec2(8, 220), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Audio", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        const std::vector<MixedBlockCopy> blocks = QBOpenAL_TakeMixedCopies();
        char label[32];
        for (size_t b = 0; b < blocks.size(); ++b) {
            const MixedBlockCopy& block = blocks[b];
            // PlotLines trusts the count it is given, so a block with fewer samples than frames
            // times channels is skipped to keep the plot inside the vector.
            if (block.channels == 0 || block.samples.size() < size_t(block.frames) * block.channels) continue;
            std::snprintf(label, sizeof label, "mix%d", int(b));
            ImGui::TextUnformatted(label);
            for (uint32_t ch = 0; ch < block.channels; ++ch) {
                // The part after "##" is not shown but belongs to the id, so channel 0 of two
                // blocks does not clash.
                std::snprintf(label, sizeof label, "ch%u##%d", ch, int(b));
                // The samples are interleaved, so each channel starts at its own offset and
                // strides over the others. In stereo, channel 1 reads samples 1, 3, 5 and so on, 8
                // bytes apart.
                ImGui::PlotLines(label, block.samples.data() + ch, int(block.frames), 0, nullptr, -1.0f, 1.0f,
                                 ImVec2(240, 40), int(block.channels * sizeof(float)));
            }
        }
        const std::vector<SourceDebugRow> rows = QBOpenAL_SourceRows();
        // The column count, the list of headings and the cells written for each row must agree; a
        // new column needs a change in all three. Unlike End, EndTable may be called only when
        // BeginTable returned true.
        if (ImGui::BeginTable("sources", 7, ImGuiTableFlags_Borders)) {
            for (const char* heading : {"source", "buffer", "numProcessed", "numQueued", "gain", "name", "pos"})
                ImGui::TableSetupColumn(heading);
            ImGui::TableHeadersRow();
            for (const SourceDebugRow& r : rows) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::Text("%u", r.source);
                ImGui::TableNextColumn();
                ImGui::Text("%u", r.buffer);
                ImGui::TableNextColumn();
                ImGui::Text("%d", r.processed);
                ImGui::TableNextColumn();
                ImGui::Text("%d", r.queued);
                ImGui::TableNextColumn();
                ImGui::Text("%.3f", double(r.gain));
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(r.name.c_str());
                ImGui::TableNextColumn();
                ImGui::Text("%u", r.position);
            }
            ImGui::EndTable();
        }
    }
    ImGui::End();
}

// Outlined text over the game: the outline colour one pixel around, the text on top.
void TextOutlined(ImDrawList* draw, float x, float y, const char* text) {
    // Eight black copies, one for each neighbouring pixel, go in first so that the white text
    // covers their middle.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) draw->AddText(ImVec2(x + float(dx), y + float(dy)), 0xFF000000u, text);
    draw->AddText(ImVec2(x, y), 0xFFFFFFFFu, text);
}

const char* GroupStatusName(int32_t status) {
    switch (status) {
    case TEXGROUP_FETCHED: return "Fetched";
    case TEXGROUP_LOADING: return "Loading";
    case TEXGROUP_LOADED: return "Loaded";
    case TEXGROUP_UNLOADED: return "Unloaded";
    default: return "Unknown";
    }
}

// The texture group panel (flag 0x80): every group but the engine's own, with its status.
void DrawTextureGroupPanel() {
    if (!(g_DebugOverlayFlags & 0x80)) return;
    // The foreground list lies above all windows and needs no window of its own, so the panel can
    // be neither moved nor clicked.
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const float line = kDebugLineHeight;
    float statusX = 200;
    for (int32_t i = 0; i < TextureGroup_Count(); ++i)
        if (const TextureGroup* g = TextureGroup_Get(i))
            statusX = std::max(statusX, ImGui::CalcTextSize(g->name.c_str()).x);
    // The widest name, but at least 200, plus the left margin of 10 and a gap of 20. A longest
    // name of 250 pixels puts the status column at 280.
    statusX += 10 + 20;
    TextOutlined(draw, 10, 100, "Texture Group Info");
    float y = 100 + 2 * line;
    TextOutlined(draw, 10, y, "Name:");
    TextOutlined(draw, statusX, y, "Status:");
    for (int32_t i = 0; i < TextureGroup_Count(); ++i) {
        const TextureGroup* g = TextureGroup_Get(i);
        // rfind with position 0 tests only the start of the name. Skipped groups take up no row,
        // while i remains the group's real index for the status lookup.
        if (!g || g->name.rfind("__QB__", 0) == 0) continue;
        y += line;
        TextOutlined(draw, 10, y, g->name.c_str());
        TextOutlined(draw, statusX, y, GroupStatusName(GR_TextureGroup_GetStatus(i)));
    }
}

void DrawViews() {
    for (View& view : s_overlay.views) {
        if (!view.visible) continue;
        // FirstUseEver applies the script's position and size only when the window first appears,
        // so later moves by the user are kept.
        if (view.x >= 0 && view.y >= 0) ImGui::SetNextWindowPos(ImVec2(view.x, view.y), ImGuiCond_FirstUseEver);
        // A window of known size shows from its first frame (an auto-sized one hides a frame to measure).
        ImGui::SetNextWindowSize(view.width > 0 && view.height > 0 ? ImVec2(view.width, view.height) : ImVec2(320, 240),
                                 ImGuiCond_FirstUseEver);
        ImGui::PushID(view.id);
        // The id after "###" keeps windows of equal (or empty) names apart.
        const std::string title = view.name + "###view" + std::to_string(view.id);
        if (ImGui::Begin(title.c_str(), nullptr)) {
            for (Section& section : view.sections) {
                ImGui::PushID(section.id);
                // The id comes from the part after "###" and the pushed section id, not from the
                // visible name, so sections with equal or empty names open and close separately.
                const std::string header = section.name + "###section";
                if (ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
                    for (size_t i = 0; i < section.controls.size(); ++i) DrawControl(section.controls[i], int(i));
                ImGui::PopID();
            }
        }
        // End and PopID stand outside the if because a collapsed window must be closed as well.
        ImGui::End();
        ImGui::PopID();
    }
}

// ---- The renderer: draw lists into our vertex batch -------------------------------------------

// The merged glyphs of the added fonts, on top of the library's own font.
void AddFontToAtlas(ImFontAtlas* atlas, const Overlay::AddedFont& font) {
    // Merging needs a font to merge into, so an empty atlas gets the library's default font first.
    if (atlas->ConfigData.empty()) atlas->AddFontDefault();
    ImFontConfig config;
    config.MergeMode = true;
    // The atlas frees the copy it is given.
    void* copy = IM_ALLOC(font.bytes.size());
    std::memcpy(copy, font.bytes.data(), font.bytes.size());
    // The atlas stores the pointer to font.range and reads it when it is built, so the AddedFont
    // must stay alive and in place until then.
    atlas->AddFontFromMemoryTTF(copy, int(font.bytes.size()), font.size, &config, font.range);
}

void EnsureContext() {
    if (!s_overlay.context) {
        // A new context brings an empty atlas. Setting fontsInAtlas to 0 below makes the second
        // half of this function merge all added fonts again.
        s_overlay.context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no layout file next to the game
        io.LogFilename = nullptr;
        DebugFont_UseFreeType(io.Fonts);
        // Entry i here, kDebugOverlayKeyCodes[i] and input.keys[i] in DebugOverlay_Render all mean
        // the same key, so the three must keep one order.
        const ImGuiKey order[11] = {ImGuiKey_Tab,  ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_UpArrow,
                                    ImGuiKey_DownArrow, ImGuiKey_Home, ImGuiKey_End,        ImGuiKey_Delete,
                                    ImGuiKey_Backspace, ImGuiKey_Enter, ImGuiKey_Escape};
        for (int i = 0; i < 11; ++i) io.KeyMap[order[i]] = kDebugOverlayKeyCodes[i];
        s_overlay.fontsInAtlas = 0;
    }
    // Fonts added since go into the atlas before a frame starts (it is locked during one), and
    // the font texture is made again from the grown atlas.
    if (s_overlay.fontsInAtlas < s_overlay.addedFonts.size()) {
        while (s_overlay.fontsInAtlas < s_overlay.addedFonts.size())
            AddFontToAtlas(ImGui::GetIO().Fonts, s_overlay.addedFonts[s_overlay.fontsInAtlas++]);
        // The old texture lacks the new glyphs. Clearing the pointer makes EnsureGraphics create
        // another from the grown atlas.
        if (s_overlay.font) GR_Texture_Free(s_overlay.font);
        s_overlay.font = nullptr;
    }
}

bool EnsureGraphics() {
    EnsureContext();
    // Must come before the creation below, which runs only when no font texture is held.
    if (s_overlay.font && s_overlay.fontDevice != GR_D3D_Device) {
        GR_Texture_Free(s_overlay.font);  // made on a device that has gone
        s_overlay.font = nullptr;
    }
    if (!s_overlay.font && GR_D3D_Device) {
        ImGuiIO& io = ImGui::GetIO();
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        // Builds the atlas when that has not been done yet. The pixels belong to the atlas and are
        // not freed here.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        s_overlay.font = GR_Texture_CreateRGBA(pixels, width, height);
        s_overlay.fontDevice = GR_D3D_Device;
        // ImGui puts this value into the draw commands that use the font. ResolveTexture
        // recognises it as a plain pointer by its clear lowest bit.
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(s_overlay.font));
    }
    // False when there is no device or the texture could not be made; the caller then draws
    // nothing this frame.
    return s_overlay.font != nullptr;
}

void RenderDrawData(const ImDrawData* data, int32_t windowW, int32_t windowH) {
    // Vertices the game has already queued must be drawn before the scissor rectangle changes, or
    // they would be clipped to an overlay window.
    VertexBuilder::Flush();
    s_overlay.drawn.clear();
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;  // we add none
            // The clip rectangle is cut to the window, since ImGui windows may reach past its
            // edges. Commands with nothing left are skipped before they take batch space.
            const int32_t left = std::max(0, int32_t(cmd.ClipRect.x)), top = std::max(0, int32_t(cmd.ClipRect.y));
            const int32_t right = std::min(windowW, int32_t(cmd.ClipRect.z));
            const int32_t bottom = std::min(windowH, int32_t(cmd.ClipRect.w));
            if (right <= left || bottom <= top || cmd.ElemCount == 0) continue;
            const HostBounds clip{left, top, right, bottom};
            GR_D3D_Context->RSSetScissorRects(1, &clip);
            GRTexture* texture = ResolveTexture(cmd.TextureId);
            if (!texture) continue;
            // Each texture is listed once, however many commands use it. DebugOverlay_DrewTexture
            // searches this list.
            if (std::find(s_overlay.drawn.begin(), s_overlay.drawn.end(), texture) == s_overlay.drawn.end())
                s_overlay.drawn.push_back(texture);
            // The batch is given no index buffer, so one vertex is written for each index. A
            // rectangle of 4 vertices and 6 indices takes 6 entries.
            auto* out = static_cast<OverlayVertex*>(
                VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, texture, VF_TEXTURED, int32_t(cmd.ElemCount)));
            if (!out) continue;
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                const ImDrawIdx index = list->IdxBuffer[int(cmd.IdxOffset + i)];
                if (int(cmd.VtxOffset + index) >= list->VtxBuffer.Size) continue;
                const ImDrawVert& v = list->VtxBuffer[int(cmd.VtxOffset + index)];
                // Both pack colours as 0xAABBGGRR.
                out[i] = {v.uv.x, v.uv.y, v.col, v.pos.x, v.pos.y, 0.0f};
            }
            VertexBuilder::Flush();  // the scissor rectangle belongs to this batch
        }
    }
    // Restores the full window, as the last command's clip rectangle would otherwise cut whatever
    // is drawn next.
    GR_SetViewportAndScissor(0, 0, windowW, windowH);
}

}  // namespace

void DebugOverlay_SetInputSource(DebugOverlayInput (*source)()) { s_overlay.source = source; }

void DebugOverlay_AddInputChar(uint32_t codepoint) {
    // The limit keeps the queue from growing without end when no frame takes the characters;
    // further ones are dropped.
    if (s_overlay.chars.size() < 256) s_overlay.chars.push_back(codepoint);
}

void DebugOverlay_SampleInput() {
    if (!s_overlay.source) return;
    // From the first sample on, DebugOverlay_Render uses the stored input and stops asking the
    // source itself, until DebugOverlay_Shutdown clears the flag.
    s_overlay.sampled = s_overlay.source();
    s_overlay.hasSample = true;
}

// Both answers are set during DebugOverlay_Render, so between calls they describe the frame drawn
// last. They are false while the overlay is off.
bool DebugOverlay_WantsMouse() { return s_overlay.wantsMouse; }
bool DebugOverlay_WantsKeyboard() { return s_overlay.wantsKeyboard; }

bool DebugOverlay_IsOn() {
    // Either a window flag or one visible view is enough. A deleted or hidden view no longer keeps
    // the overlay on.
    if (g_DebugOverlayFlags != 0) return true;
    for (const View& v : s_overlay.views)
        if (v.visible) return true;
    return false;
}

GRTexture* DebugOverlay_FontTexture() { return s_overlay.font; }
// The stored pointers are only compared, not followed, so an entry whose texture was freed since
// does no harm here.
bool DebugOverlay_DrewTexture(const GRTexture* texture) {
    return texture && std::find(s_overlay.drawn.begin(), s_overlay.drawn.end(), texture) != s_overlay.drawn.end();
}
DebugOverlayCounters DebugOverlay_LastCounters() { return s_overlay.counters; }

namespace {

// The counters start again after the overlay drew, so its own drawing counts in no frame.
void TakeCounters() {
    if (GR_D3D_Context && DebugOverlay_IsOn()) VertexBuilder::Flush();  // the game's last batch counts
    s_overlay.counters = {VertexBuilder::BatchCount(), GR_Texture_SwapCount(), GR_D3D_LastPresentMicros()};
}

struct CountersRestart {
    // Being a destructor, it runs on each way out of DebugOverlay_Render, the early returns
    // included.
    ~CountersRestart() { GR_Texture_ResetSwapCount(); }
};

void RunPressedButtons() {
    struct Pressed {
        std::vector<RValue> list;
        ~Pressed() {  // also when a function ends in a script error
            for (RValue& callback : list) GCRoots_Remove(callback.obj);
        }
    } pressed;
    // Taking the whole list first leaves s_overlay.pressed empty while script code runs, and gives
    // the roots to an object that releases them even if a function does not return normally.
    pressed.list.swap(s_overlay.pressed);
    for (RValue& callback : pressed.list) {
        JSValue ignored;
        Method_Call(nullptr, nullptr, &ignored.v, 0, &callback, nullptr);
    }
}

}  // namespace

void DebugOverlay_Render() {
    // Must come before anything the overlay draws, or its own batches and texture swaps would show
    // up in the game's figures.
    TakeCounters();
    const CountersRestart restart;
    // Frame times are kept while the overlay is off, so the plot has history when it opens.
    const int64_t now = Debug_LastUpdateTime();
    // The first call has no earlier time to compare with, and an unchanged time means no new
    // frame. Otherwise microseconds become milliseconds: a difference of 16667 is stored as
    // 16.667.
    if (s_overlay.lastFrameTime && now > s_overlay.lastFrameTime) {
        s_overlay.frameTimes[s_overlay.frameIndex] = float(now - s_overlay.lastFrameTime) / 1000.0f;
        s_overlay.frameIndex = (s_overlay.frameIndex + 1) % 120;
    }
    s_overlay.lastFrameTime = now;
    // Cleared before the early returns below, so that an overlay that draws nothing leaves the
    // mouse and keyboard to the game.
    s_overlay.wantsMouse = s_overlay.wantsKeyboard = false;
    // The mixer copies its blocks only while the audio window is asked for.
    const bool audioWindow = (g_DebugOverlayFlags & 0x10) != 0;
    if (audioWindow != s_overlay.keepingAudio) {
        QBOpenAL_KeepMixedCopies(audioWindow);
        s_overlay.keepingAudio = audioWindow;
    }
    if (!DebugOverlay_IsOn()) {
        // Characters typed while the overlay is off are dropped, so they do not turn up in a text
        // field when it opens.
        s_overlay.chars.clear();
        return;
    }
    // EnsureGraphics stands last because it uploads the font and needs the device that the first
    // test has checked.
    if (!GR_D3D_Device || !GR_D3D_Context || !EnsureGraphics()) return;

    int32_t width = 0, height = 0;
    Graphics_GetDisplaySize(&width, &height);
    if (width <= 0 || height <= 0) return;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width), float(height));
    // A fixed step, so ImGui's own timing, such as the blinking cursor, counts frames and not real
    // time.
    io.DeltaTime = 1.0f / 60.0f;
    const DebugOverlayInput input = s_overlay.hasSample ? s_overlay.sampled
                                    : s_overlay.source  ? s_overlay.source()
                                                        : DebugOverlayInput{};
    io.MousePos = ImVec2(input.mouseX, input.mouseY);
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = input.buttons[b];
    io.MouseWheel = input.wheel;
    for (int i = 0; i < 11; ++i) io.KeysDown[kDebugOverlayKeyCodes[i]] = input.keys[i];
    io.KeyCtrl = input.ctrl, io.KeyShift = input.shift;
    // Typed characters are handed over once and then cleared; keeping them would type them again
    // on the next frame.
    for (uint32_t c : s_overlay.chars) io.AddInputCharacter(c);
    s_overlay.chars.clear();

    ImGui::NewFrame();
    DrawFrameRateWindow();
    DrawAudioWindow();
    DrawViews();
    DrawTextureGroupPanel();
    ImGui::Render();
    // Comes after ImGui::Render has closed the frame, so a function that ends in a script error
    // leaves no ImGui frame half built. The draw data is complete by then, and deleting a view
    // here does not change it.
    RunPressedButtons();
    s_overlay.wantsMouse = io.WantCaptureMouse;
    s_overlay.wantsKeyboard = io.WantCaptureKeyboard;

    // One unit per pixel with the origin at the top left, which is how ImGui gives its positions
    // and how RenderDrawData copies them.
    Graphics_SetViewArea(0, 0, float(width), float(height), 0);
    Graphics_SetViewport(0, 0, width, height);
    RenderDrawData(ImGui::GetDrawData(), width, height);
}

void DebugOverlay_Shutdown() {
    // Clearing the views does not release the button functions, so their roots are removed first.
    // nextId is left as it is, so ids that a script still holds are not given out again.
    for (View& v : s_overlay.views)
        for (Section& s : v.sections)
            for (Control& c : s.controls) ReleaseControl(c);
    s_overlay.views.clear();
    s_overlay.drawn.clear();
    s_overlay.addedFonts.clear();
    s_overlay.fontsInAtlas = 0;
    for (RValue& callback : s_overlay.pressed) GCRoots_Remove(callback.obj);
    s_overlay.pressed.clear();
    s_overlay.currentView = s_overlay.currentSection = -1;
    s_overlay.hasSample = s_overlay.wantsMouse = s_overlay.wantsKeyboard = false;
    if (s_overlay.keepingAudio) QBOpenAL_KeepMixedCopies(false);
    s_overlay.keepingAudio = false;
    if (s_overlay.font) GR_Texture_Free(s_overlay.font);
    s_overlay.font = nullptr;
    if (s_overlay.context) ImGui::DestroyContext(s_overlay.context);
    // With the context and the font pointer null, a later frame builds both again from the start.
    s_overlay.context = nullptr;
}

// ---- Built-ins --------------------------------------------------------------------------------

namespace {

void ReturnId(RValue& result, int32_t id) { RValue_SetReal(&result, id); }

// ref_create(scope, name): a reference to a variable of global (the global struct) or of an
// instance, read and written by name each frame, so it never keeps its owner alive.
void F_RefCreate(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 2 || RValue_Kind(&args[1]) != KIND_STRING) {
        Error_Report("ref_create : expects a scope and a variable name");
        return;
    }
    JSValue scope;
    if (RValue_Kind(&args[0]) == KIND_OBJECT && args[0].obj == g_GlobalObject) {
        RValue_SetString(&scope.v, "global");
    } else if (RValue_Kind(&args[0]) != KIND_OBJECT && RValue_Kind(&args[0]) != KIND_STRING &&
               Instance_FindFirst(nullptr, nullptr, Arg_GetInt32(args, 0))) {
        // Stores the id of the instance that was found, not the number that was passed, so the
        // reference stays with that one instance.
        RValue_SetReal(&scope.v, Instance_GetId(Instance_FindFirst(nullptr, nullptr, Arg_GetInt32(args, 0))));
    } else {
        Error_Report("ref_create : scope must be global or an instance");
        return;
    }
    Struct_NewValue(&result);
    JSValue name;
    RValue_SetString(&name.v, Arg_GetString(args, 1));
    // ReadBinding later tells global from instance by the kind of this scope value, so the two
    // forms must stay different kinds.
    Variable_SetOnObject(result.obj, Code_Variable_FindSlotByName(result.obj, kRefScope), ARRAY_INDEX_NONE, &scope.v);
    Variable_SetOnObject(result.obj, Code_Variable_FindSlotByName(result.obj, kRefName), ARRAY_INDEX_NONE, &name.v);
}

void F_DbgView(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 2 || argc > 6 || RValue_Kind(&args[0]) != KIND_STRING) {
        Error_Report("dbg_view : expects a name, a visibility and optionally x, y, width and height");
        return;
    }
    View view{s_overlay.nextId++, Arg_GetString(args, 0), Arg_GetBool(args, 1), -1, -1, 0, 0, {}};
    // Positions and sizes the window could not take are left to the library.
    auto usable = [](float f) { return std::isfinite(f) && std::fabs(f) < 1e6f; };
    // A position counts only when both x and y are given and usable; x alone is ignored. The size
    // below follows the same rule, so a call with five arguments ignores the width.
    if (argc > 3 && usable(Arg_GetFloat(args, 2)) && usable(Arg_GetFloat(args, 3)))
        view.x = Arg_GetFloat(args, 2), view.y = Arg_GetFloat(args, 3);
    if (argc > 5 && usable(Arg_GetFloat(args, 4)) && usable(Arg_GetFloat(args, 5)))
        view.width = Arg_GetFloat(args, 4), view.height = Arg_GetFloat(args, 5);
    s_overlay.views.push_back(std::move(view));
    s_overlay.currentView = s_overlay.views.back().id;
    // Without this reset the old section would still be named as current although it belongs to
    // another view. The next control now starts a section in the new view.
    s_overlay.currentSection = -1;
    ReturnId(result, s_overlay.currentView);
}

void F_DbgSection(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (RValue_Kind(&args[0]) != KIND_STRING) {
        Error_Report("dbg_section : expects a name");
        return;
    }
    // Creates a "Default" view when the script has made none, so dbg_section works as the first
    // call.
    View& view = CurrentView();
    view.sections.push_back({s_overlay.nextId++, Arg_GetString(args, 0), {}});
    s_overlay.currentSection = view.sections.back().id;
    ReturnId(result, s_overlay.currentSection);
}

// Reads the target of a bound control; reports and answers false when it is neither a
// reference nor a global variable's name.
bool TargetOrReport(const char* name, int argc, RValue* args, Binding* out) {
    // Functions registered with -1 may be called without arguments, so argc is checked before
    // args[0] is read.
    if (argc > 0 && ReadBinding(&args[0], out)) return true;
    Error_Report("%s : argument 1 must be a reference or a global variable name", name);
    return false;
}

void AddSlider(const char* name, ControlKind kind, int argc, RValue* args) {
    Control c = MakeControl(kind);
    if (!TargetOrReport(name, argc, args, &c.target)) return;
    if (argc < 3 || argc > 5) {
        Error_Report("%s : expects a target, a minimum, a maximum and optionally a label and a step", name);
        return;
    }
    c.min = Arg_GetReal(args, 1), c.max = Arg_GetReal(args, 2);
    // Written as a negation so that a NaN on either side is refused too.
    if (!(c.min < c.max)) {
        Error_Report("%s : the minimum must be below the maximum", name);
        return;
    }
    // The library's sliders take half their type's range at most.
    const double limit = kind == ControlKind::SliderInt ? 1e9 : 1e37;
    // The integer conversions in DrawControl rely on this bound. A range of 0 to 2e9 is refused
    // for dbg_slider_int but accepted for dbg_slider.
    if (c.min < -limit || c.max > limit) {
        Error_Report("%s : the range is too large", name);
        return;
    }
    c.label = LabelOr(argc, args, 3, c.target.name);
    // A negative step or NaN becomes 0, which DrawControl takes as no step.
    if (argc > 4) c.step = std::max(0.0, Arg_GetReal(args, 4));
    CurrentSection().controls.push_back(std::move(c));
}

void F_DbgSlider(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    AddSlider("dbg_slider", ControlKind::Slider, argc, args);
}
void F_DbgSliderInt(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    AddSlider("dbg_slider_int", ControlKind::SliderInt, argc, args);
}

// Options as "name:value,name:value" (a name without a value takes its position) or an array of names.
bool ReadOptions(const RValue* arg, std::vector<std::pair<std::string, double>>* out) {
    if (RValue_Kind(arg) == KIND_ARRAY && arg->arr) {
        // Array entries take their position as value, so three names give 0, 1 and 2. An empty
        // array is accepted and gives a list without choices, unlike empty text.
        for (int32_t i = 0; i < RValueArray_Length(arg->arr); ++i)
            out->push_back({ValueText(RValueArray_Item(arg->arr, i)), double(i)});
        return true;
    }
    if (RValue_Kind(arg) != KIND_STRING) return false;
    std::string text = Arg_ReadString(arg, 1);
    size_t start = 0;
    // With <= the loop also visits the empty item after a trailing comma, which is then left out
    // below.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        // The default value is the number of options read so far. "Low:10,Mid,High:30" gives 10, 1
        // and 30.
        double value = double(out->size());
        if (size_t colon = item.find(':'); colon != std::string::npos) {
            // What follows the first colon must be a number, or the whole list is refused, not
            // just this item.
            if (!String_ToNumber(item.substr(colon + 1).c_str(), &value)) return false;
            item.resize(colon);
        }
        if (!item.empty()) out->push_back({item, value});
        start = end + 1;
    }
    return !out->empty();
}

void F_DbgDropDown(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Control c = MakeControl(ControlKind::DropDown);
    if (!TargetOrReport("dbg_drop_down", argc, args, &c.target)) return;
    if (argc < 2 || argc > 3 || !ReadOptions(&args[1], &c.options)) {
        Error_Report("dbg_drop_down : argument 2 must list the choices as \"name:value,...\" or an array");
        return;
    }
    c.label = LabelOr(argc, args, 2, c.target.name);
    CurrentSection().controls.push_back(std::move(c));
}

// Controls made of a target and an optional label.
void AddSimple(const char* name, ControlKind kind, int argc, RValue* args, int maxArgs) {
    Control c = MakeControl(kind);
    if (!TargetOrReport(name, argc, args, &c.target)) return;
    if (argc > maxArgs) {
        Error_Report("%s : too many arguments", name);
        return;
    }
    c.label = LabelOr(argc, args, 1, c.target.name);
    if (kind == ControlKind::TextInput && argc > 2) {
        // A third argument that is not a string becomes empty text, which the check below refuses.
        const char* type = RValue_Kind(&args[2]) == KIND_STRING ? Arg_GetString(args, 2) : "";
        if (std::strcmp(type, "s") != 0 && std::strcmp(type, "r") != 0 && std::strcmp(type, "i") != 0) {
            Error_Report("dbg_text_input : argument 3 must be \"s\", \"r\" or \"i\"");
            return;
        }
        // The numbers must match Control::inputKind as DrawControl reads it: 0 text, 1 real, 2
        // integer.
        c.inputKind = *type == 's' ? 0 : *type == 'r' ? 1 : 2;
    }
    CurrentSection().controls.push_back(std::move(c));
}

void F_DbgWatch(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    AddSimple("dbg_watch", ControlKind::Watch, argc, args, 2);
}
void F_DbgCheckbox(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    AddSimple("dbg_checkbox", ControlKind::Checkbox, argc, args, 2);
}
void F_DbgColour(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    AddSimple("dbg_colour", ControlKind::Colour, argc, args, 2);
}
void F_DbgTextInput(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    AddSimple("dbg_text_input", ControlKind::TextInput, argc, args, 3);
}

void F_DbgSameLine(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // The marker takes its place in the list like any control. When drawn, it puts the next
    // control on the row of the previous one.
    CurrentSection().controls.push_back(MakeControl(ControlKind::SameLine));
}

void F_DbgText(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // The value is turned into text once, when the script calls, and does not follow later
    // changes; a watch is read again on each draw.
    Control c = MakeControl(ControlKind::Text, ValueText(&args[0]));
    CurrentSection().controls.push_back(std::move(c));
}

void F_DbgButton(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 2 || argc > 4 || RValue_Kind(&args[0]) != KIND_STRING) {
        Error_Report("dbg_button : expects a label, a function and optionally a width and a height");
        return;
    }
    // The null outputs make this a pure test that the object is a method, which Method_Call needs
    // when the button is pressed.
    if (RValue_Kind(&args[1]) != KIND_OBJECT || !args[1].obj || !Arg_GetMethod(args, 1, nullptr, nullptr)) {
        Error_Report("dbg_button : argument 2 must be a function");
        return;
    }
    Control c = MakeControl(ControlKind::Button, Arg_GetString(args, 0));
    c.callback = args[1];
    // Added only after all checks have passed, so a refused call leaves no root behind.
    // ReleaseControl is its counterpart.
    GCRoots_Add(args[1].obj);
    // A width without a height is ignored. Both then stay 0, which lets ImGui size the button from
    // its label.
    if (argc > 3) c.width = Arg_GetFloat(args, 2), c.height = Arg_GetFloat(args, 3);
    CurrentSection().controls.push_back(std::move(c));
}

// dbg_sprite(sprite, frame, [label], [width], [height]): the frame as an image in the current
// section, at its own size unless one is given.
void F_DbgSprite(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc < 2 || argc > 5) {
        Error_Report("dbg_sprite : expects a sprite, a frame and optionally a label, a width and a height");
        return;
    }
    // A name given as text is turned into index -1, so that it ends in the error below and is not
    // read as a number.
    const int32_t index = RValue_Kind(&args[0]) == KIND_STRING
                              ? -1
                              : Arg_GetRefIndex(args, 0, REF_SPRITE, Sprite_Count(), nullptr, true, true);
    const CSprite* sprite = Sprite_Exists(index) ? Sprite_Get(index) : nullptr;
    if (!sprite) {
        Error_Report("dbg_sprite : argument 1 must be a sprite");
        return;
    }
    if (sprite->m_type != SPRITE_BITMAP) {
        Error_Report("dbg_sprite : only bitmap sprites can be shown");
        return;
    }
    const double frame = Arg_GetReal(args, 1);
    // The negated test refuses NaN as well. Fractions pass and are cut later: 2.7 in a sprite of
    // four frames shows frame 2.
    if (!(frame >= 0 && frame < sprite->m_frameCount)) {
        Error_Report("dbg_sprite : frame %g out of range (the sprite has %d)", frame, sprite->m_frameCount);
        return;
    }
    Control c = MakeControl(ControlKind::Sprite, LabelOr(argc, args, 2, sprite->m_name ? sprite->m_name : ""));
    c.sprite = index;
    c.frame = int32_t(frame);
    // Argument 3 is the width and argument 4 the height. With the width alone the height stays 0,
    // and DrawSpriteImage uses the frame's own height.
    for (int n = 3; n < argc; ++n) {
        const double size = Arg_GetReal(args, n);
        if (!(size >= 1 && size <= 4096)) {
            Error_Report("dbg_sprite : the width and height must be between 1 and 4096");
            return;
        }
        (n == 3 ? c.width : c.height) = float(size);
    }
    CurrentSection().controls.push_back(std::move(c));
}

// dbg_add_font_glyphs(file, [size], [range]): merges the glyphs of a TrueType file (an included
// file, or one the sandbox lets the game read) into the overlay's font, at size pixels (13 unless
// given) for the code points [first, last] of range (32 to 255 unless given). FreeType must read
// the font and every glyph of the range first, or it is refused with FreeType's reason.
constexpr size_t kMaxAddedFonts = 8;
// Counts code points with both ends included: 32 to 2079 is exactly 2048 and passes, 32 to 2080
// does not.
constexpr int32_t kMaxGlyphRange = 2048;

void F_DbgAddFontGlyphs(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // Set first, so that each refusal below answers false and only the last line turns it to true.
    RValue_SetBool(&result, false);
    if (argc < 1 || argc > 3 || RValue_Kind(&args[0]) != KIND_STRING) {
        Error_Report("dbg_add_font_glyphs : expects a file name and optionally a size and a range");
        return;
    }
    // The range ends with a 0, as ImGui reads pairs of code points until it meets one.
    Overlay::AddedFont font{{}, 13.0f, {0x20, 0xFF, 0}, 0};
    if (argc > 1) {
        const double size = Arg_GetReal(args, 1);
        if (!(size >= 6 && size <= 64)) {
            Error_Report("dbg_add_font_glyphs : the size must be between 6 and 64 pixels");
            return;
        }
        font.size = float(size);
    }
    if (argc > 2) {
        const RValue* range = &args[2];
        const bool pair = RValue_Kind(range) == KIND_ARRAY && range->arr && RValueArray_Length(range->arr) == 2;
        // Anything but an array of two items gives -1, which the range check below refuses with
        // the same message.
        const double first = pair ? Arg_ReadReal(RValueArray_Item(range->arr, 0), 2) : -1;
        const double last = pair ? Arg_ReadReal(RValueArray_Item(range->arr, 1), 2) : -1;
        if (!(first >= 32 && first <= last && last <= kDebugFontLastCodePoint && last - first < kMaxGlyphRange)) {
            Error_Report("dbg_add_font_glyphs : the range must be an array [first, last] of at most %d code points "
                         "from 32 to %u", kMaxGlyphRange, kDebugFontLastCodePoint);
            return;
        }
        // The check above makes both conversions fit. The third entry stays 0 and still ends the
        // list.
        font.range[0] = ImWchar(first), font.range[1] = ImWchar(last);
    }
    if (s_overlay.addedFonts.size() >= kMaxAddedFonts) {
        Error_Report("dbg_add_font_glyphs : at most %d fonts can be added", int(kMaxAddedFonts));
        return;
    }
    const char* name = Arg_GetString(args, 0);
    char path[4096];
    LoadSave_ResolveBundlePath(path, sizeof path, name);
    // An empty path is how the lookup says that the game may not read the file.
    if (!path[0]) {
        Error_Report("dbg_add_font_glyphs : \"%s\" is not a file the game may read", name);
        return;
    }
    size_t size = 0;
    FileReadStatus status = FileReadStatus::Missing;
    uint8_t* bytes = LoadSave_ReadFileLimited(path, kDebugFontMaxBytes, 0, &size, &status);
    if (!bytes) {
        Error_Report("dbg_add_font_glyphs : cannot read \"%s\": %s", name,
                     status == FileReadStatus::TooLarge ? "larger than 16 MB" : LoadSave_ReadStatusText(status));
        return;
    }
    font.bytes.assign(bytes, bytes + size);
    // The bytes have been copied into the font, so the reader's buffer is released here, ahead of
    // the returns that follow.
    MemoryManager_Free(bytes);
    const DebugFontReading reading =
        DebugFont_Read(font.bytes.data(), font.bytes.size(), font.size, font.range[0], font.range[1]);
    if (!reading.refusal.empty()) {
        Error_Report("dbg_add_font_glyphs : \"%s\" is not a usable font: %s", name, reading.refusal.c_str());
        return;
    }
    size_t taken = 0;
    for (const Overlay::AddedFont& added : s_overlay.addedFonts) taken += added.atlasPixels;
    // Compares with what is left instead of adding up. The subtraction cannot go below zero, since
    // each earlier font was accepted only when it fitted. With a limit of 100 and 70 taken, a font
    // of 40 would be refused.
    if (reading.atlasPixels > kDebugFontAtlasPixels - taken) {
        Error_Report("dbg_add_font_glyphs : the overlay's font has no room for the glyphs of \"%s\" (%zu pixels, "
                     "%zu of %zu left)", name, reading.atlasPixels, kDebugFontAtlasPixels - taken, kDebugFontAtlasPixels);
        return;
    }
    font.atlasPixels = reading.atlasPixels;
    // A trial atlas first: what the library cannot build never reaches the overlay's font.
    {
        // The inner block ends the trial atlas before the font is moved away below, as the atlas
        // holds a pointer to font.range.
        ImFontAtlas trial;
        DebugFont_UseFreeType(&trial);
        AddFontToAtlas(&trial, font);
        if (!trial.Build()) {
            Error_Report("dbg_add_font_glyphs : \"%s\" could not be turned into glyphs", name);
            return;
        }
    }
    s_overlay.addedFonts.push_back(std::move(font));  // the atlas takes it before the next frame
    RValue_SetBool(&result, true);
}

void F_DbgViewDelete(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const int32_t id = Arg_GetInt32(args, 0);
    auto it = std::find_if(s_overlay.views.begin(), s_overlay.views.end(), [&](const View& v) { return v.id == id; });
    if (it == s_overlay.views.end()) {
        Error_Report("dbg_view_delete : no view %d", id);
        return;
    }
    // The button roots must go before the erase. A press already queued from this view keeps its
    // own root and still runs.
    for (Section& s : it->sections)
        for (Control& c : s.controls) ReleaseControl(c);
    s_overlay.views.erase(it);
    // Resets the section too, because it belonged to the deleted view. Deleting another view
    // leaves the current one as it is.
    if (s_overlay.currentView == id) s_overlay.currentView = s_overlay.currentSection = -1;
}

void F_DbgSectionDelete(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const int32_t id = Arg_GetInt32(args, 0);
    View* view = nullptr;
    Section* section = FindSection(id, &view);
    if (!section) {
        Error_Report("dbg_section_delete : no section %d", id);
        return;
    }
    for (Control& c : section->controls) ReleaseControl(c);
    // Turns the pointer into an index by its distance from the start of the vector, since erase
    // needs an iterator.
    view->sections.erase(view->sections.begin() + (section - view->sections.data()));
    if (s_overlay.currentSection == id) s_overlay.currentSection = -1;
}

}  // namespace

// Functions entered with -1 check argc themselves. Those entered with 1 read args[0] without a
// check, so changing a count here needs a matching change in the function.
void Debug_RegisterOverlayFunctions() {
    Function_Add("ref_create", F_RefCreate, -1, true);
    Function_Add("dbg_view", F_DbgView, -1, true);
    Function_Add("dbg_section", F_DbgSection, 1, true);
    Function_Add("dbg_slider", F_DbgSlider, -1, true);
    Function_Add("dbg_drop_down", F_DbgDropDown, -1, true);
    Function_Add("dbg_watch", F_DbgWatch, -1, true);
    Function_Add("dbg_same_line", F_DbgSameLine, 0, true);
    Function_Add("dbg_button", F_DbgButton, -1, true);
    Function_Add("dbg_text_input", F_DbgTextInput, -1, true);
    Function_Add("dbg_checkbox", F_DbgCheckbox, -1, true);
    Function_Add("dbg_colour", F_DbgColour, -1, true);
    Function_Add("dbg_text", F_DbgText, 1, true);
    Function_Add("dbg_view_delete", F_DbgViewDelete, 1, true);
    Function_Add("dbg_section_delete", F_DbgSectionDelete, 1, true);
    Function_Add("dbg_slider_int", F_DbgSliderInt, -1, true);
    Function_Add("dbg_sprite", F_DbgSprite, -1, true);
    Function_Add("dbg_add_font_glyphs", F_DbgAddFontGlyphs, -1, true);
}
