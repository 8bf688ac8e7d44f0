// Sequences, animation curves, timelines and time sources: their tables and per-step work.
#pragma once

#include <cstdint>

struct CRoom;
struct CLayer;
struct CLayerSequenceElement;
struct RValue;

void AnimCurve_FreeAll();
void Sequence_Free();
void SequenceManager_DispatchEvent(CRoom* room, int32_t type, int32_t number);
// The sequence phase of the update over the current room, at the game speed the shell gives.
void Sequence_Update();
void Sequence_InstallGameSpeed(double (*fps)());
// A sequence element as the room draw's layers pass draws it, at the game speed the shell gives.
void TimeLine_DrawLayerElement(CRoom* room, const CLayer* layer, CLayerSequenceElement* element);
// The map of the sequence message being broadcast (event_data), -1 outside one.
int32_t Sequence_CurrentEventDataMap();
void Sequence_Broadcasts();
void Timeline_Step();
// The time line's name for error reports ("<undefined>" for an index that names none).
const char* TimeLine_GetName(int32_t index);
void TimeSource_Step();
void TimeSource_AddTime(int64_t microseconds);  // both real-time roots
// The time family of built-ins (time sources) and the timeline built-ins.
void InitFunctions_Time();
void InitFunctions_TimeLine();
void InitFunctions_Sequence();
void InitFunctions_AnimCurve();
// The TMLN reader, timeline preparation and the moments the timeline phase walks.
void TimeLine_InstallServices();
// Timelines and every script-made time source go; the time-source roots stay.
void TimeLine_FreeAll();
