// sprite_add_ext: image files and web answers read and decoded on a worker thread, the frames
// trimmed there, and the sprite filled on the main thread by Sprite_AsyncUpdate, which then
// posts the image-loaded event.
#pragma once

#include <cstdint>

// Load item states set by the workers.
enum SpriteLoadState : int32_t {
    kSpriteLoadPending = 0,
    kSpriteLoadDecoded = 6,
    kSpriteLoadReadFailed = 13,
    kSpriteLoadDecodeFailed = 14,
};
// Event statuses: 0 loaded, -1 the data could not be read or decoded, -2 the sprite was deleted
// first, -3 no such file, -4 a vector file that could not be read.
enum : int32_t { kSpriteLoadFailed = -1, kSpriteLoadDeleted = -2, kSpriteLoadNoFile = -3, kSpriteLoadBadVector = -4 };

// The new sprite's index (empty until its load finishes) or -1 with the failure event posted.
int32_t Sprite_AddExt(const char* name, int32_t frames, int32_t xorig, int32_t yorig, bool keepPixels);
// Main thread, once a frame: fills the sprites of finished loads and posts their events.
void Sprite_AsyncUpdate();
// The loads of a deleted sprite finish with status -2 and fill nothing.
void Sprite_AsyncForgetSprite(int32_t index);
// Loads not yet finished.
int32_t Sprite_AsyncPending();
// Waits for the worker to go idle (tests, shutdown).
void Sprite_AsyncWaitIdle();
// Stops the worker and drops every load.
void Sprite_AsyncShutdown();
