// Input recording and playback.
//
// Raw: -record / -playback write or read one fixed-size frame record per frame (no header);
// while raw playback is on it replaces all live input. A window's close request is written as a
// short mark after the record of the frame it came after, and played back there; a file without
// marks is one of frame records alone.
//
// The recorder: started, saved and loaded from script. A recording is a zlib stream of 32-bit
// little-endian values: the format number, the random generator (seed, index, 16 words), a
// reserved 0, the frame count, the flags and the name, then per frame the mouse values of the
// recorded devices and the keyboard block. Playback restores the random generator first, so a
// replay draws the same numbers.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t kRecordingFormat = 20817;
constexpr int32_t kRawFrameRecordSize = 5146;

// Recorder flags.
constexpr int32_t kRecordMouseDevice0 = 1;
constexpr int32_t kRecordMouseAllDevices = 2;  // wins over device 0 alone
constexpr int32_t kRecordKeyboard = 4;

constexpr int32_t kRecordedValuesPerDevice = 21;
constexpr int32_t kRecordedKeyboardValues = 773;

// The values one frame holds under these flags.
int32_t InputRecorder_ValuesPerFrame(int32_t flags);

void InputRecorder_Reset();  // idle, no buffers, nothing loaded
void InputRecorder_StartRecording(int32_t flags);
void InputRecorder_Save(const char* name);
// False (with the reason on the console) when the file is missing, damaged, of another format,
// or holds a random generator state that cannot be restored; nothing changes then.
bool InputRecorder_Load(const char* name);
void InputRecorder_StartPlayback();
// The input phase: records while recording, else plays while playing.
void InputRecorder_StepFrame();

bool InputRecorder_IsRecording();
bool InputRecorder_IsPlaying();
int32_t InputRecorder_FrameCount();    // of the recording being made or the one loaded
int32_t InputRecorder_FramesDone();    // recorded or played so far
int32_t InputRecorder_Flags();

// The end of a playback posts the system event "ReplayPlaybackStopped" through this (the input
// events install it); without one it is not reported.
constexpr int32_t kReplayStoppedEvent = 75;  // the asynchronous system event
using ReplayStoppedPoster = void (*)();
void InputRecorder_SetStopPoster(ReplayStoppedPoster poster);
void InputRecorder_InstallStopPoster();  // defined with the input events

// The recording file's uncompressed content (tests and tools check and build files with these).
std::vector<uint8_t> InputRecorder_Inflate(const uint8_t* bytes, int32_t length);
std::vector<uint8_t> InputRecorder_Deflate(const uint8_t* bytes, int32_t length);

// Raw recording and playback of the command line.
void InputRaw_Open(const char* recordPath, const char* playbackPath);
void InputRaw_Close();
bool InputRaw_PlaybackOn();
bool InputRaw_RecordingOn();
void InputRaw_ReadFrame();
void InputRaw_WriteFrame();
// The window was asked to close: recorded where the input stands. Playback posts the request at
// the same place, so the game answers it as it did live.
void InputRaw_NoteCloseRequest();
constexpr uint8_t kRawCloseMark[8] = {0xFF, 0xFF, 0xFF, 0xFF, 'C', 'L', 'O', 'S'};
// One frame record of the frame state, and back.
void InputRaw_Pack(uint8_t (&record)[kRawFrameRecordSize]);
void InputRaw_Unpack(const uint8_t (&record)[kRawFrameRecordSize]);
