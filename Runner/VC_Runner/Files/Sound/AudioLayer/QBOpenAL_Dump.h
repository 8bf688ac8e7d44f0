// The mixed output written to a 16-bit PCM WAV file block by block as a device that mixes when
// asked mixes it (the frame-paced device mixes the game's time), so that a test can hear a run of
// the program (TOLVANE_AUDIO_DUMP). The header's sizes follow every block: a run cut short leaves
// a file that reads to its last block.
#pragma once

#include <cstdint>
#include <cstdio>

class ALOutputDump {
public:
    ALOutputDump() = default;
    ~ALOutputDump();
    ALOutputDump(const ALOutputDump&) = delete;
    ALOutputDump& operator=(const ALOutputDump&) = delete;

    // False after a console line naming the file and why: not a regular file (a pipe or a device
    // is never waited on), or one that cannot be written.
    bool Open(const char* path, uint32_t rate, int32_t channels);
    // Frames of the device's format: 16-bit samples as they are, floats held to [-1, 1] and
    // scaled; other formats are not written. Past the format's 4 GiB the rest is left out, once
    // said on the console.
    void Write(const void* samples, uint32_t frames, uint32_t format);

private:
    std::FILE* m_file = nullptr;
    uint32_t m_channels = 2;
    uint64_t m_bytes = 0;
    bool m_full = false;
};
