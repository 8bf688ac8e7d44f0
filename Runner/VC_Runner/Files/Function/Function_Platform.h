// The window, display and platform built-ins: the window and display names of the graphics
// family, the window handle and clipboard names of the misc family, and the platform family
// with its fixed-answer names.
#pragma once

#include <cstddef>
#include <cstdint>

struct RValue;
struct QBObjectBase;

// A built-in's body; not every one reads its result or arguments.
#define PLATFORM_BUILTIN(name)                                                                                   \
    static void name([[maybe_unused]] RValue& result, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, \
                     [[maybe_unused]] RValue* args)

void InitFunctions_Window();          // with the graphics family
void InitFunctions_WindowHandles();   // window_handle, window_device (misc family)
void InitFunctions_Clipboard();       // misc family
// InitFunctions_Platform is declared with the library families (Function_Library.h).

// The display settings the built-ins keep.
struct DisplaySettings {
    int32_t guiWidth = -1, guiHeight = -1;
    bool guiMaximise = false;
    float guiOffsetX = -1.0f, guiOffsetY = -1.0f;
    float guiScaleX = 1.0f, guiScaleY = 1.0f;
    int32_t surfaceSavedWidth = -1, surfaceSavedHeight = -1;
    bool surfaceAutoDraw = true;
};
DisplaySettings& Display_Settings();
constexpr float kGuiOffsetNotGiven = 2147483648.0f;
int32_t Display_GetGUIWidth();
int32_t Display_GetGUIHeight();
// txl_release_mode: the checked variants of the hottest built-ins may be skipped.
extern bool g_ReleaseMode;

enum class FixedAnswer : uint8_t { MinusOne, Zero, Windows8, Uwp };
struct FixedAnswerName {
    const char* name;
    FixedAnswer answer;
};
extern const FixedAnswerName kFixedAnswerNames[];
extern const size_t kFixedAnswerNameCount;
