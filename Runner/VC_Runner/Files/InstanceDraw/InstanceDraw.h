// An instance's draw within a walk of the draw, and the sprite draws the room draw and sequences
// ask for. The layers pass calls Draw_Instance in line for each of a crowd's instances.
#pragma once

#include <cstdint>

#include "Needs.h"
#include "Object_Class.h"
#include "Object_Event.h"

// What the room draw and sequences need of sprites; the shell installs them (the boot checks
// every one).
#define ROOM_DRAW_SPRITE_SERVICES(NEED, OBSERVER)                                               \
    NEED(bool, exists, (int32_t sprite))                                                        \
    /* An instance without a Draw event draws its sprite, if it has one (simple: unscaled,     \
       unrotated form). */                                                                      \
    NEED(void, drawInstance, (CInstance* instance, bool simple))                                \
    /* subimg is floored; angle in degrees. */                                                  \
    NEED(void, draw, (int32_t sprite, float subimg, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha)) \
    NEED(void, drawPart, (int32_t sprite, int32_t frame, float left, float top, float width, float height, float x, float y, float xscale, float yscale, uint32_t colour, float alpha)) \
    /* A background element: the sprite tiled with its origin at (0, 0). */                     \
    NEED(void, drawBackground, (int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled, uint32_t colour, float alpha)) \
    /* The sprite's size, for stretched backgrounds; false when there is no such sprite. */     \
    NEED(bool, size, (int32_t sprite, int32_t* width, int32_t* height))
struct RoomDrawSpriteServices {
    ROOM_DRAW_SPRITE_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
RoomDrawSpriteServices& RoomDraw_SpriteServices();
// The sprites' own draws, as the wiring installs them.
void InstanceDraw_InstallSpriteServices();

// The instance whose Draw event runs (null outside one).
extern CInstance* g_DrawingInstance;

// An instance as the layers pass draws it: its Draw event, else its sprite.
void Room_DrawInstance(CInstance* instance);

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
