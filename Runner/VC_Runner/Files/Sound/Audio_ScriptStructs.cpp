// The script's bus and effect structs over their descriptions.
#include "Audio_ScriptStructs.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "Audio_Buses.h"
#include "Audio_Interface.h"
#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_Variable.h"
#include "AudioBusGraph.h"
#include "Function_Args.h"

namespace {

// ClassOf stops at this count and both accessor tables have this length, so an eighth parameter
// gets no member until the number and the two tables grow together.
constexpr int32_t kMostParams = 7;  // the compressor: bypass and six more

// ---- The script's settings struct as creation settings --------------------------------------

class ScriptInit : public AudioEffectInit {
public:
    // Keeps a bare pointer and marks nothing for the collector, so the settings struct has to stay
    // alive by other means while it is being read.
    explicit ScriptInit(QBObjectBase* object) : m_object(object) {}
    // A member found on the struct or along its prototype chain (accessors read through).
    std::optional<double> Number(const char* name) const override {
        const int32_t id = Code_Variable_Lookup(name);
        const RValue* cell = id >= 0 ? m_object->FindMemberInChain(id) : nullptr;
        // An unset cell counts as absent, so the description's creation sees no value instead of a
        // number converted from nothing.
        if (!cell || RValue_Kind(cell) == KIND_UNSET) return std::nullopt;
        // The cell found above only proves that the member exists; the number comes from a second
        // lookup by the same id.
        return RValue_ToReal(m_object->GetMemberSlot(id));
    }
    // Only the struct's own member.
    std::unique_ptr<AudioEffectInit> Struct(const char* name) const override {
        const int32_t id = Code_Variable_Lookup(name);
        const RValue* cell = id >= 0 ? m_object->FindMember(id) : nullptr;
        // A member that holds a number or a string gives null here and is treated like a missing
        // one.
        QBObjectBase* nested = cell ? RValue_AsObject(cell) : nullptr;
        return nested ? std::make_unique<ScriptInit>(nested) : nullptr;
    }

private:
    QBObjectBase* m_object;
};

// ---- Result values ----------------------------------------------------------------------------

void SetObject(RValue* r, QBObjectBase* object) { AudioStruct_SetResult(r, object); }

// A 64-bit integer is passed on whole, because a double is exact only up to 2^53. Other kinds go
// through a real and are cut toward zero, so 2.9 selects slot 2.
int64_t IndexArg(RValue* index) { return RValue_Kind(index) == KIND_INT64 ? index->i64 : int64_t(RValue_ToReal(index)); }

// The accessors run on objects that link to these classes' prototypes; anything else reads nothing.
AudioEffectStruct* AsEffect(QBObjectBase* self) {
    // The kind set in the constructor is what makes this static cast valid. A null result makes
    // the accessors leave their result untouched.
    return self && self->m_kind == OBJECT_KIND_AUDIO_EFFECT ? static_cast<AudioEffectStruct*>(self) : nullptr;
}
AudioBusStruct* AsBus(QBObjectBase* self) {
    return self && self->m_kind == OBJECT_KIND_AUDIO_BUS ? static_cast<AudioBusStruct*>(self) : nullptr;
}

// ---- Effect members ---------------------------------------------------------------------------

void GetType(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (AudioEffectStruct* fx = AsEffect(self)) {
        RValue_Free(result);
        result->i64 = 0;
        result->i32 = fx->Model().Type();
        result->flags = 0;
        result->kind = KIND_INT32;
    }
}
void GetBypass(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (AudioEffectStruct* fx = AsEffect(self)) RValue_SetBool(result, fx->Model().Bypass());
}
void SetBypass(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    if (AudioEffectStruct* fx = AsEffect(self)) fx->Model().SetBypass(RValue_ToBool(args[0]));
}
// Each member is bound to its parameter index: a write is one clamp and one forward per instance.
template <int32_t I>
void GetParam(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    // AsEffect proves that this is an effect, not which type it is, so the index is checked
    // against this description too: GetParam<6> on one with three parameters leaves the result
    // alone.
    AudioEffectStruct* fx = AsEffect(self);
    if (fx && I < fx->Model().ParamCount()) RValue_SetReal(result, fx->Model().Param(I));
}
template <int32_t I>
void SetParam(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    AudioEffectStruct* fx = AsEffect(self);
    if (fx && I < fx->Model().ParamCount()) fx->Model().SetParam(I, float(RValue_ToReal(args[0])));
}
template <int32_t I>
void GetBand(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    // Band gives null where no band struct was made, and the script then reads undefined.
    if (AudioEffectStruct* fx = AsEffect(self)) SetObject(result, fx->Band(I));
}

// Indexed by parameter number. Entry 0 is the bypass, which goes through the boolean accessors, so
// each effect's parameter table has to list its bypass first.
constexpr PropertyFunction kParamGetters[kMostParams] = {GetBypass,   GetParam<1>, GetParam<2>, GetParam<3>,
                                                         GetParam<4>, GetParam<5>, GetParam<6>};
constexpr PropertyFunction kParamSetters[kMostParams] = {SetBypass,   SetParam<1>, SetParam<2>, SetParam<3>,
                                                         SetParam<4>, SetParam<5>, SetParam<6>};
// Needs one getter per band: if kAudioEQBands grew alone, the extra entries would be null and
// ClassOf would register members without a getter.
constexpr PropertyFunction kBandGetters[kAudioEQBands] = {GetBand<0>, GetBand<1>, GetBand<2>, GetBand<3>,
                                                          GetBand<4>, GetBand<5>, GetBand<6>, GetBand<7>};

struct EffectClass {
    std::string prototypeName;
    std::vector<QBObjectBase::PropertyEntry> members;
    QBObjectBase* prototype = nullptr;
};

// Indexed by effect type with no range check. That holds because JoinClass passes the type of a
// description that was already created.
EffectClass s_classes[kAudioEffectTypes];

// Fills the class on its first use and returns it as it is afterwards. Since "type" is pushed for
// every class, an empty member list means not built yet. The list does not change later, so the
// pointers into it that JoinClass hands out stay valid.
EffectClass& ClassOf(int32_t type) {
    EffectClass& c = s_classes[type];
    if (c.members.empty()) {
        c.prototypeName = std::string(AudioEffect_ClassName(type)) + "Prototype";
        // A null setter makes the member read-only; the equaliser's bands below are entered the
        // same way.
        c.members.push_back({"type", GetType, nullptr});
        int32_t count = 0;
        const EffectParamInfo* table = AudioEffect_ParamTable(type, &count);
        for (int32_t i = 0; i < count && i < kMostParams; ++i)
            c.members.push_back({table[i].name, kParamGetters[i], kParamSetters[i]});
        if (type == kAudioEffectEQ)
            for (int32_t b = 0; b < kAudioEQBands; ++b) c.members.push_back({AudioEffect_EQBandName(b), kBandGetters[b], nullptr});
    }
    return c;
}

// Passes the prototype by address, so the effects of one type share a single slot for it until
// AudioStructs_Forget empties that slot.
void JoinClass(AudioEffectStruct* fx, int32_t type) {
    EffectClass& c = ClassOf(type);
    fx->InitBuiltinClass(&c.prototype, AudioEffect_ClassName(type), c.prototypeName.c_str(), c.members.data(),
                         int(c.members.size()));
}

// ---- Bus members ------------------------------------------------------------------------------

void GetBusBypass(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (AudioBusStruct* bus = AsBus(self)) RValue_SetBool(result, bus->Model().Bypass());
}
void SetBusBypass(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    if (AudioBusStruct* bus = AsBus(self)) bus->Model().SetBypass(RValue_ToBool(args[0]));
}
void GetBusGain(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    if (AudioBusStruct* bus = AsBus(self)) RValue_SetReal(result, bus->Model().Gain());
}
void SetBusGain(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    if (AudioBusStruct* bus = AsBus(self)) bus->Model().SetGain(RValue_ToReal(args[0]));
}
void GetBusEffects(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    AudioBusStruct* bus = AsBus(self);
    if (!bus) return;
    // For a read the index is args[0]. For a write args[0] is the value and the index moves to
    // args[1].
    const int64_t index = IndexArg(args[0]);
    if (index == PROPERTY_NO_INDEX) {
        // A new array on every read: changing it changes no bus.
        RValueArray* array = FunctionArray_Create(result, kAudioBusSlots, self);
        // An empty slot becomes undefined in the array, so the array has kAudioBusSlots items
        // however many effects are set.
        for (int32_t i = 0; i < kAudioBusSlots; ++i) SetObject(&array->items[i], bus->Slot(i));
        return;
    }
    std::string error;
    AudioEffectModel* model = bus->Model().ReadSlot(index, &error);
    // The text, not a null description, tells a refused index from an empty slot: the first is
    // reported, the second reads as undefined.
    if (!error.empty()) {
        Error_Report("%s", error.c_str());
        return;
    }
    // The description only decides whether the slot is filled. The script gets the struct it once
    // stored, not a new wrapper. Slot checks no bounds, so it is reached only after ReadSlot has
    // given a description for this index.
    SetObject(result, model ? bus->Slot(int32_t(index)) : nullptr);
}
void SetBusEffects(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    if (AudioBusStruct* bus = AsBus(self)) bus->WriteSlot(IndexArg(args[1]), args[0]);
}

constexpr QBObjectBase::PropertyEntry kBusMembers[] = {
    {"bypass", GetBusBypass, SetBusBypass}, {"gain", GetBusGain, SetBusGain}, {"effects", GetBusEffects, SetBusEffects}};
QBObjectBase* s_busPrototype = nullptr;

// ---- Bus table --------------------------------------------------------------------------------

// Every bus struct but the main one, by bus id; the collector's thread removes entries too.
std::mutex s_tableMutex;
// Holds plain pointers that keep no struct alive, so an entry has to be gone before its struct is
// deleted.
std::unordered_map<int32_t, AudioBusStruct*> s_table;
// Stays out of the table; AudioBus_FindById compares it first.
AudioBusStruct* s_main = nullptr;

}  // namespace

// ---- Effect structs -------------------------------------------------------------------------------

AudioEffectStruct::AudioEffectStruct(AudioEffectModel* model, std::unique_ptr<AudioEffectModel> owned,
                                     AudioEffectStruct* owner)
    : m_owned(std::move(owned)), m_model(model), m_owner(owner) {
    m_kind = OBJECT_KIND_AUDIO_EFFECT;
    Register();
    JoinClass(this, model->Type());
}

// Creates the description before the struct, so a refused type returns null with nothing to undo.
// For an equaliser it then wraps each band of the description in a struct of its own.
AudioEffectStruct* AudioEffectStruct::Create(int32_t type, QBObjectBase* init) {
    const std::unique_ptr<ScriptInit> settings = init ? std::make_unique<ScriptInit>(init) : nullptr;
    std::unique_ptr<AudioEffectModel> model = AudioEffectModel::Create(type, settings.get());
    if (!model) return nullptr;
    // Taken before the move below empties the unique pointer; the band loop needs it as well.
    AudioEffectModel* raw = model.get();
    auto* fx = new AudioEffectStruct(raw, std::move(model), nullptr);
    for (int32_t i = 0; i < kAudioEQBands; ++i)
        if (AudioEffectModel* band = raw->Band(i)) {
            // A band owns no description: it points into the equaliser's, and the owner link lets
            // its Mark keep that equaliser alive while a script holds only the band.
            fx->m_bands[i] = new AudioEffectStruct(band, nullptr, fx);
            // The equaliser was registered in its constructor, so a reference stored afterwards
            // has to be announced to the collector.
            GC_WriteBarrier(fx, fx->m_bands[i]);
        }
    return fx;
}

AudioEffectStruct::~AudioEffectStruct() = default;  // a model still owned here goes with it

bool AudioEffectStruct::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QBObjectBase::Mark(bitmap, bitCount)) return false;
    for (AudioEffectStruct* band : m_bands)
        if (band) GC_QueueMark(band, false);
    if (m_owner) GC_QueueMark(m_owner, false);  // a band keeps its equaliser's description alive
    return true;
}

void AudioEffectStruct::Free(bool keepTable) {
    FreeResources();
    ReleaseMembers(keepTable, nullptr);
}

// Ends by deleting the struct, so neither this method nor Free may touch a member after it.
void AudioEffectStruct::ReleaseMembers(bool keepTable, GCDeferredList* deferred) {
    ReleaseAll(keepTable, deferred);
    // Possibly the collector's thread: the running instances are let go on the game thread.
    if (m_owned) AudioEffect_QueueRelease(std::move(m_owned));
    // The move has emptied m_owned by now, so the destructor finds no description to destroy on
    // this thread.
    delete this;
}

// ---- Bus structs ----------------------------------------------------------------------------------

AudioBusStruct::AudioBusStruct(int32_t busId) : m_model(busId) {
    m_kind = OBJECT_KIND_AUDIO_BUS;
    Register();
    InitBuiltinClass(&s_busPrototype, "AudioBus", "AudioBusPrototype", kBusMembers, int(std::size(kBusMembers)));
}

// ReleaseMembers has already unregistered the id on that path; erasing an absent id does nothing.
AudioBusStruct::~AudioBusStruct() { AudioBus_Unregister(BusId()); }

bool AudioBusStruct::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QBObjectBase::Mark(bitmap, bitCount)) return false;
    // Effects in a live bus stay alive.
    for (AudioEffectStruct* fx : m_effects)
        if (fx) GC_QueueMark(fx, false);
    return true;
}

void AudioBusStruct::Free(bool keepTable) {
    FreeResources();
    ReleaseMembers(keepTable, nullptr);
}

void AudioBusStruct::ReleaseMembers(bool keepTable, GCDeferredList* deferred) {
    ReleaseAll(keepTable, deferred);
    // Possibly the collector's thread: the graph drops the bus on the game thread's next update.
    if (this != s_main) AudioBus_QueueRelease(BusId());
    // The entry goes before the memory does. AudioBus_FindById takes the same mutex, so a table
    // search that starts later cannot return the deleted struct.
    AudioBus_Unregister(BusId());
    delete this;
}

// Sorts the value into effect, undefined or other, lets the description judge the write, and only
// then changes the struct's own slots. A refused write therefore leaves both as they were seen by
// the script.
void AudioBusStruct::WriteSlot(int64_t index, const RValue* value) {
    AudioSlotValue kind = AudioSlotValue::Other;
    AudioEffectStruct* fx = nullptr;
    if (QBObjectBase* object = RValue_AsObject(value)) {
        // A struct of another kind keeps the kind Other, just as a number or a string does.
        fx = object->m_kind == OBJECT_KIND_AUDIO_EFFECT ? static_cast<AudioEffectStruct*>(object) : nullptr;
        if (fx) kind = AudioSlotValue::Effect;
    } else if (RValue_Kind(value) == KIND_UNDEFINED) {
        kind = AudioSlotValue::Undefined;
    }
    const bool whole = index == PROPERTY_NO_INDEX;
    const std::string error = m_model.WriteSlot(!whole, index, kind, fx ? &fx->Model() : nullptr);
    if (!error.empty()) {
        Error_Report("%s", error.c_str());
        return;
    }
    // A write to the whole member changes no slot here. The range test also guards the array:
    // index kAudioBusSlots is the first one past its end.
    if (whole || index < 0 || index >= kAudioBusSlots) return;
    // Writing undefined stores null, which empties the slot and ends the bus's hold on the old
    // effect.
    m_effects[index] = fx;
    if (fx) GC_WriteBarrier(this, fx);
}

// Swaps the description in place, so script variables that hold this struct go on working with the
// new bus. The old effects are merely let go; the collector decides about them.
void AudioBusStruct::Restart(int32_t busId) {
    m_model = AudioBusModel(busId);
    for (AudioEffectStruct*& fx : m_effects) fx = nullptr;
}

// ---- Entry points ---------------------------------------------------------------------------------

AudioBusStruct* AudioBus_CreateMain() {
    // Bus ids are never reused, not even across restarts of the engine: the struct follows the
    // graph's main bus. With audio off it stands on no bus.
    AudioBusGraph* graph = AudioBusGraph_Get();
    int32_t id = graph && graph->GetMainBus() ? graph->GetMainBus()->GetId() : 0;
    // Comes after the graph lookup so that audio off wins over whatever id was found.
    if (Audio_IsOff()) id = kAudioNoBus;
    if (s_main) {
        s_main->Restart(id);
        return s_main;
    }
    s_main = new AudioBusStruct(id);
    // Reached only when a new struct is made, so a restart adds no second root;
    // AudioStructs_Forget removes this one.
    GCRoots_Add(s_main);
    return s_main;
}

AudioBusStruct* AudioBus_GetMain() { return s_main; }

AudioBusStruct* AudioBus_Create() {
    // With audio off a bus on no bus: its slots take effects, its members read neutral.
    if (Audio_IsOff()) return new AudioBusStruct(kAudioNoBus);
    const int32_t id = Audio_CreateBus();
    // A negative id means that no bus was made, so no struct is built for it.
    if (id < 0) return nullptr;
    auto* bus = new AudioBusStruct(id);
    std::lock_guard lock(s_tableMutex);
    s_table[id] = bus;
    return bus;
}

// The lock covers only the table search. With audio off the main struct stands on kAudioNoBus, so
// a search for that id returns it.
AudioBusStruct* AudioBus_FindById(int32_t busId) {
    if (s_main && s_main->BusId() == busId) return s_main;
    std::lock_guard lock(s_tableMutex);
    auto it = s_table.find(busId);
    return it == s_table.end() ? nullptr : it->second;
}

void AudioBus_Unregister(int32_t busId) {
    std::lock_guard lock(s_tableMutex);
    s_table.erase(busId);
}

void AudioStructs_Forget() {
    // The root has to be removed while s_main still points to it.
    if (s_main) GCRoots_Remove(s_main);
    s_main = nullptr;
    s_busPrototype = nullptr;
    // Only the prototype pointers are reset. The names and member lists hold no collector objects
    // and serve the next start again.
    for (EffectClass& c : s_classes) c.prototype = nullptr;
    std::lock_guard lock(s_tableMutex);
    // Drops the pointers only; the bus structs themselves are left to the collector.
    s_table.clear();
}

void AudioStruct_SetResult(RValue* r, QBObjectBase* object) {
    // Lets go of the old value first, as the slot may still hold a reference. A null object then
    // gives undefined.
    RValue_Free(r);
    if (object)
        RValue_InitObject(r, object);
    else
        RValue_InitUndefined(r);
    r->flags = 0;
}

AudioEffectStruct* AudioEffectStruct_Create(int32_t type, QBObjectBase* init) {
    return AudioEffectStruct::Create(type, init);
}
