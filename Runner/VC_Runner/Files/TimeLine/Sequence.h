// Sequences: keyframed animations made of a tree of tracks. A keyed track holds a keyframe
// store whose keyframes carry one key per channel; the sequence itself holds broadcast
// messages and moment functions by time. The sequence table holds the game's sequences (SEQN
// chunk) and those script code makes; the track registry finds a track by its id, which is
// how a linked track reaches the keyframes of the track it shares them with.
#pragma once

#include "AnimCurve.h"
#include "KeyframeStore.h"
#include "ScriptLinked.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DataChunk;
struct DataFileView;

enum SequenceTrackType : int32_t {
    SEQ_TRACK_NONE = 0,
    SEQ_TRACK_GRAPHIC = 1,
    SEQ_TRACK_AUDIO = 2,
    SEQ_TRACK_REAL = 3,
    SEQ_TRACK_COLOUR = 4,
    SEQ_TRACK_BOOL = 5,
    SEQ_TRACK_STRING = 6,
    SEQ_TRACK_SEQUENCE = 7,
    SEQ_TRACK_CLIPMASK = 8,
    SEQ_TRACK_CLIPMASK_MASK = 9,
    SEQ_TRACK_CLIPMASK_SUBJECT = 10,
    SEQ_TRACK_GROUP = 11,
    SEQ_TRACK_SPRITEFRAMES = 13,
    SEQ_TRACK_INSTANCE = 14,
    SEQ_TRACK_TEXT = 17,
    SEQ_TRACK_PARTICLE = 18,
};

// The events a sequence may bind a script function to, by their index in the data file.
constexpr int32_t SEQUENCE_EVENT_COUNT = 7;
extern const char* const g_SequenceEventNames[SEQUENCE_EVENT_COUNT];

struct CTrackKeyBase : ScriptLinked {
    int32_t channel = -1;
};
struct CGraphicTrackKey : CTrackKeyBase { int32_t sprite = -1; };
struct CInstanceTrackKey : CTrackKeyBase { int32_t object = -1; };
struct CParticleTrackKey : CTrackKeyBase { int32_t particleSystem = -1; };
struct CSequenceTrackKey : CTrackKeyBase { int32_t sequence = -1; };
struct CSpriteFramesTrackKey : CTrackKeyBase { int32_t imageIndex = 0; };
struct CAudioTrackKey : CTrackKeyBase {
    int32_t sound = -1, emitter = -1, mode = 0;
};
struct CBoolTrackKey : CTrackKeyBase { bool value = false; };
struct CStringTrackKey : CTrackKeyBase { std::optional<std::string> value; };
struct CTextTrackKey : CTrackKeyBase {
    std::optional<std::string> text;
    bool wrap = false;
    int32_t alignment = 0;  // horizontal in the low byte, vertical from bit 8 up
    int32_t font = -1;
};
// Real and colour keys: a value, or a curve (an embedded one, or one of the curve table).
struct CCurveKey : CTrackKeyBase {
    bool embedded = false;
    int32_t curveId = -1;
    std::unique_ptr<CAnimCurve> curve;
};
struct CRealTrackKey : CCurveKey { float value = 0; };
struct CColorTrackKey : CCurveKey { uint32_t colour = 0xFFFFFFFFu; };
struct CMessageEventKey : CTrackKeyBase { std::vector<std::optional<std::string>> messages; };
struct CMomentEventKey : CTrackKeyBase {
    std::optional<std::string> functionName;
    int32_t function = -1;  // the script function, once bound
};

// A keyframe store whose keyframes own their keys. A track's store knows the track type, so
// only keys of that type's class are placed in it.
template <typename Key>
struct OwningKeyStore {
    CKeyFrameStore<Key> store;
    int32_t trackType = 0;  // 0 for a sequence's message and moment stores

    // Later keys of one channel replace earlier ones; false (keys dropped) at a taken time.
    bool Add(float time, float length, bool stretch, bool disabled, std::vector<std::unique_ptr<Key>> channelKeys) {
        std::vector<std::pair<int32_t, Key*>> channels;
        for (auto& k : channelKeys) {
            auto same = std::find_if(channels.begin(), channels.end(), [&](auto& c) { return c.first == k->channel; });
            if (same != channels.end()) same->second = k.get();
            else channels.emplace_back(k->channel, k.get());
        }
        Keyframe<Key>* keyframe = store.AddKeyframe(time, length, stretch, disabled, channels);
        if (!keyframe) return false;
        keyframe->holder = this;
        for (auto& k : channelKeys) {
            const bool placed = std::any_of(keyframe->channels.begin(), keyframe->channels.end(),
                                            [&](const auto& c) { return c.second == k.get(); });
            if (!placed) continue;
            k->holder = keyframe;
            keyframe->keys.push_back(std::move(k));
        }
        return true;
    }
    // Every key of every keyframe, in keyframe and channel order.
    template <typename Visit>
    void ForEachKey(Visit&& visit) const {
        for (int32_t i = 0; i < store.Count(); ++i)
            for (const auto& c : store.At(i).channels) visit(c.second);
    }
};
using TrackKeyStore = OwningKeyStore<CTrackKeyBase>;

class CSequenceTrack : public ScriptLinked {
public:
    explicit CSequenceTrack(int32_t type);
    ~CSequenceTrack();
    CSequenceTrack(const CSequenceTrack&) = delete;
    CSequenceTrack& operator=(const CSequenceTrack&) = delete;

    int32_t id;  // its key in the track registry
    int32_t type;
    std::optional<std::string> name;
    int32_t subType = 0, traits = 0;
    bool creationTrack = false;
    int32_t interpolation = 0;  // real and colour tracks
    bool invisible = false, disabled = false;
    std::optional<int32_t> link;  // the id of the track whose keyframes this one uses
    std::vector<CAnimCurve*> curves;  // embedded curves, entered in the curve table
    CSequenceTrack* parent = nullptr;
    std::vector<std::unique_ptr<CSequenceTrack>> tracks;  // sub-tracks, first first
    std::unique_ptr<TrackKeyStore> keys;  // null for the kinds without keyframes

    // Parameter tracks: each channel sampled into (time, value) pairs, built on first lookup and
    // again when the keyframe store's version moved.
    struct SampleRow {
        bool built = false;
        std::vector<CurveSample> samples;
    };
    std::vector<SampleRow> sampleRows;
    uint32_t sampledVersion = 0;
    uint32_t sampledCurves = 0;  // the curves' change stamp the rows were taken at

    bool IsVisible() const { return !invisible; }
    bool IsEnabled() const { return !disabled; }
    CAnimCurve* FindCurve(int32_t curveId) const;
};

// The track the link names (null without a link or when no track has that id now).
CSequenceTrack* Track_GetLinkedTrack(const CSequenceTrack* track);
// The last track of the link chain (the track itself without a link).
CSequenceTrack* Track_GetLinkRoot(const CSequenceTrack* track);
// The store of the root of the track's link chain; null for kinds without keyframes.
TrackKeyStore* Track_GetKeyframeStore(const CSequenceTrack* track);
int32_t Track_GetNumKeyframes(const CSequenceTrack* track);
CSequenceTrack* TrackRegistry_Find(int32_t id);
int32_t TrackRegistry_Count();
// The kind of a data-file type name (without its two prefix characters); SEQ_TRACK_NONE when unknown.
int32_t Track_TypeFromName(const char* name);
bool Track_IsKeyed(int32_t type);
// Whether a key is of the class the keyframes of a track type hold (any track key for type 0).
bool Track_KeyFits(int32_t type, const CTrackKeyBase* key);
// A new key of a track type's class with its default values; null for types without keys.
std::unique_ptr<CTrackKeyBase> Track_NewKey(int32_t type);
// The parameter a track drives, from its name (any letter case); 0 for other names.
void Track_ParameterFromName(CSequenceTrack* track);

class CSequence : public ScriptLinked {
public:
    CSequence() { eventFunctions.fill(-1); }

    int32_t id = 0;
    std::optional<std::string> name;
    int32_t loopmode = SEQUENCE_PLAY_ONCE;
    float playbackSpeed = 30;
    int32_t playbackSpeedType = 0;  // 0 frames per second, 1 frames per game frame
    float length = 0;
    float xorigin = 0, yorigin = 0;
    float volume = 1;
    bool fromDataFile = false;
    OwningKeyStore<CMessageEventKey> messages;
    OwningKeyStore<CMomentEventKey> moments;
    std::vector<std::unique_ptr<CSequenceTrack>> tracks;  // the top-level tracks, first first
    int32_t eventFunctionCount = 0;
    std::array<int32_t, SEQUENCE_EVENT_COUNT> eventFunctions;  // script function per event, -1 none

    // A loop mode outside 0..2 is refused with the console line and the mode kept.
    bool SetLoopMode(double mode);
    bool SetPlaybackSpeedType(double type);
};

// The table: a new sequence takes the lowest empty slot.
CSequence* Sequence_Create();
void Sequence_Destroy(CSequence* sequence);
CSequence* Sequence_Get(int32_t id);
bool Sequence_Exists(int32_t id);
int32_t Sequence_FindByName(const char* name);
const char* Sequence_GetName(int32_t id);
void Sequence_GetIds(std::vector<int32_t>* ids);
int32_t Sequence_Capacity();
void Sequence_FreeAll();

// Whether `outer` reaches `inner` through its sequence tracks (outer itself counts); the
// walk visits each sequence once, so a cycle ends it.
bool Sequence_Contains(const CSequence* outer, const CSequence* inner);
// The distinct object indices of the instance tracks of a sequence and of the sequences it holds.
std::vector<int32_t> Sequence_GetObjects(const CSequence* sequence);

bool Sequence_LoadChunk(const DataChunk& chunk, const DataFileView& file);
// One sequence record of the file (texts anywhere in it); false when it is malformed.
bool Sequence_ReadRecord(const DataFileView& file, uint32_t offset, CSequence* sequence);
void Sequence_InstallChunkReader();
// Binds event functions and moment functions by name; names no script function has stay unbound.
void Sequences_BindEvents();
