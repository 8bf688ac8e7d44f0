// The window and display built-ins: thin wrappers over the window backend and the coordinate
// mapping, with the display settings they keep.
#include <vector>

#include "Code_Function.h"
#include "Code_String.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/TexturesM.h"
#include "Function_Args.h"
#include "Function_Platform.h"
#include "Graphics_View.h"
#include "HostSystem.h"
#include "IO_Main.h"
#include "Run_State.h"
#include "Run_Process.h"
#include "Timing.h"
#include "Win32_Mapping.h"
#include "Win32_OS.h"
#include "Win32_Window.h"
#include "Win32_WindowM.h"


namespace {

// Releases the old result first and then tags the raw address as a pointer value, which keeps it
// apart from an ordinary number.
void SetPointer(RValue& result, void* pointer) {
    RValue_Free(&result);
    result.ptr = pointer;
    result.flags = 0;
    result.kind = KIND_PTR;
}


void F_SetFullscreen(BUILTIN_PARAMS) { Window_SetFullscreen(FnArgs(argc, args).Bool(0)); }
// Answers with the number 1 or 0 rather than a boolean value; F_GetShowBorder does the same.
void F_GetFullscreen(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_IsFullscreen() ? 1 : 0); }
void F_SetShowBorder(BUILTIN_PARAMS) { Window_SetShowBorder(FnArgs(argc, args).Bool(0)); }
void F_GetShowBorder(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetShowBorder() ? 1 : 0); }
void F_SetCaption(BUILTIN_PARAMS) { Window_SetCaption(FnArgs(argc, args).String(0)); }
void F_GetCaption(BUILTIN_PARAMS) {
    const char* caption = Window_GetCaption();
    // A null caption becomes an empty string, so scripts receive a string in both cases.
    RValue_SetString(&result, caption ? caption : "");
}
void F_SetCursor(BUILTIN_PARAMS) { Window_SetCursor(FnArgs(argc, args).Int32(0)); }
void F_GetCursor(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetCursor()); }
// The signed argument is reinterpreted as 32 unsigned bits, so a colour with its top bit set keeps
// its pattern.
void F_SetColour(BUILTIN_PARAMS) { Window_SetColour(uint32_t(FnArgs(argc, args).Int32(0))); }
void F_GetColour(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetColour()); }
void F_SetMinWidth(BUILTIN_PARAMS) { Window_SetMinWidth(FnArgs(argc, args).Int32(0)); }
void F_SetMaxWidth(BUILTIN_PARAMS) { Window_SetMaxWidth(FnArgs(argc, args).Int32(0)); }
void F_SetMinHeight(BUILTIN_PARAMS) { Window_SetMinHeight(FnArgs(argc, args).Int32(0)); }
void F_SetMaxHeight(BUILTIN_PARAMS) { Window_SetMaxHeight(FnArgs(argc, args).Int32(0)); }
// The arguments are read into locals first, which fixes the order as left to right; C++ leaves the
// order open when the reads stand inside the call. The other setters with several numbers follow
// the same pattern.
void F_SetPosition(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    const int32_t x = a.Int32(0), y = a.Int32(1);
    Window_SetPosition(x, y);
}
void F_SetSize(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    const int32_t w = a.Int32(0), h = a.Int32(1);
    Window_SetSize(w, h);
}
// Passes position and size in one backend call, unlike calling the two separate setters one after
// the other.
void F_SetRectangle(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    const int32_t x = a.Int32(0), y = a.Int32(1), w = a.Int32(2), h = a.Int32(3);
    Window_SetRectangle(x, y, w, h);
}
void F_Center(BUILTIN_PARAMS) { Window_Center(); }
// Reports the origin of the client area, the same origin that the display mouse functions below
// add or subtract.
void F_GetX(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetClientX()); }
void F_GetY(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetClientY()); }
void F_GetWidth(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetClientWidth()); }
void F_GetHeight(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetClientHeight()); }
void F_GetVisibleRects(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    const double x1 = a.Real(0), y1 = a.Real(1), x2 = a.Real(2), y2 = a.Real(3);
    std::vector<double> rects;
    const int32_t count = Display_GetVisibleRects(x1, y1, x2, y2, &rects);
    // Each visible rectangle takes 8 numbers in one flat array, so 2 rectangles give 16 items and
    // item 8 starts the second. With none visible the array is empty and the loop does not run.
    // The list filled by the backend has to hold at least count times 8 values.
    RValueArray* array = FunctionArray_Create(&result, count * 8, nullptr);
    for (int32_t i = 0; i < count * 8; ++i) RValue_InitReal(&array->items[i], rects[size_t(i)]);
}
void F_MouseGetX(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetMouseX()); }
void F_MouseGetY(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetMouseY()); }
// Coordinates here are relative to the window, while F_DisplayMouseSet takes display coordinates
// and converts them before making the same call.
void F_MouseSet(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    const int32_t x = a.Int32(0), y = a.Int32(1);
    Window_SetMousePosition(x, y);
}
void F_MouseSetLocked(BUILTIN_PARAMS) { Window_SetMouseLocked(FnArgs(argc, args).Bool(0)); }
// Returns a true boolean value, unlike the fullscreen and border getters, which return 1 or 0 as
// numbers.
void F_MouseGetLocked(BUILTIN_PARAMS) { RValue_SetBool(&result, Window_GetMouseLocked()); }
void F_MouseDeltaX(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetMouseDeltaX()); }
void F_MouseDeltaY(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetMouseDeltaY()); }
// The argument selects the view whose mouse position is wanted.
void F_ViewMouseX(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_ViewMouseX(FnArgs(argc, args).Int32(0))); }
void F_ViewMouseY(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_ViewMouseY(FnArgs(argc, args).Int32(0))); }
// Takes no view number and asks for the room position of device 0.
void F_ViewsMouseX(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_DeviceMouseRoomX(0)); }
void F_ViewsMouseY(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_DeviceMouseRoomY(0)); }
// Constant answer for window properties that have no backend state here. Together with the two
// functions below it serves a group of names that scripts may still call.
void F_WindowOne(BUILTIN_PARAMS) { RValue_SetReal(&result, 1); }
void F_WindowZero(BUILTIN_PARAMS) { RValue_SetReal(&result, 0); }
// Ignores its arguments and leaves the result untouched, so a script can call the names bound to
// it without any effect.
void F_WindowNothing(BUILTIN_PARAMS) {}
// Hands out the native window itself as a pointer value, for scripts that pass it on to other
// native code.
void F_Handle(BUILTIN_PARAMS) { SetPointer(result, Host()->NativeWindow()); }
void F_Device(BUILTIN_PARAMS) { SetPointer(result, GR_D3D_Device); }

// Prefers the size known to the graphics layer and asks the host for display 0 when either
// dimension is 0 or less. Both numbers are then replaced, so a reading of 1920 by 0 is not mixed
// with a height from the other source. If the host has no answer either, the first reading stays.
void DisplaySize(int32_t* width, int32_t* height) {
    Graphics_GetDisplaySize(width, height);
    HostDisplay display;
    if ((*width <= 0 || *height <= 0) && Host()->Display(0, &display)) {
        *width = display.bounds.w;
        *height = display.bounds.h;
    }
}

void F_DisplayWidth(BUILTIN_PARAMS) {
    // Starting from 0 gives a defined result even if no source supplies a size.
    int32_t w = 0, h = 0;
    DisplaySize(&w, &h);
    RValue_SetReal(&result, w);
}
void F_DisplayHeight(BUILTIN_PARAMS) {
    int32_t w = 0, h = 0;
    DisplaySize(&w, &h);
    RValue_SetReal(&result, h);
}
void F_DisplayFrequency(BUILTIN_PARAMS) {
    HostDisplay display;
    // The refresh rate is read only when the host filled the structure; otherwise the answer is 0.
    RValue_SetReal(&result, Host()->Display(0, &display) ? display.refreshRate : 0);
}
// Display position is the client origin plus the position inside the window: an origin of 100 and
// a mouse at 400 give 500.
void F_DisplayMouseX(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetClientX() + Window_GetMouseX()); }
void F_DisplayMouseY(BUILTIN_PARAMS) { RValue_SetReal(&result, Window_GetClientY() + Window_GetMouseY()); }
void F_DisplayMouseSet(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    const int32_t x = a.Int32(0), y = a.Int32(1);
    // The reverse of the getters: display position 500 with a client origin of 100 becomes 400
    // inside the window.
    Window_SetMousePosition(x - Window_GetClientX(), y - Window_GetClientY());
}
// The antialiasing level (its low 8 bits) is taken when the device offers it, else none; the
// reset before the next step makes the screen's target and the surfaces with it.
void F_DisplayReset(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    // The mask keeps the low 8 bits, so 258 is treated as level 2.
    GR_D3D_SetAntialias(a.Int32(0) & 0xFF);
    const bool vsync = a.Bool(1);
    // Stored as an interval of 1 or 0 before the reset is requested, so the reset finds both new
    // settings in place.
    Display_State().swapInterval = vsync ? 1 : 0;
    Window_RequestDisplayReset();
}
void F_SetTimingMethod(BUILTIN_PARAMS) {
    const int32_t method = FnArgs(argc, args).Int32(0);
    // Methods 0, 1 and 2 are accepted; any other number is ignored and the current method stays.
    if (method >= 0 && method <= 2) {
        // The method is held in two places, one for the run timing and one for the vsync timing.
        // Both have to change together, since the getter reads only the first and would not show a
        // difference.
        g_RunTiming.timingMethod = method;
        g_VsyncTiming.method = method;
    }
}
void F_GetTimingMethod(BUILTIN_PARAMS) { RValue_SetReal(&result, g_RunTiming.timingMethod); }
void F_SetSleepMargin(BUILTIN_PARAMS) { Timing_SetSleepMargin(FnArgs(argc, args).Int32(0)); }
void F_GetSleepMargin(BUILTIN_PARAMS) { RValue_SetReal(&result, Timing_GetSleepMargin()); }

}  // namespace

// Sets one shared flag. It reads the argument array directly instead of through FnArgs.
static void F_DrawEnableDrawEvent(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    g_DrawEventEnabled = Arg_GetBool(args, 0);
}

// Binds the script names to the wrappers above, with the number of arguments each name takes.
// Several names share a function, such as the color and colour spellings.
void InitFunctions_Window() {
    Function_Add("draw_enable_drawevent", F_DrawEnableDrawEvent, 1, true);
    Function_Add("window_set_fullscreen", F_SetFullscreen, 1, true);
    Function_Add("window_get_fullscreen", F_GetFullscreen, 0, true);
    Function_Add("window_set_showborder", F_SetShowBorder, 1, true);
    Function_Add("window_get_showborder", F_GetShowBorder, 0, true);
    Function_Add("window_set_caption", F_SetCaption, 1, true);
    Function_Add("window_get_caption", F_GetCaption, 0, true);
    Function_Add("window_set_cursor", F_SetCursor, 1, true);
    Function_Add("window_get_cursor", F_GetCursor, 0, true);
    Function_Add("window_set_color", F_SetColour, 1, true);
    Function_Add("window_set_colour", F_SetColour, 1, true);
    Function_Add("window_get_color", F_GetColour, 0, true);
    Function_Add("window_get_colour", F_GetColour, 0, true);
    Function_Add("window_set_min_width", F_SetMinWidth, 1, true);
    Function_Add("window_set_max_width", F_SetMaxWidth, 1, true);
    Function_Add("window_set_min_height", F_SetMinHeight, 1, true);
    Function_Add("window_set_max_height", F_SetMaxHeight, 1, true);
    Function_Add("window_set_position", F_SetPosition, 2, true);
    Function_Add("window_set_size", F_SetSize, 2, true);
    Function_Add("window_set_rectangle", F_SetRectangle, 4, true);
    Function_Add("window_center", F_Center, 0, true);
    Function_Add("window_get_x", F_GetX, 0, true);
    Function_Add("window_get_y", F_GetY, 0, true);
    Function_Add("window_get_width", F_GetWidth, 0, true);
    Function_Add("window_get_height", F_GetHeight, 0, true);
    Function_Add("window_get_visible_rects", F_GetVisibleRects, 4, true);
    Function_Add("window_mouse_get_x", F_MouseGetX, 0, true);
    Function_Add("window_mouse_get_y", F_MouseGetY, 0, true);
    Function_Add("window_mouse_set", F_MouseSet, 2, true);
    Function_Add("window_mouse_set_locked", F_MouseSetLocked, 1, true);
    Function_Add("window_mouse_get_locked", F_MouseGetLocked, 0, true);
    Function_Add("window_mouse_get_delta_x", F_MouseDeltaX, 0, true);
    Function_Add("window_mouse_get_delta_y", F_MouseDeltaY, 0, true);
    Function_Add("window_view_mouse_get_x", F_ViewMouseX, 1, true);
    Function_Add("window_view_mouse_get_y", F_ViewMouseY, 1, true);
    Function_Add("window_views_mouse_get_x", F_ViewsMouseX, 0, true);
    Function_Add("window_views_mouse_get_y", F_ViewsMouseY, 0, true);
    // From here to window_views_mouse_set the names have fixed behaviour: visible answers 1, the
    // other getters answer 0 and the setters do nothing. Setting one of these properties therefore
    // does not change what its getter returns.
    Function_Add("window_get_visible", F_WindowOne, 0, true);
    Function_Add("window_get_showicons", F_WindowZero, 0, true);
    Function_Add("window_get_sizeable", F_WindowZero, 0, true);
    Function_Add("window_get_stayontop", F_WindowZero, 0, true);
    Function_Add("window_set_visible", F_WindowNothing, 1, true);
    Function_Add("window_set_showicons", F_WindowNothing, 1, true);
    Function_Add("window_set_sizeable", F_WindowNothing, 1, true);
    Function_Add("window_set_stayontop", F_WindowNothing, 1, true);
    Function_Add("window_default", F_WindowNothing, 0, true);
    Function_Add("window_view_mouse_set", F_WindowNothing, 3, true);
    Function_Add("window_views_mouse_set", F_WindowNothing, 2, true);
    Function_Add("display_get_width", F_DisplayWidth, 0, true);
    Function_Add("display_get_height", F_DisplayHeight, 0, true);
    Function_Add("display_get_frequency", F_DisplayFrequency, 0, true);
    // Has no real query behind it and answers 0 on each call.
    Function_Add("display_get_orientation", F_WindowZero, 0, true);
    Function_Add("display_mouse_get_x", F_DisplayMouseX, 0, true);
    Function_Add("display_mouse_get_y", F_DisplayMouseY, 0, true);
    Function_Add("display_mouse_set", F_DisplayMouseSet, 2, true);
    Function_Add("display_reset", F_DisplayReset, 1, true);
    Function_Add("display_set_timing_method", F_SetTimingMethod, 1, true);
    Function_Add("display_get_timing_method", F_GetTimingMethod, 0, true);
    Function_Add("display_set_sleep_margin", F_SetSleepMargin, 1, true);
    Function_Add("display_get_sleep_margin", F_GetSleepMargin, 0, true);
    // Accepts its argument but ignores it and returns 0.
    Function_Add("display_set_ui_visibility", F_WindowZero, 1, true);
}

// Registers the two functions that expose native pointers separately from the other window
// functions, so the caller chooses when these names are added.
void InitFunctions_WindowHandles() {
    Function_Add("window_handle", F_Handle, 0, true);
    Function_Add("window_device", F_Device, 0, true);
}

static void F_ClipboardGet(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // The character pointer is used within this one statement, so the string it comes from is
    // still alive during the call.
    RValue_SetString(&result, Host()->ClipboardText().c_str());
}
static void F_ClipboardSet(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Host()->SetClipboardText(FnArgs(argc, args).String(0));
}
// Lets a script test for text before it reads the clipboard; the answer is the number 1 or 0.
static void F_ClipboardHas(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_SetReal(&result, Host()->HasClipboardText() ? 1 : 0);
}

// Separate from the window registration although it relies on the same host object, so the
// clipboard names can be installed on their own.
void InitFunctions_Clipboard() {
    Function_Add("clipboard_has_text", F_ClipboardHas, 0, true);
    Function_Add("clipboard_set_text", F_ClipboardSet, 1, true);
    Function_Add("clipboard_get_text", F_ClipboardGet, 0, true);
}
