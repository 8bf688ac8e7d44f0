// Script structs over the sequence system's objects: a sequence instance as script code sees it
// (layer_sequence_get_instance). The struct names its instance by slot and element, so one kept
// after the instance is gone reads as an empty struct instead of reaching freed memory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Code_Object.h"
#include "ScriptLinked.h"

class CAnimCurve;
class CSequence;
class CSequenceInstance;
class CSequenceTrack;
struct CTrackKeyBase;

constexpr int32_t OBJECT_KIND_SEQUENCE = 8;
constexpr int32_t OBJECT_KIND_SEQUENCE_INSTANCE = 9;
constexpr int32_t OBJECT_KIND_SEQUENCE_TRACK = 10;
constexpr int32_t OBJECT_KIND_SEQUENCE_KEYFRAME = 15;
constexpr int32_t OBJECT_KIND_SEQUENCE_KEYDATA = 16;

// The struct of a sequence, track, keyframe, keyframe data, curve, channel or evaluation node. It
// owns its object while no holder has it (one script code made and has not placed yet). While a
// holder has the object the struct is a collector root, so members script code gave it (event
// methods, a moment's "event") last as long as the object.
struct SequenceObjectStruct : QBObjectBase {
    // Which keyframe template a keyframe struct stands for.
    enum KeyframeClass : int32_t { KEYFRAME_TRACK = 0, KEYFRAME_MESSAGE = 1, KEYFRAME_MOMENT = 2 };

    SequenceObjectStruct(ScriptLinked* target, int32_t kind, int32_t keyframeClass);
    void FreeResources() override;
    void ReleaseMembers(bool keepTable, GCDeferredList* deferred) override;
    // The object has gone (its owner destroyed it).
    void TargetGone();
    // The struct takes the object (no holder has it any more), or lets go of it to a holder.
    void Keep(std::unique_ptr<ScriptLinked> object);
    void LetGo();

    ScriptLinked* target;
    std::unique_ptr<ScriptLinked> owned;
    int32_t keyframeClass;

private:
    void Unlink();
    void Pin(bool on);
    bool m_pinned = false;
};

// The struct of each object, made on first use (null for a null object). A sequence's struct is
// kept as long as the sequence, so members script code gives it (its event methods) stay.
SequenceObjectStruct* Sequence_Struct(CSequence* sequence);
SequenceObjectStruct* Track_Struct(CSequenceTrack* track);
SequenceObjectStruct* Keyframe_Struct(ScriptLinked* keyframe, int32_t keyframeClass);
SequenceObjectStruct* KeyData_Struct(CTrackKeyBase* key);
// The object behind a struct value of the kind; null for anything else or a gone object.
CSequence* Sequence_FromValue(const RValue* value);
CSequenceTrack* Track_FromValue(const RValue* value);
// A sequence argument given as its struct, its name or its index; null when none.
CSequence* Sequence_GetArg(const RValue* args, int n);
// Curves: the struct of a curve (one of the table or a key's own), the curve behind a struct
// value, and a curve argument given as its struct or its id.
SequenceObjectStruct* AnimCurve_Struct(CAnimCurve* curve);
CAnimCurve* AnimCurve_FromValue(const RValue* value);
CAnimCurve* AnimCurve_GetArg(const RValue* args, int n);
// The struct of an evaluation node of a running instance, and a list property over nodes.
struct TrackEvalNode;
SequenceObjectStruct* EvalNode_Struct(TrackEvalNode* node);
void EvalNodes_ListGet(RValue* result, RValue* index, const std::vector<std::unique_ptr<TrackEvalNode>>& nodes);
// True, with a console line, while a sequence's tracks are being walked: what it holds must not
// change under the walk.
bool Sequence_RefusedDuringUpdate();
// A result value holding the struct (undefined for null).
void SequenceStruct_SetResult(RValue* result, SequenceObjectStruct* s);

struct SequenceInstanceStruct : QBObjectBase {
    SequenceInstanceStruct(int32_t index, int32_t elementId);
    void ReleaseMembers(bool keepTable, GCDeferredList* deferred) override;
    // The instance, while the slot still holds the one this struct was made for.
    CSequenceInstance* Instance() const;

    int32_t m_index, m_elementId;
};

// A new struct over the instance (the collector owns it).
SequenceInstanceStruct* SequenceInstance_NewStruct(const CSequenceInstance* instance);
