// Joins the mixer's "this source ran out" with the sound system's "this instance started on
// that voice": records each playback when it starts and turns ended or stopped sources into
// finished records, oldest playback first.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

struct EndedSound {
    int32_t soundId = 0;
    int32_t assetId = 0;
    uint8_t wasStopped = 0;
    bool operator==(const EndedSound&) const = default;
};

class SoundEndQueue {
public:
    void Started(uint32_t sourceId, int32_t soundId, int32_t assetId);
    void Stopped(uint32_t sourceId);
    void Ended(const std::vector<uint32_t>& sourceIds);
    void Collect();
    void Reset();
    // Main thread only: the finished records in order, emptied by Take.
    size_t Count() const { return m_finished.size(); }
    std::vector<EndedSound> Take();

private:
    size_t PendingCount(uint32_t id) const;
    std::map<uint32_t, std::deque<EndedSound>> m_playbacks;
    std::deque<uint32_t> m_pending;
    std::deque<EndedSound> m_finished;
    std::mutex m_mutex;
};

// The process-wide queue. The sound system maps its voice slots to AL source ids and calls
// the Started/Stopped operations with them; the mixer reports ended ids.
SoundEndQueue& SoundEndQueue_Get();
