// Applying evaluated tracks to the world: the instances that instance tracks drive.
#include "SequenceEval.h"

#include "Console.h"
#include "Object_Class.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "SequencePlayer.h"
#include "Sprite_Main.h"
#include "SpriteSequence.h"
#include "Audio_Interface.h"
#include "Sound_System.h"

#include <cmath>

namespace {

// The chain of objects the current walk is inside, outermost first, held as bare addresses.
// TrackPath_FromStack copies it as the key of instanceMap and audioMap, so a set-up walk and a
// later apply pass must push the same objects in the same order, or the lookup misses.
std::vector<const void*> s_stack;

// Sub-sequences nest at most this deep; a sequence made to hold itself by script code ends here.
constexpr int kMaxSetUpDepth = 32;

// SequenceInstance_SetInstancesInSequence leaves this bit alone when it switches
// INSTANCE_IN_SEQUENCE; SequenceInstance_ReleaseInstances clears both.
constexpr uint32_t kDriven = 0x800000;  // driven by a sequence

// Entries keep ids, not pointers, and resolve them here on each use, because an instance can
// vanish between passes. A negative id skips the lookup, and an inactive instance counts as
// absent.
CInstance* LiveInstance(int32_t id) {
    CInstance* inst = id >= 0 ? Instance_Find(id) : nullptr;
    return inst && !(inst->m_instFlags & INSTANCE_INACTIVE_MASK) ? inst : nullptr;
}

CInstance* CreateFor(int32_t object, int32_t layerId) {
    // A layer id of -1 skips the check; otherwise the layer must exist in the current room, or
    // nothing is created and the caller gets null.
    if (layerId != -1) {
        CRoom* room = Layer_Services().currentRoom();
        if (!room || !Layer_FindById(room, layerId)) {
            Console_Output("Specified layer does not exist\n");
            return nullptr;
        }
    }
    CInstance* inst = Sequence_InstanceServices().create(object, layerId);
    if (inst) inst->m_instFlags |= INSTANCE_IN_SEQUENCE | kDriven | INSTANCE_VISIBLE;
    return inst;
}

// An entry bound to an existing instance by id is not marked created, so that instance outlives
// the entry.
void DestroyIfMade(const SequenceInstanceEntry& e) {
    if (!e.created) return;
    if (CInstance* inst = LiveInstance(e.instanceId); inst) Sequence_InstanceServices().destroy(inst);
}

// The cast is unchecked: pass only keys that come from a track of type SEQ_TRACK_SEQUENCE. The
// sequence is looked up by id, and a null result makes the walk skip the key.
const CSequence* KeySequence(const CTrackKeyBase* data) {
    return data ? Sequence_Get(static_cast<const CSequenceTrackKey*>(data)->sequence) : nullptr;
}

// Visits the keys of every track of a kind, depth first and through the sequences that
// sequence tracks play, with the track, keyframe and key on the stack. The visitor answers
// false to stop the walk (its events removed the sequence instance).
template <typename Visit>
bool WalkKeys(const std::vector<std::unique_ptr<CSequenceTrack>>& tracks, int32_t type, int depth, Visit& visit) {
    for (const auto& trackPtr : tracks) {
        const CSequenceTrack* track = trackPtr.get();
        // The track goes on the stack before its type is tested, because its sub-tracks need it in
        // their paths even when its own keys are passed over.
        SequenceStackScope onTrack(track);
        const TrackKeyStore* keys = Track_GetKeyframeStore(track);
        if (keys && (track->type == type || track->type == SEQ_TRACK_SEQUENCE)) {
            for (int32_t i = 0; i < keys->store.Count(); ++i) {
                const auto& k = keys->store.At(i);
                SequenceStackScope onKey(&k);
                for (const auto& [channel, key] : k.channels) {
                    SequenceStackScope onData(key);
                    if (track->type == type) {
                        if (!visit(key)) return false;
                    } else if (const CSequence* inner = KeySequence(key); inner && depth < kMaxSetUpDepth) {
                        // The inner sequence is part of the path too. Depth grows here and not for
                        // sub-tracks, so the limit counts sequences inside sequences: the owner's
                        // tracks run at 0, and sequence keys met at depth 32 are not followed.
                        SequenceStackScope onSequence(inner);
                        if (!WalkKeys(inner->tracks, type, depth + 1, visit)) return false;
                    }
                }
            }
        }
        if (!WalkKeys(track->tracks, type, depth, visit)) return false;
    }
    return true;
}

// Compares addresses without reading through owner, which may already be freed. That is why
// callers copy owner->index before anything that can run events.
bool StillLive(const CSequenceInstance* owner, int32_t index) { return SequenceInstance_Get(index) == owner; }

}  // namespace

// Each address is cut to 32 bits and mixed with shifts that depend on its place (7 for the first,
// 8 for the second, wrapping at 32), so the same objects in another order usually give another
// hash.
size_t TrackPathHash::operator()(const TrackPath& path) const {
    uint32_t h = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const uint32_t v = uint32_t(reinterpret_cast<uintptr_t>(path[i]));
        const uint32_t s = uint32_t((i + 7) % 32);
        h ^= (s == 0 ? v : (v << (31 - s)) | (v >> s));
    }
    return h;
}

void SequenceStack_Push(const void* object) { s_stack.push_back(object); }
void SequenceStack_Pop() {
    if (!s_stack.empty()) s_stack.pop_back();
}
TrackPath TrackPath_FromStack() { return s_stack; }
// Doubles as the "walk in progress" test with which the script setters refuse to change what a
// sequence holds.
bool SequenceStack_InUse() { return !s_stack.empty(); }

TOLVANE_NEEDS_TABLE(SequenceInstanceServices, Sequence_InstanceServices, "Sequence instance service",
                    SEQUENCE_INSTANCE_SERVICES)

void SequenceInstance_SetUpInstanceTracks(CSequenceInstance* owner, const std::vector<std::unique_ptr<CSequenceTrack>>& tracks,
                                          int32_t filter, int32_t replacement, int32_t layerId) {
    // A key matched by filter (-3 matches every object) only has its entry replaced; an unmatched
    // key gets its instance created if it has none. With filter 5 and replacement 7, keys of
    // object 5 record the override 7, and a later call whose filter does not match 5 creates
    // object 7 for them. A replacement above 9999 is taken as an instance id, not an object.
    if (!owner) return;
    const int32_t index = owner->index;
    auto visit = [&](const CTrackKeyBase* key) {
        const auto* data = static_cast<const CInstanceTrackKey*>(key);
        if (data->object == -1) return true;
        TrackPath path = TrackPath_FromStack();
        auto found = owner->instanceMap.find(path);
        if (filter == -3 || filter == data->object) {
            if (found != owner->instanceMap.end()) {
                // The entry is copied and erased before the destroy, since events run by the
                // destroy may change the map or remove owner itself. Returning false then ends the
                // walk without touching owner again.
                const SequenceInstanceEntry old = found->second;
                owner->instanceMap.erase(found);
                DestroyIfMade(old);
                if (!StillLive(owner, index)) return false;
            }
            SequenceInstanceEntry e;
            e.data = data;
            if (replacement > 9999) {
                e.instanceId = replacement;
            } else {
                e.objectOverride = replacement;
                e.created = true;
            }
            owner->instanceMap.emplace(std::move(path), e);
            return true;
        }
        const bool existed = found != owner->instanceMap.end();
        const int32_t object = existed ? found->second.objectOverride : data->object;
        // An entry with objectOverride -1 creates nothing, and one that already has an instance
        // keeps it, so repeating the set-up makes no duplicates.
        if (object == -1 || (existed && found->second.instanceId >= 0)) return true;
        CInstance* inst = CreateFor(object, layerId);
        // Its events may have taken the sequence instance away.
        if (!StillLive(owner, index)) return false;
        if (!inst) return true;
        // Looks the path up afresh instead of using found, because events during creation may have
        // changed the map and invalidated the iterator.
        owner->instanceMap[path] = SequenceInstanceEntry{data, existed ? object : -1, inst->m_id, true};
        return true;
    };
    WalkKeys(tracks, SEQ_TRACK_INSTANCE, 0, visit);
}

// The entries themselves stay, with their overrides and an id of -1; only the link to the instance
// ends. Instances that were not created here lose the two flags and live on.
void SequenceInstance_ReleaseInstances(CSequenceInstance* owner) {
    for (auto& [path, e] : owner->instanceMap) {
        if (CInstance* inst = LiveInstance(e.instanceId)) {
            inst->m_instFlags &= ~uint32_t(INSTANCE_IN_SEQUENCE | kDriven);
            if (e.created) Sequence_InstanceServices().destroy(inst);
        }
        e.instanceId = -1;
    }
}

void SequenceInstance_SetInstancesInSequence(CSequenceInstance* owner, bool on) {
    for (auto& [path, e] : owner->instanceMap) {
        CInstance* inst = LiveInstance(e.instanceId);
        if (!inst) continue;
        if (on) inst->m_instFlags |= INSTANCE_IN_SEQUENCE;
        else inst->m_instFlags &= ~uint32_t(INSTANCE_IN_SEQUENCE);
    }
}

namespace {

// The frame an instance shows when the track gives an image speed but no index: its sprite's
// frame sequence at the image time the speed added up to.
void FollowImageTime(const SequenceEvalContext& ctx, const CSequence* s, const TrackEvalNode* node, CInstance* inst) {
    // Leaves the image index as it is when the sprite has no frame sequence. The negated
    // comparison also rejects an imageTime that is not a number, which a plain test for less than
    // zero would let through.
    const CSequence* frames = Sprite_FrameSequence(Sprite_Get(inst->m_spriteIndex));
    if (!frames || !(node->imageTime >= 0)) return;
    float direction = 1;
    const float at = SpriteSequence_Wrap(frames, node->imageTime * SpriteSequence_Rate(frames, s, ctx.gameSpeed), &direction);
    if (SpriteSequence_FramesStore(frames)) inst->m_imageIndex = float(SpriteSequence_FrameIndexAt(frames, at));
}

}  // namespace

void InstanceTrack_Apply(SequenceEvalContext& ctx, const CSequence* s, TrackEvalNode* node, const CSequenceTrack* track,
                         float head) {
    // Stays -4 unless the active keyframe turns out to have a live instance.
    node->instanceID = -4;
    const TrackKeyStore* keys = Track_GetKeyframeStore(track);
    if (!keys || !ctx.instance) return;
    // The accumulated transform taken apart into position, angle and scales.
    const float* T = node->world.m;
    // The x axis of the matrix is in T[0] and T[1], the y axis in T[4] and T[5]. The minus flips
    // the turning direction: an x axis of (0, 1) gives -90 degrees.
    float angle = -std::atan2(T[1], T[0]) * 57.295776f;
    float xscale = std::sqrt(T[0] * T[0] + T[1] * T[1]);
    float yscale = std::sqrt(T[4] * T[4] + T[5] * T[5]);
    const float x = T[12], y = T[13];
    // A negative determinant means one axis is mirrored, and node->rotation tells which. With
    // rotation 0, an x axis of (-1, 0) reads as -180, which differs, so the angle becomes -360 and
    // xscale -1; a y axis of (0, -1) leaves the angle at 0, so yscale is negated.
    if (T[0] * T[5] - T[1] * T[4] < 0) {
        if (std::fabs(angle - node->rotation) > 0.0001f) {
            angle -= 180;
            xscale = -xscale;
        } else {
            yscale = -yscale;
        }
    }
    const int32_t active = Keyframes_FindIndexAt(keys->store, head, s->length);
    // Without a layer element the defaults are neutral: no changed parameters, white, alpha 1.
    const CLayerSequenceElement* el = ctx.element;
    const uint64_t changed = node->present | (el ? el->changeMask : 0);
    const uint32_t elementColour = el ? el->blend : 0xFFFFFFFFu;
    const float elementAlpha = el ? el->alpha : 1;
    const bool white = (elementColour & 0xFFFFFF) == 0xFFFFFF;
    // Goes through all keyframes, not just the active one, so that instances of the others get
    // hidden. Pushing keyframe and key rebuilds the path used by WalkKeys; a key without an entry
    // is skipped.
    for (int32_t i = 0; i < keys->store.Count(); ++i) {
        const auto& k = keys->store.At(i);
        SequenceStackScope onKey(&k);
        for (const auto& [channel, key] : k.channels) {
            SequenceStackScope onData(key);
            auto found = ctx.instance->instanceMap.find(TrackPath_FromStack());
            if (found == ctx.instance->instanceMap.end()) continue;
            CInstance* inst = LiveInstance(found->second.instanceId);
            if (!inst) continue;
            inst->m_instFlags |= INSTANCE_IN_SEQUENCE | kDriven;
            if (i != active) {
                inst->m_instFlags &= ~uint32_t(INSTANCE_VISIBLE);
                continue;
            }
            node->instanceID = inst->m_id;
            inst->m_instFlags |= INSTANCE_VISIBLE;
            // Each property is written only if the track or element sets it, so game code keeps
            // control of the rest. A layer offset also forces the position.
            if ((changed & (uint64_t(1) << SEQ_PARAM_POSITION)) || ctx.layerX != 0 || ctx.layerY != 0) inst->SetPosition(x, y);
            if (changed & (uint64_t(1) << SEQ_PARAM_ROTATION)) inst->SetImageAngle(angle);
            if (changed & (uint64_t(1) << SEQ_PARAM_SCALE)) {
                inst->SetImageXScale(xscale);
                inst->SetImageYScale(yscale);
            }
            if ((node->present & (uint64_t(1) << SEQ_PARAM_BLEND_MULTIPLY)) || !white || elementAlpha != 1) {
                uint32_t blend = 0;
                for (int c = 0; c < 3; ++c) {
                    float v = node->colormultiply[c] * 255;
                    if (!white) v *= float((elementColour >> (8 * c)) & 0xFF) / 255.0f;
                    // A value that is not finite or is too large becomes 0 before the integer
                    // conversion, which would be undefined for it. Others are truncated: a
                    // multiplier of 0.5 gives 127.5 and is stored as 127.
                    const int64_t whole = std::isfinite(v) && std::fabs(v) < 1e9f ? int64_t(v) : 0;
                    blend |= (uint32_t(whole) & 0xFF) << (8 * c);
                }
                inst->m_imageBlend = blend;
                inst->UpdateSimpleDrawFlag();
                inst->m_imageAlpha = elementAlpha * node->colormultiply[3];
                inst->UpdateSimpleDrawFlag();
            }
            const bool indexPresent = node->present & (uint64_t(1) << SEQ_PARAM_IMAGE_INDEX);
            // An explicit image index wins; the speed picks the frame only when no index is given.
            if (node->present & (uint64_t(1) << SEQ_PARAM_IMAGE_SPEED)) {
                inst->m_imageSpeed = node->imagespeed;
                if (!indexPresent) FollowImageTime(ctx, s, node, inst);
            }
            if (indexPresent) inst->m_imageIndex = node->imageindex;
        }
    }
}


// ---- Audio tracks -------------------------------------------------------------------------------

void SequenceInstance_SetUpAudioTracks(CSequenceInstance* owner, const std::vector<std::unique_ptr<CSequenceTrack>>& tracks) {
    if (!owner) return;
    auto visit = [&](const CTrackKeyBase* key) {
        // Keys without a sound get no entry, but the walk goes on.
        if (static_cast<const CAudioTrackKey*>(key)->sound == -1) return true;
        TrackPath path = TrackPath_FromStack();
        // An existing entry keeps its emitter, so running the set-up again creates no second one.
        // If no emitter can be made there is no entry, and AudioTrack_Apply passes the key over.
        if (owner->audioMap.count(path)) return true;
        const int32_t emitter = Audio_EmitterCreate();
        if (Audio_EmitterExists(emitter)) owner->audioMap.emplace(std::move(path), SequenceAudioEntry{-1, 1, emitter});
        return true;
    };
    WalkKeys(tracks, SEQ_TRACK_AUDIO, 0, visit);
}

// Entries and emitters stay, so the next AudioTrack_Apply can start the sounds again.
void SequenceInstance_StopSounds(CSequenceInstance* owner) {
    for (auto& [path, e] : owner->audioMap) {
        if (e.soundInstance != -1) Audio_StopSound(e.soundInstance);
        e.soundInstance = -1;
    }
}

void SequenceInstance_PauseSounds(CSequenceInstance* owner, bool pause) {
    for (auto& [path, e] : owner->audioMap) {
        if (e.soundInstance == -1) continue;
        if (pause) Audio_Pause(e.soundInstance);
        else if (Audio_IsPaused(e.soundInstance)) Audio_Resume(e.soundInstance);
    }
}

// Sounds are stopped before the emitters they play on are freed; clearing the map afterwards drops
// the freed ids.
void SequenceInstance_ReleaseAudio(CSequenceInstance* owner) {
    SequenceInstance_StopSounds(owner);
    for (auto& [path, e] : owner->audioMap)
        if (Audio_EmitterExists(e.emitter)) Audio_EmitterFree(e.emitter);
    owner->audioMap.clear();
}

void AudioTrack_Apply(SequenceEvalContext& ctx, const CSequence* s, TrackEvalNode* node, const CSequenceTrack* track,
                      float head, float previousHead, float direction) {
    node->emitterIndex = node->soundIndex = -1;
    const TrackKeyStore* keys = Track_GetKeyframeStore(track);
    CSequenceInstance* owner = ctx.instance;
    if (!keys || !owner) return;
    int32_t active = Keyframes_FindIndexAt(keys->store, head, s->length);
    // With active at -1 no keyframe matches, so the loop below stops whatever still plays.
    if (owner->finished || owner->paused || !track->IsVisible()) active = -1;
    const float gain = owner->volume * node->gain * s->volume;
    for (int32_t i = 0; i < keys->store.Count(); ++i) {
        const auto& k = keys->store.At(i);
        SequenceStackScope onKey(&k);
        for (const auto& [channel, key] : k.channels) {
            SequenceStackScope onData(key);
            auto found = owner->audioMap.find(TrackPath_FromStack());
            if (found == owner->audioMap.end()) continue;
            SequenceAudioEntry& e = found->second;
            if (i != active) {
                if (e.soundInstance != -1) Audio_StopSound(e.soundInstance);
                e.soundInstance = -1;
                continue;
            }
            // A sound started the other way, or left behind by a head that stopped, starts again.
            if (e.soundInstance != -1 &&
                (float(e.playDirection) * direction <= 0 || (head - previousHead) * float(e.playDirection) <= 0)) {
                // With playDirection 1, a head that stays at 10 gives a product of 0 and counts as
                // stopped. Resetting the id lets the next block start the sound again in this same
                // pass.
                Audio_StopSound(e.soundInstance);
                e.soundInstance = -1;
            }
            if (e.soundInstance == -1) {
                e.playDirection = int32_t(direction);
                const auto* data = static_cast<const CAudioTrackKey*>(key);
                SoundPlayParams play = Audio_InitPlayParams();
                play.sound = data->sound;
                play.kind = 2;
                play.emitter = e.emitter;
                play.priority = 1;
                play.loop = data->mode == 0;
                e.soundInstance = Audio_Interface_PlaySound(play);
                // A sound that could not start leaves soundInstance at -1, so the next pass tries
                // again; the node reports the emitter but no sound.
                if (e.soundInstance == -1) {
                    node->emitterIndex = e.emitter;
                    continue;
                }
                // Backwards, the offset is counted from the key's end. For a key at 10 of length
                // 20 with the head at 25, forward gives 15 and backward 20 - 1 + 10 - 25 = 4. At a
                // rate of 30 the forward offset becomes 15 / 30 = 0.5; a rate of zero or less
                // leaves it undivided.
                const float offset = e.playDirection > 0 ? head - k.time : std::max(0.0f, k.length - 1 + k.time - head);
                const float rate = owner->speedScale * s->playbackSpeed;
                Audio_SetTrackPosition(e.soundInstance, rate > 0 ? offset / rate : offset);
            }
            // Runs on each pass, so changes of gain, pitch and position reach a sound that is
            // already playing.
            if (Audio_EmitterExists(e.emitter)) {
                Audio_EmitterSetGain(e.emitter, gain);
                Audio_EmitterSetPitch(e.emitter, node->pitch);
                Audio_EmitterSetPosition(e.emitter, node->world.m[12], node->world.m[13], 0);
            }
            node->emitterIndex = e.emitter;
            node->soundIndex = e.soundInstance;
        }
    }
}
