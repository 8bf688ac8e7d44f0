// The window, display and platform built-ins: the window and display names of the graphics
// family, the window handle and clipboard names of the misc family, and the platform family
// with its fixed-answer names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Win32_Mapping.h"

struct RValue;
struct QBObjectBase;

void InitFunctions_Window();          // with the graphics family
void InitFunctions_WindowHandles();   // window_handle, window_device (misc family)
void InitFunctions_Clipboard();       // misc family
// InitFunctions_Platform is declared with the library families (Function_Library.h).

// DisplaySettings and Display_Settings() live with the coordinate mapping (Win32_Mapping.h),
// where the room draw reads them too.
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
