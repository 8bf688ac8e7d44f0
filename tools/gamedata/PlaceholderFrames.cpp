// The sprites' frames as the data file shows them while their art is a placeholder (a flat colour,
// a light's or a screen pass's image, or the family's art from SpriteArt), placed with the fonts'
// glyphs on one texture page, the frames that must sit alone on pages of their own.
#include "GameWriteParts.h"
#include "SpriteArt.h"
#include "SpriteText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>

#include "ImageWriter.h"

namespace gamedata {
namespace writing {

// A colour from the name when the row gives none, so every placeholder looks different.
uint32_t RowColour(const Row& r) {
    if (r.has("colour")) return uint32_t(std::strtoul(r.get("colour").c_str() + 1, nullptr, 16));
    uint32_t h = 2166136261u;
    for (char c : r.name) h = (h ^ uint8_t(c)) * 16777619u;
    return (h & 0x7F7F7F) | 0x404040;
}

// 0xRRGGBB to the page's 0xAABBGGRR.
uint32_t Pixel(uint32_t rgb) { return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); }

namespace {

uint32_t Darker(uint32_t rgb) { return rgb >> 1 & 0x7F7F7F; }
// Each channel lightened on its own up to full: a sum over the whole colour carried a bright
// channel into the next (a bright red frame came out white, a bright green one purple).
uint32_t Lighter(uint32_t rgb, uint32_t by) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) out |= std::min<uint32_t>((rgb >> shift & 0xFF) + by, 0xFF) << shift;
    return out;
}

// A sprite's precise mask, as the pixels solid in the row's mask shape inside its bounding box;
// empty when the row gives no shape.
struct ShapeMask {
    MaskShape shape = MaskShape::None;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool solid(int32_t x, int32_t y) const {
        return shape == MaskShape::None || MaskSolid(shape, x - left, y - top, right - left + 1, bottom - top + 1);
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
// edge's distance; rise: bright on the bottom row, black at the top; mist: soft wisps that join
// up when the frame is tiled across, fading to black at the top and bottom rows; flash: the colour
// throughout at a strength by frame, a bright strike, a flicker, a second strike dying away.
Frame DrawLightFrame(const std::string& kind, int32_t w, int32_t h, uint32_t rgb, int32_t ox, int32_t oy, int32_t frame) {
    Frame out{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0)};
    const double reach = std::max(1, std::min({ox, oy, w - ox, h - oy}));
    constexpr double kFlash[] = {1.0, 0.35, 0.8, 0.4, 0.12};
    constexpr double kTau = 6.283185307179586;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            double f = 1;
            if (kind == "flash") {
                f = kFlash[size_t(frame) % std::size(kFlash)];
            } else if (kind == "mist") {
                // Whole waves across the frame's width, so its right edge meets its left.
                const double u = (x + 0.5) / w, v = (y + 0.5) / h;
                const double across = 0.6 + 0.25 * std::sin(kTau * (u + 0.12 * std::sin(kTau * v))) +
                                      0.15 * std::sin(kTau * (3 * u + 0.5 * v) + 1.3);
                const double band = std::sin(kTau / 2 * v);
                f = std::clamp(across, 0.0, 1.0) * band * band;
            } else if (kind == "radial") {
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
        if (!page.add(f.w, f.h, f.pixels.data(), Page::Ring::Edge, &px, &py)) {
            *error = firstRow[i]->file + ":" + std::to_string(firstRow[i]->line) + ": the texture page is full\n";
            return false;
        }
        (*at)[i] = {px, py};
    }
    return true;
}

// The font sprite texts are drawn in: bold reads best at a few pixels.
constexpr const char* kSpriteTextFont = "DejaVuSans-Bold.ttf";

}  // namespace

}  // namespace writing

using namespace writing;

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
                          : r.has("light") ? DrawLightFrame(r.get("light"), size[0], size[1], RowColour(r), origin[0], origin[1], f).pixels
                                           : DrawFrame(size[0], size[1], RowColour(r), f, origin[0], origin[1], mask).pixels);
    const std::vector<std::string> texts = FrameTexts(r);
    if (!texts.empty() && !DrawFrameTexts(font_dir + "/" + kSpriteTextFont, texts, size[0], size[1], RowColour(r),
                                          !r.has("glyphs"), frames, error)) {
        *error = r.file + ":" + std::to_string(r.line) + ": " + *error;
        return false;
    }
    return true;
}

namespace writing {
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
        if (s.width + 2 * Page::kRing > Page::kWidth) {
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

}  // namespace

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

}  // namespace writing
}  // namespace gamedata
