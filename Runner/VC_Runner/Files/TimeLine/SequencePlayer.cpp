/*
 * Advances the play heads of sequence instances and turns the keyframes they pass into messages
 * and moments. SequenceManager_Update drives a frame: it empties the passed lists, updates the
 * room's sequence elements, then broadcasts the messages and calls the moments. An element's
 * update makes its instance when needed, sets up the tracks once, moves and wraps the head,
 * evaluates the tracks and collects what was passed. Script events can destroy instances during
 * this, so instances are named by table index and looked up again after events have run.
 */
#include "SequencePlayer.h"

#include "Function_DS.h"
#include "Function_Library.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "SlotTable.h"
#include "SpriteSequence.h"
#include "TimeLine_Main.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

SlotTable<CSequenceInstance>& Instances() {
    static SlotTable<CSequenceInstance> instances;
    return instances;
}

// Instances destroyed while an update of theirs runs (by the events of the instances it
// makes) stay allocated until the update is over.
int s_instanceUpdates = 0;
// Keeping the memory also makes the checks after an event sound: while the old object is
// allocated, no new instance can have its address, so comparing the looked-up pointer with the old
// one tells whether it is still the same instance.
std::vector<std::unique_ptr<CSequenceInstance>> s_retiredInstances;

std::vector<SequenceMessage> s_messages;
std::vector<SequenceMoment> s_moments;
// The map describing the message being broadcast; -1 outside a broadcast.
int32_t s_eventDataMap = -1;

constexpr int32_t kOtherEvent = 7, kBroadcastMessage = 76;

}  // namespace

void CSequenceInstance::Pause() {
    if (paused) return;
    paused = true;
    SequenceInstance_SetInstancesInSequence(this, false);
    SequenceInstance_PauseSounds(this, true);
}

void CSequenceInstance::Play() {
    if (!paused) return;
    paused = false;
    SequenceInstance_PauseSounds(this, false);
}

CSequenceInstance* SequenceInstance_Create() {
    auto instance = std::make_unique<CSequenceInstance>();
    CSequenceInstance* inst = instance.get();
    inst->index = SlotTable_Put(Instances(), std::move(instance));
    return inst;
}

CSequenceInstance* SequenceInstance_Get(int32_t index) { return SlotTable_Get(Instances(), index); }

void SequenceInstance_Destroy(int32_t index) {
    if (!SequenceInstance_Get(index)) return;
    // The passed moments of this frame may still name it.
    for (SequenceMoment& m : s_moments)
        if (m.instance == index) m.instance = -1;
    // Taken out of the table first: destroying its instances runs their events.
    std::unique_ptr<CSequenceInstance> gone = std::move(Instances()[size_t(index)]);
    // From here a lookup of the index gives null, so events run by the releases cannot destroy the
    // same instance twice.
    SequenceInstance_ReleaseAudio(gone.get());
    SequenceInstance_ReleaseParticles(gone.get());
    SequenceInstance_ReleaseInstances(gone.get());
    if (s_instanceUpdates > 0) s_retiredInstances.push_back(std::move(gone));
}

// Ends an element's instance with its clean-up event. The element id must match, because a kept
// index may by now name another element's instance. The ending flag stops a clean-up handler that
// releases the same instance from starting over.
void SequenceInstance_Release(int32_t index, int32_t elementId) {
    CSequenceInstance* inst = SequenceInstance_Get(index);
    if (!inst || inst->elementId != elementId || inst->ending) return;
    inst->ending = true;
    SequenceManager_CallSequenceEvent(inst, 12, 0);
    // The handler may have ended it already.
    if (SequenceInstance_Get(index) == inst) SequenceInstance_Destroy(index);
}

int32_t SequenceInstance_Count() {
    // Destroying leaves a null slot behind, so the table's size would count too many.
    return int32_t(std::count_if(Instances().begin(), Instances().end(), [](const auto& i) { return i != nullptr; }));
}

void SequenceInstance_FreeAll() {
    Instances().clear();
    s_messages.clear();
    s_moments.clear();
}

// ---- The play head ------------------------------------------------------------------------------

namespace {

// fmod into [0, length); values inside are kept and a length of 0 or less changes nothing.
float WrapFloat(float value, float length) {
    if (!(length > 0) || (value >= 0 && value < length)) return value;
    // fmod keeps the sign: with length 60, -10 stays -10 and becomes 50. A tiny negative remainder
    // plus the length can round to the length itself, which the last line turns into 0.
    float r = std::fmod(value, length);
    if (r < 0) r += length;
    return r >= length ? 0 : r;
}

}  // namespace

// Folds the head back into the sequence in place. finished is rewritten for any non-null sequence,
// but wrapped is only ever raised, so the caller must pass it in as false.
void Sequence_WrapHeadPosition(const CSequence* sequence, float* head, float* direction, bool* finished, bool* wrapped) {
    if (!sequence) return;
    *finished = false;
    const float length = sequence->length;
    float& h = *head;
    switch (sequence->loopmode) {
        case SEQUENCE_LOOP:
            if (h < 0 || h >= length) {
                *wrapped = true;
                h = WrapFloat(h, length);
            }
            break;
        case SEQUENCE_PINGPONG:
            // With length 60, a head at 65 has one whole turn and a remainder of 5, giving 55 and
            // direction -1; 125 has two turns and gives 5 going forward. A head at -3 is mirrored
            // to 3 going forward.
            if (h < 0 || h >= length) {
                if (h < 0) h = -h;
                // The number of whole lengths travelled decides the direction; an odd count
                // comes back from the far end.
                const double turns = length > 0 ? std::trunc(double(h) / length) : 0;
                h = WrapFloat(h, length);
                *direction = 1;
                if (std::fmod(turns, 2.0) != 0) {
                    h = length - h;
                    *direction = -1;
                }
                *wrapped = true;
            }
            break;
        case SEQUENCE_PLAY_ONCE:
            // The head is held at either end, but it finishes only when its direction points at
            // that end; one starting at 0 and going forward plays on.
            if (h <= 0) {
                h = 0;
                if (*direction < 0) *finished = *wrapped = true;
            } else if (h >= length) {
                h = length;
                if (*direction > 0) *finished = *wrapped = true;
            }
            break;
        default: break;
    }
}

namespace {

// Frames of the sequence per update: its speed, per game frame or per second.
double FramesPerUpdate(const CSequence& s, double gameSpeed) {
    // A speed of 30 per second in a game running at 60 gives 0.5 frames per update. A game speed
    // of 0 holds the head still.
    if (s.playbackSpeedType != 0) return s.playbackSpeed;
    return gameSpeed > 0 ? s.playbackSpeed / gameSpeed : 0;
}

// Appends an entry for each keyframe between the previous and the current head. It must run after
// wrapping, since the search needs the wrapped flag and the new direction. A negative speed scale
// reverses the direction searched, and step is updates per sequence frame: a rate of 0.5 gives 2.
template <typename Key, typename Entry, typename Id>
void CollectPassed(const CSequence& s, const CSequenceInstance& inst, double gameSpeed,
                   const CKeyFrameStore<Key>& store, std::vector<Entry>& out, Id id) {
    if (store.Count() == 0) return;
    double rate = FramesPerUpdate(s, gameSpeed);
    if (inst.speedScale != 0) rate *= inst.speedScale;
    const float direction = rate < 0 ? -inst.direction : inst.direction;
    const float step = rate != 0 ? float(1 / std::fabs(rate)) : 0;
    KeyframeRanges ranges;
    if (!store.GetKeyframeRanges(s.loopmode, step, s.length, inst.previousHead, inst.head, direction, &ranges, true,
                                 inst.wrapped))
        return;
    // The entries point into the store, which is why Sequence_ForgetPassedKeyframe has to be told
    // of keyframes that go away.
    KeyframeRanges_ForEach(ranges, [&](int32_t i) { out.push_back(Entry{&store.At(i), id}); });
}

}  // namespace

// The element's stored index counts only if the instance names the element back. A new instance
// takes over the element's head position and speed.
CSequenceInstance* SequenceInstance_OfElement(CLayerSequenceElement* e, bool make) {
    if (CSequenceInstance* inst = SequenceInstance_Get(e->sequenceInstanceId); inst && inst->elementId == e->id)
        return inst;
    if (!make || !Sequence_Exists(e->sequenceIndex)) return nullptr;
    CSequenceInstance* inst = SequenceInstance_Create();
    inst->sequence = e->sequenceIndex;
    inst->head = e->headPosition;
    inst->speedScale = e->playbackSpeed;
    inst->elementId = e->id;
    e->sequenceInstanceId = inst->index;
    return inst;
}

void SequenceManager_UpdateInstance(CRoom* room, CLayerSequenceElement* element, bool drawing, double gameSpeed) {
    if (!element) return;
    CSequenceInstance* inst = SequenceInstance_OfElement(element, room != nullptr);
    if (!inst) return;
    // A raised change mask forces an update even for a paused, finished or merely drawn element. A
    // paused instance that has not started still gets through once, so its tracks are set up.
    if (element->changeMask == 0 && (drawing || (inst->paused && inst->started) || inst->finished)) return;
    inst->wrapped = false;
    CLayer* layer = nullptr;
    if (room) LayerElement_FindById(room, element->id, &layer);
    if (!drawing && !inst->created) {
        inst->created = true;
        const int32_t index = inst->index;
        ++s_instanceUpdates;
        SequenceManager_CallSequenceEvent(inst, 0, 0);
        --s_instanceUpdates;
        // The handler may have removed the element and its instance.
        const bool gone = SequenceInstance_Get(index) != inst;
        if (s_instanceUpdates == 0) s_retiredInstances.clear();
        if (gone) return;
    }
    const CSequence* s = Sequence_Get(inst->sequence);
    if (!inst->started && s) {
        const int32_t index = inst->index;
        // Track paths are copied from this stack, so set-up needs the sequence on it just as
        // evaluation does. This scope ends before the later one pushes the sequence again, which
        // keeps the paths of both alike.
        SequenceStackScope onSequence(s);
        ++s_instanceUpdates;
        SequenceInstance_SetUpInstanceTracks(inst, s->tracks, -1, -1, layer ? layer->id : -1);
        --s_instanceUpdates;
        // The set-up ran events that may have removed the element and its instance.
        const bool gone = SequenceInstance_Get(index) != inst;
        if (s_instanceUpdates == 0) s_retiredInstances.clear();
        if (gone) return;
        // Done after the check above, as it works on the instance that the events may have ended.
        SequenceInstance_SetUpAudioTracks(inst, s->tracks);
    }
    inst->started = true;
    if (!s) return;
    SequenceStackScope onSequence(s);
    const bool moving = !drawing && !inst->paused && !inst->finished;
    // Also set when the head stays put, so that previous and current head then agree.
    inst->previousHead = inst->head;
    if (moving) inst->head += float(inst->speedScale * inst->direction * FramesPerUpdate(*s, gameSpeed));
    bool finishedNow = false, wrappedNow = false;
    Sequence_WrapHeadPosition(s, &inst->head, &inst->direction, &finishedNow, &wrappedNow);
    inst->wrapped = wrappedNow;
    Matrix transform;
    Sequence_BuildElementTransform(transform, s, element, layer ? layer->x : 0, layer ? layer->y : 0);
    SequenceEvalContext context{element, inst, 0, layer ? layer->x : 0, layer ? layer->y : 0, gameSpeed, moving};
    Track_EvaluateList(context, s, inst->nodes, nullptr, transform, nullptr, s->tracks, inst->head, inst->previousHead,
                       inst->direction, false);
    // Drawing and paused updates collect nothing, so evaluating the same head again does not
    // repeat its messages. Messages carry the element id for the event data; moments carry the
    // instance index, as they are called on the instance.
    if (moving) {
        CollectPassed(*s, *inst, gameSpeed, s->messages.store, s_messages, element->id);
        CollectPassed(*s, *inst, gameSpeed, s->moments.store, s_moments, inst->index);
    }
    if (finishedNow) {
        SequenceInstance_SetInstancesInSequence(inst, false);
        SequenceInstance_StopSounds(inst);
    }
    // Worked out anew even when the head did not move: a finished instance whose head is set back,
    // with the change mask raised, loses the flag here and moves again from the next update.
    inst->finished = finishedNow;
    element->changeMask = 0;
}

void Sequence_ClearPassed() {
    s_messages.clear();
    s_moments.clear();
}

void Sequence_ForgetPassedKeyframe(const void* keyframe) {
    SpriteMessages_Forget(keyframe);
    // Entries are blanked rather than erased, so a walk by index keeps its place; both readers
    // skip a null keyframe.
    for (SequenceMessage& m : s_messages)
        if (m.keyframe == keyframe) m.keyframe = nullptr;
    for (SequenceMoment& m : s_moments)
        if (m.keyframe == keyframe) m.keyframe = nullptr;
}

void SequenceManager_Update(CRoom* room, double gameSpeed) {
    Sequence_ClearPassed();
    if (!room) return;
    // By index and copied id: broadcasts may add or remove elements.
    for (size_t i = 0; i < room->sequenceElementIds.size(); ++i) {
        CLayerElement* e = LayerElement_FindById(room, int32_t(room->sequenceElementIds[i]), nullptr);
        if (e && e->kind == LAYER_ELEMENT_SEQUENCE)
            SequenceManager_UpdateInstance(room, static_cast<CLayerSequenceElement*>(e), false, gameSpeed);
    }
    // Handlers run after the loop, when the heads of all updated elements have already moved.
    Sequence_BroadcastMessageEvents();
    Sequence_CallMoments();
}

const std::vector<SequenceMessage>& Sequence_PassedMessages() { return s_messages; }
const std::vector<SequenceMoment>& Sequence_PassedMoments() { return s_moments; }
int32_t Sequence_EventDataMap() { return s_eventDataMap; }

void Sequence_BroadcastMessages(const std::vector<SequenceMessage>& list, const char* eventType) {
    // By index over a copy: handlers may change the sequences and so the keyframes.
    std::vector<std::pair<std::vector<std::string>, int32_t>> messages;
    for (const SequenceMessage& m : list) {
        if (!m.keyframe || m.keyframe->channels.empty()) continue;
        std::vector<std::string> texts;
        for (const auto& text : m.keyframe->channels[0].second->messages) texts.push_back(text.value_or(""));
        messages.emplace_back(std::move(texts), m.elementId);
    }
    for (const auto& [texts, elementId] : messages) {
        for (const std::string& text : texts) {
            // Each text gets its own map and its own pair of events: a keyframe with three texts
            // raises three. The map has to outlive both calls below, the sequences'
            // event_broadcast_message methods first and then the objects' event.
            s_eventDataMap = DS_Map_CreateFromPairs(0);
            DS_Map_AddString(s_eventDataMap, "event_type", eventType);
            DS_Map_AddNumber(s_eventDataMap, "element_id", elementId);
            DS_Map_AddString(s_eventDataMap, "message", text.c_str());
            SequenceManager_DispatchEvent(Layer_Services().currentRoom(), 7, 76);
            Object_PerformEventOnRow(kOtherEvent, kBroadcastMessage, g_EventPassCounter++);
            if (s_eventDataMap >= 0) DS_Map_DestroyByIndex(s_eventDataMap);
            s_eventDataMap = -1;
        }
    }
}

void Sequence_BroadcastMessageEvents() { Sequence_BroadcastMessages(s_messages, "sequence event"); }
