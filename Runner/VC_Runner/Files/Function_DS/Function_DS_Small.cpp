// Stacks (last in, first out), queues (first in, first out) and priority queues (taken out by
// the greatest or least priority). Main thread only.
#include "Function_DS_Args.h"

#include "MemoryManager.h"

#include <cstring>

namespace {

// Frees the slots from from up to but not including to, and resets each to real 0. A later
// RValue_Free on the same slot then finds a plain number instead of a value already released.
void ReleaseValues(RValue* items, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
        RValue_Free(&items[i]);
        RValue_InitReal(&items[i], 0);
    }
}

// dst becomes a slot-for-slot copy of src's capacity slots.
void CopySlots(DsHolder* dstHolder, int32_t dsType, RValue** dst, int32_t* dstCapacity, const RValue* src, int32_t srcCapacity) {
    // The target's old buffer goes first, so src must not be the target's own buffer; the copy
    // built-ins return early when both arguments name the same structure.
    ReleaseValues(*dst, 0, *dstCapacity);
    MemoryManager_Free(*dst);
    *dst = DS_GrowValues(nullptr, 0, srcCapacity);
    *dstCapacity = srcCapacity;
    // The whole capacity is copied, not just the live part, so positions stay the same and the
    // caller can take over count, or head and end, unchanged.
    for (int32_t i = 0; i < srcCapacity; ++i) dstHolder->StoreNew(dsType, &(*dst)[i], &src[i]);
}

}  // namespace

// ---- Stacks ----------------------------------------------------------------------------------------

CDS_Stack::~CDS_Stack() { Clear(); }

// The top of the stack is the slot at count - 1. Storage grows by 16 slots at a time: the 17th
// push finds count and capacity both at 16 and raises capacity to 32.
void CDS_Stack::Push(const RValue* value) {
    if (count >= capacity) {
        items = DS_GrowValues(items, capacity, capacity + 16);
        capacity += 16;
    }
    // Slots beyond count still hold a value, real 0 after a pop, so the slot is released before it
    // is filled.
    RValue_Free(&items[count]);
    StoreNew(DS_TYPE_STACK, &items[count], value);
    ++count;
}

// Returns the stack to its newly made state, buffer included, so the next push allocates again.
// The destructor relies on it as well.
void CDS_Stack::Clear() {
    // Runs over capacity rather than count, so that the unused slots are covered too.
    ReleaseValues(items, 0, capacity);
    MemoryManager_Free(items);
    items = nullptr;
    count = capacity = 0;
    DropProxy();
}

// ---- Queues ----------------------------------------------------------------------------------------

CDS_Queue::~CDS_Queue() { Clear(); }

// Live items occupy the slots from head up to but not including end. Adding moves end alone and
// does not reuse the slots in front of head; F_QueueDequeue wins those back.
void CDS_Queue::Enqueue(const RValue* value) {
    if (end >= capacity) {
        items = DS_GrowValues(items, capacity, capacity + 16);
        capacity += 16;
    }
    // Compaction leaves real 0 in the slots it vacates, so releasing the slot here cannot free an
    // item that was moved.
    RValue_Free(&items[end]);
    StoreNew(DS_TYPE_QUEUE, &items[end], value);
    ++end;
}

void CDS_Queue::Clear() {
    ReleaseValues(items, 0, capacity);
    MemoryManager_Free(items);
    items = nullptr;
    // Both positions go back to 0 with the capacity, or the next Enqueue would write past a fresh
    // buffer.
    head = end = capacity = 0;
    DropProxy();
}

// ---- Priority queues -------------------------------------------------------------------------------

CDS_Priority::~CDS_Priority() { Clear(); }

// Value and priority sit at the same index of two parallel arrays, in no sorted order. Adding is
// therefore cheap, and finding the greatest or least scans all pairs.
void CDS_Priority::Add(const RValue* value, const RValue* priority) {
    // Both capacities are tested because F_PriorityCopy sets each one separately. Growth brings
    // them to one size: a count of 16 gives 32 slots in each array.
    if (count >= valueCapacity || count >= priorityCapacity) {
        int32_t grown = count + 16;
        values = DS_GrowValues(values, valueCapacity, grown);
        priorities = DS_GrowValues(priorities, priorityCapacity, grown);
        valueCapacity = priorityCapacity = grown;
    }
    RValue_Free(&values[count]);
    RValue_Free(&priorities[count]);
    // The pair becomes visible when count rises, after both halves are stored.
    StoreNew(DS_TYPE_PRIORITY, &values[count], value);
    StoreNew(DS_TYPE_PRIORITY, &priorities[count], priority);
    ++count;
}

void CDS_Priority::Clear() {
    ReleaseValues(values, 0, valueCapacity);
    ReleaseValues(priorities, 0, priorityCapacity);
    MemoryManager_Free(values);
    MemoryManager_Free(priorities);
    values = priorities = nullptr;
    count = valueCapacity = priorityCapacity = 0;
    DropProxy();
}

namespace {

// Makes an empty structure, puts it in its table and packs type and index into a reference. The
// type id must fit the table, since the argument helpers look up a handle by that id.
template <typename T>
RValue MakeHandle(uint32_t typeId, DsTable<T>& table) {
    RValue r;
    r.flags = 0;
    r.i64 = Ref_Make(typeId, table.Insert(new T()));
    r.kind = KIND_REF;
    return r;
}

// Resolves the handle and deletes the structure if the index is live, so destroying it a second
// time does nothing.
template <typename T>
void Destroy(DsTable<T>& table, uint32_t typeId, int argc, RValue* args) {
    RValue missing;
    RValue_InitUndefined(&missing);
    int32_t index = Arg_GetRefIndex(argc > 0 ? args : &missing, 0, typeId, table.count,
                                    reinterpret_cast<void* const*>(table.slots), false, false);
    if (T* s = table.Get(index)) {
        // The slot is given up before the object is deleted, so the table does not hold a pointer
        // to freed memory while the destructor runs.
        table.Release(index);
        delete s;
    }
}

// The three helpers below tie each structure to its table and type id. A null result makes the
// built-ins return and leave result alone.
CDS_Stack* StackArg(int argc, RValue* args, int n = 0) { return DS_Resolve(g_DsStacks, REF_DS_STACK, argc, args, n); }
CDS_Queue* QueueArg(int argc, RValue* args, int n = 0) { return DS_Resolve(g_DsQueues, REF_DS_QUEUE, argc, args, n); }
CDS_Priority* PriorityArg(int argc, RValue* args, int n = 0) {
    return DS_Resolve(g_DsPriorities, REF_DS_PRIORITY, argc, args, n);
}

void F_StackCreate(BUILTIN_PARAMS) { result = MakeHandle(REF_DS_STACK, g_DsStacks); }
void F_StackDestroy(BUILTIN_PARAMS) { Destroy(g_DsStacks, REF_DS_STACK, argc, args); }
void F_StackClear(BUILTIN_PARAMS) {
    if (CDS_Stack* s = StackArg(argc, args)) s->Clear();
}
void F_StackCopy(BUILTIN_PARAMS) {
    CDS_Stack* dst = StackArg(argc, args, 0);
    if (!dst) return;
    CDS_Stack* src = StackArg(argc, args, 1);
    if (!src || src == dst) return;
    // The proxy is prepared before collected values are stored into the target.
    if (src->proxy) dst->EnsureProxy(DS_TYPE_STACK);
    CopySlots(dst, DS_TYPE_STACK, &dst->items, &dst->capacity, src->items, src->capacity);
    dst->count = src->count;
}
void F_StackSize(BUILTIN_PARAMS) {
    if (CDS_Stack* s = StackArg(argc, args)) RValue_InitReal(&result, s->count);
}
void F_StackEmpty(BUILTIN_PARAMS) {
    if (CDS_Stack* s = StackArg(argc, args)) RValue_InitReal(&result, s->count == 0 ? 1 : 0);
}
void F_StackPush(BUILTIN_PARAMS) {
    // Needs the stack and at least one value. Values are pushed from left to right, so pushing 1,
    // 2, 3 leaves 3 on top.
    if (argc < 2) return;
    if (CDS_Stack* s = StackArg(argc, args))
        for (int i = 1; i < argc; ++i) s->Push(&args[i]);
}
void F_StackPop(BUILTIN_PARAMS) {
    CDS_Stack* s = StackArg(argc, args);
    // Popping an empty stack leaves result as it was.
    if (!s || s->count == 0) return;
    --s->count;
    // The popped slot is released here rather than at the next push.
    RValue_Free(&result);
    // The value moves by a plain struct copy, and result becomes its owner. Resetting the slot to
    // real 0 without freeing it is what keeps the value from being released twice.
    result = s->items[s->count];
    RValue_InitReal(&s->items[s->count], 0);
}
void F_StackTop(BUILTIN_PARAMS) {
    CDS_Stack* s = StackArg(argc, args);
    // Hands out a copy, as the stack keeps its item.
    if (s && s->count > 0) DS_CopyOut(&result, &s->items[s->count - 1]);
}

void F_QueueCreate(BUILTIN_PARAMS) { result = MakeHandle(REF_DS_QUEUE, g_DsQueues); }
void F_QueueDestroy(BUILTIN_PARAMS) { Destroy(g_DsQueues, REF_DS_QUEUE, argc, args); }
void F_QueueClear(BUILTIN_PARAMS) {
    if (CDS_Queue* q = QueueArg(argc, args)) q->Clear();
}
void F_QueueCopy(BUILTIN_PARAMS) {
    CDS_Queue* dst = QueueArg(argc, args, 0);
    if (!dst) return;
    CDS_Queue* src = QueueArg(argc, args, 1);
    if (!src || src == dst) return;
    if (src->proxy) dst->EnsureProxy(DS_TYPE_QUEUE);
    CopySlots(dst, DS_TYPE_QUEUE, &dst->items, &dst->capacity, src->items, src->capacity);
    // CopySlots kept every item at its index, so head and end carry over as they are, consumed
    // slots in front included.
    dst->head = src->head;
    dst->end = src->end;
}
void F_QueueSize(BUILTIN_PARAMS) {
    // The size is the distance between the two positions: head 3 and end 10 mean 7 items.
    if (CDS_Queue* q = QueueArg(argc, args)) RValue_InitReal(&result, q->end - q->head);
}
void F_QueueEmpty(BUILTIN_PARAMS) {
    if (CDS_Queue* q = QueueArg(argc, args)) RValue_InitReal(&result, q->head == q->end ? 1 : 0);
}
void F_QueueEnqueue(BUILTIN_PARAMS) {
    if (argc < 2) return;
    // Values join in argument order, so the first one passed is also the first to come out.
    if (CDS_Queue* q = QueueArg(argc, args))
        for (int i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}
void F_QueueDequeue(BUILTIN_PARAMS) {
    CDS_Queue* q = QueueArg(argc, args);
    if (!q || q->head == q->end) return;
    RValue_Free(&result);
    // Ownership passes to result and the slot is reset, so the slots in front of head hold plain
    // zeros that need no release.
    result = q->items[q->head];
    RValue_InitReal(&q->items[q->head], 0);
    ++q->head;
    // Keep a steady first-in, first-out buffer compact.
    if (q->head > 16 && q->end / 2 < q->head) {
        // Compaction runs once more than 16 slots are consumed and they outnumber half of end.
        // With end 33 and head 17, 33 / 2 is 16, so the 16 remaining items move to slots 0 to 15.
        // Waiting for that share keeps the cost of moving low per dequeue.
        int32_t left = q->end - q->head;
        std::memmove(static_cast<void*>(q->items), &q->items[q->head], sizeof(RValue) * size_t(left));
        // The old copies from left onward are overwritten, not freed, because the moved items at
        // the front now own those values.
        for (int32_t i = left; i < q->end; ++i) RValue_InitReal(&q->items[i], 0);
        q->end = left;
        q->head = 0;
    }
}
void F_QueueHead(BUILTIN_PARAMS) {
    CDS_Queue* q = QueueArg(argc, args);
    if (q && q->head != q->end) DS_CopyOut(&result, &q->items[q->head]);
}
void F_QueueTail(BUILTIN_PARAMS) {
    CDS_Queue* q = QueueArg(argc, args);
    // The newest item is at end - 1; the check for an empty queue keeps that index in the live
    // range.
    if (q && q->head != q->end) DS_CopyOut(&result, &q->items[q->end - 1]);
}

void F_PriorityCreate(BUILTIN_PARAMS) { result = MakeHandle(REF_DS_PRIORITY, g_DsPriorities); }
void F_PriorityDestroy(BUILTIN_PARAMS) { Destroy(g_DsPriorities, REF_DS_PRIORITY, argc, args); }
void F_PriorityClear(BUILTIN_PARAMS) {
    if (CDS_Priority* p = PriorityArg(argc, args)) p->Clear();
}
void F_PriorityCopy(BUILTIN_PARAMS) {
    CDS_Priority* dst = PriorityArg(argc, args, 0);
    if (!dst) return;
    CDS_Priority* src = PriorityArg(argc, args, 1);
    if (!src || src == dst) return;
    if (src->proxy) dst->EnsureProxy(DS_TYPE_PRIORITY);
    // Values and priorities are copied with their own capacities, and count follows once both
    // arrays are in place.
    CopySlots(dst, DS_TYPE_PRIORITY, &dst->values, &dst->valueCapacity, src->values, src->valueCapacity);
    CopySlots(dst, DS_TYPE_PRIORITY, &dst->priorities, &dst->priorityCapacity, src->priorities, src->priorityCapacity);
    dst->count = src->count;
}
void F_PrioritySize(BUILTIN_PARAMS) {
    if (CDS_Priority* p = PriorityArg(argc, args)) RValue_InitReal(&result, p->count);
}
void F_PriorityEmpty(BUILTIN_PARAMS) {
    if (CDS_Priority* p = PriorityArg(argc, args)) RValue_InitReal(&result, p->count == 0 ? 1 : 0);
}
void F_PriorityAdd(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    if (CDS_Priority* p = PriorityArg(argc, args)) p->Add(a.At(1), a.At(2));
}

// Linear search that returns the first match, so with duplicate values the change, find and delete
// built-ins act on the pair at the lowest position.
int32_t FindValue(const CDS_Priority* p, const RValue* value) {
    for (int32_t i = 0; i < p->count; ++i)
        if (DS_Compare(&p->values[i], value) == 0) return i;
    return -1;
}

// The position of the greatest (least) priority; the lowest position among equals; -1 when empty.
int32_t Extreme(const CDS_Priority* p, bool greatest) {
    if (p->count == 0) return -1;
    int32_t best = 0;
    for (int32_t i = 1; i < p->count; ++i) {
        int32_t c = DS_Compare(&p->priorities[i], &p->priorities[best]);
        // An equal priority does not replace best, which is how the lowest position wins: for the
        // priorities 3, 1, 1 the least is position 1. When looking for the least, a priority that
        // cannot be compared counts as smaller.
        if (greatest ? c > 0 : (c == -1 || c == COMPARE_NOT_COMPARABLE)) best = i;
    }
    return best;
}

// Removes pair i, moving the last pair into its place.
void RemovePair(CDS_Priority* p, int32_t i) {
    RValue_Free(&p->values[i]);
    RValue_Free(&p->priorities[i]);
    --p->count;
    // Filling the gap with the last pair avoids shifting but changes the order. With A, B, C at
    // priorities 1, 5, 5, removing A puts C at position 0, and the greatest is then C although B
    // was added earlier.
    p->values[i] = p->values[p->count];
    p->priorities[i] = p->priorities[p->count];
    // The last pair has been moved, so its old slots are reset without a release. This also covers
    // removing the last pair itself, where the copy above is onto the same slot.
    RValue_InitReal(&p->values[p->count], 0);
    RValue_InitReal(&p->priorities[p->count], 0);
}

void F_PriorityChange(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_Priority* p = PriorityArg(argc, args);
    if (!p) return;
    int32_t i = FindValue(p, a.At(1));
    // Only the priority is rewritten; the pair keeps its position, as there is no order to
    // restore. An unknown value changes nothing.
    if (i >= 0) p->Store(DS_TYPE_PRIORITY, &p->priorities[i], a.At(2));
}
void F_PriorityFind(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_Priority* p = PriorityArg(argc, args);
    if (!p) return;
    int32_t i = FindValue(p, a.At(1));
    if (i >= 0) DS_CopyOut(&result, &p->priorities[i]);
}
void F_PriorityDeleteValue(BUILTIN_PARAMS) {
    FnArgs a(argc, args);
    CDS_Priority* p = PriorityArg(argc, args);
    if (!p) return;
    int32_t i = FindValue(p, a.At(1));
    if (i >= 0) RemovePair(p, i);
}
// Reads without removing. On an empty queue result is left untouched, whereas DeleteExtreme sets
// it to 0.
void FindExtreme(RValue& result, int argc, RValue* args, bool greatest) {
    CDS_Priority* p = PriorityArg(argc, args);
    if (!p) return;
    int32_t i = Extreme(p, greatest);
    if (i >= 0) DS_CopyOut(&result, &p->values[i]);
}
void DeleteExtreme(RValue& result, int argc, RValue* args, bool greatest) {
    CDS_Priority* p = PriorityArg(argc, args);
    if (!p) return;
    int32_t i = Extreme(p, greatest);
    if (i < 0) {
        RValue_InitReal(&result, 0);
        return;
    }
    // The value is copied out before RemovePair frees it.
    DS_CopyOut(&result, &p->values[i]);
    RemovePair(p, i);
}
void F_PriorityFindMax(BUILTIN_PARAMS) { FindExtreme(result, argc, args, true); }
void F_PriorityFindMin(BUILTIN_PARAMS) { FindExtreme(result, argc, args, false); }
void F_PriorityDeleteMax(BUILTIN_PARAMS) { DeleteExtreme(result, argc, args, true); }
void F_PriorityDeleteMin(BUILTIN_PARAMS) { DeleteExtreme(result, argc, args, false); }

}  // namespace

// Gives the bare table index, not the typed reference that F_StackCreate returns to scripts.
int32_t TXL_ds_stack_create() { return g_DsStacks.Insert(new CDS_Stack()); }

// Takes an array of pointers in the layout of the script call: values[0] names the stack and the
// rest are pushed in order, so n counts the stack too. With n = 3, two values are pushed.
void TXL_ds_stack_push(int32_t n, RValue** values) {
    if (n < 2 || !values) return;
    CDS_Stack* s = DS_Resolve(g_DsStacks, REF_DS_STACK, 1, values[0], 0);
    if (!s) return;
    for (int32_t i = 1; i < n; ++i) s->Push(values[i]);
}

// Deletes every remaining stack, queue and priority queue; their destructors call Clear, which
// releases the stored values.
void DS_FreeAllSmall() {
    g_DsStacks.DeleteAll();
    g_DsQueues.DeleteAll();
    g_DsPriorities.DeleteAll();
}

void DS_RegisterSmallFunctions() {
    Function_Add("ds_stack_create", F_StackCreate, 0, true);
    Function_Add("ds_stack_destroy", F_StackDestroy, 1, true);
    Function_Add("ds_stack_clear", F_StackClear, 1, true);
    Function_Add("ds_stack_copy", F_StackCopy, 2, true);
    Function_Add("ds_stack_size", F_StackSize, 1, true);
    Function_Add("ds_stack_empty", F_StackEmpty, 1, true);
    // Push and enqueue are registered with -1 because they take any number of values and check
    // argc themselves.
    Function_Add("ds_stack_push", F_StackPush, -1, true);
    Function_Add("ds_stack_pop", F_StackPop, 1, true);
    Function_Add("ds_stack_top", F_StackTop, 1, true);
    Function_Add("ds_stack_write", Function_NotImplemented, 1, true);
    Function_Add("ds_stack_read", Function_NotImplemented, 2, true);
    Function_Add("ds_queue_create", F_QueueCreate, 0, true);
    Function_Add("ds_queue_destroy", F_QueueDestroy, 1, true);
    Function_Add("ds_queue_clear", F_QueueClear, 1, true);
    Function_Add("ds_queue_copy", F_QueueCopy, 2, true);
    Function_Add("ds_queue_size", F_QueueSize, 1, true);
    Function_Add("ds_queue_empty", F_QueueEmpty, 1, true);
    Function_Add("ds_queue_enqueue", F_QueueEnqueue, -1, true);
    Function_Add("ds_queue_dequeue", F_QueueDequeue, 1, true);
    Function_Add("ds_queue_head", F_QueueHead, 1, true);
    Function_Add("ds_queue_tail", F_QueueTail, 1, true);
    Function_Add("ds_queue_write", Function_NotImplemented, 1, true);
    Function_Add("ds_queue_read", Function_NotImplemented, 2, true);
    Function_Add("ds_priority_create", F_PriorityCreate, 0, true);
    Function_Add("ds_priority_destroy", F_PriorityDestroy, 1, true);
    Function_Add("ds_priority_clear", F_PriorityClear, 1, true);
    Function_Add("ds_priority_copy", F_PriorityCopy, 2, true);
    Function_Add("ds_priority_size", F_PrioritySize, 1, true);
    Function_Add("ds_priority_empty", F_PriorityEmpty, 1, true);
    Function_Add("ds_priority_add", F_PriorityAdd, 3, true);
    Function_Add("ds_priority_change_priority", F_PriorityChange, 3, true);
    Function_Add("ds_priority_find_priority", F_PriorityFind, 2, true);
    Function_Add("ds_priority_delete_value", F_PriorityDeleteValue, 2, true);
    Function_Add("ds_priority_find_max", F_PriorityFindMax, 1, true);
    Function_Add("ds_priority_find_min", F_PriorityFindMin, 1, true);
    Function_Add("ds_priority_delete_max", F_PriorityDeleteMax, 1, true);
    Function_Add("ds_priority_delete_min", F_PriorityDeleteMin, 1, true);
    Function_Add("ds_priority_write", Function_NotImplemented, 1, true);
    Function_Add("ds_priority_read", Function_NotImplemented, 2, true);
}
