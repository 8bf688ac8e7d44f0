// Saved games and changing to another game.
//
// A load is read whole before anything of the running game changes: the header, the rooms and
// the virtual keys go into temporaries first, and the globals and cameras (which their own
// readers apply as they read) are put back from a copy taken beforehand when a later part of
// the file turns out bad. Every count in the file is checked against the bytes left, so a
// damaged save never costs the player the game in progress.
#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Buffer_Main.h"
#include "Code_Error.h"
#include "Code_String.h"
#include "Debug_Main.h"
#include "Game_Load.h"
#include "Graphics_Support.h"
#include "IBuffer.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "Room_Save.h"
#include "Room_SaveRecord.h"
#include "Run_Command.h"
#include "Run_Game.h"
#include "Run_Process.h"
#include "Run_Room.h"
#include "Run_Step.h"
#include "Variable_Access.h"

namespace {

constexpr int32_t kSaveTag = 852;
constexpr int32_t kSaveFileStart = 131072;
constexpr int32_t kVirtualKeyBytes = 2 + 2 + 10 * 4;

struct LoadQueue {
    int32_t buffer = -1;  // the queued buffer, -1 for none
    int32_t freeAfter = -1;  // the buffer the load frees afterwards (a file's), -1 for none
} s_queue;

void Warn(const char* format, int32_t value) { Runner_ReleaseConsole()->Output(format, value); }

void LogLine(const char* text) {
    if (g_GameHeader.modernRuntime && !g_GameHeader.noDebugOutput) Debug_AddLogLine(2, "%s", text);
}

void Put(IBuffer* b, int32_t type, double n) {
    RValue v;
    RValue_InitReal(&v, n);
    b->Write(type, &v);
}
void PutText(IBuffer* b, const RefString* record) {
    RValue v;
    RValue_InitUndefined(&v);
    RValue_SetString(&v, record && record->text ? record->text : "");
    b->Write(BUFFER_STRING, &v);
    RValue_Free(&v);
}

using Reader = SaveRecordReader;

struct SavedHeader {
    int32_t room = -1, pendingRoom = kRoomNoChange, transitionKind = 0;
    int32_t score = 0, showScore = 0, showScoreSet = 0, lives = 0, showLives = 0, showHealth = 0;
    std::string captionScore, captionLives, captionHealth;
    double health = 0;
    int32_t cursorSprite = -1, stepCounter = 0, drawEnabled = 1;
};

struct SavedKey {
    int16_t flags = 0, index = 0;
    int32_t values[10] = {};
};

// Score and lives are numbers of any size while the record holds 32 bits.
int32_t Saved32(double n) {
    if (!(n == n)) return 0;
    return int32_t(std::clamp(n, double(INT32_MIN), double(INT32_MAX)));
}

void WriteState(IBuffer* b) {
    const RunCommandState& c = g_RunCommand;
    for (int32_t n : {kSaveTag, c.gameId, g_RunRoom.currentIndex, Command_GetPendingRoom(), c.transitionKind,
                      Saved32(c.score), int32_t(c.showScore), int32_t(c.showScoreSet)})
        Put(b, BUFFER_S32, n);
    PutText(b, c.captionScore);
    Put(b, BUFFER_S32, Saved32(c.lives));
    Put(b, BUFFER_S32, c.showLives);
    PutText(b, c.captionLives);
    Put(b, BUFFER_F64, c.health);
    Put(b, BUFFER_S32, c.showHealth);
    PutText(b, c.captionHealth);
    for (int32_t n : {c.cursorSprite, g_RunStep.stepCounter, int32_t(g_DrawEventEnabled)}) Put(b, BUFFER_S32, n);
    Variable_Global_Serialise(b);
    CameraManager().Serialise(b);
    std::vector<CRoom*> rooms(size_t(g_RunRoom.rooms.Length()));
    for (int32_t i = 0; i < g_RunRoom.rooms.Length(); ++i) rooms[size_t(i)] = g_RunRoom.rooms[i];
    Room_WriteSaved(b, rooms);
    // No virtual keys exist yet: the section is written empty so the layout stays whole.
    Put(b, BUFFER_S32, kSaveTag);
    Put(b, BUFFER_S32, 0);
}

bool ReadHeader(IBuffer* b, SavedHeader* h) {
    Reader r{b};
    if (r.S32() != kSaveTag || !r.ok) return false;
    r.S32();  // the game id: a save of another build of the game still loads
    h->room = r.S32();
    h->pendingRoom = r.S32();
    h->transitionKind = r.S32();
    h->score = r.S32();
    h->showScore = r.S32();
    h->showScoreSet = r.S32();
    h->captionScore = r.Text();
    h->lives = r.S32();
    h->showLives = r.S32();
    h->captionLives = r.Text();
    h->health = r.Get(BUFFER_F64);
    h->showHealth = r.S32();
    h->captionHealth = r.Text();
    h->cursorSprite = r.S32();
    h->stepCounter = r.S32();
    h->drawEnabled = r.S32();
    return r.ok;
}

bool ReadKeys(IBuffer* b, std::vector<SavedKey>* keys) {
    Reader r{b};
    if (r.S32() != kSaveTag) return false;
    const int32_t count = r.S32();
    if (!r.ok || count < 0 || int64_t(count) * kVirtualKeyBytes > int64_t(b->m_size) - b->m_position) return false;
    for (int32_t i = 0; i < count && r.ok; ++i) {
        SavedKey k;
        k.flags = int16_t(r.Get(BUFFER_S16));
        k.index = int16_t(r.Get(BUFFER_S16));
        for (int32_t& v : k.values) v = r.S32();
        keys->push_back(k);
    }
    return r.ok;
}

void SetCaption(RefString** caption, const std::string& text) {
    if (*caption) RefString_Release(*caption);
    *caption = RefString_Create(text.c_str());
}

void ApplyHeader(const SavedHeader& h) {
    RunCommandState& c = g_RunCommand;
    c.transitionKind = h.transitionKind;
    c.score = h.score;
    c.showScore = h.showScore != 0;
    c.showScoreSet = h.showScoreSet != 0;
    SetCaption(&c.captionScore, h.captionScore);
    c.lives = h.lives;
    c.showLives = h.showLives != 0;
    SetCaption(&c.captionLives, h.captionLives);
    c.health = h.health;
    c.showHealth = h.showHealth != 0;
    SetCaption(&c.captionHealth, h.captionHealth);
    c.cursorSprite = h.cursorSprite;
    g_RunStep.stepCounter = h.stepCounter;
    g_DrawEventEnabled = h.drawEnabled != 0;
    Command_SetPendingRoom(h.pendingRoom);
}

// The read rooms replace the game's: every live instance goes, the table takes the new rooms
// and the saved room becomes the current one.
void ReplaceRooms(SavedRooms* saved, int32_t currentIndex) {
    CameraManager_ForgetRoom();  // the cameras were read already; the rooms' views let go of them
    for (int32_t i = 0; i < g_RunRoom.rooms.Length(); ++i) {
        CRoom*& slot = g_RunRoom.rooms[i];
        if (!slot) continue;
        if (g_GameHeader.modernRuntime)
            for (RoomView& view : slot->views) view.camera = -1;
        CRoom_Free(slot);
        delete slot;
        slot = nullptr;
    }
    Instance_ClearIdTable();
    CollisionTree_Reset();
    g_RunRoom.current = nullptr;
    g_RunRoom.rooms.SetLength(int32_t(saved->rooms.size()));
    for (size_t i = 0; i < saved->rooms.size(); ++i) {
        g_RunRoom.rooms[int32_t(i)] = saved->rooms[i];
        saved->rooms[i] = nullptr;
    }
    Room_SetLastInstanceId(saved->lastInstanceId);
    Room_SetLastTileId(saved->lastTileId);
    CRoom* current = g_RunRoom.rooms[currentIndex];
    g_RunRoom.currentIndex = currentIndex;
    g_RunRoom.current = current;
    Run_SetCurrentRoom(currentIndex);
    CRoom_TakeInSaved(current, true);
    CollisionTree_Create();
    for (CInstance* instance : current->active) {
        instance->m_instFlags &= ~uint32_t(INSTANCE_IN_COLLISION_INDEX);
        CollisionTree_AddInstance(instance);
    }
    CollisionTree_Rebuild();
    if (g_GameHeader.modernRuntime) CameraManager_RoomStart(current);
    Room_FitWindowToViews(current);
    Room_BuildLayerLists(current);
}

// Everything is read aside; the game changes only once the whole record has read.
// The room change a save was taken in the middle of: none, the end or a restart of the game, or
// a room the game has. Anything else would send the next step outside the room table.
bool PendingRoomValid(int32_t pending) {
    return pending == kRoomNoChange || pending == kRoomEndGame || pending == kRoomRestartGame || Room_Exists(pending);
}

bool LoadState(IBuffer* b) {
    SavedHeader header;
    if (!ReadHeader(b, &header) || !PendingRoomValid(header.pendingRoom)) return false;

    // The globals and cameras apply themselves as they read: a copy taken first puts them back
    // when a later part fails.
    Buffer_Standard backup(1024, BUFFER_GROW, 1);
    Variable_Global_Serialise(&backup);
    CameraManager().Serialise(&backup);
    auto restore = [&backup] {
        backup.Seek(0, 0);
        Variable_Global_Deserialise(&backup);
        CameraManager().Deserialise(&backup);
    };
    if (!Variable_Global_Deserialise(b)) return false;
    if (!CameraManager().Deserialise(b)) {
        restore();
        return false;
    }
    SavedRooms rooms;
    std::vector<SavedKey> keys;
    const bool roomsRead = Room_ReadSaved(b, &rooms);
    const bool valid = roomsRead && ReadKeys(b, &keys) && header.room >= 0 &&
                       header.room < int32_t(rooms.rooms.size()) && rooms.rooms[size_t(header.room)];
    if (!valid) {
        restore();
        return false;
    }
    ApplyHeader(header);
    ReplaceRooms(&rooms, header.room);
    return true;
}

IBuffer* NewFileBuffer(int32_t size, int32_t* index) {
    *index = Buffer_Create(size, BUFFER_GROW, 1);
    return *index < 0 ? nullptr : Buffer_Get(*index);
}

}  // namespace

bool Game_ApplyQueuedLoad() {
    if (s_queue.buffer < 0) return false;
    const int32_t index = s_queue.buffer;
    s_queue.buffer = -1;
    bool loaded = false;
    if (IBuffer* b = Buffer_Get(index)) {
        if (b->m_position != 0) b->Seek(0, 0);
        // A damaged save is refused here with one warning; its readers' errors must not end
        // the game it failed to replace.
        const bool trapped = g_ErrorsTrapped, pending = g_ErrorPending;
        g_ErrorsTrapped = true;
        loaded = LoadState(b);
        g_ErrorsTrapped = trapped;
        g_ErrorPending = pending;
        if (!loaded) Runner_ReleaseConsole()->Output("WARNING: Game load failed, the saved game is damaged\n");
    }
    if (s_queue.freeAfter >= 0) {
        Buffer_Free(s_queue.freeAfter);
        s_queue.freeAfter = -1;
    }
    return loaded;
}

void Game_ForgetQueuedLoad() { s_queue = LoadQueue{}; }

void Game_SaveToFile(const char* name) {
    int32_t index = -1;
    IBuffer* b = NewFileBuffer(kSaveFileStart, &index);
    if (!b) return;
    WriteState(b);
    LogLine("Save game");
    char path[1024];
    LoadSave_ResolveSavePath(path, sizeof path, name);
    if (path[0]) LoadSave_WriteFile(path, b->m_data, b->m_position, 0);
    Buffer_Free(index);
}

bool Game_SaveToBuffer(int32_t buffer) {
    IBuffer* b = Buffer_Get(buffer);
    if (!b) return false;
    WriteState(b);
    LogLine("Save game");
    return true;
}

void Game_LoadFromFile(const char* name) {
    if (!name) {
        Runner_ReleaseConsole()->Output("WARNING: Game load failed, null filename passed\n");
        return;
    }
    char path[1024] = {};
    if (LoadSave_FileExists(name, 0)) LoadSave_ResolveSavePath(path, sizeof path, name);
    else LoadSave_ResolveBundlePath(path, sizeof path, name);
    int32_t size = 0;
    uint8_t* bytes = path[0] ? LoadSave_ReadWholeFile(path, &size) : nullptr;
    if (!bytes) {
        Runner_ReleaseConsole()->Output("WARNING: Game load failed, %s not found\n", path[0] ? path : name);
        return;
    }
    int32_t index = -1;
    IBuffer* b = NewFileBuffer(size > 0 ? size : 1, &index);
    if (b) {
        b->WriteBytes(bytes, size, 1);
        b->Seek(0, 0);
    }
    MemoryManager_Free(bytes);
    if (s_queue.buffer >= 0) {
        Runner_ReleaseConsole()->Output("WARNING: Load game being ignored due to load game already queued\n");
        if (b) Buffer_Free(index);
        return;
    }
    if (!b) {
        Warn("WARNING: No buffer available for %d\n", index);
        return;
    }
    s_queue.buffer = index;
    s_queue.freeAfter = index;
    LogLine("Load game");
}

bool Game_LoadFromBuffer(int32_t buffer) {
    if (s_queue.buffer >= 0) {
        Runner_ReleaseConsole()->Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    if (!Buffer_Get(buffer)) {
        Warn("WARNING: No buffer available for %d\n", buffer);
        return false;
    }
    s_queue.buffer = buffer;
    s_queue.freeAfter = -1;
    LogLine("Load game");
    return true;
}

// Stand-in for a new process: this program again in this process, through the restart loop,
// once the current run has ended.
void Game_Change(const char* workingDirectory, const char* parameters) {
    std::filesystem::path folder = std::filesystem::current_path();
    if (workingDirectory && *workingDirectory) folder /= workingDirectory;
    Runner_ReleaseConsole()->Output("Setting workingdir to %s\n", folder.c_str());
    std::error_code failed;
    std::filesystem::current_path(folder, failed);
    if (failed) {
        Runner_ReleaseConsole()->Output("Unable to start the game in %s\n", folder.c_str());
        return;
    }
    g_Win32.commandLine = parameters ? parameters : "";
    g_Win32.useArguments = false;
    g_Win32.restart = 1;
    Command_SetPendingRoom(kRoomEndGame);
}
