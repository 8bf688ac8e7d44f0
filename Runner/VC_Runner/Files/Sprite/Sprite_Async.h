// sprite_add_ext: the sprite side of the load manager's image loads. The manager reads and
// decodes on its job workers; on the main thread this side cuts the decoded image into frames
// trimmed to their visible pixels and fills the sprite, and the manager posts the image-loaded
// event (its statuses: Graphics_ImageLoad.h).
#pragma once

#include <cstdint>

// Statuses of the events posted at once, when no load could be started: no such file, and a
// vector file that could not be read. The sprite is never kept then (id -1).
enum : int32_t { kSpriteLoadNoFile = -3, kSpriteLoadBadVector = -4 };

// The new sprite's index (empty until its load finishes) or -1 with the failure event posted.
// keepPixels is accepted for the built-in's signature: the decoded pixels always make the texture.
int32_t Sprite_AddExt(const char* name, int32_t frames, int32_t xorig, int32_t yorig, bool keepPixels);
// What the load manager builds the sprites of its image loads with.
void Sprite_InstallImageLoadHooks();
// The loads of a deleted sprite finish with the sprite-gone status and fill nothing.
void Sprite_AsyncForgetSprite(int32_t index);
// Loads not yet finished.
int32_t Sprite_AsyncPending();
// Drops every load, waiting for the reads and decodes in flight.
void Sprite_AsyncShutdown();
