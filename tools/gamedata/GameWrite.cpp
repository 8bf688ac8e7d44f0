// The game's data file from the table: placeholder sprite frames drawn here and font glyphs
// rendered from the font files on one texture page, placeholder sounds synthesised (Ogg Vorbis or WAV data), objects with their events bound by name,
// rooms with their placed instances, and the list of events still pending.
#include "GameTable.h"
#include "SoundVoices.h"
#include "TrackerSongs.h"
#include "SpriteArt.h"
#include "SpriteText.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "ExtensionChunk.h"
#include "FontChunk.h"
#include "GameChunks.h"
#include "GameHeader.h"
#include "ImageWriter.h"
#include "ObjectChunk.h"
#include "PathChunk.h"
#include "RoomChunk.h"
#include "ScriptChunk.h"
#include "SequenceChunk.h"
#include "ShaderChunk.h"
#include "SoundChunk.h"
#include "SpriteChunk.h"
#include "TimelineChunk.h"

namespace gamedata {

namespace {

std::vector<int32_t> Ints(const Row& r, const char* key, char sep, std::vector<int32_t> fallback) {
    std::vector<int32_t> out;
    std::string text = r.get(key), part;
    if (text.empty()) return fallback;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(sep, start), text.size());
        out.push_back(std::atoi(text.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return out;
}

// A colour from the name when the row gives none, so every placeholder looks different.
uint32_t RowColour(const Row& r) {
    if (r.has("colour")) return uint32_t(std::strtoul(r.get("colour").c_str() + 1, nullptr, 16));
    uint32_t h = 2166136261u;
    for (char c : r.name) h = (h ^ uint8_t(c)) * 16777619u;
    return (h & 0x7F7F7F) | 0x404040;
}

// 0xRRGGBB to the page's 0xAABBGGRR.
uint32_t Pixel(uint32_t rgb) { return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); }
uint32_t Darker(uint32_t rgb) { return rgb >> 1 & 0x7F7F7F; }
// Each channel lightened on its own up to full: a sum over the whole colour carried a bright
// channel into the next (a bright red frame came out white, a bright green one purple).
uint32_t Lighter(uint32_t rgb, uint32_t by) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) out |= std::min<uint32_t>((rgb >> shift & 0xFF) + by, 0xFF) << shift;
    return out;
}

// The colour of a room's background layers while their pictures are placeholders.
constexpr uint32_t kPlaceholderSky = 0x2E5A8C;

// Frames go on one page in shelves, left to right, top to bottom, a pixel apart.
struct Page {
    static constexpr int32_t kWidth = 2048;
    int32_t height = 0, x = 0, y = 0, shelf = 0;
    std::vector<uint32_t> pixels;

    bool place(int32_t w, int32_t h, int32_t* px, int32_t* py) {
        if (w > kWidth) return false;
        if (x + w > kWidth) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        *px = x;
        *py = y;
        x += w + 1;
        shelf = std::max(shelf, h);
        if (y + h > height) {
            height = y + h;
            if (height > 8192) return false;
            pixels.resize(size_t(kWidth) * size_t(height), 0);
        }
        return true;
    }
    void set(int32_t px, int32_t py, uint32_t c) { pixels[size_t(py) * kWidth + size_t(px)] = c; }
};

// A sprite's precise mask, as the pixels solid in the row's mask shape inside its bounding box;
// empty when the row gives no shape.
struct ShapeMask {
    MaskShape shape = MaskShape::None;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool solid(int32_t x, int32_t y) const {
        return shape == MaskShape::None || MaskSolid(shape, x - left, y - top, right - left + 1, bottom - top + 1);
    }
};

// A frame drawn on its own before it has a place: identical frames (a sprite's frames past its
// eighth shade, sprites of one colour, size and shape) share one region of the page.
struct Frame {
    int32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    void set(int32_t x, int32_t y, uint32_t c) { pixels[size_t(y) * size_t(w) + size_t(x)] = c; }
    bool operator<(const Frame& o) const {
        return std::tie(w, h, pixels) < std::tie(o.w, o.h, o.pixels);
    }
};

// A flat colour per sprite (a shade lighter per frame), a one-pixel outline, the origin marked
// with a small cross in the outline's colour. A sprite with a mask shape shows the shape: the
// pixels outside it are transparent and the outline follows its edge.
Frame DrawFrame(int32_t w, int32_t h, uint32_t rgb, int32_t frame, int32_t ox, int32_t oy, const ShapeMask& mask) {
    Frame out{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0)};
    const uint32_t fill = Pixel(Lighter(rgb, 8 * (frame % 8))), edge = Pixel(Darker(rgb));
    auto in = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < w && y < h && mask.solid(x, y); };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (in(x, y)) out.set(x, y, in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1) ? fill : edge);
    // The cross inside the shape only: a shaped sprite shows nothing where nothing collides.
    for (int32_t d = -2; d <= 2; ++d) {
        if (in(ox + d, oy)) out.set(ox + d, oy, edge);
        if (in(ox, oy + d)) out.set(ox, oy + d, edge);
    }
    return out;
}

// A light's image: its brightness is in the colour channels (lights cut the darkness by their
// colour, not their alpha), opaque, with no outline or origin mark to cut lines into the light.
// flat: the colour throughout; radial: a soft falloff from the origin to black at the nearest
// edge's distance; rise: bright on the bottom row, black at the top.
Frame DrawLightFrame(const std::string& kind, int32_t w, int32_t h, uint32_t rgb, int32_t ox, int32_t oy) {
    Frame out{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0)};
    const double reach = std::max(1, std::min({ox, oy, w - ox, h - oy}));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            double f = 1;
            if (kind == "radial") {
                const double d = std::hypot(x + 0.5 - ox, y + 0.5 - oy) / reach;
                f = d >= 1 ? 0 : (1 - d) * (1 - d) * (1 + 2 * d);  // smooth at both ends
            } else if (kind == "rise") {
                f = (y + 1.0) / h;
            }
            auto channel = [&](int shift) { return uint32_t(std::lround((rgb >> shift & 255) * f)) << shift; };
            out.set(x, y, Pixel(channel(16) | channel(8) | channel(0)));
        }
    return out;
}

// A screen pass's image. vignette: frame 0 opaque, white in the middle darkening towards the
// corners (for multiplying over the scene), frame 1 the same darkening as black with alpha (for
// drawing plainly over it). lookup: colour tables, 16 slices of 16 x 16 side by side, red across
// a slice, green down it, blue by slice; frame 0 is the identity, each later one leans the colours
// a little towards a warm or cool tint of its own. fade: clear at the top, growing to white at the
// bottom in colour and alpha alike, so a mask taken away by subtraction fades both.
Frame DrawScreenFrame(const std::string& kind, int32_t w, int32_t h, int32_t frame) {
    Frame out{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0)};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (kind == "fade") {
                const double t = std::clamp((y + 0.5) / h * 1.25 - 0.15, 0.0, 1.0);
                const uint32_t v = uint32_t(std::lround(255 * t * t));
                out.set(x, y, v << 24 | v * 0x010101u);
            } else if (kind == "vignette") {
                const double dx = (x + 0.5) / w * 2 - 1, dy = (y + 0.5) / h * 2 - 1;
                const double d = std::min(1.0, std::hypot(dx, dy) / std::sqrt(2.0));
                const double dark = 0.75 * d * d * d;  // untouched in the middle, three quarters at the corners
                const uint32_t keep = uint32_t(std::lround(255 * (1 - dark)));
                out.set(x, y, frame == 0 ? Pixel(keep * 0x010101u) : uint32_t(std::lround(255 * dark)) << 24);
            } else {
                const int32_t slice = x / 16;
                const double in[3] = {(x % 16) / 15.0, (y % 16) / 15.0, slice / 15.0};
                const double tint[3] = {frame % 2 ? 1.0 : 0.85, 0.92, frame % 2 ? 0.8 : 1.0};
                const double lean = frame == 0 ? 0 : 0.15 + 0.02 * (frame % 5);
                uint32_t rgb = 0;
                for (int c = 0; c < 3; ++c) {
                    const double v = in[c] + (in[c] * tint[c] - in[c]) * lean * 2;
                    rgb = rgb << 8 | uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
                }
                out.set(x, y, Pixel(rgb));
            }
        }
    return out;
}

// Every distinct frame placed tallest first: shelves of like heights waste far less of the page
// than shelves in table order, where one tall frame makes a whole shelf tall.
bool PlaceFrames(const std::vector<const Frame*>& frames, const std::vector<const Row*>& firstRow, Page& page,
                 std::vector<std::pair<int32_t, int32_t>>* at, std::string* error) {
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a]->h > frames[b]->h; });
    at->assign(frames.size(), {0, 0});
    for (size_t i : order) {
        const Frame& f = *frames[i];
        int32_t px = 0, py = 0;
        if (!page.place(f.w, f.h, &px, &py)) {
            *error = firstRow[i]->file + ":" + std::to_string(firstRow[i]->line) + ": the texture page is full\n";
            return false;
        }
        for (int32_t y = 0; y < f.h; ++y)
            std::copy_n(f.pixels.begin() + long(y) * f.w, f.w, page.pixels.begin() + long(py + y) * Page::kWidth + px);
        (*at)[i] = {px, py};
    }
    return true;
}

// The font sprite texts are drawn in: bold reads best at a few pixels.
constexpr const char* kSpriteTextFont = "DejaVuSans-Bold.ttf";

}  // namespace

bool DrawSpriteFrames(const Row& r, const std::string& font_dir, std::vector<std::vector<uint32_t>>* frames,
                      std::string* error, const std::string& users) {
    const std::vector<int32_t> size = Ints(r, "size", 'x', {16, 16});
    const std::vector<int32_t> origin = Ints(r, "origin", ',', {0, 0});
    const std::vector<int32_t> bbox = Ints(r, "bbox", ',', {0, 0, size[0] - 1, size[1] - 1});
    const int32_t count = r.has("frames") ? std::atoi(r.get("frames").c_str()) : 1;
    const ShapeMask mask{MaskShapeOf(r.get("mask")), bbox[0], bbox[1], bbox[2], bbox[3]};
    // A glyph sheet's frames are clear but for the glyph; a key cap's name goes over its frame.
    frames->clear();
    std::vector<uint32_t> art;
    for (int32_t f = 0; f < count; ++f)
        frames->push_back(DrawSpriteArt(r, users, f, &art, nullptr) ? std::move(art)
                          : r.has("glyphs") ? std::vector<uint32_t>(size_t(size[0]) * size_t(size[1]), 0)
                          : r.has("screen") ? DrawScreenFrame(r.get("screen"), size[0], size[1], f).pixels
                          : r.has("light") ? DrawLightFrame(r.get("light"), size[0], size[1], RowColour(r), origin[0], origin[1]).pixels
                                           : DrawFrame(size[0], size[1], RowColour(r), f, origin[0], origin[1], mask).pixels);
    const std::vector<std::string> texts = FrameTexts(r);
    if (!texts.empty() && !DrawFrameTexts(font_dir + "/" + kSpriteTextFont, texts, size[0], size[1], RowColour(r),
                                          !r.has("glyphs"), frames, error)) {
        *error = r.file + ":" + std::to_string(r.line) + ": " + *error;
        return false;
    }
    return true;
}

namespace {

// A lookup table, and a picture a shader binds without its texture coordinates (page=alone), is
// read across the whole texture, so each of its frames sits alone on a page of its own (texture 1,
// 2, ... after the shared page).
bool AloneOnItsPage(const Row& r) { return r.get("screen") == "lookup" || r.get("page") == "alone"; }

// A glyph sheet's frame kept as the columns from its glyph's first ink to one clear column after
// its last (within the frame): the sprite draws the same, and a proportional sprite font made of
// it advances by the glyph's own width. A frame with no ink stays whole.
void CropToGlyph(const Frame& f, datafile::SpriteFrameEntry* e) {
    int32_t first = f.w, last = -1;
    for (int32_t y = 0; y < f.h; ++y)
        for (int32_t x = 0; x < f.w; ++x)
            if ((f.pixels[size_t(y) * size_t(f.w) + size_t(x)] >> 24) != 0) first = std::min(first, x), last = std::max(last, x);
    if (last < first) return;
    const uint16_t width = uint16_t(std::min(last + 2, f.w) - first);
    e->x = uint16_t(e->x + first);
    e->width = e->crop_width = width;
    e->x_offset = uint16_t(first);
}

bool DrawSprites(const Table& t, Page& page, std::vector<Frame>* alone, const std::string& font_dir,
                 std::vector<std::optional<datafile::SpriteEntry>>* out, std::string* error) {
    const std::vector<Row>& rows = t.rows("sprites");
    std::vector<std::optional<datafile::SpriteEntry>>& sprites = *out;
    sprites.assign(rows.empty() ? 0 : size_t(rows.back().index) + 1, std::nullopt);
    std::map<Frame, size_t> distinct;
    std::vector<const Frame*> frames;
    std::vector<const Row*> firstRow;
    std::vector<std::vector<size_t>> frameOf(sprites.size());  // per sprite, its frames' distinct entries
    std::vector<bool> glyphSheet(sprites.size(), false);  // a sprite font's sheet, one glyph a frame
    const std::vector<std::string> users = SpriteUsers(t);
    for (const Row& r : rows) {
        datafile::SpriteEntry s;
        s.name = r.name;
        const std::vector<int32_t> size = Ints(r, "size", 'x', {16, 16});
        const std::vector<int32_t> origin = Ints(r, "origin", ',', {0, 0});
        const std::vector<int32_t> bbox = Ints(r, "bbox", ',', {0, 0, size[0] - 1, size[1] - 1});
        s.width = size[0];
        s.height = size[1];
        s.origin_x = origin[0];
        s.origin_y = origin[1];
        s.bbox_left = bbox[0];
        s.bbox_top = bbox[1];
        s.bbox_right = bbox[2];
        s.bbox_bottom = bbox[3];
        // The game's image speeds count frames a step, so its sprites play per game frame.
        s.playback_speed = 1.0f;
        s.speed_type = 1;
        const int32_t count = r.has("frames") ? std::atoi(r.get("frames").c_str()) : 1;
        // A precise mask (one for every frame), from the row's shape inside the bounding box.
        const ShapeMask mask{MaskShapeOf(r.get("mask")), s.bbox_left, s.bbox_top, s.bbox_right, s.bbox_bottom};
        if (mask.shape != MaskShape::None) {
            std::vector<std::string> rows(size_t(s.height), std::string(size_t(s.width), '.'));
            for (int32_t y = 0; y < s.height; ++y)
                for (int32_t x = 0; x < s.width; ++x)
                    if (mask.solid(x, y)) rows[size_t(y)][size_t(x)] = '#';
            s.masks = {datafile::sprite_mask(rows, s.width)};
        }
        if (s.width > Page::kWidth) {
            *error = r.file + ":" + std::to_string(r.line) + ": the texture page is full\n";
            return false;
        }
        std::vector<std::vector<uint32_t>> pixels;
        if (!DrawSpriteFrames(r, font_dir, &pixels, error, users[size_t(r.index)])) return false;
        std::vector<Frame> drawn;
        for (std::vector<uint32_t>& p : pixels) drawn.push_back(Frame{s.width, s.height, std::move(p)});
        if (AloneOnItsPage(r)) {
            const uint16_t sw = uint16_t(s.width), sh = uint16_t(s.height);
            for (int32_t f = 0; f < count; ++f) {
                alone->push_back(std::move(drawn[size_t(f)]));
                s.frames.push_back({0, 0, sw, sh, 0, 0, sw, sh, sw, sh, int16_t(alone->size())});
            }
            sprites[size_t(r.index)] = s;
            continue;
        }
        for (int32_t f = 0; f < count; ++f) {
            auto [it, added] = distinct.emplace(std::move(drawn[size_t(f)]), frames.size());
            if (added) {
                frames.push_back(&it->first);
                firstRow.push_back(&r);
            }
            frameOf[size_t(r.index)].push_back(it->second);
        }
        sprites[size_t(r.index)] = s;
        glyphSheet[size_t(r.index)] = r.has("glyphs");
    }
    std::vector<std::pair<int32_t, int32_t>> at;
    if (!PlaceFrames(frames, firstRow, page, &at, error)) return false;
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (!sprites[i]) continue;
        const uint16_t sw = uint16_t(sprites[i]->width), sh = uint16_t(sprites[i]->height);
        for (size_t f : frameOf[i]) {
            datafile::SpriteFrameEntry e{uint16_t(at[f].first), uint16_t(at[f].second), sw, sh, 0, 0, sw, sh, sw, sh, 0};
            if (glyphSheet[i]) CropToGlyph(*frames[f], &e);
            sprites[i]->frames.push_back(e);
        }
    }
    return true;
}

// Glyphs rendered from the font file at the row's size, white with the coverage as alpha, each
// in a cell of the line's height with the baseline at the ascender.
bool DrawFont(const Row& r, const std::string& font_dir, FT_Library library, Page& page, datafile::FontEntry* font,
              std::string* error) {
    const std::string where = r.file + ":" + std::to_string(r.line) + ": ";
    const std::string path = font_dir + "/" + r.get("file", "DejaVuSans.ttf");
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        *error = where + "cannot read the font " + path + "\n";
        return false;
    }
    const int32_t size = std::atoi(r.get("size", "12").c_str());
    const std::vector<int32_t> range = Ints(r, "range", ',', {32, 127});
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    const int32_t ascender = int32_t(face->size->metrics.ascender >> 6);
    const int32_t height = std::max<int32_t>(1, int32_t((face->size->metrics.ascender - face->size->metrics.descender) >> 6));
    font->name = r.name;
    font->display_name = face->family_name ? face->family_name : r.name;
    font->size = float(size);
    font->first = uint32_t(range[0]) | (1u + 1u) << 24;  // anti-aliased
    font->last = range[1];
    font->texture_page = 0;  // glyph positions are on the whole page
    font->ascender = ascender;
    font->line_height = height;
    bool ok = true;
    for (int32_t ch = range[0]; ch <= range[1] && ok; ++ch) {
        if (FT_Get_Char_Index(face, FT_ULong(ch)) == 0 || FT_Load_Char(face, FT_ULong(ch), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        // A blank glyph (the space) is as wide as its advance, as text layout measures it.
        const int32_t advance = int32_t(g->advance.x >> 6);
        const int32_t w = std::max<int32_t>(1, g->bitmap.width > 0 ? int32_t(g->bitmap.width) : advance);
        int32_t px = 0, py = 0;
        if (!page.place(w, height, &px, &py)) {
            *error = where + "the texture page is full\n";
            ok = false;
            break;
        }
        for (int32_t y = 0; y < int32_t(g->bitmap.rows); ++y) {
            const int32_t cy = ascender - g->bitmap_top + y;
            if (cy < 0 || cy >= height) continue;
            for (int32_t x = 0; x < int32_t(g->bitmap.width); ++x) {
                const uint8_t a = g->bitmap.buffer[y * g->bitmap.pitch + x];
                page.set(px + x, py + cy, uint32_t(a) << 24 | 0xFFFFFF);
            }
        }
        datafile::FontGlyphEntry glyph;
        glyph.ch = uint16_t(ch);
        glyph.x = int16_t(px);
        glyph.y = int16_t(py);
        glyph.w = int16_t(w);
        glyph.h = int16_t(height);
        glyph.shift = int16_t(advance);
        glyph.offset = int16_t(g->bitmap_left);
        font->glyphs.push_back(glyph);
    }
    FT_Done_Face(face);
    return ok;
}

// The indices below the last row that no row has: the writer leaves those slots empty and
// takes one entry per row, in index order.
std::vector<uint32_t> Gaps(const std::vector<Row>& rows) {
    std::vector<uint32_t> skip;
    uint32_t next = 0;
    for (const Row& r : rows) {
        for (; next < uint32_t(r.index); ++next) skip.push_back(next);
        next = uint32_t(r.index) + 1;
    }
    return skip;
}

bool DrawFonts(const Table& t, const std::string& font_dir, Page& page, std::vector<datafile::FontEntry>* fonts,
               std::string* error) {
    if (t.rows("fonts").empty()) return true;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        *error = "fonts.txt: the font renderer does not start\n";
        return false;
    }
    bool ok = true;
    for (const Row& r : t.rows("fonts")) {
        fonts->emplace_back();
        if (!(ok = DrawFont(r, font_dir, library, page, &fonts->back(), error))) break;
    }
    FT_Done_FreeType(library);
    return ok;
}

}  // namespace

// The sprites and fonts as drawn: their records, the page every other sprite frame and glyph lies
// on, then the pages of the frames that sit alone, encoded.
struct DrawnArt {
    std::vector<std::optional<datafile::SpriteEntry>> sprites;
    datafile::TexturePage whole;
    std::vector<datafile::Texture> textures;
    std::vector<datafile::FontEntry> fonts;
};

// The sounds as synthesised: their records and audio.
struct SynthesisedSounds {
    std::vector<std::optional<datafile::SoundEntry>> sounds;
    std::vector<std::optional<std::vector<uint8_t>>> audio;
};

// Each kept with the rows and settings it was made from; a file of other rows makes its own.
struct WriteCache {
    struct ArtOf {
        std::vector<Row> sprites, fonts;
        std::string font_dir;
        DrawnArt art;
    };
    struct SoundsOf {
        std::vector<Row> rows;
        bool ogg = false;
        SynthesisedSounds sounds;
    };
    std::optional<ArtOf> art;
    std::optional<SoundsOf> sounds;
};

std::shared_ptr<WriteCache> MakeWriteCache() { return std::make_shared<WriteCache>(); }

namespace {

bool SameRows(const std::vector<Row>& a, const std::vector<Row>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Row& x, const Row& y) {
        return x.index == y.index && x.line == y.line && x.name == y.name && x.file == y.file && x.props == y.props;
    });
}

bool DrawArt(const Table& t, const std::string& font_dir, DrawnArt* art, std::string* error) {
    Page page;
    std::vector<Frame> alone;
    if (!DrawSprites(t, page, &alone, font_dir, &art->sprites, error) || !DrawFonts(t, font_dir, page, &art->fonts, error))
        return false;
    const int16_t height = int16_t(std::max(page.height, 1));
    if (page.pixels.empty()) page.pixels.assign(Page::kWidth, 0);
    art->whole = {0, int16_t(Page::kWidth), height, 0, 0, uint16_t(Page::kWidth), uint16_t(height),
                  0, 0, uint16_t(Page::kWidth), uint16_t(height)};
    datafile::Texture texture;
    texture.width = int16_t(Page::kWidth);
    texture.height = height;
    texture.image = datafile::encode_png(page.pixels, Page::kWidth, height);
    art->textures = {texture};
    for (const Frame& f : alone) {
        datafile::Texture own;
        own.width = int16_t(f.w);
        own.height = int16_t(f.h);
        own.image = datafile::encode_png(f.pixels, f.w, f.h);
        art->textures.push_back(std::move(own));
    }
    return true;
}

// The art of the table's sprite and font rows: the cache's when it was drawn from the same rows.
const DrawnArt* ArtOf(const Table& t, const std::string& font_dir, WriteCache* cache, DrawnArt* own, std::string* error) {
    if (cache && cache->art && SameRows(cache->art->sprites, t.rows("sprites")) &&
        SameRows(cache->art->fonts, t.rows("fonts")) && cache->art->font_dir == font_dir)
        return &cache->art->art;
    if (!DrawArt(t, font_dir, own, error)) return nullptr;
    if (!cache) return own;
    cache->art = WriteCache::ArtOf{t.rows("sprites"), t.rows("fonts"), font_dir, std::move(*own)};
    return &cache->art->art;
}

void WriteArt(const Table& t, datafile::DataFileWriter& w, const DrawnArt& art, int32_t version, bool fonts) {
    datafile::write_sprites(w, art.sprites, true);
    datafile::Chunk& pages = datafile::write_texture_pages(w, {art.whole});
    datafile::write_textures(w, art.textures);
    // In the header's layout: the loader reads the records by the header's version.
    if (fonts) datafile::write_fonts(w, art.fonts, &pages, 1, version, Gaps(t.rows("fonts")));
    else datafile::write_fonts(w, {}, &pages, 1, version, {});
}

constexpr uint32_t kSoundRate = 22050;

// A tone (a sine at the row's pitch) or a noise burst, with a short fade at both ends: 16-bit
// mono samples.
std::vector<int16_t> Synthesise(const Row& r, uint32_t seed, uint32_t rate = kSoundRate) {
    const double length = r.has("length") ? std::atof(r.get("length").c_str()) : 0.25;
    const double pitch = r.has("pitch") ? std::atof(r.get("pitch").c_str()) : 440.0;
    std::vector<int16_t> voiced;
    if (r.has("voice") && SynthesiseVoice(r.get("voice"), length, rate, seed, &voiced, r.has("pitch") ? pitch : 0))
        return voiced;
    // The loop's start and end in 44.1 kHz samples, as the game gives them, at the row's own rate.
    const std::vector<int32_t> loop = Ints(r, "loop", ',', {0, 0});
    const auto at = [&](size_t i) { return uint32_t(std::llround(i < loop.size() ? loop[i] * double(rate) / 44100.0 : 0)); };
    if (r.has("tune") && SynthesiseTune(r.get("tune"), length, at(0), at(1), rate, seed, &voiced)) return voiced;
    const bool noise = r.get("kind") == "noise";
    const uint32_t count = std::max<uint32_t>(1, uint32_t(length * rate));
    std::mt19937 rng(seed);
    std::vector<int16_t> samples(count);
    for (uint32_t i = 0; i < count; ++i) {
        const double fade = std::min({1.0, i / 200.0, (count - i) / 200.0});
        const double v = noise ? (double(rng() % 2001) / 1000.0 - 1.0) : std::sin(6.283185307179586 * pitch * i / rate);
        samples[i] = int16_t(std::lround(v * fade * 12000.0));
    }
    return samples;
}

std::vector<uint8_t> Wav(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    for (int16_t s : samples) {
        bytes.push_back(uint8_t(uint16_t(s) & 0xFF));
        bytes.push_back(uint8_t(uint16_t(s) >> 8));
    }
    datafile::WavLayout layout;
    layout.rate = kSoundRate;
    return datafile::make_wav(layout, bytes);
}

void SynthesiseSounds(const Table& t, const OggEncoder& encode_ogg, SynthesisedSounds* out) {
    std::vector<Row> rows;
    for (const Row& r : t.rows("sounds"))
        if (!r.has("music")) rows.push_back(r);
    std::vector<std::optional<datafile::SoundEntry>>& sounds = out->sounds;
    std::vector<std::optional<std::vector<uint8_t>>>& audio = out->audio;
    sounds.assign(rows.empty() ? 0 : size_t(rows.back().index) + 1, std::nullopt);
    audio.clear();
    for (const Row& r : rows) {
        datafile::SoundEntry s;
        const std::vector<int16_t> samples = Synthesise(r, uint32_t(r.index));
        s.file_name = r.name + (encode_ogg ? ".ogg" : ".wav");
        s.flags = encode_ogg ? 103 : 0;
        s.audio_index = uint32_t(audio.size());
        audio.push_back(encode_ogg ? encode_ogg(samples, kSoundRate) : Wav(samples));
        sounds[size_t(r.index)] = s;
    }
    // The runner gives each entry present the next index: an index without a row gets a stand-in,
    // so that every row keeps its own index. A stand-in has no audio (an index past the audio
    // entries), so it costs a start-up no device buffer, and a name short enough to need no
    // allocation of its own: there are thousands of them.
    for (size_t i = 0; i < sounds.size(); ++i) {
        if (sounds[i]) continue;
        datafile::SoundEntry s;
        s.file_name = "_" + std::to_string(i) + ".wav";
        s.audio_index = UINT32_MAX;
        sounds[i] = s;
    }
}

void WriteSounds(const Table& t, datafile::DataFileWriter& w, const OggEncoder& encode_ogg, WriteCache* cache) {
    SynthesisedSounds own;
    const SynthesisedSounds* made = &own;
    if (cache && cache->sounds && cache->sounds->ogg == bool(encode_ogg) && SameRows(cache->sounds->rows, t.rows("sounds")))
        made = &cache->sounds->sounds;
    else {
        SynthesiseSounds(t, encode_ogg, &own);
        if (cache) {
            cache->sounds = WriteCache::SoundsOf{t.rows("sounds"), bool(encode_ogg), std::move(own)};
            made = &cache->sounds->sounds;
        }
    }
    datafile::write_sounds(w, made->sounds);
    datafile::write_audio_groups(w, {"audiogroup_default"});
    datafile::write_audio_data(w, made->audio);
}

// Indices by name, the first entry of a name kept (as the scans they replace found it). The names
// are views: the list or table they come from outlives the index.
class NameAt {
public:
    // The compiled functions' code indices: each name's place in the list.
    explicit NameAt(const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i) add(names[i], int32_t(i));
    }
    // The rows' asset indices.
    explicit NameAt(const std::vector<Row>& rows) {
        for (const Row& r : rows) add(r.name, r.index);
    }
    int32_t find(std::string_view name) const {
        const auto it = at_.find(name);
        return it == at_.end() ? -1 : it->second;
    }

private:
    void add(std::string_view name, int32_t index) { at_.emplace(name, index); }
    std::unordered_map<std::string_view, int32_t> at_;
};

// The code index of a compiled function, or -1 with its name added to the pending list.
int32_t Bind(const NameAt& compiled, const std::string& function, std::vector<std::string>* pending) {
    const int32_t at = compiled.find(function);
    if (at < 0) pending->push_back(function);
    return at;
}

// The global scripts in the order they run: the generated start-up bodies, then each script
// asset's body. A body or an asset's function not compiled yet is pending, and its body is left
// out of the list.
std::vector<uint32_t> GlobalScripts(const Table& t, const NameAt& compiled,
                                    std::vector<std::string>* pending) {
    std::vector<uint32_t> list;
    auto add = [&](const std::string& function) {
        if (const int32_t at = Bind(compiled, function, pending); at >= 0) list.push_back(uint32_t(at));
    };
    for (const Row& r : t.rows("globals")) add(r.name);
    for (const Row& r : t.rows("scripts")) {
        if (DeclaresFunction(r)) Bind(compiled, "txl_Script_" + r.get("function", r.name), pending);
        add("txl_GlobalScript_" + r.name);
    }
    return list;
}

void WriteObjects(const Table& t, const NameAt& compiled, datafile::DataFileWriter& w,
                  int32_t version, std::vector<std::string>* pending) {
    const std::vector<Row>& rows = t.rows("objects");
    std::vector<std::optional<datafile::ObjectEntry>> objects(rows.empty() ? 0 : size_t(rows.back().index) + 1);
    auto ref = [&](const Row& r, const char* key, const char* kind) {
        return r.has(key) && r.get(key) != "-" ? t.find(kind, r.get(key)) : -1;
    };
    for (const Row& r : rows) {
        datafile::ObjectEntry o;
        o.name = r.name;
        o.parent = ref(r, "parent", "objects");
        o.sprite = ref(r, "sprite", "sprites");
        o.mask = ref(r, "mask", "sprites");
        o.depth = std::atoi(r.get("depth", "0").c_str());
        o.visible = r.get("visible", "1") == "1";
        o.solid = r.get("solid", "0") == "1";
        o.persistent = r.get("persistent", "0") == "1";
        // A pending event is left out of its object, so that its parent's event (or none) runs in
        // its place until its function is written: a child's own events that are still to come never
        // switch off what it inherits.
        for (const EventRef& e : ObjectEvents(t, r))
            if (const int32_t code = Bind(compiled, e.function, pending); code >= 0)
                o.events.push_back({e.type, e.subevent, code, false});
        objects[size_t(r.index)] = o;
    }
    datafile::write_objects(w, objects, version);
}

// The layouts' looks (the sprites their keys draw at their cells) lie on an asset layer of their
// own, behind the instances and before the room's backgrounds (100 deeper a place).
constexpr const char* kLooksLayer = "Layout_Looks";
constexpr int32_t kLooksDepth = 50;

void WriteRooms(const Table& t, const NameAt& compiled, datafile::DataFileWriter& w,
                std::vector<std::string>* pending) {
    const std::vector<Row>& rows = t.rows("rooms");
    std::vector<std::optional<datafile::RoomEntry>> rooms(rows.empty() ? 0 : size_t(rows.back().index) + 1);
    // A look's tile is its sprite's whole frame.
    std::map<int32_t, std::pair<int32_t, int32_t>> lookSizes;
    for (const Row& sprite : t.rows("sprites")) {
        const std::vector<int32_t> size = Ints(sprite, "size", 'x', {16, 16});
        lookSizes[sprite.index] = {size[0], size[1]};
    }
    // A look with an under= sprite draws that one where the same look covers it (the ground's
    // grass edge on the top row only).
    std::map<int32_t, std::string> under;
    for (const Row& sprite : t.rows("sprites"))
        if (sprite.has("under")) under[sprite.index] = sprite.get("under");
    // The sprites and objects instances name, by name.
    const NameAt spriteAt(t.rows("sprites")), objectAt(t.rows("objects"));
    // Each room's instances in table order, gathered once rather than searched for every room.
    std::map<std::string, std::vector<const Row*>, std::less<>> placedIn;
    for (const Row& i : t.rows("instances")) placedIn[i.get("room")].push_back(&i);
    static const std::vector<const Row*> kNone;
    for (const Row& r : rows) {
        datafile::RoomEntry room;
        room.name = r.name;
        room.caption = r.get("caption");
        const std::vector<int32_t> size = Ints(r, "size", 'x', {1024, 576});
        room.width = size[0];
        room.height = size[1];
        room.speed = std::atoi(r.get("speed", "60").c_str());
        room.persistent = r.get("persistent", "0") == "1";
        if (r.has("creation")) room.creation_code = Bind(compiled, r.get("creation"), pending);
        if (r.has("colour")) room.background_colour = Pixel(RowColour(r)) & 0xFFFFFF;  // rooms keep 0xBBGGRR
        room.format_version = 2;
        datafile::LayerEntry layer, looks;
        layer.name = "Instances";
        layer.id = 1;
        looks.name = kLooksLayer;
        looks.type = datafile::LAYER_ASSETS;
        looks.depth = kLooksDepth;
        // Instances placed on another instances layer of the room than "Instances", by its name.
        std::vector<std::pair<std::string, int32_t>> onLayer;
        const auto placed = placedIn.find(r.name);
        for (const Row* placedRow : placed == placedIn.end() ? kNone : placed->second) {
            const Row& i = *placedRow;
            const std::vector<int32_t> at = Ints(i, "at", ',', {0, 0});
            if (i.has("look")) {
                datafile::LayerAssetEntry& tile = looks.tiles.emplace_back();
                tile.asset = spriteAt.find(i.get("look"));
                tile.x = at[0];
                tile.y = at[1];
                const auto size = lookSizes.find(tile.asset);
                if (size != lookSizes.end()) tile.width = size->second.first, tile.height = size->second.second;
                // A cell that only draws places no instance.
                if (i.get("object") == "-" && !i.has("creation") && !i.has("precreation")) continue;
            }
            datafile::PlacedInstance p;
            p.x = at[0];
            p.y = at[1];
            p.object = objectAt.find(i.get("object"));
            p.id = 100001u + uint32_t(i.index);
            if (i.has("precreation")) p.pre_creation_code = Bind(compiled, i.get("precreation"), pending);
            if (i.has("creation")) p.creation_code = Bind(compiled, i.get("creation"), pending);
            room.instances.push_back(p);
            // An instance whose object is not known yet (object=-) holds its code entries only:
            // the loader places nothing for it, so no layer element waits for it either.
            if (p.object >= 0 && i.has("layer")) onLayer.emplace_back(i.get("layer"), int32_t(p.id));
            else if (p.object >= 0) layer.instance_ids.push_back(int32_t(p.id));
        }
        room.layers = {layer};
        if (!under.empty()) {
            std::set<std::tuple<int32_t, int32_t, int32_t>> at;
            for (const datafile::LayerAssetEntry& tile : looks.tiles) at.insert({tile.asset, tile.x, tile.y});
            for (datafile::LayerAssetEntry& tile : looks.tiles) {
                const auto lower = under.find(tile.asset);
                if (lower != under.end() && at.count({tile.asset, tile.x, tile.y - tile.height}))
                    tile.asset = spriteAt.find(lower->second);
            }
        }
        if (!looks.tiles.empty()) {
            looks.id = int32_t(room.layers.size()) + 1;
            room.layers.push_back(std::move(looks));
        }
        std::vector<LayerRef> extra;
        if (ParseLayers(r.get("layers"), &extra))
            for (const LayerRef& l : extra) {
                datafile::LayerEntry& e = room.layers.emplace_back();
                e.name = l.name;
                e.id = int32_t(room.layers.size());
                e.depth = l.depth;
                e.type = l.kind == "background" ? datafile::LAYER_BACKGROUND
                         : l.kind == "assets"   ? datafile::LAYER_ASSETS
                         : l.kind == "effect"   ? datafile::LAYER_EFFECT
                                                : datafile::LAYER_INSTANCES;
                // A background without its picture yet fills the screen with its colour: a sky
                // dark enough that the white text standing on it reads, not a white page.
                if (e.type == datafile::LAYER_BACKGROUND) e.background.colour = Pixel(kPlaceholderSky);
            }
        for (const auto& [name, id] : onLayer)
            for (datafile::LayerEntry& e : room.layers)
                if (e.name == name && e.type == datafile::LAYER_INSTANCES) e.instance_ids.push_back(id);
        std::vector<RoomBackdrop> backs;
        if (ParseBackdrops(r.get("backs"), &backs)) {
            // A room with backdrops shows them through its other background layers: no plain
            // sky colour over the farther ones.
            for (datafile::LayerEntry& e : room.layers)
                if (e.type == datafile::LAYER_BACKGROUND) e.background.visible = false;
            for (const RoomBackdrop& b : backs)
                for (datafile::LayerEntry& e : room.layers)
                    if (e.name == b.layer && e.type == datafile::LAYER_BACKGROUND) {
                        e.background.sprite = spriteAt.find(b.sprite);
                        e.background.colour = 0xFFFFFFFF;
                        e.background.htiled = !b.stretch;
                        e.background.stretch = b.stretch;
                        e.background.visible = true;
                    }
        }
        std::vector<LayerEffectRef> effects;
        if (ParseLayerEffects(r.get("fx"), &effects))
            for (const LayerEffectRef& fx : effects)
                for (datafile::LayerEntry& e : room.layers) {
                    if (e.name != fx.layer) continue;
                    e.effect_type = fx.effect;
                    for (const LayerEffectRef::Param& p : fx.params) e.params.push_back({p.kind, p.name, p.value});
                }
        // Every room has view 0, and so a camera: the game's code places its boxes by that camera
        // in any room. Without `view=` it stays off and shows the whole room.
        std::vector<int32_t> view = Ints(r, "view", ',', {});
        if (view.size() == 4) view.insert(view.end(), {0, 0, view[2], view[3]});  // the port: the view's size
        datafile::RoomViewEntry v;
        if (view.size() == 8) {
            room.flags |= 1;  // views enabled
            v.enabled = true;
        } else {
            view = {0, 0, room.width, room.height, 0, 0, room.width, room.height};
        }
        v.view_x = view[0], v.view_y = view[1], v.view_w = view[2], v.view_h = view[3];
        v.port_x = view[4], v.port_y = view[5], v.port_w = view[6], v.port_h = view[7];
        room.views = {v};
        rooms[size_t(r.index)] = room;
    }
    datafile::write_rooms(w, rooms);
}

void WritePaths(const Table& t, datafile::DataFileWriter& w) {
    std::vector<datafile::PathEntry> paths;
    for (const Row& r : t.rows("paths")) {
        datafile::PathEntry& p = paths.emplace_back();
        p.name = r.name;
        p.kind = r.get("smooth", "0") == "1" ? 1 : 0;
        p.closed = r.get("closed", "0") == "1" ? 1 : 0;
        p.precision = std::atoi(r.get("precision", "4").c_str());
        std::vector<PathPoint> points;
        if (!ParsePathPoints(r.get("points"), &points)) points = {{0, 0, 100}, {64, 0, 100}};  // a placeholder line
        for (const PathPoint& at : points) p.points.push_back({at.x, at.y, at.speed});
    }
    datafile::write_paths(w, paths, Gaps(t.rows("paths")));
}

// Every shader is a placeholder until its text is written: the vertex colour times the texture,
// through the engine's matrix block.
datafile::ShaderEntry PlaceholderShader(const std::string& name) {
    datafile::ShaderEntry e;
    e.name = name;
    e.vertex.source =
        "#version 450 core\n"
        "layout(std140, row_major, binding = 0) uniform VsGlobals { mat4 tx_Matrices[5]; };\n"
        "in vec3 in_POSITION0;\nin vec4 in_COLOR0;\nin vec2 in_TEXCOORD0;\n"
        "layout(location = 0) out vec4 v_colour;\nlayout(location = 1) out vec2 v_uv;\n"
        "out gl_PerVertex { vec4 gl_Position; };\n"
        "void main() { gl_Position = vec4(in_POSITION0, 1.0) * tx_Matrices[4]; v_colour = in_COLOR0; v_uv = in_TEXCOORD0; }\n";
    e.vertex.buffers = {{"VsGlobals", 0, 320}};
    e.vertex.variables = {{"tx_Matrices", 0, 0, 320, 3, 4, 4, 5}};
    e.vertex.inputs = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
    e.pixel.source =
        "#version 450 core\n"
        "layout(binding = 0) uniform sampler2D tx_BaseTexture;\n"
        "layout(location = 0) in vec4 v_colour;\nlayout(location = 1) in vec2 v_uv;\n"
        "layout(location = 0) out vec4 o_colour;\n"
        "void main() { o_colour = v_colour * texture(tx_BaseTexture, v_uv); }\n";
    e.pixel.samplers = {{"tx_BaseTexture", 0}};
    e.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
    return e;
}

bool ReadText(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteShaders(const Table& t, datafile::DataFileWriter& w, const std::string& shader_dir, std::string* error) {
    // The shader reader numbers the entries it reads and passes over empty slots, so a gap is
    // filled with an unused placeholder: every row keeps its index.
    std::vector<datafile::ShaderEntry> shaders;
    for (const Row& r : t.rows("shaders")) {
        while (shaders.size() < size_t(r.index)) shaders.push_back(PlaceholderShader("__unused_shader_" + std::to_string(shaders.size())));
        if (!r.has("vertex") && !r.has("pixel")) {
            shaders.push_back(PlaceholderShader(r.name));
            continue;
        }
        std::string vertex, pixel;
        for (auto [key, text] : {std::pair{"vertex", &vertex}, std::pair{"pixel", &pixel}})
            if (!ReadText(shader_dir + "/" + r.get(key), text)) {
                *error = r.file + ":" + std::to_string(r.line) + ": the " + key + " stage " + r.get(key) + " cannot be read\n";
                return false;
            }
        if (!ShaderFromText(r.name, vertex, pixel, &shaders.emplace_back(), error)) return false;
    }
    datafile::write_shaders(w, shaders);
    return true;
}

// Each moment binds by name to its compiled function, or is pending like an object event.
void WriteTimelines(const Table& t, const NameAt& compiled, datafile::DataFileWriter& w,
                    std::vector<std::string>* pending) {
    const std::vector<Row>& rows = t.rows("timelines");
    std::vector<std::optional<datafile::TimelineEntry>> timelines(rows.empty() ? 0 : size_t(rows.back().index) + 1);
    for (const Row& r : rows) {
        datafile::TimelineEntry tl;
        tl.name = r.name;
        std::vector<int32_t> moments;
        if (ParseMoments(r.get("moments"), &moments))
            for (size_t n = 0; n < moments.size(); ++n)
                tl.moments.push_back({moments[n], Bind(compiled, MomentFunction(r.name, n), pending)});
        timelines[size_t(r.index)] = tl;
    }
    datafile::write_timelines(w, timelines);
}

// A sequence with its length and speed and one moment keyframe per moment, naming its script
// function: the runner binds it by name at start-up, so a function not compiled yet (already
// pending through its script asset) leaves the moment unbound.
void WriteSequences(const Table& t, datafile::DataFileWriter& w) {
    const std::vector<Row>& rows = t.rows("sequences");
    if (rows.empty()) return;
    std::vector<std::optional<datafile::SequenceEntry>> sequences(size_t(rows.back().index) + 1);
    for (const Row& r : rows) {
        datafile::SequenceEntry s;
        s.name = r.name;
        s.length = float(std::atoi(r.get("length", "60").c_str()));
        s.speed = float(std::atoi(r.get("speed", "60").c_str()));
        std::vector<SequenceMoment> calls;
        if (ParseSequenceMoments(r.get("moments"), &calls))
            for (const SequenceMoment& m : calls) {
                datafile::SequenceKeyframeEntry& key = s.moments.emplace_back();
                key.time = float(m.step);
                key.channels.push_back({0, {datafile::SequenceValue::I(1), datafile::SequenceValue::S(m.function)}});
            }
        sequences[size_t(r.index)] = std::move(s);
    }
    datafile::write_sequences(w, sequences);
}

// One package per library file: a row's args are its argument kinds in order ('s' a text, 'n'
// a number, '-' none), its result 's' or 'n'.
void WriteExtensions(const Table& t, datafile::DataFileWriter& w) {
    if (t.rows("extensions").empty()) return;
    std::vector<std::optional<datafile::ExtensionPackage>> packages;
    std::map<std::string, size_t> byFile;
    for (const Row& r : t.rows("extensions")) {
        const std::string file = r.get("file");
        auto [it, added] = byFile.emplace(file, packages.size());
        if (added) {
            datafile::ExtensionPackage p;
            p.name = file.substr(0, file.find('.'));
            p.files.push_back(datafile::ExtensionFile{file, "", "", 1, {}});
            packages.push_back(std::move(p));
        }
        datafile::ExtensionFunction f;
        f.name = f.external_name = r.name;
        f.id = r.index;
        f.return_kind = r.get("result", "n") == "s" ? 1 : 2;
        for (char c : r.get("args", "-"))
            if (c == 's' || c == 'n') f.arg_kinds.push_back(c == 's' ? 1 : 2);
        packages[it->second]->files[0]->functions.push_back(std::move(f));
    }
    datafile::write_extensions(w, packages);
}

// A layer effect type as the runner reads it: its kind (filter or effect) and its parameters,
// `params=NAME:TYPE:ELEMENTS:DEFAULT,...;...` (TYPE float, int or bool), written as the
// description the type is parsed from. Rows are numbered from 0 without gaps.
bool WriteEffects(const Table& t, datafile::DataFileWriter& w, std::string* error) {
    if (t.rows("effects").empty()) return true;
    std::vector<datafile::EffectDescription> effects;
    for (const Row& r : t.rows("effects")) {
        const std::string where = r.file + ":" + std::to_string(r.line) + ": ";
        if (r.index != int32_t(effects.size())) {
            *error = where + "effect " + r.name + " is not numbered next (" + std::to_string(effects.size()) + ")\n";
            return false;
        }
        const std::string type = r.get("type", "filter");
        if (type != "filter" && type != "effect") {
            *error = where + "effect type " + type + " is neither filter nor effect\n";
            return false;
        }
        std::string json = "{\"name\": \"" + r.name + "\", \"type\": \"" + type + "\", \"parameters\": [";
        std::stringstream params(r.get("params"));
        std::string param;
        for (bool first = true; std::getline(params, param, ';'); first = false) {
            std::vector<std::string> parts;
            std::stringstream fields(param);
            for (std::string f; std::getline(fields, f, ':');) parts.push_back(f);
            const bool known = parts.size() == 4 && (parts[1] == "float" || parts[1] == "int" || parts[1] == "bool") &&
                               !parts[2].empty() && parts[2].find_first_not_of("0123456789") == std::string::npos &&
                               !parts[3].empty() && parts[3].find_first_not_of("0123456789.,-e") == std::string::npos;
            if (!known) {
                *error = where + "effect parameter " + param + " is not NAME:float|int|bool:ELEMENTS:DEFAULT,...\n";
                return false;
            }
            json += std::string(first ? "" : ", ") + "{\"name\": \"" + parts[0] + "\", \"type\": \"" + parts[1] +
                    "\", \"elements\": " + parts[2] + ", \"defaults\": [" + parts[3] + "]}";
        }
        effects.push_back({r.name, json + "]}"});
    }
    datafile::write_effect_types(w, effects);
    return true;
}

}  // namespace

bool WriteMusic(const Table& table, const std::string& folder, const OggEncoder& encode_ogg, std::string* error,
                const std::string& written) {
    struct Track {
        const Row* row;
        std::filesystem::path path;
        std::vector<uint8_t> ogg;
    };
    std::vector<Track> tracks;
    for (const Row& r : table.rows("sounds")) {
        if (!r.has("music")) continue;
        const std::filesystem::path track = std::filesystem::path(r.get("folder", "Music")) / r.get("music");
        const std::filesystem::path path = std::filesystem::path(folder) / track;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!written.empty()) {
            const std::filesystem::path source = std::filesystem::path(written) / track;
            if (std::filesystem::is_regular_file(source, ec)) {
                if (std::filesystem::equivalent(source, path, ec)) continue;  // its own folder
                if (std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing, ec))
                    continue;
                *error = path.string() + ": the music could not be copied from " + source.string() + "\n";
                return false;
            }
        }
        tracks.push_back({&r, path, {}});
    }
    // At the tracks' rate their encoding is most of the tool's run, which every build waits for:
    // the tracks are encoded side by side, the longest taken first, each on its own.
    const auto length = [](const Track& t) { return std::atof(t.row->get("length", "0").c_str()); };
    std::stable_sort(tracks.begin(), tracks.end(), [&](const Track& a, const Track& b) { return length(a) > length(b); });
    std::atomic<size_t> next{0};
    const auto encode = [&] {
        for (size_t i; (i = next++) < tracks.size();) {
            const Row& r = *tracks[i].row;
            const uint32_t rate = r.has("rate") ? uint32_t(std::atoi(r.get("rate").c_str())) : kSoundRate;
            std::string ignored;  // the table's check named every song
            if (IsTrackerModuleName(r.get("music"))) WriteTrackerSong(r.get("song"), r.get("music"), &tracks[i].ogg, &ignored);
            else if (encode_ogg) tracks[i].ogg = encode_ogg(Synthesise(r, uint32_t(r.index), rate), rate);
        }
    };
    std::vector<std::thread> workers;
    const size_t helpers = std::min<size_t>({tracks.size(), std::max(1u, std::thread::hardware_concurrency()), 4});
    for (size_t k = 1; k < helpers; ++k) workers.emplace_back(encode);
    encode();
    for (std::thread& w : workers) w.join();
    for (const Track& t : tracks) {
        std::ofstream out(t.path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(t.ogg.data()), std::streamsize(t.ogg.size()));
        if (t.ogg.empty() || !out) {
            *error = t.path.string() + ": the music could not be written\n";
            return false;
        }
    }
    return true;
}

bool WriteGame(const Table& table, const std::vector<std::string>& compiled, datafile::DataFileWriter& w,
               std::vector<std::string>* pending, std::string* error, const WriteOptions& options) {
    // Font glyph records are read in place, as 16-bit fields: every chunk starts 4-aligned.
    w.align_chunks(4);
    pending->clear();
    error->clear();
    if (table.rows("rooms").empty()) {
        *error = "rooms.txt: the game needs a room\n";
        return false;
    }
    datafile::GameHeader header;
    for (const Row& r : table.rows("rooms")) header.room_order.push_back(uint32_t(r.index));
    // The window opens at the size of the first room's view port, or of the room without views.
    const Row& first = table.rows("rooms").front();
    std::vector<int32_t> window = Ints(first, "size", 'x', {1024, 576});
    if (const std::vector<int32_t> view = Ints(first, "view", ',', {}); view.size() == 4 || view.size() == 8)
        window = {view[view.size() - 2], view[view.size() - 1]};
    header.window_width = uint32_t(window[0]);
    header.window_height = uint32_t(window[1]);
    const uint32_t last = 100001u + uint32_t(table.rows("instances").empty() ? 0 : table.rows("instances").back().index);
    header.last_instance_id = last + 1;
    datafile::write_header(w, header);
    // The game's probes are one-pixel rows and columns on inclusive bounding boxes: option bit 27.
    datafile::Options options_chunk;
    options_chunk.bits |= uint64_t(1) << 27;
    datafile::write_options(w, options_chunk);
    // One code entry per compiled function, in registry order: the code index is the row.
    datafile::CodeWriter code(true);
    for (const std::string& name : compiled) code.add_entry(name, {});
    code.write(w);
    std::vector<std::optional<datafile::ScriptEntry>> scripts;
    for (size_t i = 0; i < compiled.size(); ++i)
        if (compiled[i].rfind("txl_Script_", 0) == 0) scripts.push_back(datafile::ScriptEntry{compiled[i].substr(11), uint32_t(i)});
    datafile::write_scripts(w, scripts);
    const NameAt index(compiled);
    datafile::write_index_list(w, "GLOB", GlobalScripts(table, index, pending));
    datafile::write_index_list(w, "GMEN", {});
    DrawnArt own;
    const DrawnArt* art = ArtOf(table, options.font_dir, options.cache.get(), &own, error);
    if (!art) return false;
    WriteArt(table, w, *art, header.version, options.fonts);
    WriteSounds(table, w, options.sounds_as_wav ? OggEncoder{} : options.encode_ogg, options.cache.get());
    WriteObjects(table, index, w, header.version, pending);
    WriteRooms(table, index, w, pending);
    WritePaths(table, w);
    if (!WriteShaders(table, w, options.shader_dir, error)) return false;
    if (!WriteEffects(table, w, error)) return false;
    WriteTimelines(table, index, w, pending);
    WriteExtensions(table, w);
    WriteSequences(table, w);
    // The events and creation code whose functions are not compiled yet, for the start-up list:
    // the names family by family, then the families with their counts.
    const std::vector<PendingGroup> groups = GroupPending(table, *pending);
    datafile::Chunk& list = w.chunk("PEND");
    list.u32(uint32_t(pending->size()));
    for (const PendingGroup& g : groups)
        for (const std::string& name : g.functions) list.str(name);
    list.u32(uint32_t(groups.size()));
    for (const PendingGroup& g : groups) {
        list.str(g.family);
        list.u32(uint32_t(g.functions.size()));
    }
    return true;
}

namespace {

// Each function the table binds, named by the group its pending count goes to: an object's events
// by objectGroup (of its row), the other kinds' code by their kind.
std::map<std::string, std::string> GroupsOf(const Table& table,
                                                  const std::function<std::string(const Row&)>& objectGroup) {
    std::map<std::string, std::string> group;
    for (const Row& o : table.rows("objects"))
        for (const EventRef& e : ObjectEvents(table, o)) group[e.function] = objectGroup(o);
    for (const Row& r : table.rows("scripts")) {
        if (DeclaresFunction(r)) group["txl_Script_" + r.get("function", r.name)] = "scripts";
        group["txl_GlobalScript_" + r.name] = "scripts";
    }
    for (const Row& r : table.rows("globals")) group[r.name] = "startup";
    for (const Row& r : table.rows("rooms"))
        if (r.has("creation")) group[r.get("creation")] = "room_code";
    for (const Row& r : table.rows("instances"))
        for (const char* code : {"precreation", "creation"})
            if (r.has(code)) group[r.get(code)] = "room_code";
    for (const Row& r : table.rows("timelines")) {
        std::vector<int32_t> moments;
        if (ParseMoments(r.get("moments"), &moments))
            for (size_t n = 0; n < moments.size(); ++n) group[MomentFunction(r.name, n)] = "timelines";
    }
    return group;
}

// The pending functions under their groups: those of first in its order (each one, even with
// nothing pending), then the families in theirs, any other group by name, "unlisted" (a function
// no row binds) last.
std::vector<PendingGroup> Sorted(const std::vector<std::string>& pending, const std::map<std::string, std::string>& group,
                                 const std::vector<std::string>& first) {
    std::map<std::string, std::vector<std::string>> by;
    for (const std::string& name : pending) {
        auto it = group.find(name);
        by[it == group.end() ? "unlisted" : it->second].push_back(name);
    }
    std::vector<PendingGroup> groups;
    auto take = [&](const std::string& name, bool evenEmpty = false) {
        auto it = by.find(name);
        if (it == by.end()) {
            if (evenEmpty) groups.push_back({name, {}});
            return;
        }
        groups.push_back({name, std::move(it->second)});
        by.erase(it);
    };
    for (const std::string& name : first) take(name, true);
    for (const char* name : kFamilies) take(name);
    std::vector<std::string> rest;
    for (const auto& [name, _] : by)
        if (name != "unlisted") rest.push_back(name);
    for (const std::string& name : rest) take(name);
    take("unlisted");
    return groups;
}

std::string FamilyOf(const Row& object) { return object.get("family", "unlisted"); }

}  // namespace

std::map<std::string, std::string> FunctionFamilies(const Table& table) { return GroupsOf(table, FamilyOf); }

std::vector<PendingGroup> GroupPending(const Table& table, const std::vector<std::string>& pending) {
    return Sorted(pending, FunctionFamilies(table), {});
}

bool ParseObjectGroups(const std::string& text, std::vector<ObjectGroup>* out, std::string* error) {
    out->clear();
    std::istringstream lines(text);
    std::string line;
    for (int32_t number = 1; std::getline(lines, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) {
            *error = "line " + std::to_string(number) + ": not \"Heading: objects\"";
            return false;
        }
        ObjectGroup& g = out->emplace_back();
        g.heading = line.substr(0, colon);
        std::istringstream words(line.substr(colon + 1));
        for (std::string name; words >> name;) g.objects.push_back(name);
    }
    return true;
}

std::vector<PendingGroup> GroupPendingByPart(const Table& table, const std::vector<std::string>& pending,
                                             const std::vector<ObjectGroup>& groups) {
    std::map<std::string, std::string> heading;
    std::vector<std::string> order;
    for (const ObjectGroup& g : groups) {
        order.push_back(g.heading);
        for (const std::string& name : g.objects) heading.emplace(name, g.heading);
    }
    return Sorted(pending, GroupsOf(table, [&](const Row& o) {
                      auto it = heading.find(o.name);
                      return it == heading.end() ? FamilyOf(o) : it->second;
                  }), order);
}

}  // namespace gamedata
