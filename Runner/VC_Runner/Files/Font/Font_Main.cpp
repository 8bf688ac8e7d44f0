/*
 * Keeps the fonts in a table of slots addressed by index, filled first from the game file's FONT
 * chunk and then by fonts added at run time. A freed font leaves an empty slot, so the indices
 * scripts hold stay valid for the others. The table owns its fonts: a pointer from Font_Get lasts
 * only until that slot is deleted or replaced or the table is emptied. The FreeType library is
 * held here as well, started by Font_Init and ended by Font_FreeAll, while Font_Shutdown leaves it
 * running.
 */
#include "Font_Main.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <cstring>
#include <memory>
#include <string>

#include "Console.h"
#include "DataFile_Container.h"
#include "DirectX11/VertexBuilderM.h"
#include "Font_Class.h"
#include "Game_Load.h"
#include "Graphics_Text.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "NameIndex.h"
#include "Sprite_Main.h"

namespace {

// The two vectors run in parallel: every slot has an entry in both, and a null font marks an empty
// slot. The capacity is a number kept for reporting and is separate from what the vectors reserve.
struct FontTable {
    std::vector<std::unique_ptr<CFontTX>> fonts;
    std::vector<std::string> names;
    size_t capacity = 0;
};
FontTable s_table;
// Start-up asks every kind of asset for each name of the game's depth table, fonts among them.
NameIndex s_fontNames{NameIndex::Keep::First};
FT_Library s_library = nullptr;
int32_t s_defaultSpread = 8;
bool s_antialias = true;
int32_t s_cacheSize = 1024;
// Ends in a separator because the font name is appended to it directly.
std::string s_systemFolder = "c:\\windows\\fonts\\";
// Null means the frame number comes from VertexBuilder.
int64_t (*s_frameSource)() = nullptr;
tagIConsole* s_console = nullptr;

// Destroys every font and makes the name index forget its answers, which refer to slots that no
// longer exist.
void EmptyTable() {
    s_table.fonts.clear();
    s_table.names.clear();
    s_table.capacity = 0;
    s_fontNames.Forget();
}

// Grows by five entries at a time; the new font takes the old count as its index.
int32_t Append(std::unique_ptr<CFontTX> font, const char* tableName) {
    // With three fonts loaded the capacity is 3; adding one raises it to 8 and the new font gets
    // index 3. Empty slots are not reused.
    if (s_table.fonts.size() == s_table.capacity) s_table.capacity += 5;
    const int32_t index = int32_t(s_table.fonts.size());
    s_table.fonts.push_back(std::move(font));
    s_table.names.push_back(tableName ? tableName : "__newfont" + std::to_string(index));
    return index;
}

// A constructor cannot return failure, so the font's valid flag tells. A font that is not valid is
// destroyed here and takes no slot.
int32_t AddFont(std::unique_ptr<CFontTX> font) {
    if (!font->valid) return -1;
    return Append(std::move(font), nullptr);
}

// Gives each frame of the sprite one character, counting up from first, as UTF-8. A first of 48
// with three frames gives "012"; a missing sprite gives an empty map.
std::string CharacterMap(int32_t sprite, int32_t first) {
    std::string map;
    const CSprite* s = Sprite_Get(sprite);
    const int32_t frames = s ? s->m_frameCount : 0;
    for (int32_t i = 0; i < frames; ++i) {
        // Kept to 16 bits, so three bytes are enough for the longest form below. Code 0xE9, for
        // example, becomes the two bytes 0xC3 0xA9.
        uint32_t c = uint32_t(first + i) & 0xFFFF;
        if (c < 0x80) map += char(c);
        else if (c < 0x800) map += char(0xC0 | c >> 6), map += char(0x80 | (c & 0x3F));
        else map += char(0xE0 | c >> 12), map += char(0x80 | ((c >> 6) & 0x3F)), map += char(0x80 | (c & 0x3F));
    }
    return map;
}

bool ReadFonts(const DataChunk& chunk, const DataFileView& file) {
    if (!Font_LoadChunk(chunk, file, g_GameHeader.version))
        return Game_LoadError("Malformed FONT chunk: a font record or glyph lies outside the file\n");
    return true;
}

}  // namespace

tagIConsole* Font_Console() { return s_console ? s_console : g_DebugConsole; }
void Font_SetConsole(tagIConsole* console) { s_console = console; }
void* Font_FreeTypeLibrary() { return s_library; }
int32_t Font_DefaultSdfSpread() { return s_defaultSpread; }
int32_t Font_CacheSize() { return s_cacheSize; }
void Font_SetCacheSize(int32_t size) { s_cacheSize = size; }
bool Font_AntialiasEnabled() { return s_antialias; }
void Font_SetAntialias(bool on) { s_antialias = on; }
void Font_SetFrameSource(int64_t (*source)()) { s_frameSource = source; }
int64_t Font_RenderFrame() { return s_frameSource ? s_frameSource() : VertexBuilder::FrameNumber(); }

// The library is created only when there is none; a further call just empties the table, drops the
// built-in font and reads the spread again.
void Font_InitFreeType() {
    EmptyTable();
    Text_FreeDefaultFont();
    if (!s_library) {
        if (FT_Error e = FT_Init_FreeType(&s_library)) {
            Font_Console()->Output("Error while initialising FreeType %d\n", int(e));
            // Left null so that the next call tries again.
            s_library = nullptr;
            return;
        }
    }
    FT_UInt spread = 8;
    if (FT_Error e = FT_Property_Get(s_library, "bsdf", "spread", &spread))
        Font_Console()->Output("Couldn't get SDF spread value from FreeType %d\n", int(e));
    else
        s_defaultSpread = int32_t(spread);
}

void Font_Init() {
    Font_InitFreeType();
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("FONT"), ReadFonts);
}

// Textures are released while the fonts still exist, since emptying the table destroys them. Slots
// of deleted fonts are null and are skipped.
void Font_Shutdown() {
    for (auto& f : s_table.fonts)
        if (f) f->ReleaseTexture();
    Font_InitFreeType();
}

// The fonts go before the library, because FT_Done_FreeType also destroys the faces made from it.
// The null pointer afterwards lets Font_InitFreeType start a new one.
void Font_FreeAll() {
    EmptyTable();
    Text_FreeDefaultFont();
    Draw_ResetState();
    if (s_library) FT_Done_FreeType(s_library);
    s_library = nullptr;
}

// The chunk is a count followed by one file offset for each font. The old table is dropped first,
// so loading replaces the fonts and does not add to them.
bool Font_LoadChunk(const DataChunk& chunk, const DataFileView& file, int32_t formatVersion) {
    EmptyTable();
    DataCursor c(file, chunk);
    const uint32_t count = c.Count(4);
    if (!c.Ok()) return false;
    s_table.capacity = count;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = c.U32();
        // A zero offset is a font missing from the data. It still takes a slot, or later fonts
        // would move down: offsets A, 0, B must give indices 0, empty and 2.
        if (at == 0) {
            s_table.fonts.emplace_back();
            s_table.names.emplace_back();
            continue;
        }
        auto font = std::make_unique<CFontTX>();
        const char* assetName = nullptr;
        uint32_t nameAt = 0;
        // The first word of a font record is the offset of its name. One bad record discards the
        // fonts already read, so no partly filled table is left behind.
        if (!file.U32(at, &nameAt) || !file.String(nameAt, &assetName) || !font->LoadFromChunk(file.data, file.size, at, formatVersion)) {
            EmptyTable();
            return false;
        }
        s_table.fonts.push_back(std::move(font));
        s_table.names.emplace_back(assetName ? assetName : "");
    }
    return c.Ok();
}

int32_t Font_Add(const char* name, float size, bool bold, bool italic, int32_t first, int32_t last) {
    return AddFont(std::make_unique<CFontTX>(name, size, bold, italic, first, last));
}

int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
    return Font_AddSpriteExt(sprite, CharacterMap(sprite, first).c_str(), proportional, separation);
}

int32_t Font_AddSpriteExt(int32_t sprite, const char* map, bool proportional, int32_t separation) {
    return AddFont(std::make_unique<CFontTX>(sprite, map, proportional, separation));
}

// Only the range is checked, so a deleted slot can be filled again. The new font is built before
// the old one is given up, so a failure leaves the slot as it was. The slot's name does not
// change.
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* map, bool proportional, int32_t separation) {
    if (index < 0 || size_t(index) >= s_table.fonts.size()) return false;
    auto font = std::make_unique<CFontTX>(sprite, map, proportional, separation);
    if (!font->valid) return false;
    s_table.fonts[size_t(index)] = std::move(font);
    return true;
}

bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation) {
    return Font_ReplaceSpriteExt(index, sprite, CharacterMap(sprite, first).c_str(), proportional, separation);
}

// Empties the slot without removing it, so the other fonts keep their indices and Font_Count does
// not drop.
bool Font_Delete(int32_t index) {
    if (!Font_Exists(index)) return false;
    s_table.fonts[size_t(index)].reset();
    s_table.names[size_t(index)].clear();
    return true;
}

// Null both for an index out of range and for a slot whose font was freed.
CFontTX* Font_Get(int32_t index) {
    return index >= 0 && size_t(index) < s_table.fonts.size() ? s_table.fonts[size_t(index)].get() : nullptr;
}
bool Font_Exists(int32_t index) { return Font_Get(index) != nullptr; }
int32_t Font_Count() { return int32_t(s_table.fonts.size()); }
int32_t Font_Capacity() { return int32_t(s_table.capacity); }

const char* Font_GetName(int32_t index) {
    return Font_Exists(index) ? s_table.names[size_t(index)].c_str() : "<undefined>";
}

int32_t Font_FindByName(const char* name) {
    // A freed font's slot keeps no name: the index's answer for it fails its check and is rebuilt.
    return s_fontNames.Find(s_table.names.data(), int32_t(s_table.names.size()), name, [](int32_t i) {
        return s_table.fonts[size_t(i)] ? s_table.names[size_t(i)].c_str() : nullptr;
    });
}

// Appends to the list without clearing it first, and skips empty slots.
void Font_ListIds(std::vector<int32_t>* out) {
    for (size_t i = 0; i < s_table.fonts.size(); ++i)
        if (s_table.fonts[i]) out->push_back(int32_t(i));
}

void Font_SetSystemFontFolder(const char* folder) { s_systemFolder = folder ? folder : ""; }

namespace {
// The folder followed by the name, else with ".ttf" appended; empty when neither opens or the
// path does not fit.
std::string SystemFontPath(const char* name) {
    if (!name) return {};
    std::string path = s_systemFolder + name;
    // Five more characters are the ".ttf" that may follow and a terminator, so folder and name
    // together may be at most 2043 long.
    if (path.size() + 5 > 2048) return {};
    if (LoadSave_FileExistsRaw(path.c_str())) return path;
    path += ".ttf";
    return LoadSave_FileExistsRaw(path.c_str()) ? path : std::string();
}
}  // namespace

bool Font_SystemFontExists(const char* name) { return !SystemFontPath(name).empty(); }

// Returns an empty vector when the font is not found or cannot be read.
std::vector<uint8_t> Font_ReadSystemFont(const char* name) {
    const std::string path = SystemFontPath(name);
    std::vector<uint8_t> out;
    if (path.empty()) return out;
    int32_t size = 0;
    if (uint8_t* bytes = LoadSave_ReadWholeFile(path.c_str(), &size)) {
        // The bytes are copied out because the buffer belongs to the memory manager and must be
        // given back to it. A negative size counts as none.
        out.assign(bytes, bytes + std::max(size, 0));
        MemoryManager_Free(bytes);
    }
    return out;
}

