// Animated GIF recording: GIFs opened by number, frames taken from surfaces (quantised to 256
// colours or mapped to the fixed 3-3-2 palette), encoded by giflib into a buffer when saved.
#pragma once

#include <cstdint>

// The 3-3-2 palette entry of 8-bit channels.
int Gif_Entry332(uint8_t r, uint8_t g, uint8_t b);

// A new GIF of that size: its number, or -1 for a side below 1 or above 65535 (the format's limit)
// or when the writer cannot be made. hasBackground picks the background entry from the colour
// word 0xBBGGRR; otherwise the background entry is 0.
int32_t Gif_Open(int32_t width, int32_t height, bool hasBackground, uint32_t background);
// Appends the surface's pixels, shifted by the offsets, as a frame with the delay (hundredths of
// a second). samplingFactor 0: no quantising. 0 once a frame was attempted, -1 for a bad GIF or
// surface or a surface format other than RGBA8 (with a console line).
int32_t Gif_AddSurface(int32_t gif, int32_t surface, int32_t delay, int32_t xOffset, int32_t yOffset,
                       int32_t samplingFactor);
// Encodes the GIF into its buffer and closes it: the number of the buffer, which joins the
// buffer table only now and belongs to the caller; -1 for a bad number or a failed encoding.
int32_t Gif_SaveBuffer(int32_t gif);
// Encodes the GIF and writes it to the file, then drops the buffer: 0, or -1.
int32_t Gif_Save(int32_t gif, const char* fileName);
bool Gif_Exists(int32_t gif);
// Drops every open GIF unsaved (shutdown, game change).
void Gif_FreeAll();
