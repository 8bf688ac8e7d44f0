// The instance lists of an object: tracked nodes {next, previous, item} in order of joining,
// with head, tail and count, and the same instances as one dense array for the walks of the
// event rows. References only: the room's lists own the instances.
#pragma once

#include "MemoryManager.h"

#include <cstddef>
#include <vector>

struct CInstance;

class InstanceList {
public:
    struct Node {
        Node* next;
        Node* prev;
        CInstance* item;
    };

    InstanceList() = default;
    ~InstanceList() { Clear(); }
    InstanceList(const InstanceList&) = delete;
    InstanceList& operator=(const InstanceList&) = delete;

    void Add(CInstance* instance) {
        auto* node = static_cast<Node*>(MemoryManager_Alloc(sizeof(Node), __FILE__, __LINE__, false));
        *node = Node{nullptr, m_last, instance};
        if (m_last) m_last->next = node;
        else m_first = node;
        m_last = node;
        ++m_count;
        m_items.push_back(instance);
    }
    // Removes the node holding the instance (an instance joins a list once); false when none
    // does. The walk comes in from both ends, so the oldest and the newest go at once.
    bool Remove(CInstance* instance) {
        for (Node *front = m_first, *back = m_last; front; front = front->next, back = back->prev) {
            Node* n = front->item == instance ? front : back->item == instance ? back : nullptr;
            if (n) {
                Unlink(n);
                RemoveItem(instance);
                return true;
            }
            if (front == back || front->next == back) break;
        }
        return false;
    }
    void Clear() {
        for (Node* n = m_first; n;) {
            Node* next = n->next;
            MemoryManager_Free(n);
            n = next;
        }
        m_first = m_last = nullptr;
        m_count = 0;
        m_items.clear();
    }

    Node* First() const { return m_first; }
    // The instances in list order. A walk by index sees appended instances and never a freed
    // slot; a removal while it runs shifts the later ones down.
    const std::vector<CInstance*>& Items() const { return m_items; }
    Node* Last() const { return m_last; }
    int Count() const { return m_count; }

private:
    // From both ends, as the node walk.
    void RemoveItem(CInstance* instance) {
        for (size_t front = 0, back = m_items.size(); front < back; ++front) {
            --back;
            size_t at = m_items[front] == instance ? front : m_items[back] == instance ? back : m_items.size();
            if (at < m_items.size()) {
                m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
                return;
            }
        }
    }
    void Unlink(Node* n) {
        (n->prev ? n->prev->next : m_first) = n->next;
        (n->next ? n->next->prev : m_last) = n->prev;
        MemoryManager_Free(n);
        --m_count;
    }

    Node* m_first = nullptr;
    Node* m_last = nullptr;
    int m_count = 0;
    std::vector<CInstance*> m_items;
};
