// The instance lists of an object: tracked nodes {next, previous, item} in order of joining,
// with head, tail and count, and the same instances as one dense array for the walks of the
// event rows. References only: the room's lists own the instances.
//
// Each instance chains the nodes it holds in every list it joined, so a removal finds its node
// at once; every node carries its place in the order of all joins, which the dense array keeps
// sorted, so its index there is a binary search away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CInstance;
struct CObject;
class InstanceList;

struct InstanceListNode {
    InstanceListNode* next;
    InstanceListNode* prev;
    CInstance* item;
    InstanceListNode* sibling;  // the item's node in another list, through CInstance::m_listNodes
    InstanceList* owner;
    uint64_t joined;  // rises with every join of every list
};

class InstanceList {
public:
    using Node = InstanceListNode;

    InstanceList() = default;
    // An object's own list: the object is marked in its event rows as the list turns empty or
    // stops being empty.
    explicit InstanceList(CObject* owner) : m_object(owner) {}
    ~InstanceList() { Clear(); }
    InstanceList(const InstanceList&) = delete;
    InstanceList& operator=(const InstanceList&) = delete;

    void Add(CInstance* instance);
    // Removes the node holding the instance (an instance joins a list once); false when none
    // does.
    bool Remove(CInstance* instance);
    void Clear();
    // Takes the instance out of every list it is in.
    static void LeaveAll(CInstance* instance);
    // The same for many: each list closes the gaps they leave in one pass.
    static void LeaveAll(const std::vector<CInstance*>& instances);

    Node* First() const { return m_first; }
    // The instances in list order. A walk by index sees appended instances and never a freed
    // slot; a removal while it runs shifts the later ones down.
    const std::vector<CInstance*>& Items() const { return m_items; }
    Node* Last() const { return m_last; }
    int Count() const { return m_count; }
    // The join of the instance's node here, which orders the list: an earlier one comes first.
    // Joins count from 1: 0 when the instance is not in the list.
    uint64_t JoinOf(const CInstance* instance) const;

private:
    size_t Detach(Node* n);
    void Unlink(Node* n);
    void CloseGaps();
    void Occupied(bool occupied);

    CObject* m_object = nullptr;
    Node* m_first = nullptr;
    Node* m_last = nullptr;
    int m_count = 0;
    std::vector<CInstance*> m_items;
    std::vector<uint64_t> m_joined;  // each item's node's join, ascending
    std::vector<size_t> m_gaps;      // the slots of m_items a LeaveAll of many emptied
};
