// A room as the run holds it, and the room record of the game data it is filled from. Rooms of
// the room table are patterns that are never played; a live room is filled from one when it is
// entered.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Hash.h"
#include "MemoryManager.h"
#include "Needs.h"

struct CInstance;
struct QBObjectBase;
struct CLayer;
struct CLayerElement;

// A placed instance's layer name, held apart while it has one: no loaded instance names one,
// and a name in place would be a third of every placed instance of the table.
class RoomLayerName {
public:
    RoomLayerName() = default;
    RoomLayerName(const RoomLayerName& other) : m_name(other.m_name ? std::make_unique<std::string>(*other.m_name) : nullptr) {}
    RoomLayerName& operator=(const RoomLayerName& other) {
        if (this != &other) m_name = other.m_name ? std::make_unique<std::string>(*other.m_name) : nullptr;
        return *this;
    }
    RoomLayerName(RoomLayerName&&) noexcept = default;
    RoomLayerName& operator=(RoomLayerName&&) noexcept = default;
    RoomLayerName& operator=(const std::string& name) {
        m_name = name.empty() ? nullptr : std::make_unique<std::string>(name);
        return *this;
    }
    bool empty() const { return !m_name; }
    const char* c_str() const { return m_name ? m_name->c_str() : ""; }

private:
    std::unique_ptr<std::string> m_name;
};

// A placed instance of the room data. The fields are laid out without gaps: a loaded table has
// thousands, written as the rooms are read.
struct RoomInstanceData {
    int32_t id = 0;
    int32_t objectIndex = 0;
    double x = 0, y = 0, depth = 0;
    RoomLayerName layer;  // the layer to join by name when no layer has an element for its id
    float xscale = 1.0f, yscale = 1.0f, imageSpeed = 1.0f;
    int32_t imageIndex = 0;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
    float angle = 0;
    int32_t creationCode = -1, preCreationCode = -1;  // code table positions, -1: none
    bool persistent = false;
};
static_assert(sizeof(RoomInstanceData) <= 80);

// Storage for records that are written whole as they are made, so it is not cleared first: a
// loaded table's placed instances are over a megabyte, which cleared storage would write twice.
// The same holds for the room tables' slots, which the vector itself empties.
template <typename T>
struct RoomRecordAllocator {
    using value_type = T;
    RoomRecordAllocator() = default;
    template <typename U>
    RoomRecordAllocator(const RoomRecordAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        void* p = MemoryManager_Alloc(n * sizeof(T), __FILE__, __LINE__, false);
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { MemoryManager_Free(p); }
    template <typename U>
    bool operator==(const RoomRecordAllocator<U>&) const { return true; }
};
using RoomInstanceList = std::vector<RoomInstanceData, RoomRecordAllocator<RoomInstanceData>>;

// A legacy tile of the room data.
struct RoomTileData {
    float x = 0, y = 0;
    int32_t background = -1, left = 0, top = 0, width = 0, height = 0;
    float depth = 0;
    int32_t id = 0;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
};
// One of the eight legacy background slots.
struct RoomBackground {
    bool visible = false, foreground = false;
    int32_t index = -1;
    float x = 0, y = 0;
    bool htiled = true, vtiled = true;
    float hspeed = 0, vspeed = 0;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
};

// One of the eight views.
struct RoomView {
    bool visible = false;
    float viewX = 0, viewY = 0, viewW = 640, viewH = 480;
    int32_t portX = 0, portY = 0, portW = 640, portH = 480;
    float angle = 0;
    int32_t borderH = 32, borderV = 32;
    int32_t speedH = -1, speedV = -1;
    int32_t object = -1;
    int32_t surface = -1;
    int32_t camera = -1;
};

constexpr int32_t ROOM_SLOT_COUNT = 8;

// A room record's eight slots of one kind, made on their first change: most slots of a room
// table are empty, and eight backgrounds and eight views a slot would be most of the table's
// memory. Until then every slot reads as the default.
template <typename Slot>
class RoomSlots {
public:
    RoomSlots() = default;
    RoomSlots(const RoomSlots& other)
        : m_slots(other.m_slots ? std::make_unique<Slots>(*other.m_slots) : nullptr) {}
    RoomSlots& operator=(const RoomSlots& other) {
        if (this != &other) m_slots = other.m_slots ? std::make_unique<Slots>(*other.m_slots) : nullptr;
        return *this;
    }
    RoomSlots(RoomSlots&&) noexcept = default;
    RoomSlots& operator=(RoomSlots&&) noexcept = default;

    const Slot& operator[](int32_t i) const { return m_slots ? (*m_slots)[size_t(i)] : Defaults()[size_t(i)]; }
    Slot& operator[](int32_t i) {
        if (!m_slots) m_slots = std::make_unique<Slots>();
        return (*m_slots)[size_t(i)];
    }
    const Slot* begin() const { return (m_slots ? *m_slots : Defaults()).data(); }
    const Slot* end() const { return begin() + ROOM_SLOT_COUNT; }

private:
    using Slots = std::array<Slot, ROOM_SLOT_COUNT>;
    static const Slots& Defaults() {
        static const Slots defaults{};
        return defaults;
    }
    std::unique_ptr<Slots> m_slots;
};

struct RoomData {
    bool exists = true;  // false: an empty slot of the room table
    std::string name;
    std::string caption;
    int32_t width = 640, height = 480;
    bool persistent = false;
    int32_t speed = 60;
    uint32_t backgroundColour = 0xC0C0C0;
    bool showBackgroundColour = true;
    bool enableViews = false, clearViewportBackground = false, clearDisplayBuffer = false;
    int32_t formatVersion = 1;
    RoomSlots<RoomBackground> backgrounds;
    RoomSlots<RoomView> views;
    bool physicsWorld = false;
    int32_t gravityX = 0, gravityY = 0;
    float pixelsToMetres = 0.1f;
    bool creationCode = false;
    int32_t creationCodeSlot = -1;  // code table position, -1: none
    RoomInstanceList instances;
    std::vector<RoomTileData> tiles;
    std::vector<std::string> layers;  // plain layers at depth 0, for rooms made without records
};

struct CRoom {
    CRoom();
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;
    // Back to the defaults; the views' surfaces stay as they were.
    void Clear();

    int32_t index = -1;
    std::string name;
    int32_t lastAddedTile = -1;
    std::string caption;  // empty: none
    int32_t speed = 30;
    int32_t width = 640, height = 480;
    bool persistent = false;
    uint32_t backgroundColour = 0xC0C0C0;
    bool showBackgroundColour = true;
    RoomBackground backgrounds[ROOM_SLOT_COUNT];
    bool enableViews = false, clearViewportBackground = false, clearDisplayBuffer = false;
    RoomView views[ROOM_SLOT_COUNT];
    bool creationCode = false;
    int32_t creationCodeSlot = -1;
    bool physicsWorld = false;
    int32_t gravityX = 0, gravityY = 0;
    float pixelsToMetres = 0;
    std::vector<CInstance*> active, inactive;
    // g_InstanceWakes when the lists were last sorted (none yet: the largest count).
    uint64_t inactiveSortedAt = UINT64_MAX;
    std::vector<int32_t> creationList;
    std::vector<RoomTileData> tiles;  // legacy tiles

    // The layers, sorted by ascending depth from first to last (the last is drawn first).
    CLayer* layersFirst = nullptr;
    CLayer* layersLast = nullptr;
    int32_t layerCount = 0;
    CHashMap<int32_t, CLayer*> layerMap{8};
    // Used through Room_ElementsById and Room_InstanceElements (Room_Layers.h).
    CHashMap<int32_t, CLayerElement*> elementMap{8};
    CLayerElement* lastElement = nullptr;  // the element the latest lookup by id found
    CHashMap<int32_t, CLayerElement*> instanceElementMap{8};
    bool elementsUnindexed = false;  // a loaded pattern whose listed elements the maps take on first use
    std::vector<uint32_t> sequenceElementIds;
    std::vector<int32_t> effectLayerIds;
};

// The cameras of views, which the camera manager makes.
#define ROOM_CAMERA_SERVICES(NEED, OBSERVER)                                               \
    NEED(int32_t, fromView, (const RoomView& view)) /* a camera for a view of the room data: its id */ \
    NEED(int32_t, clone, (int32_t camera))          /* a started room's copy of a camera, -1 none */
struct RoomCameraServices {
    ROOM_CAMERA_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
RoomCameraServices& Room_CameraServices();

void CRoom_Fill(CRoom* room, int32_t index);
// Copies of the layers and elements of another room, each layer with its id.
void Room_CopyLayersFrom(CRoom* room, const CRoom* from);
void CRoom_Free(CRoom* room);          // its instances and layers
// What a room asks of the areas above it when it goes.
#define ROOM_SERVICES(NEED, OBSERVER)                                \
    /* Physics: the room's world (if any) goes with the room. */    \
    NEED(void, physicsRelease, (CRoom * room))
struct RoomServices {
    ROOM_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
RoomServices& Room_Services();
// Removes the destroyed instances of both lists. Past kRoomTreeRemovalLimit of them the collision
// tree is dropped first and built once afterwards.
constexpr size_t kRoomTreeRemovalLimit = 250;
void CRoom_RemoveMarkedInstances(CRoom* room);
int32_t CRoom_CollisionTreeRebuilds();  // rebuilds caused by the removal so far
void CRoom_UpdateActiveLists(CRoom* room);
// The legacy backgrounds move by their speeds, once per frame.
void CRoom_ScrollBackgrounds(CRoom* room);
void CRoom_RunCreationCode(CRoom* room, QBObjectBase* self);
void CRoom_RemoveInstance(CRoom* room, CInstance* instance);  // out of its lists and layer
