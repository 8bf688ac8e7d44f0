// The sound system: the source pool and its voices, the once-a-frame tick, playback with
// priorities and voice stealing, emitters and the listener, and the instance properties.
#pragma once

#include <cstdint>
#include <vector>

#include "AudioBusGraph.h"
#include "Sound_Asset.h"
#include "SoundEndQueue.h"

struct AudioEmitter;

// A voice and its emitter hold plain pointers to each other, so neither keeps the other alive: the
// two links have to be undone together, or one side is left pointing at freed memory. The emitter
// is null for a voice without one, and sourceSlot starts at -1, which is no valid index.
struct AudioVoice {
    bool active = false;
    int32_t stopping = 0;
    bool managed = false;
    bool stoppedByRequest = false;
    int32_t sourceSlot = -1;
    int32_t instance = 0;
    int32_t sound = 0;
    float priority = 1.0f;
    uint8_t loop = 0;
    int32_t loopCount = -1;  // see SoundPlayParams
    GainRamp gain;
    float offset = 0.0f;
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
    AudioEmitter* emitter = nullptr;
    // In seconds, as the loop setters take them; both start at 0, so a fresh voice carries an
    // empty range.
    double loopStart = 0.0, loopEnd = 0.0;
};

// The falloff defaults of 100, 100000 and 1 are repeated in SoundPlayParams; change both sets
// together if positioned sounds and emitters are to start out alike.
struct AudioEmitter : AudioEmitterLink {
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    bool inUse = false;
    float referenceDistance = 100.0f;
    float maxDistance = 100000.0f;
    float factor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
    std::vector<AudioVoice*> voices;

    void Reset();
    void AddVoice(AudioVoice* voice);
    void RemoveVoice(AudioVoice* voice);

protected:
    void OnBusChanged(AudioBusNode* node) override;
};

// The default looks along positive z with y up, whereas OpenAL's own listener starts out facing
// negative z, so these values count only once they have been handed to OpenAL.
struct AudioListener {
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float lookAt[3] = {0, 0, 1};
    float up[3] = {0, 1, 0};
    float gain = 1.0f;
};

struct SoundPlayParams {
    int32_t sound = -1;
    int32_t kind = 0;  // 0 plain, 1 at a position, 2 on an emitter
    float position[3] = {0, 0, 0};
    float referenceDistance = 100.0f, maxDistance = 100000.0f, factor = 1.0f;
    int32_t emitter = -1;
    // Wider than the float that AudioVoice and Audio_AllocateVoice use: once narrowed, whole
    // numbers above 16777216 run together, so 16777217 ties with 16777216.
    double priority = 0.0;
    bool loop = false;
    // With loop: how often the sound goes back to its loop start before it plays on to its end
    // (0 plays once); -1 without end.
    int32_t loopCount = -1;
    float gain = 1.0f;
    float offset = -1.0f;
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
};

constexpr int32_t kInitialSourceCount = 128;
// The most sources a script can ask for: each is a voice, and a stream channel of 32 KB once
// streams play on it.
constexpr int32_t kMaxSourceCount = 1024;

struct SoundSystemState {
    std::vector<AudioVoice*> voices;
    std::vector<uint32_t> sourceIds;
    int32_t sourceCount = kInitialSourceCount;
    // Starts at 128 - 1 = 127, one below sourceCount. The two are separate fields, so code that
    // changes one has to see to the other.
    int32_t voiceLimit = kInitialSourceCount - 1;
    int32_t nextInstance = kFirstInstance + 1;
    std::vector<AudioEmitter*> emitters;
    AudioListener* listener = nullptr;
    int32_t falloffModel = 0;
    uint32_t defaultListenerMask = 1;
    int64_t audioClock = 0;
    bool started = false;
};
// Bind the result to a reference: a copy would share the voice, emitter and listener pointers
// while its counts and clock went their own way.
SoundSystemState& Audio_State();

// ---- Start-up, tick, shut-down ------------------------------------------------------------
void Audio_Init();
void Audio_Tick();
void Audio_Release();
void Audio_SetChannelCount(int32_t count);
void Audio_SetFalloffModel(int32_t model);
int32_t Audio_FalloffModelToAL();
uint32_t Audio_CheckALError(const char* tag);
int32_t Audio_CountEndedSounds();
// Takes no size, so the array needs room for as many entries as Audio_CountEndedSounds reports;
// Audio_ListSounds depends on Audio_CountSounds in the same way.
void Audio_TakeEndedSounds(EndedSound* out);
int32_t Audio_CountSounds();
void Audio_ListSounds(int32_t* out);
int32_t Audio_CountSources();

// ---- Voices and playback ------------------------------------------------------------------
int32_t Audio_PlaySound(const SoundPlayParams& params);
void Audio_StopSound(int32_t index);
void Audio_StopAll(bool immediate);
void Audio_Pause(int32_t index);
void Audio_Resume(int32_t index);
void Audio_PauseAll();
void Audio_ResumeAll();
AudioVoice* Audio_FindVoice(int32_t instance);
AudioVoice* Audio_FindVoiceOfSound(int32_t sound);
AudioVoice* Audio_AllocateVoice(int32_t sound, float priority);
void Audio_StopVoice(AudioVoice* voice, bool immediate);
void Audio_ReleaseVoice(AudioVoice* voice);
float Audio_VoiceGain(const AudioVoice* voice);
float Audio_VoicePitch(const AudioVoice* voice);
float Audio_VoiceStartOffset(const AudioVoice* voice);
uint32_t Audio_VoiceSource(const AudioVoice* voice);

// ---- Emitters and the listener ------------------------------------------------------------
AudioEmitter* Audio_FindEmitter(int32_t index);
int32_t Audio_CreateEmitter();
bool Audio_IsEmitterInUse(int32_t index);
int32_t Audio_FreeEmitter(int32_t index);
// The coordinates come in as doubles but AudioEmitter stores floats, so beyond 16777216
// neighbouring whole units can fall on the same position.
int32_t Audio_SetEmitterPosition(int32_t index, double x, double y, double z);
int32_t Audio_SetEmitterVelocity(int32_t index, double x, double y, double z);
int32_t Audio_SetEmitterFalloff(int32_t index, double reference, double maximum, double factor);
int32_t Audio_SetEmitterGain(int32_t index, double gain);
int32_t Audio_SetEmitterPitch(int32_t index, double pitch);
int32_t Audio_SetEmitterListenerMask(int32_t index, uint32_t mask);
int32_t Audio_SetEmitterBus(int32_t index, int32_t bus);
int32_t Audio_GetEmitterPosition(int32_t index, float* out);
int32_t Audio_GetEmitterVelocity(int32_t index, float* out);
int32_t Audio_GetEmitterGain(int32_t index, float* out);
int32_t Audio_GetEmitterPitch(int32_t index, float* out);
int32_t Audio_GetEmitterListenerMask(int32_t index, uint32_t* out);
int32_t Audio_GetEmitterBus(int32_t index, int32_t* out);
int32_t Audio_GetListenerCount();
// AudioListener's four vectors of three floats make 4 * 3 = 12, the room that out12 asks for.
int32_t Audio_GetListenerData(int32_t index, float* out12);
void Audio_SetListenerPosition(float x, float y, float z);
void AudioListener_Apply();
void Audio_SetMasterGain(int32_t listener, float gain);
float Audio_GetMasterGain(int32_t listener);

// ---- Instance and sound properties --------------------------------------------------------
void Audio_SetGain(int32_t index, float gain, int32_t milliseconds);
float Audio_GetGain(int32_t index);
void Audio_SetPitch(int32_t index, float pitch);
float Audio_GetPitch(int32_t index);
void Audio_SetTrackPosition(int32_t index, float seconds);
float Audio_GetTrackPosition(int32_t index);
float Audio_GetLength(int32_t index);
void Audio_SetLoop(int32_t instance, bool loop);
// A playing instance's low-pass (cutoff in hertz, 0 off); it lasts as long as the instance.
void Audio_SetLowpass(int32_t instance, float cutoff, float resonance);
bool Audio_GetLoop(int32_t instance);
void Audio_SetLoopStart(int32_t index, double seconds);
void Audio_SetLoopEnd(int32_t index, double seconds);
double Audio_GetLoopStart(int32_t index);
double Audio_GetLoopEnd(int32_t index);
void Audio_SetInstanceListenerMask(int32_t instance, uint32_t mask);
uint32_t Audio_GetInstanceListenerMask(int32_t instance);
bool Audio_IsVoicePlaying(const AudioVoice* voice);
bool Audio_Exists(int32_t index);
bool Audio_IsPlaying(int32_t index);
bool Audio_IsPaused(int32_t index);
int32_t Audio_GetType(int32_t index);
const char* Audio_GetName(int32_t index);
int32_t Audio_FindSoundByName(const char* name);
