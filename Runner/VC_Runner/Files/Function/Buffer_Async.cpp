/*
 * Queues buffers to be saved to and loaded from files as asynchronous requests, one by one or as a
 * group. The built-ins check their arguments and call BufferAsync_QueueSave or
 * BufferAsync_QueueLoad, which make an item; Enqueue turns it into a request at once or keeps it
 * in s_group until F_GroupEnd. Work then does the file access of a request and BuildResult makes
 * the map for the event. A save copies its bytes when queued, while a load holds a reference on
 * its buffer until the result is built. A request owns its items and frees them in its destructor.
 */
#include "Buffer_Async.h"

#include <cstring>
#include <string>

#include "Buffer_Main.h"
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "Console.h"
#include "Function_Library.h"
#include "IBuffer.h"
#include "LoadSave.h"
#include "MemoryManager.h"

namespace {

// The group state of the built-ins (main thread).
struct GroupState {
    // Name of the open group, owned here. Null means no group is open; an empty name is still an
    // open group.
    char* openName = nullptr;
    // Items waiting for the end of the group, newest first. At most one of the two lists is
    // filled, which Admit sees to.
    BufferAsyncItem* loads = nullptr;
    BufferAsyncItem* saves = nullptr;
    int32_t accountIndex = -1;
    std::string subtitle, slotTitle, ps4TitleId, ps4Fingerprint, ps5TitleId, ps5Fingerprint;
    bool showDialog = false, ps5NoSpaceDialog = false, ps5RetryWhenNoSpace = false;
    int32_t savePadIndex = 0, saveSlotSize = 0, vitaOutOfSpace = 0, psCreateBackup = 0;
};
GroupState s_group;

// Frees a whole list with the names and the copied bytes. It does not touch the reference counts
// of the buffers, so a load that is given up needs BufferAsync_ReleaseRef first.
void FreeItems(BufferAsyncItem* item) {
    while (item) {
        BufferAsyncItem* next = item->next;
        MemoryManager_Free(item->file);
        if (item->data) MemoryManager_Free(item->data);
        delete item;
        item = next;
    }
}

// The file name is copied, so the caller's string need not outlive the call; a null name becomes
// an empty one.
BufferAsyncItem* NewItem(int32_t buffer, const char* file, int32_t offset, int32_t size, void* userData) {
    auto* item = new BufferAsyncItem();
    item->buffer = buffer;
    item->file = String_Duplicate(file ? file : "");
    item->offset = offset;
    item->size = size;
    item->userData = userData;
    return item;
}

// A name placed under the group's folder: relative names only (not a drive, not a separator,
// not a device path).
bool IsRelative(const char* name) {
    size_t n = std::strlen(name);
    // The drive test below reads three characters, so shorter names are answered before it.
    if (n < 3) return true;
    bool drive = ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':' && (name[2] == '/' || name[2] == '\\');
    return !drive && name[0] != '/' && name[0] != '\\' && std::strncmp(name, "\\\\?\\", 4) != 0;
}

// Folder "slot1" and "a.dat" give "slot1/a.dat"; with no group name, no folder or a name that is
// not relative, the name is returned as it is.
std::string InFolder(const char* folder, const char* name, bool groupNamed) {
    if (folder && *folder && groupNamed && IsRelative(name)) return std::string(folder) + "/" + name;
    return name;
}

// A file in the save area wins over one of the same name in the bundle. The caller frees the
// bytes; null means neither could be read.
uint8_t* ReadEither(const char* name, int32_t* size, int32_t context) {
    if (LoadSave_FileExists(name, context)) return LoadSave_ReadSaveFile(name, size, context);
    return LoadSave_ReadBundleFile(name, size);
}

// The poll callback of a request. The status check makes it do its work once: later calls find the
// request complete and return. One failed file sets fileStatus to 0, but the remaining items are
// still tried.
void Work(HTTP_REQ_CONTEXT* base) {
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    if (request->status != ASYNC_PENDING) return;
    const bool named = !request->groupNameEmpty;
    if (request->isSave) {
        char folder[1024] = "";
        if (named) LoadSave_ResolveSavePath(folder, sizeof folder, request->groupName);
        for (BufferAsyncItem* item = request->items; item; item = item->next) {
            std::string path = InFolder(folder, item->file, named);
            // An item of size 0 has no data and is written with a null pointer and length 0.
            if (!LoadSave_WriteFile(path.c_str(), item->data, item->size, request->pathContext)) request->fileStatus = 0;
        }
    } else {
        for (BufferAsyncItem* item = request->items; item; item = item->next) {
            std::string path = InFolder(request->groupName, item->file, named);
            int32_t length = 0;
            uint8_t* bytes = ReadEither(path.c_str(), &length, request->pathContext);
            // A file missing from the group's folder is looked for under its plain name. Where
            // both names are the same, the second search is skipped.
            if (!bytes && path != item->file) bytes = ReadEither(item->file, &length, request->pathContext);
            if (!bytes) {
                request->fileStatus = 0;
                continue;
            }
            // A buffer deleted meanwhile (only internal callers can) skips the copy.
            if (IBuffer* buffer = Buffer_Get(item->buffer))
                Buffer_CopyBytes(buffer, bytes, length, 0, item->size, item->offset, true, false, false);
            MemoryManager_Free(bytes);
        }
    }
    // Set last, after each item has been handled, so the request does not count as complete while
    // buffers are still being filled.
    Async_SetStatus(request, ASYNC_COMPLETE);
}

// The default builder: gives back the references that BufferAsync_QueueLoad took and reports id,
// status and error. A builder passed by the caller replaces this one, so for loads the references
// are then left to that builder.
int32_t BuildResult(HTTP_REQ_CONTEXT* base, void*, int32_t* map) {
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    if (!request->isSave)
        for (BufferAsyncItem* item = request->items; item; item = item->next) BufferAsync_ReleaseRef(item->buffer);
    *map = DS_Map_CreateFromPairs(3, "id", double(request->id), static_cast<const char*>(nullptr), "status",
                                  double(request->fileStatus), static_cast<const char*>(nullptr), "error",
                                  double(request->error), static_cast<const char*>(nullptr));
    return kSaveLoadEvent;
}

// Takes over the items: from here on the request's destructor frees them. The group name is
// copied, with null stored as an empty string, and groupNameEmpty records that no folder is to be
// used.
int32_t MakeRequest(BufferAsyncItem* items, const char* groupName, bool isSave, AsyncBuildCallback builder,
                    void* userData, int32_t pathContext) {
    auto* request = new ASYNC_SAVE_LOAD_REQ_CONTEXT(builder ? builder : BuildResult, userData);
    // The record is in the list already and job workers queue requests too: its fields are
    // filled under the lock the dispatch reads them under.
    MutexScope lock(Async_Lock());
    request->items = items;
    request->groupName = String_Duplicate(groupName ? groupName : "");
    request->groupNameEmpty = !groupName || !*groupName;
    request->isSave = isSave;
    request->pathContext = pathContext;
    request->pollCallback = Work;
    return request->id;
}

int32_t ItemCount(const BufferAsyncItem* items) {
    int32_t n = 0;
    for (; items; items = items->next) ++n;
    return n;
}

// One load request of the items; a group of several files may not touch files beside the game.
int32_t StartLoad(BufferAsyncItem* items, const char* groupName, AsyncBuildCallback builder, void* userData,
                  int32_t pathContext) {
    const int32_t count = ItemCount(items);
    // A single file may come from the bundle, so only groups of two or more are checked.
    if (count > 1) {
        for (BufferAsyncItem* item = items; item; item = item->next) {
            g_ErrorConsole->Output("LOAD: checking file %s\n", item->file);
            if (LoadSave_BundleFileExists(item->file)) {
                g_ErrorConsole->Output("LOAD: numFiles %d, numBundleFiles %d\n", count, 1);
                // The items never reach a request, so BuildResult will not run for them: their
                // references are given back and the list is freed here. This comes before the
                // error report, which can leave the function.
                for (BufferAsyncItem* i = items; i; i = i->next) BufferAsync_ReleaseRef(i->buffer);
                FreeItems(items);
                Error_Report("Do not mix buffer loads from bundle and savedata in one group.");
                return -1;
            }
        }
    }
    g_ErrorConsole->Output("LOAD: numFiles %d, numBundleFiles %d\n", count, 0);
    return MakeRequest(items, groupName, false, builder, userData, pathContext);
}

// Without mayGroup the item alone is a request. Otherwise it joins the pending list; outside a
// group the pending items become one request at once, inside one they wait for its end (-1).
int32_t Enqueue(BufferAsyncItem* item, bool isSave, AsyncBuildCallback builder, void* userData, int32_t pathContext,
                bool mayGroup, const char* groupName) {
    BufferAsyncItem** pending = isSave ? &s_group.saves : &s_group.loads;
    if (mayGroup) {
        // Items are put in front, so a group that queued a, b and c is worked through as c, b, a.
        item->next = *pending;
        *pending = item;
        // The builder, user data, path context and group name of this call are dropped here;
        // F_GroupEnd starts the request with its own.
        if (s_group.openName) return -1;
        item = *pending;
        // Emptied before the request starts, because StartLoad may free the items. Outside a group
        // the list held only this item.
        s_group.saves = s_group.loads = nullptr;
    }
    return isSave ? MakeRequest(item, groupName, true, builder, userData, pathContext)
                  : StartLoad(item, groupName, builder, userData, pathContext);
}

// The buffer of a save or load about to be queued, or null after the error: a group holds
// saves or loads, never both.
IBuffer* Admit(bool isSave, bool mayGroup, int32_t index) {
    // A request that may not group never joins the pending lists, so an open group of the other
    // kind does not stop it.
    if (mayGroup && (isSave ? s_group.loads : s_group.saves)) {
        Error_Report("mixing async save and loads in the same group");
        return nullptr;
    }
    IBuffer* buffer = Buffer_Get(index);
    if (!buffer) Error_Report("Illegal Buffer Index %d", index);
    return buffer;
}

// ---- Built-ins --------------------------------------------------------------------------------

int32_t BufferArgIndex(RValue* args, int n) {
    return Arg_GetRefIndex(args, n, REF_BUFFER, Buffer_TableCapacity(), nullptr, false, false);
}

void F_SaveAsync(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // The result is -1 before the arguments are read, so it stands if an error in them ends the
    // call early. It also stays -1 for a save that joined an open group.
    RValue_SetReal(&result, -1);
    // "default" is the folder for a save outside a group; inside one, the group's own name takes
    // its place.
    int32_t id = BufferAsync_QueueSave(BufferArgIndex(args, 0), Arg_GetString(args, 1), Arg_GetInt32(args, 2),
                                       Arg_GetInt32(args, 3), nullptr, nullptr, 0, true, "default");
    RValue_SetReal(&result, id);
}

void F_LoadAsync(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, -1);
    // Outside a group the file is looked for as "default/" plus its name first and under the plain
    // name after that.
    int32_t id = BufferAsync_QueueLoad(BufferArgIndex(args, 0), Arg_GetString(args, 1), Arg_GetInt32(args, 2),
                                       Arg_GetInt32(args, 3), nullptr, nullptr, 0, true, "default");
    RValue_SetReal(&result, id);
}

void F_GroupBegin(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (s_group.openName) return Error_Report("only one buffer group at a time");
    const char* name = Arg_GetString(args, 0);
    // The name becomes part of a path, so a slash in it would lead into another folder. An empty
    // name passes, and the files of that group then go without a folder.
    if (std::strpbrk(name, " \t\r\n\\/")) return Error_Report("Group name should not contain whitespace or slash characters.");
    s_group.openName = String_Duplicate(name);
}

// Of the options only the account index goes back to its default; the others keep their values for
// later groups.
void CloseGroup() {
    MemoryManager_Free(s_group.openName);
    s_group.openName = nullptr;
    s_group.accountIndex = -1;
}

void F_GroupEnd(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_SetReal(&result, -1);
    if (!s_group.openName) return Error_Report("no matching buffer_group_begin");
    if (!s_group.loads && !s_group.saves) return Error_Report("no content in group to save");
    // The group is closed before the request starts, so a refused load group (whose error
    // unwinds the script) does not leave it open.
    BufferAsyncItem* loads = s_group.loads;
    BufferAsyncItem* saves = s_group.saves;
    s_group.loads = s_group.saves = nullptr;
    // Copied because CloseGroup frees the name.
    std::string name = s_group.openName;
    CloseGroup();
    int32_t id;
    if (loads) {
        id = StartLoad(loads, name.c_str(), nullptr, nullptr, 0);
    } else {
        id = MakeRequest(saves, name.c_str(), true, nullptr, nullptr, 0);
    }
    RValue_SetReal(&result, id);
}

// Stores a setting by its exact, case-sensitive name. It needs no open group. The result is 1 for
// the text options and "showdialog", and 0 for the others, known or not.
void F_GroupOption(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, 0);
    const char* option = Arg_GetString(args, 0);
    const RValue* value = &args[1];
    // A value without a string counts as empty text.
    auto text = [&]() -> std::string {
        const char* t = RValue_GetString(value);
        return t ? t : "";
    };
    struct TextOption {
        const char* name;
        std::string* field;
        bool replaceAlways;
    } texts[] = {{"subtitle", &s_group.subtitle, true},          {"slottitle", &s_group.slotTitle, true},
                 {"ps4_titleid", &s_group.ps4TitleId, false},     {"ps4_fingerprint", &s_group.ps4Fingerprint, false},
                 {"ps5_titleid", &s_group.ps5TitleId, false},     {"ps5_fingerprint", &s_group.ps5Fingerprint, false}};
    for (const TextOption& t : texts) {
        if (std::strcmp(option, t.name) != 0) continue;
        t.field->clear();
        *t.field = text();
        RValue_SetReal(&result, 1);
        return;
    }
    struct IntOption {
        const char* name;
        int32_t* field;
    } ints[] = {{"savepadindex", &s_group.savePadIndex},
                {"saveslotsize", &s_group.saveSlotSize},
                {"vita_outofspace_msg", &s_group.vitaOutOfSpace},
                {"accountindex", &s_group.accountIndex},
                {"ps_create_backup", &s_group.psCreateBackup}};
    for (const IntOption& o : ints)
        if (std::strcmp(option, o.name) == 0) return void(*o.field = RValue_ToInt32(value));
    if (std::strcmp(option, "showdialog") == 0) {
        s_group.showDialog = RValue_ToBool(value);
        return RValue_SetReal(&result, 1);
    }
    if (std::strcmp(option, "ps5_nospace_dialog") == 0) return void(s_group.ps5NoSpaceDialog = RValue_ToInt32(value) != 0);
    if (std::strcmp(option, "ps5_retrysavewhennospace") == 0)
        return void(s_group.ps5RetryWhenNoSpace = RValue_ToInt32(value) != 0);
    if (std::strcmp(option, "temprloc") == 0) {
        // Stores nothing in the group: the path is added to the list of places where saves are
        // allowed.
        LoadSave_AddAllowedPath(&LoadSave_SaveAllowList, text().c_str(), true);
        return;
    }
    g_ErrorConsole->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
}

}  // namespace

ASYNC_SAVE_LOAD_REQ_CONTEXT::ASYNC_SAVE_LOAD_REQ_CONTEXT(AsyncBuildCallback build, void* userData)
    : HTTP_REQ_CONTEXT(nullptr, 0, build, nullptr, userData, false) {}

// Only memory is freed here; the references of loads were given back when the result was built.
ASYNC_SAVE_LOAD_REQ_CONTEXT::~ASYNC_SAVE_LOAD_REQ_CONTEXT() {
    FreeItems(items);
    MemoryManager_Free(groupName);
}

bool BufferAsync_InGroup() { return s_group.openName != nullptr; }

// Takes a copy of the bytes, so the script may change or delete the buffer right after the call.
// Returns the request id, or -1 after an error or when the item waits in an open group.
int32_t BufferAsync_QueueSave(int32_t index, const char* file, int32_t offset, int32_t size, AsyncBuildCallback builder,
                              void* userData, int32_t pathContext, bool mayGroup, const char* groupName) {
    IBuffer* buffer = Admit(true, mayGroup, index);
    if (!buffer) return -1;
    const int32_t used = buffer->m_usedSize;
    // The range is fitted to the used part of the buffer. With 100 bytes used, offset 80 and size
    // 50 save the last 20; a negative size means everything from the offset on; offset 150 becomes
    // 100 and leaves size 0.
    const int32_t start = offset < 0 ? 0 : offset > used ? used : offset;
    if (size < 0 || size > used - start) size = used - start;
    BufferAsyncItem* item = NewItem(index, file, start, size, userData);
    if (size > 0) {
        item->data = static_cast<uint8_t*>(MemoryManager_Alloc(size_t(size), __FILE__, __LINE__, false));
        std::memcpy(item->data, buffer->m_data + start, size_t(size));
    }
    return Enqueue(item, true, builder, userData, pathContext, mayGroup, groupName);
}

int32_t BufferAsync_QueueLoad(int32_t index, const char* file, int32_t offset, int32_t size, AsyncBuildCallback builder,
                              void* userData, int32_t pathContext, bool mayGroup, const char* groupName) {
    IBuffer* buffer = Admit(false, mayGroup, index);
    if (!buffer) return -1;
    // Taken once the buffer is known to exist, and given back in BuildResult or when StartLoad
    // refuses the group; each load must be matched by exactly one release.
    ++buffer->m_asyncRefs;
    // Offset and size are stored as given, since the length of the file is known only once Work
    // has read it.
    BufferAsyncItem* item = NewItem(index, file, offset, size, userData);
    return Enqueue(item, false, builder, userData, pathContext, mayGroup, groupName);
}

// A bad index or a missing buffer is only logged, as the buffer may have been deleted while the
// load was under way. The count is held at 0 or above.
void BufferAsync_ReleaseRef(int32_t index) {
    if (index < 0 || index >= Buffer_TableCapacity()) {
        g_ErrorConsole->Output("Attempting to dec buffer ref count on buffer with invalid index %d\n", index);
        return;
    }
    IBuffer* buffer = Buffer_Get(index);
    if (!buffer) {
        g_ErrorConsole->Output("Attempting to dec buffer ref count on buffer that doesn't exist index: %d\n", index);
        return;
    }
    if (--buffer->m_asyncRefs < 0) {
        g_ErrorConsole->Output("Decrementing buffer ref count to less than zero\n");
        buffer->m_asyncRefs = 0;
    }
}

// Drops a group that was begun but not ended. Requests already started are not affected, since
// they own their items. The list pointers are cleared because FreeItems leaves them pointing at
// freed memory.
void BufferAsync_Reset() {
    FreeItems(s_group.loads);
    FreeItems(s_group.saves);
    s_group.loads = s_group.saves = nullptr;
    if (s_group.openName) CloseGroup();
}

// The number beside each function matches the arguments it reads: saves and loads read indices 0
// to 3, the group option 0 and 1.
void BufferAsync_RegisterFunctions() {
    Function_Add("buffer_save_async", F_SaveAsync, 4, false);
    Function_Add("buffer_load_async", F_LoadAsync, 4, false);
    Function_Add("buffer_async_group_begin", F_GroupBegin, 1, false);
    Function_Add("buffer_async_group_end", F_GroupEnd, 0, false);
    Function_Add("buffer_async_group_option", F_GroupOption, 2, false);
}
