#include "SpriteArt.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "ArtCanvas.h"
#include "ImageWriter.h"
#include "SpriteRoles.h"

namespace gamedata {

namespace {

std::vector<int32_t> Numbers(const std::string& text, char sep, std::vector<int32_t> fallback) {
    if (text.empty()) return fallback;
    std::vector<int32_t> out;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(sep, start), text.size());
        out.push_back(std::atoi(text.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return out;
}

// Words that name what is never seen as a thing of its own: masks, markers, palettes, triggers.
bool Plain(const std::string& what) {
    for (const char* word : {"mask", "boundary", "area_", "marker", "trigger", "modifier", "gate_check", "pal_", "palette",
                             "lut", "vignette", "godray", "testmode", "keys", "buttons", "sticks", "gamepad", "font"})
        if (what.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace

std::vector<std::string> SpriteUsers(const Table& t) {
    const std::vector<Row>& sprites = t.rows("sprites");
    std::vector<std::string> users(sprites.empty() ? 0 : size_t(sprites.back().index) + 1);
    for (const Row& o : t.rows("objects")) {
        const int32_t index = o.has("sprite") ? t.find("sprites", o.get("sprite")) : -1;
        if (index >= 0 && size_t(index) < users.size()) users[size_t(index)] += " " + o.name;
    }
    return users;
}

bool DrawSpriteArt(const Row& r, const std::string& users, int32_t frame, std::vector<uint32_t>* pixels, std::string* family) {
    if (r.has("glyphs") || r.has("labels") || r.has("light") || r.has("screen")) return false;
    art::ArtSpec s;
    // art= names what the sprite is in place of its name and users; "clear" draws nothing.
    s.what = r.has("art") ? r.get("art") : r.name + users;
    // Only the sprite's own name (or art words) makes it a helper: an object of another kind that
    // shares it (a lava mask showing the lava's sprite) does not.
    if (Plain(r.has("art") ? s.what : r.name)) return false;
    const std::vector<int32_t> size = Numbers(r.get("size"), 'x', {16, 16});
    const std::vector<int32_t> origin = Numbers(r.get("origin"), ',', {0, 0});
    const std::vector<int32_t> bbox = Numbers(r.get("bbox"), ',', {0, 0, size[0] - 1, size[1] - 1});
    s.w = size[0], s.h = size[1], s.ox = origin[0], s.oy = origin[1];
    s.left = bbox[0], s.top = bbox[1], s.right = bbox[2], s.bottom = bbox[3];
    s.frames = r.has("frames") ? std::max(1, std::atoi(r.get("frames").c_str())) : 1;
    s.frame = frame;
    s.coloured = r.has("colour");
    if (s.coloured) s.colour = uint32_t(std::strtoul(r.get("colour").c_str() + 1, nullptr, 16));
    const MaskShape shape = MaskShapeOf(r.get("mask"));
    if (shape != MaskShape::None)
        s.solid = [=](int32_t x, int32_t y) { return MaskSolid(shape, x - bbox[0], y - bbox[1], bbox[2] - bbox[0] + 1, bbox[3] - bbox[1] + 1); };
    art::Canvas c(s.w, s.h);
    if (s.what == "clear") {
        *pixels = c.pixels();
        if (family) *family = "clear";
        return true;
    }
    const char* drew = nullptr;
    for (auto* plan : {art::DrawSceneSet, art::DrawSceneCard, art::DrawHazardLook, art::DrawFoeLikeAPerson, art::DrawOpening,
                       art::DrawBackdrop, art::DrawCharacter, art::DrawMapAndHud, art::DrawWorld, art::DrawCreature,
                       art::DrawEffect})
        if ((drew = plan(s, c))) break;
    if (!drew) return false;
    // A shaped sprite shows its shape: what it draws stays inside its mask.
    if (s.solid) c.clip(s.solid);
    *pixels = c.pixels();
    if (family) *family = drew;
    return true;
}

}  // namespace gamedata

namespace gamedata {

bool WriteContactSheet(const Table& t, const std::string& family, const std::string& png, std::string* error) {
    // Each picture has its role written under it, in a strip of kLabel rows.
    constexpr int32_t kScale = 2, kWidth = 1280, kGap = 6, kLabel = 7;
    const std::vector<std::string> users = SpriteUsers(t);
    struct Placed {
        const Row* row;
        std::vector<std::vector<uint32_t>> frames;
        int32_t w, h, x, y;
        std::string role;
    };
    std::vector<Placed> placed;
    int32_t x = kGap, y = kGap, shelf = 0;
    // "placeholders": the rows no family draws, as the plain frames the game gets for them (texts'
    // sheets, key caps, screens and lights are drawn otherwise and left out).
    const bool plain = family == "placeholders";
    for (const Row& r : t.rows("sprites")) {
        std::string drew;
        std::vector<uint32_t> first;
        const int32_t count = r.has("frames") ? std::max(1, std::atoi(r.get("frames").c_str())) : 1;
        Placed p{&r, {}, 0, 0, 0, 0, {}};
        if (plain) {
            if (r.has("glyphs") || r.has("labels") || r.has("light") || r.has("screen") ||
                DrawSpriteArt(r, users[size_t(r.index)], 0, &first, &drew))
                continue;
            std::vector<std::vector<uint32_t>> frames;
            std::string unused;
            if (!DrawSpriteFrames(r, "", &frames, &unused)) continue;
            frames.resize(std::min<size_t>(frames.size(), 8));
            p.frames = std::move(frames);
        } else {
            if (!DrawSpriteArt(r, users[size_t(r.index)], 0, &first, &drew) || (family != "all" && drew != family)) continue;
            p.frames.push_back(std::move(first));
            for (int32_t f = 1; f < std::min(count, 8); ++f) {
                p.frames.emplace_back();
                DrawSpriteArt(r, users[size_t(r.index)], f, &p.frames.back(), nullptr);
            }
        }
        const std::vector<int32_t> size = Numbers(r.get("size"), 'x', {16, 16});
        // Wide pictures (backdrops, screens) shown at their own size, the rest twice as large.
        const int32_t scale = size[0] > 160 ? 1 : kScale;
        p.role = SpriteRole(t, users[size_t(r.index)], drew);
        p.w = std::max(int32_t(p.frames.size()) * (size[0] * scale + 2), int32_t(p.role.size()) * 4);
        p.h = size[1] * scale + kLabel;
        if (x + p.w > kWidth - kGap && x > kGap) x = kGap, y += shelf + kGap, shelf = 0;
        p.x = x, p.y = y;
        x += p.w + kGap;
        shelf = std::max(shelf, p.h);
        placed.push_back(std::move(p));
    }
    if (placed.empty()) {
        *error = "no sprite is drawn as the family " + family +
                 " (families: backdrops characters walkers shells flyers plants fish ghosts spiked throwers thrown bosses blocks"
                 " coins items terrain hazards fixtures platforms map hud effects, all, or placeholders)\n";
        return false;
    }
    const int32_t height = y + shelf + kGap;
    // A checker of two greys behind the sprites: light and dark art both stand out from it.
    std::vector<uint32_t> sheet(size_t(kWidth) * size_t(height));
    for (int32_t v = 0; v < height; ++v)
        for (int32_t u = 0; u < kWidth; ++u) sheet[size_t(v) * kWidth + size_t(u)] = ((u / 8 + v / 8) % 2) ? 0xFF707070u : 0xFF888888u;
    std::string legend;
    for (const Placed& p : placed) {
        const std::vector<int32_t> size = Numbers(p.row->get("size"), 'x', {16, 16});
        const int32_t scale = size[0] > 160 ? 1 : kScale;
        for (size_t f = 0; f < p.frames.size(); ++f)
            for (int32_t v = 0; v < size[1] * scale; ++v)
                for (int32_t u = 0; u < size[0] * scale; ++u) {
                    const uint32_t c = p.frames[f][size_t(v / scale) * size_t(size[0]) + size_t(u / scale)];
                    const int32_t at = p.x + int32_t(f) * (size[0] * scale + 2) + u;
                    if ((c >> 24) == 0 || at >= kWidth) continue;
                    // A light effect shows the checker through it, as the game shows the world.
                    uint32_t& under = sheet[size_t(p.y + v) * kWidth + size_t(at)];
                    const uint32_t a = c >> 24;
                    uint32_t out = 0xFF000000u;
                    for (int sh = 0; sh < 24; sh += 8)
                        out |= (((c >> sh & 255) * a + (under >> sh & 255) * (255 - a)) / 255) << sh;
                    under = out;
                }
        // The role on a dark strip, so it reads on either grey of the checker.
        for (int32_t v = p.y + p.h - kLabel + 1; v < p.y + p.h; ++v)
            for (int32_t u = p.x; u < std::min(kWidth, p.x + int32_t(p.role.size()) * 4 + 1); ++u) sheet[size_t(v) * kWidth + size_t(u)] = 0xFF202020u;
        DrawSmallText(&sheet, kWidth, p.x + 1, p.y + p.h - kLabel + 2, p.role, RoleColour(p.role));
        legend += std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.row->index) + " " + p.row->name +
                  " role=" + (p.role.empty() ? "-" : p.role) + users[size_t(p.row->index)] + "\n";
    }
    const std::vector<uint8_t> bytes = datafile::encode_png(sheet, kWidth, height);
    std::ofstream out(png, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream names(png + ".txt");
    names << legend;
    if (!out || !names) {
        *error = "cannot write " + png + "\n";
        return false;
    }
    return true;
}

}  // namespace gamedata
