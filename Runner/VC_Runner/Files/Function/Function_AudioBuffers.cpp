/*
 * Runs the script calls for buffer sounds, play queues, recording, sync groups and streams by
 * checking their arguments and passing them to the sound system. A body usually writes its neutral
 * result first, then leaves if audio is off, and replaces the result only once the sound system
 * has answered, so an early return needs no cleanup. Sounds and queues fed from memory share one
 * set of buffer checks. In the other direction, two steps collect finished queue slices and
 * recorded samples and post them to the game as map events. The table at the end gives the
 * registration code each name, body and argument count.
 */
#include "Function_AudioBuffers.h"

#include <cstdio>
#include <string>

#include "Audio_Buffers.h"
#include "Audio_SyncGroup.h"
#include "Buffer_Main.h"
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Main.h"
#include "CommandLine.h"
#include "Console.h"
#include "Function_Library.h"
#include "IBuffer.h"
#include "LoadSave.h"
#include "Networking_Async.h"
#include "Networking_Main.h"
#include "Sound_System.h"

namespace {

using Args = RValue*;

// Shared by every body here through AudioOff; it changes only in AudioBuffers_SetAudioOffQuery.
bool (*g_audioOff)() = nullptr;
// The pointer is tested before the call, so the built-ins can run before a query has been
// installed.
bool AudioOff() { return g_audioOff && g_audioOff(); }

// The two sample formats scripts may pass. The bodies turn them into 1 for buffer_u8 and 2 for
// buffer_s16, the byte width of each type, before calling the sound system.
constexpr int32_t kBufferU8 = 1;
constexpr int32_t kBufferS16 = 4;

void SetSoundRef(RValue& result, int32_t index) {
    // The old value is freed first because the init call overwrites it without looking at what it
    // held. The kind is set last: until then the packed type and index are a plain 64-bit integer.
    // An index of -1 is packed the same way, so a failed call still returns a sound reference.
    RValue_Free(&result);
    RValue_InitInt64(&result, Ref_Make(REF_SOUND, index));
    result.kind = KIND_REF;
}

// These two only extract an index; neither proves that the object exists. Buffers are looked up
// afterwards in CheckedBuffer, while sound indices go on to the sound system as they are.
int32_t BufferArg(Args args, int n) { return int32_t(Arg_GetRef(args, n, REF_BUFFER, true)); }
int32_t SoundArg(Args args, int n) { return int32_t(Arg_GetRef(args, n, REF_SOUND, true)); }

// The buffer checks buffer sounds and queued slices share: the buffer, or null after the
// message of the failed check.
IBuffer* CheckedBuffer(const char* who, int32_t index) {
    // The lookup must come first, since the type and size tests read through the pointer. The
    // caller passes its script name so that the message names the built-in the game called.
    IBuffer* buffer = Buffer_Get(index);
    // The comma expression reports first and then yields null, so a caller must stop on null even
    // when the error was trapped and execution goes on.
    if (!buffer) return Error_Report("%s: invalid buffer id: %d\n", who, index), nullptr;
    if (buffer->m_type == BUFFER_GROW) return Error_Report("%s: unsupported buffer type (buffer_grow)\n", who), nullptr;
    if (buffer->m_usedSize == 0) return Error_Report("%s: buffer with index %d is empty\n", who, index), nullptr;
    return buffer;
}

// Summed in 64 bits: offset + length of two int32 values cannot wrap.
bool RangeFits(IBuffer* buffer, int64_t offset, int64_t length) {
    // The limit is the used size, not the allocated one: a 1024-byte buffer with 100 bytes written
    // accepts offset 60 with length 40, but not length 41. A negative length can pass this test,
    // so callers check the sign separately.
    return offset + length <= int64_t(buffer->m_usedSize);
}

}  // namespace

void AudioBuffers_SetAudioOffQuery(bool (*audioOff)()) { g_audioOff = audioOff; }

// ---- Buffer sounds and play queues --------------------------------------------------------

void F_AudioCreateBufferSound(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    // The failure value is a sound reference holding -1, not the number -1, so the script receives
    // the same kind of value on success and failure.
    SetSoundRef(result, -1);
    if (AudioOff()) return;
    const int32_t index = BufferArg(args, 0);
    const int32_t format = Arg_GetInt32(args, 1);
    const int32_t rate = Arg_GetInt32(args, 2);
    // Offset and length are widened here so that the sum in RangeFits is done in 64 bits. The
    // messages below narrow them again for %d, which loses nothing because they came from 32-bit
    // arguments.
    const int64_t offset = Arg_GetInt32(args, 3);
    const int64_t length = Arg_GetInt32(args, 4);
    const uint32_t channels = Arg_GetUInt32(args, 5);
    IBuffer* buffer = CheckedBuffer("audio_create_buffer_sound", index);
    if (!buffer) return;
    if (format != kBufferU8 && format != kBufferS16)
        return Error_Report("audio_create_buffer_sound: unsupported format (use buffer_u8 or buffer_s16)\n");
    // Both limits are accepted: 8000 and 48000 pass, 7999 and 48001 do not.
    if (rate < 8000 || rate > 48000)
        return Error_Report(
            "audio_create_buffer_sound: unsupported sample rate (use a value between 8kHz and 48kHz)\n");
    if (offset < 0) return Error_Report("audio_create_buffer_sound: offset cannot be a negative value\n");
    if (!RangeFits(buffer, offset, length))
        return Error_Report("audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d",
                            int32_t(offset), int32_t(length));
    // The value is unsigned, so one comparison is enough to limit it to 0, 1 or 2.
    if (channels > 2)
        return Error_Report("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d");
    // Because this follows the range test, a length of -5 at offset 0 passes there and is caught
    // here. A length of 0 beyond the used size gets the range message instead.
    if (length <= 0) return Error_Report("audio_create_buffer_sound: length must be greater than zero");
    // The index travels along with the data pointer and used size, so the sound system knows which
    // buffer the samples belong to.
    const int32_t sound = Audio_CreateBufferSound(buffer->m_data, buffer->m_usedSize, index,
                                                  format == kBufferU8 ? 1 : 2, rate, offset, length, int32_t(channels));
    SetSoundRef(result, sound);
}

void F_AudioFreeBufferSound(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetBool(&result, false);
    if (AudioOff()) return;
    // A return of -1 means nothing was freed and becomes false; every other value becomes true.
    RValue_SetBool(&result, Audio_FreeBufferSound(SoundArg(args, 0)) != -1);
}

void F_AudioCreatePlayQueue(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    // A queue is returned as a plain number, unlike a buffer sound. The calls that take a queue
    // still read it with SoundArg.
    RValue_SetReal(&result, -1);
    if (AudioOff()) return;
    const int32_t format = Arg_GetInt32(args, 0);
    const int32_t rate = Arg_GetInt32(args, 1);
    const uint32_t channels = Arg_GetUInt32(args, 2);
    // The tests run in a different order from those for buffer sounds. With several bad arguments
    // the first failing test picks the message, so here a bad channel count is reported before a
    // bad rate.
    if (channels > 2)
        return Error_Report("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d");
    if (rate < 8000 || rate > 48000)
        return Error_Report("audio_create_play_queue: unsupported sample rate (use a value between 8kHz and 48kHz)\n");
    if (format != kBufferU8 && format != kBufferS16)
        return Error_Report("audio_create_play_queue: unsupported format (use buffer_u8 or buffer_s16)");
    RValue_SetReal(&result, Audio_CreatePlayQueue(format == kBufferU8 ? 1 : 2, rate, int32_t(channels), true));
}

void F_AudioFreePlayQueue(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    RValue_SetBool(&result, false);
    // Registered without arguments but reads its first one: a call without it frees nothing.
    if (AudioOff() || argc < 1) return;
    RValue_SetBool(&result, Audio_FreePlayQueue(SoundArg(args, 0)));
    // Posts at once whatever notices are waiting instead of leaving them for the next per-frame
    // step. This includes notices of other queues, not just those of the one freed.
    AudioBuffers_ProcessQueueNotices();
}

void F_AudioQueueSound(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    if (AudioOff()) return;
    const int32_t queue = SoundArg(args, 0);
    const int32_t index = BufferArg(args, 1);
    const int64_t offset = Arg_GetInt32(args, 2);
    const int64_t length = Arg_GetInt32(args, 3);
    // The buffer is fully checked here, but the queue number is not: it goes unchecked to
    // Audio_QueueBuffer, whose return value becomes the script's result.
    IBuffer* buffer = CheckedBuffer("audio_queue_sound", index);
    if (!buffer) return;
    if (offset < 0) return Error_Report("audio_queue_sound: offset cannot be a negative value\n");
    if (!RangeFits(buffer, offset, length))
        return Error_Report("audio_queue_sound: not enough data in buffer to queue sound with offset %d and length %d",
                            int32_t(offset), int32_t(length));
    if (length <= 0) return Error_Report("audio_queue_sound: length must be greater than zero");
    RValue_SetReal(&result, Audio_QueueBuffer(queue, buffer->m_data, buffer->m_usedSize, index, offset, length));
}

// ---- Recording ----------------------------------------------------------------------------

// Recording is refused in live-wallpaper mode: the error is raised; a trapped error goes on.
void RefuseInWallpaper(const char* name) {
    // This does not stop the caller. If the error is trapped, the recording call below it still
    // runs.
    if (g_Switches.wallpaper) Error_Report("Error :: %s invalid in a Live Wallpaper\n", name);
}

void F_AudioStartRecording(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    RefuseInWallpaper("audio_start_recording");
    // The result is already -1, so with audio off there is nothing more to do and the argument is
    // not even read.
    if (!AudioOff()) RValue_SetReal(&result, Audio_StartRecording(Arg_GetInt32(args, 0)));
}

void F_AudioStopRecording(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    RefuseInWallpaper("audio_stop_recording");
    if (!AudioOff()) RValue_SetReal(&result, Audio_StopRecording(Arg_GetInt32(args, 0)));
}

void F_AudioGetRecorderCount(RValue& result, QBObjectBase*, QBObjectBase*, int, Args) {
    RValue_SetReal(&result, 0);
    // Wallpaper mode gives a count of 0 without an error, so a game that loops over the recorders
    // does nothing there. The other recording calls raise the error instead.
    if (!AudioOff() && !g_Switches.wallpaper) RValue_SetReal(&result, Audio_EnumerateRecorders());
}

void F_AudioGetRecorderInfo(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    RefuseInWallpaper("audio_get_recorder_info");
    if (AudioOff()) return;
    const int32_t device = Arg_GetInt32(args, 0);
    std::string name;
    // Anything but 0 means there is no such recorder; the script then keeps -1 and no map is
    // created.
    if (Audio_GetRecorderName(device, &name) != 0) return;
    // Each entry is a key, a number and a string, with a null string where the number is the
    // value. Only the name and index depend on the device; format, rate and channels are the same
    // for every recorder.
    const int32_t map = DS_Map_CreateFromPairs(5, "name", 0.0, name.c_str(), "index", double(device), nullptr,
                                               "data_format", double(kBufferS16), nullptr, "sample_rate", 16000.0,
                                               nullptr, "channels", 0.0, nullptr);
    RValue_Free(&result);
    RValue_InitInt64(&result, Ref_Make(REF_DS_MAP, map));
    result.kind = KIND_REF;
}

// ---- Sync groups and streams --------------------------------------------------------------

void F_AudioCreateSyncGroup(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    // Any value above 0 passes true; 0 and negative numbers pass false.
    if (!AudioOff()) RValue_SetReal(&result, QBAL_SyncGroupCreate(Arg_GetInt32(args, 0) > 0));
}

void F_AudioDestroySyncGroup(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (!AudioOff()) Audio_DestroySyncGroup(Arg_GetInt32(args, 0));
}

void F_AudioPlayInSyncGroup(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    if (AudioOff()) return;
    // The sound is read checked: a wrong type or a sound that does not exist raises the error.
    const int32_t sound = Arg_GetRefChecked(args, 1, REF_SOUND, [](int32_t i) { return Audio_Exists(i); }, false, false);
    // The sound is read before the group number, so a bad sound raises its error before the group
    // is touched.
    RValue_SetReal(&result, Audio_PlayInSyncGroup(Arg_GetInt32(args, 0), sound));
}

void F_AudioStartSyncGroup(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (!AudioOff()) Audio_StartSyncGroup(Arg_GetInt32(args, 0));
}
void F_AudioPauseSyncGroup(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (!AudioOff()) Audio_PauseSyncGroup(Arg_GetInt32(args, 0));
}
void F_AudioResumeSyncGroup(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (!AudioOff()) Audio_ResumeSyncGroup(Arg_GetInt32(args, 0));
}
void F_AudioStopSyncGroup(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (!AudioOff()) Audio_StopSyncGroup(Arg_GetInt32(args, 0));
}

void F_AudioSyncGroupGetTrackPos(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, 0);
    if (!AudioOff()) RValue_SetReal(&result, Audio_GetSyncGroupPosition(Arg_GetInt32(args, 0)));
}
void F_AudioSyncGroupIsPlaying(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    // The short circuit keeps the sound system from being asked while audio is off; the answer is
    // then false.
    RValue_SetBool(&result, !AudioOff() && Audio_IsSyncGroupPlaying(Arg_GetInt32(args, 0)));
}
void F_AudioSyncGroupIsPaused(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetBool(&result, !AudioOff() && Audio_IsSyncGroupPaused(Arg_GetInt32(args, 0)));
}

void F_AudioCreateStream(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    SetSoundRef(result, -1);
    if (AudioOff()) return;
    const char* name = Arg_GetString(args, 0);
    // Cleared so that an empty string afterwards means neither place had the file. The save area
    // is tried first, so a saved file hides a bundled one of the same name.
    char path[1024] = {};
    if (LoadSave_FileExists(name, 0))
        LoadSave_ResolveSavePath(path, sizeof path, name);
    else if (LoadSave_BundleFileExists(name))
        LoadSave_ResolveBundlePath(path, sizeof path, name);
    // A missing file is a console line and -1, not an error that ends the game: games open their
    // music up front and play on without a track they do not find.
    if (path[0] == '\0') {
        g_DebugConsole->Output("audio_create_stream: could not find file '%s'\n", name);
        return;
    }
    SetSoundRef(result, Audio_CreateStream(path));
}

void F_AudioDestroyStream(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    if (!AudioOff()) RValue_SetReal(&result, Audio_DestroyStream(SoundArg(args, 0)));
}

// ---- Events -------------------------------------------------------------------------------

void AudioBuffers_ProcessQueueNotices() {
    // The count is checked first, so a frame without notices takes no list and builds no maps.
    if (AudioOff() || Audio_CountQueueNotices() == 0) return;
    for (const PlayQueueNotice& n : Audio_TakeQueueNotices()) {
        // One map and one event per notice, in the order they were taken. The numbers are stored
        // as doubles, with shutdown as 0 or 1 if it is a flag.
        const int32_t map = DS_Map_CreateFromPairs(3, "queue_id", double(n.queue), nullptr, "buffer_id",
                                                   double(n.buffer), nullptr, "queue_shutdown", double(n.shutdown),
                                                   nullptr);
        Async_PostMapEvent(map, 74);
    }
}

void AudioBuffers_PostRecordedData() {
    if (AudioOff()) return;
    for (int32_t i = 0; i < Audio_CountRecordingChannels(); ++i) {
        const int32_t n = Audio_RecordedDataSize(i);
        // A channel without samples posts nothing, so the game gets no empty recording events.
        if (n <= 0) continue;
        // Sized to exactly the bytes waiting and aligned to 1, so the samples lie without gaps.
        // Each channel gets a fresh buffer on every call.
        const int32_t index = Buffer_Create(n, BUFFER_FAST, 1);
        IBuffer* buffer = Buffer_Get(index);
        // The samples have not been taken yet at this point, so a failed creation skips the
        // channel without removing its data.
        if (!buffer) continue;
        Audio_TakeRecordedData(i, buffer->m_data, n);
        // The samples were written straight through m_data, past the buffer's own write calls, so
        // the used size has to be set by hand. It is capped at the real size.
        buffer->m_usedSize = n < buffer->m_size ? n : buffer->m_size;
        const int32_t map = DS_Map_CreateFromPairs(3, "buffer_id", double(index), nullptr, "channel_index", double(i),
                                                   nullptr, "data_len", double(n), nullptr);
        Async_PostMapEventWithBuffer(map, index, 73);
    }
}

const AudioBuiltinRow* AudioBufferBuiltins(size_t* count) {
    // Static, so the returned pointer stays valid after the call. The count in each row must cover
    // the arguments its body reads, as most bodies index args without looking at argc.
    static const AudioBuiltinRow rows[] = {
        {"audio_create_buffer_sound", F_AudioCreateBufferSound, 6},
        {"audio_free_buffer_sound", F_AudioFreeBufferSound, 1},
        {"audio_create_play_queue", F_AudioCreatePlayQueue, 3},
        {"audio_free_play_queue", F_AudioFreePlayQueue, 0},
        {"audio_queue_sound", F_AudioQueueSound, 4},
        {"audio_start_recording", F_AudioStartRecording, 1},
        {"audio_stop_recording", F_AudioStopRecording, 1},
        {"audio_get_recorder_count", F_AudioGetRecorderCount, 0},
        {"audio_get_recorder_info", F_AudioGetRecorderInfo, 1},
        {"audio_create_sync_group", F_AudioCreateSyncGroup, 1},
        {"audio_destroy_sync_group", F_AudioDestroySyncGroup, 1},
        {"audio_play_in_sync_group", F_AudioPlayInSyncGroup, 4},
        {"audio_start_sync_group", F_AudioStartSyncGroup, 1},
        {"audio_pause_sync_group", F_AudioPauseSyncGroup, 1},
        {"audio_resume_sync_group", F_AudioResumeSyncGroup, 1},
        {"audio_stop_sync_group", F_AudioStopSyncGroup, 1},
        {"audio_sync_group_get_track_pos", F_AudioSyncGroupGetTrackPos, 1},
        {"audio_sync_group_is_playing", F_AudioSyncGroupIsPlaying, 1},
        {"audio_sync_group_is_paused", F_AudioSyncGroupIsPaused, 1},
        {"audio_create_stream", F_AudioCreateStream, 1},
        {"audio_destroy_stream", F_AudioDestroyStream, 1},
    };
    // A caller that does not need the count may pass null.
    if (count) *count = sizeof rows / sizeof rows[0];
    return rows;
}
