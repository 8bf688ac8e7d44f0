// Surfaces: off-screen render targets that scripts draw into and draw from, known by number;
// the four target slots and the stack of drawing set-ups that setting a target pushes and
// resetting it pops; drawing a surface; reading its pixels back.
#pragma once

#include <cstdint>
#include <vector>

#include "Graphics_SurfaceStack.h"
#include "Matrix.h"
#include "Needs.h"

struct GRTexture;
struct RValue;
class TBitmap;

struct SurfaceRecord {
    int32_t id = 0;
    GRTexture* texture = nullptr;  // null while the surface has no GPU texture
    int32_t width = 0, height = 0;
    int32_t textureId = -1;  // the texture-table record lent the texture, made on first ask
};

constexpr int32_t kNoApplicationSurface = static_cast<int32_t>(0xFEEEDEADu);
constexpr int32_t kSurfaceStackLevels = 17;
constexpr int32_t kSurfaceFormatRGBA8 = 6;

// ---- Table and life cycle --------------------------------------------------------------------
// id < 0: a new surface (the lowest free id from the counter on); id >= 0: a new texture for that
// surface. -1 on failure; a failed re-creation deletes the surface.
int32_t Surface_Create(int32_t width, int32_t height, int32_t id, int32_t format);
void Surface_Free(int32_t id, bool force);
void Surface_FreeAll();
// The device dropped its objects: every surface goes with them, and no target level or slot outlives them.
void Surface_DeviceReleased();
// Frees every surface and starts the area as a new process has it: ids count from 0 again.
// Only for the end of a run; a device reset keeps counting, so an id a script kept is never
// handed to a new surface.
void Surface_Reset();
bool Surface_Resize(int32_t id, int32_t width, int32_t height);
// Drops the GPU texture (resetting the target first when the surface is one); the record stays.
SurfaceRecord* Surface_ReleaseTexture(int32_t id);
bool Surface_Exists(int32_t id);
SurfaceRecord* Surface_Get(int32_t id);
int32_t Surface_GetWidth(int32_t id);
int32_t Surface_GetHeight(int32_t id);
GRTexture* Surface_GetTexture(int32_t id);
// The surface's texture as a texture-table id (a record borrowing the surface's texture, so the
// texture built-ins and primitives take it); -1 without a surface or texture. The record goes
// with the texture.
int32_t Surface_GetTextureId(int32_t id);
int32_t Surface_GetFormat(int32_t id);
bool Surface_IsValidFormat(int32_t format);
const char* Surface_FormatName(int32_t format);
// Whether the id is a current target or saved in a level of the stack.
bool Surface_IsInUse(int32_t id);
int32_t Surface_Count();

// The application surface: the room draw creates it and records its id here.
void Surface_SetApplicationSurface(int32_t id);
int32_t Surface_GetApplicationSurface();
// surface_resize of the application surface only records the size; the room draw takes it.
void Surface_RequestApplicationSize(int32_t width, int32_t height);
bool Surface_TakeApplicationResize(int32_t* width, int32_t* height);

// Surfaces get depth buffers unless disabled (kept for when targets carry depth).
extern bool g_SurfaceDepthEnabled;
// Set while the surface stack asks sprite drawing to skip its view culling; saved per level.
extern bool g_SurfaceCullingBypass;

// ---- Targets ---------------------------------------------------------------------------------
bool Surface_SetTargetEx(int32_t slot, int32_t id);
bool Surface_SetTarget(int32_t id);
bool Surface_ResetTarget();
int32_t Surface_GetTarget();
int32_t Surface_GetTargetEx(int32_t slot);
int32_t Surface_StackDepth();
// The view a target set keeps and its reset puts back: the area (x, y, width, height, angle),
// and where the views above place it, its matrices and the camera that held it (an id the stack
// only compares: -1 none, kSurfaceViewCameraGone destroyed since).
struct SurfaceView {
    float area[5];
    Matrix view, proj;
    int32_t camera;
};
constexpr int32_t kSurfaceViewCameraGone = -2;
// What the stack asks of what places the views above it (the cameras, where they do); each
// answers false, or is left empty, where it does not, and the stack uses the device's plain view
// area.
#define SURFACE_VIEW_HOOKS(NEED, OBSERVER)                                                        \
    /* The view in use, into a kept view that holds the plain area and camera -1. */              \
    OBSERVER(void, keep, (SurfaceView* view))                                                     \
    /* A target's own view area. */                                                               \
    OBSERVER(bool, setArea, (float x, float y, float width, float height, float angle))           \
    /* The kept view put back. */                                                                 \
    OBSERVER(bool, restore, (const SurfaceView& view))
struct SurfaceViewHooks {
    SURFACE_VIEW_HOOKS(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
SurfaceViewHooks& Surface_ViewHooks();
// A camera destroyed: no kept view puts it back.
void Surface_StackForgetCamera(int32_t camera);
// Frame end after an unbalanced frame: pops every level, so the next frame starts on the frame's
// own target. Returns the number of levels popped.
int32_t Surface_ResetStack();

// ---- Drawing (nothing for an absent surface; angles in degrees) --------------------------------
void Surface_DrawSimple(int32_t id, float x, float y);
void Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                     float alpha);
void Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha);
bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, uint32_t colour, float alpha);
void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha);
void Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool tileX, bool tileY,
                       float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);

// ---- Read-back -------------------------------------------------------------------------------
// The rectangle of an RGBA8 surface as a new 32-bit bitmap (the caller deletes it); parts
// outside the surface are zero. Null (with a console line for a wrong format or a rectangle
// reaching outside) for an absent surface, another format or a size below 1.
TBitmap* GR_Surface_Screenshot_Part(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
// One pixel of a surface format as a script value: 1, or -1 (result 0) for a format it does not know.
int32_t Surface_PixelToValue(RValue* result, const uint8_t* pixel, int32_t format);
