#include "Object_Lists.h"

#include "Code_Object.h"
#include "Object_Class.h"
#include "Object_Main.h"

// ---- Object instance lists --------------------------------------------------------------------

void CObject::AddInstance(CInstance* instance) {
    m_instances.Add(instance);
    for (CObject* at = this; at; at = at->m_parent) at->m_allInstances.Add(instance);
}

void CObject::RemoveInstance(CInstance* instance) {
    m_instances.Remove(instance);
    for (CObject* at = this; at; at = at->m_parent) at->m_allInstances.Remove(instance);
}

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
        m_object = Object_Find(target);
        if (m_object) m_node = m_object->m_allInstances.First();
        else m_phase = 4;
    }
}

void InstanceIterator::InitActive(int32_t target, QBObjectBase* self, QBObjectBase* other) {
    Init(target, self, other, true);
    m_activeOnly = true;
}

bool InstanceIterator::Counts(const CInstance* instance) const { return !m_activeOnly || instance->IsActive(); }

bool InstanceIterator::Matches(CInstance* instance) const {
    CObject* object = instance->m_object;
    return object && (object->m_index == m_target || object->IsDescendantOf(m_target));
}

void InstanceIterator::Collect(int phase) {
    m_pending.clear();
    m_position = 0;
    const InstanceServices& services = Instance_Services();
    auto each = phase == 1 ? services.forEachPendingObjectChange : services.forEachPendingActivation;
    each([](CInstance* instance, void* user) { static_cast<std::vector<CInstance*>*>(user)->push_back(instance); },
         &m_pending);
}

QBObjectBase* InstanceIterator::Current() {
    if (m_target < 0 && m_target != TARGET_ALL) return m_single;
    if (m_target >= 100000) return m_single;
    if (m_target == TARGET_ALL) {
        while (m_roomInstance && !Counts(m_roomInstance)) m_roomInstance = m_roomInstance->m_roomNext;
        return m_roomInstance;
    }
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
                } else if (m_includeDeactivated) {
                    m_phase = 3;
                    m_roomInstance = Instance_Services().roomInactiveFirst();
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
        m_single = nullptr;
        return;
    }
    if (!Current()) return;  // settles on the next match first
    switch (m_phase) {
        case 0: m_node = m_node->next; break;
        case 1:
        case 2: ++m_position; break;
        case 3: m_roomInstance = m_roomInstance->m_roomNext; break;
        default: break;
    }
}
