// Sequence instances: the play heads of the sequences placed on the layers of the current
// room. Each update advances a head by the sequence's speed, applies the loop mode, and
// collects the message and moment keyframes the head passed; the messages are then broadcast
// to every object with the Broadcast Message event, one temporary map (event_data) each.
#pragma once

#include "Sequence.h"
#include "SequenceEval.h"

#include <cstdint>
#include <vector>

struct CRoom;
struct CLayerSequenceElement;

class CSequenceInstance {
public:
    int32_t index = -1;     // its slot in the instance table
    int32_t sequence = -1;  // the sequence it plays
    float head = 0, previousHead = 0;
    float direction = 1;  // +1 forwards, -1 backwards
    float speedScale = 1;
    float volume = 1;
    bool paused = false, finished = false, started = false;
    bool wrapped = false;  // the head wrapped or stopped in this update
    bool created = false;  // its sequence's event_create ran
    bool ending = false;   // its element is going: no more events
    int32_t elementId = -1;
    EvalNodeList nodes;  // the root nodes of the evaluation tree
    SequenceInstanceMap instanceMap;  // the instances its instance tracks drive
    SequenceAudioMap audioMap;        // the emitters and sounds of its audio keyframes
    SequenceParticleMap particleMap;  // the particle systems of its particle tracks, by track id

    // A paused sequence lets its instances go until it plays again.
    void Pause();
    void Play();
};

CSequenceInstance* SequenceInstance_Create();
CSequenceInstance* SequenceInstance_Get(int32_t index);
void SequenceInstance_Destroy(int32_t index);
// The element's instance goes with it (an index another element's instance took now stays).
void SequenceInstance_Release(int32_t index, int32_t elementId);
// The instance playing the element; made when there is none and make is set.
CSequenceInstance* SequenceInstance_OfElement(CLayerSequenceElement* element, bool make);
int32_t SequenceInstance_Count();
void SequenceInstance_FreeAll();

// The loop mode applied to a head: a loop wraps, a ping-pong turns, a single play stops at an
// end and is finished when it got there travelling towards it.
void Sequence_WrapHeadPosition(const CSequence* sequence, float* head, float* direction, bool* finished, bool* wrapped);

// One element's instance: made on first use, advanced unless drawing, paused or finished
// (an element change still makes it take the change).
void SequenceManager_UpdateInstance(CRoom* room, CLayerSequenceElement* element, bool drawing, double gameSpeed);
// The sequence phase of the update: every sequence element of the room, then the broadcasts.
void SequenceManager_Update(CRoom* room, double gameSpeed);

struct SequenceMessage {
    const Keyframe<CMessageEventKey>* keyframe;
    int32_t elementId;
};
struct SequenceMoment {
    const Keyframe<CMomentEventKey>* keyframe;
    int32_t instance;
};
// What the last update's heads passed, in the order they passed it.
const std::vector<SequenceMessage>& Sequence_PassedMessages();
const std::vector<SequenceMoment>& Sequence_PassedMoments();
// Empties both lists (the start of each sequence phase).
void Sequence_ClearPassed();
// A keyframe is being destroyed: the lists stop naming it.
void Sequence_ForgetPassedKeyframe(const void* keyframe);

// Each message of the passed keyframes, in order, to every instance with Broadcast Message
// (other 76), with its own map as event_data.
void Sequence_BroadcastMessageEvents();
// The same for any list of passed message keyframes; eventType is the map's "event_type".
void Sequence_BroadcastMessages(const std::vector<SequenceMessage>& list, const char* eventType);
// The sequence's event method for one instance (create, destroy, clean up and the steps); the
// instance's struct is self.
void SequenceManager_CallSequenceEvent(const CSequenceInstance* instance, int32_t type, int32_t subtype);
// The moment functions of the moment keyframes the heads passed in this update.
void Sequence_CallMoments();
// The map of the message being broadcast, -1 outside a broadcast.
int32_t Sequence_EventDataMap();
