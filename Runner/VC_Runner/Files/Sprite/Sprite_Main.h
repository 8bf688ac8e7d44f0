// The sprite table: sprites with their frames, bounding boxes and collision masks.
#pragma once

#include <cstdint>

void Sprite_InitTextures();
void Sprite_FreeAll();

enum : int32_t { kSpriteSpeedPerSecond = 0, kSpriteSpeedPerGameFrame = 1 };
// The sprite's playback speed and what it counts; false when there is no such sprite.
bool Sprite_GetSpeed(int32_t sprite, double* speed, int32_t* type);
