// CHashMap: open addressing with Robin Hood probing. Entries keep the value, the key and the
// stored hash (hash AND 0x7FFFFFFF; 0 marks an empty entry), so probes compare integers first.
// A key policy that names a key never entered (kEmpty) keeps no hash: its empty entries hold
// that key, and a probe makes an entry's hash again from its key.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "MemoryManager.h"

uint32_t MurmurHash3_32(const void* data, size_t length, uint32_t seed);

// Key policies: the hash and the key comparison of each map shape.
template <typename K>
struct CHashKey;

template <>
struct CHashKey<int32_t> {
    static uint32_t Hash(int32_t k) { return uint32_t(k) * 0x9E3779B1u + 1u; }
    static bool Equal(int32_t a, int32_t b) { return a == b; }
};

template <typename T>
struct CHashKey<T*> {
    static uint32_t Hash(const T* k) { return uint32_t((uintptr_t(k) >> 6) * 7 + 1); }
    static bool Equal(const T* a, const T* b) { return a == b; }
};

// Texts by their characters.
struct CHashTextKey {
    static uint32_t Hash(const char* k) { return MurmurHash3_32(k, std::strlen(k), 0); }
    static bool Equal(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
};

// Variable ids of member tables: id + 1 is one-to-one, so equal stored hashes mean equal keys.
struct CHashIdKey {
    static uint32_t Hash(int32_t id) { return uint32_t(id) + 1u; }
    static bool Equal(int32_t, int32_t) { return true; }
};

// Whether the policy names the key that marks an empty entry.
template <typename KeyPolicy, typename K>
concept CHashKeyMarksEmpty = requires {
    { KeyPolicy::kEmpty } -> std::convertible_to<K>;
};

template <typename K, typename V, bool kKeyMarksEmpty>
struct CHashElement {
    V v;
    K k;
    uint32_t hash;
};
// A third smaller for 8-byte keys and values: the entries a table allocates, clears and moves.
template <typename K, typename V>
struct CHashElement<K, V, true> {
    V v;
    K k;
};

template <typename K, typename V, typename KeyPolicy = CHashKey<K>>
class CHashMap {
    static constexpr bool kKeyMarksEmpty = CHashKeyMarksEmpty<KeyPolicy, K>;

public:
    using Element = CHashElement<K, V, kKeyMarksEmpty>;
    using Deleter = void (*)(K* key, Element* element);

    explicit CHashMap(int capacity = 8) { Size(capacity); }
    ~CHashMap() { MemoryManager_Free(m_elements); }
    CHashMap(const CHashMap&) = delete;
    CHashMap& operator=(const CHashMap&) = delete;

    // Empties the map where it is: its entries are kept for the next inserts.
    void Clear() {
        if (m_elements) MarkAllEmpty(m_elements, m_curSize);
        m_numUsed = 0;
    }

    // Sizes the map for capacity (rounded up to a power of two) entries; the map must be empty.
    // The zeroed entries are allocated by the first insert: most maps of a loaded game (an
    // object's children, say) stay empty.
    void Init(int capacity) {
        MemoryManager_Free(m_elements);
        Size(capacity);
    }

    // Grows the map at once to the capacity that count entries would grow it to one insert
    // at a time; a map not yet allocated only takes the new size.
    void Reserve(uint32_t count) {
        uint32_t cap = m_curSize;
        while (count > GrowLimit(cap) + 1) cap *= 2;
        if (cap == m_curSize) return;
        if (!m_elements) {
            Size(int(cap));
            return;
        }
        Rehash(cap);
    }

    int FindIndex(K key) const {
        if (!m_elements) return -1;
        uint32_t h = StoredHash(KeyPolicy::Hash(key));
        uint32_t i = h & m_curMask;
        for (uint32_t d = 0;; ++d) {
            const Element& e = m_elements[i];
            if (IsEmpty(e)) return -1;
            if (SameKey(e, h, key)) return int(i);
            if (Distance(HashOf(e), i) < d) return -1;
            i = (i + 1) & m_curMask;
        }
    }

    V* Find(K key) {
        int i = FindIndex(key);
        return i < 0 ? nullptr : &m_elements[i].v;
    }
    const V* Find(K key) const {
        int i = FindIndex(key);
        return i < 0 ? nullptr : &m_elements[i].v;
    }

    void Insert(K key, V value) {
        if (!m_elements) m_elements = NewElements(m_curSize);
        if (m_numUsed > m_growThreshold) Rehash(m_curSize * 2);
        ++m_numUsed;
        Place(StoredHash(KeyPolicy::Hash(key)), key, value, true);
    }

    // Insert unless the key is held already (then the map is left as it is): one probe where
    // a Find and an Insert would take two. False when the key was held.
    bool InsertIfAbsent(K key, V value) {
        if (!m_elements) m_elements = NewElements(m_curSize);
        const uint32_t h = StoredHash(KeyPolicy::Hash(key));
        if (m_numUsed > m_growThreshold) {  // the insert would grow the map first
            if (FindIndex(key) >= 0) return false;
            Rehash(m_curSize * 2);
            ++m_numUsed;
            Place(h, key, value, false);
            return true;
        }
        // The probe a find takes: the key lies before the first entry nearer its own place.
        uint32_t i = h & m_curMask;
        for (uint32_t d = 0;; ++d) {
            const Element& e = m_elements[i];
            if (IsEmpty(e) || Distance(HashOf(e), i) < d) {
                ++m_numUsed;
                PlaceFrom(i, d, Make(value, key, h), false);
                return true;
            }
            if (SameKey(e, h, key)) return false;
            i = (i + 1) & m_curMask;
        }
    }

    // Makes the map base's entries, with its own in place of base's where both hold a key: base's
    // table is copied whole and the map's own entries go in over it. The values are copied as they
    // are, so it serves maps that own none (no deleter).
    void Underlay(const CHashMap& base) {
        static_assert(std::is_trivially_copyable_v<Element>);
        if (!base.m_elements || base.m_numUsed == 0) return;
        Element* own = m_elements;
        const uint32_t ownSize = own ? m_curSize : 0;
        m_elements = static_cast<Element*>(MemoryManager_Alloc(sizeof(Element) * base.m_curSize, __FILE__, __LINE__, false));
        std::memcpy(static_cast<void*>(m_elements), base.m_elements, sizeof(Element) * base.m_curSize);
        m_curSize = base.m_curSize;
        m_curMask = base.m_curMask;
        m_growThreshold = base.m_growThreshold;
        m_numUsed = base.m_numUsed;
        for (uint32_t i = 0; i < ownSize; ++i)
            if (!IsEmpty(own[i])) Insert(own[i].k, own[i].v);
        MemoryManager_Free(own);
    }

    // Backward-shift removal: following displaced entries move back one place.
    bool Delete(K key) {
        int found = FindIndex(key);
        if (found < 0) return false;
        uint32_t i = uint32_t(found);
        if (m_deleter) m_deleter(&m_elements[i].k, &m_elements[i]);
        for (;;) {
            uint32_t next = (i + 1) & m_curMask;
            const Element& n = m_elements[next];
            if (IsEmpty(n) || Distance(HashOf(n), next) == 0) break;
            m_elements[i] = n;
            i = next;
        }
        MarkAllEmpty(&m_elements[i], 1);
        --m_numUsed;
        return true;
    }

    // Rebuilds at the smallest power of two not below max(floor, count × 5/3), unless that is
    // larger than the current capacity.
    void Shrink(uint32_t floor) {
        uint32_t want = uint32_t(double(m_numUsed) * 1.6666666);
        uint32_t cap = RoundUpPow2(want > floor ? want : floor);
        if (cap > m_curSize) return;
        Rehash(cap, true);
    }

    void SetDeleter(Deleter d) { m_deleter = d; }
    uint32_t Count() const { return m_numUsed; }
    uint32_t Capacity() const { return m_curSize; }
    uint32_t GrowThreshold() const { return m_growThreshold; }
    // An entry of a map that has had an insert.
    const Element& ElementAt(uint32_t i) const { return m_elements[i]; }

    // Walks the live entries in index order, stopping after Count() of them.
    class Iterator {
    public:
        Iterator(Element* e, uint32_t index, uint32_t left) : m_e(e), m_i(index), m_left(left) { Skip(); }
        Element& operator*() const { return m_e[m_i]; }
        Element* operator->() const { return &m_e[m_i]; }
        Iterator& operator++() {
            --m_left;
            ++m_i;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& o) const { return m_left != o.m_left; }

    private:
        void Skip() {
            if (m_left)
                while (IsEmpty(m_e[m_i])) ++m_i;
        }
        Element* m_e;
        uint32_t m_i;
        uint32_t m_left;
    };
    Iterator begin() const { return Iterator(m_elements, 0, m_numUsed); }
    Iterator end() const { return Iterator(m_elements, 0, 0); }

private:
    // An empty map of capacity entries, nothing allocated (the constructor's Init, with nothing to free).
    void Size(int capacity) {
        m_curSize = RoundUpPow2(capacity < 1 ? 1 : uint32_t(capacity));
        m_numUsed = 0;
        m_curMask = m_curSize - 1;
        m_growThreshold = GrowLimit(m_curSize);
        m_elements = nullptr;
    }
    static uint32_t RoundUpPow2(uint32_t n) {
        uint32_t p = 1;
        while (p < n) p <<= 1;
        return p;
    }
    static uint32_t GrowLimit(uint32_t capacity) { return uint32_t(float(capacity) * 0.6f); }
    // A hash whose low 31 bits are 0 would read as empty: it is kept apart as bit 31 alone.
    static uint32_t StoredHash(uint32_t h) {
        h &= 0x7FFFFFFFu;
        return h ? h : 0x80000000u;
    }
    static Element* NewElements(uint32_t n) {
        if constexpr (!kKeyMarksEmpty) {
            return static_cast<Element*>(MemoryManager_Alloc(sizeof(Element) * n, __FILE__, __LINE__, true));
        } else {
            auto* elements = static_cast<Element*>(MemoryManager_Alloc(sizeof(Element) * n, __FILE__, __LINE__, false));
            if (elements) MarkAllEmpty(elements, n);
            return elements;
        }
    }
    static bool IsEmpty(const Element& e) {
        if constexpr (kKeyMarksEmpty)
            return e.k == K(KeyPolicy::kEmpty);
        else
            return e.hash == 0;
    }
    static void MarkAllEmpty(Element* elements, uint32_t n) {
        if constexpr (!kKeyMarksEmpty)
            std::memset(static_cast<void*>(elements), 0, sizeof(Element) * n);
        else if constexpr (std::is_integral_v<K> && K(KeyPolicy::kEmpty) == K(~K(0)))
            std::memset(static_cast<void*>(elements), 0xFF, sizeof(Element) * n);  // one fill, values too
        else
            for (uint32_t i = 0; i < n; ++i) elements[i].k = K(KeyPolicy::kEmpty);
    }
    static uint32_t HashOf(const Element& e) {
        if constexpr (kKeyMarksEmpty)
            return StoredHash(KeyPolicy::Hash(e.k));
        else
            return e.hash;
    }
    // The entry holds key, whose stored hash is h.
    static bool SameKey(const Element& e, uint32_t h, K key) {
        if constexpr (kKeyMarksEmpty)
            return (void)h, KeyPolicy::Equal(e.k, key);
        else
            return e.hash == h && KeyPolicy::Equal(e.k, key);
    }
    static Element Make(V value, K key, uint32_t h) {
        if constexpr (kKeyMarksEmpty)
            return (void)h, Element{value, key};
        else
            return Element{value, key, h};
    }
    uint32_t Distance(uint32_t storedHash, uint32_t index) const {
        return m_curMask & (m_curSize + index - (storedHash & m_curMask));
    }

    void Place(uint32_t h, K key, V value, bool mayReplace) { PlaceFrom(h & m_curMask, 0, Make(value, key, h), mayReplace); }

    // Place's walk from index i, d places past the carried entry's own.
    void PlaceFrom(uint32_t i, uint32_t d, Element carry, bool mayReplace) {
        for (;; ++d) {
            Element& e = m_elements[i];
            if (IsEmpty(e)) {
                e = carry;
                return;
            }
            uint32_t ed = Distance(HashOf(e), i);
            if (ed < d) {
                Element evicted = e;
                e = carry;
                carry = evicted;
                d = ed;
                mayReplace = false;  // the carried entry is now one already in the map
            } else if (mayReplace && ed == d && SameKey(e, HashOf(carry), carry.k)) {
                if (m_deleter) m_deleter(&e.k, &e);
                e.v = carry.v;
                e.k = carry.k;
                --m_numUsed;
                return;
            }
            i = (i + 1) & m_curMask;
        }
    }

    void Rehash(uint32_t capacity, bool callDeleter = false) {
        Element* old = m_elements;
        uint32_t oldSize = old ? m_curSize : 0;
        m_curSize = capacity;
        m_curMask = capacity - 1;
        m_growThreshold = GrowLimit(capacity);
        m_elements = NewElements(capacity);
        for (uint32_t i = 0; i < oldSize; ++i)
            if (!IsEmpty(old[i])) {
                Place(HashOf(old[i]), old[i].k, old[i].v, false);
                if (callDeleter && m_deleter) m_deleter(&old[i].k, &old[i]);
            }
        MemoryManager_Free(old);
    }

    uint32_t m_curSize = 0;
    uint32_t m_numUsed = 0;
    uint32_t m_curMask = 0;
    uint32_t m_growThreshold = 0;
    Element* m_elements = nullptr;
    Deleter m_deleter = nullptr;
};
