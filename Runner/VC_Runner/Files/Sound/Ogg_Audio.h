// The playback manager of streamed and decoded-while-playing sounds: maps voices to stream
// channels (source slot i: thread i mod 4, channel i / 4), passes voice operations on as
// channel commands, releases voices whose stream ended, and decodes whole Ogg sounds at load.
#pragma once

#include <cstdint>
#include <vector>

#include "OggStream.h"

struct SoundAsset;
struct AudioVoice;

struct COggAudio {
    std::vector<COggThread*> threads;
    int32_t threadCount = 0;
    int32_t channelCount = 0;

    // Channel index of the voice (or -1 when it cannot play a managed sound).
    int32_t PlaySound(SoundAsset* sound, AudioVoice* voice);
};
COggAudio& Audio_OggManager();

void COggAudio_Setup(int32_t threads, int32_t sources);
void COggAudio_Shutdown();
void COggAudio_Pause(int32_t slot);
void COggAudio_Resume(int32_t slot, const AudioVoice* voice);
void COggAudio_Stop(int32_t slot);
void COggAudio_Seek(int32_t slot, float seconds);
void COggAudio_SetLooping(int32_t slot, bool loop);
void COggAudio_SetLoopStart(int32_t slot, double seconds);
void COggAudio_SetLoopEnd(int32_t slot, double seconds);
SOggChannel* COggAudio_FindChannel(int32_t slot);
COggThread* COggAudio_GetThread(int32_t slot);
void COggAudio_Update(std::vector<AudioVoice*>& voices);
void COggAudio_ReadInfo(SoundAsset* sound);
// True while some stream channel still decodes from a sound of the group.
bool COggAudio_GroupInUse(int32_t group);
uint32_t DecompressOgg(SoundAsset* sound);
