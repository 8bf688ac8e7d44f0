// What the input variables and the gesture recogniser ask of the input layer, the window and
// the collision masks.
#include "Runner_Wiring.h"

#include <cstdint>

#include "Collision_Geometry.h"
#include "Function_Graphics.h"
#include "Graphics_Surface.h"
#include "IO_Gestures.h"
#include "IO_Main.h"
#include "Object_Collision.h"
#include "Support_UTF8.h"
#include "Timing.h"
#include "Variable_Global.h"
#include "Win32_Mapping.h"
#include "Win32_OS.h"
#include "Win32_Window.h"

// The global variables of input and the application surface read the input layer and the
// surfaces (mouse_x, mouse_button, keyboard_key, keyboard_lastchar, keyboard_string, ...).
void Runner_InstallInputVariables() {
    GlobalVariableServices& s = GlobalVariable_Services();
    s.mouseX = [] { return double(Window_DeviceMouseRoomX(0)); };
    s.mouseY = [] { return double(Window_DeviceMouseRoomY(0)); };
    s.mouseButton = [] { return IO_GetMouseButton(0); };
    s.setMouseButton = [](int32_t button) { IO_SetMouseButton(button, 0); };
    s.mouseLastButton = [] { return IO_GetMouseLastButton(0); };
    s.setMouseLastButton = [](int32_t button) { IO_SetMouseLastButton(button, 0); };
    s.keyboardKey = IO_GetKeyboardKey;
    s.setKeyboardKey = IO_SetKeyboardKey;
    s.keyboardLastKey = IO_GetKeyboardLastKey;
    s.setKeyboardLastKey = IO_SetKeyboardLastKey;
    s.keyboardLastChar = []() -> const char* {
        // The last character as UTF-8 text, valid until the next read.
        static char text[8];
        char* end = text;
        if (const int32_t c = IO_GetKeyboardLastChar(); c > 0 && c <= 0x10FFFF) UTF8_PutChar(&end, uint32_t(c));
        *end = 0;
        return text;
    };
    s.setKeyboardLastChar = [](int8_t c) { IO_SetKeyboardLastChar(uint8_t(c)); };
    s.keyboardString = IO_GetKeyboardString;
    s.setKeyboardString = IO_SetKeyboardString;
    s.applicationSurface = Surface_GetApplicationSurface;
    // The on-screen keys lie in GUI coordinates; pointers arrive in the window's.
    IO_Hooks().toGUI = Window_ToGUI;
}

// The gesture recogniser reads the display, the room mapping and the collision masks through these.
void Runner_InstallGestureServices() {
    GestureServices& g = Gesture_Services();
    g.now = Timing_Time;
    g.dpi = [](float* x, float* y) {
        *x = OS_GetDPIX();
        *y = OS_GetDPIY();
    };
    g.toRoom = Window_ToRoomCoordinates;
    g.toView = Window_ToViewCoordinates;
    g.toGUI = Window_ToGUI;
    g.viewAt = Window_FindViewAt;
    g.containsPoint = [](CInstance* instance, float x, float y) {
        CollisionSpriteInfo storage;
        return Collision_BodyContainsPoint(CInstance_Body(instance, &storage), x, y, true, Collision_SpriteServices().masks);
    };
}
