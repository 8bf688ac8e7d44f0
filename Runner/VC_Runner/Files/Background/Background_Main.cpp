/*
 * Loads the BGND chunk into a table of slots and answers lookups on it by number or by name.
 * Background_LoadChunk walks the chunk's list of offsets and has LoadRecord fill one record for
 * each nonzero offset. Records do not copy their texture page entry or frame table but point into
 * the game data, so those bytes must outlive the table. A successful reload or Background_FreeAll
 * destroys the records, and pointers handed out by Background_Get or Background_GetName end with
 * them.
 */
#include "Background_Main.h"

#include <cstring>
#include <memory>
#include <string>

#include "Background_Class.h"
#include "DataFile_Container.h"
#include "Game_Load.h"

namespace {

// A null record marks an empty slot. The slot still takes its place, so a background's number
// stays its position in the chunk's list.
struct BackgroundSlot {
    std::unique_ptr<CBackground> record;
    std::string name;
};
std::vector<BackgroundSlot> s_backgrounds;

constexpr size_t kTexturePageEntrySize = 22;
// 24 bytes of common fields, eight 32-bit words and a 64-bit frame length: 24 + 32 + 8 = 64. The
// frame table follows directly.
constexpr size_t kTilesetHeaderSize = 64;

// Fields are signed 16-bit values counted from 0, so field 8 is bytes 16 and 17. The copy allows
// an entry at an odd address.
int16_t EntryField(const uint8_t* entry, int field) {
    int16_t v;
    std::memcpy(&v, entry + 2 * field, sizeof v);
    return v;
}

// Fills one record from its bytes at `at`; false with the load error reported when it does not fit.
bool LoadRecord(CBackground* bg, std::string* name, const DataFileView& file, uint32_t at, uint32_t index) {
    DataCursor c(file, at, size_t(at) + 24);
    uint32_t nameAt = c.U32();
    bg->Clear();
    bg->transparent = c.U32() != 0;
    bg->smooth = c.U32() != 0;
    bg->preload = c.U32() != 0;
    uint32_t entryAt = c.U32();
    int32_t version = c.I32();
    const char* text = nullptr;
    // The reads above are checked together here, before any offset they gave is followed.
    if (!c.Ok()) return Game_LoadError("Malformed BGND chunk: background %u at %u lies outside the file\n", index, at);
    if (!file.String(nameAt, &text))
        return Game_LoadError("Malformed BGND chunk: the name of background %u lies outside the file\n", index);
    name->assign(text);
    // Offset zero means no image: the load goes on, with a null entry and a size of 0 by 0.
    if (entryAt) {
        if (!file.Contains(entryAt, kTexturePageEntrySize))
            return Game_LoadError("Malformed BGND chunk: the texture page entry of background %u lies outside the file\n",
                                  index);
        bg->texturePageEntry = file.data + entryAt;
        bg->width = EntryField(bg->texturePageEntry, 8);
        bg->height = EntryField(bg->texturePageEntry, 9);
    }
    // Records without the tileset part end here. Their frame table stays null, so FrameTile gives
    // every tile back unchanged.
    if (version < 2 || !g_GameHeader.modernRuntime) return true;
    DataCursor t(file, size_t(at) + 24, size_t(at) + kTilesetHeaderSize);
    int32_t words[8];
    for (int32_t& w : words) w = t.I32();
    uint64_t frameLength = t.U64();
    if (!t.Ok()) return Game_LoadError("Malformed BGND chunk: the tile set of background %u lies outside the file\n", index);
    // A negative count or a frame table past the end would have the tile draw read outside the data.
    int32_t frames = words[5], tiles = words[6];
    // Widening before the product keeps it from wrapping: two counts of 2^31 - 1 give 4 * (2^31 -
    // 1)^2, just below 2^64. A negative count becomes 0 here and is refused by the next test.
    uint64_t tableBytes = uint64_t(frames < 0 ? 0 : frames) * uint64_t(tiles < 0 ? 0 : tiles) * 4;
    if (frames < 0 || tiles < 0 || !file.Contains(size_t(at) + kTilesetHeaderSize, tableBytes))
        return Game_LoadError("Malformed BGND chunk: the frame table of background %u (%d tiles of %d frames) does not fit "
                              "in the file\n", index, tiles, frames);
    bg->tileWidth = words[0];
    bg->tileHeight = words[1];
    bg->tileSeparatorX = words[2];
    bg->tileSeparatorY = words[3];
    bg->tileColumns = words[4];
    bg->frameCount = frames;
    bg->tileCount = tiles;
    bg->keptWord = uint32_t(words[7]);
    bg->frameLength = int64_t(frameLength);
    bg->frameTable = reinterpret_cast<const uint32_t*>(file.data + at + kTilesetHeaderSize);
    return true;
}

}  // namespace

uint32_t CBackground::FrameTile(uint32_t tile, uint32_t frame) const {
    // The frameCount test also keeps the remainder below from dividing by zero.
    if (!frameTable || frameCount <= 0 || tile >= uint32_t(tileCount)) return tile;
    uint32_t word;
    // Words lie tile by tile, frameCount to each, and the frame number wraps round. With 3 frames,
    // tile 2 in frame 4 reads word 2 * 3 + 4 % 3 = 7.
    std::memcpy(&word, frameTable + size_t(tile) * uint32_t(frameCount) + frame % uint32_t(frameCount), sizeof word);
    return word;
}

void CBackground::Clear() { *this = CBackground{}; }

CBackground* Background_Get(int32_t index) {
    return index >= 0 && size_t(index) < s_backgrounds.size() ? s_backgrounds[size_t(index)].record.get() : nullptr;
}
bool Background_Exists(int32_t index) { return Background_Get(index) != nullptr; }
const char* Background_GetName(int32_t index) {
    return Background_Exists(index) ? s_backgrounds[size_t(index)].name.c_str() : "<undefined>";
}
int32_t Background_FindByName(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < s_backgrounds.size(); ++i)
        if (s_backgrounds[i].record && s_backgrounds[i].name == name) return int32_t(i);
    return -1;
}
// Appends in rising order and leaves what the vector already holds.
void Background_GetIds(std::vector<int32_t>* out) {
    for (size_t i = 0; i < s_backgrounds.size(); ++i)
        if (s_backgrounds[i].record) out->push_back(int32_t(i));
}
// Counts empty slots too, so it is the bound for indices, not the number of backgrounds.
int32_t Background_Count() { return int32_t(s_backgrounds.size()); }

bool Background_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    DataCursor list(file, chunk);
    uint32_t count = list.Count(4);
    if (!list.Ok()) return Game_LoadError("Malformed BGND chunk: its count runs past the chunk\n");
    std::vector<BackgroundSlot> table(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = list.U32();
        if (at == 0) continue;
        auto record = std::make_unique<CBackground>();
        // Failing here drops the local table with the records made so far; the table in use is
        // untouched.
        if (!LoadRecord(record.get(), &table[i].name, file, at, i)) return false;
        table[i].record = std::move(record);
    }
    // The table changes only once the whole chunk has been read.
    s_backgrounds.swap(table);
    return true;
}

// Backgrounds of the game data draw through their texture page entries: no texture of their
// own is made; a record with neither entry nor image keeps texture id -1.
void Background_InitTextures() {}

void Background_FreeAll() { s_backgrounds.clear(); }
