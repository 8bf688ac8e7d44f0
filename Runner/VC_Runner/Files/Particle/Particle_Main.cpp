/*
 * Keeps particle types and systems in two slot tables, where an id is an index and a freed slot is
 * used again, and runs the simulation on them. A system owns emitters, and an emitter owns a
 * particle array of which the first count entries are in use. Bursts and direct requests end in
 * Particles_Create, which rolls starting values from the type; an update then ages, spawns,
 * compacts and moves the particles and runs the emitter timers. A system is tied to the room by a
 * layer element; persistent systems lose it at room end and get a new one at room start.
 */
#include "Particle_Main.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Code_Error.h"
#include "Console.h"
#include "Function_Random.h"
#include "Particle_Internal.h"
#include "Room_Class.h"
#include "Room_Layers.h"

const char* const kParticleSelfSpawnError = "Error: a particle cannot spawn another of the same type";

namespace {

// An empty pointer marks a free slot. The objects live on the heap, so pointers to them survive
// growth of the table.
std::vector<std::unique_ptr<CParticleType>> s_types;
std::vector<std::unique_ptr<CParticleSystem>> s_systems;
// Kept in step by ParticleEmitter_Create, ParticleEmitter_Destroy and ResetSystem; any other
// change to inUse would make it drift.
int32_t s_emittersInUse = 0;

// Takes the lowest free slot before growing the table: with 0, 1 and 2 taken and 1 freed, the next
// id is 1 again. Ids held elsewhere must therefore be dropped when their object is destroyed.
template <typename T>
int32_t TakeSlot(std::vector<std::unique_ptr<T>>& table) {
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i]) {
            table[i] = std::make_unique<T>();
            return int32_t(i);
        }
    table.push_back(std::make_unique<T>());
    return int32_t(table.size() - 1);
}

bool LayeredRooms() { return Particle_Services().layeredRooms(); }

}  // namespace

TOLVANE_NEEDS_TABLE(ParticleServices, Particle_Services, "Particle service", PARTICLE_SERVICES)

CRoom* Particle_CurrentRoom() { return Layer_Services().currentRoom(); }

void Particle_ConsoleLine(const char* text) {
    if (g_DebugConsole) g_DebugConsole->Output("%s\n", text);
}

int32_t Particle_Trunc(double value) {
    // Only NaN differs from itself. This has to come first, because NaN would fail both range
    // tests and reach the cast.
    if (!(value == value)) return 0;
    // Converting a double outside the int32 range is undefined, so both ends are cut off
    // beforehand: 3e9 gives 2147483647, and -2.7 simply gives -2.
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// ---- Types ---------------------------------------------------------------------------------

int32_t ParticleType_Create() { return TakeSlot(s_types); }

// Null for ids out of range and for freed slots. The pointer stays good through
// ParticleType_Clear, which resets the type in place, but not through a destroy.
CParticleType* ParticleType_Get(int32_t id) {
    return id >= 0 && size_t(id) < s_types.size() ? s_types[size_t(id)].get() : nullptr;
}
bool ParticleType_Exists(int32_t id) { return ParticleType_Get(id) != nullptr; }
// The table size, freed slots included, so a loop up to it must check that each id exists.
int32_t ParticleType_Count() { return int32_t(s_types.size()); }

void ParticleType_Clear(int32_t id) {
    CParticleType* t = ParticleType_Get(id);
    if (!t) return;
    // Additive blending and the range-only colour parameters survive a clear.
    const bool additive = t->additive;
    // Copied out before the assignment below wipes the whole type.
    int32_t upper[3] = {t->colour[3], t->colour[4], t->colour[5]};
    *t = CParticleType{};
    t->additive = additive;
    std::copy(upper, upper + 3, t->colour + 3);
}

void ParticleType_Destroy(int32_t id) {
    if (!ParticleType_Exists(id)) return;
    s_types[size_t(id)].reset();
}

void ParticleType_FreeAll() {
    s_types.clear();
    // The effects hold ids into the table just emptied; without this they would tune types that
    // are gone.
    Effect_ForgetTypes();
}

// ---- Systems -------------------------------------------------------------------------------

CParticleSystem* ParticleSystem_Get(int32_t id) {
    return id >= 0 && size_t(id) < s_systems.size() ? s_systems[size_t(id)].get() : nullptr;
}
bool ParticleSystem_Exists(int32_t id) { return ParticleSystem_Get(id) != nullptr; }
int32_t ParticleSystem_Count() { return int32_t(s_systems.size()); }

namespace {

// Finds the element and, if asked, its layer. The layer is nulled first so that an early return
// leaves no stale pointer. Since an element of another kind also gives null, callers test the
// element before using its layer.
CLayerParticleElement* ElementOf(CRoom* room, int32_t elementId, CLayer** layer) {
    if (layer) *layer = nullptr;
    if (!room || elementId < 0) return nullptr;
    CLayerElement* e = LayerElement_FindById(room, elementId, layer);
    if (!e || e->kind != LAYER_ELEMENT_PARTICLE_SYSTEM) return nullptr;
    return static_cast<CLayerParticleElement*>(e);
}

// The element is not linked to a layer yet: the caller must add it to one or destroy it.
CLayerParticleElement* NewElement(int32_t system) {
    auto* e = static_cast<CLayerParticleElement*>(LayerElement_NewParticleSystem());
    if (e) e->systemIndex = system;
    return e;
}

void DestroyElement(int32_t elementId) {
    // A negative id means the system has no element, so callers need not check before calling.
    CRoom* room = Particle_CurrentRoom();
    if (room && elementId >= 0) LayerElement_Destroy(room, elementId, true, false);
}

// A new element for the system at a depth of the current room; -1 when there is no room.
int32_t AddAtDepth(int32_t system, float depth) {
    CRoom* room = Particle_CurrentRoom();
    if (!room) return -1;
    CLayerParticleElement* e = NewElement(system);
    if (!e) return -1;
    const int32_t id = Layer_AddElementAtDepth(room, Layer_DepthOf(depth), e, true, true);
    // Linking failed, so no layer owns the element and it has to be destroyed here.
    if (id < 0) LayerElement_Destroy(room, e->id, true, false);
    return id;
}

// Returns a system to its defaults but keeps its element and persistence, which tie it to the
// room. The emitters go with the assignment, so those in use are taken off the global count first.
void ResetSystem(CParticleSystem* ps) {
    for (auto& em : ps->emitters)
        if (em && em->inUse) --s_emittersInUse;
    const int32_t element = ps->element;
    const bool persistent = ps->persistent;
    *ps = CParticleSystem{};
    ps->element = element;
    ps->persistent = persistent;
}

// Makes the system and completes the link in both directions: the system stores the element id,
// and the element gets the system's index.
int32_t Alloc(int32_t layerId, bool persistent, int32_t element) {
    const int32_t id = TakeSlot(s_systems);
    CParticleSystem* ps = s_systems[size_t(id)].get();
    ps->persistent = persistent;
    ps->element = element;
    CLayer* layer = nullptr;
    if (CLayerParticleElement* e = ElementOf(Particle_CurrentRoom(), element, &layer)) {
        e->systemIndex = id;
        // Only a system created for a given layer takes over that layer's depth; with layerId -1
        // it keeps the default depth.
        if (layerId != -1 && layer) ps->depth = float(layer->depth);
    }
    return id;
}

}  // namespace

int32_t ParticleSystem_CreateOnLayer(int32_t layerId, bool persistent) {
    if (!LayeredRooms()) return -1;
    CRoom* current = Particle_CurrentRoom();
    if (!current) return -1;
    // The system has no id yet, because the slot is taken only once the element is linked. Alloc
    // fills in the index, and a failure before that uses up no slot.
    CLayerParticleElement* e = NewElement(-1);
    if (!e) return -1;
    int32_t elementId = -1;
    if (layerId == -1) {
        elementId = Layer_AddElementAtDepth(current, 0, e, true, true);
    } else {
        CRoom* target = Layer_GetTargetRoom(current);
        CLayer* layer = target ? Layer_FindById(target, layerId) : nullptr;
        if (!layer) {
            LayerElement_Destroy(current, e->id, false, false);
            return -1;
        }
        if (target == current) {
            elementId = Layer_AddElement(current, layer, e, true);
            if (elementId < 0) {
                LayerElement_Destroy(current, e->id, true, false);
                return -1;
            }
        } else {
            // The layer belongs to a room other than the current one. The element still goes into
            // the current room, at depth 0.
            elementId = Layer_AddElementAtDepth(current, 0, e, true, true);
        }
    }
    if (elementId < 0) return -1;
    return Alloc(layerId, persistent, elementId);
}

// With an element given, as Particle_RoomStart does for a room's own elements, the system attaches
// to it and the layer argument is ignored. Otherwise a new element is made. The asset is applied
// last because it needs the finished system.
int32_t ParticleSystem_Create(int32_t asset, int32_t layerId, bool persistent, int32_t element) {
    const int32_t id =
        element >= 0 ? Alloc(-1, persistent, element) : ParticleSystem_CreateOnLayer(layerId, persistent);
    if (id >= 0 && asset >= 0) ParticleSystem_ApplyAsset(id, asset);
    return id;
}

// Without replace the system stays where it is. With it the system also returns to depth 0, by way
// of a new element.
void ParticleSystem_Clear(int32_t id, bool replace) {
    CParticleSystem* ps = ParticleSystem_Get(id);
    if (!ps) return;
    ResetSystem(ps);
    if (!replace) return;
    CLayer* layer = nullptr;
    CLayerParticleElement* e = ElementOf(Particle_CurrentRoom(), ps->element, &layer);
    // Already on a layer of depth 0, so the element can stay.
    if (e && layer && layer->depth == 0) return;
    DestroyElement(ps->element);
    ps->element = AddAtDepth(id, 0);
}

void ParticleSystem_Destroy(int32_t id) {
    CParticleSystem* ps = ParticleSystem_Get(id);
    if (!ps) return;
    // ResetSystem keeps the element id, which is still needed below to remove the element.
    ResetSystem(ps);
    if (ps->element >= 0) {
        // The element may hold another system by now (an asset element the room gave back).
        CLayerParticleElement* e = ElementOf(Particle_CurrentRoom(), ps->element, nullptr);
        if (e && e->systemIndex == id) DestroyElement(ps->element);
    }
    s_systems[size_t(id)].reset();
    // From here on the id may be given to a new system, so the effects must not remember it.
    Effect_ForgetSystem(id);
}

// Leaves the layer elements alone and empties only the table, so ids start from 0 again.
void ParticleSystem_FreeAll() {
    for (auto& ps : s_systems)
        if (ps) ResetSystem(ps.get());
    s_systems.clear();
    s_emittersInUse = 0;
}

void ParticleSystem_SetMatrix(int32_t id, const float matrix[16]) {
    // Reads sixteen floats. Elements 0, 1, 4 and 5 act as the linear part and 12 and 13 as the
    // offset when particles are emitted in global space.
    if (CParticleSystem* ps = ParticleSystem_Get(id)) std::memcpy(ps->matrix, matrix, sizeof ps->matrix);
}

// Stores the new depth and queues the change; the element itself is moved by
// ParticleSystem_ReplaceForDepth.
void ParticleSystem_SetDepth(int32_t id, float depth) {
    CParticleSystem* ps = ParticleSystem_Get(id);
    if (!ps) return;
    ps->depth = depth;
    Particle_Services().queueDepthChange(id);
}

// Moves the system by dropping its element and adding a new one at the stored depth, so the
// element id changes.
void ParticleSystem_ReplaceForDepth(int32_t id) {
    CParticleSystem* ps = ParticleSystem_Get(id);
    if (!ps) return;
    DestroyElement(ps->element);
    ps->element = AddAtDepth(id, ps->depth);
}

void ParticleSystem_SetLayer(int32_t id, int32_t layerId) {
    CParticleSystem* ps = ParticleSystem_Get(id);
    CRoom* current = Particle_CurrentRoom();
    if (!ps || !current) return;
    DestroyElement(ps->element);
    CRoom* target = Layer_GetTargetRoom(current);
    CLayer* layer = target ? Layer_FindById(target, layerId) : nullptr;
    // A layer of another room detaches the system from drawing until it is moved again.
    if (!layer || target != current) return;
    CLayerParticleElement* e = NewElement(id);
    if (!e) return;
    const int32_t linked = Layer_AddElement(current, layer, e, true);
    // The layer refused the element. Setting -1 makes the last line of the method fall back to the
    // stored depth, so the system still gets a place in the room.
    if (linked < 0) {
        LayerElement_Destroy(current, e->id, true, false);
        ps->element = -1;
    } else {
        ps->element = linked;
        ps->depth = float(layer->depth);
    }
    if (ps->element == -1) ps->element = AddAtDepth(id, ps->depth);
}

// Gives -1 when the system does not exist or its element is not found on a layer of the current
// room.
int32_t ParticleSystem_GetLayer(int32_t id) {
    CParticleSystem* ps = ParticleSystem_Get(id);
    if (!ps) return -1;
    CLayer* layer = nullptr;
    return ElementOf(Particle_CurrentRoom(), ps->element, &layer) && layer ? layer->id : -1;
}

void ParticleSystem_ClearParticles(int32_t id) {
    CParticleSystem* ps = ParticleSystem_Get(id);
    if (!ps) return;
    for (auto& em : ps->emitters) {
        if (!em) continue;
        // Clearing alone would keep the memory, so the array is shrunk as well. The emitters keep
        // their settings and go on emitting.
        em->particles.clear();
        em->particles.shrink_to_fit();
        em->count = 0;
    }
}

int32_t ParticleSystem_ParticleCount(int32_t id) {
    CParticleSystem* ps = ParticleSystem_Get(id);
    if (!ps) return 0;
    int32_t n = 0;
    for (auto& em : ps->emitters)
        if (em) n += em->count;
    return n;
}

// ---- Emitters ------------------------------------------------------------------------------

namespace {

void ApplyEmitterDefaults(CParticleEmitter* em) {
    // The particles are moved out and back around the reset, so clearing an emitter restores its
    // settings without killing what it has emitted.
    std::vector<CParticle> particles = std::move(em->particles);
    const int32_t count = em->count;
    *em = CParticleEmitter{};
    em->particles = std::move(particles);
    em->count = count;
    em->inUse = true;
}

}  // namespace

int32_t ParticleEmitter_Create(int32_t system) {
    CParticleSystem* ps = ParticleSystem_Get(system);
    if (!ps) return -1;
    // A draining emitter is passed over as well: it still holds particles, which a new owner would
    // otherwise inherit.
    size_t slot = 0;
    while (slot < ps->emitters.size() && (ps->emitters[slot]->inUse || ps->emitters[slot]->draining)) ++slot;
    if (slot == ps->emitters.size()) ps->emitters.push_back(std::make_unique<CParticleEmitter>());
    ApplyEmitterDefaults(ps->emitters[slot].get());
    ++s_emittersInUse;
    return int32_t(slot);
}

// Also returns destroyed emitters, unlike ParticleEmitter_Get. The update and Particles_Create
// rely on this so that particles of a draining emitter can still age and spawn.
CParticleEmitter* ParticleEmitter_Slot(int32_t system, int32_t emitter) {
    CParticleSystem* ps = ParticleSystem_Get(system);
    if (!ps || emitter < 0 || size_t(emitter) >= ps->emitters.size()) return nullptr;
    return ps->emitters[size_t(emitter)].get();
}

CParticleEmitter* ParticleEmitter_Get(int32_t system, int32_t emitter) {
    CParticleEmitter* em = ParticleEmitter_Slot(system, emitter);
    return em && em->inUse ? em : nullptr;
}

bool ParticleEmitter_Exists(int32_t system, int32_t emitter) { return ParticleEmitter_Get(system, emitter); }
int32_t ParticleEmitter_InUseCount() { return s_emittersInUse; }

void ParticleEmitter_Clear(int32_t system, int32_t emitter) {
    if (CParticleEmitter* em = ParticleEmitter_Get(system, emitter)) ApplyEmitterDefaults(em);
}

// The emitter stops emitting but its particles live on. RunTimers clears draining once the count
// is 0, and only then can the slot be taken again.
void ParticleEmitter_Destroy(int32_t system, int32_t emitter) {
    CParticleEmitter* em = ParticleEmitter_Get(system, emitter);
    if (!em) return;
    em->inUse = false;
    em->draining = true;
    --s_emittersInUse;
}

void ParticleEmitter_DestroyAll(int32_t system) {
    CParticleSystem* ps = ParticleSystem_Get(system);
    if (!ps) return;
    // The test comes before the decrement, so the unsigned index stops after 0 without wrapping in
    // the body. Slots are kept, so the remaining indices do not shift.
    for (size_t i = ps->emitters.size(); i-- > 0;) ParticleEmitter_Destroy(system, int32_t(i));
}

void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution) {
    CParticleEmitter* em = ParticleEmitter_Get(system, emitter);
    if (!em) return;
    em->xmin = xmin, em->xmax = xmax, em->ymin = ymin, em->ymax = ymax;
    em->shape = shape;
    em->distribution = distribution;
}

// A whole number of frames in lo..hi-1, or any time in [lo, hi) for seconds. A range below one
// frame adds nothing and draws nothing: a draw below 0 would be no draw at all.
double Particle_RollTime(double min, double max, int32_t unit) {
    // The bounds may come in either order.
    const double lo = std::min(min, max), hi = std::max(min, max);
    if (hi == lo) return lo;
    if (unit == PTIME_FRAMES) {
        // A range of 5 to 8 frames has a span of 3 and gives 5, 6 or 7. From 2 to 2.5 the span
        // truncates to 0 and the result is 2.
        const int32_t span = Particle_Trunc(hi - lo);
        return span > 0 ? lo + double(Random_Int(span)) : lo;
    }
    return lo + Random_Real(hi - lo);
}

void ParticleEmitter_SetDelay(int32_t system, int32_t emitter, double min, double max, int32_t unit) {
    CParticleEmitter* em = ParticleEmitter_Get(system, emitter);
    if (!em) return;
    em->delay_min = min, em->delay_max = max, em->delay_unit = unit;
    // Rolled at once, so the countdown restarts with each call. A delay of 0 leaves nothing to
    // wait for, and RunTimers goes straight to the interval.
    em->delayRemaining = Particle_RollTime(min, max, unit);
}

void ParticleEmitter_SetInterval(int32_t system, int32_t emitter, double min, double max, int32_t unit) {
    CParticleEmitter* em = ParticleEmitter_Get(system, emitter);
    if (!em) return;
    em->interval_min = min, em->interval_max = max, em->interval_unit = unit;
    // This first wait is rolled here; later ones are rolled by RunTimers after each burst.
    em->intervalRemaining = Particle_RollTime(min, max, unit);
}

void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, float number) {
    if (!ParticleSystem_Exists(system)) {
        Particle_ConsoleLine("part_emitter_stream :: particle system does not exist!");
        return;
    }
    // Looks the emitter up by slot, so the message appears only for an index that was never
    // created in this system.
    CParticleEmitter* em = ParticleEmitter_Slot(system, emitter);
    if (!em) {
        Particle_ConsoleLine("part_emitter_stream :: specified emitter does not exist");
        return;
    }
    em->type = type;
    em->number = number;
}

// ---- Lifetime hooks ------------------------------------------------------------------------

void Particle_Init() {
    // Systems and types go first, then Effect_Reset, which merely forgets the ids that pointed at
    // them.
    ParticleSystem_FreeAll();
    ParticleType_FreeAll();
    Effect_Reset();
    Particle_ResetLayerState();
    ParticleAssets_InstallReaders();
}

void Particle_FreeAll() {
    ParticleSystem_FreeAll();
    ParticleType_FreeAll();
    Effect_Reset();
    Particle_ResetLayerState();
    // Beyond what Particle_Init clears, this also frees the assets and the shape textures.
    ParticleAssets_FreeAll();
    Particle_FreeShapeTextures();
}

// ---- Rooms ---------------------------------------------------------------------------------

namespace {

// Indexed by system id and valid only between Particle_RoomEnd and Particle_RoomStart.
std::vector<std::string> s_savedLayerNames;
// A separate flag, because an empty string could be a layer's real name.
std::vector<bool> s_savedHasName;

}  // namespace

void Particle_ResetLayerState() {
    s_savedLayerNames.clear();
    s_savedHasName.clear();
}

// Destroys the non-persistent systems and detaches the persistent ones, noting the name of the
// layer each was on so that Particle_RoomStart can find its counterpart in the next room.
void Particle_RoomEnd() {
    CRoom* room = Particle_CurrentRoom();
    // Sized to the table so that index i fits; ids without an entry to save keep an empty name and
    // false.
    s_savedLayerNames.assign(s_systems.size(), std::string());
    s_savedHasName.assign(s_systems.size(), false);
    for (size_t i = 0; i < s_systems.size(); ++i) {
        CParticleSystem* ps = s_systems[i].get();
        if (!ps) continue;
        CLayer* layer = nullptr;
        CLayerParticleElement* e = ElementOf(room, ps->element, &layer);
        if (!ps->persistent) {
            // A room's own element stays with the room; only the system goes.
            if (e && layer && !layer->dynamic) {
                // With the link cut on both sides, ParticleSystem_Destroy leaves the element
                // alone, and Particle_RoomStart can later give it a new system from its asset.
                e->systemIndex = -1;
                ps->element = -1;
            }
            ParticleSystem_Destroy(int32_t(i));
            continue;
        }
        if (e) DestroyElement(ps->element);
        ps->element = -1;
        // Names of dynamic layers are not saved; such a system is placed by its depth in the next
        // room.
        if (layer && layer->name && !layer->dynamic) {
            s_savedLayerNames[i] = layer->name;
            s_savedHasName[i] = true;
        }
    }
}

void Particle_RoomStart() {
    CRoom* room = Particle_CurrentRoom();
    if (room) {
        for (size_t i = 0; i < s_systems.size(); ++i) {
            CParticleSystem* ps = s_systems[i].get();
            // Only systems that lack an element need one. Those which already have a place in this
            // room are left as they are.
            if (!ps || ps->element != -1) continue;
            CLayerParticleElement* e = NewElement(int32_t(i));
            if (!e) continue;
            int32_t linked = -1;
            // Systems created after the names were saved may have ids beyond the end of the
            // arrays, hence the size check.
            if (i < s_savedHasName.size() && s_savedHasName[i]) {
                const char* name = s_savedLayerNames[i].c_str();
                CLayer* layer = Layer_FindByName(room, name);
                // The new room has no layer of that name, so one is made at the system's own
                // depth.
                if (!layer) layer = Layer_Create(room, Layer_DepthOf(ps->depth), name);
                if (layer) linked = Layer_AddElement(room, layer, e, true);
            }
            // Reached without a saved name, and also when adding to the named layer failed.
            if (linked < 0) linked = Layer_AddElementAtDepth(room, Layer_DepthOf(ps->depth), e, true, true);
            ps->element = linked;
            if (linked < 0) LayerElement_Destroy(room, e->id, true, false);
        }
        // The room's own particle elements that name an asset get their (non-persistent) systems.
        if (LayeredRooms())
            for (CLayer* layer = room->layersFirst; layer; layer = layer->next)
                for (CLayerElement* el = layer->elementsFirst; el; el = el->next) {
                    if (el->kind != LAYER_ELEMENT_PARTICLE_SYSTEM) continue;
                    auto* pe = static_cast<CLayerParticleElement*>(el);
                    // Skips elements that already have a system, among them those linked to
                    // persistent systems in the loop above.
                    if (pe->systemIndex >= 0 || !ParticleSystemAsset_Exists(pe->assetIndex)) continue;
                    ParticleSystem_Create(pe->assetIndex, layer->id, false, pe->id);
                }
    }
    // The names were meant for this one room change; left in place they could match an unrelated
    // system that took the same id.
    Particle_ResetLayerState();
}

// ---- Emission ------------------------------------------------------------------------------

float Particle_RandomInRange(float a, float b, int32_t distribution) {
    const float r = b - a;
    // An empty or reversed range gives its first bound and uses no random number, so callers must
    // pass the bounds in order.
    if (r <= 0) return a;
    if (distribution != 1 && distribution != 2) return float(double(a) + Random_Real(1) * double(r));
    float x = 0;
    for (;;) {
        // Draws x in [-3, 3) and keeps it with probability exp(-x*x/2), which yields a bell curve.
        // About 1 is accepted near 0 and about 0.01 at the ends, so the loop may run several
        // times.
        x = float((Random_Real(1) - 0.5) * 6.0);
        const double p = std::exp(-double(x) * double(x) * 0.5);
        const double u = Random_Real(1);
        if (p > u) break;
    }
    // Shifts x into 0..6. Distribution 1 puts the peak in the middle: on 0..60, x = 0 gives 30.
    // Distribution 2 moves the negative half to the top, so both ends are crowded: x = 0.5 gives 5
    // and x = -0.5 gives 55.
    if (distribution == 1)
        x += 3;
    else if (x < 0)
        x += 6;
    return a + x * 0.16666667f * r;
}

namespace {

// One request never makes more particles than this: a hostile number in a data file or a script
// must not ask for gigabytes.
constexpr int32_t kMaxParticlesPerCall = 100000;

void EnsureRoom(CParticleEmitter* em, int32_t n) {
    if (n <= 0) return;
    const int64_t needed = int64_t(em->count) + n;
    // Grows with 100 spare entries, so single emissions do not resize each time: an empty emitter
    // asked for one particle gets 101. Resizing may move the array, so references to its particles
    // must not be held across this call. The 64-bit sum cannot overflow.
    if (needed >= int64_t(em->particles.size())) em->particles.resize(size_t(needed + 100));
}

float RangeDraw(float lo, float hi) {
    const float r = hi - lo;
    // Same uniform draw as distribution 0, with bounds that must also be in order.
    return r <= 0 ? lo : float(double(lo) + Random_Real(1) * double(r));
}

}  // namespace

// Turns the requested number into a whole count, maps the region through the system's matrix if
// needed, then draws points until that many are accepted by the shape.
void ParticleEmitter_EmitInRegion(int32_t system, int32_t emitter, float x, float y, float width, float height,
                                  int32_t shape, int32_t distribution, int32_t type, float number) {
    CParticleSystem* ps = ParticleSystem_Get(system);
    CParticleEmitter* em = ParticleEmitter_Slot(system, emitter);
    if (!ps || !em) return;
    double n = number;
    // A relative number scales with the area: 50 in a region of 200 by 100 makes 200 * 100 * 50 *
    // 0.00003 = 30 particles.
    if (em->relative) n = double(width) * double(height) * double(number) * 0.00003;
    if (!(n == n)) return;
    if (n < 0) {
        // One particle with probability 1/|trunc(n)|; a number in (-1, 0) counts as -1, so no
        // draw below 1 is asked for.
        const int64_t m = std::min<int64_t>(std::llabs(int64_t(std::max(n, -2147483647.0))), 2147483647);
        // For -4, m is 4 and one draw in four continues. For -1 the draw can only be 0, so one
        // particle is always made.
        if (m > 1 ? Random_Int(int32_t(m)) != 0 : (m == 1 && Random_Int(1) != 0)) return;
        n = 1;
    }
    int64_t whole = int64_t(std::min(n, 2147483647.0));
    const double frac = n - double(whole);
    // The fraction is the chance of one more: 2.3 makes two particles, and a third in 30 percent
    // of calls. Whole numbers use no draw.
    if (frac > 0 && frac >= Random_Real(1)) ++whole;
    if (whole == 0) return;
    whole = std::min<int64_t>(whole, kMaxParticlesPerCall);
    // Makes space for the whole batch now, since the loop below creates particles one at a time.
    EnsureRoom(em, int32_t(whole));

    float p0x = x, p0y = y, ax = width, ay = 0, bx = 0, by = height;
    // The corner takes the full transform, the two edges only the linear part, since an edge has a
    // direction but no position. Points are then corner + u * a + v * b, which also covers rotated
    // and sheared regions.
    if (ps->globalSpace) {
        const float* m = ps->matrix;
        const float X = x + ps->x, Y = y + ps->y;
        p0x = X * m[0] + Y * m[4] + m[12];
        p0y = X * m[1] + Y * m[5] + m[13];
        ax = m[0] * width, ay = m[1] * width;
        bx = m[4] * height, by = m[5] * height;
    }
    for (int64_t i = 0; i < whole;) {
        float u = Particle_RandomInRange(0, 1, distribution);
        float v = Particle_RandomInRange(0, 1, distribution);
        // With both coordinates crowding the ends, the points would gather in the corners.
        // Redrawing one of them evenly spreads the points along the edges. On the line shape v is
        // replaced by u, so there is nothing to spread.
        if (distribution == 2 && shape != 3) {
            if (Random_Real(1) < 0.5)
                u = float(Random_Real(1));
            else
                v = float(Random_Real(1));
        }
        bool accept = true;
        switch (shape) {
        // The ellipse that touches the region's sides: u = v = 0.1 gives 0.16 + 0.16 = 0.32, above
        // 0.25, and is rejected.
        case 1: accept = (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) <= 0.25f; break;
        case 2: accept = std::fabs(u - 0.5f) + std::fabs(v - 0.5f) <= 0.5f; break;
        case 3: v = u; break;
        default: break;
        }
        // A rejected point does not advance i, so the shape does not reduce the number of
        // particles.
        if (!accept) continue;
        Particles_Create(system, emitter, p0x + u * ax + v * bx, p0y + u * ay + v * by, type, 1, false, 0);
        ++i;
    }
}

void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, float number) {
    // Only emitters in use may burst. RunTimers also calls this for draining ones, and this check
    // is what keeps them silent.
    CParticleEmitter* em = ParticleEmitter_Get(system, emitter);
    if (!em || !em->enabled) return;
    ParticleEmitter_EmitInRegion(system, emitter, em->xmin, em->ymin, em->xmax - em->xmin, em->ymax - em->ymin,
                                 em->shape, em->distribution, type, number);
}

int32_t Particle_MergeColour(int32_t a, int32_t b, double t) {
    const float ft = float(t), rest = 1 - ft;
    int32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        // Mixing 0 and 200 with t = 0.25 gives 50. A t outside 0..1 can leave the byte range, so
        // the result is clamped before it is shifted into place.
        const int32_t c = int32_t(std::nearbyint(ca * rest + cb * ft));
        out |= std::clamp(c, 0, 255) << shift;
    }
    return out;
}

namespace {

int32_t HsvColour(int32_t h, int32_t s, int32_t v) {
    // Hue, saturation and value all come as 0..255. Hue 255 becomes 360 degrees, which the fmod
    // below folds back to 0, the same red as hue 0.
    const double hue = double(std::clamp(h, 0, 255)) * 360.0 / 255.0, sat = std::clamp(s, 0, 255) / 255.0,
                 val = std::clamp(v, 0, 255) / 255.0;
    // Hue 85 is 120 degrees, so hp is 2 and x is 0: the third branch sets green alone.
    const double c = val * sat, hp = std::fmod(hue / 60.0, 6.0), x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    const double m = val - c;
    auto byte = [&](double f) { return std::clamp(int32_t(std::lround((f + m) * 255)), 0, 255); };
    return byte(b) << 16 | byte(g) << 8 | byte(r);
}

int32_t ChannelDraw(int32_t lo, int32_t hi) {
    // Truncation makes the upper bound all but unreachable: 0 to 255 gives practically 0 to 254.
    // Equal bounds return that value.
    return Particle_Trunc(Particle_RandomInRange(float(lo), float(hi), 0));
}

void ComputeColour(CParticle& p, const CParticleType& t) {
    const int32_t* c = t.colour;
    // After the first step only the two fading modes set a colour. In the other modes the particle
    // keeps the colour it was born with, whether rolled or passed in by the caller.
    if (p.age > 0 && p.life > 0) {
        if (t.colourMode == PCOL_TWO) {
            p.colour = Particle_MergeColour(c[0], c[1], std::min(1.0, double(p.age) / p.life));
        } else if (t.colourMode == PCOL_THREE) {
            // k runs from 0 to 2 over the life: at age 15 of 20 it is 1.5, halfway between the
            // second and third colours.
            const double k = std::min(2.0, 2.0 * p.age / p.life);
            p.colour = k < 1 ? Particle_MergeColour(c[0], c[1], k) : Particle_MergeColour(c[1], c[2], k - 1);
        }
        return;
    }
    switch (t.colourMode) {
    case PCOL_ONE:
    case PCOL_TWO:
    case PCOL_THREE: p.colour = c[0]; break;
    case PCOL_RGB: {
        const int32_t r = ChannelDraw(c[0], c[1]), g = ChannelDraw(c[2], c[3]), b = ChannelDraw(c[4], c[5]);
        p.colour = (b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF);
        break;
    }
    case PCOL_HSV: {
        const int32_t h = ChannelDraw(c[0], c[1]), s = ChannelDraw(c[2], c[3]), v = ChannelDraw(c[4], c[5]);
        p.colour = HsvColour(h, s, v);
        break;
    }
    case PCOL_MIX: p.colour = Particle_MergeColour(c[0], c[1], Random_Real(1)); break;
    default: break;
    }
}

}  // namespace

// Appends particles with starting values rolled from the type. The random draws happen in a fixed
// order, so reordering them changes what a given random seed produces.
void Particles_Create(int32_t system, int32_t emitter, float x, float y, int32_t type, int32_t count, bool override,
                      int32_t colour) {
    CParticleSystem* ps = ParticleSystem_Get(system);
    CParticleEmitter* em = ParticleEmitter_Slot(system, emitter);
    if (!ps || !em) return;
    count = std::min(count, kMaxParticlesPerCall);
    // The space is made before the loop, so the reference p below is never invalidated while it is
    // being filled.
    EnsureRoom(em, count);
    if (count <= 0) return;
    const CParticleType* t = ParticleType_Get(type);
    if (!t) return;
    for (int32_t i = 0; i < count; ++i) {
        CParticle& p = em->particles[size_t(em->count)];
        p = CParticle{};
        p.x = p.xprevious = x;
        p.y = p.yprevious = y;
        p.alive = true;
        p.type = type;
        p.speed = RangeDraw(t->speed_min, t->speed_max);
        p.direction = RangeDraw(t->dir_min, t->dir_max);
        p.angle = RangeDraw(t->ang_min, t->ang_max);
        p.life = Particle_Trunc(RangeDraw(float(t->life_min), float(t->life_max)));
        p.age = 0;
        ComputeColour(p, *t);
        p.alpha = t->alpha1;
        // One draw serves both axes, so width and height sit at the same point of their ranges and
        // the proportions hold.
        const double s = Random_Real(1);
        p.xsize = float(t->size_xmin + (t->size_xmax - t->size_xmin) * s);
        p.ysize = float(t->size_ymin + (t->size_ymax - t->size_ymin) * s);
        p.imageStart = t->random ? int32_t(Random_Int(10000)) : t->frame;
        p.image = float(p.imageStart);
        // In global space the matrix's rotation is added, in degrees, so that particles fly along
        // with the turned system.
        if (ps->globalSpace) p.direction += float(std::atan2(ps->matrix[4], ps->matrix[0]) * 57.29578);
        // Shifts the wiggle phase, so particles born together do not sway in unison.
        p.seed = int32_t(Random_Int(100000));
        // Comes after ComputeColour, which would overwrite it. In the two fading modes the
        // override lasts only until the next step.
        if (override) p.colour = colour;
        ++em->count;
    }
}

// Particles need an emitter to live in, so the first one in use and enabled is borrowed. Disabled
// ones are passed over because the update skips them and their particles would stand still.
void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t count, bool override,
                                    int32_t colour) {
    CParticleSystem* ps = ParticleSystem_Get(system);
    if (!ps) return Particle_ConsoleLine("part_particles_create :: particle system does not exist!");
    if (!ParticleType_Exists(type)) return Particle_ConsoleLine("part_particles_create :: particle type does not exist!");
    int32_t emitter = -1;
    for (size_t i = 0; i < ps->emitters.size() && emitter < 0; ++i)
        if (ps->emitters[i]->inUse && ps->emitters[i]->enabled) emitter = int32_t(i);
    if (emitter < 0) emitter = ParticleEmitter_Create(system);
    Particles_Create(system, emitter, x, y, type, count, override, colour);
}

// ---- Update --------------------------------------------------------------------------------

namespace {

// A spawn count: a negative n spawns one particle with probability 1/|n|.
int32_t SpawnCount(int32_t n) {
    if (n >= 0) return n;
    // For -4 the product lies in [0, 4) and truncates to 0 a quarter of the time; for -1 it always
    // does.
    return Particle_Trunc(Random_Real(1) * std::fabs(double(n))) == 0 ? 1 : 0;
}

// The ageing pass; false when a particle asked to spawn its own type every step.
bool AgeAndSpawn(int32_t system, int32_t emitter) {
    bool selfSpawn = false;
    // The emitter record stays put; only its particle list may move when spawns grow it.
    CParticleEmitter* em = ParticleEmitter_Slot(system, emitter);
    int32_t lastType = -1;
    const CParticleType* t = nullptr;
    // The count is read afresh on each pass, so particles spawned here are appended and aged in
    // the same step.
    for (int32_t i = 0; i < em->count; ++i) {
        CParticle& p = em->particles[size_t(i)];
        ++p.age;
        if (p.type != lastType) t = ParticleType_Get(lastType = p.type);
        // Copied because Particles_Create may move the particle array and leave p dangling; p is
        // not touched after a spawn.
        const float px = p.x, py = p.y;
        if (p.age >= p.life) {
            p.alive = false;
            if (t) {
                const int32_t n = SpawnCount(t->death_number);
                if (n > 0) Particles_Create(system, emitter, px, py, t->death_type, n, false, 0);
            }
        } else if (t) {
            const int32_t n = SpawnCount(t->step_number);
            if (n > 0) {
                // Spawning its own type would never end: each new particle is reached by this same
                // loop and would spawn again. It is only noted here, so the pass and the
                // compaction still finish.
                if (t->step_type == p.type)
                    selfSpawn = true;
                else
                    Particles_Create(system, emitter, px, py, t->step_type, n, false, 0);
            }
        }
    }
    // Closes the gaps left by dead particles. The survivors keep their order, and the first count
    // entries are all alive again.
    int32_t live = 0;
    for (int32_t i = 0; i < em->count; ++i)
        if (em->particles[size_t(i)].alive) {
            if (live != i) em->particles[size_t(live)] = em->particles[size_t(i)];
            ++live;
        }
    em->count = live;
    return !selfSpawn;
}

// Motion, then size, colour and alpha, particle by particle (each particle's own state only, so
// this is the same as two passes). Particles of a type that no longer exists only age.
void MoveAndGrow(CParticleEmitter* em) {
    constexpr float kPi = 3.1415927f, kToRadians = kPi / 180, kToDegrees = 180 / kPi;
    int32_t lastType = -1;
    const CParticleType* t = nullptr;
    for (int32_t i = 0; i < em->count; ++i) {
        CParticle& p = em->particles[size_t(i)];
        if (p.type != lastType) t = ParticleType_Get(lastType = p.type);
        if (!t) continue;
        p.xprevious = p.x, p.yprevious = p.y;
        p.speed = std::max(0.0f, p.speed + t->speed_incr);
        p.direction += t->dir_incr;
        p.angle += t->ang_incr;
        // Gravity is added as a vector, and direction and speed are worked out again from the sum.
        // Since y grows downward, the sine terms are subtracted.
        if (t->grav_amount != 0) {
            const float d = p.direction * kToRadians, g = t->grav_dir * kToRadians;
            const float vx = std::cos(d) * p.speed + std::cos(g) * t->grav_amount;
            const float vy = -std::sin(d) * p.speed - std::sin(g) * t->grav_amount;
            float dir = p.direction;
            if (vx != 0) {
                const float a = std::atan2(vy, vx) * kToDegrees;
                // Turns the screen angle into a counterclockwise one in 0..360: moving right and
                // down equally gives a = 45 and direction 315.
                dir = a <= 0 ? -a : 360 - a;
            } else if (vy > 0) {
                dir = 270;
            } else if (vy < 0) {
                dir = 90;
            }
            // Wraps into 0..360; with no motion at all the old direction is kept, so -90 becomes
            // 270.
            p.direction = dir - std::floor(dir / 360) * 360;
            p.speed = std::sqrt(vx * vx + vy * vy);
        }
        // The direction sways with a period of 24 steps and the speed with one of 20. Dividing by
        // 6 and 5 below brings both into [0, 4), as Particle_Triangle requires.
        const int64_t a1 = (int64_t(p.age) + 3 * int64_t(p.seed)) % 24, a2 = (int64_t(p.age) + 4 * int64_t(p.seed)) % 20;
        const float wd = Particle_Triangle(float(a1) / 6), ws = Particle_Triangle(float(a2) / 5);
        // The wiggle bends only this step's movement. It is not stored in the particle, so it does
        // not add up.
        const float dd = (p.direction + wd * t->dir_wiggle) * kToRadians;
        const float ss = p.speed + ws * t->speed_wiggle;
        p.x += std::cos(dd) * ss;
        p.y -= std::sin(dd) * ss;

        p.xsize = std::max(0.0f, p.xsize + t->size_xincr);
        p.ysize = std::max(0.0f, p.ysize + t->size_yincr);
        ComputeColour(p, *t);
        // e runs from 0 to 2 over the life, with the second alpha at 1: at age 15 of 20 it is 1.5,
        // half the second and half the third.
        const float e = p.life >= 1 ? 2.0f * float(p.age) / float(p.life) : 1.0f;
        p.alpha = e < 1 ? (1 - e) * t->alpha1 + e * t->alpha2 : (e - 1) * t->alpha3 + (2 - e) * t->alpha2;
    }
}

// How much a timer loses per update: one frame, or the elapsed time in seconds.
double StepLength(int32_t unit) {
    if (unit == PTIME_FRAMES) return 1;
    const int64_t micros = Particle_Services().frameDeltaMicros();
    return double(float(double(micros) * 0.000001));
}

void RunTimers(int32_t system, int32_t emitter) {
    CParticleEmitter* em = ParticleEmitter_Slot(system, emitter);
    // While the delay runs the interval stands still. The burst that ends the delay is the first
    // one, and the interval starts with the next update.
    if (em->delayRemaining > 0) {
        em->delayRemaining -= StepLength(em->delay_unit);
        if (em->delayRemaining <= 0) ParticleEmitter_Burst(system, emitter, em->type, em->number);
        return;
    }
    // In mode 1 no interval bursts follow.
    if (em->mode != 1) {
        em->intervalRemaining -= StepLength(em->interval_unit);
        // The next wait is rolled from scratch, so overshoot is not carried over. With an interval
        // of 0 to 0 the timer falls below 0 each time, giving one burst per update.
        if (em->intervalRemaining <= 0) {
            ParticleEmitter_Burst(system, emitter, em->type, em->number);
            em = ParticleEmitter_Slot(system, emitter);
            em->intervalRemaining = Particle_RollTime(em->interval_min, em->interval_max, em->interval_unit);
        }
    }
    em = ParticleEmitter_Slot(system, emitter);
    // The last particle is gone, so a destroyed emitter's slot is free for ParticleEmitter_Create.
    if (em->count == 0) em->draining = false;
}

}  // namespace

void ParticleSystem_Update(int32_t system) {
    CParticleSystem* ps = ParticleSystem_Get(system);
    if (!ps) return;
    for (size_t i = 0; i < ps->emitters.size(); ++i) {
        CParticleEmitter* em = ps->emitters[i].get();
        // Disabled emitters freeze completely, particles and timers alike. Destroyed ones are
        // still updated until they have drained.
        if (!em->enabled || !(em->inUse || em->draining)) continue;
        // The state is consistent (dead particles compacted) before the error is raised.
        if (!AgeAndSpawn(system, int32_t(i))) return Error_ReportText(kParticleSelfSpawnError);
        em = ps->emitters[i].get();
        // Particles that died this step are already gone, and those just spawned make their first
        // move now.
        MoveAndGrow(em);
        RunTimers(system, int32_t(i));
    }
}

// Systems with automaticUpdate off advance only through a direct call to ParticleSystem_Update.
void ParticleSystem_UpdateAll() {
    for (size_t i = 0; i < s_systems.size(); ++i)
        if (s_systems[i] && s_systems[i]->automaticUpdate) ParticleSystem_Update(int32_t(i));
}

void Particle_Update() { ParticleSystem_UpdateAll(); }
