// The last few results of a pure computation, each found again by the bits of what it was made
// from: the cameras that surface targets set and reset come back again and again.
#pragma once

#include <cstring>
#include <type_traits>

template <typename Key, typename Value, int N>
class RecentResults {
    static_assert(std::is_trivially_copyable_v<Key> && std::is_trivially_copyable_v<Value>);

public:
    // The result kept for these bits, or null.
    const Value* Find(const Key& key) const {
        for (int i = 0; i < m_count; ++i)
            if (std::memcmp(&m_made[i].key, &key, sizeof key) == 0) return &m_made[i].value;
        return nullptr;
    }
    // Kept in place of the oldest once all N are taken.
    void Keep(const Key& key, const Value& value) {
        std::memcpy(&m_made[m_next].key, &key, sizeof key);
        std::memcpy(&m_made[m_next].value, &value, sizeof value);
        m_next = (m_next + 1) % N;
        if (m_count < N) ++m_count;
    }

private:
    struct Made {
        Key key;
        Value value;
    };
    Made m_made[N];
    int m_count = 0, m_next = 0;
};
