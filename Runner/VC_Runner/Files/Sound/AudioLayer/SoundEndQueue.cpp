/*
 * Pairs sources that ran out or were stopped with the oldest playback started on them, so finished
 * records come out in start order for each source. Started files a record under its source id,
 * Stopped and Ended put the id on a pending list, and Collect turns each pending id into a
 * finished record for Take.
 */
#include "SoundEndQueue.h"

#include <algorithm>

SoundEndQueue& SoundEndQueue_Get() {
    static SoundEndQueue queue;
    return queue;
}

size_t SoundEndQueue::PendingCount(uint32_t id) const {
    return static_cast<size_t>(std::count(m_pending.begin(), m_pending.end(), id));
}

void SoundEndQueue::Started(uint32_t sourceId, int32_t soundId, int32_t assetId) {
    std::lock_guard lock(m_mutex);
    m_playbacks[sourceId].push_back({soundId, assetId, 0});
}

void SoundEndQueue::Stopped(uint32_t sourceId) {
    std::lock_guard lock(m_mutex);
    auto& records = m_playbacks[sourceId];
    // Each pending entry claims one playback. With two playbacks and one entry, 1 < 2 lets another
    // in; a third report finds 2 < 2 false and is dropped.
    if (PendingCount(sourceId) < records.size()) {
        // The stopped instance is the one started last on that voice.
        records.back().wasStopped = 1;
        m_pending.push_back(sourceId);
    }
}

void SoundEndQueue::Ended(const std::vector<uint32_t>& sourceIds) {
    if (sourceIds.empty()) return;
    std::lock_guard lock(m_mutex);
    for (uint32_t id : sourceIds) {
        auto& records = m_playbacks[id];
        if (PendingCount(id) < records.size()) m_pending.push_back(id);
    }
}

void SoundEndQueue::Collect() {
    std::lock_guard lock(m_mutex);
    for (uint32_t id : m_pending) {
        auto& records = m_playbacks[id];
        if (records.empty()) continue;
        m_finished.push_back(records.front());
        records.pop_front();
    }
    m_pending.clear();
}

void SoundEndQueue::Reset() {
    std::lock_guard lock(m_mutex);
    for (auto& [id, records] : m_playbacks)
        for (EndedSound record : records) {
            // Playbacks cut off by a reset still reach the game, marked as stopped.
            record.wasStopped = 1;
            m_finished.push_back(record);
        }
    m_playbacks.clear();
    m_pending.clear();
}

std::vector<EndedSound> SoundEndQueue::Take() {
    std::vector<EndedSound> out(m_finished.begin(), m_finished.end());
    m_finished.clear();
    return out;
}
