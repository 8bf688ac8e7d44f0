#include "Debug_Functions.h"

#include <vector>

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Function.h"
#include "Function_Text.h"

uint32_t g_DebugOverlayFlags = 0;
bool g_DebugLogShown = false;

namespace {

constexpr uint32_t kOverlayFrameRate = 0x40000002;

// The text with its placeholders filled from the elements of the array.
void F_ShowDebugMessageExt(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    std::vector<RValue> expanded;
    if (argc > 0) expanded.push_back(args[0]);
    if (argc > 1 && RValue_Kind(&args[1]) == KIND_ARRAY && args[1].arr)
        for (int32_t i = 0; i < RValueArray_Length(args[1].arr); ++i)
            expanded.push_back(*RValueArray_Item(args[1].arr, i));
    // The copies borrow the caller's payloads; nothing here releases them.
    F_ShowDebugMessage(result, self, other, int(expanded.size()), expanded.data());
}

void F_ShowDebugOverlay(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc > 0 && Arg_GetBool(args, 0)) g_DebugOverlayFlags |= kOverlayFrameRate;
    else g_DebugOverlayFlags = 0;
    RValue_SetReal(&result, 0);
}

void F_IsDebugOverlayOpen(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_SetBool(&result, (g_DebugOverlayFlags & kOverlayFrameRate) == kOverlayFrameRate);
}

void F_ShowDebugLog(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    g_DebugLogShown = argc > 0 && Arg_GetBool(args, 0);
    RValue_SetReal(&result, 0);
}

}  // namespace

void Debug_RegisterMiscFunctions() {
    Function_Add("show_debug_message_ext", F_ShowDebugMessageExt, 2, true);
    Function_Add("show_debug_overlay", F_ShowDebugOverlay, -1, true);
    Function_Add("is_debug_overlay_open", F_IsDebugOverlayOpen, 0, true);
    Function_Add("show_debug_log", F_ShowDebugLog, -1, true);
}
