// The text form of every structure kind: the upper-case hex of a little-endian stream that
// starts with the layout's version. Readers accept the three versions of each layout and the
// legacy value encoding, and maps their older colon-separated text as well.
//
// Texts come back from save files, so a reader trusts nothing in them: a negative count or
// size is refused, counts are capped by what the bytes left could hold, a queue's head and end
// must lie inside its storage and arrays nest at most 128 deep. A refused text leaves the
// structure empty.
#include "Function_DS_Args.h"

#include <cstring>
#include <string>

#include "Code_Array.h"
#include "Code_String.h"
#include "Console.h"
#include "MemoryManager.h"
#include "Support_Stream.h"

namespace {

constexpr int kMaxDepth = 128;
constexpr int32_t kMinValueBytes = 4;  // every value starts with its kind

enum ValueMode { MODE_V1 = 1, MODE_V2 = 2, MODE_V3 = 3, MODE_LEGACY = 4 };

// ---- Writing ----------------------------------------------------------------------------------

void WriteValue(CStream* s, const RValue* v, int depth) {
    uint32_t kind = RValue_Kind(v);
    // A cycle of arrays ends as undefined rather than recursing without end.
    if (kind == KIND_ARRAY && depth >= kMaxDepth) kind = KIND_UNDEFINED;
    s->WriteInt32(int32_t(kind));
    switch (kind) {
        case KIND_NUMBER:
        case KIND_BOOL: s->WriteReal(v->real); break;
        case KIND_STRING: s->WriteString(RValue_GetString(v)); break;
        case KIND_ARRAY: {
            RValueArray* a = v->arr;
            int32_t n = a ? a->length : 0;
            s->WriteInt32(n);
            for (int32_t i = 0; i < n; ++i) WriteValue(s, &a->items[i], depth + 1);
            break;
        }
        case KIND_UNDEFINED: break;
        case KIND_PTR:
        case KIND_INT64:
        case KIND_REF: s->WriteInt64(v->i64); break;
        case KIND_INT32: s->WriteInt32(v->i32); break;
        default: g_DebugConsole->Output("Attempting to WriteValue for unsupported type %d\n", int(v->kind)); break;
    }
}

// The stream as a new script string; the structure writers end here.
void ReturnHex(RValue& result, CStream& s) {
    char* hex = s.ConvertToHex();
    RValue_SetString(&result, hex ? hex : "");
    if (hex) MemoryManager_Free(hex);
}

// ---- Reading ----------------------------------------------------------------------------------

struct Reader {
    CStream s;
    ValueMode mode = MODE_V3;
    bool failed = false;

    // A count read from the text: negative refused, else at most what the bytes left could hold
    // at bytesEach per item.
    int32_t Count(int32_t bytesEach) {
        int32_t n = s.ReadInt32();
        if (n < 0) {
            failed = true;
            return 0;
        }
        int64_t most = s.Remaining() / bytesEach;
        return n < most ? n : int32_t(most);
    }
};

void ReadValue(Reader* r, RValue* out, int depth);

// An array of n values read in the reader's mode.
void ReadArray(Reader* r, RValue* out, int32_t n, int depth) {
    FunctionArray_Create(out, n, nullptr);
    for (int32_t i = 0; i < n && !r->failed; ++i) {
        RValue item;
        RValue_InitUndefined(&item);
        item.flags = 0;
        ReadValue(r, &item, depth + 1);
        RValue_ArrayStore(out, i, &item);
        RValue_Free(&item);
    }
}

// rows arrays, each an int32 length and that many values.
void ReadRows(Reader* r, RValue* out, int depth) {
    int32_t rows = r->Count(kMinValueBytes);
    FunctionArray_Create(out, rows, nullptr);
    for (int32_t y = 0; y < rows && !r->failed; ++y) {
        RValue row;
        RValue_InitUndefined(&row);
        row.flags = 0;
        if (depth + 1 >= kMaxDepth) {
            r->failed = true;
            break;
        }
        ReadArray(r, &row, r->Count(kMinValueBytes), depth + 1);
        RValue_ArrayStore(out, y, &row);
        RValue_Free(&row);
    }
}

void ReadString(Reader* r, RValue* out) {
    char* text = r->s.ReadString();
    RValue_SetString(out, text ? text : "");
    if (text) MemoryManager_Free(text);
}

void ReadValue(Reader* r, RValue* out, int depth) {
    RValue_Free(out);
    RValue_InitUndefined(out);
    if (depth > kMaxDepth) {
        r->failed = true;
        return;
    }
    int32_t kind = r->s.ReadInt32();
    if (r->mode == MODE_LEGACY) {
        r->s.ReadReal();
        ReadString(r, out);
        return;
    }
    if (r->mode == MODE_V1) {
        switch (kind) {
            case KIND_NUMBER: RValue_InitReal(out, r->s.ReadReal()); return;
            case KIND_STRING: ReadString(r, out); return;
            case KIND_ARRAY: ReadRows(r, out, depth); return;
            // Kinds whose zero payload is a plain value keep their kind; anything that would
            // need a pointer (texts, arrays, objects, vectors) reads as undefined.
            case KIND_PTR:
            case KIND_UNDEFINED:
            case KIND_INT32:
            case KIND_INT64:
            case KIND_NULL:
            case KIND_BOOL:
            case KIND_REF:
                out->i64 = 0;
                out->kind = uint32_t(kind);
                return;
            default: return;
        }
    }
    switch (kind) {
        case KIND_NUMBER: RValue_InitReal(out, r->s.ReadReal()); return;
        case KIND_BOOL: RValue_InitBool(out, false), out->real = r->s.ReadReal(); return;
        case KIND_STRING: ReadString(r, out); return;
        case KIND_ARRAY:
            if (r->mode == MODE_V3) {
                ReadArray(r, out, r->Count(kMinValueBytes), depth);
            } else {
                int32_t n = r->s.ReadInt32();
                if (n == 1) {
                    ReadArray(r, out, r->Count(kMinValueBytes), depth);
                } else {
                    // n rows follow; Count() below re-reads nothing, so n is checked here.
                    if (n < 0) {
                        r->failed = true;
                        return;
                    }
                    int64_t most = r->s.Remaining() / kMinValueBytes;
                    int32_t rows = n < most ? n : int32_t(most);
                    FunctionArray_Create(out, rows, nullptr);
                    for (int32_t y = 0; y < rows && !r->failed; ++y) {
                        RValue row;
                        RValue_InitUndefined(&row);
                        row.flags = 0;
                        ReadArray(r, &row, r->Count(kMinValueBytes), depth + 1);
                        RValue_ArrayStore(out, y, &row);
                        RValue_Free(&row);
                    }
                }
            }
            return;
        case KIND_UNDEFINED: return;
        case KIND_PTR:
        case KIND_INT64:
        case KIND_REF:
            out->i64 = r->s.ReadInt64();
            out->kind = uint32_t(kind);
            return;
        case KIND_INT32:
            out->i64 = 0;
            out->i32 = r->s.ReadInt32();
            out->kind = KIND_INT32;
            return;
        default: g_DebugConsole->Output("Attempting to ReadValue for unsupported type %d\n", kind); return;
    }
}

// Decodes the text and checks the version against its kind's three; sets the value mode.
bool BeginRead(Reader* r, const char* text, int32_t base, bool legacy) {
    r->s.ConvertFromHex(text);
    int32_t version = r->s.ReadInt32();
    if (version < base + 1 || version > base + 3) return false;
    r->mode = legacy ? MODE_LEGACY : ValueMode(version - base);
    return true;
}

// Reads count values into fresh storage through the holder (so collected values get a proxy).
RValue* ReadValues(Reader* r, DsHolder* holder, int32_t dsType, int32_t count) {
    if (count <= 0) return nullptr;
    auto* items = static_cast<RValue*>(MemoryManager_Alloc(sizeof(RValue) * size_t(count), __FILE__, __LINE__, true));
    for (int32_t i = 0; i < count; ++i) {
        RValue v;
        RValue_InitUndefined(&v);
        v.flags = 0;
        if (!r->failed) ReadValue(r, &v, 0);
        holder->StoreNew(dsType, &items[i], &v);
        RValue_Free(&v);
    }
    return items;
}

const char* TextArg(int argc, RValue* args) { return argc > 1 ? RValue_GetString(&args[1]) : nullptr; }
bool LegacyArg(int argc, RValue* args) { return argc > 2 && RValue_ToBool(&args[2]); }

void ReleaseItems(RValue* items, int32_t count) {
    for (int32_t i = 0; i < count; ++i) RValue_Free(&items[i]);
    MemoryManager_Free(items);
}

// ---- Lists ----------------------------------------------------------------------------------

void F_ListWrite(BUILTIN_PARAMS) {
    DsLockScope lock;
    CDS_List* list = DS_Resolve(g_DsLists, REF_DS_LIST, argc, args, 0);
    if (!list) return;
    CStream s(0);
    s.WriteInt32(303);
    s.WriteInt32(list->count);
    for (int32_t i = 0; i < list->count; ++i) WriteValue(&s, &list->items[i], 0);
    ReturnHex(result, s);
}

void F_ListRead(BUILTIN_PARAMS) {
    DsLockScope lock;
    CDS_List* list = DS_Resolve(g_DsLists, REF_DS_LIST, argc, args, 0);
    if (!list) return;
    Reader r;
    if (!BeginRead(&r, TextArg(argc, args), 300, LegacyArg(argc, args))) return;
    DS_List_Clear(list);
    int32_t count = r.Count(kMinValueBytes);
    RValue* items = ReadValues(&r, list, DS_TYPE_LIST, count);
    if (r.failed) {
        ReleaseItems(items, count);
        return;
    }
    ReleaseItems(list->items, list->capacity);
    list->items = items;
    list->count = list->capacity = count;
}

// ---- Stacks, queues and priority queues ----------------------------------------------------

void F_StackWrite(BUILTIN_PARAMS) {
    CDS_Stack* st = DS_Resolve(g_DsStacks, REF_DS_STACK, argc, args, 0);
    if (!st) return;
    CStream s(0);
    s.WriteInt32(103);
    s.WriteInt32(st->count);
    for (int32_t i = 0; i < st->count; ++i) WriteValue(&s, &st->items[i], 0);
    ReturnHex(result, s);
}

void F_StackRead(BUILTIN_PARAMS) {
    CDS_Stack* st = DS_Resolve(g_DsStacks, REF_DS_STACK, argc, args, 0);
    if (!st) return;
    Reader r;
    if (!BeginRead(&r, TextArg(argc, args), 100, LegacyArg(argc, args))) return;
    st->Clear();
    int32_t count = r.Count(kMinValueBytes);
    RValue* items = ReadValues(&r, st, DS_TYPE_STACK, count);
    if (r.failed) return ReleaseItems(items, count);
    st->items = items;
    st->count = st->capacity = count;
}

void F_QueueWrite(BUILTIN_PARAMS) {
    CDS_Queue* q = DS_Resolve(g_DsQueues, REF_DS_QUEUE, argc, args, 0);
    if (!q) return;
    CStream s(0);
    s.WriteInt32(203);
    s.WriteInt32(q->end);
    s.WriteInt32(q->head);
    s.WriteInt32(q->capacity);
    for (int32_t i = 0; i < q->capacity; ++i) WriteValue(&s, &q->items[i], 0);
    ReturnHex(result, s);
}

void F_QueueRead(BUILTIN_PARAMS) {
    CDS_Queue* q = DS_Resolve(g_DsQueues, REF_DS_QUEUE, argc, args, 0);
    if (!q) return;
    Reader r;
    if (!BeginRead(&r, TextArg(argc, args), 200, LegacyArg(argc, args))) return;
    q->Clear();
    int32_t end = r.s.ReadInt32(), head = r.s.ReadInt32();
    int32_t capacity = r.Count(kMinValueBytes);
    // Head and end index the storage: outside it the queue would read and write past its slots.
    if (r.failed || head < 0 || end < head || end > capacity) return;
    RValue* items = ReadValues(&r, q, DS_TYPE_QUEUE, capacity);
    if (r.failed) return ReleaseItems(items, capacity);
    q->items = items;
    q->capacity = capacity;
    q->head = head;
    q->end = end;
}

void F_PriorityWrite(BUILTIN_PARAMS) {
    CDS_Priority* p = DS_Resolve(g_DsPriorities, REF_DS_PRIORITY, argc, args, 0);
    if (!p) return;
    CStream s(0);
    s.WriteInt32(503);
    s.WriteInt32(p->count);
    for (int32_t i = 0; i < p->count; ++i) WriteValue(&s, &p->priorities[i], 0);
    for (int32_t i = 0; i < p->count; ++i) WriteValue(&s, &p->values[i], 0);
    ReturnHex(result, s);
}

void F_PriorityRead(BUILTIN_PARAMS) {
    CDS_Priority* p = DS_Resolve(g_DsPriorities, REF_DS_PRIORITY, argc, args, 0);
    if (!p) return;
    Reader r;
    if (!BeginRead(&r, TextArg(argc, args), 500, LegacyArg(argc, args))) return;
    p->Clear();
    int32_t count = r.Count(2 * kMinValueBytes);
    RValue* priorities = ReadValues(&r, p, DS_TYPE_PRIORITY, count);
    RValue* values = ReadValues(&r, p, DS_TYPE_PRIORITY, count);
    if (r.failed) {
        ReleaseItems(priorities, count);
        ReleaseItems(values, count);
        return;
    }
    p->priorities = priorities;
    p->values = values;
    p->count = p->valueCapacity = p->priorityCapacity = count;
}

// ---- Grids ------------------------------------------------------------------------------------

void F_GridWrite(BUILTIN_PARAMS) {
    CDS_Grid* g = DS_Resolve(g_DsGrids, REF_DS_GRID, argc, args, 0);
    if (!g) return;
    CStream s(0);
    s.WriteInt32(603);
    s.WriteInt32(g->width);
    s.WriteInt32(g->height);
    for (int32_t x = 0; x < g->width; ++x)
        for (int32_t y = 0; y < g->height; ++y) WriteValue(&s, g->Cell(x, y), 0);
    ReturnHex(result, s);
}

void F_GridRead(BUILTIN_PARAMS) {
    CDS_Grid* g = DS_Resolve(g_DsGrids, REF_DS_GRID, argc, args, 0);
    if (!g) return;
    Reader r;
    if (!BeginRead(&r, TextArg(argc, args), 600, LegacyArg(argc, args))) return;
    int32_t w = r.s.ReadInt32(), h = r.s.ReadInt32();
    // Every cell is in the text, so the bytes left bound the size before anything is made.
    if (w < 0 || h < 0 || int64_t(w) * h > r.s.Remaining() / kMinValueBytes) {
        g->Resize(0, 0);
        return;
    }
    g->Resize(w, h);
    for (int64_t i = 0, n = int64_t(w) * h; i < n; ++i) RValue_Free(&g->cells[i]), RValue_InitReal(&g->cells[i], 0);
    for (int32_t x = 0; x < w && !r.failed; ++x)
        for (int32_t y = 0; y < h && !r.failed; ++y) {
            RValue v;
            RValue_InitUndefined(&v);
            v.flags = 0;
            ReadValue(&r, &v, 0);
            RValue_Free(g->Cell(x, y));
            g->StoreNew(DS_TYPE_GRID, g->Cell(x, y), &v);
            RValue_Free(&v);
        }
    if (r.failed) g->Resize(0, 0);
}

// ---- Maps -------------------------------------------------------------------------------------

void MapWriteTo(CStream* s, CDS_Map* map) {
    s->WriteInt32(403);
    s->WriteInt32(map->GetCount());
    for (MapNode* node = map->First(); node; node = map->Next(node)) {
        WriteValue(s, &node->key, 0);
        WriteValue(s, &node->value, 0);
    }
}

void F_MapWrite(BUILTIN_PARAMS) {
    DsLockScope lock;
    CDS_Map* map = DS_Resolve(g_DsMaps, REF_DS_MAP, argc, args, 0);
    if (!map) return;
    CStream s(0);
    MapWriteTo(&s, map);
    ReturnHex(result, s);
}

int UpperHex(char c) { return (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1; }

// An old-text field up to the next ':' or ',' (or the end): a string of hex pairs, or the 16
// digits of a double's bits. False for a field that is not valid.
bool OldField(const char** at, bool isString, RValue* out) {
    const char* p = *at;
    const char* end = p;
    while (*end && *end != ':' && *end != ',') ++end;
    size_t n = size_t(end - p);
    *at = end;
    if (isString) {
        std::string bytes;
        for (size_t i = 0; i + 1 < n; i += 2) {
            int hi = UpperHex(p[i]), lo = UpperHex(p[i + 1]);
            if (hi < 0 || lo < 0) return false;
            bytes.push_back(char(hi << 4 | lo));
        }
        RValue_SetString(out, bytes.c_str());
        return true;
    }
    if (n == 0 || n > 16) return false;
    uint64_t bits = 0;
    for (size_t i = 0; i < n; ++i) {
        int d = UpperHex(p[i]);
        if (d < 0) return false;
        bits = bits << 4 | uint64_t(d);
    }
    double d;
    std::memcpy(&d, &bits, 8);
    RValue_SetReal(out, d);
    return true;
}

// flag ':' key ':' value, entries separated by ','; bit 0 of the flag: string key, bit 1:
// string value. Entries go straight to their buckets, as that layout was written.
bool ReadOldMapText(CDS_Map* map, const char* text) {
    const char* p = text;
    while (*p) {
        int flag = (unsigned char)p[0];
        if (p[1] != ':') return false;
        p += 2;
        RValue key, value;
        RValue_InitReal(&key, 0);
        RValue_InitReal(&value, 0);
        key.flags = value.flags = 0;
        bool ok = OldField(&p, flag & 1, &key) && *p == ':';
        if (ok) {
            ++p;
            ok = OldField(&p, flag & 2, &value);
        }
        if (ok) map->Append(DS_MapKeyHash(&key), &key, &value);
        RValue_Free(&key);
        RValue_Free(&value);
        if (!ok) return false;
        if (*p == ',') ++p;
    }
    return true;
}

void F_MapRead(BUILTIN_PARAMS) {
    DsLockScope lock;
    CDS_Map* map = DS_Resolve(g_DsMaps, REF_DS_MAP, argc, args, 0);
    if (!map) return;
    map->Clear();
    const char* text = TextArg(argc, args);
    if (!text || std::strlen(text) < 2) return;
    if (text[1] == ':') {
        if (!ReadOldMapText(map, text)) map->Clear();
        return;
    }
    Reader r;
    if (!BeginRead(&r, text, 400, false)) return;
    int32_t n = r.Count(2 * kMinValueBytes);
    for (int32_t i = 0; i < n && !r.failed; ++i) {
        RValue key, value;
        RValue_InitUndefined(&key);
        RValue_InitUndefined(&value);
        key.flags = value.flags = 0;
        ReadValue(&r, &key, 0);
        ReadValue(&r, &value, 0);
        if (!r.failed) map->Add(&key, &value);
        RValue_Free(&key);
        RValue_Free(&value);
    }
    if (r.failed) map->Clear();
}

}  // namespace

void DS_RegisterTextFunctions() {
    Function_Replace("ds_list_write", F_ListWrite);
    Function_Replace("ds_list_read", F_ListRead);
    Function_Replace("ds_map_write", F_MapWrite);
    Function_Replace("ds_map_read", F_MapRead);
    Function_Replace("ds_grid_write", F_GridWrite);
    Function_Replace("ds_grid_read", F_GridRead);
    Function_Replace("ds_stack_write", F_StackWrite);
    Function_Replace("ds_stack_read", F_StackRead);
    Function_Replace("ds_queue_write", F_QueueWrite);
    Function_Replace("ds_queue_read", F_QueueRead);
    Function_Replace("ds_priority_write", F_PriorityWrite);
    Function_Replace("ds_priority_read", F_PriorityRead);
}
