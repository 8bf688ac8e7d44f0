#include "Extension_Interface.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Buffer_Digest.h"
#include "Buffer_Main.h"
#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "Extension_Class.h"
#include "Function_Args.h"
#include "Function_DS.h"
#include "Function_Library.h"
#include "Game_Load.h"
#include "IBuffer.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Mutex.h"
#include "Networking_Async.h"
#include "Networking_Main.h"
#include "Run_Process.h"
#include "Script_Main.h"
#include "Timing.h"

namespace {

// ---- Output and memory ----------------------------------------------------------------------

// Formats into 1,024 bytes (longer text is cut).
struct Text1024 {
    char text[1024];
    Text1024(const char* format, va_list args) { std::vsnprintf(text, sizeof text, format, args); }
};

void PrintDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const Text1024 line(format, args);
    va_end(args);
    Runner_ReleaseConsole()->Output("%s", line.text);
}

void PrintOutput(const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(size_t(length > 0 ? length : 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    Runner_RunConsole()->Output("%s", text.c_str());
}

int32_t ShowMessageBox(const char* text) {
    Win32_MessageBox(text);
    return 1;
}

void ReportError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const Text1024 line(format, args);
    va_end(args);
    Error_Report("%s", line.text);
}

void* MemAlloc(size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, true); }
void* MemRealloc(void* p, size_t size) { return MemoryManager_Realloc(p, size, __FILE__, __LINE__); }
void MemFree(void* p) { MemoryManager_Free(p); }
char* TextDuplicate(const char* text) { return String_Duplicate(text); }

// ---- Arguments and values -------------------------------------------------------------------

bool ArgBool(RValue* args, int i) { return Arg_GetBool(args, i); }
float ArgFloat(RValue* args, int i) { return Arg_GetFloat(args, i); }
double ArgReal(RValue* args, int i) { return Arg_GetReal(args, i); }
int32_t ArgInt32(RValue* args, int i) { return Arg_GetInt32(args, i); }
uint32_t ArgUInt32(RValue* args, int i) { return Arg_GetUInt32(args, i); }
int64_t ArgInt64(RValue* args, int i) { return Arg_GetInt64(args, i); }
void* ArgPtr(RValue* args, int i) { return Arg_GetPtr(args, i); }
int64_t ArgPtrOrNumber(RValue* args, int i) { return Arg_GetPtrOrNumber(args, i); }
const char* ArgText(RValue* args, int i) { return Arg_GetString(args, i); }
bool ValueToBool(const RValue* v) { return RValue_ToBool(v); }
double ValueToReal(const RValue* v) { return RValue_AsReal(v); }
int64_t ValueToPtr(const RValue* v) { return int64_t(RValue_ToPtr(v)); }
int64_t ValueToInt64(const RValue* v) { return RValue_ToInt64(v); }
int32_t ValueToInt32(const RValue* v) { return RValue_ToInt32(v); }
uint32_t ValueToHash(const RValue* v) { return RValue_ToHash(v); }
void ValueSetElement(RValue* target, const RValue* source, QBObjectBase* self, int32_t index) {
    RValue_SetIndexed(target, source, self, index);
}
bool ValueGetElement(RValue* out, RValue* value, QBObjectBase* self, int32_t index) {
    return RValue_GetIndexed(out, value, self, index, false, false);
}
void ValueCopy(RValue* destination, const RValue* source) { RValue_CopyInto(destination, source); }
int32_t ValueKind(const RValue* v) { return int32_t(RValue_Kind(v)); }
void ValueFree(RValue* v) {
    RValue_Free(v);
    RValue_InitUndefined(v);
}
void ValueSetText(RValue* v, const char* text) { RValue_SetString(v, text); }
void ValueMakeRealArray(RValue* v, int32_t count, const double* numbers) {
    RValueArray* array = FunctionArray_Create(v, count, nullptr);
    for (int32_t i = 0; i < count; ++i) RValue_InitReal(&array->items[i], numbers[i]);
}
int32_t ScriptFindId(const char* name) { return Script_FindId(name); }
int32_t FunctionFind(const char* name) {
    int id = -1;
    Function_Find(name, &id);
    return id;
}

// HTTP and asynchronous sprite loads belong to subsystems this program does not have: the
// requests are refused (no request id, no sprite).
int32_t HttpGet(const char*, int32_t, void*, void*, void*) { return -1; }
int32_t HttpPost(const char*, const char*, void*, void*, void*) { return -1; }
int32_t HttpRequest(const char*, const char*, const char*, const void*, void*, void*, void*, int32_t) { return -1; }
int32_t SpriteAddAsyncResult(void*, void*, int32_t* outMap) {
    if (outMap) *outMap = -1;
    return 0;
}
void SpriteAddAsyncFree(void*) {}
void* SpriteAddAsyncBegin(int32_t* outSprite, int32_t, int32_t, int32_t, int32_t) {
    if (outSprite) *outSprite = -1;
    return nullptr;
}

int64_t TimeMicroseconds() { return Timing_Time(); }
void SleepMicroseconds(int64_t microseconds, bool spin) { Timing_SleepMicroseconds(microseconds, spin); }
// A library holds the lock as an opaque handle: the entries take and give the type it calls them with.
void* MutexCreate(const char* name) {
    Mutex* m = new (std::nothrow) Mutex{};
    if (m) Mutex_Init(m, name);
    return m;
}
void MutexDestroy(void* handle) {
    Mutex* m = static_cast<Mutex*>(handle);
    if (!m) return;
    Mutex_Delete(m);
    delete m;
}
void MutexLock(void* handle) { Mutex_Lock(static_cast<Mutex*>(handle)); }
void MutexUnlock(void* handle) { Mutex_Unlock(static_cast<Mutex*>(handle)); }
void AsyncPostMap(int32_t map, int32_t event) { Async_PostMapEvent(map, event); }
void AsyncPostMapWithBuffer(int32_t map, int32_t buffer, int32_t event) {
    Async_PostMapEventWithBuffer(map, buffer, event);
}
void MapAddNumber(int32_t map, const char* key, double d) { DS_Map_AddNumber(map, key, d); }
void MapAddText(int32_t map, const char* key, const char* text) { DS_Map_AddString(map, key, text); }
void MapAddInt64(int32_t map, const char* key, int64_t n) {
    DsLockScope hold;
    DS_Map_AddInt64(map, key, n);
}

// ---- Buffers --------------------------------------------------------------------------------

bool BufferCopyOut(int32_t index, void** outData, int32_t* outSize) {
    MutexScope hold(g_pBufferMutex);
    IBuffer* buffer = Buffer_Get(index);
    if (!buffer) return false;
    *outData = nullptr;
    *outSize = 0;
    if (buffer->m_usedSize > 0) {
        *outData = MemoryManager_Alloc(size_t(buffer->m_usedSize), __FILE__, __LINE__, false);
        std::memcpy(*outData, buffer->m_data, size_t(buffer->m_usedSize));
        *outSize = buffer->m_usedSize;
    }
    return true;
}

int32_t BufferWrite(int32_t index, int32_t offset, const void* data, int32_t size, bool grow, bool wrap) {
    MutexScope hold(g_pBufferMutex);
    IBuffer* buffer = Buffer_Get(index);
    if (!buffer) return -1;
    return Buffer_CopyBytes(buffer, static_cast<const uint8_t*>(data), size, 0, size, offset, grow, wrap, false);
}

int32_t BufferCreate(int32_t size, int32_t type, int32_t alignment) { return Buffer_Create(size, type, alignment); }

int32_t s_zeroWord = 0;

// ---- Lists, maps and files ------------------------------------------------------------------

int32_t ListCreate() {
    DsLockScope hold;
    return DS_List_CreateIndex();
}
void MapAddList(int32_t map, const char* key, int32_t list) {
    DsLockScope hold;
    DS_Map_AddListByIndex(map, key, list);
}
void ListAddMap(int32_t list, int32_t map) {
    DsLockScope hold;
    DS_List_AddMap(list, map);
}
void MapClear(int32_t map) {
    DsLockScope hold;
    DS_Map_ClearByIndex(map);
}
void ListClear(int32_t list) {
    DsLockScope hold;
    DS_List_ClearByIndex(list);
}
bool BundleFileExists(const char* name) { return LoadSave_BundleFileExists(name); }
bool BundleFilePath(char* out, int32_t size, const char* name) {
    return size > 0 && LoadSave_ResolveBundlePath(out, size_t(size), name) == 0 && out[0];
}
bool SaveFileExists(const char* name) { return LoadSave_FileExists(name, 0); }
bool SaveFilePath(char* out, int32_t size, const char* name) {
    return size > 0 && LoadSave_ResolveSavePath(out, size_t(size), name) == 0 && out[0];
}
bool Base64Encode(const void* data, int32_t length, char* out, int32_t outSize) {
    if (outSize < 4 || outSize / 4 - 1 < (length + 2) / 3) return false;
    Base64_Encode(data, length, out, outSize);
    return true;
}
void ListAddInt64(int32_t list, int64_t n) { DS_List_AddInt64(list, n); }

bool AdmittedByWildcard(const AllowRule* list, const char* path) {
    for (const AllowRule* r = list; r; r = r->next)
        if (r->wildcard && std::strncmp(path, r->path, std::strlen(r->path)) == 0) return true;
    return false;
}
void AllowWildcard(AllowRule** list, const char* path) {
    if (path && !AdmittedByWildcard(*list, path)) LoadSave_AddAllowedPath(list, path, true);
}
void AllowExact(AllowRule** list, const char* path) {
    if (path && !LoadSave_IsAllowedPath(*list, path)) LoadSave_AddAllowedPath(list, path, false);
}
void AllowReadWildcard(const char* path) { AllowWildcard(&LoadSave_ReadAllowList, path); }
void AllowReadExact(const char* path) { AllowExact(&LoadSave_ReadAllowList, path); }
void AllowWriteWildcard(const char* path) { AllowWildcard(&LoadSave_SaveAllowList, path); }
void AllowWriteExact(const char* path) { AllowExact(&LoadSave_SaveAllowList, path); }
const char* ValueKindName(const RValue* v) { return RValue_KindName(v); }
void MapAddBool(int32_t map, const char* key, bool b) {
    DsLockScope hold;
    DS_Map_AddBool(map, key, b);
}
void MapAddValue(int32_t map, const char* key, const RValue* v) {
    if (!key) return;
    DsLockScope hold;
    DS_Map_AddValue(map, key, v);
}
void MapDestroy(int32_t map) {
    DsLockScope hold;
    DS_Map_DestroyByIndex(map);
}

// ---- Structs --------------------------------------------------------------------------------

QBObjectBase* StructOf(RValue* v) { return v && RValue_Kind(v) == KIND_OBJECT ? v->obj : nullptr; }
void StructCreate(RValue* out) { Struct_NewValue(out); }
void StructAddBool(RValue* s, const char* name, bool b) {
    if (QBObjectBase* o = StructOf(s)) o->AddBool(name, b);
}
void StructAddReal(RValue* s, const char* name, double d) {
    if (QBObjectBase* o = StructOf(s)) o->AddReal(name, d);
}
void StructAddInt32(RValue* s, const char* name, int32_t n) {
    if (QBObjectBase* o = StructOf(s)) o->AddInt(name, n);
}
void StructAddValue(RValue* s, const char* name, const RValue* v) {
    if (QBObjectBase* o = StructOf(s)) o->AddValue(name, v);
}
void StructAddText(RValue* s, const char* name, const char* text) {
    if (QBObjectBase* o = StructOf(s)) o->AddString(name, text);
}
bool IsReadAllowedWildcard(const char* path) { return path && AdmittedByWildcard(LoadSave_ReadAllowList, path); }
bool IsWriteAllowed(const char* path) { return path && LoadSave_IsAllowedPath(LoadSave_SaveAllowList, path); }
void AllowReadPath(const char* path, bool wildcard) {
    if (path) LoadSave_AddAllowedPath(&LoadSave_ReadAllowList, path, wildcard);
}
bool DirectoryExists(const char* path) {
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}
IBuffer* BufferGet(int32_t index) { return Buffer_Get(index); }
int32_t BufferTell(IBuffer* b) { return b ? b->m_position : -1; }
void* BufferData(IBuffer* b) { return b ? b->m_data : nullptr; }
const char* SaveDirectory() { return LoadSave_SaveDirectory().c_str(); }
void StructAddInt64(RValue* s, const char* name, int64_t n) {
    if (QBObjectBase* o = StructOf(s)) o->AddInt64(name, n);
}
RValue* StructGetMember(RValue* s, const char* name) {
    QBObjectBase* o = StructOf(s);
    return o && name ? QBObjectBase_FindMemberByName(o, name) : nullptr;
}
int32_t StructGetMemberNames(RValue* s, const char** names, int32_t* count) {
    QBObjectBase* o = StructOf(s);
    const int32_t room = count ? *count : 0;
    int32_t written = 0, total = 0;
    if (o && o->m_members)
        for (auto& entry : *o->m_members) {
            if (written < room && names) names[written++] = Code_Variable_GetName(o, entry.k);
            ++total;
        }
    if (count) *count = written;
    return total;
}
RValue* ArgStruct(RValue* args, int index) {
    if (RValue_Kind(&args[index]) == KIND_OBJECT) return &args[index];
    Error_Report("%s argument %d incorrect type (%s) expecting a struct (object)", Function_CurrentName(), index + 1,
                 RValue_KindName(&args[index]));
    return nullptr;
}

// ---- Extension options ----------------------------------------------------------------------

void ExtensionOptionValue(RValue* out, const char* package, const char* option) {
    RValue_Free(out);
    RValue_InitUndefined(out);
    if (const CExtensionOption* o = Extension_FindOption(package, option)) Extension_ConvertOption(*o, out);
}
// Texts handed back live until the next call that returns one.
const char* KeepText(std::string text) {
    static thread_local std::string kept;
    kept = std::move(text);
    return kept.c_str();
}
const char* ExtensionOptionText(const char* package, const char* option) {
    const CExtensionOption* o = Extension_FindOption(package, option);
    if (!o) return KeepText("");
    RValue v;
    RValue_InitUndefined(&v);
    Extension_ConvertOption(*o, &v);
    std::string text;
    switch (RValue_Kind(&v)) {
        case KIND_STRING: text = v.str && v.str->text ? v.str->text : ""; break;
        case KIND_BOOL: text = v.real != 0 ? "True" : "False"; break;
        case KIND_NUMBER: {
            char number[64];
            std::snprintf(number, sizeof number, "%.15g", v.real);
            text = number;
            break;
        }
        default: break;
    }
    RValue_Free(&v);
    return KeepText(text);
}
// A string option answers 0: its text is no number.
double ExtensionOptionReal(const char* package, const char* option) {
    const CExtensionOption* o = Extension_FindOption(package, option);
    if (!o || (o->type != 0 && o->type != 1)) return 0;
    RValue v;
    RValue_InitUndefined(&v);
    Extension_ConvertOption(*o, &v);
    return v.real;
}
uint8_t GameOptionFlag() { return (g_GameHeader.optionFlags & 0x10000) != 0; }
int32_t ArrayLength(const RValue* v) {
    return v && RValue_Kind(v) == KIND_ARRAY ? (v->arr ? RValueArray_Length(v->arr) : 0) : -1;
}
const char* ExtensionVersion(const char* package) {
    const int32_t index = Extension_FindPackageByName(package);
    if (index < 0) return KeepText("");
    return KeepText(Extension_Packages()[size_t(index)]->version);
}

template <typename F>
void* Code(F f) {
    return reinterpret_cast<void*>(f);
}

}  // namespace

void RunnerInterface_Fill(QBRunnerInterface* t) {
    void* const slots[kRunnerInterfaceSlots] = {
        Code(PrintDebug), Code(PrintOutput), Code(ShowMessageBox), Code(ReportError),
        Code(MemAlloc), Code(MemRealloc), Code(MemFree), Code(TextDuplicate),
        Code(ArgBool), Code(ArgFloat), Code(ArgReal), Code(ArgInt32),  // 8
        Code(ArgUInt32), Code(ArgInt64), Code(ArgPtr), Code(ArgPtrOrNumber),
        Code(ArgText), Code(ValueToBool), Code(ValueToReal), Code(ValueToPtr),  // 16
        Code(ValueToInt64), Code(ValueToInt32), Code(ValueToHash), Code(ValueSetElement),
        Code(ValueGetElement), Code(ValueCopy), Code(ValueKind), Code(ValueFree),  // 24
        Code(ValueSetText), Code(ValueMakeRealArray), Code(ScriptFindId), nullptr,
        Code(FunctionFind), Code(HttpGet), Code(HttpPost), Code(HttpRequest),  // 32
        Code(SpriteAddAsyncResult), Code(SpriteAddAsyncFree), Code(SpriteAddAsyncBegin), Code(TimeMicroseconds),
        Code(SleepMicroseconds), Code(MutexCreate), Code(MutexDestroy), Code(MutexLock),  // 40
        Code(MutexUnlock), Code(AsyncPostMap), Code(AsyncPostMapWithBuffer), Code(DS_Map_CreateFromPairs),
        Code(MapAddNumber), Code(MapAddText), Code(MapAddInt64), Code(BufferCopyOut),  // 48
        Code(BufferWrite), Code(BufferCreate), &s_zeroWord, Async_RequestCounter(),
        Code(ListCreate), Code(MapAddList), Code(ListAddMap), Code(MapClear),  // 56
        Code(ListClear), Code(BundleFileExists), Code(BundleFilePath), Code(SaveFileExists),
        Code(SaveFilePath), Code(Base64Encode), Code(ListAddInt64), Code(AllowReadWildcard),  // 64
        Code(AllowReadExact), Code(AllowWriteWildcard), Code(AllowWriteExact), Code(ValueKindName),
        Code(MapAddBool), Code(MapAddValue), Code(MapDestroy), Code(StructCreate),  // 72
        Code(StructAddBool), Code(StructAddReal), Code(StructAddInt32), Code(StructAddValue),
        Code(StructAddText), Code(IsReadAllowedWildcard), Code(IsWriteAllowed), Code(AllowReadPath),  // 80
        Code(DirectoryExists), Code(BufferGet), Code(BufferTell), Code(BufferData),
        Code(SaveDirectory), Code(StructAddInt32), Code(StructAddInt64), Code(StructGetMember),  // 88
        Code(StructGetMemberNames), Code(ArgStruct), Code(ExtensionOptionValue), Code(ExtensionOptionText),
        Code(ExtensionOptionReal), Code(GameOptionFlag), Code(ArrayLength), Code(ExtensionVersion),  // 96
    };
    std::memcpy(t->slots, slots, sizeof slots);
}
