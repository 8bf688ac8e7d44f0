// The script built-ins of buffer sounds, play queues, recording, sync groups and streams, and
// the per-frame posting of their asynchronous events. Each body is exported by its script
// name; AudioBufferBuiltins lists them for the audio registration table.
#pragma once

#include <cstddef>

#include "Code_Function.h"

struct AudioBuiltinRow {
    const char* name;
    BuiltinCallback body;
    int argc;
};
// Every built-in of this family as {script name, body, argument count}.
const AudioBuiltinRow* AudioBufferBuiltins(size_t* count);

// Whether audio is switched off (the no-audio switch): the built-ins then return their neutral
// values. Installed by the audio interface; without one audio counts as on.
void AudioBuffers_SetAudioOffQuery(bool (*audioOff)());

// The interface's per-frame steps: play-queue notices become event 74, recorded samples
// event 73 with a buffer of their own.
void AudioBuffers_ProcessQueueNotices();
void AudioBuffers_PostRecordedData();

void F_AudioCreateBufferSound(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioFreeBufferSound(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioCreatePlayQueue(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioFreePlayQueue(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioQueueSound(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioStartRecording(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioStopRecording(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioGetRecorderCount(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioGetRecorderInfo(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioCreateSyncGroup(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioDestroySyncGroup(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioPlayInSyncGroup(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioStartSyncGroup(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioPauseSyncGroup(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioResumeSyncGroup(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioStopSyncGroup(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioSyncGroupGetTrackPos(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioSyncGroupIsPlaying(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioSyncGroupIsPaused(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioCreateStream(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
void F_AudioDestroyStream(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args);
