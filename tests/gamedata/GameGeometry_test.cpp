// What the game's pictures may not change: every sprite's size, origin, frame count, bounding box
// and collision mask as the loaded game has them, every font's size, glyph range and advances, and
// every sound's number and length, against the list kept beside this test. Redrawing the art
// leaves the list as it is; a row whose geometry changes on purpose makes the list again
// (TOLVANE_GEOMETRY_OUT=<file> writes what the game has now).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Font_Class.h"
#include "Font_Main.h"
#include "GameTable.h"
#include "GameWorld.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"

namespace {

// FNV-1a over bytes, as hex: a mask kept as a short word.
std::string Digest(const uint8_t* data, size_t n, uint64_t h = 14695981039346656037ull) {
    for (size_t i = 0; i < n; ++i) h = (h ^ data[i]) * 1099511628211ull;
    std::ostringstream out;
    out << std::hex << h;
    return out.str();
}

std::vector<std::string> GeometryLines(const gamedata::Table& table) {
    std::vector<std::string> lines;
    for (const gamedata::Row& r : table.rows("sprites")) {
        std::ostringstream line;
        line << "sprite " << r.index << ' ' << r.name;
        const CSprite* s = Sprite_Get(r.index);
        if (!s) {
            lines.push_back(line.str() + " missing");
            continue;
        }
        line << ' ' << s->m_width << 'x' << s->m_height << " origin=" << s->m_originX << ',' << s->m_originY
             << " frames=" << s->m_frameCount << " bbox=" << s->m_bbox.left << ',' << s->m_bbox.top << ','
             << s->m_bbox.right << ',' << s->m_bbox.bottom << " kind=" << s->m_collisionKind << " mask=";
        std::string masks;
        for (int32_t f = 0; f < s->m_frameCount; ++f) {
            const uint8_t* m = s->GetMaskData(f);
            masks += m ? Digest(m, s->MaskBytes()) : "-";
            masks += f + 1 < s->m_frameCount ? "," : "";
        }
        // Frames that share one mask are written once: the list stays readable.
        bool same = s->m_frameCount > 1;
        for (int32_t f = 1; same && f < s->m_frameCount; ++f) same = s->GetMaskData(f) && s->GetMaskData(0) &&
            Digest(s->GetMaskData(f), s->MaskBytes()) == Digest(s->GetMaskData(0), s->MaskBytes());
        line << (same ? masks.substr(0, masks.find(',')) + "*" : masks);
        lines.push_back(line.str());
    }
    for (const gamedata::Row& r : table.rows("fonts")) {
        std::ostringstream line;
        line << "font " << r.index << ' ' << r.name;
        CFontTX* f = Font_Get(r.index);
        if (!f) {
            lines.push_back(line.str() + " missing");
            continue;
        }
        std::vector<uint8_t> advances;
        for (const FontGlyph* g : f->glyphs) {
            advances.push_back(uint8_t(g->ch));
            advances.push_back(uint8_t(g->shift));
        }
        line << " size=" << f->size << " range=" << (f->first & 0xFFFF) << ',' << f->last << " glyphs=" << f->glyphs.size()
             << " advances=" << Digest(advances.data(), advances.size());
        lines.push_back(line.str());
    }
    for (const gamedata::Row& r : table.rows("sounds"))
        lines.push_back("sound " + std::to_string(r.index) + ' ' + r.name + " length=" + r.get("length", "-") +
                        (r.has("music") ? " music=" + r.get("music") : ""));
    return lines;
}

TEST(GameGeometry, SpritesFontsAndSoundsKeepTheirGeometry) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &table, &error)) << error;
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const std::vector<std::string> now = GeometryLines(table);
    if (const char* out = std::getenv("TOLVANE_GEOMETRY_OUT")) {
        std::ofstream file(out);
        for (const std::string& l : now) file << l << '\n';
    }
    std::ifstream in(TOLVANE_GEOMETRY_LIST);
    ASSERT_TRUE(in) << TOLVANE_GEOMETRY_LIST;
    // Compared by kind and index: a row added or taken away is named once, not as a shift.
    const auto byAsset = [](const std::vector<std::string>& lines) {
        std::map<std::string, std::string> out;
        for (const std::string& l : lines) {
            const size_t second = l.find(' ', l.find(' ') + 1);
            out[l.substr(0, second)] = l;
        }
        return out;
    };
    std::vector<std::string> keptLines;
    for (std::string l; std::getline(in, l);) keptLines.push_back(l);
    const std::map<std::string, std::string> kept = byAsset(keptLines), found = byAsset(now);
    int shown = 0;
    for (const auto& [asset, line] : kept) {
        const auto it = found.find(asset);
        if ((it == found.end() || it->second != line) && shown++ < 20)
            ADD_FAILURE() << "was: " << line << "\nnow: " << (it == found.end() ? "(none)" : it->second);
    }
    for (const auto& [asset, line] : found)
        if (!kept.count(asset) && shown++ < 20) ADD_FAILURE() << "new: " << line;
    EXPECT_EQ(shown, 0);
    EXPECT_GT(now.size(), 1500u);
}

}  // namespace
