// Uncompressed RIFF WAVE data in memory made into a buffer of the audio layer.
#pragma once

#include <cstdint>

// The buffer name, or 0 when the data is not 8/16-bit mono/stereo integer PCM or is malformed.
uint32_t WAV_CreateBuffer(const uint8_t* data, uint32_t length);
uint32_t WAV_BufferData(const void* samples, uint32_t byteCount, int32_t channels, int32_t bits, int32_t rate);
