// Nodes that left a list wait here for the next ones, linked through their own `next`: instances
// come and go every step, and each would otherwise allocate and free its nodes.
#pragma once

#include "MemoryManager.h"

template <typename Node>
class FreeNodes {
public:
    Node* Take() {
        if (Node* n = m_first) {
            m_first = n->next;
            return n;
        }
        return static_cast<Node*>(MemoryManager_Alloc(sizeof(Node), __FILE__, __LINE__, false));
    }
    void GiveBack(Node* n) {
        n->next = m_first;
        m_first = n;
    }

private:
    Node* m_first = nullptr;
};
