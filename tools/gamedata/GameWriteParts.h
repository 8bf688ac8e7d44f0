// What the data file writer's parts hand one another (GameWrite.cpp runs them in the file's order):
// the art's page and frames, the name index that binds functions, what a write cache keeps, and
// each part's writer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "DataFileWriter.h"
#include "FontChunk.h"
#include "GameChunks.h"
#include "GameTable.h"
#include "SoundChunk.h"
#include "SpriteChunk.h"

namespace gamedata::writing {

// The numbers of a row's key split at sep; fallback when the row gives none.
std::vector<int32_t> Ints(const Row& r, const char* key, char sep, std::vector<int32_t> fallback);
// The indices below the last row that no row has: the writer leaves those slots empty and
// takes one entry per row, in index order.
std::vector<uint32_t> Gaps(const std::vector<Row>& rows);
// The same rows, as the write cache compares them.
bool SameRows(const std::vector<Row>& a, const std::vector<Row>& b);
// A colour from the name when the row gives none, so every placeholder looks different.
uint32_t RowColour(const Row& r);
// 0xRRGGBB to the page's 0xAABBGGRR.
uint32_t Pixel(uint32_t rgb);

// Frames go on one page in shelves, left to right, top to bottom, each in a ring one pixel wide.
// A sprite frame's ring repeats its own edge pixels: a draw at a half-pixel position samples
// exactly on texel edges, and the rasteriser's rounding takes some of those samples a hair outside
// the frame, which then read the frame's edge, not the clear page (a seam between tiles). A
// glyph's ring is clear: text draws each glyph with a texel of its surroundings round it.
struct Page {
    static constexpr int32_t kWidth = 2048, kRing = 1;
    enum class Ring { Edge, Clear };
    int32_t height = 0, x = 0, y = 0, shelf = 0;
    std::vector<uint32_t> pixels;

    // Places the w x h frame (pixels row by row) in its ring; (px, py) is the frame's own corner.
    bool add(int32_t w, int32_t h, const uint32_t* frame, Ring ring, int32_t* px, int32_t* py) {
        const int32_t outerW = w + 2 * kRing, outerH = h + 2 * kRing;
        if (outerW > kWidth) return false;
        if (w <= 0 || h <= 0) {  // a frame of no pixels takes no room
            *px = x;
            *py = y;
            return true;
        }
        if (x + outerW > kWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + outerH > height) {
            if (y + outerH > 8192) return false;
            height = y + outerH;
            pixels.resize(size_t(kWidth) * size_t(height), 0);
        }
        *px = x + kRing;
        *py = y + kRing;
        x += outerW;
        shelf = std::max(shelf, outerH);
        for (int32_t v = -kRing; v < h + kRing; ++v)
            for (int32_t u = -kRing; u < w + kRing; ++u) {
                const bool inside = u >= 0 && u < w && v >= 0 && v < h;
                if (!inside && ring == Ring::Clear) continue;  // the page is clear already
                set(*px + u, *py + v, frame[size_t(std::clamp(v, 0, h - 1)) * size_t(w) + size_t(std::clamp(u, 0, w - 1))]);
            }
        return true;
    }

private:
    void set(int32_t px, int32_t py, uint32_t c) { pixels[size_t(py) * kWidth + size_t(px)] = c; }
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

// The sprites and fonts as drawn: their records, the page every other sprite frame and glyph lies
// on, then the pages of the frames that sit alone, encoded.
struct DrawnArt {
    std::vector<std::optional<datafile::SpriteEntry>> sprites;
    datafile::TexturePage whole;
    std::vector<datafile::Texture> textures;
    std::vector<datafile::FontEntry> fonts;
};

// The sounds as synthesised: their records and audio.
// The sounds as synthesised: their records and audio.
struct SynthesisedSounds {
    std::vector<std::optional<datafile::SoundEntry>> sounds;
    std::vector<std::optional<std::vector<uint8_t>>> audio;
};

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
int32_t Bind(const NameAt& compiled, const std::string& function, std::vector<std::string>* pending);

// Placeholder frames (PlaceholderFrames.cpp): the art of the table's sprite and font rows (the
// cache's when it was drawn from the same rows), and its chunks.
const DrawnArt* ArtOf(const Table& t, const std::string& font_dir, WriteCache* cache, DrawnArt* own, std::string* error);
void WriteArt(const Table& t, datafile::DataFileWriter& w, const DrawnArt& art, int32_t version, bool fonts);
// Glyphs (FontGlyphs.cpp): each font row's glyphs on the page.
bool DrawFonts(const Table& t, const std::string& font_dir, Page& page, std::vector<datafile::FontEntry>* fonts,
               std::string* error);
// Sounds (SoundWrite.cpp): the placeholder sounds, synthesised or the cache's.
void WriteSounds(const Table& t, datafile::DataFileWriter& w, const OggEncoder& encode_ogg, WriteCache* cache);
// Event binding (EventBinding.cpp): the global scripts, the objects' events and the timelines'
// moments, each bound by name to its compiled function or pending.
std::vector<uint32_t> GlobalScripts(const Table& t, const NameAt& compiled, std::vector<std::string>* pending);
void WriteObjects(const Table& t, const NameAt& compiled, datafile::DataFileWriter& w, int32_t version,
                  std::vector<std::string>* pending);
void WriteTimelines(const Table& t, const NameAt& compiled, datafile::DataFileWriter& w,
                    std::vector<std::string>* pending);
// Room layout (RoomWrite.cpp): the rooms with their placed instances, layers and views.
void WriteRooms(const Table& t, const NameAt& compiled, datafile::DataFileWriter& w, std::vector<std::string>* pending);
// The assets written from their rows alone (RowAssets.cpp).
void WritePaths(const Table& t, datafile::DataFileWriter& w);
bool WriteShaders(const Table& t, datafile::DataFileWriter& w, const std::string& shader_dir, std::string* error);
void WriteSequences(const Table& t, datafile::DataFileWriter& w);
void WriteExtensions(const Table& t, datafile::DataFileWriter& w);
bool WriteEffects(const Table& t, datafile::DataFileWriter& w, std::string* error);

}  // namespace gamedata::writing

namespace gamedata {

// Each kept with the rows and settings it was made from; a file of other rows makes its own.
struct WriteCache {
    struct ArtOf {
        std::vector<Row> sprites, fonts;
        std::string font_dir;
        writing::DrawnArt art;
    };
    struct SoundsOf {
        std::vector<Row> rows;
        bool ogg = false;
        writing::SynthesisedSounds sounds;
    };
    std::optional<ArtOf> art;
    std::optional<SoundsOf> sounds;
};

}  // namespace gamedata
