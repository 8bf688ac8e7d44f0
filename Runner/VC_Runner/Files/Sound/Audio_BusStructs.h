// What the script's bus and effect structs stand on: each effect kind's parameter table (names,
// bounds, defaults; the clamp table), the effect description with its clamped values and the
// running instances made from it, and a bus's eight slots with their write rules and texts.
// The runtime's struct classes wrap these (member accessors, the collector's marking) and
// report the texts these return; nothing here knows the runtime's values.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct EffectParamInfo {
    const char* name;  // also the struct's member name
    float minimum, maximum, defaultValue;
    bool integer;  // the stored value is floored after clamping
};

constexpr int32_t kAudioEffectTypes = 12;
constexpr int32_t kAudioEQBands = 8;
constexpr int32_t kAudioBusSlots = 8;
constexpr int32_t kAudioEffectEQ = 10;
// The bus id of a bus struct made with audio off: no bus of any graph.
constexpr int32_t kAudioNoBus = -1;

// The type's table (index 0 is bypass), null with count 0 for a type outside 0 to 11.
const EffectParamInfo* AudioEffect_ParamTable(int32_t type, int32_t* count);
// "BitcrusherEffect" .. "CompressorEffect"; null outside 0 to 11.
const char* AudioEffect_ClassName(int32_t type);
// The names of the EQ's bands in slot order ("locut" .. "hicut").
const char* AudioEffect_EQBandName(int32_t band);

// The optional settings a script passes when it creates an effect.
class AudioEffectInit {
public:
    virtual ~AudioEffectInit() = default;
    // The member of that name (own or inherited) as a number; nothing when there is none.
    virtual std::optional<double> Number(const char* name) const = 0;
    // The own member of that name when it holds a struct; null otherwise.
    virtual std::unique_ptr<AudioEffectInit> Struct(const char* name) const = 0;
};

class AudioEffectModel {
public:
    // Null for a type outside 0 to 11. init may be null.
    static std::unique_ptr<AudioEffectModel> Create(int32_t type, const AudioEffectInit* init);
    virtual ~AudioEffectModel();  // destroys every instance made from it
    AudioEffectModel(const AudioEffectModel&) = delete;
    AudioEffectModel& operator=(const AudioEffectModel&) = delete;

    int32_t Type() const { return m_type; }
    int32_t ParamCount() const { return int32_t(m_params.size()); }
    double Param(int32_t index) const { return m_params[size_t(index)]; }
    bool Bypass() const { return m_params[0] != 0.0; }
    // Clamps (the frequency rule for the filters' parameter 1), stores, floors integer
    // parameters, and forwards the stored value to every instance. The index is trusted.
    virtual void SetParam(int32_t index, float value);
    // bypass: the value as a truth value, stored as 0 or 1.
    void SetBypass(bool on) { SetParam(0, on ? 1.0f : 0.0f); }
    // A running effect made from the current values; its id is kept.
    virtual int32_t CreateInstance();
    // Destroys that instance when it is one of this description's.
    void RemoveInstance(int32_t id);
    const std::vector<int32_t>& Instances() const { return m_instances; }
    // Whether anything made from it (an equaliser's bands included) still runs.
    bool Running() const;
    // The EQ's bands (null for other types or outside 0 to 7).
    virtual AudioEffectModel* Band(int32_t) const { return nullptr; }

protected:
    explicit AudioEffectModel(int32_t type);
    void Store(int32_t index, double value);

private:
    int32_t m_type;
    std::vector<double> m_params;
    std::vector<int32_t> m_instances;
};

// The value a script writes into a bus slot.
enum class AudioSlotValue { Effect, Undefined, Other };

class AudioBusModel {
public:
    explicit AudioBusModel(int32_t busId) : m_busId(busId) {}
    int32_t BusId() const { return m_busId; }

    bool Bypass() const;
    double Gain() const;
    void SetBypass(bool on);
    // Clamped into [0, largest float]; a NaN gives 0.
    void SetGain(double gain);

    // A slot write: hasIndex false when the whole member is assigned. The text of a refused
    // write ("" when done). effect is the description for AudioSlotValue::Effect.
    std::string WriteSlot(bool hasIndex, int64_t index, AudioSlotValue kind, AudioEffectModel* effect);
    // The slot's description or null; "" or the text for an index of 8 or more.
    AudioEffectModel* ReadSlot(int64_t index, std::string* error) const;
    AudioEffectModel* Slot(int32_t index) const { return m_slots[size_t(index)]; }

private:
    void Detach(int32_t index);
    int32_t m_busId;
    AudioEffectModel* m_slots[kAudioBusSlots] = {};  // held by the struct layer, which marks them
};

// A bus struct freed by the collector (on its thread) hands its bus back here; the game thread
// removes queued buses from the graph at its next audio update. A struct on no bus hands nothing.
void AudioBus_QueueRelease(int32_t busId);
// An effect description freed there likewise: its running instances go at the next update. One
// nothing runs is dropped at once.
void AudioEffect_QueueRelease(std::unique_ptr<AudioEffectModel> effect);
void AudioBus_ProcessReleases();
