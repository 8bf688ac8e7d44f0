// Layout stage 9: every visible glyph, surface and sprite frame becomes a quad of six vertices in
// its page's buffer for its texture (bent along the Bézier curve when there is one), and in the
// same walk events are filed on their pages and regions get their boxes.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Layout.h"
#include "Richtext_Support.h"
#include "Facade.h"
#include "Facade_Vertex.h"

#include <cmath>
#include <cstdint>
#include <optional>

using rt::Instance;

namespace {
using namespace rt;

// The cumulative length table is read up to index 19, so it needs one entry more than there are
// segments.
constexpr int kCurveSegments = 19;
constexpr double kCurveStep = 1.0 / kCurveSegments;

// Platforms whose colour words the shaders read as the parser packed them.
bool NativeColourOrder() {
    const Value os = txl::BuiltinGlobal(v::os_type);
    for (int listed : {0, 15, 23, 18, 9, 7, 24})
        if (os == listed) return true;
    return false;
}

// Bytes 0 and 2 of a colour word swapped.
Value SwapRedBlue(const Value& word) {
    // The other bytes stay in place: 0xAA112233 becomes 0xAA332211. A word of -1 has all its bits
    // set and comes out unchanged.
    const int64_t w = word.Int64();
    return bi::int64(double((w & ~int64_t(0xFF00FF)) | ((w & 0xFF) << 16) | ((w >> 16) & 0xFF)));
}

// The state of one pass over all pages. The control cursor, colours, effects and open region carry
// over from page to page, while buffer, writer and event targets are replaced at each page's
// start.
struct Walk {
    Value glyphs, controls, vpos, model;
    bool nativeOrder = true;

    // Only moves forward, over all pages together, so a control row is applied once.
    int cursor = 0;  // next control row
    // colour is the last plain colour as parsed. writeColour is what goes into the vertices,
    // already in the platform's byte order.
    Value colour, cycle = 0, writeColour;
    double effects = 0, spriteWord = 0, scale = 1;

    // Per page.
    Value page, charEvents, lineEvents, regionArray, vertexBuffer, lastTexture;
    std::optional<txl::VertexWriter> writer;  // into vertexBuffer
    // Points into the optional above, so the two must be reset or replaced together.
    txl::VertexWriter* out = nullptr;          // the writer while there is one (this code is not optimised)
    int glyphStart = 0;
    // The current glyph's animation index: its position on the page times 1000, plus its line.
    double z = 0;

    // Regions: the open one's name (undefined: none open), its start, the open segment's start
    // and the boxes of the closed segments.
    Value regionName, boxes;
    int regionStart = 0, segmentStart = 0;

    // The Bézier search.
    bool bezier = false;
    // Cumulative lengths along the curve: entry i is the distance at which segment i starts.
    Value lengths;
    int segment = 0;
    // The starting value lies below any real centre, so the first quad counts as the start of a
    // line.
    double segmentStartLength = 0, segmentEndLength = 0, previousCentreY = -kNoLimit;

    Value Ordered(const Value& word) const { return nativeOrder ? word : SwapRedBlue(word); }

    // ---- Events and regions ----

    static void File(const Value& events, const Value& key, const Value& event) {
        // The first event for a key creates its list. Later ones are pushed into the array the
        // struct already holds, so no second assignment is needed.
        Value list = bi::variable_struct_get({events, key});
        if (!bi::is_array(list).Truthy()) {
            list = bi::array_create(0);
            bi::variable_struct_set({events, key, list});
        }
        bi::array_push({list, event});
    }

    void PlaceEvent(const Value& event) {
        const int64_t position = static_cast<int64_t>(z) / 1000;
        const double line = std::fmod(z, 1000) + (position > 0 ? 1 : 0);
        Instance e = Obj(event);
        e[v::position] = double(position);
        e[v::character_index] = double(position);
        e[v::line_index] = line;
        // The same event object is filed under both keys, so a typist per character and one per
        // line find it with the indexes set above.
        File(charEvents, double(position), event);
        File(lineEvents, line, event);
    }

    void PushBox(int first, int last) {
        Value box = NewStruct();
        Instance b = Obj(box);
        // The box takes the smallest left and top and the largest right and bottom of the rows
        // from first to last, both included.
        b[v::__x1] = bi::ds_grid_get_min({vpos, first, VBUFF_POS_LEFT, last, VBUFF_POS_LEFT});
        b[v::__y1] = bi::ds_grid_get_min({vpos, first, VBUFF_POS_TOP, last, VBUFF_POS_TOP});
        b[v::__x2] = bi::ds_grid_get_max({vpos, first, VBUFF_POS_RIGHT, last, VBUFF_POS_RIGHT});
        b[v::__y2] = bi::ds_grid_get_max({vpos, first, VBUFF_POS_BOTTOM, last, VBUFF_POS_BOTTOM});
        bi::array_push({boxes, box});
    }

    // The open region's last segment and its record for this page, when it holds a glyph.
    void CloseRegion(int last) {
        // A region that opens and closes without a glyph between, or has none on this page, leaves
        // no record.
        if (regionStart > last) return;
        PushBox(segmentStart, last);
        Value record = NewStruct();
        Instance r = Obj(record);
        r[v::__name] = regionName;
        r[v::__bbox_array] = boxes;
        // Stored relative to the page: grid rows 130 to 134 on a page starting at row 120 become
        // 10 to 14.
        r[v::__start_glyph] = regionStart - glyphStart;
        r[v::__end_glyph] = last - glyphStart;
        bi::array_push({regionArray, record});
    }

    void RegionControl(int k, const Value& name) {
        // Regions do not nest: a new name ends the open one at the glyph before. An undefined name
        // closes without opening another.
        if (!regionName.IsUndefined()) CloseRegion(k - 1);
        regionName = name;
        regionStart = segmentStart = k;
        boxes = bi::array_create(0);
    }

    // A line break belongs to the segment it ends; a page break does not.
    void BreakInRegion(int k, bool lineBreak) {
        if (regionName.IsUndefined()) return;
        // For a break at glyph 7, a line break gives a box ending at 7 and a next segment from 8.
        // A page break ends the box at 6 and starts the next at 7.
        const int last = lineBreak ? k : k - 1;
        if (regionStart <= last) PushBox(segmentStart, last);
        segmentStart = last + 1;
    }

    // The region goes on at the next page's first glyph, under the same name.
    void EndOfPage(int k) {
        if (regionName.IsUndefined()) return;
        CloseRegion(k - 1);
        regionStart = segmentStart = k;
        // Needs a new array: the record just pushed holds the old one.
        boxes = bi::array_create(0);
    }

    void Control(int row) {
        // Region rows are not handled here, because they need the index of the glyph they stand
        // before.
        const int kind = Row(controls, row, CONTROL_TYPE);
        switch (kind) {
            case CONTROL_COLOUR:
                colour = Cell(controls, row, CONTROL_DATA);
                // A colour met while a cycle is active takes over at once.
                writeColour = Ordered(colour);
                break;
            // The row carries the complete set of effects, so it replaces the old one instead of
            // adding to it.
            case CONTROL_EFFECT: effects = Num(controls, row, CONTROL_DATA); break;
            case CONTROL_CYCLE:
                cycle = Cell(controls, row, CONTROL_DATA);
                // Ending a cycle, given as undefined, returns to the last plain colour.
                writeColour = Ordered(cycle.IsUndefined() ? colour : cycle);
                break;
            case CONTROL_EVENT: PlaceEvent(Cell(controls, row, CONTROL_DATA)); break;
            default: break;
        }
    }

    // ---- Quads ----

    // The centre's parameter along the curve. The search only moves forward along a line; a
    // lower centre starts a new line and the search again from the curve's start.
    double CurveParameter(double mx, double my) {
        // Start and end lengths are reset together with the segment, since the search below trusts
        // all three to agree.
        if (Greater(my, previousCentreY)) {
            segment = 0;
            segmentStartLength = 0;
            segmentEndLength = bi::array_get({lengths, 1}).Real();
        }
        previousCentreY = my;
        for (;;) {
            if (!Greater(mx, segmentEndLength)) {
                // A segment of no length has no inside: the quad sits at its start.
                if (segmentEndLength == segmentStartLength) return kCurveStep * segment;
                // Segments count equally in the parameter whatever their length. With table
                // entries 0, 10 and 30, a centre at 20 lies halfway through segment 1 and gives (1
                // + 0.5) / 19, about 0.079.
                return kCurveStep * (segment + (mx - segmentStartLength) / (segmentEndLength - segmentStartLength));
            }
            // Text longer than the curve collects at its end, parameter 1.
            if (++segment >= kCurveSegments) return 1;
            segmentStartLength = segmentEndLength;
            segmentEndLength = bi::array_get({lengths, segment + 1}).Real();
        }
    }

    void Quad(int k, const Value& texture, double L, double T, double R, double B, const Value& uL, const Value& vT,
              const Value& uR, const Value& vB, double hw, double hh) {
        // A row the parser left without a texture has nothing to draw with.
        if (texture.IsUndefined()) return;
        // The page is asked for a buffer only when the texture changes, so a run of glyphs on one
        // texture shares a writer. Replacing the writer destroys the previous one first.
        if (texture != lastTexture) {
            lastTexture = texture;
            vertexBuffer = Call(Obj(page)[v::__get_vertex_buffer], Obj(page),
                                {texture, Cell(glyphs, k, GLYPH_MSDF_PXRANGE), Cell(glyphs, k, GLYPH_MSDF_THICKNESS_OFFSET),
                                 Cell(glyphs, k, GLYPH_BILINEAR), model});
            out = &writer.emplace(vertexBuffer);
        }
        // On a curve all six vertices share one point, the centre's parameter and its height. The
        // size survives only in the half-width and half-height offsets, so those must be written
        // as well.
        if (bezier) {
            const double my = T + hh;
            L = R = CurveParameter(L + hw, my);
            T = B = my;
        }
        // Each number once per quad: its six vertices share them.
        if (!out) out = &writer.emplace(vertexBuffer);
        txl::VertexWriter& w = *out;
        const Value left = L, top = T, right = R, bottom = B, zv = z, word = spriteWord, fx = effects, sc = scale;
        // The signs make corner plus offset equal the centre for unbent text: left + hw and right
        // - hw meet in the middle, and so do top + hh and bottom - hh.
        const Value nxL = hw, nxR = -hw, cyT = hh, cyB = -hh;
        // The six corners, five elements each, in one write.
        using E = txl::VertexElementWriter;
        // Two triangles: top left, bottom right, bottom left, then bottom right, top left, top
        // right. The five elements must keep the order and types of the buffer's vertex format.
        w.vertices(5, {{E::Position3D, {&left, &top, &zv}},     {E::Normal, {&nxL, &word, &fx}}, {E::ARGB, {&writeColour}},
                       {E::Texcoord, {&uL, &vT}},               {E::Float2, {&sc, &cyT}},
                       {E::Position3D, {&right, &bottom, &zv}}, {E::Normal, {&nxR, &word, &fx}}, {E::ARGB, {&writeColour}},
                       {E::Texcoord, {&uR, &vB}},               {E::Float2, {&sc, &cyB}},
                       {E::Position3D, {&left, &bottom, &zv}},  {E::Normal, {&nxL, &word, &fx}}, {E::ARGB, {&writeColour}},
                       {E::Texcoord, {&uL, &vB}},               {E::Float2, {&sc, &cyB}},
                       {E::Position3D, {&right, &bottom, &zv}}, {E::Normal, {&nxR, &word, &fx}}, {E::ARGB, {&writeColour}},
                       {E::Texcoord, {&uR, &vB}},               {E::Float2, {&sc, &cyB}},
                       {E::Position3D, {&left, &top, &zv}},     {E::Normal, {&nxL, &word, &fx}}, {E::ARGB, {&writeColour}},
                       {E::Texcoord, {&uL, &vT}},               {E::Float2, {&sc, &cyT}},
                       {E::Position3D, {&right, &top, &zv}},    {E::Normal, {&nxR, &word, &fx}}, {E::ARGB, {&writeColour}},
                       {E::Texcoord, {&uR, &vT}},               {E::Float2, {&sc, &cyT}}});
    }

    void Glyph(int k) {
        scale = Num(glyphs, k, GLYPH_SCALE);
        Quad(k, Cell(glyphs, k, GLYPH_TEXTURE), Num(vpos, k, VBUFF_POS_LEFT), Num(vpos, k, VBUFF_POS_TOP),
             Num(vpos, k, VBUFF_POS_RIGHT), Num(vpos, k, VBUFF_POS_BOTTOM), Cell(glyphs, k, GLYPH_U0), Cell(glyphs, k, GLYPH_V0),
             Cell(glyphs, k, GLYPH_U1), Cell(glyphs, k, GLYPH_V1), 0.5 * Num(glyphs, k, GLYPH_WIDTH),
             0.5 * Num(glyphs, k, GLYPH_HEIGHT));
    }

    void Sprite(int k) {
        const double x = Num(glyphs, k, GLYPH_X), y = Num(glyphs, k, GLYPH_Y);
        const double w = Num(glyphs, k, GLYPH_WIDTH), h = Num(glyphs, k, GLYPH_HEIGHT);
        z = Num(glyphs, k, GLYPH_ANIMATION_INDEX);
        const Value sprite = Cell(glyphs, k, GLYPH_SPRITE_INDEX);
        const Value first = Cell(glyphs, k, GLYPH_IMAGE_INDEX);
        Value speed = Cell(glyphs, k, GLYPH_IMAGE_SPEED);
        // Source size over drawn size, used to bring the texture's trimming into drawn units. A
        // sprite 32 wide drawn at 64 gives 0.5, so 3 trimmed pixels move the quad by 3 / 0.5 = 6.
        const double xs = (bi::sprite_get_width(sprite) / w).Real();
        const double ys = (bi::sprite_get_height(sprite) / h).Real();

        const double savedEffects = effects;
        // Bit 0 of the effects marks an animated sprite. The saved value goes back at the end, so
        // following letters are not marked.
        if (speed > 0) effects = double(int64_t(effects) | 1);
        Value count = bi::sprite_get_number(sprite);
        if (count > 64) {
            scr::__zuduraze_trace({"In-line sprites cannot have more than 64 frames (", bi::sprite_get_name(sprite), ")"});
            count = 64;
        }
        if (speed > 4) {
            scr::__zuduraze_trace(Value("Image speed cannot be more than 4.0 (") + bi::string(speed) + ")");
            speed = 4;
        }
        if (speed < 0) {
            scr::__zuduraze_trace(Value("Image speed cannot be less than 0.0 (") + bi::string(speed) + ")");
            speed = 0;
        }
        // Packs speed, frame count and frame number into one number. Speed 0.5 with 8 frames
        // starting at frame 2 gives 4096 * 512 + 64 * 8 + 2 = 2097666. The limits above have to be
        // applied before this.
        spriteWord = (Value(4096) * bi::floor(Value(1024) * speed) + Value(64) * count + first).Real();
        Value frame = first;
        // An animated sprite writes a quad for each frame in the same place, told apart by the
        // frame number in the word; a still one writes just its first frame. Frames may lie on
        // different textures, so each goes through the buffer choice in Quad.
        const int repeats = speed > 0 ? count.Int() : 1;
        for (int i = 0; i < repeats; ++i) {
            const Value texture = bi::sprite_get_texture({sprite, frame});
            const Value uvs = bi::sprite_get_uvs({sprite, frame});
            auto uv = [&](int n) { return bi::array_get({uvs, n}); };
            const double L = bi::floor(x + uv(4) / xs).Real();
            const double T = bi::floor(y + uv(5) / ys).Real();
            // Texture entries 6 and 7 are the fractions of the full size left after trimming, so
            // the quad covers just the stored part of the frame.
            const double R = L + (uv(6) * w).Real();
            const double B = T + (uv(7) * h).Real();
            Quad(k, texture, L, T, R, B, uv(0), uv(1), uv(2), uv(3), 0.5 * (R - L), 0.5 * (B - T));
            frame += 1;
            spriteWord += 1;
        }
        effects = savedEffects;
        // Letters must carry a word of 0, so the packed value may not outlast the sprite.
        spriteWord = 0;
    }
};

}  // namespace

TXL_SCRIPT(__zuduraze_gen_9_write_vbuffs) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_gen_9_write_vbuffs);
    L(1); if (statics[v::_generator_state].Get().IsUndefined()) statics[v::_generator_state] = scr::__zuduraze_get_generator_state();
    Instance state = rt::Obj(statics[v::_generator_state]);
    Walk w;
    w.glyphs = state[v::__glyph_grid];
    w.controls = state[v::__control_grid];
    w.vpos = state[v::__vbuff_pos_grid];
    w.model = rt::ValueOf(self);
    Instance element = rt::Obj(state[v::__element]);
    const int n = Value(state[v::__glyph_count]).Int();

    // Corners: left and top from the glyph's place, right and bottom one size further.
    L(2); if (n > 0) {
        bi::ds_grid_set_grid_region({w.vpos, w.glyphs, 0, GLYPH_X, n - 1, GLYPH_Y, 0, VBUFF_POS_LEFT});
        bi::ds_grid_set_grid_region({w.vpos, w.glyphs, 0, GLYPH_X, n - 1, GLYPH_Y, 0, VBUFF_POS_RIGHT});
        bi::ds_grid_add_grid_region({w.vpos, w.glyphs, 0, GLYPH_WIDTH, n - 1, GLYPH_WIDTH, 0, VBUFF_POS_RIGHT});
        bi::ds_grid_add_grid_region({w.vpos, w.glyphs, 0, GLYPH_HEIGHT, n - 1, GLYPH_HEIGHT, 0, VBUFF_POS_BOTTOM});
    }
    L(3); w.lengths = state[v::__bezier_lengths_array];
    // Anything but an array here means the text has no curve, and the quads keep their plain
    // corners.
    if (bi::is_array(w.lengths).Truthy()) {
        w.bezier = true;
        w.segmentEndLength = bi::array_get({w.lengths, 1}).Real();
    }
    L(4); w.nativeOrder = NativeColourOrder();
    // All bits set, so this starting colour is the same in either byte order.
    w.colour = bi::int64(-1);
    w.writeColour = bi::int64(-1);

    const int pages = Value(self[v::__pages]).Int();
    const Value pagesArray = self[v::__pages_array];
    int k = 0;
    L(5); for (int p = 0; p < pages; ++p) {
        w.page = bi::array_get({pagesArray, p});
        Instance page = rt::Obj(w.page);
        w.charEvents = page[v::__char_events];
        w.lineEvents = page[v::__line_events];
        w.regionArray = page[v::__region_array];
        w.vertexBuffer = Value();
        w.writer.reset();
        w.out = nullptr;
        // Cleared so that the page's first quad fetches a buffer from this page instead of writing
        // on into the previous one's.
        w.lastTexture = Value();
        w.z = 0;
        w.glyphStart = k = Value(page[v::__glyph_start]).Int();
        const int count = Value(page[v::__glyph_count]).Int();
        for (int i = 0; i < count; ++i, ++k) {
            // Set before the control rows run, because PlaceEvent takes an event's position and
            // line from it.
            w.z = Num(w.glyphs, k, GLYPH_ANIMATION_INDEX);
            // The glyph's row says how many control rows precede it in the whole text. With the
            // cursor at 2 and a count of 5, rows 2, 3 and 4 are applied before the glyph is drawn.
            for (const int before = Row(w.glyphs, k, GLYPH_CONTROL_COUNT); w.cursor < before; ++w.cursor) {
                if (Row(w.controls, w.cursor, CONTROL_TYPE) == CONTROL_REGION)
                    w.RegionControl(k, Cell(w.controls, w.cursor, CONTROL_DATA));
                else
                    w.Control(w.cursor);
            }
            const int64_t code = Cell(w.glyphs, k, GLYPH_UNICODE).Int64();
            // Negative codes are not characters: -1 is a sprite, and -2 is drawn from its grid row
            // just as a letter is. Code 0 ends a page and 10 a line. Spaces, including the
            // no-break space (160) and the zero-width space (8203), get no quad, though their
            // control rows have been applied.
            if (code == -1) w.Sprite(k);
            else if (code == -2) w.Glyph(k);
            else if (code == 0 || code == 10) w.BreakInRegion(k, code == 10);
            else if (code > 32 && code != 160 && code != 8203) w.Glyph(k);
        }
        // k is now one past the page's last glyph, the index at which an open region continues on
        // the next page.
        w.EndOfPage(k);
    }

    // Events after the last glyph: every control row the walk has not reached, to the end of the
    // control grid, so none is lost.
    L(6); const int controlCount = Value(state[v::__control_count]).Int();
    // These events go to the last page at its last glyph's position, as the walk's targets and z
    // still stand there. Other kinds of row have no glyph left to affect, and with no pages there
    // is nowhere to file anything.
    if (!w.page.IsUndefined())
        for (; w.cursor < controlCount; ++w.cursor)
            if (Row(w.controls, w.cursor, CONTROL_TYPE) == CONTROL_EVENT) w.PlaceEvent(Cell(w.controls, w.cursor, CONTROL_DATA));

    // Text that set neither flag, such as one without letters, counts as standard, so at least one
    // of the two is set from here on.
    L(7); if (!Value(self[v::__uses_standard_font]).Truthy() && !Value(self[v::__uses_msdf_font]).Truthy())
        self[v::__uses_standard_font] = true;
    // Comes last, when the walk has written its final quad; the element decides whether the
    // buffers are frozen.
    L(8); rt::Call(self[v::__finalize_vertex_buffers], self, element[v::__freeze]);
    return Value();
}
TXL_SCRIPT_ASSET(__zuduraze_gen_9_write_vbuffs, __zuduraze_gen_9_write_vbuffs)
