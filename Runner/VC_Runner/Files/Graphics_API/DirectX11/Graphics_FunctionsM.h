// Pixels between textures and the CPU: reading a rectangle back, writing one, grabbing the
// screen, copying part of one texture into another, and which surface formats the device takes.
#pragma once

#include <cstdint>
#include <vector>

struct GRTexture;

// The rectangle (x, y, width, height) of the texture as width x height pixels of its format,
// rows top first. Parts outside the texture are zero. False (and `out` empty) when the part
// inside the texture is empty, the size is not positive or there is no device.
bool GR_Surface_ReadPixels(GRTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                           std::vector<uint8_t>& out);
// The same from the frame being drawn (the back buffer), as RGBA8; `format` gets 6.
bool GR_Screen_Grab(int32_t x, int32_t y, int32_t width, int32_t height, std::vector<uint8_t>& out,
                    int32_t* format);
// Writes a width x height block of the texture's format at (x, y); what falls outside is dropped.
void GR_Surface_WritePixels(const uint8_t* pixels, GRTexture* texture, int32_t x, int32_t y, int32_t width,
                            int32_t height);
// Copies the source rectangle to (x, y) of the destination. Parts of the rectangle outside the
// source arrive as zero. Textures of one format are copied pixel for pixel; otherwise the part
// inside the source is drawn into the current target, which the caller has made the destination.
void GR_Surface_Copy(GRTexture* dest, int32_t x, int32_t y, GRTexture* source, int32_t sourceX, int32_t sourceY,
                     int32_t width, int32_t height);
// Whether surfaces of the format code can be made, sampled, drawn into and blended. Without a
// ready device: every surface format except 11 (rgba4unorm).
bool GR_Surface_FormatSupportedByDevice(int32_t format);

// Whether a block of that many pixels may be made for a read-back (sides 1..16384, at most 1 GiB).
bool GR_ReadBackSizeOk(int32_t width, int32_t height, int32_t pixelSize);

// A rectangle cut to a size: the kept part starts at (x0, y0) of the texture and at (dx, dy) of
// the requested rectangle.
struct ClippedRect {
    int32_t x0, y0, width, height, dx, dy;
    bool Empty() const { return width <= 0 || height <= 0; }
};
ClippedRect GR_ClipRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t limitW, int32_t limitH);
