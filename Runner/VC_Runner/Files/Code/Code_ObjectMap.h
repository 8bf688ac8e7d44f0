// The open-addressing map that object members and object sets live in, keyed by variable id
// or by pointer. It keeps the interface of the engine's hash map (Find, Insert, Delete, Count,
// Capacity, iteration over {v, k}) so the two can be exchanged with one alias.
#pragma once

#include "MemoryManager.h"

#include <cstdint>

template <typename K>
struct ObjectMapKey {
    // Unsigned addition wraps, so an id of -1 hashes to 0; StoredHash replaces that value.
    static uint32_t Hash(K k) { return static_cast<uint32_t>(k) + 1u; }  // variable ids: id + 1
};
template <typename T>
struct ObjectMapKey<T*> {
    // Pointers within one 64-byte range share a hash and are told apart by the key comparison.
    // Address 0x1000 gives 64 * 7 + 1 = 449, home slot 1 at capacity 8.
    static uint32_t Hash(const T* k) { return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(k) >> 6) * 7 + 1); }
};

template <typename K, typename V>
class ObjectMap {
public:
    struct Element {
        V v;
        K k;
        uint32_t hash;  // 0: empty
    };

    explicit ObjectMap(uint32_t capacity = 8) { Init(capacity); }
    // Frees the array alone: no destructor of V or K runs.
    ~ObjectMap() { MemoryManager_Free(m_elements); }
    ObjectMap(const ObjectMap&) = delete;
    ObjectMap& operator=(const ObjectMap&) = delete;

    // The pointer holds only until the next Insert or Delete, which may move entries.
    V* Find(K key) {
        int32_t i = FindIndex(key);
        return i < 0 ? nullptr : &m_elements[i].v;
    }

    // Replaces the value of an existing key.
    void Insert(K key, V value) {
        if (V* found = Find(key)) {
            *found = value;
            return;
        }
        // Probing for an absent key ends only at an empty slot, so some must stay free. At
        // capacity 8 the limit is 24 / 5 = 4: the fifth key first doubles the table to 16.
        if (m_count + 1 > m_capacity * 3 / 5) Rehash(m_capacity * 2);
        Place(key, value);
        ++m_count;
    }

    bool Delete(K key) {
        int32_t found = FindIndex(key);
        if (found < 0) return false;
        // Backward shift: later entries of the probe run move up into the hole.
        uint32_t hole = static_cast<uint32_t>(found);
        uint32_t i = hole;
        for (;;) {
            i = (i + 1) & m_mask;
            Element& e = m_elements[i];
            if (e.hash == 0) break;
            uint32_t home = e.hash & m_mask;
            // An entry moves only if the hole lies on its path from home to its present slot. At
            // capacity 8, ids 0 and 8 share home 1 and sit in slots 1 and 2; deleting 0 moves 8 to
            // slot 1. Id 1 in slot 2 would stay, being at home.
            if (((i - home) & m_mask) >= ((i - hole) & m_mask)) {
                m_elements[hole] = e;
                hole = i;
            }
        }
        m_elements[hole].hash = 0;
        --m_count;
        return true;
    }

    // Empties the map, keeping its storage.
    void Clear() {
        for (uint32_t i = 0; i < m_capacity; ++i) m_elements[i].hash = 0;
        m_count = 0;
    }

    uint32_t Count() const { return m_count; }
    uint32_t Capacity() const { return m_capacity; }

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
        // Bounded only by the number of entries left, so entries must not be added or deleted
        // during a walk.
        void Skip() {
            if (m_left)
                while (m_e[m_i].hash == 0) ++m_i;
        }
        Element* m_e;
        uint32_t m_i;
        uint32_t m_left;
    };
    Iterator begin() const { return Iterator(m_elements, 0, m_count); }
    Iterator end() const { return Iterator(m_elements, 0, 0); }

private:
    static uint32_t StoredHash(K key) {
        uint32_t h = ObjectMapKey<K>::Hash(key) & 0x7FFFFFFFu;
        // Hashes are cut to 31 bits, so this substitute for 0 equals no other stored hash.
        return h ? h : 0x80000000u;
    }
    void Init(uint32_t capacity) {
        uint32_t n = 1;
        while (n < capacity) n <<= 1;
        m_capacity = n;
        m_mask = n - 1;
        m_count = 0;
        // Probes read hash 0 as empty and nothing here clears it, so the block must arrive zeroed.
        m_elements = static_cast<Element*>(MemoryManager_Alloc(sizeof(Element) * n, __FILE__, __LINE__, true));
    }
    int32_t FindIndex(K key) const {
        uint32_t h = StoredHash(key);
        for (uint32_t i = h & m_mask;; i = (i + 1) & m_mask) {
            const Element& e = m_elements[i];
            if (e.hash == 0) return -1;
            if (e.hash == h && e.k == key) return static_cast<int32_t>(i);
        }
    }
    // Needs an absent key and a free slot; the caller updates m_count.
    void Place(K key, V value) {
        uint32_t h = StoredHash(key);
        uint32_t i = h & m_mask;
        while (m_elements[i].hash != 0) i = (i + 1) & m_mask;
        m_elements[i] = Element{value, key, h};
    }
    void Rehash(uint32_t capacity) {
        Element* old = m_elements;
        uint32_t oldCapacity = m_capacity;
        // Overwrites m_elements and zeroes m_count, hence the saved pointer and the recount below.
        Init(capacity);
        for (uint32_t i = 0; i < oldCapacity; ++i)
            if (old[i].hash) {
                Place(old[i].k, old[i].v);
                ++m_count;
            }
        MemoryManager_Free(old);
    }

    Element* m_elements = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_mask = 0;
    uint32_t m_count = 0;
};
