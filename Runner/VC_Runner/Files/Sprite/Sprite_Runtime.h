// Sprites made while the game runs: from image files, vector files and web addresses, from
// other sprites and surfaces, and saved back as PNG files. Their frames are kept as bitmaps with
// one texture and one owned page entry each, so they can be changed again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CSprite;
class CBitmap32;

// The asynchronous image-loaded event (kind 60) and its map keys.
constexpr int32_t kAsyncImageLoadedEvent = 60;
struct SpriteImageEvent {
    std::string filename;
    int32_t id = -1;
    int32_t httpStatus = 0;
    int32_t status = 0;  // 0 loaded, negative on failure
};
// Where image events go (the asynchronous event list); events are dropped while none is set.
using SpriteImageEventPoster = void (*)(const SpriteImageEvent& event);
void Sprite_SetImageEventPoster(SpriteImageEventPoster poster);
void Sprite_PostImageEvent(const SpriteImageEvent& event);

// A web request: completes later (or at once) by calling done(user, httpStatus, data, size) on
// the main thread. Without a web service every request fails at once with status 0.
using SpriteWebDone = void (*)(void* user, int32_t httpStatus, const uint8_t* data, size_t size);
using SpriteWebGet = bool (*)(const char* url, SpriteWebDone done, void* user);
void Sprite_SetWebGet(SpriteWebGet get);
void Sprite_RequestWeb(const char* url, SpriteWebDone done, void* user);

// Instances showing a sprite recompute their boxes after it changes (set by the instance layer).
void Sprite_SetBBoxRefresh(void (*refresh)(int32_t sprite));
void Sprite_RefreshInstanceBBoxes(int32_t sprite);

bool Sprite_IsWebAddress(const char* name);
// The name's extension (from its last full stop) is ext, in any case; ext in lower case.
bool Sprite_HasExtension(const char* name, const char* ext);
// The save area's file, else the game's own; empty when neither has it.
std::string Sprite_FindFile(const char* name);

// ---- The table ----
int32_t Sprite_CreateEmpty();
// Fills the sprite with a 64 x 64 disc in the current draw colour (a stand-in picture, such as a
// joining player's avatar); the index, or -1 when there is no such sprite.
int32_t Sprite_MakePlaceholder(int32_t index);
// The new index or -1 (no slot is kept on failure).
int32_t Sprite_AddFile(const char* name, int32_t frames, bool precise, bool removeBackground, bool smooth,
                       int32_t xorig, int32_t yorig);
// 1 when a file was loaded into the slot, else 0 (web addresses answer later).
int32_t Sprite_Replace(int32_t index, const char* name, int32_t frames, bool precise, bool removeBackground,
                       bool smooth, int32_t xorig, int32_t yorig);
// True when a sprite was deleted; its textures are released and the slot is never reused.
bool Sprite_DeleteSprite(int32_t index);
int32_t Sprite_Duplicate(int32_t index);
bool Sprite_Assign(int32_t destination, int32_t source);

// ---- Loading into a sprite ----
// Whether a width x height image may be cut into that many frames: each frame at least a column
// wide, and all frames together keeping at most 1 GiB (per frame a bitmap and a texture of its
// pixels, its collision mask when masks is set, and its records); false with the console message
// that says which. Checked on an image's header before it is decoded, and again on decoded pixels.
bool Sprite_FramesFit(int32_t width, int32_t height, int32_t frames, bool masks);
// Decodes a JPEG, GIF or PNG file in memory and cuts it into frames; false (with the console
// message of the failing step) otherwise.
bool Sprite_LoadEncoded(CSprite* sprite, const uint8_t* data, size_t size, int32_t frames, bool precise,
                        bool removeBackground, bool smooth, int32_t xorig, int32_t yorig);
bool Sprite_LoadFromPixels(CSprite* sprite, const uint8_t* rgba, int32_t width, int32_t height, int32_t frames,
                           bool precise, bool removeBackground, bool smooth, int32_t xorig, int32_t yorig);
bool Sprite_LoadVectorFile(CSprite* sprite, const char* path, int32_t xorig, int32_t yorig);
void Sprite_BuildFrameTextures(CSprite* sprite);
void Sprite_BuildFrameEntries(CSprite* sprite);
void Sprite_FreeFrameTextures(CSprite* sprite);
// Empties the sprite (releasing its frame textures) but keeps its slot's index and name.
void Sprite_ClearKeepingSlot(CSprite* sprite);

// ---- Copying, combining, saving ----
void Sprite_CreateFromBitmap(CSprite* sprite, const CBitmap32& bitmap, bool precise, bool removeBackground,
                             bool smooth, bool preload, int32_t xorig, int32_t yorig);
void Sprite_AddFrameFromBitmap(CSprite* sprite, const CBitmap32& bitmap, bool removeBackground, bool smooth);
// Appends the source's frames; false with the runtime error when the destination is from the data.
bool Sprite_AddFromSprite(CSprite* destination, const CSprite* source);
void Sprite_AssignFrom(CSprite* destination, const CSprite* source);
bool Sprite_RegenerateFrameBitmaps(CSprite* sprite);
bool Sprite_SaveFrame(const CSprite* sprite, int32_t frame, const char* path);
bool Sprite_SaveStrip(const CSprite* sprite, const char* path);

// ---- Alpha and boxes ----
void Sprite_SetAlphaFromSprite(CSprite* destination, const CSprite* source);
void Sprite_SetBBox(CSprite* sprite, float left, float top, float right, float bottom);
void Sprite_SetBBoxMode(CSprite* sprite, int32_t mode);
