// What the data file writer's parts hand one another (GameWrite.cpp runs them in the file's order):
// the art's page and frames, the name index that binds functions, what a write cache keeps, and
// each part's writer.
#pragma once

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
