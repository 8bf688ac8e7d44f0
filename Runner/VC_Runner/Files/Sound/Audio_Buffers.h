// Sounds made at run time: buffer sounds over script samples, play queues that take buffers
// while they play and report each one they finish, streams from files, and the recorders that
// capture 16 kHz mono samples for the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AudioStreamDecoder;
struct AudioVoice;

// One finished buffer of a play queue, waiting for the game.
struct PlayQueueNotice {
    int32_t queue = 0;
    int32_t buffer = -1;   // the script buffer the samples came from, -1 for none
    uint8_t shutdown = 0;  // 1: the queue was freed or its voice released
};

// ---- Buffer sounds ------------------------------------------------------------------------
// The samples are copied: the sound never reads the script buffer after this returns, so
// the buffer may be resized or deleted while the sound plays. offset and length are checked
// against size in 64 bits. Returns the new sound index or -1.
int32_t Audio_CreateBufferSound(const uint8_t* memory, int64_t size, int32_t bufferIndex, int32_t sampleSize,
                                int32_t rate, int64_t offset, int64_t length, int32_t channels);
// The script buffer the sound was made from, or -1 for no such sound.
int32_t Audio_FreeBufferSound(int32_t index);

// ---- Play queues --------------------------------------------------------------------------
int32_t Audio_CreatePlayQueue(int32_t sampleSize, int32_t rate, int32_t channels, bool notify);
int32_t Audio_QueueBuffer(int32_t queue, const uint8_t* memory, int64_t size, int32_t bufferIndex, int64_t offset,
                          int64_t length);
bool Audio_FreePlayQueue(int32_t queue);
void Audio_DrainProcessedBuffers(AudioVoice* voice, int32_t queue, bool shutdown);
// The tick's step: drains every play queue's finished buffers into notices.
void Audio_DrainPlayQueues();
int32_t Audio_CountQueueNotices();
std::vector<PlayQueueNotice> Audio_TakeQueueNotices();

// ---- Streams ------------------------------------------------------------------------------
int32_t Audio_CreateStream(const char* path);
// A stream whose frames a sound library decodes (Audio_ExtensionHost.h); -1 for a table the
// engine cannot use, whose source it then never releases.
int32_t Audio_CreateDecodedStream(const AudioStreamDecoder& decoder);
int32_t Audio_DestroyStream(int32_t index);

// ---- Recording ----------------------------------------------------------------------------
int32_t Audio_EnumerateRecorders();
// 0 and the name in *name, or 1 after a message.
int32_t Audio_GetRecorderName(int32_t device, std::string* name);
int32_t Audio_StartRecording(int32_t device);
int32_t Audio_StopRecording(int32_t recorder);
int32_t Audio_CountRecordingChannels();
int32_t Audio_RecordedDataSize(int32_t recorder);
void Audio_TakeRecordedData(int32_t recorder, uint8_t* destination, int32_t bytes);
// Stops every recorder and forgets the device names (shut-down).
void Audio_ReleaseRecorders();
// Frees the buffer sounds, queues and notices along with the recorders (shut-down, before
// the sound tables go).
void Audio_ReleaseRunTimeSounds();
