// Texture groups and the texture load manager. Pages of default groups come with the game data;
// pages of dynamic groups are files beside the game, read and decoded on job workers when first
// needed (or when their group is loaded) and made into GPU objects on the main thread by the
// per-frame update. The manager stands above the texture table (Graphics_Texture.h), whose records
// it reads and whose objects it makes; the table never calls it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DataChunk;
struct DataFileView;

enum TextureGroupStatus : int32_t {
    TEXGROUP_UNKNOWN = -1, TEXGROUP_UNLOADED = 0, TEXGROUP_LOADING = 1, TEXGROUP_LOADED = 2, TEXGROUP_FETCHED = 3
};

struct TextureGroup {
    std::string name, directory, extension;
    int32_t loadType = 0;  // 0 default (pages in the data file), 1 dynamic
    bool loaded = false, fetched = false, failed = false;
    std::vector<int32_t> pages;  // texture ids
    std::vector<int32_t> sprites, fonts, tilesets;
};

// Page-load states; 10 is finished (removed by the update).
enum PageLoadState : int32_t {
    PAGELOAD_NEW = 0, PAGELOAD_FIND = 1, PAGELOAD_READING = 2, PAGELOAD_START_DECODE = 3, PAGELOAD_DECODING = 4,
    PAGELOAD_FROM_FILE = 5, PAGELOAD_DECODED = 6, PAGELOAD_UPLOAD = 7, PAGELOAD_DONE = 8, PAGELOAD_CANCELLED = 9,
    PAGELOAD_FINISHED = 10, PAGELOAD_NO_RECORD = 11, PAGELOAD_NO_DATA = 12, PAGELOAD_BAD_IMAGE = 13
};

// ---- Groups ----
// Adds a group and claims its pages (a page listed by two groups belongs to the later one).
int32_t TextureGroup_Add(TextureGroup group);
int32_t TextureGroup_Count();
const TextureGroup* TextureGroup_Get(int32_t index);
// TGIN: false for a version above 1 or an entry outside the file. Pages are TXTR page numbers,
// made texture ids by TextureGroup_RemapPages once the pages exist.
bool TextureGroup_LoadChunk(const DataChunk& chunk, const DataFileView& file);
void TextureGroup_RemapPages(const std::vector<int32_t>& textureOfPage);
bool GR_TextureGroup_FindByName(const char* name, int32_t* index);
int32_t GR_TextureGroup_GetStatus(int32_t group);
void GR_TextureGroup_UpdateState(int32_t group);
// The file an external page is read from ("dir/group_3.png", "group_3.png", "texture_7.qbtex").
std::string TextureGroup_PageFileName(int32_t textureId);

// ---- The manager ----
// The frame loop's calls.
void TextureLoadManager_Create();  // the loads and groups dropped, the table cleared, the white texture made
void TextureLoadManager_Update();
void TextureLoadManager_Reset();   // every pending load dropped, the groups forgotten
// An external page's first use (GR_Texture_EnsureLoaded): loaded alone or with its dynamic group,
// at once or on the workers; true when the record has its object, or in any case with acceptPending.
bool TextureLoadManager_EnsurePage(int32_t id, bool acceptPending, bool force, bool synchronous, bool allowGroupLoad);
// What finishes loads made for higher layers (run-time sprites) each frame.
void TextureLoadManager_SetUpdateHook(void (*hook)());
// Every data-file page's GPU copy dropped, with the states of their groups brought up to date.
void GR_Texture_FlushAll();
bool TextureLoadManager_LoadGroup(int32_t group, bool prefetch, bool async);
bool TextureLoadManager_UnloadGroup(int32_t group);
void TextureLoadManager_CancelPageLoads(int32_t textureId, bool alsoGroup);
void TextureLoadManager_CancelGroupLoads(int32_t group, bool alsoPages);
// 1: pages load on first use; 0: only internal groups and forced requests do.
void TextureLoadManager_SetLoadOnDemand(bool onDemand);
bool TextureLoadManager_LoadOnDemand();
int32_t TextureLoadManager_PendingPageLoads();
int32_t TextureLoadManager_PendingGroupRequests();
// The state of the latest page load of a texture (-1: none pending).
int32_t TextureLoadManager_PageLoadState(int32_t textureId);
// At exit: every load cancelled, the running reads and decodes waited for, everything forgotten.
void TextureLoadManager_Shutdown();
// The texture debug level (texture_debug_messages); above 0 each page made from its file is logged.
void TextureLoadManager_SetDebugLevel(int32_t level);
int32_t TextureLoadManager_DebugLevel();

// Where external pages come from: a whole file (memory-manager block, freed by the manager) or
// null; the default reads the game's bundle files.
using TextureFileReader = uint8_t* (*)(const char* name, int32_t* size);
void TextureLoadManager_SetFileReader(TextureFileReader reader);
// Where reads run: the default queues them on the job workers (at once when there are none).
using TextureJobQueue = bool (*)(void (*work)(void*), void* argument);
void TextureLoadManager_SetJobQueue(TextureJobQueue queue);
// The reader and queue as set (for the image loads that share them).
uint8_t* TextureLoadManager_ReadFile(const char* name, int32_t* size);
bool TextureLoadManager_QueueJob(void (*work)(void*), void* argument);
