// Interleaved float sample storage for bus buffers, the work buffer and effects' own lines.
// Storage only grows; Resize clears in place.
#pragma once

#include <cstdint>

class AudioBuffer {
public:
    AudioBuffer() = default;
    virtual ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    virtual void Resize(int32_t channels, int32_t frames);
    float* GetData() { return m_data; }
    const float* GetData() const { return m_data; }
    float GetSample(int32_t channel, int32_t frame) const;
    void SetSample(int32_t channel, int32_t frame, float value);
    int32_t Channels() const { return m_channels; }
    int32_t Frames() const { return m_frames; }
    int32_t CapacityChannels() const { return m_capacityChannels; }
    int32_t CapacityFrames() const { return m_capacityFrames; }

protected:
    float* m_data = nullptr;
    int32_t m_capacityChannels = 0;
    int32_t m_capacityFrames = 0;
    int32_t m_channels = 0;
    int32_t m_frames = 0;
};
