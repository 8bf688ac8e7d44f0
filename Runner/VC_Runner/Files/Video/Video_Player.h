// Video playback: one player for the program, its states, the video built-ins and the per-step
// update. The host's video source decodes and hands each new picture over once; playing is
// driven by the step on the main thread.
#pragma once

#include <cstdint>
#include <vector>

enum class VideoState : int32_t {
    Created = 0,
    Starting = 1,
    Playing = 2,
    Stopped = 4,
    Paused = 5,
    CloseWanted = 6,
    Closing = 7,
    Closed = 8,
    Finished = 9,
};

// Adds the video built-ins, in their order, where the platform family registers them.
void Video_RegisterFunctions();
// Once a step, after the scroll: the commands given take effect and playing moves on a step.
void Video_Update();
// The player's state; Finished also when there is none.
VideoState Video_State();
// The newest frame, 32-bit pixels (bytes R, G, B, A), width x height.
bool Video_CopyFrame(uint8_t* destination, int32_t width, int32_t height);
// Two YUY2 pixels (Y0 U Y1 V) as R, G, B, A bytes each, 8 bytes out.
void Video_ConvertPair(const uint8_t yuyv[4], uint8_t out[8]);
// Shutdown: the player and the video surface go.
void Video_Shutdown();
