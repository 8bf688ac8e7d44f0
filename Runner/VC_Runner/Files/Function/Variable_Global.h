// Getters and setters of the global block of the built-in variable table, bound into the slots
// that the table registered, and the error state they own.
#pragma once

#include "Needs.h"

#include <cstdint>

struct QBObjectBase;
struct RefString;
struct RValue;

struct GlobalVariableState {
    bool errorOccurred = false;
    RefString* errorLast = nullptr;  // null reads as ""
};
extern GlobalVariableState g_GlobalVariables;

// The arguments of the running function: contiguous values owned by the caller, and their
// count. The interpreter and script calls save, set and restore them around each call.
struct RunningArguments {
    RValue* values = nullptr;
    int32_t count = 0;
};
extern RunningArguments g_RunningArguments;

// The room's legacy background and view slots, addressed field by field.
enum class RoomSlotField : int32_t {
    BackgroundColour, BackgroundShowColour,  // the room's own, slot ignored
    BackgroundVisible, BackgroundForeground, BackgroundIndex, BackgroundX, BackgroundY,
    BackgroundHTiled, BackgroundVTiled, BackgroundXScale, BackgroundYScale, BackgroundHSpeed,
    BackgroundVSpeed, BackgroundBlend, BackgroundAlpha,
    ViewEnabled,  // the room's own, slot ignored
    ViewVisible, ViewXView, ViewYView, ViewWView, ViewHView, ViewXPort, ViewYPort, ViewWPort,
    ViewHPort, ViewAngle, ViewHBorder, ViewVBorder, ViewHSpeed, ViewVSpeed, ViewObject, ViewCamera,
    ViewSurface,
};

// What the global variables read of the areas above. The boot fills every need; reads through an
// empty entry still give the neutral value and writes do nothing (tests that stand alone).
#define GLOBAL_VARIABLE_SERVICES(NEED, OBSERVER)                                                             \
    /* The current room's slot fields (slot 0 to 7); false when the room keeps no such field. */             \
    NEED(bool, roomSlotGet, (RoomSlotField field, int32_t slot, double* out))                                \
    NEED(void, roomSlotSet, (RoomSlotField field, int32_t slot, double value))                               \
    /* The size of the background image an index names; false when it names none. */                         \
    NEED(bool, backgroundSize, (int32_t index, int32_t* width, int32_t* height))                             \
    OBSERVER(void, markViewportsDirty, ()) /* the room draw reads the ports every frame */                   \
    /* Input of device 0: the mouse in room coordinates, buttons and keys as the input module keeps them. */ \
    NEED(double, mouseX, ())                                                                                 \
    NEED(double, mouseY, ())                                                                                 \
    NEED(int32_t, mouseButton, ())                                                                           \
    NEED(void, setMouseButton, (int32_t button))                                                             \
    NEED(int32_t, mouseLastButton, ())                                                                       \
    NEED(void, setMouseLastButton, (int32_t button))                                                         \
    NEED(int32_t, keyboardKey, ())                                                                           \
    NEED(void, setKeyboardKey, (int32_t key))                                                                \
    NEED(int32_t, keyboardLastKey, ())                                                                       \
    NEED(void, setKeyboardLastKey, (int32_t key))                                                            \
    /* The last typed character as UTF-8 text, and the byte a write stores. */                               \
    NEED(const char*, keyboardLastChar, ())                                                                  \
    NEED(void, setKeyboardLastChar, (int8_t c))                                                              \
    /* The typed-text buffer as UTF-8; a write gives the new text (at most 1024 characters kept). */         \
    NEED(const char*, keyboardString, ())                                                                    \
    NEED(void, setKeyboardString, (const char* utf8))                                                        \
    NEED(int32_t, applicationSurface, ())                                                                    \
    NEED(int32_t, fontTexturePageSize, ())                                                                   \
    NEED(void, setFontTexturePageSize, (int32_t size))                                                       \
    NEED(QBObjectBase*, audioBusMain, ())
struct GlobalVariableServices {
    GLOBAL_VARIABLE_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
GlobalVariableServices& GlobalVariable_Services();

// A new string copy of path with a separator appended unless it already ends in one; an
// empty or missing path stays empty.
void RValue_SetDirectoryString(RValue* value, const char* path);

// Binds every global row built so far; backgrounds, views, input and graphics rows read
// neutral values until their areas come.
void Variable_BindGlobals();
// Binds both blocks; called once the table is registered.
void Variable_BindBuiltIns();
// Frees the last error text.
void Variable_GlobalShutdown();
