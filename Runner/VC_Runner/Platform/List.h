// Small growable arrays of the engine. None of them locks: each user guards its own.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "MemoryManager.h"

// A growable array of pointers or 32-bit integers; starts with room for 32 items and doubles.
template <typename T>
class List {
public:
    List() : m_items(Allocate(32)), m_capacity(32), m_count(0) {}
    ~List() { MemoryManager_Free(m_items); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    void Add(T item) {
        if (m_count == m_capacity) {
            m_items = static_cast<T*>(
                MemoryManager_Realloc(m_items, sizeof(T) * size_t(m_capacity) * 2, __FILE__, __LINE__));
            m_capacity *= 2;
        }
        m_items[m_count++] = item;
    }
    // Removes the first equal item, keeping the order of the rest.
    bool Remove(T item) {
        for (uint32_t i = 0; i < m_count; ++i)
            if (m_items[i] == item) {
                std::memmove(m_items + i, m_items + i + 1, sizeof(T) * (m_count - i - 1));
                --m_count;
                return true;
            }
        return false;
    }
    bool Contains(T item) const {
        for (uint32_t i = 0; i < m_count; ++i)
            if (m_items[i] == item) return true;
        return false;
    }
    void Clear() { m_count = 0; }
    T& operator[](uint32_t i) { return m_items[i]; }
    const T& operator[](uint32_t i) const { return m_items[i]; }
    uint32_t Count() const { return m_count; }
    uint32_t Capacity() const { return m_capacity; }

private:
    static T* Allocate(uint32_t n) {
        return static_cast<T*>(MemoryManager_Alloc(sizeof(T) * n, __FILE__, __LINE__, true));
    }
    T* m_items;
    uint32_t m_capacity;
    uint32_t m_count;
};

// A growable pointer array whose add keeps entries unique.
struct PtrArray {
    int count;
    int capacity;
    void** items;
};

// Index of p in the array, appending it when absent.
inline int PtrArray_AddUnique(PtrArray* a, void* p) {
    if (a->count == a->capacity) {
        int grown = a->capacity ? a->capacity * 2 : 2;
        a->items = static_cast<void**>(
            MemoryManager_Realloc(a->items, sizeof(void*) * size_t(grown), __FILE__, __LINE__));
        a->capacity = grown;
    }
    for (int i = 0; i < a->count; ++i)
        if (a->items[i] == p) return i;
    a->items[a->count] = p;
    return a->count++;
}

inline void PtrArray_Free(PtrArray* a) {
    MemoryManager_Free(a->items);
    *a = {0, 0, nullptr};
}

// A byte buffer on the process heap (not the tracked allocator), grown in steps of 3/2.
struct RawBuffer {
    uint8_t* data;
    uint32_t capacity;
    uint32_t used;
};

// Makes room for n more bytes; false when the heap refuses (the buffer is then unchanged).
inline bool RawBuffer_Reserve(RawBuffer* b, uint32_t n) {
    uint64_t need = uint64_t(b->used) + n;
    if (need <= b->capacity) return true;
    uint64_t cap = b->capacity ? uint64_t(b->capacity) * 3 / 2 : uint64_t(n) * 3 / 2;
    if (cap < need) cap = need * 3 / 2;
    if (cap > UINT32_MAX) cap = UINT32_MAX;
    if (cap < need) return false;
    auto* data = static_cast<uint8_t*>(std::malloc(size_t(cap)));
    if (!data) return false;
    if (b->data) std::memcpy(data, b->data, b->capacity);
    std::free(b->data);
    b->data = data;
    b->capacity = uint32_t(cap);
    return true;
}

// {min, max} of indices; empty is {INT_MAX, -1}.
struct IndexRange {
    int32_t min = INT_MAX;
    int32_t max = -1;
};

inline void IndexRange_Include(IndexRange* r, int32_t index) {
    if (index < r->min) r->min = index;
    if (index > r->max) r->max = index;
}
