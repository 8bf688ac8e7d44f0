// The world map's pieces (level nodes, the paths between them along their boxes, castles, palaces,
// pipes) and the HUD's small icons.
#include <algorithm>
#include <cmath>

#include "ArtCanvas.h"

namespace gamedata::art {

namespace {

constexpr uint32_t kPath = 0xE8C890, kPathEdge = 0x806030;
constexpr uint32_t kHudFill = 0x1C2448, kHudRim = 0xE8E8F0;

// A HUD icon's plate: dark, its edge the light rim.
void HudPlate(Canvas& c, double w, double h) {
    c.rect(1, 1, w - 2, h - 2, kHudFill);
    c.edge(kHudRim);
}

// A path piece: a dotted road through the middle of its tile, to the sides its name gives.
void Path(const ArtSpec& s, Canvas& c) {
    const double cx = s.w / 2.0 - 0.5, cy = s.h / 2.0 - 0.5;
    auto road = [&](double x0, double y0, double x1, double y1) { c.line(x0, y0, x1, y1, kPath, 4); };
    if (s.has("path_h") || s.has("point_l") || s.has("point_r")) road(s.has("point_r") ? cx : 0, cy, s.has("point_l") ? cx : s.w - 1, cy);
    else if (s.has("path_v") || s.has("point_u") || s.has("point_d") || s.has("ladder")) road(cx, s.has("point_d") ? cy : 0, cx, s.has("point_u") ? cy : s.h - 1);
    else if (s.has("corner_dl")) road(0, cy, cx, cy), road(cx, cy, cx, s.h - 1);
    else if (s.has("corner_dr")) road(s.w - 1, cy, cx, cy), road(cx, cy, cx, s.h - 1);
    else if (s.has("corner_ul")) road(0, cy, cx, cy), road(cx, cy, cx, 0);
    else if (s.has("corner_ur")) road(s.w - 1, cy, cx, cy), road(cx, cy, cx, 0);
    else if (s.has("dia_r") || s.has("dia2_r")) road(0, s.h - 1, s.w - 1, 0);
    else road(0, 0, s.w - 1, s.h - 1);
    c.edge(kPathEdge);
    if (s.has("ladder"))
        for (int32_t y = 1; y < s.h; y += 3) c.rect(cx - 2, y, cx + 2, y, 0x805020);
}

}  // namespace

const char* DrawMapAndHud(const ArtSpec& s, Canvas& c) {
    const double w = s.w, h = s.h;
    if (s.has("path_") && !s.has("platform")) {
        Path(s, c);
        return "map";
    }
    if (s.has("node") || s.has("levelpanel") || s.has("mapopener")) {
        // A level's node: a flat round stone in the lower part of its cell, red until cleared
        // (the later frames), blue for the ghost house, green for the shop; the map player, drawn
        // a little above the cell and under the node, stands on it with the whole figure in sight.
        const uint32_t top = s.has("ghost") ? 0x6070D0 : s.has("hotel") ? 0xE0A030 : s.has("shop") ? 0x30B060
                             : s.frame % 2 ? 0x40B0F0 : 0xE83828;
        c.oval(w / 2, h * 0.8, w * 0.47, h * 0.2, 0x806040);
        c.oval(w / 2, h * 0.74, w * 0.4, h * 0.16, top);
        c.oval(w * 0.38, h * 0.7, w * 0.12, h * 0.05, Shade(top, 0.5));
        c.edge(0x201810);
        return "map";
    }
    if (s.has("castle") || s.has("palace") || s.has("airship")) {
        const uint32_t stone = s.has("palace") ? (s.coloured ? s.colour : 0xE0E040) : s.has("airship") ? 0x906040 : 0xA0A0A8;
        if (s.has("airship")) {
            c.oval(w / 2, h * 0.6, w * 0.48, h * 0.22, stone);
            c.rect(w * 0.45, h * 0.1, w * 0.52, h * 0.5, 0x604020);
            c.rect(w * 0.3, h * 0.15, w * 0.45, h * 0.4, 0xF0F0E0);
        } else if (s.has("ruin")) {
            // What the blast left: two broken stumps of wall over a heap of rubble, the keep,
            // its battlements and its roof gone.
            const uint32_t rubble = 0x787880, crack = 0x383840;
            c.poly({{w * 0.1, h - 1}, {w * 0.1, h * 0.55}, {w * 0.22, h * 0.45}, {w * 0.3, h * 0.6}, {w * 0.4, h * 0.52},
                    {w * 0.42, h - 1}},
                   stone);
            c.poly({{w * 0.62, h - 1}, {w * 0.64, h * 0.7}, {w * 0.74, h * 0.62}, {w * 0.9, h * 0.75}, {w * 0.9, h - 1}},
                   stone);
            c.oval(w * 0.5, h * 0.92, w * 0.46, h * 0.16, rubble);
            c.oval(w * 0.3, h * 0.86, w * 0.12, h * 0.08, stone);
            c.oval(w * 0.68, h * 0.88, w * 0.1, h * 0.07, stone);
            c.line(w * 0.25, h * 0.55, w * 0.3, h * 0.75, crack);
            c.line(w * 0.75, h * 0.7, w * 0.72, h * 0.82, crack);
        } else {
            c.rect(w * 0.15, h * 0.35, w * 0.85, h - 1, stone);
            c.rect(w * 0.35, h * 0.1, w * 0.65, h * 0.35, stone);
            for (double x = w * 0.15; x < w * 0.85; x += 3) c.rect(x, h * 0.28, x + 1, h * 0.35, stone);
            c.poly({{w * 0.3, h * 0.12}, {w * 0.5, -1}, {w * 0.7, h * 0.12}}, 0xC03030);
            c.rect(w * 0.43, h * 0.7, w * 0.57, h - 1, 0x201818);
        }
        if (s.has("wreck")) c.poly({{w * 0.5, 0}, {w, 0}, {w, h * 0.6}}, 0x000000);
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x)
                if (c.drawn(x, y) && c.at(x, y) == 0) c.clear(x, y);
        c.edge(0x201818);
        return "map";
    }
    if (s.has("levelpipe")) {
        c.rect(w * 0.15, h * 0.3, w * 0.85, h - 1, 0x30A040);
        c.rect(0, h * 0.15, w - 1, h * 0.45, 0x30A040);
        c.rect(w * 0.25, h * 0.15, w * 0.35, h - 1, 0x80E080);
        c.edge(0x103010);
        return "map";
    }
    if (s.has("cursor")) {
        const bool left = s.has("left");
        c.poly({{left ? w - 1 : 0, 0}, {left ? 0 : w - 1, h / 2}, {left ? w - 1 : 0, h}}, s.frame % 2 ? 0xF8E060 : 0xF8F8F8);
        c.edge(0x303030);
        return "hud";
    }
    if (s.has("hud_badge") || s.has("hud_reserve_box") || s.has("hud_banner")) {
        // A panel the HUD writes on: dark, with a light rim, so its white digits read.
        const uint32_t fill = s.has("tutorial") ? 0x284830 : kHudFill;
        c.rect(1, 1, w - 2, h - 2, fill);
        c.rect(0, 2, 0, h - 3, kHudRim), c.rect(w - 1, 2, w - 1, h - 3, kHudRim);
        c.rect(2, 0, w - 3, 0, kHudRim), c.rect(2, h - 1, w - 3, h - 1, kHudRim);
        c.put(1, 1, kHudRim), c.put(w - 2, 1, kHudRim), c.put(1, h - 2, kHudRim), c.put(w - 2, h - 2, kHudRim);
        c.rect(2, 2, w - 3, 3, Shade(fill, 0.3));
        return "hud";
    }
    if (s.has("hud_reserve_item")) {
        // The item held in the reserve box, a frame for each power: none, the mushroom, the fire
        // flower, the feather, the star; the later ones a mushroom.
        static const char* const kItems[] = {"", "mushroom", "fireflower", "feather", "star"};
        if (s.frame == 0) return "hud";
        ArtSpec item = s;
        item.what = s.frame < 5 ? kItems[s.frame] : "mushroom";
        item.frame = 0;
        item.frames = 1;
        DrawWorld(item, c);
        return "hud";
    }
    if (s.has("hud_run_meter")) {
        // The run meter, a frame for each stage: cells lit from the left, the last gold once full.
        const int32_t lit = s.frame, cells = 6;
        const double step = w / (cells + 1.5);
        c.rect(0, 0, w - 1, h - 1, 0x101018);
        for (int32_t i = 0; i < cells; ++i)
            c.rect(i * step + 1, 1, (i + 1) * step - 1, h - 2, i < lit ? 0xF8F8F8 : 0x404858);
        c.rect(cells * step + 1, 1, w - 2, h - 2, lit > cells ? 0xF8D030 : 0x404858);
        return "hud";
    }
    if (s.has("hud_character_badge")) {
        // A character's badge, a frame for each: a panel with the character's colour.
        static const uint32_t kColours[] = {0xE83828, 0x30B040, 0xF0C030, 0x4080F0, 0xC050D0};
        HudPlate(c, w, h);
        c.oval(w / 2, h / 2, w * 0.3, h * 0.3, kColours[s.frame % 5]);
        c.oval(w * 0.42, h * 0.42, w * 0.08, h * 0.08, 0xF8F8F8);
        return "hud";
    }
    if (s.has("hud_health_meter")) {
        // The health meter, a frame for each health left: a panel of four cells lit from the
        // bottom, green when full, yellow at half, red on the last.
        const int32_t lit = s.frame;
        const uint32_t on = lit >= 4 ? 0x40D060 : lit >= 2 ? 0xF0D040 : 0xF04030;
        HudPlate(c, w, h);
        const double cell = (h - 6) / 4.0;
        for (int32_t i = 0; i < 4; ++i) {
            const double bottom = h - 4 - i * cell;
            c.rect(4, bottom - cell + 2, w - 5, bottom, i < lit ? on : 0x303850);
        }
        return "hud";
    }
    if (s.has("hud_time")) {
        c.oval(w / 2, h / 2, w / 2 - 0.5, h / 2 - 0.5, 0xF8F8F0);
        c.edge(0x202020);
        c.line(w / 2, h / 2, w / 2, h * 0.2, 0x202020);
        c.line(w / 2, h / 2, w * 0.75, h / 2, 0x202020);
        return "hud";
    }
    if (s.has("hud_empty_slot")) {
        // An empty star-coin slot, round and as high as the picture; a wider picture is a row of
        // them, a slot every 17 pixels as the HUD sets its coins (the tutorial's row of three).
        const int32_t slots = std::max(1, (s.w + 1) / 17);
        for (int32_t i = 0; i < slots; ++i) {
            const double cx = h / 2 + 17 * i;
            c.oval(cx, h / 2, h / 2 - 1, h / 2 - 1, 0x404858);
            c.oval(cx, h / 2, h / 2 - 3, h / 2 - 3, 0x202430);
        }
        return "hud";
    }
    if (s.has("hud_map_cape")) {
        c.poly({{w * 0.3, h * 0.1}, {w * 0.7, h * 0.1}, {w * 0.95, h * 0.9}, {w * 0.05, h * 0.9}}, 0xF0D040);
        c.edge(0x806000);
        return "hud";
    }
    // The sheet a letter is read on, stretched behind its text: plain, so that the text reads.
    if (s.has("letter_sheet")) {
        c.rect(0, 0, w - 1, h - 1, 0xF4ECD4);
        c.edge(0x8C7450);
        return "hud";
    }
    if (s.has("hud_pcredits") || s.has("hud_papers") || s.has("page") || s.has("notebook")) {
        c.rect(w * 0.15, 0, w * 0.85, h - 1, 0xF8F4E8);
        for (double y = 3; y < h - 2; y += 3) c.rect(w * 0.25, y, w * 0.75, y, 0x8090B0);
        c.edge(0x605040);
        return "hud";
    }
    return nullptr;
}

}  // namespace gamedata::art
