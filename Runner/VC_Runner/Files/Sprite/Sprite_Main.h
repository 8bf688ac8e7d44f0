// The sprite table: sprites with their frames, bounding boxes and collision masks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Sprite_Class.h"

struct DataChunk;
struct DataFileView;

// Installs the texture page reader that gives frames read before the pages their texture ids.
void Sprite_InitTextures();
// The draws the room draw and sequences ask for by sprite (nothing where there is no such
// sprite): an instance's own sprite (simple: unscaled, unrotated), a frame (subimg floored, angle
// in degrees), part of a frame, a background element (tiled with the origin at (0, 0)); and the
// size, false where there is no such sprite.
struct CInstance;
void Sprite_DrawForInstance(CInstance* instance, bool simple);
void Sprite_DrawById(int32_t sprite, float subimg, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha);
void Sprite_DrawPartById(int32_t sprite, int32_t frame, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, uint32_t colour, float alpha);
void Sprite_DrawBackgroundById(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale,
                               bool htiled, bool vtiled, uint32_t colour, float alpha);
bool Sprite_GetSize(int32_t sprite, int32_t* width, int32_t* height);
// Frame entries of the game data name their page by its index in the page list; once the pages
// have texture ids, each sprite read so far takes them (once).
void Sprite_ResolvePageTextures();
// The view test of sprite draws: a sphere that may be visible.
bool Sprite_IsInView(float x, float y, float z, float radius);
void Sprite_FreeAll();

enum : int32_t { kSpriteSpeedPerSecond = 0, kSpriteSpeedPerGameFrame = 1 };
// The sprite's playback speed and what it counts; false when there is no such sprite.
bool Sprite_GetSpeed(int32_t sprite, double* speed, int32_t* type);

// ---- The table ----
CSprite* Sprite_Get(int32_t index);
bool Sprite_Exists(int32_t index);
// The slot of the sprite of that name (compared by text), -1 when none.
int32_t Sprite_FindByName(const char* name);
// "<undefined>" for an empty or missing slot.
const char* Sprite_GetName(int32_t index);
int32_t Sprite_CountUsed();
void Sprite_ListIds(std::vector<int32_t>* out);
int32_t Sprite_Count();
// Empties the table and the name map (before the game data is read, also on a restart).
void Sprite_ClearAll();
// Appends a sprite made at run time under a copy of name; its slot.
int32_t Sprite_Add(CSprite* sprite, const char* name);
// Empties a slot for good (the slot is never reused).
void Sprite_Delete(int32_t index);

// ---- The sprite chunk ----
// The payloads later subsystems read. Each hook answers whether the payload was usable; an
// unset hook leaves the payload unread.
struct SkeletonPayload {
    uint32_t formatVersion;
    const uint8_t* json;  // scrambled as stored
    uint32_t jsonLength;
    const uint8_t* atlas;
    uint32_t atlasLength;
    const uint8_t* pages;  // single-page values or page records; up to the end of the file
    size_t pagesLength;
};
// The vector payload's reader (Sprite_Vector.h).
bool Sprite_VectorPayloadHook(CSprite* sprite, const uint8_t* data, size_t size);
// The skeleton payload's reader: builds the sprite's skeleton data from copies of the texts;
// its page records (or single page) take the sprite's texture entries in order.
bool Sprite_SkeletonPayloadHook(CSprite* sprite, const SkeletonPayload& payload);
const char* Sprite_SkeletonLastError();
// A skeleton sprite from a ".json" file and its ".atlas" partner; false (the sprite untouched)
// when they do not make a complete skeleton.
bool Sprite_LoadSkeletonFiles(CSprite* sprite, const char* name);
// Makes the sprite a skeleton sprite of that (valid) data, its size from the skeleton.
void Sprite_TakeSkeleton(CSprite* sprite, std::unique_ptr<CSkeletonSpriteData> data);

// The instance whose skeleton record a skeleton-sprite draw poses, or none.
struct CInstance;
extern CInstance* g_SkeletonDrawInstance;
// The instance's skeleton record, made on first use when its sprite is a skeleton sprite.
// Instances free the skeleton records they own through this.
void Skeleton_InstallInstanceServices();
CSkeletonInstance* Skeleton_InstanceRecord(CInstance* instance);
// The record an instance collides by: its mask sprite's (frame 0) when the mask is a skeleton
// sprite, else its own (its image index). Null when it has none.
CSkeletonInstance* Skeleton_CollisionRecord(CInstance* instance, float* frame);
// The instance's collision record posed where it stands; false without polygons.
bool Skeleton_InstanceBox(CInstance* instance, float box[4]);
// A posed record (box: its bounds box) against the mask of another instance's sprite.
bool Skeleton_CollideMask(const CSkeletonInstance& record, const float box[4], const CSprite* other, const SpritePose& pose);
// Seconds per frame of a skeleton sprite: its playback speed, or the game speed.
float Sprite_SkeletonFrameTime(const CSprite* sprite);
// The frames a layer element of the sprite cycles through: 0 for no sprite; for a skeleton
// sprite those of its default animation (1 without skeleton data); else its frame count.
int32_t Sprite_GetFrameCount(int32_t sprite);
// The skeleton branch of the sprite draws; instance: the one whose image index gave the frame.
void Sprite_DrawSkeletonFrame(const CSprite* sprite, CInstance* instance, float subimg, float x, float y, float xscale,
                              float yscale, float angle, uint32_t colour, float alpha);
#define SPRITE_PAYLOAD_HOOKS(NEED, OBSERVER)                                                      \
    NEED(bool, vector, (CSprite * sprite, const uint8_t* data, size_t size))                      \
    NEED(bool, skeleton, (CSprite * sprite, const SkeletonPayload& payload))                      \
    /* The sequence record (4 bytes after the sequence offset, its texts anywhere in the file);   \
       sets the origin when it has one. */                                                        \
    NEED(bool, sequence, (CSprite * sprite, const DataFileView& file, uint32_t record))           \
    NEED(const char*, lastSkeletonError, ()) /* why the last skeleton payload failed */
struct SpritePayloadHooks {
    SPRITE_PAYLOAD_HOOKS(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
SpritePayloadHooks& Sprite_PayloadHooks();
// The sprite area's own payload readers: vector and skeleton payloads.
void Sprite_InstallPayloadHooks();

// Reads SPRT. layered: the data carries the versioned fields (runtime generation 2 and above).
// False on a malformed record, with the reason in Sprite_LastLoadError(); the table is then
// left empty.
bool Sprite_LoadChunk(const DataChunk& chunk, const DataFileView& file, bool layered);
const char* Sprite_LastLoadError();
