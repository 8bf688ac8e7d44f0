// Track evaluation: each frame a sequence instance walks its sequence's track tree at the play
// head and keeps one evaluation node per evaluated track. A node holds what the track's
// parameter tracks give at the head (position, scale, rotation, origin, colours, audio and
// image values), its local transform and the transform accumulated from its parents, which
// the drawing places the track's content with. Parameter tracks are sampled once into sorted
// rows per channel and looked up by binary search.
#pragma once

#include "Needs.h"

#include "Font_Class.h"
#include "Matrix.h"
#include "ScriptLinked.h"
#include "Sequence.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CSequenceInstance;
struct CInstance;
struct CLayerSequenceElement;

// Parameter ids of parameter tracks (their sub type); bit (1 << id) in the node's flags.
enum SequenceParameter : int32_t {
    SEQ_PARAM_GAIN = 5,
    SEQ_PARAM_PITCH = 6,
    SEQ_PARAM_FALLOFF = 7,
    SEQ_PARAM_ROTATION = 8,
    SEQ_PARAM_BLEND_ADD = 9,
    SEQ_PARAM_BLEND_MULTIPLY = 10,
    SEQ_PARAM_POSITION = 14,
    SEQ_PARAM_SCALE = 15,
    SEQ_PARAM_ORIGIN = 16,
    SEQ_PARAM_IMAGE_SPEED = 17,
    SEQ_PARAM_IMAGE_INDEX = 18,
    SEQ_PARAM_FRAME_SIZE = 20,
    SEQ_PARAM_CHARACTER_SPACING = 21,
    SEQ_PARAM_LINE_SPACING = 22,
    SEQ_PARAM_PARAGRAPH_SPACING = 23,
    SEQ_PARAM_TEXT_THICKNESS = 24,
    SEQ_PARAM_TEXT_CORE_COLOUR = 25,
    SEQ_PARAM_TEXT_GLOW_START = 26,
    SEQ_PARAM_TEXT_GLOW_END = 27,
    SEQ_PARAM_TEXT_GLOW_COLOUR = 28,
    SEQ_PARAM_TEXT_OUTLINE_DIST = 29,
    SEQ_PARAM_TEXT_OUTLINE_COLOUR = 30,
    SEQ_PARAM_TEXT_SHADOW_SOFTNESS = 31,
    SEQ_PARAM_TEXT_SHADOW_OFFSET = 32,
    SEQ_PARAM_TEXT_SHADOW_COLOUR = 33,
};

// Set-directly flags of a node.
enum : uint8_t {
    EVALNODE_XORIGIN_SET = 1,
    EVALNODE_YORIGIN_SET = 2,
    EVALNODE_IMAGE_SPEED = 4,
    EVALNODE_IMAGE_INDEX = 8,
};

struct TrackEvalNode : ScriptLinked {
    CSequenceTrack* track = nullptr;  // as the last evaluation left it; the track may have gone since
    int32_t trackId = -1;             // finds the track while it lives
    Matrix local{};  // rebuilt on each re-evaluation
    Matrix world{};  // local x the enclosing transform, as the last evaluation left it
    float lastTime = -1;
    uint8_t setDirectly = 0;
    uint64_t overrideMask = 0;  // parameters locked by creation tracks
    uint64_t present = 0;       // parameters that got a value in this evaluation
    float posx = 0, posy = 0;
    float rotation = 0;
    float scalex = 1, scaley = 1;
    float colormultiply[4] = {1, 1, 1, 1};  // R, G, B, A
    float coloradd[4] = {0, 0, 0, 0};
    float xorigin = 0, yorigin = 0;
    float gain = 1, pitch = 1, falloff = 0;
    float imageindex = 0, imagespeed = 1;
    float imageTime = 0;  // image speed integrated since the keyframe began; -1 without one
    float frameSizeX = 0, frameSizeY = 0;
    float characterSpacing = 0, lineSpacing = 0, paragraphSpacing = 0;
    // Text tracks: the effects the text draws with; made when a text-effect value first arrives.
    std::unique_ptr<FontEffectParams> textEffects;
    FontEffectParams& TextEffects() {
        if (!textEffects) textEffects = std::make_unique<FontEffectParams>();
        return *textEffects;
    }
    // What the track's content is at the head.
    int32_t spriteIndex = -1;  // graphic tracks
    int32_t instanceID = -4;   // instance tracks: the driven instance shown, -4 none
    int32_t emitterIndex = -1, soundIndex = -1;  // audio tracks
    int32_t sequenceID = -1;   // sequence tracks
    const CSequence* sequence = nullptr;
    TrackEvalNode* parent = nullptr;
    std::vector<std::unique_ptr<TrackEvalNode>> children;  // the nodes of the child tracks
    // A sequence track's sub-sequence keeps its own list, so that its tracks and the track's
    // own children never take turns over one node.
    std::vector<std::unique_ptr<TrackEvalNode>> subChildren;
};
using EvalNodeList = std::vector<std::unique_ptr<TrackEvalNode>>;

// Parameter tracks (real, colour, ...) give values to their parent's node and have none of their own.
bool Track_IsParameter(int32_t type);

// transform := transform x T(-xorigin, -yorigin) x S(scalex, scaley) x Rz(rotation) x T(x, y).
void EvalNode_BuildLocalTransform(Matrix& transform, float x, float y, float scalex, float scaley, float rotation,
                                  float xorigin, float yorigin);

// The sampled value of one channel of a real track (or of one colour channel, 0 A, 1 R, 2 G,
// 3 B) at a time; false for a disabled track, one without keyframes or an empty row.
bool ParameterTrack_Lookup(CSequenceTrack* track, int32_t channel, float time, float length, float* out);
// The area under one channel's samples over [from, to]; false without samples.
bool ParameterTrack_Integrate(CSequenceTrack* track, int32_t channel, float from, float to, float* out);
// A real track's channel at a time, following links to the track holding the keyframes.
bool Track_EvaluateReal(const CSequenceTrack* track, int32_t channel, float time, float length, float* out);
// A colour track's four channels packed as 0xAABBGGRR.
bool Track_EvaluateColour(const CSequenceTrack* track, float time, float length, uint32_t* out);

// Fills a node's parameters from the parameter tracks among the track's children.
void Track_EvaluateParameters(CSequenceTrack* track, float time, float length, TrackEvalNode* node,
                              uint64_t inheritedMask);

struct SequenceEvalContext {
    CLayerSequenceElement* element = nullptr;
    CSequenceInstance* instance = nullptr;
    int depth = 0;  // sub-sequences entered
    float layerX = 0, layerY = 0;  // the element's layer offset
    double gameSpeed = 30;
    bool moving = false;  // the head advanced in this update: passed sprite messages count
};

// Evaluates a list of sibling tracks of `sequence` into the nodes at `nodes`; `accumulated` is
// the transform of the enclosing space. force re-evaluates nodes whose head did not move.
void Track_EvaluateList(SequenceEvalContext& context, const CSequence* sequence, EvalNodeList& nodes,
                        TrackEvalNode* parent, const Matrix& accumulated, const CSequenceTrack* parentTrack,
                        const std::vector<std::unique_ptr<CSequenceTrack>>& tracks, float head, float previousHead,
                        float direction, bool force);

// The element transform: T(-origin) x S(scale) x Rz(angle) x T(position + layer offset), the
// identity when all of them are at their defaults.
void Sequence_BuildElementTransform(Matrix& out, const CSequence* sequence, const CLayerSequenceElement* element,
                                    float layerX, float layerY);

// ---- Applying tracks ------------------------------------------------------------------------------

// The sequence stack: while the tracks are walked, the objects on the way from the sequence to
// the keyframe data at hand. A track path is a copy of it and names one keyframe's data
// wherever the sequence is nested.
using TrackPath = std::vector<const void*>;
struct TrackPathHash {
    size_t operator()(const TrackPath& path) const;
};
void SequenceStack_Push(const void* object);
void SequenceStack_Pop();
TrackPath TrackPath_FromStack();
// Whether a walk over a sequence's tracks is under way.
bool SequenceStack_InUse();
// Pushes on construction, pops on leaving the scope (also when a script error passes).
struct SequenceStackScope {
    explicit SequenceStackScope(const void* object) { SequenceStack_Push(object); }
    ~SequenceStackScope() { SequenceStack_Pop(); }
    SequenceStackScope(const SequenceStackScope&) = delete;
    SequenceStackScope& operator=(const SequenceStackScope&) = delete;
};

// One instance keyframe's driven instance.
struct SequenceInstanceEntry {
    const CInstanceTrackKey* data = nullptr;
    int32_t objectOverride = -1;
    int32_t instanceId = -1;
    bool created = false;  // the sequence made it and destroys it
};
using SequenceInstanceMap = std::unordered_map<TrackPath, SequenceInstanceEntry, TrackPathHash>;

// One audio keyframe's emitter and the sound playing on it.
struct SequenceAudioEntry {
    int32_t soundInstance = -1;
    int32_t playDirection = 1;  // the head direction the sound started with
    int32_t emitter = -1;
};
using SequenceAudioMap = std::unordered_map<TrackPath, SequenceAudioEntry, TrackPathHash>;

// The particle system a particle track made, and the asset it was made from.
struct SequenceParticleEntry {
    int32_t system = -1;
    int32_t asset = -1;
};
using SequenceParticleMap = std::unordered_map<int32_t, SequenceParticleEntry>;

// How a sequence makes and destroys the instances of its instance tracks (installed by the
// program: creation runs events). create: on the layer with that id, or at depth 0 for -1.
#define SEQUENCE_INSTANCE_SERVICES(NEED, OBSERVER)            \
    NEED(CInstance*, create, (int32_t object, int32_t layerId)) \
    NEED(void, destroy, (CInstance * instance))
struct SequenceInstanceServices {
    SEQUENCE_INSTANCE_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
SequenceInstanceServices& Sequence_InstanceServices();

// The instance-track set-up: an instance per instance keyframe (or, with a filter, the
// override: -3 every object, else that object's keyframes get the replacement, an instance id
// above 9999 or an object made in its place).
void SequenceInstance_SetUpInstanceTracks(CSequenceInstance* instance, const std::vector<std::unique_ptr<CSequenceTrack>>& tracks,
                                          int32_t objectFilter, int32_t replacement, int32_t layerId);
// Lets go of the driven instances, destroying those the sequence made.
void SequenceInstance_ReleaseInstances(CSequenceInstance* instance);
// Marks the driven instances as in the sequence or not.
void SequenceInstance_SetInstancesInSequence(CSequenceInstance* instance, bool on);

// An emitter per audio keyframe.
void SequenceInstance_SetUpAudioTracks(CSequenceInstance* instance, const std::vector<std::unique_ptr<CSequenceTrack>>& tracks);
void SequenceInstance_StopSounds(CSequenceInstance* instance);
void SequenceInstance_PauseSounds(CSequenceInstance* instance, bool pause);
// Stops the sounds and frees the emitters.
void SequenceInstance_ReleaseAudio(CSequenceInstance* instance);
// Plays the sound of the audio keyframe at the head from where the head is in it, stops the
// others, and moves the emitter with the track.
void AudioTrack_Apply(SequenceEvalContext& ctx, const CSequence* sequence, TrackEvalNode* node,
                      const CSequenceTrack* track, float head, float previousHead, float direction);

// Drives the instances of an instance track: the keyframe's at the head shown and placed by the
// node, the others hidden.
void InstanceTrack_Apply(SequenceEvalContext& ctx, const CSequence* sequence, TrackEvalNode* node,
                         const CSequenceTrack* track, float head);

// The first channel's data of the track's keyframe at the head; null when no keyframe covers it.
const CTrackKeyBase* Track_KeyDataAtHead(const CSequence* sequence, const CSequenceTrack* track, float head);

// Turns the text effects on whose values the node holds at the head.
void TextTrack_Apply(const CSequence* sequence, TrackEvalNode* node, const CSequenceTrack* track, float head);

// Moves the track's particle system with the node and steps it; a wrapped head bursts the
// emitters whose delay has run out again.
void ParticleTrack_Apply(SequenceEvalContext& ctx, const CSequence* sequence, TrackEvalNode* node,
                         const CSequenceTrack* track, float head);
// The particle system a particle track shows at the head, made (or remade for another asset)
// when needed; -1 when the keyframe names none. The drawing calls it.
int32_t SequenceInstance_ParticleSystemFor(CSequenceInstance* instance, const CSequenceTrack* track, int32_t asset);
void SequenceInstance_ReleaseParticles(CSequenceInstance* instance);
