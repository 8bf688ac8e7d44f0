/*
 * Gives scripts their surface functions: making, freeing and resizing surfaces, choosing draw
 * targets, copying, reading pixels, saving PNG files and drawing. Each callback reads its
 * arguments, checks them and passes the work to the surface and graphics layers; the table near
 * the end ties script names to callbacks, and InitFunctions_Surface registers it. Most state lives
 * in those layers, so a callback that changes the target or render state for its own use has to
 * restore it. Separately, Surface_InstallBufferHooks hands the buffer code four functions for
 * reaching surface pixels.
 */
#include "Function_Surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Buffer_Surface.h"
#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/Graphics_FunctionsM.h"
#include "DirectX11/TexturesM.h"
#include "Function_Args.h"
#include "Graphics_DrawState.h"
#include "Graphics_Support.h"
#include "Graphics_Surface.h"
#include "Graphics_View.h"
#include "MemoryManager.h"
#include "PNG_Write.h"
#include "RenderStateManager.h"
#include "Room_Class.h"

namespace {

// Declares a callback with the signature the table's function pointer needs. The two object
// parameters have no name, so no body here can use them, and the other three may go unused without
// a warning.
#define BUILTIN(name) \
    void name([[maybe_unused]] RValue& result, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, \
              [[maybe_unused]] RValue* args)

// Checks the type of the reference but not that the surface exists; callers that need a live
// surface ask Surface_Exists themselves.
int32_t SurfaceArg(const RValue* args, int n) { return Arg_GetRefChecked(args, n, REF_SURFACE, nullptr, true, false); }

// The pixel at (x, y) of a surface as Surface_PixelToValue gives it; result 0 when nothing is read.
void ReadPixelValue(RValue& result, int32_t id, int32_t x, int32_t y) {
    // The 0 is stored first, so each early return below leaves a defined answer.
    RValue_SetReal(&result, 0);
    if (!Surface_Exists(id)) return Error_Report("Trying to use non-existing surface.");
    GRTexture* texture = Surface_GetTexture(id);
    std::vector<uint8_t> pixel;
    if (!texture || !GR_Surface_ReadPixels(texture, x, y, 1, 1, pixel)) return;
    // A negative return marks a pixel format that cannot be turned into a script value.
    if (Surface_PixelToValue(&result, pixel.data(), texture->format) < 0)
        Error_Report("F_SurfaceGetPixelExt trying to get pixel from surface with unsupported format %s",
                     Surface_FormatName(texture->format));
}

// A pixel value without its alpha: numbers lose the top byte, arrays keep red, green and blue.
void DropAlpha(RValue& result) {
    if (RValue_Kind(&result) == KIND_ARRAY) {
        RValueArray* array = result.arr;
        // The channels are copied out before FunctionArray_Create puts a new array in result,
        // because the old array may be gone after that. Missing channels stay 0: an array holding
        // just 0.5 becomes 0.5, 0, 0.
        double rgb[3] = {};
        for (int32_t i = 0; i < 3 && array && i < RValueArray_Length(array); ++i)
            rgb[i] = RValue_ToReal(RValueArray_Item(array, i));
        RValueArray* cut = FunctionArray_Create(&result, 3, nullptr);
        for (int32_t i = 0; i < 3; ++i) RValue_SetReal(RValueArray_Item(cut, i), rgb[i]);
        return;
    }
    const double v = RValue_ToReal(&result);
    // Goes through 64 bits because a pixel with its top byte set does not fit a signed 32-bit
    // integer: 4281558681 (0xFF336699) becomes 3368601 (0x336699). Infinity and NaN give 0, as
    // converting them to an integer is undefined.
    RValue_SetReal(&result, std::isfinite(v) ? static_cast<double>(static_cast<int64_t>(v) & 0xFFFFFF) : 0);
}

// ---- Life cycle ------------------------------------------------------------------------------

BUILTIN(F_SurfaceCreate) {
    // -1 is the answer for each failure below; only a valid id replaces it, as a typed surface
    // reference.
    RValue_SetReal(&result, -1);
    const int32_t width = Arg_GetInt32(args, 0), height = Arg_GetInt32(args, 1);
    if (width <= 0 || height <= 0)
        return Error_Report(
            "Can't create a surface with either a width or height with a value less than or equal to zero");
    int32_t format = kSurfaceFormatRGBA8;
    // The format is optional, which is why the table registers this built-in with -1 and the count
    // is tested here. With two arguments the surface is RGBA8 and neither format check runs.
    if (argc >= 3) {
        format = Arg_GetInt32(args, 2);
        // The value must first be a known format; only then is the device asked whether it can
        // create it.
        if (!Surface_IsValidFormat(format)) return Error_Report("Surface can't be created with format %d\n", format);
        if (!GR_Surface_FormatSupportedByDevice(format))
            return Error_Report("Platform doesn't support surface created with format %d\n", format);
    }
    const int32_t id = Surface_Create(width, height, -1, format);
    if (id >= 0) RValue_SetRef(&result, REF_SURFACE, id);
}

BUILTIN(F_SurfaceCreateExt) {
    RValue_SetReal(&result, -1);
    Error_Report("surface_create_ext() not supported");
}

BUILTIN(F_SurfaceFree) {
    const int32_t id = SurfaceArg(args, 0);
    if (id < 0) return;
    // A surface still on the target stack is refused, because freeing it would leave the stack
    // naming a surface that is gone. The script has to reset the target first.
    if (Surface_IsInUse(id))
        return Error_Report("Surface in use via surface_set_target(). It can not be freed until it has been removed "
                            "from the surface stack.");
    Surface_Free(id, false);
}

BUILTIN(F_SurfaceExists) {
    // Passes true as the last flag where SurfaceArg passes false; a missing surface is an ordinary
    // 0 here.
    const int32_t id = Arg_GetRefChecked(args, 0, REF_SURFACE, nullptr, true, true);
    RValue_SetReal(&result, Surface_Exists(id) ? 1 : 0);
}

BUILTIN(F_SurfaceResize) {
    const int32_t id = SurfaceArg(args, 0);
    const int32_t width = Arg_GetInt32(args, 1), height = Arg_GetInt32(args, 2);
    // Both limits are inclusive: 1 and 8192 are accepted, 0 and 8193 are refused.
    if (width < 1 || width > 8192 || height < 1 || height > 8192) return Error_Report("Invalid surface dimensions");
    // The application surface is not resized on the spot. The answer 1 means that the request was
    // recorded, so its size may still read as the old one until the change is made.
    if (id == Surface_GetApplicationSurface() && Surface_Exists(id)) {
        // The room draw re-creates the application surface at its next frame.
        Surface_RequestApplicationSize(width, height);
        return RValue_SetReal(&result, 1);
    }
    if (!Surface_Exists(id)) return Error_Report("Surface does not exist");
    if (Surface_Resize(id, width, height)) RValue_SetReal(&result, 1);
}

BUILTIN(F_SurfaceGetWidth) { RValue_SetReal(&result, Surface_GetWidth(SurfaceArg(args, 0))); }
BUILTIN(F_SurfaceGetHeight) { RValue_SetReal(&result, Surface_GetHeight(SurfaceArg(args, 0))); }
BUILTIN(F_SurfaceGetTexture) { RValue_SetInt64(&result, Surface_GetTextureId(SurfaceArg(args, 0))); }
BUILTIN(F_SurfaceGetFormat) { RValue_SetReal(&result, Surface_GetFormat(SurfaceArg(args, 0))); }
BUILTIN(F_SurfaceFormatIsSupported) {
    const int32_t format = Arg_GetInt32(args, 0);
    // The device is asked only about known formats, in the same order as in F_SurfaceCreate.
    RValue_SetReal(&result, Surface_IsValidFormat(format) && GR_Surface_FormatSupportedByDevice(format) ? 1 : 0);
}
// The script speaks of disabling while the flag means enabled, so the value is inverted here and
// again in the getter: passing true stores false, and the getter then answers 1.
BUILTIN(F_SurfaceDepthDisable) { g_SurfaceDepthEnabled = !Arg_GetBool(args, 0); }
BUILTIN(F_SurfaceGetDepthDisable) { RValue_SetReal(&result, g_SurfaceDepthEnabled ? 0 : 1); }

// ---- Targets ---------------------------------------------------------------------------------

BUILTIN(F_SurfaceSetTarget) { RValue_SetReal(&result, Surface_SetTargetEx(0, SurfaceArg(args, 0)) ? 1 : 0); }
// Takes the slot first and the surface second; surface_set_target is the same call with slot 0.
BUILTIN(F_SurfaceSetTargetExt) {
    const int32_t slot = Arg_GetInt32(args, 0);
    RValue_SetReal(&result, Surface_SetTargetEx(slot, SurfaceArg(args, 1)) ? 1 : 0);
}
BUILTIN(F_SurfaceResetTarget) { RValue_SetReal(&result, Surface_ResetTarget() ? 1 : 0); }
BUILTIN(F_SurfaceGetTarget) { RValue_SetReal(&result, Surface_GetTarget()); }
BUILTIN(F_SurfaceGetTargetExt) { RValue_SetReal(&result, Surface_GetTargetEx(Arg_GetInt32(args, 0))); }

// ---- Copies, pixels and files ----------------------------------------------------------------

void CopyRect(int32_t dest, int32_t x, int32_t y, int32_t source, int32_t left, int32_t top, int32_t width,
              int32_t height) {
    // The destination becomes the draw target for the copy. If that fails, nothing has been pushed
    // yet, so leaving here needs no clean-up.
    if (!Surface_SetTargetEx(0, dest)) return;
    g_RenderStateManager.PushState();
    // With blending and the depth test off, the copied pixels replace those in the destination,
    // alpha included, rather than mixing with them or being rejected by depth.
    g_RenderStateManager.SetState(RS_BlendEnable, 0);
    g_RenderStateManager.SetState(RS_ZTestEnable, 0);
    GR_Surface_Copy(Surface_GetTexture(dest), x, y, Surface_GetTexture(source), left, top, width, height);
    // Undone in reverse order. Both calls must run on each path that got past the first line, or
    // the state stack and the target stack would drift out of step for later drawing.
    g_RenderStateManager.PopState(true);
    Surface_ResetTarget();
}

BUILTIN(F_SurfaceCopy) {
    const int32_t dest = SurfaceArg(args, 0), x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    const int32_t source = SurfaceArg(args, 3);
    // Both surfaces are checked before CopyRect, which uses their textures without testing them.
    if (!Surface_Exists(dest) || !Surface_Exists(source)) return Error_Report("Trying to use non-existing surface.");
    CopyRect(dest, x, y, source, 0, 0, Surface_GetWidth(source), Surface_GetHeight(source));
}

BUILTIN(F_SurfaceCopyPart) {
    const int32_t dest = SurfaceArg(args, 0), x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    const int32_t source = SurfaceArg(args, 3);
    const int32_t left = Arg_GetInt32(args, 4), top = Arg_GetInt32(args, 5);
    const int32_t width = Arg_GetInt32(args, 6), height = Arg_GetInt32(args, 7);
    if (!Surface_Exists(dest) || !Surface_Exists(source)) return Error_Report("Trying to use non-existing surface.");
    // The rectangle is passed on as given, with no clipping to either surface at this point.
    CopyRect(dest, x, y, source, left, top, width, height);
}

BUILTIN(F_SurfaceGetPixelExt) {
    ReadPixelValue(result, SurfaceArg(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}
BUILTIN(F_SurfaceGetPixel) {
    ReadPixelValue(result, SurfaceArg(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
    // Same read as the _ext version, then alpha is removed. After a failed read the value is 0 and
    // stays 0.
    DropAlpha(result);
}

void SavePart(const char* builtin, int32_t id, const char* name, int32_t x, int32_t y, int32_t width,
              int32_t height) {
    if (!Surface_Exists(id)) return Error_Report("Trying to use non-existing surface.");
    GRTexture* texture = Surface_GetTexture(id);
    // A surface without a texture is treated as format 0 instead of being dereferenced.
    const int32_t format = texture ? texture->format : 0;
    // write_png_file is told only the size, not the pixel format, so other formats have to be
    // turned away before anything is read.
    if (format != kSurfaceFormatRGBA8)
        return Error_Report("%s: surface format is %s but must be %s", builtin, Surface_FormatName(format),
                            Surface_FormatName(kSurfaceFormatRGBA8));
    std::vector<uint8_t> pixels;
    // If the pixels cannot be read, no file is written and no error is raised here.
    if (!GR_Surface_ReadPixels(texture, x, y, width, height, pixels)) return;
    write_png_file(name, pixels.data(), width, height);
}

BUILTIN(F_SurfaceSave) {
    const int32_t id = SurfaceArg(args, 0);
    const char* name = Arg_GetString(args, 1);
    SavePart("F_SurfaceSave", id, name, 0, 0, Surface_GetWidth(id), Surface_GetHeight(id));
}
BUILTIN(F_SurfaceSavePart) {
    const int32_t id = SurfaceArg(args, 0);
    const char* name = Arg_GetString(args, 1);
    SavePart("F_SurfaceSavePart", id, name, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
             Arg_GetInt32(args, 5));
}

void SaveScreen(const char* builtin, const char* name, int32_t x, int32_t y, int32_t width, int32_t height) {
    std::vector<uint8_t> pixels;
    int32_t format = 0;
    if (!GR_Screen_Grab(x, y, width, height, pixels, &format)) return;
    if (format != kSurfaceFormatRGBA8)
        return Error_Report("%s trying to save screen from surface with unsupported format %s", builtin,
                            Surface_FormatName(format));
    // Every fourth byte, starting at index 3, is alpha: 3, 7, 11 and so on. It is set to 255 so
    // that the picture is opaque whatever alpha the drawing left in the frame; surface_save keeps
    // the surface's own alpha.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    write_png_file(name, pixels.data(), width, height);
}

// The frame is drawn straight into the window's back buffer, which is the whole draw area.
BUILTIN(F_ScreenSave) {
    SaveScreen("screen_save()", Arg_GetString(args, 0), 0, 0, GR_D3D_BackBufferWidth(), GR_D3D_BackBufferHeight());
}
BUILTIN(F_ScreenSavePart) {
    const char* name = Arg_GetString(args, 0);
    int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    int32_t width = Arg_GetInt32(args, 3), height = Arg_GetInt32(args, 4);
    // Cuts off the part left of the frame, and the size must change before x is cleared: x = -10
    // with width 100 becomes x = 0 with width 90.
    if (x < 0) width += x, x = 0;
    if (y < 0) height += y, y = 0;
    // Cuts off the part past the right edge: in a 640 wide frame, x = 600 with width 90 leaves 40.
    // This relies on x already being zero or more.
    width = std::min(width, GR_D3D_BackBufferWidth() - x);
    height = std::min(height, GR_D3D_BackBufferHeight() - y);
    // A rectangle wholly outside the frame ends up with no size, and the call then does nothing,
    // without an error.
    if (width <= 0 || height <= 0) return;
    SaveScreen("screen_save_part()", name, x, y, width, height);
}

// The room position through the view being drawn (its area onto its viewport) as a pixel of the
// frame; without a usable view the position rounded.
void RoomToFramePixel(double x, double y, int32_t* px, int32_t* py) {
    float area[5];
    Graphics_GetViewArea(area);
    int32_t vx, vy, vw, vh;
    Graphics_GetViewport(&vx, &vy, &vw, &vh);
    // Zero area sizes would divide by zero, and an empty viewport has no pixels to map to, so
    // either one skips the mapping.
    if (area[2] != 0 && area[3] != 0 && vw > 0 && vh > 0) {
        // Takes the offset within the view and scales it to the viewport: with a view at 100 that
        // is 320 wide on a viewport at 0 that is 640 wide, room x 150 gives 0 + 50 * 640 / 320 =
        // 100.
        x = vx + (x - area[0]) * vw / area[2];
        y = vy + (y - area[1]) * vh / area[3];
    }
    auto round = [](double v) {
        // Halves round up, so 2.5 gives 3 and -0.5 gives 0. The clamp keeps huge values within the
        // range of int32_t, where the cast is defined, and NaN or infinity becomes -1, a position
        // outside the frame.
        return std::isfinite(v) ? static_cast<int32_t>(std::clamp(std::floor(v + 0.5), -1e9, 1e9)) : -1;
    };
    *px = round(x);
    *py = round(y);
}

BUILTIN(F_DrawGetPixelExt) {
    RValue_SetReal(&result, 0);
    int32_t x, y;
    RoomToFramePixel(Arg_GetReal(args, 0), Arg_GetReal(args, 1), &x, &y);
    std::vector<uint8_t> pixel;
    int32_t format = 0;
    // A position that cannot be grabbed leaves the 0 stored above.
    if (!GR_Screen_Grab(x, y, 1, 1, pixel, &format)) return;
    Surface_PixelToValue(&result, pixel.data(), format);
    // A plain number passes through an unsigned 32-bit integer, so a set top byte does not make it
    // negative. Array results are left as they are.
    if (RValue_Kind(&result) == KIND_NUMBER) RValue_SetReal(&result, static_cast<uint32_t>(result.real));
}
BUILTIN(F_DrawGetPixel) {
    // Calls the other callback directly; null is fine for the two objects because BUILTIN gives
    // them no name to be used by.
    F_DrawGetPixelExt(result, nullptr, nullptr, argc, args);
    DropAlpha(result);
}

// ---- Drawing surfaces ------------------------------------------------------------------------

// Checks a surface argument for the draw built-ins that check first.
bool DrawableSurface(const RValue* args, int32_t* id) {
    *id = SurfaceArg(args, 0);
    // The id is written before this test, so callers must go by the return value and not by the
    // id.
    if (Surface_Exists(*id)) return true;
    Error_Report("Trying to use non-existing surface.");
    return false;
}

// Read as 64 bits and then cut to 32, so 0xFFFFFFFF, which is too large for int32_t, arrives
// whole; -1 gives the same bits.
uint32_t ColourArg(const RValue* args, int n) { return static_cast<uint32_t>(Arg_GetInt64(args, n)); }

BUILTIN(F_DrawSurface) {
    int32_t id;
    if (DrawableSurface(args, &id)) Surface_DrawSimple(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
BUILTIN(F_DrawSurfaceExt) {
    int32_t id;
    if (!DrawableSurface(args, &id)) return;
    Surface_DrawExt(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                    Arg_GetFloat(args, 5), ColourArg(args, 6), Arg_GetFloat(args, 7));
}
BUILTIN(F_DrawSurfaceStretched) {
    int32_t id;
    if (!DrawableSurface(args, &id)) return;
    // Without colour arguments the surface is drawn with white and the current draw alpha; the
    // _ext version takes both from the script.
    Surface_DrawStretched(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                          Arg_GetFloat(args, 4), 0xFFFFFF, Draw_GetAlpha());
}
BUILTIN(F_DrawSurfaceStretchedExt) {
    int32_t id;
    if (!DrawableSurface(args, &id)) return;
    Surface_DrawStretched(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                          Arg_GetFloat(args, 4), ColourArg(args, 5), Arg_GetFloat(args, 6));
}
BUILTIN(F_DrawSurfacePart) {
    // Unlike the built-ins above, this pair does not go through DrawableSurface, so no error is
    // raised here for a missing surface. The plain version fills in 1, 1, white and the draw alpha
    // for the arguments that only the _ext version has.
    Surface_DrawPart(SurfaceArg(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                     Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), 1, 1, 0xFFFFFF, Draw_GetAlpha());
}
BUILTIN(F_DrawSurfacePartExt) {
    Surface_DrawPart(SurfaceArg(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                     Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
                     Arg_GetFloat(args, 8), ColourArg(args, 9), Arg_GetFloat(args, 10));
}
BUILTIN(F_DrawSurfaceGeneral) {
    int32_t id;
    if (!DrawableSurface(args, &id)) return;
    // Arguments 10 to 13 are four separate colours and 14 is a single alpha for them all.
    Surface_DrawGeneral(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                        Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
                        Arg_GetFloat(args, 8), Arg_GetFloat(args, 9), ColourArg(args, 10), ColourArg(args, 11),
                        ColourArg(args, 12), ColourArg(args, 13), Arg_GetFloat(args, 14));
}
// Tiling covers the room; before any room exists nothing is read or drawn.
BUILTIN(F_DrawSurfaceTiled) {
    CRoom* room = CameraManager_Room();
    int32_t id;
    if (!room || !DrawableSurface(args, &id)) return;
    Surface_DrawTiled(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), 1, 1, true, true, 0, 0,
                      static_cast<float>(room->width), static_cast<float>(room->height), 0xFFFFFF, Draw_GetAlpha());
}
BUILTIN(F_DrawSurfaceTiledExt) {
    CRoom* room = CameraManager_Room();
    int32_t id;
    if (!room || !DrawableSurface(args, &id)) return;
    // Arguments 3 and 4 take the place of the fixed 1, 1 in draw_surface_tiled; the area is again
    // the room's full width and height.
    Surface_DrawTiled(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                      true, true, 0, 0, static_cast<float>(room->width), static_cast<float>(room->height),
                      ColourArg(args, 5), Arg_GetFloat(args, 6));
}

#undef BUILTIN

// One table row. The argument count goes to Function_Add; it is -1 for surface_create alone, whose
// callback looks at argc itself.
struct Entry {
    const char* name;
    BuiltinCallback fn;
    int argc;
};

const Entry kSurfaceFunctions[] = {
    {"surface_create", F_SurfaceCreate, -1},
    {"surface_create_ext", F_SurfaceCreateExt, 3},
    {"surface_free", F_SurfaceFree, 1},
    {"surface_exists", F_SurfaceExists, 1},
    {"surface_resize", F_SurfaceResize, 3},
    {"surface_get_width", F_SurfaceGetWidth, 1},
    {"surface_get_height", F_SurfaceGetHeight, 1},
    {"surface_get_format", F_SurfaceGetFormat, 1},
    {"surface_get_texture", F_SurfaceGetTexture, 1},
    {"surface_format_is_supported", F_SurfaceFormatIsSupported, 1},
    {"surface_depth_disable", F_SurfaceDepthDisable, 1},
    {"surface_get_depth_disable", F_SurfaceGetDepthDisable, 0},
    {"surface_set_target", F_SurfaceSetTarget, 1},
    {"surface_set_target_ext", F_SurfaceSetTargetExt, 2},
    {"surface_reset_target", F_SurfaceResetTarget, 0},
    {"surface_get_target", F_SurfaceGetTarget, 0},
    {"surface_get_target_ext", F_SurfaceGetTargetExt, 1},
    {"surface_copy", F_SurfaceCopy, 4},
    {"surface_copy_part", F_SurfaceCopyPart, 8},
    {"surface_getpixel", F_SurfaceGetPixel, 3},
    {"surface_getpixel_ext", F_SurfaceGetPixelExt, 3},
    {"surface_save", F_SurfaceSave, 2},
    {"surface_save_part", F_SurfaceSavePart, 6},
    {"screen_save", F_ScreenSave, 1},
    {"screen_save_part", F_ScreenSavePart, 5},
    {"draw_getpixel", F_DrawGetPixel, 2},
    {"draw_getpixel_ext", F_DrawGetPixelExt, 2},
    {"draw_surface", F_DrawSurface, 3},
    {"draw_surface_ext", F_DrawSurfaceExt, 8},
    {"draw_surface_stretched", F_DrawSurfaceStretched, 5},
    {"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7},
    {"draw_surface_part", F_DrawSurfacePart, 7},
    {"draw_surface_part_ext", F_DrawSurfacePartExt, 11},
    {"draw_surface_general", F_DrawSurfaceGeneral, 15},
    {"draw_surface_tiled", F_DrawSurfaceTiled, 3},
    {"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7},
};

// buffer_get_surface / buffer_set_surface reach surfaces through these.
bool BufferSurfaceDescribe(int32_t id, int32_t* width, int32_t* height, int32_t* pixelSize) {
    // With no texture the outputs are left unwritten. Otherwise all three are filled in, and true
    // promises that each is above zero, so their product is a usable byte count: 16 by 8 pixels of
    // 4 bytes is 512.
    GRTexture* texture = Surface_GetTexture(id);
    if (!texture) return false;
    *width = Surface_GetWidth(id);
    *height = Surface_GetHeight(id);
    *pixelSize = GR_Texture_FormatPixelSize(Surface_GetFormat(id));
    return *width > 0 && *height > 0 && *pixelSize > 0;
}

uint8_t* BufferSurfaceRead(int32_t id) {
    std::vector<uint8_t> pixels;
    if (!GR_Surface_ReadPixels(Surface_GetTexture(id), 0, 0, Surface_GetWidth(id), Surface_GetHeight(id), pixels))
        return nullptr;
    // The vector is freed on return, so the pixels are copied into a block from the memory
    // manager, which the caller then owns. Null means that the read failed and there is nothing to
    // release.
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(pixels.size(), __FILE__, __LINE__, false));
    std::copy(pixels.begin(), pixels.end(), block);
    return block;
}

void BufferSurfaceWrite(int32_t id, const uint8_t* rows) {
    // Writes the whole surface. No length is passed along, so rows must hold data for its full
    // current width and height.
    GR_Surface_WritePixels(rows, Surface_GetTexture(id), 0, 0, Surface_GetWidth(id), Surface_GetHeight(id));
}

}  // namespace

void InitFunctions_Surface() {
    // All surface built-ins are registered with the same last flag, so the table has no column for
    // it.
    for (const Entry& e : kSurfaceFunctions) Function_Add(e.name, e.fn, e.argc, true);
}

void Surface_InstallBufferHooks() {
    // The reference matters: the four functions are stored in the buffer code's own hook table.
    // They have to be in place before a buffer is copied to or from a surface.
    BufferSurfaceHooks& hooks = Buffer_SurfaceHooks();
    hooks.exists = Surface_Exists;
    hooks.describe = BufferSurfaceDescribe;
    hooks.readPixels = BufferSurfaceRead;
    hooks.writePixels = BufferSurfaceWrite;
}
