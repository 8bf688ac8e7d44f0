// SLinkedList: a list of tracked nodes {next, previous, element}; on destruction each element
// is disposed of by the free mode.
#pragma once

#include <cstdint>

#include "MemoryManager.h"

enum SLinkedListFreeMode : int {
    kSLinkedListKeep = 0,    // elements are not owned
    kSLinkedListDelete = 1,  // elements are deleted
    kSLinkedListFree = 2,    // elements are freed through the tracked allocator
    kSLinkedListFreeAlso = 3,
};

template <typename T>
class SLinkedList {
public:
    struct Node {
        Node* next;
        Node* prev;
        T* element;
    };

    explicit SLinkedList(int freeMode = kSLinkedListKeep) : m_freeMode(freeMode) {}
    ~SLinkedList() { Destroy(); }
    SLinkedList(const SLinkedList&) = delete;
    SLinkedList& operator=(const SLinkedList&) = delete;

    void Add(T* element) {
        auto* node = static_cast<Node*>(MemoryManager_Alloc(sizeof(Node), __FILE__, __LINE__, true));
        node->element = element;
        node->prev = m_last;
        if (m_last) m_last->next = node;
        else m_first = node;
        m_last = node;
        ++m_count;
    }

    void Destroy() {
        for (Node* n = m_first; n;) {
            Node* next = n->next;
            if (m_freeMode == kSLinkedListDelete) delete n->element;
            else if (m_freeMode == kSLinkedListFree || m_freeMode == kSLinkedListFreeAlso)
                MemoryManager_Free(n->element);
            MemoryManager_Free(n);
            n = next;
        }
        m_first = m_last = nullptr;
        m_count = 0;
    }

    Node* First() const { return m_first; }
    Node* Last() const { return m_last; }
    int Count() const { return m_count; }

private:
    Node* m_first = nullptr;
    Node* m_last = nullptr;
    int m_count = 0;
    int m_freeMode;
};
