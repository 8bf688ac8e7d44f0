// An instance's draw within a walk of the draw. The layers pass calls Draw_Instance in line for
// each of a crowd's instances.
#pragma once

#include <cstdint>

#include "Object_Class.h"
#include "Object_Event.h"
#include "Sprite_Main.h"

// The instance whose Draw event runs (null outside one).
extern CInstance* g_DrawingInstance;

// An instance as the layers pass draws it: its Draw event, else its sprite.
void Room_DrawInstance(CInstance* instance);

// Its Draw event, else its sprite (the simple form, unscaled and unrotated, where it asks for it).
inline void Draw_Instance(CInstance* inst, OwnEventCalls& draws) {
    if (const CEvent* draw = draws.FindOf(inst->m_object)) {
        g_DrawingInstance = inst;
        draws.Perform(inst, draw);
        g_DrawingInstance = nullptr;
    } else {
        Sprite_DrawForInstance(inst, (inst->m_instFlags & INSTANCE_SIMPLE_DRAW) != 0);
    }
}
