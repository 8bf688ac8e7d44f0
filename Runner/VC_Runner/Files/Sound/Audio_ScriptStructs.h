// The script's bus and effect structs: collector-owned objects whose members are accessors over
// the bus and effect descriptions (Audio_BusStructs.h). A bus struct marks the effects in its
// slots; an equaliser marks its bands and each band its equaliser, so neither outlives the other.
#pragma once

#include <cstdint>
#include <memory>

#include "Audio_BusStructs.h"
#include "Code_Object.h"

// The runtime kinds that tell these objects apart from other structs.
constexpr int32_t OBJECT_KIND_AUDIO_BUS = 26;
constexpr int32_t OBJECT_KIND_AUDIO_EFFECT = 27;

struct AudioEffectStruct : QBObjectBase {
    // Null for a type outside 0 to 11. init (the script's settings struct) may be null.
    static AudioEffectStruct* Create(int32_t type, QBObjectBase* init);
    ~AudioEffectStruct() override;
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    void Free(bool keepTable) override;
    void ReleaseMembers(bool keepTable, GCDeferredList* deferred) override;

    AudioEffectModel& Model() const { return *m_model; }
    AudioEffectStruct* Band(int32_t i) const { return i >= 0 && i < kAudioEQBands ? m_bands[i] : nullptr; }

private:
    AudioEffectStruct(AudioEffectModel* model, std::unique_ptr<AudioEffectModel> owned, AudioEffectStruct* owner);
    std::unique_ptr<AudioEffectModel> m_owned;  // null for an equaliser's band
    AudioEffectModel* m_model;
    AudioEffectStruct* m_owner;  // the equaliser a band belongs to
    AudioEffectStruct* m_bands[kAudioEQBands] = {};
};

struct AudioBusStruct : QBObjectBase {
    explicit AudioBusStruct(int32_t busId);
    ~AudioBusStruct() override;
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    void Free(bool keepTable) override;
    void ReleaseMembers(bool keepTable, GCDeferredList* deferred) override;

    int32_t BusId() const { return m_model.BusId(); }
    AudioBusModel& Model() { return m_model; }
    AudioEffectStruct* Slot(int32_t i) const { return m_effects[i]; }
    // A slot write from script code; index is PROPERTY_NO_INDEX (or ARRAY_INDEX_NONE) for the
    // whole member. Reports the refused writes' texts.
    void WriteSlot(int64_t index, const RValue* value);
    // After the audio engine restarted: a new graph, whose slots are empty.
    void Restart(int32_t busId);

private:
    AudioBusModel m_model;
    AudioEffectStruct* m_effects[kAudioBusSlots] = {};
};

// The main bus's struct, a collector root; made once the audio engine has started, or with audio
// off at the same point, on no bus.
AudioBusStruct* AudioBus_CreateMain();
AudioBusStruct* AudioBus_GetMain();
// A new bus in the graph and its struct; null with no graph. With audio off a struct on no bus.
AudioBusStruct* AudioBus_Create();
// The main bus's struct for its id, else the live struct of that bus, else null.
AudioBusStruct* AudioBus_FindById(int32_t busId);
void AudioBus_Unregister(int32_t busId);
// At shut-down, before the collector lets every object go: the next start makes new structs
// and classes.
void AudioStructs_Forget();
// A script result holding the struct, or undefined for none.
void AudioStruct_SetResult(RValue* result, QBObjectBase* object);
// An effect struct for script code (with audio off too: nothing runs it); null for an unknown
// type.
AudioEffectStruct* AudioEffectStruct_Create(int32_t type, QBObjectBase* init);
