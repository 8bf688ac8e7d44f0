// The generated art the game draws text with: the sheets it makes sprite fonts from carry a glyph
// for each character it maps to a frame, its key caps show their key's name, and every sprite a
// rich-text tag of its texts names is in the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../game/front_end/Text_Contrast.h"
#include "GameAssetTable.h"
#include "GameTable.h"
#include "SpriteArt.h"

namespace {

namespace fs = std::filesystem;

using gamedata_test::GameTable;

std::vector<std::vector<uint32_t>> FramesOf(const std::string& sprite) {
    const gamedata::Table& t = GameTable();
    const int32_t index = t.find("sprites", sprite);
    std::vector<std::vector<uint32_t>> frames;
    for (const gamedata::Row& r : t.rows("sprites"))
        if (r.index == index) {
            std::string error;
            EXPECT_TRUE(gamedata::DrawSpriteFrames(r, TOLVANE_FONT_DIR, &frames, &error)) << error;
        }
    return frames;
}

size_t Inked(const std::vector<uint32_t>& frame) {
    size_t n = 0;
    for (uint32_t p : frame) n += (p >> 24) != 0;
    return n;
}
// The frames of the row as drawn without its key names: the plain caps.
std::vector<std::vector<uint32_t>> PlainCapsOf(const std::string& sprite) {
    const gamedata::Table& t = GameTable();
    std::vector<std::vector<uint32_t>> frames;
    for (gamedata::Row r : t.rows("sprites"))
        if (r.name == sprite) {
            r.props.erase("labels");
            std::string error;
            EXPECT_TRUE(gamedata::DrawSpriteFrames(r, TOLVANE_FONT_DIR, &frames, &error)) << error;
        }
    return frames;
}
size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

// The sheets and the characters the game's code maps to their frames, in frame order.
struct Sheet {
    const char* sprite;
    std::string characters;
};
std::string Printable() {
    std::string s;
    for (char c = '!'; c <= '~'; ++c) s += c;
    return s;
}
const Sheet kSheets[] = {
    {"spr_font_numb", "0123456789+-*/=."},   {"spr_fontnumbgold", "0123456789"},
    {"spr_font_numb_large", "0123456789"},   {"spr_fontdialog", Printable()},
    {"spr_fontmsg_alt", Printable()},        {"spr_hud_clear_stars0", "0123456789"},
    {"spr_hud_clear_stars1", "0123456789"}, {"spr_hud_clear_stars2", "0123456789"},
    {"spr_hud_clear_stars3", "0123456789"},
};

// A glyph is inked but leaves some of its frame clear, and no two characters look alike: a flat
// box per frame (its shades repeat after eight frames) fails both.
TEST(GameArt, SpriteFontSheetsDrawEachCharactersGlyph) {
    for (const Sheet& sheet : kSheets) {
        SCOPED_TRACE(sheet.sprite);
        const std::vector<std::vector<uint32_t>> frames = FramesOf(sheet.sprite);
        ASSERT_GE(frames.size(), sheet.characters.size());
        std::set<std::vector<uint32_t>> distinct;
        for (size_t i = 0; i < sheet.characters.size(); ++i) {
            const size_t inked = Inked(frames[i]);
            EXPECT_GT(inked, 0u) << "'" << sheet.characters[i] << "' draws nothing";
            EXPECT_LT(inked, frames[i].size()) << "'" << sheet.characters[i] << "' fills its frame";
            distinct.insert(frames[i]);
        }
        EXPECT_EQ(distinct.size(), sheet.characters.size()) << "two characters draw the same frame";
    }
}

// A sprite font's advance is its frame's width: the digit sheets' frames hold their digits with
// little clear on either side, so that two digits side by side read as one number, not "0 5".
TEST(GameArt, DigitSheetsSetTheirDigitsCloseTogether) {
    for (const char* sprite : {"spr_font_numb", "spr_fontnumbgold", "spr_font_numb_large"}) {
        SCOPED_TRACE(sprite);
        const gamedata::Table& t = GameTable();
        const int32_t index = t.find("sprites", sprite);
        int width = 0;
        for (const gamedata::Row& r : t.rows("sprites"))
            if (r.index == index) width = std::atoi(r.get("size").c_str());
        ASSERT_GT(width, 0);
        const std::vector<std::vector<uint32_t>> frames = FramesOf(sprite);
        ASSERT_GE(frames.size(), 10u);
        // The clear columns left and right of each digit's ink.
        std::vector<int> clearLeft, clearRight;
        for (size_t d = 0; d < 10; ++d) {
            const std::vector<uint32_t>& f = frames[d];
            const int height = int(f.size()) / width;
            int first = width, last = -1;
            for (int x = 0; x < width; ++x)
                for (int y = 0; y < height; ++y)
                    if ((f[size_t(y * width + x)] >> 24) != 0) first = std::min(first, x), last = std::max(last, x);
            ASSERT_GE(last, first) << d;
            clearLeft.push_back(first);
            clearRight.push_back(width - 1 - last);
        }
        const int widestGap = *std::max_element(clearRight.begin(), clearRight.end()) +
                              *std::max_element(clearLeft.begin(), clearLeft.end());
        EXPECT_LE(widestGap * 4, width) << "digits stand " << widestGap << " of " << width << " pixels apart";
    }
}

// Every key cap the prompts draw carries writing over its plain cap, and no two keys' caps of one
// sprite look alike (the plain caps' shades repeat after eight frames).
TEST(GameArt, KeyCapsShowTheirKeysName) {
    for (const char* sprite : {"spr_specialkeys", "spr_specialkeys_32", "spr_enterkey", "spr_spacekey", "spr_arrowkeys",
                               "spr_alnumkeys", "spr_numpadkeys", "spr_fnkeys", "spr_punctkeys"}) {
        SCOPED_TRACE(sprite);
        const std::vector<std::vector<uint32_t>> frames = FramesOf(sprite), plain = PlainCapsOf(sprite);
        ASSERT_FALSE(frames.empty());
        ASSERT_EQ(plain.size(), frames.size());
        std::set<std::vector<uint32_t>> distinct;
        for (size_t i = 0; i < frames.size(); ++i) {
            // A name's strokes (a lone "." or "?" at the size the longest name fits takes a few pixels).
            EXPECT_GT(Differing(frames[i], plain[i]), 2u) << "frame " << i << " shows no name";
            distinct.insert(frames[i]);
        }
        EXPECT_EQ(distinct.size(), frames.size()) << "two keys show the same cap";
    }
}

// Each "[spr_name" tag of the game's texts (its code's literals, its room code's messages).
std::set<std::string> SpriteTags() {
    std::set<std::string> tags;
    const std::regex tag(R"(\[(spr_[A-Za-z0-9_]+))");
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(TOLVANE_GAME_SOURCE_DIR)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream f(e.path());
        std::stringstream s;
        s << f.rdbuf();
        const std::string text = s.str();
        for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it) tags.insert((*it)[1]);
    }
    return tags;
}

TEST(GameArt, EveryInlineSpriteTagNamesASprite) {
    const std::set<std::string> tags = SpriteTags();
    EXPECT_TRUE(tags.count("spr_hud_starcoin_get")) << "the objective card's tag was not found";
    for (const std::string& name : tags) EXPECT_GE(GameTable().find("sprites", name), 0) << name;
}

}  // namespace

namespace {

// The screen passes' images: the first lookup table is the identity (red across a slice, green
// down it, blue by slice) and the others lean away from it; the vignette darkens only towards the
// corners, multiplied in frame 0 (opaque), laid over in frame 1 (black by alpha); the god rays'
// mask is clear at the top and white at the bottom, in colour and alpha alike.
TEST(GameArt, TheScreenPassImages) {
    const auto lut = FramesOf("spr_lut");
    ASSERT_EQ(lut.size(), 12u);
    auto at = [](const std::vector<uint32_t>& f, int w, int x, int y) { return f[size_t(y) * size_t(w) + size_t(x)]; };
    for (int slice : {0, 7, 15})
        for (int x : {0, 5, 15})
            for (int y : {0, 9, 15}) {
                const uint32_t want = 0xFF000000u | uint32_t(slice * 17) << 16 | uint32_t(y * 17) << 8 | uint32_t(x * 17);
                EXPECT_EQ(at(lut[0], 256, slice * 16 + x, y), want) << slice << " " << x << " " << y;
            }
    EXPECT_GT(Differing(lut[0], lut[3]), 1000u);
    EXPECT_GT(Differing(lut[3], lut[10]), 1000u);
    const auto vignette = FramesOf("spr_vignette");
    ASSERT_EQ(vignette.size(), 2u);
    EXPECT_EQ(at(vignette[0], 320, 160, 120), 0xFFFFFFFFu);
    EXPECT_LT(at(vignette[0], 320, 0, 0) & 0xFF, 0x60u);
    EXPECT_EQ(at(vignette[0], 320, 0, 0) >> 24, 0xFFu);
    EXPECT_EQ(at(vignette[1], 320, 160, 120), 0u);
    EXPECT_GT(at(vignette[1], 320, 0, 0) >> 24, 0xA0u);
    EXPECT_EQ(at(vignette[1], 320, 0, 0) & 0xFFFFFF, 0u);
    const auto mask = FramesOf("spr_godray_mask");
    ASSERT_EQ(mask.size(), 1u);
    EXPECT_EQ(at(mask[0], 320, 100, 0), 0u);
    EXPECT_EQ(at(mask[0], 320, 100, 239), 0xFFFFFFFFu);
}

}  // namespace

// A plain sprite's frames grow a shade lighter each, channel by channel up to full: the lava's
// bright red stays red in its last frames, a bright green never turns purple.
TEST(GameArt, LaterFramesLightenEachChannelOnItsOwn) {
    const struct {
        const char* colour;
        uint32_t red, green, blue;
    } cases[] = {{"#E04A10", 0xE0, 0x4A, 0x10}, {"#30F040", 0x30, 0xF0, 0x40}, {"#FFFFFF", 0xFF, 0xFF, 0xFF},
                 {"#4060FA", 0x40, 0x60, 0xFA}};
    for (const auto& c : cases) {
        gamedata::Row r;
        r.name = "spr_shades";
        r.props = {{"size", "8x8"}, {"origin", "0,0"}, {"frames", "8"}, {"colour", c.colour}};
        std::vector<std::vector<uint32_t>> frames;
        std::string error;
        ASSERT_TRUE(gamedata::DrawSpriteFrames(r, TOLVANE_FONT_DIR, &frames, &error)) << error;
        ASSERT_EQ(frames.size(), 8u);
        for (uint32_t f = 0; f < 8; ++f) {
            const auto channel = [f](uint32_t v) { return std::min<uint32_t>(v + 8 * f, 0xFF); };
            const uint32_t want = 0xFF000000u | channel(c.blue) << 16 | channel(c.green) << 8 | channel(c.red);
            EXPECT_EQ(frames[f][5 * 8 + 5], want) << c.colour << " frame " << f;  // inside the outline and the cross
        }
    }
}

// The pictures stay inside what collides: every shaped sprite's art is clear wherever its mask is
// not solid, in every frame (grass drawn past a slope's surface would be a floor that is not there).
TEST(GameArt, ShapedSpritesDrawNothingOutsideTheirMask) {
    int shaped = 0;
    for (const gamedata::Row& r : GameTable().rows("sprites")) {
        const gamedata::MaskShape shape = gamedata::MaskShapeOf(r.get("mask"));
        if (shape == gamedata::MaskShape::None || r.has("glyphs") || r.has("light") || r.has("screen")) continue;
        ++shaped;
        int w = 16, h = 16;
        std::sscanf(r.get("size", "16x16").c_str(), "%dx%d", &w, &h);
        int left = 0, top = 0, right = w - 1, bottom = h - 1;
        if (r.has("bbox")) std::sscanf(r.get("bbox").c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom);
        const std::vector<std::vector<uint32_t>> frames = FramesOf(r.name);
        for (size_t f = 0; f < frames.size(); ++f) {
            int outside = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    outside += (frames[f][size_t(y * w + x)] >> 24) != 0 &&
                               !gamedata::MaskSolid(shape, x - left, y - top, right - left + 1, bottom - top + 1);
            EXPECT_EQ(outside, 0) << r.name << " frame " << f;
        }
    }
    EXPECT_GT(shaped, 10);
}

// A pit shows as a gap: the floor strip the level controller stretches along a room's bottom draws
// nothing, the ground's look carries a green edge on its top rows and the look it gives for the
// cells under it (under=) carries none.
TEST(GameArt, TheGroundCarriesItsEdgeAndTheFloorStripNone) {
    const gamedata::Table& t = GameTable();
    const int32_t strip = 80;
    for (const gamedata::Row& r : t.rows("sprites"))
        if (r.index == strip) {
            std::vector<std::vector<uint32_t>> frames;
            std::string error;
            ASSERT_TRUE(gamedata::DrawSpriteFrames(r, TOLVANE_FONT_DIR, &frames, &error)) << error;
            for (const std::vector<uint32_t>& f : frames) EXPECT_EQ(Inked(f), 0u);
        }
    const auto greenRows = [](const std::vector<uint32_t>& frame) {
        int rows = 0;
        for (int y = 0; y < 16; ++y) {
            int green = 0;
            for (int x = 0; x < 16; ++x) {
                const uint32_t p = frame[size_t(y * 16 + x)];
                const int red = int(p & 0xFF), g = int(p >> 8 & 0xFF), blue = int(p >> 16 & 0xFF);
                green += (p >> 24) != 0 && g > red + 20 && g > blue + 20;
            }
            rows += green > 8;
        }
        return rows;
    };
    const int32_t ground = t.find("sprites", "spr_look_ground");
    std::string under;
    for (const gamedata::Row& r : t.rows("sprites"))
        if (r.index == ground) under = r.get("under");
    ASSERT_FALSE(under.empty()) << "the ground gives no look for the cells under its top";
    const std::vector<std::vector<uint32_t>> top = FramesOf("spr_look_ground"), below = FramesOf(under);
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(below.empty());
    EXPECT_GE(greenRows(top[0]), 2);
    EXPECT_EQ(greenRows(below[0]), 0);
    EXPECT_EQ(Inked(below[0]), 256u);  // earth all through: no hole to see the sky by
}

// A ? block is a ? block in every frame of its animation: its light mark is there in each (a
// frame drawn as the used block made every ? block blink brown once a turn of its cycle).
TEST(GameArt, QuestionBlocksShowTheirMarkInEveryFrame) {
    for (const char* sprite : {"spr_qblock", "spr_qblock_centre", "spr_qblock_big", "spr_qblock_winged", "spr_guessblock"}) {
        SCOPED_TRACE(sprite);
        const std::vector<std::vector<uint32_t>> frames = FramesOf(sprite);
        ASSERT_GE(frames.size(), 2u);
        for (size_t f = 0; f < frames.size(); ++f) {
            size_t light = 0;  // the mark's near-white pixels; the face and the used block have none
            for (uint32_t p : frames[f]) light += (p >> 24) != 0 && (p & 0xFF) >= 0xE0 && (p >> 8 & 0xFF) >= 0xE0 && (p >> 16 & 0xFF) >= 0xC0;
            EXPECT_GE(light, 12u) << "frame " << f << " shows no mark";
        }
    }
}

// The castle blown up on the map reads as a ruin beside the standing castle, under the map player
// standing on its node too: no roof or flag is left of it (none of the standing castle's red), and
// what stands of it is low, its highest ink in the lower half of the frame (a ruin drawn as the
// castle with one corner cut off looked the same wherever the player stood).
TEST(GameArt, TheCastlesRuinIsLowAndRoofless) {
    const std::vector<std::vector<uint32_t>> standing = FramesOf("spr_castle"), ruin = FramesOf("spr_castle_ruin");
    ASSERT_FALSE(standing.empty());
    ASSERT_EQ(ruin.size(), 1u);
    const auto red = [](const std::vector<uint32_t>& f) {
        size_t n = 0;
        for (uint32_t p : f) n += (p >> 24) != 0 && (p & 0xFF) >= 0xA0 && (p >> 8 & 0xFF) < 0x60 && (p >> 16 & 0xFF) < 0x60;
        return n;
    };
    const auto top = [](const std::vector<uint32_t>& f) {
        for (size_t i = 0; i < f.size(); ++i)
            if ((f[i] >> 24) != 0) return int(i / 16);
        return 16;
    };
    EXPECT_GT(red(standing[0]), 0u);
    EXPECT_EQ(red(ruin[0]), 0u);
    EXPECT_LT(top(standing[0]), 4);
    EXPECT_GE(top(ruin[0]), 6);
}

// A hazard shows what hurts: a spike block's teeth stand in the margin round its body only as
// they come out (in: none there, its slots on the body; out: the margin all round inked), and
// each frame of the rise shows more of them (a plain block with two eyes in every frame read as
// a friendly face).
TEST(GameArt, SpikeBlocksShowTheirSpikesComingOut) {
    for (const char* sprite : {"spr_spikeblock", "spr_spikeblock_blue", "spr_spikeblock_red", "spr_spikeblock_g"}) {
        SCOPED_TRACE(sprite);
        const std::vector<std::vector<uint32_t>> frames = FramesOf(sprite);
        ASSERT_EQ(frames.size(), 4u);
        constexpr int kSide = 44, kBody = 6;  // the frame, and the margin round the 32-pixel body
        std::vector<size_t> margin;
        for (const std::vector<uint32_t>& f : frames) {
            size_t n = 0;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    if (x < kBody || y < kBody || x >= kSide - kBody || y >= kSide - kBody) n += (f[size_t(y * kSide + x)] >> 24) != 0;
            margin.push_back(n);
        }
        EXPECT_EQ(margin[0], 0u);
        for (size_t f = 1; f < margin.size(); ++f) EXPECT_GT(margin[f], margin[f - 1]) << "frame " << f;
        EXPECT_GT(margin[3], size_t(4 * 32 * kBody) / 4);  // teeth along all four sides
    }
}

// Blocks that look like what they are: a used block is not a brick, the rotodisc's pivot not the
// used block, the fire bar's hub no fireball, and the pipe's look none of them.
TEST(GameArt, LookAlikeBlocksAreToldApart) {
    const std::vector<std::string> blocks = {"spr_solid", "spr_258", "spr_1239", "spr_firebar", "spr_look_pipe"};
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const std::vector<uint32_t> a = FramesOf(blocks[i])[0], b = FramesOf(blocks[j])[0];
            ASSERT_EQ(a.size(), b.size());
            EXPECT_GT(Differing(a, b), a.size() / 3) << blocks[i] << " looks like " << blocks[j];
        }
    // The crushers sharing the toppling slab's word keep their own look: no hazard stripes.
    for (const gamedata::Row& r : GameTable().rows("sprites"))
        if (r.name.find("slabbo") != std::string::npos) {
            SCOPED_TRACE(r.name);
            const std::vector<uint32_t> frame = FramesOf(r.name)[0];
            size_t stripes = 0;  // the stripes' yellow
            for (uint32_t p : frame) stripes += (p & 0xFFFFFF) == 0x20C0F0;
            EXPECT_EQ(stripes, 0u);
        }
    // The hub is a block, not the fireball turning round it: it fills its cell.
    EXPECT_EQ(Inked(FramesOf("spr_firebar")[0]), 256u);
}

// Effects are light: a splash, a bullet's smoke, a puff and a star coin's sparkle cover little of
// their frames with anything opaque (the rain's splash was a solid blue block on the pier).
TEST(GameArt, EffectsAreLightSoftSpecks) {
    for (const char* sprite : {"spr_1190", "spr_1318", "spr_1313", "spr_sparkle", "spr_1317"}) {
        SCOPED_TRACE(sprite);
        const std::vector<std::vector<uint32_t>> frames = FramesOf(sprite);
        ASSERT_FALSE(frames.empty());
        for (size_t f = 0; f < frames.size(); ++f) {
            size_t inked = 0, opaque = 0;
            for (uint32_t p : frames[f]) inked += (p >> 24) != 0, opaque += (p >> 24) == 255;
            EXPECT_GT(inked, 0u) << "frame " << f;
            EXPECT_LE(opaque * 2, frames[f].size()) << "frame " << f;
        }
    }
}

// A layout's cell of a block the solid parent draws (it draws nothing of its own, and no event of
// the block's makes it) gives the look it is seen by: a hurt block stood on the floor unseen.
TEST(GameArt, LayoutBlocksThatDrawNothingHaveALook) {
    const gamedata::Table& t = GameTable();
    const auto row = [&](const std::string& name) -> const gamedata::Row* {
        for (const gamedata::Row& r : t.rows("objects"))
            if (r.name == name) return &r;
        return nullptr;
    };
    const auto drawsNothing = [&](std::string object) {
        for (int depth = 0; depth < 32 && !object.empty(); ++depth) {
            if (object == "obj_solid") return true;
            const gamedata::Row* r = row(object);
            if (!r) return false;
            const std::string events = "," + r->get("events") + ",";
            if (events.find(",Draw_0,") != std::string::npos || events.find(",Create_0,") != std::string::npos) return false;
            object = r->get("parent");
        }
        return false;
    };
    std::ifstream in(std::string(TOLVANE_ASSET_DIR) + "/layouts.txt");
    ASSERT_TRUE(in.good());
    const std::regex key(R"(^key (\S) (\S+)(.*)$)");
    int keys = 0;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, key) || m[2] == "obj_solid" || m[2] == "-") continue;
        ++keys;
        if (drawsNothing(m[2])) EXPECT_NE(std::string(m[3]).find("look="), std::string::npos) << line;
    }
    EXPECT_GT(keys, 100);
}

// The title's opening shows pictures, not panels: each of its three has many colours and no two
// are alike (one colour with a rim each, they held the screen for half a minute).
TEST(GameArt, TheOpeningShowsThreePictures) {
    const std::vector<uint32_t> first = FramesOf("spr_615")[0];
    const std::vector<std::vector<uint32_t>> later = FramesOf("spr_81");
    ASSERT_EQ(later.size(), 3u);
    const std::vector<std::vector<uint32_t>> pictures = {first, later[1], later[2]};
    for (size_t i = 0; i < pictures.size(); ++i) {
        std::set<uint32_t> colours(pictures[i].begin(), pictures[i].end());
        EXPECT_GT(colours.size(), 100u) << "picture " << i;
        EXPECT_EQ(Inked(pictures[i]), pictures[i].size()) << "picture " << i;  // over the whole view
        for (size_t j = 0; j < i; ++j) EXPECT_GT(Differing(pictures[i], pictures[j]), pictures[i].size() / 2) << i << " " << j;
    }
}

// A thrower's floor flames are fire: warm colours throughout and no white of eyes or caps (they
// were three small walkers in white caps).
TEST(GameArt, FloorFlamesAreFire) {
    for (const std::vector<uint32_t>& frame : FramesOf("spr_sumobro_lightning")) {
        size_t inked = 0, warm = 0, white = 0;
        for (uint32_t p : frame) {
            if ((p >> 24) == 0) continue;
            const uint32_t r = p & 0xFF, g = p >> 8 & 0xFF, b = p >> 16 & 0xFF;
            ++inked;
            warm += r >= g && g >= b && r > 0x60;
            white += r > 0xE0 && g > 0xE0 && b > 0xE0;
        }
        EXPECT_GT(inked, 40u);
        EXPECT_EQ(white, 0u);
        EXPECT_GT(warm * 10, inked * 9);
    }
}

// A backdrop stretched over its room is widened many times over: every row of it is one colour
// across, or any detail in it (a star) becomes a streak as wide as the room over the sprite's width.
TEST(GameArt, StretchedBackdropsAreOneColourAcrossEachRow) {
    const gamedata::Table& t = GameTable();
    std::set<std::string> stretched;
    for (const gamedata::Row& room : t.rows("rooms")) {
        std::vector<gamedata::RoomBackdrop> backs;
        if (room.has("backs") && gamedata::ParseBackdrops(room.get("backs"), &backs))
            for (const gamedata::RoomBackdrop& b : backs)
                if (b.stretch) stretched.insert(b.sprite);
    }
    ASSERT_FALSE(stretched.empty());
    for (const std::string& sprite : stretched) {
        SCOPED_TRACE(sprite);
        const int32_t index = t.find("sprites", sprite);
        int width = 0;
        for (const gamedata::Row& r : t.rows("sprites"))
            if (r.index == index) width = std::atoi(r.get("size").c_str());
        ASSERT_GT(width, 0);
        for (const std::vector<uint32_t>& frame : FramesOf(sprite)) {
            int streaked = 0;
            for (size_t row = 0; row * size_t(width) < frame.size(); ++row)
                for (int x = 1; x < width; ++x) streaked += frame[row * size_t(width) + size_t(x)] != frame[row * size_t(width)];
            EXPECT_EQ(streaked, 0);
        }
    }
}

// A room's backdrops name background layers of its own and sprites of the table; anything else
// is refused with its reason.
TEST(GameArt, BackdropsAreRefusedUnlessTheyNameALayerAndASprite) {
    const struct {
        const char* backs;
        const char* error;  // empty: read
    } cases[] = {
        {"Back_1:spr_sky:stretch,Back_2:spr_hills", ""},
        {"Back_9:spr_sky", "backs= names Back_9, not a background layer of layers="},
        {"Fx:spr_sky", "backs= names Fx, not a background layer of layers="},
        {"Back_1:spr_none", "backs= sprite spr_none is not in sprites.txt"},
        {"Back_1:spr_sky:tiled", "backs= is LAYER:SPRITE[:stretch],..."},
        {"Back_1", "backs= is LAYER:SPRITE[:stretch],..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backs);
        const std::map<std::string, std::string> texts = {
            {"sprites", "0 spr_sky size=16x240\n1 spr_hills size=320x240\n"},
            {"rooms", std::string("0 rm_one size=640x240 layers=Back_2:background,Back_1:background,Fx:effect backs=") +
                          c.backs + "\n"},
        };
        gamedata::Table table;
        std::string error;
        const bool read = gamedata::ParseTable(texts, &table, &error);
        if (*c.error == 0) {
            EXPECT_TRUE(read) << error;
        } else {
            EXPECT_FALSE(read);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// The dialogue box's white text reads on it in every HUD style: the colour most of each frame
// shows stands 4.5 to 1 or more from white (a light grey box held it at 2.5 to 1).
TEST(GameArt, TheDialogueBoxIsDarkUnderItsWhiteText) {
    const std::vector<std::vector<uint32_t>> frames = FramesOf("spr_400");
    ASSERT_EQ(frames.size(), 8u);
    for (size_t f = 0; f < frames.size(); ++f) {
        std::map<uint32_t, int> counts;
        for (uint32_t p : frames[f])
            if ((p >> 24) != 0) ++counts[p & 0xFFFFFF];
        ASSERT_FALSE(counts.empty()) << f;
        const uint32_t fill =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        EXPECT_GE(text_contrast::Contrast(fill, 0xFFFFFF), 4.5) << "frame " << f;
    }
}

// The first story scene's speaker looks like his portrait: the portrait's hair, face and clothes
// (read at their middles on its 16-pixel card) are colours his walking figure wears (the portrait
// wore another's clothes).
TEST(GameArt, TheFirstScenesSpeakerWearsHisPortraitsColours) {
    const std::vector<std::vector<uint32_t>> portrait = FramesOf("spr_mugshot_player3"), actor = FramesOf("spr_char_1_s1");
    ASSERT_EQ(portrait.size(), 1u);
    ASSERT_EQ(portrait[0].size(), 256u);
    ASSERT_FALSE(actor.empty());
    std::set<uint32_t> worn;
    for (const std::vector<uint32_t>& frame : actor)
        for (uint32_t p : frame)
            if ((p >> 24) != 0) worn.insert(p & 0xFFFFFF);
    const struct {
        const char* part;
        int x, y;
    } parts[] = {{"hair", 8, 3}, {"face", 8, 9}, {"clothes", 8, 14}};
    for (const auto& part : parts) {
        const uint32_t colour = portrait[0][size_t(part.y * 16 + part.x)] & 0xFFFFFF;
        EXPECT_TRUE(worn.count(colour)) << part.part << " " << std::hex << colour << " is not the actor's";
    }
}

// A tide's deep water is its body sprite tiled from under the surface to the room's bottom and
// added to what lies behind: each frame's rows are all alike, so the tiles join without a seam, and
// dark (no channel above half), so that added it tints rather than whitens (a crest at each tile's
// top and a bright fill drew bright cyan bands over the whole view once the tide rose).
TEST(GameArt, TheTidesDeepWaterTilesWithoutBands) {
    const std::vector<std::vector<uint32_t>> frames = FramesOf("spr_1422");
    ASSERT_FALSE(frames.empty());
    const size_t w = 16;
    for (size_t f = 0; f < frames.size(); ++f) {
        const std::vector<uint32_t>& frame = frames[f];
        ASSERT_EQ(frame.size() % w, 0u);
        for (size_t y = 1; y < frame.size() / w; ++y)
            EXPECT_TRUE(std::equal(frame.begin() + long(y * w), frame.begin() + long((y + 1) * w), frame.begin()))
                << "frame " << f << ", row " << y << " differs from the first";
        for (uint32_t p : frame)
            EXPECT_TRUE((p & 0xFF) <= 0x80 && (p >> 8 & 0xFF) <= 0x80 && (p >> 16 & 0xFF) <= 0x80) << "frame " << f;
    }
}

// The flying block and its rider in the desert: the block's two halves (frames 2 and 3, one lifted
// by a bump) each ink their own side and together the whole block, its wings (frames 0 and 1,
// drawn over both) beat and leave the block's middle clear, and the rider is the hammer thrower.
// Both were flat boxes with an origin cross.
TEST(GameArt, TheFlyingBlockIsTwoHalvesUnderItsWingsAndItsRiderAThrower) {
    const std::vector<std::vector<uint32_t>> block = FramesOf("spr_afhb");
    ASSERT_EQ(block.size(), 4u);
    constexpr int32_t w = 32, h = 32;
    size_t both = 0, neither = 0, leftOutside = 0, rightOutside = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 1; x < w - 1; ++x) {
            const bool left = block[2][size_t(y * w + x)] >> 24, right = block[3][size_t(y * w + x)] >> 24;
            both += left && right, neither += !left && !right;
            leftOutside += left && x >= w / 2, rightOutside += right && x < w / 2;
        }
    EXPECT_EQ(both, 0u);
    EXPECT_EQ(neither, 0u);
    EXPECT_EQ(leftOutside + rightOutside, 0u);
    for (int frame : {0, 1}) {
        EXPECT_LT(Inked(block[size_t(frame)]), size_t(w * h / 4)) << frame;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 10; x < w - 10; ++x) EXPECT_EQ(block[size_t(frame)][size_t(y * w + x)] >> 24, 0u) << frame;
    }
    EXPECT_GT(Differing(block[0], block[1]), 20u) << "the wings beat";
    EXPECT_EQ(FramesOf("spr_afhb_rider"), FramesOf("spr_550"));
}

// The story's things and people a player meets: the flyer the first actor picks up, the device the
// hero finds after the tutorial, the hero walking in the third scene's street, the friends talking
// in the first scene's second room and the magic show's volunteers were flat boxes with an outline
// and an origin cross. The props stand on their frame's foot and leave its top clear; the hero
// wears his red cap and swings his legs; each of the others is a figure (its frame's corners
// clear) in a tunic of its own.
TEST(GameArt, TheStorysPropsAndPeopleAreDrawn) {
    for (const char* prop : {"spr_scene_prop", "spr_map_device"}) {
        SCOPED_TRACE(prop);
        const std::vector<std::vector<uint32_t>> frames = FramesOf(prop);
        ASSERT_EQ(frames.size(), 1u);
        ASSERT_EQ(frames[0].size(), 64u);
        size_t foot = 0, top = 0;
        for (int32_t x = 0; x < 8; ++x) foot += frames[0][size_t(7 * 8 + x)] >> 24 != 0, top += frames[0][size_t(x)] >> 24 != 0;
        EXPECT_GE(foot, 5u);
        EXPECT_EQ(top, 0u);
    }
    const std::vector<std::vector<uint32_t>> hero = FramesOf("spr_charm_s3");
    ASSERT_EQ(hero.size(), 3u);
    EXPECT_GT(std::count(hero[0].begin(), hero[0].end(), 0xFF2030E0u), 10) << "the red cap";
    EXPECT_GT(Differing(hero[0], hero[1]), 10u) << "the legs swing";
    // Each friend's and each volunteer's tunic in its row's colour (0xRRGGBB; the first volunteer's
    // row gives none, so he wears the people's own), as the page holds it (0xAABBGGRR).
    const struct {
        const char* sprite;
        uint32_t tunic;
        int32_t h;
    } people[] = {{"spr_334", 0x6080C0, 32},  {"spr_339", 0x60A070, 32},  {"spr_340", 0xA060A0, 32},
                  {"spr_341", 0x909060, 32},  {"spr_1067", 0x7060A0, 16}, {"spr_1071", 0x7060A0, 16},
                  {"spr_1205", 0x40A060, 16}, {"spr_1208", 0x40A060, 16}, {"spr_1209", 0x40A060, 16},
                  {"spr_1444", 0xD06040, 16}, {"spr_1448", 0xD06040, 16}, {"spr_1449", 0xD06040, 16}};
    for (const auto& [sprite, tunic, h] : people) {
        SCOPED_TRACE(sprite);
        const std::vector<std::vector<uint32_t>> frames = FramesOf(sprite);
        ASSERT_FALSE(frames.empty());
        const std::vector<uint32_t>& f = frames.back();
        ASSERT_EQ(f.size(), size_t(16 * h));
        for (size_t corner : {size_t(0), size_t(15), size_t((h - 1) * 16)}) EXPECT_EQ(f[corner] >> 24, 0u) << corner;
        const uint32_t page = 0xFF000000u | (tunic & 0xFF) << 16 | (tunic & 0xFF00) | tunic >> 16;
        EXPECT_GT(std::count(f.begin(), f.end(), page), h / 4);
    }
}

// The magician's box is seen on the stage: the object drew nothing, so the volunteers stepped into
// an empty stage. It stands on its foot, open in frame 0 (its inside dark) and shut in frame 1,
// when the show has closed it on the volunteers.
TEST(GameArt, TheMagiciansBoxStandsOpenThenShut) {
    const gamedata::Table& t = GameTable();
    const int32_t index = t.find("objects", "obj_bigbox");
    std::string sprite;
    for (const gamedata::Row& r : t.rows("objects"))
        if (r.index == index) sprite = r.get("sprite");
    ASSERT_EQ(sprite, "spr_magic_box");
    const std::vector<std::vector<uint32_t>> box = FramesOf(sprite);
    ASSERT_EQ(box.size(), 2u);
    constexpr int32_t w = 32, h = 48;
    ASSERT_EQ(box[0].size(), size_t(w * h));
    // Its middle: dark when open, the doors' blue when shut.
    const uint32_t open = box[0][size_t(20 * w + 12)], shut = box[1][size_t(20 * w + 12)];
    EXPECT_LT(std::max({open & 0xFF, open >> 8 & 0xFF, open >> 16 & 0xFF}), 0x30u);
    EXPECT_GT(shut >> 16 & 0xFF, 0x80u);
    size_t foot = 0;
    for (int32_t x = 0; x < w; ++x) foot += box[0][size_t((h - 1) * w + x)] >> 24 != 0;
    EXPECT_GT(foot, 0u) << "its legs on the floor";
}

// The level start's tips stand in white on one of four backdrop pictures: each a dim scene of its
// own (a flat navy plate with an outline and a cross before), dark enough all over, but for its
// few stars and the moon, for white text to read on it at 4.5:1.
TEST(GameArt, TheTipsBackdropsAreDimPicturesWhiteTextReadsOn) {
    const std::vector<std::vector<uint32_t>> frames = FramesOf("spr_tips_backdrop");
    ASSERT_EQ(frames.size(), 4u);
    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(f);
        std::set<uint32_t> colours(frames[f].begin(), frames[f].end());
        EXPECT_GE(colours.size(), 8u);
        const size_t readable = std::count_if(frames[f].begin(), frames[f].end(), [](uint32_t p) {
            return p >> 24 == 0xFF && text_contrast::Contrast(0xFFFFFF, p & 0xFFFFFF) >= 4.5;
        });
        EXPECT_GE(readable, frames[f].size() * 99 / 100);
        for (size_t g = 0; g < f; ++g) EXPECT_GT(Differing(frames[f], frames[g]), frames[f].size() / 4) << g;
    }
}

// The two lotus plants look the same in every pose their cycle sets (wind-up, spitting, idle) as in
// their own sprites, the volcano lotus in fire's colours, the crater lotus in blue: the poses were
// flat boxes, and their names' words drew the crater lotus as a crate and the volcano lotus as a
// mound.
TEST(GameArt, TheLotusesArePlantsInEveryPose) {
    for (const auto& [plant, poses] : {std::pair{"spr_craterlotus", std::vector<const char*>{"spr_381", "spr_382", "spr_383"}},
                                       std::pair{"spr_volcanolotus", std::vector<const char*>{"spr_1506", "spr_1507", "spr_1508"}}}) {
        SCOPED_TRACE(plant);
        const std::vector<std::vector<uint32_t>> own = FramesOf(plant);
        ASSERT_EQ(own.size(), 2u);
        for (const char* pose : poses) EXPECT_EQ(FramesOf(pose), own) << pose;
    }
    EXPECT_NE(FramesOf("spr_craterlotus"), FramesOf("spr_volcanolotus"));
}

// The ghost house's additive smog band and the rain's lightning flash are lights, with no outline
// or origin cross: the band's darker outline, added tiled over the sky, drew a grid of seams. The
// band's left and right edges meet when it is tiled across and it fades to black at its top and
// foot; the flash is even over each frame and strikes twice.
TEST(GameArt, TheSmogBandAndTheLightningFlashHaveNoEdges) {
    auto channel = [](uint32_t p, int shift) { return int(p >> shift & 0xFF); };
    const std::vector<std::vector<uint32_t>> band = FramesOf("spr_108");
    ASSERT_EQ(band.size(), 1u);
    constexpr int32_t w = 128, h = 96;
    ASSERT_EQ(band[0].size(), size_t(w * h));
    int steepest = 0, brightest = 0, brightestEdge = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = band[0][size_t(y * w + x)];
            EXPECT_EQ(p >> 24, 0xFFu);
            const uint32_t right = band[0][size_t(y * w + (x + 1) % w)], below = band[0][size_t(std::min(y + 1, h - 1) * w + x)];
            for (int shift : {0, 8, 16}) {
                steepest = std::max({steepest, std::abs(channel(p, shift) - channel(right, shift)),
                                     std::abs(channel(p, shift) - channel(below, shift))});
                brightest = std::max(brightest, channel(p, shift));
                if (y == 0 || y == h - 1) brightestEdge = std::max(brightestEdge, channel(p, shift));
            }
        }
    EXPECT_LE(steepest, 6) << "a seam or an outline";
    EXPECT_GE(brightest, 64) << "a mist to be seen";
    EXPECT_LE(brightestEdge, 2) << "an edge at the band's top or foot";

    const std::vector<std::vector<uint32_t>> flash = FramesOf("spr_lightningsheet");
    ASSERT_EQ(flash.size(), 5u);
    std::vector<int> strength;
    for (const std::vector<uint32_t>& frame : flash) {
        EXPECT_EQ(std::count(frame.begin(), frame.end(), frame[0]), std::ptrdiff_t(frame.size())) << "even over the frame";
        strength.push_back(channel(frame[0], 0) + channel(frame[0], 8) + channel(frame[0], 16));
    }
    EXPECT_EQ(std::max_element(strength.begin(), strength.end()) - strength.begin(), 0) << "the strike first";
    EXPECT_GT(strength[2], strength[1]) << "a second strike";
    EXPECT_LT(strength[4], strength[3]) << "dying away";
}
// The rooms a player stands and talks in outside the levels, the shop and the hotel's three, show
// a backdrop behind their floor: with none they were black from the floor up, the greeting's box
// alone in the dark.
TEST(GameArt, TheShopAndTheHotelShowABackdrop) {
    const gamedata::Table& t = GameTable();
    for (const char* room : {"rm_58", "rm_73", "rm_74", "rm_76"}) {
        SCOPED_TRACE(room);
        const int32_t index = t.find("rooms", room);
        ASSERT_GE(index, 0);
        bool stretched = false;
        for (const gamedata::Row& r : t.rows("rooms"))
            if (r.index == index) stretched = r.get("backs").find(":stretch") != std::string::npos;
        EXPECT_TRUE(stretched) << "no backdrop stretched over the room";
    }
}

// A spike block's teeth show in every frame: on each side their tips stand in their slots on the
// body while the teeth are in (plain slots read as rivets), one for each tooth that stands out of
// that side when they are out; and the body has no eyes: a face is the crushers'.
TEST(GameArt, SpikeBlocksShowTheirTipsInEveryFrame) {
    constexpr int kSide = 44, kBody = 6, kLast = kSide - kBody - 1;  // the body from 6 to 37
    const auto light = [](uint32_t p) {
        const uint32_t r = p & 0xFF, g = p >> 8 & 0xFF, b = p >> 16 & 0xFF;
        return (p >> 24) != 0 && std::min({r, g, b}) >= 0x80 && std::max({r, g, b}) >= 0xA0;
    };
    // The runs of light pixels along a line across a side, `depth` in from the body's edge
    // (negative: out in the margin), without the corners where two sides meet.
    const auto tips = [&](const std::vector<uint32_t>& f, int side, int depth) {
        int runs = 0;
        bool in = false;
        for (int along = kBody + 3; along <= kLast - 3; ++along) {
            const int across = side % 2 == 0 ? kBody + depth : kLast - depth;
            const bool lit = light(f[size_t(side < 2 ? across * kSide + along : along * kSide + across)]);
            runs += lit && !in;
            in = lit;
        }
        return runs;
    };
    for (const char* sprite : {"spr_spikeblock", "spr_spikeblock_blue", "spr_spikeblock_red", "spr_spikeblock_g"}) {
        SCOPED_TRACE(sprite);
        const std::vector<std::vector<uint32_t>> frames = FramesOf(sprite);
        ASSERT_EQ(frames.size(), 4u);
        for (int side = 0; side < 4; ++side) {  // top, bottom, left, right
            const int out = tips(frames[3], side, -3);
            EXPECT_GE(out, 3) << "side " << side;
            for (size_t f = 0; f < frames.size(); ++f) EXPECT_EQ(tips(frames[f], side, 2), out) << "side " << side << " frame " << f;
        }
        for (size_t f = 0; f < frames.size(); ++f) {
            size_t white = 0;  // the whites of eyes and teeth in the body's middle
            for (int y = 12; y < kSide - 12; ++y)
                for (int x = 12; x < kSide - 12; ++x) {
                    const uint32_t p = frames[f][size_t(y * kSide + x)];
                    white += (p >> 24) != 0 && (p & 0xFF) >= 0xE0 && (p >> 8 & 0xFF) >= 0xE0 && (p >> 16 & 0xFF) >= 0xE0;
                }
            EXPECT_EQ(white, 0u) << "frame " << f;
        }
    }
}

// A hurt block is a block: its square is drawn to its edge, every pixel of it, with the hazard
// lit inside its rim (teeth standing out of its rim left its corners clear: a round spiny
// creature at 16 px).
TEST(GameArt, HurtBlocksFillTheirSquare) {
    const auto bright = [](uint32_t p) { return (p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF); };
    for (const char* sprite : {"spr_hurtblock", "spr_hurtblock_lethal"}) {
        SCOPED_TRACE(sprite);
        const std::vector<std::vector<uint32_t>> frames = FramesOf(sprite);
        ASSERT_EQ(frames.size(), 1u);
        const std::vector<uint32_t>& f = frames[0];
        size_t opaque = 0;
        for (uint32_t p : f) opaque += (p >> 24) == 0xFF;
        EXPECT_EQ(opaque, f.size());
        uint32_t rim = 0, middle = 0;
        for (int i = 0; i < 16; ++i) rim = std::max({rim, bright(f[size_t(i)]), bright(f[size_t(15 * 16 + i)])});
        for (int y = 6; y < 10; ++y)
            for (int x = 6; x < 10; ++x) middle = std::max(middle, bright(f[size_t(y * 16 + x)]));
        EXPECT_GT(middle, rim + 0x100);
    }
}

// A rotodisc's disc is a toothed ring, no fireball: its rim goes in and out at each tooth. It
// is drawn through its palettes, so it is drawn in their keys (their first column): with a key
// it lacks, the palette it steps through leaves it as drawn and the blue rotodisc's disc is not
// blue. Each palette changes from the one before; the blue one's are blue. Its trails are
// faint, in the keys too; its pivot wears the disc's ring.
TEST(GameArt, RotodiscsAreToothedRingsInTheirPalettesKeys) {
    const std::vector<std::vector<uint32_t>> disc = FramesOf("spr_rotodisc");
    ASSERT_EQ(disc.size(), 3u);
    int edges = 0;
    for (int i = 0, last = -1; i <= 120; ++i) {
        const double a = i * 2 * M_PI / 120;
        const int x = int(std::floor(8 + std::cos(a) * 6.5)), y = int(std::floor(8 + std::sin(a) * 6.5));
        const int inked = (disc[0][size_t(y * 16 + x)] >> 24) != 0;
        edges += last >= 0 && inked != last;
        last = inked;
    }
    EXPECT_GE(edges, 10);
    const auto rgb = [](uint32_t p) { return p & 0xFFFFFF; };
    std::set<uint32_t> keys;
    for (const char* sprite : {"spr_1021", "spr_1020"}) {
        SCOPED_TRACE(sprite);
        const std::vector<uint32_t> palette = FramesOf(sprite)[0];
        ASSERT_EQ(palette.size(), 24u);  // six palettes of four colours, one a column
        for (int row = 0; row < 4; ++row) {
            const uint32_t key = rgb(palette[size_t(row * 6)]);
            keys.insert(key);
            EXPECT_GT(std::count_if(disc[0].begin(), disc[0].end(), [&](uint32_t p) { return (p >> 24) && rgb(p) == key; }), 0)
                << "row " << row;
        }
        for (int column = 1; column < 6; ++column) {
            bool changed = false;
            for (int row = 0; row < 4; ++row) {
                const uint32_t p = palette[size_t(row * 6 + column)];
                changed = changed || p != palette[size_t(row * 6 + column - 1)];
                if (std::string(sprite) == "spr_1020") EXPECT_GT(p >> 16 & 0xFF, (p & 0xFF) + 0x40) << "column " << column;
            }
            EXPECT_TRUE(changed) << "column " << column;
        }
    }
    for (size_t f = 1; f < disc.size(); ++f) {
        ASSERT_GT(Inked(disc[f]), 0u);
        for (uint32_t p : disc[f])
            if (p >> 24) EXPECT_TRUE((p >> 24) < 0x80 && keys.count(rgb(p))) << "trail frame " << f;
    }
    const std::vector<uint32_t> pivot = FramesOf("spr_1239")[0];
    const uint32_t ring = rgb(FramesOf("spr_1021")[0][18]);
    EXPECT_GT(std::count_if(pivot.begin(), pivot.end(), [&](uint32_t p) { return (p >> 24) && rgb(p) == ring; }) * 5,
              std::ptrdiff_t(Inked(pivot)));
}

// The worker is a foe and none of the story's people: each of its sprites is drawn as a walker,
// not by the people's body plan; it walks (its two frames differ); and the turn it makes when
// stomped ends on the hat as it then lies, so the hat takes its place without a jump.
TEST(GameArt, TheWorkerIsDrawnAsAFoe) {
    const gamedata::Table& t = GameTable();
    for (const char* sprite : {"spr_worker", "spr_worker_transform", "spr_worker_hat", "spr_1545", "spr_1547"}) {
        const gamedata::Row* row = nullptr;
        for (const gamedata::Row& r : t.rows("sprites"))
            if (r.name == sprite) row = &r;
        ASSERT_NE(row, nullptr) << sprite;
        std::vector<uint32_t> pixels;
        std::string family;
        ASSERT_TRUE(gamedata::DrawSpriteArt(*row, "", 0, &pixels, &family)) << sprite;
        EXPECT_EQ(family, "walkers") << sprite;
    }
    const std::vector<std::vector<uint32_t>> walk = FramesOf("spr_worker");
    ASSERT_EQ(walk.size(), 2u);
    EXPECT_GT(Differing(walk[0], walk[1]), 8u);
    const std::vector<std::vector<uint32_t>> turn = FramesOf("spr_worker_transform");
    ASSERT_EQ(turn.size(), 4u);
    EXPECT_EQ(turn.back(), FramesOf("spr_worker_hat")[0]);
}

// The whistling footballer reads on the deep water it stands in (the tropics' deep water is
// about red 10, green 32, blue 52): its jersey and face, nearly half of each of its pictures,
// stand out from it by a contrast of 7 or more (a dark blue body and a green one did not, only
// their caps).
TEST(GameArt, TheWhistlerStandsOutOnDeepWater) {
    constexpr uint32_t kDeepWater = 0x34200A;  // 0xBBGGRR
    for (const char* sprite : {"spr_whistlinchuck", "spr_1534"}) {
        const std::vector<std::vector<uint32_t>> frames = FramesOf(sprite);
        ASSERT_FALSE(frames.empty()) << sprite;
        for (size_t f = 0; f < frames.size(); ++f) {
            size_t standing = 0;
            for (uint32_t p : frames[f]) standing += (p >> 24) && text_contrast::Contrast(p & 0xFFFFFF, kDeepWater) >= 7;
            EXPECT_GE(standing * 20, Inked(frames[f]) * 9) << sprite << " frame " << f;
        }
    }
}

// The story's two scene title cards are pictures, not flat boxes with an outline and an origin
// cross: frame 0 covers the whole card in many colours and its border is no one colour all
// round; the sliding motif (frame 1) inks the card's middle and leaves its margin clear; the
// counter layer (frame 2) inks round the sides and leaves the middle clear; both layers are
// mostly clear, so the picture shows through, and no two frames are alike.
TEST(GameArt, TheSceneCardsArePicturesWithAMotifAndACounterLayer) {
    constexpr int32_t w = 320, h = 180, kMargin = 24;
    const auto at = [](const std::vector<uint32_t>& f, int32_t x, int32_t y) { return f[size_t(y * w + x)]; };
    for (const char* sprite : {"spr_1244", "spr_1245"}) {
        SCOPED_TRACE(sprite);
        const std::vector<std::vector<uint32_t>> frames = FramesOf(sprite);
        ASSERT_EQ(frames.size(), 3u);
        for (const std::vector<uint32_t>& f : frames) ASSERT_EQ(f.size(), size_t(w * h));

        const std::vector<uint32_t>& picture = frames[0];
        EXPECT_EQ(std::count_if(picture.begin(), picture.end(), [](uint32_t p) { return (p >> 24) == 0xFF; }),
                  std::ptrdiff_t(picture.size()));
        EXPECT_GE(std::set<uint32_t>(picture.begin(), picture.end()).size(), 24u);
        std::map<uint32_t, size_t> border;
        for (int32_t x = 0; x < w; ++x) ++border[at(picture, x, 0)], ++border[at(picture, x, h - 1)];
        for (int32_t y = 1; y < h - 1; ++y) ++border[at(picture, 0, y)], ++border[at(picture, w - 1, y)];
        size_t commonest = 0;
        for (const auto& [colour, n] : border) commonest = std::max(commonest, n);
        EXPECT_LT(commonest * 2, size_t(2 * (w + h) - 4)) << "an outline round the card";

        for (size_t layer : {1u, 2u}) {
            const std::vector<uint32_t>& f = frames[layer];
            EXPECT_LT(Inked(f) * 2, f.size()) << "layer " << layer;
            EXPECT_GT(Inked(f) * 25, f.size()) << "layer " << layer;
            size_t middle = 0, margin = 0, sides = 0;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    const bool inked = at(f, x, y) >> 24;
                    if (x >= w / 2 - 16 && x < w / 2 + 16 && y >= h / 2 - 16 && y < h / 2 + 16) middle += inked;
                    if (x < kMargin || y < kMargin || x >= w - kMargin || y >= h - kMargin) margin += inked;
                    if (x < 2 * kMargin || y < kMargin || x >= w - 2 * kMargin || y >= h - kMargin) sides += inked;
                }
            if (layer == 1) {
                EXPECT_EQ(middle, 32u * 32u) << "the motif at the middle";
                EXPECT_EQ(margin, 0u) << "the motif reaches the margin";
            } else {
                EXPECT_EQ(middle, 0u) << "the counter layer over the motif";
                EXPECT_GT(sides * 10, Inked(f) * 9) << "the counter layer away from the sides";
            }
        }
        for (size_t a = 0; a < 3; ++a)
            for (size_t b = a + 1; b < 3; ++b) EXPECT_GT(Differing(frames[a], frames[b]), size_t(w * h / 20)) << a << " " << b;
    }
}
