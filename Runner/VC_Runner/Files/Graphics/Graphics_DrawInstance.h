// An instance's draw within a walk of the draw, in line: the layers pass calls it for each of a
// crowd's instances.
#pragma once

#include "Graphics_DrawPass.h"
#include "Object_Class.h"
#include "Object_Event.h"

// Its Draw event, else its sprite through the room draw's sprite services (the walk takes them
// once).
inline void Draw_Instance(CInstance* inst, OwnEventCalls& draws, const RoomDrawSpriteServices& sprites) {
    if (const CEvent* draw = draws.FindOf(inst->m_object)) {
        g_DrawingInstance = inst;
        draws.Perform(inst, draw);
        g_DrawingInstance = nullptr;
    } else {
        sprites.drawInstance(inst, (inst->m_instFlags & INSTANCE_SIMPLE_DRAW) != 0);
    }
}
