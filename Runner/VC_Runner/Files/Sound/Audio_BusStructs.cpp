// Effect descriptions and bus slots beneath the script's bus and effect structs.
#include "Audio_BusStructs.h"

#include <cfloat>
#include <cmath>

#include "Audio_Buses.h"
#include "Audio_Interface.h"

namespace {

// The largest finite float, so a gain of infinity is cut to a finite number.
constexpr float kMaxGain = FLT_MAX;
// Bypass is entry 0 of every table. The values are name, minimum, maximum, default and whether the
// parameter is rounded down to a whole number.
constexpr EffectParamInfo kBypass = {"bypass", 0.0f, 1.0f, 0.0f, true};

// clang-format off
constexpr EffectParamInfo kBitcrusher[] = {kBypass, {"gain", 0, kMaxGain, 1, false}, {"factor", 1, 100, 20, true},
                                           {"resolution", 2, 16, 8, true}, {"mix", 0, 1, 0.8f, false}};
constexpr EffectParamInfo kDelay[] = {kBypass, {"time", 0, 5, 0.2f, false}, {"feedback", 0, 1, 0.5f, false},
                                      {"mix", 0, 1, 0.35f, false}};
constexpr EffectParamInfo kGain[] = {kBypass, {"gain", 0, kMaxGain, 0.5f, false}};
// An entry's position is its parameter index. The equaliser below writes entries 1, 2 and 3 by
// number, and the frequency rule expects the frequency at 1, so the order can't change on its own.
constexpr EffectParamInfo kHPF2[] = {kBypass, {"cutoff", 10, 20000, 1500, false}, {"q", 1, 100, 1.5f, false}};
constexpr EffectParamInfo kLPF2[] = {kBypass, {"cutoff", 10, 20000, 500, false}, {"q", 1, 100, 1.5f, false}};
constexpr EffectParamInfo kReverb1[] = {kBypass, {"size", 0, 1, 0.7f, false}, {"damp", 0, 1, 0.1f, false},
                                        {"mix", 0, 1, 0.35f, false}};
constexpr EffectParamInfo kTremolo[] = {kBypass, {"rate", 0, 20, 5, false}, {"intensity", 0, 1, 1, false},
                                        {"offset", 0, 1, 0, false}, {"shape", 0, 4, 0, true}};
// The gain stops at 1e-6, which is -120 dB, and so never reaches zero.
constexpr EffectParamInfo kPeakEQ[] = {kBypass, {"freq", 10, 20000, 1500, false}, {"q", 1, 100, 1, false},
                                       {"gain", 1e-6f, kMaxGain, 0.01f, false}};
constexpr EffectParamInfo kHiShelf[] = {kBypass, {"freq", 10, 20000, 5000, false}, {"q", 1, 100, 1, false},
                                        {"gain", 1e-6f, kMaxGain, 0.01f, false}};
constexpr EffectParamInfo kLoShelf[] = {kBypass, {"freq", 10, 20000, 500, false}, {"q", 1, 100, 1, false},
                                        {"gain", 1e-6f, kMaxGain, 0.01f, false}};
// The equaliser itself only has bypass; its other settings belong to its eight bands.
constexpr EffectParamInfo kEQ[] = {kBypass};
constexpr EffectParamInfo kCompressor[] = {kBypass, {"ingain", 0, kMaxGain, 1, false},
                                           {"threshold", 0.001f, 1, 0.125f, false}, {"ratio", 1, kMaxGain, 4, false},
                                           {"attack", 0.001f, 0.1f, 0.05f, false}, {"release", 0.01f, 1, 0.25f, false},
                                           {"outgain", 0, kMaxGain, 1, false}};
// clang-format on

struct TypeRow {
    const char* className;
    const EffectParamInfo* table;
    int32_t count;
};
// Takes the count from the array itself, so adding a parameter can't leave it out of date.
template <size_t N>
constexpr TypeRow Row(const char* name, const EffectParamInfo (&table)[N]) {
    return {name, table, int32_t(N)};
}
// The position in this list is the effect's type number: 3 is HPF2Effect, 4 LPF2Effect, 7 to 9 the
// peak and shelf filters. The band types and the frequency rule below use these numbers directly.
constexpr TypeRow kTypes[kAudioEffectTypes] = {
    Row("BitcrusherEffect", kBitcrusher), Row("DelayEffect", kDelay),     Row("GainEffect", kGain),
    Row("HPF2Effect", kHPF2),             Row("LPF2Effect", kLPF2),       Row("Reverb1Effect", kReverb1),
    Row("TremoloEffect", kTremolo),       Row("PeakEQEffect", kPeakEQ),   Row("HiShelfEffect", kHiShelf),
    Row("LoShelfEffect", kLoShelf),       Row("EQEffect", kEQ),           Row("CompressorEffect", kCompressor),
};

constexpr const char* kBandNames[kAudioEQBands] = {"locut", "loshelf", "eq1", "eq2", "eq3", "eq4", "hishelf", "hicut"};
// Matches the names above one by one: locut is a high-pass (3), loshelf a low shelf (9), eq1 to
// eq4 peaks (7), hishelf a high shelf (8) and hicut a low-pass (4).
constexpr int32_t kBandTypes[kAudioEQBands] = {3, 9, 7, 7, 7, 7, 8, 4};

// The types whose parameter 1 is a frequency. For them the limit follows the output rate instead
// of the table's maximum.
bool HasFrequencyRule(int32_t type) { return type == 3 || type == 4 || type == 7 || type == 8 || type == 9; }

// Half the output rate, at most 20000; the lower bound 10 wins when they cross (no device: 10).
double FrequencyRule(float value) {
    // At 48000 Hz half the rate is 24000, cut to 20000; at 32000 Hz the limit is 16000. A NaN
    // fails both comparisons below and becomes 10.
    double upper = Audio_GetOutputSampleRate() / 2.0;
    if (upper > 20000.0) upper = 20000.0;
    double v = value;
    if (v > upper) v = upper;
    return v > 10.0 ? v : 10.0;
}

class EQModel : public AudioEffectModel {
public:
    explicit EQModel(const AudioEffectInit* init) : AudioEffectModel(kAudioEffectEQ) {
        const std::optional<double> bypass = init ? init->Number("bypass") : std::nullopt;
        SetParam(0, bypass ? float(*bypass) : 0.0f);
        // Bands given as structs take their type's own defaults for what they leave out;
        // the others get the equaliser's shape (boosted with no settings at all, flat otherwise).
        const bool none = init == nullptr;
        // The zeros at both ends are never used, because the cut filters have no gain parameter.
        const float boost[kAudioEQBands] = {0, none ? G(12) : 1.0f, none ? G(-24) : 1.0f, 1, 1, 1,
                                            none ? G(18) : 1.0f, 0};
        const float freq[kAudioEQBands] = {10, 200, 500, 1000, 2000, 3000, 5000, 20000};
        for (int32_t i = 0; i < kAudioEQBands; ++i) {
            // Null when the settings give no struct for this band. The band is then created with
            // its type's defaults and reshaped below.
            std::unique_ptr<AudioEffectInit> given = init ? init->Struct(kBandNames[i]) : nullptr;
            m_bands[i] = AudioEffectModel::Create(kBandTypes[i], given.get());
            if (given) continue;
            // Goes through SetParam, so even the 20000 of hicut is lowered when the output rate is
            // too small for it.
            m_bands[i]->SetParam(1, freq[i]);
            // Parameter 2 of a cut filter is its q, which would otherwise keep the default of 1.5.
            // Peaks and shelves already default to a q of 1 and need only their gain, parameter 3.
            if (kBandTypes[i] == 3 || kBandTypes[i] == 4)
                m_bands[i]->SetParam(2, 1.0f);
            else
                m_bands[i]->SetParam(3, boost[i]);
        }
    }
    int32_t CreateInstance() override {
        const int32_t eq = AudioEffectModel::CreateInstance();
        // Each band makes and remembers its own instance, so a later change to a band's
        // description reaches the equalisers already running.
        for (int32_t i = 0; i < kAudioEQBands; ++i) Audio_SetEQBand(eq, i, m_bands[i]->CreateInstance());
        return eq;
    }
    AudioEffectModel* Band(int32_t i) const override {
        return i >= 0 && i < kAudioEQBands ? m_bands[i].get() : nullptr;
    }

private:
    // The conversion itself, not the interface's (which gives 0 with audio off): the description
    // is the same with audio on or off.
    static float G(double decibels) { return float(Audio_DbToLinear(decibels)); }
    std::unique_ptr<AudioEffectModel> m_bands[kAudioEQBands];
};

class PlainModel : public AudioEffectModel {
public:
    PlainModel(int32_t type, const AudioEffectInit* init) : AudioEffectModel(type) {
        int32_t count = 0;
        const EffectParamInfo* table = AudioEffect_ParamTable(type, &count);
        for (int32_t i = 0; i < count; ++i) {
            // A setting that is missing takes the table's default. Both kinds pass through
            // SetParam, so given values are limited like later changes.
            const std::optional<double> given = init ? init->Number(table[i].name) : std::nullopt;
            SetParam(i, given ? float(*given) : table[i].defaultValue);
        }
    }
};

// Guards both lists below, which are filled by the queue functions and emptied by
// AudioBus_ProcessReleases.
std::mutex s_releaseMutex;
std::vector<int32_t> s_releases;
std::vector<std::unique_ptr<AudioEffectModel>> s_effectReleases;

}  // namespace

const EffectParamInfo* AudioEffect_ParamTable(int32_t type, int32_t* count) {
    const bool known = type >= 0 && type < kAudioEffectTypes;
    // An unknown type gives a count of 0 with the null table, so a loop over the parameters does
    // nothing.
    if (count) *count = known ? kTypes[type].count : 0;
    return known ? kTypes[type].table : nullptr;
}

const char* AudioEffect_ClassName(int32_t type) {
    return type >= 0 && type < kAudioEffectTypes ? kTypes[type].className : nullptr;
}

const char* AudioEffect_EQBandName(int32_t band) {
    return band >= 0 && band < kAudioEQBands ? kBandNames[band] : nullptr;
}

// ---- Effect descriptions ------------------------------------------------------------------

AudioEffectModel::AudioEffectModel(int32_t type) : m_type(type) {
    int32_t count = 0;
    AudioEffect_ParamTable(type, &count);
    // Only sizes the list; the derived constructors write the real values through SetParam.
    m_params.assign(size_t(count), 0.0);
}

AudioEffectModel::~AudioEffectModel() {
    // A description owns its instances, so it must not be destroyed while a slot still points to
    // it.
    for (int32_t id : m_instances) Audio_FreeEffect(id);
}

std::unique_ptr<AudioEffectModel> AudioEffectModel::Create(int32_t type, const AudioEffectInit* init) {
    if (type < 0 || type >= kAudioEffectTypes) return nullptr;
    if (type == kAudioEffectEQ) return std::make_unique<EQModel>(init);
    return std::make_unique<PlainModel>(type, init);
}

void AudioEffectModel::SetParam(int32_t index, float value) {
    // The index is not checked: it must be below the count for this type.
    const EffectParamInfo& info = kTypes[m_type].table[index];
    if (index == 1 && HasFrequencyRule(m_type)) {
        Store(index, FrequencyRule(value));
        return;
    }
    if (value > info.maximum) value = info.maximum;
    if (!(value > info.minimum)) value = info.minimum;  // a NaN becomes the minimum
    // Rounding comes after limiting and the integer limits are whole numbers, so the result stays
    // in range: a factor of 20.7 becomes 20, and 250 becomes 100.
    Store(index, info.integer ? std::floor(double(value)) : double(value));
}

void AudioEffectModel::Store(int32_t index, double value) {
    m_params[size_t(index)] = value;
    // The description keeps the value for instances made later, and those already running get it
    // at once.
    for (int32_t id : m_instances) Audio_SetEffectParam(id, index, value);
}

int32_t AudioEffectModel::CreateInstance() {
    const int32_t id = Audio_CreateEffect(m_type, m_params.data());
    // A failed creation returns its negative id but is not remembered, so it is never updated or
    // freed.
    if (id >= 0) m_instances.push_back(id);
    return id;
}

// An equaliser also counts as running when only one of its bands has an instance.
bool AudioEffectModel::Running() const {
    if (!m_instances.empty()) return true;
    for (int32_t i = 0; i < kAudioEQBands; ++i)
        if (const AudioEffectModel* band = Band(i); band && band->Running()) return true;
    return false;
}

void AudioEffectModel::RemoveInstance(int32_t id) {
    for (auto it = m_instances.begin(); it != m_instances.end(); ++it)
        if (*it == id) {
            // The id leaves the list before it is freed, so no later change is sent to it. An id
            // this description does not own is ignored.
            m_instances.erase(it);
            Audio_FreeEffect(id);
            return;
        }
}

// ---- Bus slots ----------------------------------------------------------------------------

bool AudioBusModel::Bypass() const {
    double v = 0.0;
    // A bus that can't be read counts as not bypassed.
    return Audio_GetBusParam(m_busId, 0, &v) == 0 && v != 0.0;
}

double AudioBusModel::Gain() const {
    double v = 0.0;
    return Audio_GetBusParam(m_busId, 1, &v) == 0 ? v : 0.0;
}

void AudioBusModel::SetBypass(bool on) { Audio_SetBusParam(m_busId, 0, on ? 1.0 : 0.0); }

void AudioBusModel::SetGain(double gain) {
    // Written so that a NaN or a negative gain becomes 0 and infinity becomes the largest float.
    const double g = gain > 0.0 ? (gain < double(FLT_MAX) ? gain : double(FLT_MAX)) : 0.0;
    Audio_SetBusParam(m_busId, 1, g);
}

namespace {
constexpr const char* kWholeMember = "Cannot overwrite Struct.AudioBus.effects - access elements by index.";
constexpr const char* kWrongKind = "Elements in AudioBus.effects must be either of type Struct.AudioEffect or undefined.";
std::string IndexText(int64_t index) {
    return "Invalid index " + std::to_string(index) + " for array of size " + std::to_string(kAudioBusSlots) + ".";
}
}  // namespace

void AudioBusModel::Detach(int32_t index) {
    // The graph lets go of the instance before its description frees it. One description can sit
    // in several slots with an instance in each, so only the one removed here is freed.
    const int32_t old = Audio_RemoveBusEffect(m_busId, index);
    if (old != -1 && m_slots[index]) m_slots[index]->RemoveInstance(old);
}

// Returns an empty text on success, otherwise the message to show. The kind is checked before the
// negative index, so a wrong value at -1 is still an error while a valid one is silently ignored.
std::string AudioBusModel::WriteSlot(bool hasIndex, int64_t index, AudioSlotValue kind, AudioEffectModel* effect) {
    if (!hasIndex) return kWholeMember;
    if (index >= kAudioBusSlots) return IndexText(index);
    if (kind == AudioSlotValue::Other || (kind == AudioSlotValue::Effect && !effect)) return kWrongKind;
    if (index < 0) return "";
    const int32_t slot = int32_t(index);
    // With audio off the slot only holds the description: nothing runs it.
    const bool runs = !Audio_IsOff();
    // Must come before the slot is overwritten, since the old description is found through it.
    if (runs) Detach(slot);
    m_slots[slot] = kind == AudioSlotValue::Effect ? effect : nullptr;
    // A fresh instance from the current values, so its processing starts empty.
    if (runs && effect && kind == AudioSlotValue::Effect) Audio_SetBusEffect(m_busId, slot, effect->CreateInstance());
    return "";
}

AudioEffectModel* AudioBusModel::ReadSlot(int64_t index, std::string* error) const {
    // An empty slot also returns null, so the error text is what tells it from an index that is
    // too high.
    if (error) error->clear();
    if (index >= kAudioBusSlots) {
        if (error) *error = IndexText(index);
        return nullptr;
    }
    return index < 0 ? nullptr : m_slots[index];
}

// ---- Releases from the collector ----------------------------------------------------------

// With audio off no update comes to take what is queued: a bus struct on no bus, and a
// description nothing runs (every one with audio off), have nothing to let go in the graph and
// are not queued.
void AudioBus_QueueRelease(int32_t busId) {
    if (busId == kAudioNoBus) return;
    std::lock_guard lock(s_releaseMutex);
    s_releases.push_back(busId);
}

void AudioEffect_QueueRelease(std::unique_ptr<AudioEffectModel> effect) {
    // With no instance running, the destructor has nothing to free in the graph, so it need not
    // wait for AudioBus_ProcessReleases.
    if (!effect || !effect->Running()) return;  // it goes here and now
    std::lock_guard lock(s_releaseMutex);
    s_effectReleases.push_back(std::move(effect));
}

void AudioBus_ProcessReleases() {
    std::vector<int32_t> due;
    std::vector<std::unique_ptr<AudioEffectModel>> effects;
    {
        std::lock_guard lock(s_releaseMutex);
        // Swapping empties the shared lists in a moment, and the freeing below runs without the
        // lock. Releases queued meanwhile wait for the next call.
        due.swap(s_releases);
        effects.swap(s_effectReleases);
    }
    for (int32_t bus : due) Audio_FreeBus(bus);
    effects.clear();  // each destroys its instances
}
