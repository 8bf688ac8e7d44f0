// The debugging built-ins of the misc family: the overlay switches and show_debug_message_ext.
#pragma once

#include <cstdint>

struct RValue;
struct QBObjectBase;

// The overlay's flags word: 0x40000002 while the frame-rate window is asked for.
extern uint32_t g_DebugOverlayFlags;
extern bool g_DebugLogShown;

// show_debug_message_ext, show_debug_overlay, is_debug_overlay_open, show_debug_log in that order.
void Debug_RegisterMiscFunctions();
