// The font table: the game data's fonts by index, then the fonts added at run time; the
// FreeType library and the default font text drawing falls back on.
#pragma once

#include <cstdint>
#include <vector>

class CFontTX;
struct tagIConsole;
struct DataChunk;
struct DataFileView;

// The FreeType library (again) and an empty table; logs FreeType's errors.
void Font_InitFreeType();
// Installs the FONT reader and the font_texture_page_size hook, and starts FreeType.
void Font_Init();
void Font_Shutdown();
void Font_FreeAll();
// FONT payload of a game data file of that format version; false when malformed (the table is
// then empty).
bool Font_LoadChunk(const DataChunk& chunk, const DataFileView& file, int32_t formatVersion);

int32_t Font_Add(const char* name, float size, bool bold, bool italic, int32_t first, int32_t last);
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
int32_t Font_AddSpriteExt(int32_t sprite, const char* map, bool proportional, int32_t separation);
bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* map, bool proportional, int32_t separation);
bool Font_Delete(int32_t index);
CFontTX* Font_Get(int32_t index);
bool Font_Exists(int32_t index);
int32_t Font_Count();
int32_t Font_Capacity();  // grows five entries at a time
const char* Font_GetName(int32_t index);
int32_t Font_FindByName(const char* name);
void Font_ListIds(std::vector<int32_t>* out);

bool Font_SystemFontExists(const char* name);
std::vector<uint8_t> Font_ReadSystemFont(const char* name);
void Font_SetSystemFontFolder(const char* folder);  // tests point it somewhere of their own

void Font_SetCacheSize(int32_t size);  // font_texture_page_size
void Font_SetAntialias(bool on);
// The frame the glyph cache stamps lookups with; tests may set their own source.
void Font_SetFrameSource(int64_t (*source)());
// Where FreeType and the text layout log (the standard console unless set).
tagIConsole* Font_Console();
void Font_SetConsole(tagIConsole* console);

// The font drawing falls back on when no valid font is selected: a built-in monospaced face,
// built on first need (its texture once a device exists).
CFontTX* Text_DefaultFont();
void Text_FreeDefaultFont();  // with the game's fonts; the next need builds it again
