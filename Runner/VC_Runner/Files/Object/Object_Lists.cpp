/*
 * Keeps the instances of each object in lists that have two forms at once, a linked chain of nodes
 * and a pair of dense arrays (items and join numbers), and walks the instances a target value
 * names. A node sits in its list's chain through `next` and `prev` and in its instance's chain
 * through `sibling`, so an instance can leave a list without a search of the other members. Adding
 * and removing go through the object and its ancestors, which is why a walk over a parent object
 * also meets instances of its children. The walk starts from the object's list and goes on to
 * pending changes and the room's inactive list. Nodes and the join counter are shared by the lists
 * here.
 */
#include "Object_Lists.h"

#include "Code_Object.h"
#include "MemoryManager.h"
#include "Object_Class.h"
#include "Object_FreeNodes.h"
#include "Object_Main.h"

#include <algorithm>
#include <cstring>

// ---- Object instance lists --------------------------------------------------------------------

namespace {
FreeNodes<InstanceListNode> s_freeNodes;
// Counted up before use, so the first join is 1 and 0 stays free to mean "not in the list". It is
// never reset: a list's join numbers therefore ascend in the order of its items.
uint64_t s_joins = 0;

// Out of the chain of its item's nodes.
void LeaveChain(InstanceListNode* n) {
    // `at` is the link that leads to the node, so the head and a middle node are unhooked alike.
    // The node must be in the chain, as the loop has no end check.
    InstanceListNode** at = &n->item->m_listNodes;
    while (*at != n) at = &(*at)->sibling;
    *at = n->sibling;
}
}  // namespace

// Does not look for an earlier entry: adding an instance twice gives it two nodes, and Remove
// takes out one of them.
void InstanceList::Add(CInstance* instance) {
    Node* node = s_freeNodes.Take();
    *node = Node{nullptr, m_last, instance, instance->m_listNodes, this, ++s_joins};
    instance->m_listNodes = node;
    if (m_last) m_last->next = node;
    else m_first = node;
    m_last = node;
    // Reported only when the list goes from empty to one item; Detach and Clear report the way
    // back.
    if (m_count++ == 0) Occupied(true);
    m_items.push_back(instance);
    m_joined.push_back(node->joined);
}

bool InstanceList::Remove(CInstance* instance) {
    InstanceListNode** at = &instance->m_listNodes;
    while (*at && (*at)->owner != this) at = &(*at)->sibling;
    Node* n = *at;
    if (!n) return false;
    *at = n->sibling;
    Unlink(n);
    return true;
}

uint64_t InstanceList::JoinOf(const CInstance* instance) const {
    const InstanceListNode* n = instance->m_listNodes;
    while (n && n->owner != this) n = n->sibling;
    return n ? n->joined : 0;
}

void InstanceList::LeaveAll(CInstance* instance) {
    // The head is read anew each round, as Unlink hands the node to the free nodes.
    while (Node* n = instance->m_listNodes) {
        instance->m_listNodes = n->sibling;
        n->owner->Unlink(n);
    }
}

void InstanceList::Clear() {
    if (m_count > 0) Occupied(false);
    for (Node* n = m_first; n;) {
        // Read before GiveBack, which overwrites `next` with the chain of free nodes.
        Node* next = n->next;
        LeaveChain(n);
        s_freeNodes.GiveBack(n);
        n = next;
    }
    m_first = m_last = nullptr;
    m_count = 0;
    m_items.clear();
    m_joined.clear();
}

// Out of the node list and given back; the node was out of its item's chain already. Returns the
// item's index in the dense array.
size_t InstanceList::Detach(Node* n) {
    (n->prev ? n->prev->next : m_first) = n->next;
    (n->next ? n->next->prev : m_last) = n->prev;
    if (--m_count == 0) Occupied(false);
    const uint64_t joined = n->joined;
    s_freeNodes.GiveBack(n);
    // The join numbers ascend, so a binary search finds the index. The arrays are left as they
    // are, and the caller must close the gap.
    return size_t(std::lower_bound(m_joined.begin(), m_joined.end(), joined) - m_joined.begin());
}

void InstanceList::Occupied(bool occupied) {
    if (m_object) Object_MarkOccupied(m_object, occupied);
}

void InstanceList::Unlink(Node* n) {
    const auto at = std::ptrdiff_t(Detach(n));
    m_items.erase(m_items.begin() + at);
    m_joined.erase(m_joined.begin() + at);
}

// For many instances at once: nodes go immediately, but array entries are only marked, so each
// list is compacted once instead of per instance. Until CloseGaps, indices stay valid and
// `m_items` holds nulls.
void InstanceList::LeaveAll(const std::vector<CInstance*>& instances) {
    std::vector<InstanceList*> gapped;
    for (CInstance* instance : instances) {
        while (Node* n = instance->m_listNodes) {
            instance->m_listNodes = n->sibling;
            InstanceList* list = n->owner;
            const size_t at = list->Detach(n);
            list->m_items[at] = nullptr;
            // An empty gap list means this list was not met before, which keeps it from entering
            // `gapped` twice.
            if (list->m_gaps.empty()) gapped.push_back(list);
            list->m_gaps.push_back(at);
        }
    }
    for (InstanceList* list : gapped) list->CloseGaps();
}

// The items between two gaps move down as one run: a step takes a few of a long list's items,
// mostly not next to each other. The gaps are known, so the items are not looked at.
void InstanceList::CloseGaps() {
    // Gaps were noted in the order of the instances given, not by position in the list.
    std::sort(m_gaps.begin(), m_gaps.end());
    CInstance** const items = m_items.data();
    uint64_t* const joined = m_joined.data();
    const size_t size = m_items.size(), gaps = m_gaps.size();
    // With 6 items and gaps 1 and 4, items 2 and 3 move to 1, then item 5 moves to 3, and 4
    // remain. Neighbouring gaps give a run of length zero.
    size_t kept = m_gaps[0];
    for (size_t g = 0; g < gaps; ++g) {
        const size_t from = m_gaps[g] + 1, end = g + 1 < gaps ? m_gaps[g + 1] : size;
        std::memmove(items + kept, items + from, (end - from) * sizeof *items);
        std::memmove(joined + kept, joined + from, (end - from) * sizeof *joined);
        kept += end - from;
    }
    m_items.resize(kept);
    m_joined.resize(kept);
    m_gaps.clear();
}

void CObject::AddInstance(CInstance* instance) {
    m_instances.Add(instance);
    for (CObject* at = this; at; at = at->m_parent) at->m_allInstances.Add(instance);
}

void CObject::RemoveInstance(CInstance* instance) {
    m_instances.Remove(instance);
    for (CObject* at = this; at; at = at->m_parent) at->m_allInstances.Remove(instance);
}

// Starts at the parent, so an object does not count as its own descendant.
bool CObject::IsDescendantOf(int32_t index) const {
    // Parent chains were made acyclic when they were linked.
    for (CObject* at = Object_Find(m_parentIndex); at; at = Object_Find(at->m_parentIndex))
        if (at->m_index == index) return true;
    return false;
}

// ---- Instance iteration -----------------------------------------------------------------------

void InstanceIterator::Init(int32_t target, QBObjectBase* self, QBObjectBase* other, bool includeDeactivated) {
    *this = InstanceIterator();
    m_target = target;
    m_includeDeactivated = includeDeactivated;
    switch (target) {
        case TARGET_SELF: m_single = self; return;
        case TARGET_OTHER: m_single = other; return;
        case TARGET_GLOBAL: m_single = g_GlobalObject; return;
        case TARGET_ALL:
            m_roomInstance = Instance_Services().roomActiveFirst();
            return;
        default: break;
    }
    if (target >= 100000) {
        m_single = Instance_Find(target);
    } else if (target >= 0) {
        // An index without an object goes straight to phase 4, where Current returns null.
        m_object = Object_Find(target);
        if (m_object) m_node = m_object->m_allInstances.First();
        else m_phase = 4;
    }
}

// Asks for the inactive list too, since active instances may still be in it, and leaves the
// filtering to Counts.
void InstanceIterator::InitActive(int32_t target, QBObjectBase* self, QBObjectBase* other) {
    Init(target, self, other, true);
    m_activeOnly = true;
}

bool InstanceIterator::Counts(const CInstance* instance) const { return !m_activeOnly || instance->IsActive(); }

bool InstanceIterator::Matches(CInstance* instance) const {
    CObject* object = instance->m_object;
    return object && (object->m_index == m_target || object->IsDescendantOf(m_target));
}

// Copies the queue when its phase begins, not at Init, so changes queued while the earlier phase
// was walked are included.
void InstanceIterator::Collect(int phase) {
    m_pending.clear();
    m_position = 0;
    const InstanceServices& services = Instance_Services();
    auto each = phase == 1 ? services.forEachPendingObjectChange : services.forEachPendingActivation;
    each([](CInstance* instance, void* user) { static_cast<std::vector<CInstance*>*>(user)->push_back(instance); },
         &m_pending);
}

// A walk of the active instances finds none in an inactive list of deactivated ones only.
bool InstanceIterator::InactiveListAsleep() {
    const InstanceServices& services = Instance_Services();
    return services.roomInactiveAsleep && services.roomInactiveAsleep();
}

// The links were laid along the inactive list just now: the first match is looked for there by
// index, with the flags of an instance a few ahead asked for, rather than by following the links
// one instance's line after another (a walk that finds nothing passes the whole list).
CInstance* InstanceIterator::FirstInactiveMatch() const {
    const InstanceServices& services = Instance_Services();
    CInstance* first = services.roomInactiveFirst();
    size_t count = 0;
    CInstance* const* laid = first && services.roomInactiveLaid ? services.roomInactiveLaid(&count) : nullptr;
    // The array is used only when it begins with the list's present head; otherwise the head is
    // returned and phase 3 follows the links.
    if (!laid || count == 0 || laid[0] != first) return first;
    constexpr size_t kAhead = 8;
    for (size_t k = 0; k < count; ++k) {
        if (k + kAhead < count) __builtin_prefetch(&laid[k + kAhead]->m_instFlags);
        if (Counts(laid[k]) && Matches(laid[k])) return laid[k];
    }
    return nullptr;
}

// Moves past instances that do not qualify and stays on the one it returns, so repeated calls
// without Next give the same answer while nothing changes.
QBObjectBase* InstanceIterator::Current() {
    if (m_target < 0 && m_target != TARGET_ALL) return m_single;
    if (m_target >= 100000) return m_single;
    if (m_target == TARGET_ALL) {
        while (m_roomInstance && !Counts(m_roomInstance)) m_roomInstance = m_roomInstance->m_roomNext;
        return m_roomInstance;
    }
    // Phases: 0 the object's own list, 1 pending object changes, 2 pending activations, 3 the
    // inactive list, 4 finished. Breaking out of the switch enters the next phase in the same
    // call.
    for (;;) {
        switch (m_phase) {
            case 0:
                while (m_node && !Counts(m_node->item)) m_node = m_node->next;
                if (m_node) return m_node->item;
                m_phase = 1;
                Collect(1);
                break;
            case 1:
            case 2:
                for (; m_position < m_pending.size(); ++m_position) {
                    CInstance* instance = m_pending[m_position];
                    // The flags first: they are cheaper than the ancestry.
                    if (Counts(instance) && (m_phase == 1 || (instance->m_instFlags & INSTANCE_IN_INACTIVE_LIST)) &&
                        Matches(instance))
                        return instance;
                }
                if (m_phase == 1) {
                    m_phase = 2;
                    Collect(2);
                } else if (m_includeDeactivated && !(m_activeOnly && InactiveListAsleep())) {
                    m_phase = 3;
                    m_roomInstance = FirstInactiveMatch();
                } else {
                    m_phase = 4;
                }
                break;
            case 3:
                while (m_roomInstance && !(Counts(m_roomInstance) && Matches(m_roomInstance)))
                    m_roomInstance = m_roomInstance->m_roomNext;
                if (m_roomInstance) return m_roomInstance;
                m_phase = 4;
                break;
            default: return nullptr;
        }
    }
}

void InstanceIterator::Next() {
    if (m_target == TARGET_ALL) {
        if (Current()) m_roomInstance = m_roomInstance->m_roomNext;
        return;
    }
    if (m_target < 0 || m_target >= 100000) {
        // A single target is given once; after this Current returns null.
        m_single = nullptr;
        return;
    }
    if (!Current()) return;  // settles on the next match first
    switch (m_phase) {
        // The link is read only now, so an instance appended while the last one was being handled
        // is still reached.
        case 0: m_node = m_node->next; break;
        case 1:
        case 2: ++m_position; break;
        case 3: m_roomInstance = m_roomInstance->m_roomNext; break;
        default: break;
    }
}
