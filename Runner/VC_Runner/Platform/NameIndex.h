// A name -> position index beside a table of names that its owner keeps as it likes (a C array,
// a vector). Lookups by name were linear scans with a string compare per entry; start-up looks
// up thousands of names (every built-in the compiled code calls, every row of the game's depth
// table) in tables of thousands.
//
// The index is built on first use and rebuilt whenever the table's storage or length is not what
// it was built over, and every position it answers is checked against the table: a name moved
// in place is found where it went. What a check cannot see (a name added in place, equal names
// swapped) the owner says with Forget, as it does when it frees the table; Added keeps the index
// live while the table grows by one at its end.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// A hash of texts that maps looked up by a caller's text, without a copy of it.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <typename T>
using NameMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

// Which of equal names a lookup answers, as the scan it replaces did.
enum class NameKeep { First, Last };

// Key is std::string (the index keeps a copy of each name) or std::string_view (for a table of
// static texts, that outlive the index: no copy, no allocation per name).
template <typename Key>
class BasicNameIndex {
public:
    using Keep = NameKeep;
    explicit BasicNameIndex(Keep keep) : m_keep(keep) {}

    // The position of name in the table, -1 when none. nameAt(i) is the name at position i
    // (null: none); storage identifies the table's memory.
    template <typename NameAt>
    int32_t Find(const void* storage, int32_t count, const char* name, NameAt nameAt) {
        if (!name) return -1;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (storage != m_storage || count != m_count) Build(storage, count, nameAt);
            const auto found = m_positions.find(std::string_view(name));
            if (found == m_positions.end()) return -1;
            const int32_t at = found->second;
            const char* there = at < count ? nameAt(at) : nullptr;
            if (there && std::strcmp(there, name) == 0) return at;
            m_count = -1;  // changed in place: built again
        }
        return -1;
    }
    // The table grew by one name at position count - 1 (storage as it is now).
    void Added(const void* storageBefore, int32_t countBefore, const void* storage, int32_t count, const char* name) {
        if (m_count < 0 || storageBefore != m_storage || countBefore != m_count || count != countBefore + 1) {
            Forget();
            return;
        }
        if (name) Note(name, count - 1);
        m_storage = storage;
        m_count = count;
    }
    void Forget() {
        // clear() wipes every bucket even of an empty map: a load that adds thousands of entries
        // forgets the index once for each.
        if (!m_positions.empty()) m_positions.clear();
        m_storage = nullptr;
        m_count = -1;
    }

private:
    template <typename NameAt>
    void Build(const void* storage, int32_t count, NameAt nameAt) {
        m_positions.clear();
        m_positions.reserve(size_t(count > 0 ? count : 0));
        for (int32_t i = 0; i < count; ++i)
            if (const char* n = nameAt(i)) Note(n, i);
        m_storage = storage;
        m_count = count;
    }
    void Note(const char* name, int32_t at) {
        auto [it, added] = m_positions.emplace(name, at);
        if (!added && m_keep == Keep::Last) it->second = at;
    }

    Keep m_keep;
    std::unordered_map<Key, int32_t, TextHash, std::equal_to<>> m_positions;
    const void* m_storage = nullptr;
    int32_t m_count = -1;
};

using NameIndex = BasicNameIndex<std::string>;
using StaticNameIndex = BasicNameIndex<std::string_view>;
