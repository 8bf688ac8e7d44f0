// The one door into the audio engine for the rest of the program: the no-audio switch (with
// audio off every entry returns a fixed neutral value and touches nothing), start-up and the
// per-frame update, the events the engine posts, and the emitter entries the built-ins use.
#pragma once

#include <cstdint>
#include <vector>

#include "Needs.h"
#include "Sound_System.h"

// "-noaudio" on the command line.
bool Audio_IsOff();
// The sound system is available whenever it runs.
bool Audio_IsAvailable();

// The asynchronous ("other") events the audio engine posts.
constexpr int32_t kAudioSystemEvent = 75;
constexpr int32_t kAudioPlaybackEndedEvent = 80;

// What the engine tells the game: playback ended (event 80) and the system status (event 75).
// Installed by the program's start-up; the engine never reaches the event list itself.
#define AUDIO_EVENT_POSTERS(NEED, OBSERVER)           \
    NEED(void, playbackEnded, (const EndedSound& ended)) \
    NEED(void, systemStatus, (bool available))           \
    /* Play-queue notices (event 74) and recorded samples (event 73): they take buffers, which \
       live above the engine. */                         \
    NEED(void, queueNotices, ())                         \
    NEED(void, recordedData, ())
struct AudioEventPosters {
    AUDIO_EVENT_POSTERS(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
AudioEventPosters& Audio_EventPosters();

// ---- The program's start-up, frame and shut-down -------------------------------------------
void Audio_PostSystemStatus();
// Installs the SOND, AUDO and AGRP readers; with audio off they skip their chunks.
void Audio_Interface_InstallChunkReaders();
bool Audio_Interface_Init();
void Audio_Interface_PrepareGroups();
// Once a frame; frameSeconds is the frame's game time (a frame-paced output mixes it).
void Audio_Interface_Update(double frameSeconds = 0);
// After each update phase: the stream decoders' turn when they run on the main thread.
void Audio_FlushQueued();
void Audio_StopGame();
void Audio_Quit();

// ---- Playing ------------------------------------------------------------------------------
// The defaults of a play request (plain, no sound, gain and pitch 1, no offset, mask 1).
SoundPlayParams Audio_InitPlayParams();
// The new instance id, -1 when refused or with audio off.
int32_t Audio_Interface_PlaySound(const SoundPlayParams& params);

// ---- Emitters (a missing emitter is reported, except by Audio_EmitterExists) -----------------
int32_t Audio_EmitterCreate();
bool Audio_EmitterExists(int32_t index);
void Audio_EmitterFree(int32_t index);
void Audio_EmitterGetPosition(int32_t index, float out[3]);
void Audio_EmitterGetVelocity(int32_t index, float out[3]);
float Audio_EmitterGetGain(int32_t index);
float Audio_EmitterGetPitch(int32_t index);
uint32_t Audio_EmitterGetListenerMask(int32_t index);
// The bus id of the emitter's bus, -1 when there is none (or with audio off).
int32_t Audio_EmitterGetBus(int32_t index);
void Audio_EmitterSetPosition(int32_t index, double x, double y, double z);
void Audio_EmitterSetVelocity(int32_t index, double x, double y, double z);
void Audio_EmitterSetFalloff(int32_t index, double reference, double maximum, double factor);
void Audio_EmitterSetGain(int32_t index, double gain);
void Audio_EmitterSetPitch(int32_t index, double pitch);
void Audio_EmitterSetListenerMask(int32_t index, uint32_t mask);
void Audio_EmitterSetBus(int32_t index, int32_t bus);

// ---- Asset lookups -----------------------------------------------------------------------
// Every sound index: assets, then buffer sounds, play queues and streams (their index spans).
std::vector<int32_t> Audio_GetSoundIds();

// ---- Levels -------------------------------------------------------------------------------
double Audio_DecibelsToGain(double decibels);
