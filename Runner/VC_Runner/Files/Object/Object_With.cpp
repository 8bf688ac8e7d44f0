/*
 * Gathers the instances a target names, then walks them with self rebound and other set to the old
 * self. With_Begin saves both variables and either prepares a single run without allocating or
 * copies the gathered instances into an allocated slot array, which With_Next walks from its end
 * down to a null slot. With_End frees that array and restores both variables, so it must follow
 * With_Begin whatever that returned. Gathering by object goes through one shared intrusive list,
 * emptied into the array before the block runs, so a nested with can use the list again.
 */
#include "Object_With.h"

#include "Code_Error.h"
#include "Code_Main.h"
#include "MemoryManager.h"
#include "Object_Class.h"
#include "Object_Main.h"

#include <cstddef>

namespace {

// Links whose owner is the sentinel are in the with-collection list.
InstanceLink s_withList{&s_withList, &s_withList, nullptr};
// Where the link sits inside an instance, taken from the first instance linked.
ptrdiff_t s_withLinkOffset = 0;

CInstance* WithLink_Instance(InstanceLink* link) {
    return reinterpret_cast<CInstance*>(reinterpret_cast<char*>(link) - s_withLinkOffset);
}

// The link is left pointing at itself with no owner, so unlinking it a second time changes nothing
// and the owner test reads it as not listed.
void WithLink_Unlink(InstanceLink* link) {
    link->prev->next = link->next;
    link->next->prev = link->prev;
    *link = InstanceLink{link, link, nullptr};
}

// An instance already in the list moves to the tail instead of appearing twice, so the later of
// two gatherings decides its place.
bool WithList_Link(CInstance* instance) {
    InstanceLink* link = &instance->m_collectorLink;
    s_withLinkOffset = reinterpret_cast<char*>(link) - reinterpret_cast<char*>(instance);
    bool was = link->owner == &s_withList;
    if (was) WithLink_Unlink(link);
    *link = InstanceLink{&s_withList, s_withList.prev, &s_withList};
    // The old tail is reached through s_withList.prev, so this must come before that pointer moves
    // to the new link.
    s_withList.prev->next = link;
    s_withList.prev = link;
    return was;
}

void WithList_Clear() {
    while (s_withList.next != &s_withList) WithLink_Unlink(s_withList.next);
}

bool WithInstance_Matches(const CInstance* instance, int32_t objectIndex) {
    const CObject* object = instance->m_object;
    return object && (object->m_index == objectIndex || object->IsDescendantOf(objectIndex));
}

// The inline slot stays null and the cursor starts one past it, so the first With_Next reads null
// and stops. The list points into the iterator itself: a copy of the iterator would still refer to
// the original's slot.
int32_t With_OneRun(WithIterator* iterator, QBObjectBase** selfVar, QBObjectBase** otherVar, QBObjectBase* self) {
    iterator->inlineSlot = nullptr;
    iterator->list = &iterator->inlineSlot;
    iterator->cursor = iterator->list + 1;
    *selfVar = self;
    *otherVar = iterator->savedSelf;
    return 1;
}

// slots[0] null, slots[k] the k-th gathered instance counting from 1, self the last one.
int32_t With_FromGathered(WithIterator* iterator, QBObjectBase** selfVar, QBObjectBase** otherVar,
                          QBObjectBase** slots, int32_t count) {
    // With three gathered, self starts as slots[3], then With_Next yields slots[2] and slots[1]
    // and stops at the null slots[0]: the block runs from the last gathered to the first.
    slots[0] = nullptr;
    iterator->list = slots;
    iterator->cursor = slots + count;
    *selfVar = slots[count];
    *otherVar = iterator->savedSelf;
    return count;
}

QBObjectBase** WithSlots_Alloc(int32_t count) {
    // One more than the runs: the last gathered instance sits there only until it becomes self.
    return static_cast<QBObjectBase**>(MemoryManager_Alloc(sizeof(QBObjectBase*) * size_t(count + 1), __FILE__, __LINE__, false));
}

int32_t With_CollectAll(WithIterator* iterator, QBObjectBase** selfVar, QBObjectBase** otherVar) {
    const InstanceServices& services = Instance_Services();
    CInstance* first = services.roomActiveFirst();
    int32_t count = 0;
    // Both passes must apply the same IsActive test: this one sizes the array that the second one
    // fills.
    for (CInstance* at = first; at; at = at->m_roomNext)
        if (at->IsActive()) ++count;
    if (count == 0) return 0;
    QBObjectBase** slots = WithSlots_Alloc(count);
    int32_t k = 0;
    for (CInstance* at = first; at; at = at->m_roomNext)
        if (at->IsActive()) slots[++k] = at;
    return With_FromGathered(iterator, selfVar, otherVar, slots, count);
}

}  // namespace

void WithList_Append(CInstance* instance) { WithList_Link(instance); }
bool WithList_AppendOnce(CInstance* instance) { return WithList_Link(instance); }

void WithList_Leave(CInstance* instance) {
    InstanceLink* link = &instance->m_collectorLink;
    if (link->owner == &s_withList) WithLink_Unlink(link);
}

// savedSelf must be set before this is called, since the start of the walk copies it into other.
int32_t With_CollectObject(WithIterator* iterator, QBObjectBase** selfVar, QBObjectBase** otherVar, int32_t objectIndex) {
    CObject* object = Object_Find(objectIndex);
    if (!object) return 0;
    // Drops links that WithList_Append left behind, which would otherwise be counted as matches.
    WithList_Clear();
    for (InstanceList::Node* n = object->m_allInstances.First(); n; n = n->next)
        if (n->item->IsActive()) WithList_Link(n->item);
    struct Gather {
        int32_t objectIndex;
    } gather{objectIndex};
    auto visit = [](CInstance* instance, void* user) {
        if (instance->IsActive() && WithInstance_Matches(instance, static_cast<Gather*>(user)->objectIndex))
            WithList_Link(instance);
    };
    const InstanceServices& services = Instance_Services();
    // These instances are matched by their current m_object, not by membership of m_allInstances;
    // one found in both places is still linked once.
    services.forEachPendingObjectChange(visit, &gather);
    services.forEachPendingActivation(visit, &gather);
    int32_t count = 0;
    for (InstanceLink* l = s_withList.next; l != &s_withList; l = l->next) ++count;
    if (count == 0) return 0;
    QBObjectBase** slots = WithSlots_Alloc(count);
    // Taking the head off each time keeps the gathering order and leaves the shared list empty for
    // the next with.
    for (int32_t k = 1; s_withList.next != &s_withList; ++k) {
        InstanceLink* link = s_withList.next;
        slots[k] = WithLink_Instance(link);
        WithLink_Unlink(link);
    }
    return With_FromGathered(iterator, selfVar, otherVar, slots, count);
}

int32_t With_Begin(WithIterator* iterator, QBObjectBase** selfVar, QBObjectBase** otherVar, const RValue* target) {
    *iterator = WithIterator{};
    // Saved before the target is examined, so With_End restores the right values even when the
    // result is 0 or -1.
    iterator->savedSelf = *selfVar;
    iterator->savedOther = *otherVar;
    switch (RValue_Kind(target)) {
        case KIND_UNDEFINED: return -1;
        case KIND_OBJECT: return With_OneRun(iterator, selfVar, otherVar, target->obj);
        case KIND_NUMBER:
        case KIND_STRING:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_BOOL:
        case KIND_REF: break;
        default:
            Error_Report("invalid with reference");
            return -1;
    }
    int32_t n = RValue_ToInt32(target);
    // Numbers from 100000 up name one instance, 0 to 99999 an object, negative ones a special
    // target: 100005 runs once if that instance is active, 7 runs for the active instances of
    // object 7.
    if (n >= 100000) {
        CInstance* instance = Instance_Find(n);
        if (!instance || !instance->IsActive()) return 0;
        return With_OneRun(iterator, selfVar, otherVar, instance);
    }
    if (n >= 0) return With_CollectObject(iterator, selfVar, otherVar, n);
    switch (n) {
        case -1:
        case -6: return With_OneRun(iterator, selfVar, otherVar, iterator->savedSelf);
        // Self becomes the old other while other becomes the old self, so the two swap for the
        // block.
        case -2: return With_OneRun(iterator, selfVar, otherVar, iterator->savedOther);
        case -3: return With_CollectAll(iterator, selfVar, otherVar);
        case -4:
        case -5:
        case -7: return -1;
        default: return 0;
    }
}

bool With_Next(WithIterator* iterator, QBObjectBase** selfVar) {
    // The list is null when With_Begin found nothing to run. Once the null slot has been read the
    // cursor equals the list, so further calls keep answering false.
    if (!iterator->list || iterator->cursor == iterator->list) return false;
    QBObjectBase* next = *--iterator->cursor;
    if (!next) return false;
    *selfVar = next;
    return true;
}

void With_End(WithIterator* iterator, QBObjectBase** selfVar, QBObjectBase** otherVar) {
    if (iterator->list && iterator->list != &iterator->inlineSlot) MemoryManager_Free(iterator->list);
    iterator->list = iterator->cursor = nullptr;
    *selfVar = iterator->savedSelf;
    *otherVar = iterator->savedOther;
}

// ---- Instance queries of the runtime ----------------------------------------------------------

int32_t Instance_IdOf(QBObjectBase* instance) {
    return instance && instance->m_kind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(instance)->m_id : 0;
}

QBObjectBase* Instance_FirstOfTarget(QBObjectBase* self, QBObjectBase* other, int32_t target) {
    if (target >= 100000) return Instance_Find(target);
    if (target >= 0) {
        CObject* object = Object_Find(target);
        InstanceList::Node* first = object ? object->m_allInstances.First() : nullptr;
        return first ? first->item : nullptr;
    }
    switch (target) {
        case -1:
        case -6: return self;
        case -2: return other;
        case -3: {
            const InstanceServices& services = Instance_Services();
            // The inactive list is consulted only when the room has no active instance.
            CInstance* first = services.roomActiveFirst();
            if (!first) first = services.roomInactiveFirst();
            return first;
        }
        default: return nullptr;
    }
}

bool Instance_AnyActiveOfTarget(QBObjectBase* self, QBObjectBase* other, int32_t target,
                                bool (*visit)(QBObjectBase* instance, void* user), void* user) {
    // self and other are this function's own copies, so rebinding them below does not reach the
    // caller.
    RValue which;
    RValue_InitReal(&which, target);
    WithIterator iterator;
    bool found = false;
    if (With_Begin(&iterator, &self, &other, &which) > 0) {
        do {
            if (visit(self, user)) {
                found = true;
                break;
            }
        } while (With_Next(&iterator, &self));
    }
    // Reached after an early break too, where it frees the slots that were not visited.
    With_End(&iterator, &self, &other);
    return found;
}
