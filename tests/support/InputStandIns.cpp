// The input's table is in the program only when something in it steps input: the reference here
// is weak, so that linking the stand-ins does not pull the input layer in.
#include "InputStandIns.h"

#include "IO_Main.h"

[[gnu::weak]] InputHooks& IO_Hooks();

void StandIn_FillInput() {
    if (!&IO_Hooks) return;
    InputHooks& s = IO_Hooks();
    if (!s.stepped) s.stepped = [] {};
    if (!s.typed) s.typed = [](uint32_t) {};
    if (!s.toGUI) s.toGUI = [](float x, float y, float* guiX, float* guiY) { *guiX = x, *guiY = y; };
}
