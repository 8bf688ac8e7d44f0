// cArray: a counted array whose second virtual operation disposes of one element; the owning
// variants delete or free their elements when the array is emptied or destroyed.
#pragma once

#include <cstdint>

#include "MemoryManager.h"

template <typename T>
class cArray {
public:
    cArray() = default;
    virtual ~cArray() { Clear(); }
    virtual void DisposeElement(int) {}
    cArray(const cArray&) = delete;
    cArray& operator=(const cArray&) = delete;

    // Sets the element count; new elements are zero, dropped ones are disposed of first.
    void SetLength(int n) {
        if (n < 0) n = 0;
        for (int i = n; i < m_count; ++i) DisposeElement(i);
        if (n == 0) {
            MemoryManager_Free(m_items);
            m_items = nullptr;
        } else {
            m_items = static_cast<T*>(MemoryManager_Realloc(m_items, sizeof(T) * size_t(n), __FILE__, __LINE__));
        }
        m_count = n;
    }
    // Disposes of every element, frees the storage and sets the count to 0.
    void Clear() {
        for (int i = 0; i < m_count; ++i) DisposeElement(i);
        MemoryManager_Free(m_items);
        m_items = nullptr;
        m_count = 0;
    }
    T& operator[](int i) { return m_items[i]; }
    const T& operator[](int i) const { return m_items[i]; }
    int Length() const { return m_count; }
    T* Items() { return m_items; }

protected:
    int m_count = 0;
    T* m_items = nullptr;
};

// Deletes each element (an array of owned object pointers).
template <typename T>
class cOwningArrayDelete : public cArray<T*> {
public:
    ~cOwningArrayDelete() override { this->Clear(); }
    void DisposeElement(int i) override {
        delete this->m_items[i];
        this->m_items[i] = nullptr;
    }
};

// Frees each element through the tracked allocator (an array of owned texts).
class cOwningArrayFree : public cArray<char*> {
public:
    ~cOwningArrayFree() override { Clear(); }
    void DisposeElement(int i) override {
        MemoryManager_Free(m_items[i]);
        m_items[i] = nullptr;
    }
};
