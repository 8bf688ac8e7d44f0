// The GIF recording built-ins over the GIF writers of the graphics area.
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Function_Surface.h"
#include "Graphics_Gif.h"

namespace {

// The result is set to -1 before any check, so a call that stops early still returns a failure
// value.
void F_GifOpen(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (argc < 2) return Error_Report("gif_open: must specify dimensions for gif");
    // The background colour is optional; without it 0 is passed and the flag tells Gif_Open that
    // none was given.
    const bool hasBackground = argc >= 3;
    RValue_SetReal(&result, Gif_Open(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), hasBackground,
                                     hasBackground ? Arg_GetUInt32(args, 2) : 0));
}

// Quality picks how many pixels the quantiser learns from; 0 maps to the fixed palette.
int32_t SamplingFactorOf(int32_t quality) {
    // Quality 1 gives 30, 3 gives 1, and 2 falls to the default 10 together with every unlisted
    // value, such as 7 or -1.
    switch (quality) {
        case 0: return 0;
        case 1: return 30;
        case 3: return 1;
        default: return 10;
    }
}

void F_GifAddSurface(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    if (argc < 3) return;
    const int32_t gif = Arg_GetInt32(args, 0);
    const int32_t surface = Arg_GetRefChecked(args, 1, REF_SURFACE, nullptr, true, false);
    const int32_t delay = Arg_GetInt32(args, 2);
    // The offsets count only as a pair: with four arguments the lone x offset is ignored and both
    // stay 0.
    const int32_t xOffset = argc >= 5 ? Arg_GetInt32(args, 3) : 0;
    const int32_t yOffset = argc >= 5 ? Arg_GetInt32(args, 4) : 0;
    // A missing quality is treated as 2, which gives a factor of 10.
    const int32_t sampling = SamplingFactorOf(argc >= 6 ? Arg_GetInt32(args, 5) : 2);
    RValue_SetReal(&result, Gif_AddSurface(gif, surface, delay, xOffset, yOffset, sampling));
}

void F_GifSave(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, Gif_Save(Arg_GetInt32(args, 0), Arg_GetString(args, 1)));
}

void F_GifSaveBuffer(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, Gif_SaveBuffer(Arg_GetInt32(args, 0)));
}

}  // namespace

void InitFunctions_Gif() {
    Function_Add("gif_add_surface", F_GifAddSurface, 3, false);
    Function_Add("gif_save", F_GifSave, 2, false);
    Function_Add("gif_save_buffer", F_GifSaveBuffer, 1, false);
    // Registered with -1 in place of a count because it takes two or three arguments; F_GifOpen
    // checks argc itself.
    Function_Add("gif_open", F_GifOpen, -1, false);
}
