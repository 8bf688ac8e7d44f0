// A keyframe store: keyframes sorted by time, each holding one key per channel, and the range
// lookup that tells the sequence update which keyframes the play head touched in one step
// under each loop mode. One template for every key class.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ScriptLinked.h"

enum SequenceLoopMode : int32_t { SEQUENCE_PLAY_ONCE = 0, SEQUENCE_LOOP = 1, SEQUENCE_PINGPONG = 2 };

template <typename Key>
struct Keyframe : ScriptLinked {
    float time = 0;    // in frames
    float length = 0;  // the keyframe covers [time, time + length]
    bool stretch = false;
    bool disabled = false;
    std::vector<std::pair<int32_t, Key*>> channels;  // channel number to key
    std::vector<std::unique_ptr<Key>> keys;          // the keys it owns (a sequence's keyframes own theirs)

    float End() const { return time + length; }
};

// Two ranges of keyframe indices, in the order the head travelled them; -1 where none.
struct KeyframeRanges {
    int32_t starts[2] = {-1, -1};
    int32_t ends[2] = {-1, -1};
};

// Each index of the ranges, in travel order.
template <typename Visit>
void KeyframeRanges_ForEach(const KeyframeRanges& ranges, Visit visit) {
    for (int r = 0; r < 2; ++r) {
        const int32_t first = ranges.starts[r], last = ranges.ends[r];
        if (first < 0 || last < 0) continue;
        const int32_t by = last >= first ? 1 : -1;
        for (int32_t i = first;; i += by) {
            visit(i);
            if (i == last) break;
        }
    }
}

template <typename Key>
class CKeyFrameStore {
public:
    int32_t Count() const { return int32_t(m_keyframes.size()); }
    const Keyframe<Key>& At(int32_t i) const { return *m_keyframes[size_t(i)]; }
    Keyframe<Key>& At(int32_t i) { return *m_keyframes[size_t(i)]; }
    // Moves on every change of the keyframes; users that cache what they read compare it.
    uint32_t Version() const { return m_version; }
    void Touch() { ++m_version; }

    using Owned = std::unique_ptr<Keyframe<Key>>;

    // Refuses a second keyframe at exactly the same time (null; the caller keeps the channels then).
    Keyframe<Key>* AddKeyframe(float time, float length, bool stretch, bool disabled,
                               std::vector<std::pair<int32_t, Key*>>& channels) {
        for (const auto& k : m_keyframes)
            if (k->time == time) return nullptr;
        auto at = std::upper_bound(m_keyframes.begin(), m_keyframes.end(), time,
                                   [](float t, const std::unique_ptr<Keyframe<Key>>& k) { return t < k->time; });
        auto keyframe = std::make_unique<Keyframe<Key>>();
        keyframe->time = time;
        keyframe->length = length;
        keyframe->stretch = stretch;
        keyframe->disabled = disabled;
        keyframe->channels = std::move(channels);
        Keyframe<Key>* added = keyframe.get();
        m_keyframes.insert(at, std::move(keyframe));
        ++m_version;
        return added;
    }

    // Every keyframe out; the store is left empty.
    std::vector<Owned> TakeAll() {
        ++m_version;
        return std::exchange(m_keyframes, {});
    }
    // One keyframe out; null when the store does not hold it.
    Owned Take(const Keyframe<Key>* keyframe) {
        auto at = std::find_if(m_keyframes.begin(), m_keyframes.end(), [&](const Owned& k) { return k.get() == keyframe; });
        if (at == m_keyframes.end()) return nullptr;
        Owned out = std::move(*at);
        m_keyframes.erase(at);
        ++m_version;
        return out;
    }
    // The keyframes become these. The lookups search by time, so they are kept in time order
    // (equal times in the order given).
    void Assign(std::vector<Owned> keyframes) {
        m_keyframes = std::move(keyframes);
        Resort();
    }
    // A keyframe's time changed.
    void Resort() {
        std::stable_sort(m_keyframes.begin(), m_keyframes.end(),
                         [](const Owned& a, const Owned& b) { return a->time < b->time; });
        ++m_version;
    }

    // The keyframes met between from and to (in travel order); false when none.
    bool FindKeyframesInRange(float from, float to, int32_t* start, int32_t* end, float direction, bool inclusive,
                              float endTime) const {
        const int32_t n = Count();
        if (n == 0) return false;
        const float lo = std::min(from, to), hi = std::max(from, to);
        bool loInclusive, hiInclusive;
        if (direction > 0) {
            loInclusive = true;
            hiInclusive = inclusive && hi == endTime;
        } else {
            hiInclusive = true;
            loInclusive = inclusive && lo == 0;
        }
        const float firstTime = At(0).time;
        if (firstTime > hi || (!hiInclusive && firstTime >= hi)) return false;
        const float lastEnd = At(n - 1).End();
        if (lo > lastEnd || (!loInclusive && lo == lastEnd)) return false;
        int32_t first = LastAtOrBefore(lo, true);
        if (lo > At(first).End() || (!loInclusive && lo == At(first).End())) ++first;
        const int32_t last = LastAtOrBefore(hi, hiInclusive);
        if (last < first) return false;
        if (from > to) {
            *start = last;
            *end = first;
        } else {
            *start = first;
            *end = last;
        }
        return true;
    }

    // The keyframes the head touched in one step from `from` to `to` on a sequence of the
    // given length; rate is 1 / the head's advance per step.
    bool GetKeyframeRanges(int32_t loopMode, float rate, float length, float from, float to, float direction,
                           KeyframeRanges* out, bool inclusive, bool wrapped) const {
        *out = KeyframeRanges{};
        const float step = rate > 0 ? 1 / rate : 0;
        auto find = [&](float a, float b, int range, float d, bool incl, float e) {
            return FindKeyframesInRange(a, b, &out->starts[range], &out->ends[range], d, incl, e);
        };
        switch (loopMode) {
            case SEQUENCE_PLAY_ONCE:
                return find(from, to, 0, direction, inclusive, length);
            case SEQUENCE_LOOP:
                if (direction > 0) {
                    if (!wrapped && from <= to) return find(from, to, 0, direction, inclusive, length);
                    const bool r1 = !(inclusive && from == length) && find(from, length, 0, direction, inclusive, length);
                    const bool r2 = find(0, to, 1, direction, inclusive, length);
                    return r1 || r2;
                } else {
                    if (!wrapped && from >= to) return find(from, to, 0, direction, inclusive, length);
                    const bool r1 = !(inclusive && from == 0) && find(from, 0, 0, direction, inclusive, length);
                    const bool r2 = find(length, to, 1, direction, inclusive, length);
                    return r1 || r2;
                }
            case SEQUENCE_PINGPONG:
                if (direction > 0) {
                    if (!wrapped && from <= to && !(0.99f * step > to - from))
                        return find(from, to, 0, direction, false, -1);
                    const bool r1 = !(inclusive && from <= 0) && find(from, 0, 0, -direction, false, -1);
                    const bool r2 = find(0, to, 1, direction, inclusive, length);
                    return r1 || r2;
                } else {
                    if (!wrapped && from >= to && !(0.99f * step > from - to))
                        return find(from, to, 0, direction, false, -1);
                    const bool r1 = !(inclusive && from >= length) && find(from, length, 0, -direction, false, -1);
                    const bool r2 = find(length, to, 1, direction, inclusive, length);
                    return r1 || r2;
                }
            default:
                return false;
        }
    }

private:
    // The largest index whose time is <= t (inclusive) or < t; 0 when there is none.
    int32_t LastAtOrBefore(float t, bool inclusive) const {
        int32_t low = 0, high = Count();
        int32_t mid = high / 2;
        while (mid != low) {
            const float time = At(mid).time;
            if (inclusive ? time <= t : time < t) low = mid;
            else high = mid;
            mid = (low + high) / 2;
        }
        return low;
    }

    std::vector<Owned> m_keyframes;
    uint32_t m_version = 1;
};

// The span a keyframe covers from its time: its length, or up to the next keyframe's time when
// it stretches (a last stretching keyframe never ends).
template <typename Key>
bool Keyframe_Covers(const CKeyFrameStore<Key>& store, int32_t i, float x) {
    const Keyframe<Key>& k = store.At(i);
    if (x < k.time) return false;
    if (!k.stretch) return x < k.time + k.length;
    return i + 1 >= store.Count() || x < store.At(i + 1).time;
}

// The index of the keyframe covering x, or -1. A head stopped exactly at the end still sees a
// last keyframe that ends there.
template <typename Key>
int32_t Keyframes_FindIndexAt(const CKeyFrameStore<Key>& store, float x, float end) {
    const int32_t n = store.Count();
    if (n == 0) return -1;
    int32_t mid = n / 2;
    if (n > 1) {
        int32_t lo = 0, hi = n;
        while (mid != lo) {
            if (Keyframe_Covers(store, mid, x)) return mid;
            if (x < store.At(mid).time) hi = mid;
            else lo = mid;
            mid = (lo + hi) / 2;
        }
    }
    if (Keyframe_Covers(store, mid, x)) return mid;
    if (mid == n - 1 && x == end) {
        const Keyframe<Key>& k = store.At(mid);
        if (!k.stretch && k.time + k.length == end) return mid;
    }
    return -1;
}

// The effective length of a keyframe: a stretching one reaches one frame short of the next
// keyframe (or of the end); 0 for an index outside the store.
template <typename Key>
float Keyframes_GetKeyLength(const CKeyFrameStore<Key>& store, int32_t i, float end) {
    if (i < 0 || i >= store.Count()) return 0;
    const Keyframe<Key>& k = store.At(i);
    if (!k.stretch) return k.length;
    const float next = i + 1 < store.Count() ? store.At(i + 1).time : end;
    return next - k.time - 1;
}
