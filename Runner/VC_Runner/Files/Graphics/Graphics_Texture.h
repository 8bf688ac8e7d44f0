// The texture table, texture page entries and the drawing of textures and page entries.
//
// The table (Graphics_Texture.cpp) holds the records and their objects and calls nothing above
// it. A page is loaded on its first use (Graphics_TextureUse.cpp): a page of the data file from its
// image, an external page through the group loader (Graphics_TextureGroup), which reads the
// records and makes the page's object here.
//
// Every drawable image has a texture id: a page of the game data, a surface, an image made at
// run time. Sprite frames, backgrounds and tilesets point at a TexturePageEntry, a rectangle on
// a page. Script values that name a texture are a texture id or a page-entry handle; both are
// accepted only when the engine handed them out, never taken as an address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct GRTexture;

// Where a frame's picture lies on its texture page: 22 bytes, as the game data stores it.
struct TexturePageEntry {
    uint16_t x, y;                     // on the page
    uint16_t width, height;            // of the rectangle on the page
    uint16_t xOffset, yOffset;         // where it lies inside the frame
    uint16_t cropWidth, cropHeight;    // the size it stands for in the frame
    uint16_t frameWidth, frameHeight;  // the whole frame
    int16_t texture;                   // page texture id
};
static_assert(sizeof(TexturePageEntry) == 22);

struct TextureRecord {
    GRTexture* gpuTexture = nullptr;  // borrowed: another record's object, never freed here
    int16_t width = 0, height = 0;
    float inverseWidth = 0, inverseHeight = 0;
    int16_t textureWidth = 0, textureHeight = 0;
    int32_t mipLevels = 0;
    int32_t pageNumber = -1;  // -1: made at run time
    int32_t groupPageIndex = 0;
    int32_t group = -1;
    int32_t loadError = 0;  // -1: the page's image could not be read or made into a texture
    uint8_t inUse = 0, borrowed = 0, internalGroup = 0;
    // A page's image inside the game data, decoded on first use.
    const uint8_t* image = nullptr;
    uint32_t imageSize = 0;
    bool scaleImage = false;
};

// Whether the record has a GPU object of its own (not a stand-in's, borrowed).
inline bool TextureRecord_OwnsObject(const TextureRecord* r) { return r->gpuTexture && !r->borrowed; }
// A record made at run time for another's object, a surface's texture: it is drawn with as it is,
// having no page to load nor any to stand in for.
inline bool TextureRecord_LendsObject(const TextureRecord* r) {
    return r->gpuTexture && r->borrowed && !r->image && r->pageNumber < 0;
}

// ---- The table ----
void GR_Texture_ClearTable();  // forgets every record without touching GPU objects
void GR_Texture_FreeAll();     // every GPU object this table owns, then the records
int32_t GR_Texture_Count();
int32_t GR_Texture_AllocSlot();
// A page of the data file; image null: an external page, 1 x 1 until the size is written.
int32_t GR_TexturePage_Create(const uint8_t* image, uint32_t size, bool scale);
// The loader's hook: a page with its listed size (used while it has no image of its own).
int32_t GR_TexturePage_CreateListed(const uint8_t* image, uint32_t size, bool scale, int32_t width, int32_t height);
// A page of the data file gets its object from its image; false when it has no image or the image
// is no texture, which is remembered (loadError), so that it is decoded once, never on each draw.
bool GR_TexturePage_Load(TextureRecord* r);
int32_t GR_Texture_Register(GRTexture* texture, int32_t width, int32_t height);
// RGBA pixels (rows top first); -1 when no GPU texture can be made.
int32_t GR_Texture_CreateFromPixels(const uint8_t* rgba, int32_t width, int32_t height);
// An image file in memory (PNG, JPEG, GIF, QOI, RAW); -1 when it is not a readable image.
int32_t GR_Texture_CreateFromImageFile(const uint8_t* data, uint32_t size);
void GR_Texture_FreeGPU(int32_t id);
// Drops the GPU copy of a data-file page, which is loaded again on its next use; false for
// anything else (a page that could not be loaded again is kept).
bool GR_Texture_FlushPage(int32_t id);

TextureRecord* GR_Texture_GetValid(int32_t id);  // in range and in use, no load
// Loads a data-file page on demand; true when the record has a GPU object of its own or lent it (a
// surface's), or in any case with acceptPending.
bool GR_Texture_EnsureLoaded(int32_t id, bool acceptPending, bool force, bool synchronous, bool allowGroupLoad);
// The size a data-file page not yet loaded will have, read from its image's header (an unscaled
// PNG page), so that asking for it costs no decode; false when only a load can tell.
bool GR_Texture_SizeWithoutLoad(int32_t id, int32_t* width, int32_t* height);
// The record to draw with: its own object or the one lent it (a surface's), else the loading
// placeholder's, else the fallback image's (borrowed), else null.
TextureRecord* GR_Texture_Get(int32_t id, bool acceptPending = false, bool force = false, bool synchronous = false,
                              bool allowGroupLoad = true);
// The texture id whose object stands in while pages load (-1: none).
void GR_Texture_SetPlaceholder(int32_t id);
int32_t GR_Texture_Placeholder();
// The 1 x 1 opaque white texture of untextured drawing (-1 before graphics exist).
int32_t GR_Texture_White();

// ---- Page-entry handles ----
// Script-visible handles of page entries: tagged numbers that never overlap texture ids.
constexpr int64_t kTexturePageHandleBase = int64_t{1} << 40;
int64_t TPE_Handle(const TexturePageEntry* entry);  // the same handle for the same entry
const TexturePageEntry* TPE_FromHandle(double value);  // null unless handed out and live
void TPE_ForgetHandles();
// The entry's rectangle as fractions of its page {left, top, right, bottom}; false (and the whole
// page) without an entry or a loaded page of known size.
bool TPE_GetUVs(const TexturePageEntry* entry, double uvs[4]);
// A script texture value: a texture id, or a page-entry handle's page (-1: neither).
int32_t Texture_FromValue(double value, const TexturePageEntry** entry);
float GR_Texture_GetUVWidth(double texture);
float GR_Texture_GetUVHeight(double texture);

// ---- Embedded images (EMBI) ----
struct EmbeddedImage {
    const char* name;
    const TexturePageEntry* entry;
};
struct DataChunk;
struct DataFileView;
// False for a version other than 1 or a malformed chunk (the table is then empty).
bool EmbeddedImage_LoadChunk(const DataChunk& chunk, const DataFileView& file);
const EmbeddedImage* GR_EmbeddedImage_Find(const char* name, bool substring);
void GR_EmbeddedImage_FindFallback();
const EmbeddedImage* GR_EmbeddedImage_Fallback();
int32_t EmbeddedImage_Count();

// ---- Drawing ----
// A vertex of the 24-byte textured layout.
struct TexVertex {
    float u, v;
    uint32_t colour;  // 0xAABBGGRR
    float x, y, z;
};

// Angles in radians; colours 0xBBGGRR; alpha 0..1. False: the texture is missing or not ready.
bool GR_Texture_Draw(int32_t id, float xorig, float yorig, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha);
bool GR_TPE_Draw(const TexturePageEntry* entry, float xorig, float yorig, float x, float y, float xscale,
                 float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_Draw_Part(int32_t id, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool GR_TPE_Draw_Part(const TexturePageEntry* entry, float left, float top, float width, float height, float x,
                      float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_Draw_General(int32_t id, float left, float top, float width, float height, float x, float y,
                             float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, float alpha);
bool GR_TPE_Draw_General(const TexturePageEntry* entry, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4, float alpha);
bool GR_TPE_Draw_Pos(const TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3,
                     float x4, float y4, uint32_t colour, float alpha);
bool GR_Texture_Draw_Simple(int32_t id, float x, float y);
bool GR_TPE_Draw_Simple(const TexturePageEntry* entry, float x, float y);
bool GR_Texture_Draw_Tiled(int32_t id, float xorig, float yorig, float x, float y, float xscale, float yscale,
                           bool htiled, bool vtiled, float left, float top, float width, float height,
                           uint32_t colour, float alpha);
bool GR_TPE_Draw_Tiled(const TexturePageEntry* entry, float xorig, float yorig, float x, float y, float xscale,
                       float yscale, bool htiled, bool vtiled, uint32_t colour, float alpha);
bool GR_Batch_WriteQuad(GRTexture* texture, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                        float y4, float uL, float vT, float uR, float vB, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4);

// True when the record has a GPU object of its own (not a stand-in).
bool GR_Texture_OwnsObject(int32_t id);
// Gives the record an object made from RGBA pixels (rows top first), with its sizes.
bool GR_Texture_AdoptPixels(int32_t id, const uint8_t* rgba, int32_t width, int32_t height);
// Any image kind the engine reads into RGBA8 pixels; empty when it is not a readable image.
std::vector<uint8_t> GR_Texture_DecodeToPixels(const uint8_t* data, uint32_t size, bool scale, int* width, int* height);

// The data file's loader makes the texture pages of the game data through this table.
void TextureLoadManager_InstallLoaderServices();
// Every GPU object freed and the records forgotten, the white texture made, and the data file's
// pages and embedded images handed to this table (TextureLoadManager_Create does it).
void GR_Texture_NewTable();
void EmbeddedImage_FreeAll();
