// The interface layer: the no-audio guard in front of the sound system, start-up and shut-down
// in the program's order, the per-frame hand-over of finished sounds, and the emitter entries.
#include "Audio_Interface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Audio_BusStructs.h"
#include "Audio_Buses.h"
#include "Audio_ScriptStructs.h"
#include "Audio_Groups.h"
#include "Code_Error.h"
#include "CommandLine.h"
#include "DataFile_Container.h"
#include "Game_Load.h"
#include "OggStream.h"
#include "Ogg_Audio.h"
#include "QBOpenAL_Device.h"

namespace {

// A missing emitter is the script's mistake: the runtime's error report names it.
bool Reported(int32_t status, int32_t index) {
    if (status != 0) Error_Report("Audio emitter with index %d does not exist!\n", index);
    return status == 0;
}

// The chunk readers as the loader sees them: with audio off a sound chunk is skipped, so a game
// still loads and no record is made.
template <bool (*Reader)(const DataChunk&, const DataFileView&)>
bool Guarded(const DataChunk& chunk, const DataFileView& file) {
    return Audio_IsOff() ? true : Reader(chunk, file);
}

void PostEnded() {
    const int32_t n = Audio_CountEndedSounds();
    if (n <= 0) return;
    std::vector<EndedSound> ended(static_cast<size_t>(n));
    Audio_TakeEndedSounds(ended.data());
    for (const EndedSound& e : ended) Audio_EventPosters().playbackEnded(e);
}

}  // namespace

bool Audio_IsOff() { return g_Switches.noAudio; }
bool Audio_IsAvailable() { return true; }

TOLVANE_NEEDS_TABLE(AudioEventPosters, Audio_EventPosters, "Audio event poster", AUDIO_EVENT_POSTERS)

void Audio_PostSystemStatus() {
    Audio_EventPosters().systemStatus(!Audio_IsOff() && Audio_IsAvailable());
}

void Audio_Interface_InstallChunkReaders() {
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("SOND"), Guarded<Sound_LoadChunk>);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("AUDO"), Guarded<AudioData_LoadChunk>);
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("AGRP"), Guarded<AudioGroup_LoadChunk>);
}

bool Audio_Interface_Init() {
    // With audio off the game still gets its main bus, a struct on no bus: start-up code that
    // fills its slots runs as ever.
    if (Audio_IsOff()) {
        AudioBus_CreateMain();
        return true;
    }
    // TOLVANE_AUDIO=null asks for no host output: the silent timed device, without trying one;
    // TOLVANE_AUDIO=frames the silent device that keeps the game's time.
    const char* choice = std::getenv("TOLVANE_AUDIO");
    const bool silent = choice && std::strcmp(choice, "null") == 0, framePaced = choice && std::strcmp(choice, "frames") == 0;
    QBOpenAL_SetOutputChoice(framePaced ? ALOutputChoice::Frames : silent ? ALOutputChoice::Null : ALOutputChoice::Host);
    // TOLVANE_AUDIO_DUMP=file.wav: what the frame-paced device mixes, kept for a test to hear.
    QBOpenAL_SetOutputDump(std::getenv("TOLVANE_AUDIO_DUMP"));
    Audio_Init();
    AudioBus_CreateMain();
    return true;
}

void Audio_Interface_PrepareGroups() {
    if (!Audio_IsOff()) Audio_PrepareGroups();
}

void Audio_Interface_Update(double frameSeconds) {
    if (Audio_IsOff() || !Audio_State().started) return;
    if (ALContext* context = alcGetCurrentContext()) QBOpenAL_FrameElapsed(alcGetContextsDevice(context), frameSeconds);
    Audio_Tick();
    PostEnded();
    Audio_EventPosters().queueNotices();
    Audio_ProcessGroupFiles();
    Audio_EventPosters().recordedData();
    AudioBus_ProcessReleases();
}

void Audio_FlushQueued() {
    if (Audio_IsOff() || !Audio_State().started || !OggThreadPollingMode) return;
    COggAudio_Update(Audio_State().voices);
}

void Audio_Quit() {
    AudioStructs_Forget();
    if (Audio_State().started) {
        Audio_Release();
    } else {
        AudioGroupTable_Free();
        Sound_FreeTables();
    }
}

void Audio_StopGame() {
    if (!Audio_IsOff() && Audio_State().started) Audio_StopAll(true);
}

SoundPlayParams Audio_InitPlayParams() {
    SoundPlayParams p;
    p.kind = 0;
    p.sound = -1;
    p.priority = 0.0;
    p.loop = false;
    p.gain = 1.0f;
    p.offset = -1.0f;
    p.pitch = 1.0f;
    p.listenerMask = 1;
    p.position[0] = p.position[1] = p.position[2] = 0.0f;
    p.referenceDistance = 0.0f;
    p.maxDistance = 0.0f;
    p.factor = 1.0f;
    p.emitter = -1;
    return p;
}

int32_t Audio_Interface_PlaySound(const SoundPlayParams& params) {
    return Audio_IsOff() ? -1 : Audio_PlaySound(params);
}

// ---- Emitters -----------------------------------------------------------------------------

int32_t Audio_EmitterCreate() { return Audio_IsOff() ? -1 : Audio_CreateEmitter(); }

bool Audio_EmitterExists(int32_t index) { return !Audio_IsOff() && Audio_IsEmitterInUse(index); }

void Audio_EmitterFree(int32_t index) {
    if (!Audio_IsOff()) Reported(Audio_FreeEmitter(index), index);
}

void Audio_EmitterGetPosition(int32_t index, float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    if (!Audio_IsOff()) Reported(Audio_GetEmitterPosition(index, out), index);
}

void Audio_EmitterGetVelocity(int32_t index, float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    if (!Audio_IsOff()) Reported(Audio_GetEmitterVelocity(index, out), index);
}

float Audio_EmitterGetGain(int32_t index) {
    float gain = 0.0f;
    if (!Audio_IsOff()) Reported(Audio_GetEmitterGain(index, &gain), index);
    return gain;
}

float Audio_EmitterGetPitch(int32_t index) {
    float pitch = 1.0f;
    if (!Audio_IsOff()) Reported(Audio_GetEmitterPitch(index, &pitch), index);
    return pitch;
}

uint32_t Audio_EmitterGetListenerMask(int32_t index) {
    uint32_t mask = 1;
    if (!Audio_IsOff()) Reported(Audio_GetEmitterListenerMask(index, &mask), index);
    return mask;
}

int32_t Audio_EmitterGetBus(int32_t index) {
    int32_t bus = -1;
    if (Audio_IsOff()) return -1;
    return Reported(Audio_GetEmitterBus(index, &bus), index) ? bus : -1;
}

void Audio_EmitterSetPosition(int32_t index, double x, double y, double z) {
    if (!Audio_IsOff()) Reported(Audio_SetEmitterPosition(index, x, y, z), index);
}

void Audio_EmitterSetVelocity(int32_t index, double x, double y, double z) {
    if (!Audio_IsOff()) Reported(Audio_SetEmitterVelocity(index, x, y, z), index);
}

void Audio_EmitterSetFalloff(int32_t index, double reference, double maximum, double factor) {
    if (!Audio_IsOff()) Reported(Audio_SetEmitterFalloff(index, reference, maximum, factor), index);
}

void Audio_EmitterSetGain(int32_t index, double gain) {
    if (!Audio_IsOff()) Reported(Audio_SetEmitterGain(index, gain), index);
}

void Audio_EmitterSetPitch(int32_t index, double pitch) {
    if (!Audio_IsOff()) Reported(Audio_SetEmitterPitch(index, pitch), index);
}

void Audio_EmitterSetListenerMask(int32_t index, uint32_t mask) {
    if (!Audio_IsOff()) Reported(Audio_SetEmitterListenerMask(index, mask), index);
}

void Audio_EmitterSetBus(int32_t index, int32_t bus) {
    if (Audio_IsOff()) return;
    // A missing bus is not the emitter's absence: only the emitter is reported.
    if (!Audio_FindEmitter(index)) {
        Reported(1, index);
        return;
    }
    Audio_SetEmitterBus(index, bus);
}

std::vector<int32_t> Audio_GetSoundIds() {
    std::vector<int32_t> ids(static_cast<size_t>(std::max(Audio_CountSounds(), 0)), 0);
    if (!ids.empty()) Audio_ListSounds(ids.data());
    return ids;
}

double Audio_DecibelsToGain(double decibels) { return Audio_IsOff() ? 0.0 : Audio_DbToLinear(decibels); }
