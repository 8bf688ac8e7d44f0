// Audio groups: sets of sounds whose data lives in "audiogroup%d.dat", loaded on a loader
// thread (or the main thread when none starts) and unloaded while the game runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "Sound_Asset.h"

struct DataChunk;
struct DataFileView;

enum AudioGroupState : int32_t { kGroupUnloaded = 0, kGroupLoading = 1, kGroupLoaded = 2, kGroupUnloading = 3 };

struct AudioGroup {
    int32_t state = kGroupUnloaded;
    uint32_t index = 0;
    int32_t soundCount = 0;
    int32_t listed = 0;
    uint32_t loadedCount = 0;
    std::atomic<uint32_t> progress{0};
    bool loaderStarted = false;
    std::atomic<bool> loadFinished{false};
    uint8_t* fileData = nullptr;
    size_t fileSize = 0;
    std::string name;
    std::thread loader;
    SoundAsset** sounds = nullptr;
    GainRamp gain;
};

int32_t AudioGroup_Count();
bool AudioGroup_LoadChunk(const DataChunk& chunk, const DataFileView& file);
AudioGroup* AudioGroupTable_AddGroup(const char* name);
void AudioGroupTable_PrepareLists();
void Audio_PrepareGroups();
bool Audio_GroupLoad(int32_t group);
void Audio_ProcessGroupFiles();
bool AudioGroup_StartLoad(int32_t group, uint8_t* data, size_t size);
void Audio_LoadGroupSounds(int32_t group);
void AudioGroupTable_Update();
void AudioGroup_SetState(AudioGroup* group, int32_t state);
bool Audio_GroupUnload(int32_t group);
bool Audio_GroupIsIdle(int32_t group);
int32_t AudioGroupTable_PopLoaded();
void AudioGroupTable_Free();
bool AudioGroup_IsLoaded(int32_t group);
bool AudioGroup_IsLoading(int32_t group);
double AudioGroup_GetProgress(int32_t group);
const char* AudioGroup_GetName(int32_t group);
float AudioGroup_GetGain(int32_t group);
void AudioGroup_SetGain(int32_t group, float gain, int32_t milliseconds);
int32_t AudioGroup_GetSoundCount(int32_t group);
std::vector<int32_t> Audio_GetGroupSounds(int32_t group);
void Audio_StopGroup(int32_t group);
int32_t Audio_GetGroupOf(int32_t index);

// The loaded event (asynchronous event 72 with a map of "type" = "audiogroup_load" and
// "group_id" = the group) goes out through this hook; the async event list installs it.
using AudioGroupLoadedPoster = void (*)(int32_t group);
void Audio_SetGroupLoadedPoster(AudioGroupLoadedPoster poster);
// Tests: make loader threads fail to start.
void AudioGroup_SetLoadersRefused(bool refused);
