// The per-frame entry points of sequences, timelines and time sources.
#include "TimeLine_Main.h"

#include "AnimCurve.h"
#include "Object_Event.h"
#include "Room_Layers.h"
#include "Sequence.h"
#include "SequenceDraw.h"
#include "SequencePlayer.h"
#include "SpriteSequence.h"
#include "TimeLine_Table.h"
#include "TimeSource.h"

namespace {
double (*s_gameSpeed)() = nullptr;
}

void Sequence_Free() {
    SequenceInstance_FreeAll();
    Sequence_FreeAll();
}
void Sequence_InstallGameSpeed(double (*fps)()) { s_gameSpeed = fps; }
void Sequence_Update() {
    CRoom* room = Layer_Services().currentRoom();
    SequenceManager_Update(room, s_gameSpeed ? s_gameSpeed() : 30);
}
void Sequence_Broadcasts() {
    Sprite_BroadcastMessageEvents();
    SpriteMessages_Clear();
}
int32_t Sequence_CurrentEventDataMap() { return Sequence_EventDataMap(); }

void Timeline_Step() {
    TimeLine_FreeRetired();
    Run_ProcessTimelines();
}

namespace {
int64_t s_frameDelta = 0;
}

// The frame loop hands over the frame's real time; the game source advances by the same
// amount in the update, as delta_time reports it.
void TimeSource_AddTime(int64_t microseconds) {
    s_frameDelta = microseconds;
    TimeSource_AddRealTime(microseconds);
}
void TimeSource_Step() { TimeSource_StepWith(s_frameDelta); }

void TimeLine_InstallServices() {
    TimeLine_InstallChunkReader();
    AnimCurve_InstallChunkReader();
    Sequence_InstallChunkReader();
    SpriteSequence_InstallServices();
    Layer_Services().releaseSequence = SequenceInstance_Release;
}

void TimeLine_DrawLayerElement(CRoom* room, const CLayer* layer, CLayerSequenceElement* element) {
    Sequence_DrawElement(room, layer, element, s_gameSpeed ? s_gameSpeed() : 30);
}

void TimeLine_FreeAll() {
    TimeLine_Free();
    TimeSource_FreeAll();
}
