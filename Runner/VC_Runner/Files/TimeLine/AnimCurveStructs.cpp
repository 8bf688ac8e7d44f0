// Animation curves, their channels and points as script structs, and the animcurve built-ins.
// A point struct is either a free point (made by animcurve_point_new) or names one point of a
// channel by the channel's serial and its place, so one kept after the channel is gone reads as
// empty.
#include <algorithm>
#include <iterator>

#include "AnimCurve.h"
#include "Code_Args.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_Main.h"
#include "SequenceStructs.h"
#include "StructSupport.h"
#include "TimeLine_Main.h"

// Values for m_kind. CurveOf, ChannelOf and PointOf check them before a static_cast, so no two of
// these struct types may share one.
constexpr int32_t OBJECT_KIND_ANIMCURVE = 11;
constexpr int32_t OBJECT_KIND_ANIMCURVE_CHANNEL = 12;
constexpr int32_t OBJECT_KIND_CURVE_POINT = 13;

namespace {

using namespace seqstruct;

// Holds a serial and a place instead of a pointer, because the channel can be freed and its points
// vector replaced while script code still keeps the struct. After such a replacement it names
// whatever now stands at that place: place 2 reads as empty if the new list has two points, and as
// the new third point if it has five.
struct CurvePointStruct : QBObjectBase {
    CurvePointStruct(uint64_t channelSerial, int32_t index);
    // The struct deletes itself here, so its members must be released first and nothing may touch
    // it after the call.
    void ReleaseMembers(bool keepTable, GCDeferredList* deferred) override {
        ReleaseAll(keepTable, deferred);
        delete this;
    }
    // The point, or null when the channel or its point at that place is gone.
    CCurvePoint* Point() {
        if (m_channel == 0) return &m_own;
        CAnimCurveChannel* c = AnimCurveChannel_FindBySerial(m_channel);
        // The pointer leads into the channel's vector and is good only until the points change, so
        // callers use it at once and do not keep it.
        return c && m_index < c->points.size() ? &c->points[m_index] : nullptr;
    }
    // A change to a channel's point is a change of the channel's samples.
    void Changed() {
        // For a free point, serial 0 matches no channel, so only the change stamp moves.
        if (CAnimCurveChannel* c = AnimCurveChannel_FindBySerial(m_channel)) c->Invalidate();
        AnimCurve_Changed();
    }

    uint64_t m_channel;  // 0 for a free point
    size_t m_index;
    // Used only when m_channel is 0; a channel's point lives in the channel.
    CCurvePoint m_own;
};

// The kind check must come first, as it makes the static_cast valid. A null target passes through
// dynamic_cast as null, so callers have a single null test for no object, the wrong kind and no
// curve.
CAnimCurve* CurveOf(QBObjectBase* self) {
    if (!self || self->m_kind != OBJECT_KIND_ANIMCURVE) return nullptr;
    return dynamic_cast<CAnimCurve*>(static_cast<SequenceObjectStruct*>(self)->target);
}
CAnimCurveChannel* ChannelOf(QBObjectBase* self) {
    if (!self || self->m_kind != OBJECT_KIND_ANIMCURVE_CHANNEL) return nullptr;
    return dynamic_cast<CAnimCurveChannel*>(static_cast<SequenceObjectStruct*>(self)->target);
}
CCurvePoint* PointOf(QBObjectBase* self) {
    return self && self->m_kind == OBJECT_KIND_CURVE_POINT ? static_cast<CurvePointStruct*>(self)->Point() : nullptr;
}

// The array a list setter was given: null (nothing happens) for no array; reports and null for an
// array with a length but no elements.
RValueArray* ListValue(RValue* value, const char* invalid) {
    if (RValue_Kind(value) != KIND_ARRAY || !value->arr) return nullptr;
    RValueArray* array = value->arr;
    if (RValueArray_Length(array) > 0 && !array->items) {
        Error_Report("%s", invalid);
        return nullptr;
    }
    return array;
}

// Declared early because the curve rows need it, while its definition needs s_channelClass, which
// is built from the channel rows further down.
SequenceObjectStruct* Channel_Struct(CAnimCurveChannel* channel);

// ---- Curves ------------------------------------------------------------------------------------------

void CurveGetName(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    CAnimCurve* c = CurveOf(self);
    if (!c || ScalarIndexRefused(args[0])) return;
    SetText(result, c->name);
}
void CurveSetName(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    CAnimCurve* c = CurveOf(self);
    if (!c || ScalarIndexRefused(args[1])) return;
    // The name and its flag are set together: AnimCurve_FindByName and AnimCurve_GetName pass over
    // a curve whose flag is false.
    c->name = TextOf(args[0]);
    c->named = true;
}

void CurveGetChannels(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    CAnimCurve* c = CurveOf(self);
    if (!c) return;
    ListGet(result, args[0], int32_t(c->channels.size()),
            [&](int32_t i) { return Channel_Struct(c->channels[size_t(i)].get()); }, true);
}

// Takes a channel out of wherever it is owned: its struct or the curve holding it.
std::unique_ptr<CAnimCurveChannel> TakeChannel(CAnimCurveChannel* channel) {
    SequenceObjectStruct* s = channel->script;
    // The struct lets go before the new unique_ptr takes the same pointer, so the channel never
    // has two owners.
    if (s && s->owned.get() == channel) {
        s->LetGo();
        return std::unique_ptr<CAnimCurveChannel>(channel);
    }
    // A channel's holder is set only to the curve whose list it sits in, which is what makes this
    // cast valid. With neither an owning struct nor a holder there is nothing to take, and the
    // caller gets null.
    auto* curve = static_cast<CAnimCurve*>(channel->holder);
    if (!curve) return nullptr;
    auto at = std::find_if(curve->channels.begin(), curve->channels.end(), [&](const auto& c) { return c.get() == channel; });
    if (at == curve->channels.end()) return nullptr;
    std::unique_ptr<CAnimCurveChannel> out = std::move(*at);
    // Taking a channel removes it from the curve that had it, so a channel sits in one curve at a
    // time. The holder is cleared so that it does not go on naming the old curve.
    curve->channels.erase(at);
    out->holder = nullptr;
    return out;
}

// Channels a curve lets go of go back to their structs, or are destroyed.
void DiscardChannels(std::vector<std::unique_ptr<CAnimCurveChannel>>& channels) {
    for (auto& c : channels) {
        // CurveSetChannels passes its old list after moving the kept channels out of it, which
        // leaves null entries.
        if (!c) continue;
        c->holder = nullptr;
        BackToStruct(c);
    }
    channels.clear();
}

// Works in two passes. The first checks each entry and changes nothing, so an error leaves the
// curve as it was; the second moves ownership. With channels A and B, setting [B, C, B] gives B
// and C: B is taken from the old list, C from its struct or its other curve, and A is discarded.
void CurveSetChannels(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    CAnimCurve* curve = CurveOf(self);
    if (!curve) return;
    if (HasIndex(args[1])) return Error_Report("Can't currently set an individual element of the channels property");
    RValueArray* array = ListValue(args[0], "Invalid array passed to channels property");
    if (!array) return;
    std::vector<CAnimCurveChannel*> wanted;
    for (int32_t i = 0; i < RValueArray_Length(array); ++i) {
        CAnimCurveChannel* c = ChannelOf(RValue_AsObject(&array->items[i]));
        if (!c)
            return Error_Report("Entry %d in array passed to channels property is not an animation curve channel", i);
        // A channel has one owner and can stand in the list only once, so repeats are dropped and
        // the first place counts.
        if (std::find(wanted.begin(), wanted.end(), c) == wanted.end()) wanted.push_back(c);
    }
    std::vector<std::unique_ptr<CAnimCurveChannel>> old = std::move(curve->channels);
    curve->channels.clear();
    for (CAnimCurveChannel* c : wanted) {
        std::unique_ptr<CAnimCurveChannel> taken;
        // The curve's own channels have to be looked for in the old list first: they are no longer
        // in curve->channels, where TakeChannel would search.
        auto mine = std::find_if(old.begin(), old.end(), [&](const auto& o) { return o.get() == c; });
        if (mine != old.end()) taken = std::move(*mine);
        else taken = TakeChannel(c);
        if (!taken) continue;
        taken->holder = curve;
        curve->channels.push_back(std::move(taken));
    }
    // Must come after the loop, when only the channels that were not wanted are left in the old
    // list.
    DiscardChannels(old);
    AnimCurve_Changed();
}

const QBObjectBase::PropertyEntry kCurveRows[] = {
    {"name", CurveGetName, CurveSetName},
    {"channels", CurveGetChannels, CurveSetChannels},
};

// ---- Channels ----------------------------------------------------------------------------------------

#define CHANNEL_GETTER(fn, expr) STRUCT_GETTER(fn, CAnimCurveChannel, c, ChannelOf, expr)
// A channel that changes samples again, and what sampled it takes its values again.
#define CHANNEL_SETTER(fn, expr) \
    STRUCT_SETTER(fn, CAnimCurveChannel, c, ChannelOf, expr; c->Invalidate(); AnimCurve_Changed())
// The expression given to these macros sees the channel as c, and the result or the value. Type
// and iterations are stored as given and limited only when sampling: iterations set to 5000 read
// back as 5000, while Rebuild uses 1024.
CHANNEL_GETTER(ChannelGetName, SetText(result, c->name))
CHANNEL_SETTER(ChannelSetName, c->name = TextOf(value); c->named = true)
CHANNEL_GETTER(ChannelGetType, RValue_SetReal(result, c->type))
CHANNEL_SETTER(ChannelSetType, c->type = RValue_ToInt32(value))
CHANNEL_GETTER(ChannelGetIterations, RValue_SetReal(result, c->iterations))
CHANNEL_SETTER(ChannelSetIterations, c->iterations = RValue_ToInt32(value))

// Each read gives structs naming the channel's points by place.
void ChannelGetPoints(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    CAnimCurveChannel* c = ChannelOf(self);
    if (!c) return;
    const int32_t count = int32_t(c->points.size());
    // Two reads of the same place give two different structs, yet both name the same point, so a
    // change through one shows in the other.
    auto make = [&](int32_t i) { return new CurvePointStruct(c->serial, i); };
    if (HasIndex(args[0])) {
        const int64_t i = IndexValue(args[0]);
        if (i < 0 || i >= count)
            return Error_Report("Trying to access entry %d in an array with %d elements", int32_t(i), count);
        // The old content of the result is released before the new object is written over it.
        RValue_Free(result);
        return RValue_InitObject(result, make(int32_t(i)));
    }
    RValueArray* array = FunctionArray_Create(result, count, nullptr);
    for (int32_t i = 0; i < count; ++i) RValue_InitObject(&array->items[i], make(i));
}

// The channel's points become copies of the points given, in array order.
void ChannelSetPoints(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    CAnimCurveChannel* c = ChannelOf(self);
    if (!c) return;
    if (HasIndex(args[1])) return Error_Report("Can't currently set an individual element of the points property");
    RValueArray* array = ListValue(args[0], "Invalid array passed to points property");
    if (!array) return;
    // The copies are gathered in a separate list because the array may hold structs naming this
    // very channel's points, for example in reverse order; each must read the old list until all
    // are copied. An entry that is not a point also leaves the channel unchanged. Nothing is
    // sorted here: Evaluate relies on the array being in order of position.
    std::vector<CCurvePoint> points;
    for (int32_t i = 0; i < RValueArray_Length(array); ++i) {
        const CCurvePoint* p = PointOf(RValue_AsObject(&array->items[i]));
        if (!p) return Error_Report("Entry %d in array passed to points property is not a point", i);
        points.push_back(*p);
    }
    c->points = std::move(points);
    c->Invalidate();
    AnimCurve_Changed();
}

const QBObjectBase::PropertyEntry kChannelRows[] = {
    {"name", ChannelGetName, ChannelSetName},
    {"type", ChannelGetType, ChannelSetType},
    {"iterations", ChannelGetIterations, ChannelSetIterations},
    {"points", ChannelGetPoints, ChannelSetPoints},
};

// ---- Points ------------------------------------------------------------------------------------------

#define POINT_MEMBER(get, set, field)                                                   \
    void get(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {    \
        CCurvePoint* p = PointOf(self);                                                  \
        if (!p || ScalarIndexRefused(args[0])) return;                                   \
        RValue_SetReal(result, p->field);                                                \
    }                                                                                    \
    void set(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {           \
        CCurvePoint* p = PointOf(self);                                                  \
        if (!p || ScalarIndexRefused(args[1])) return;                                   \
        p->field = float(RValue_ToReal(args[0]));                                        \
        static_cast<CurvePointStruct*>(self)->Changed();                                 \
    }
// Setting a member of a channel's point writes straight into the channel, then drops its samples.
// The bezier handles have no property here, but they travel along when ChannelSetPoints copies a
// point.
POINT_MEMBER(PointGetX, PointSetX, posx)
POINT_MEMBER(PointGetValue, PointSetValue, value)

const QBObjectBase::PropertyEntry kPointRows[] = {
    {"posx", PointGetX, PointSetX},
    {"value", PointGetValue, PointSetValue},
};

// One class record per struct type, shared by its structs. The records come after the row tables
// they are built from and before the functions that make structs.
StructClass s_curveClass = Class("AnimationCurve", "AnimationCurvePrototype", kCurveRows);
StructClass s_channelClass = Class("AnimationCurveChannel", "AnimationCurveChannelPrototype", kChannelRows);
StructClass s_pointClass = Class("CurvePoint", "CurvePointPrototype", kPointRows);

// Defined outside the struct because it needs s_pointClass, whose rows in turn need the struct.
// Without the kind, PointOf would not recognise the object.
CurvePointStruct::CurvePointStruct(uint64_t channelSerial, int32_t index)
    : m_channel(channelSerial), m_index(size_t(index)) {
    m_kind = OBJECT_KIND_CURVE_POINT;
    Register();
    InitBuiltinClass(&s_pointClass.prototype, s_pointClass.name, s_pointClass.prototypeName, s_pointClass.rows,
                     s_pointClass.count);
}

// Makes no change of owner; F_ChannelNew has to call Keep for the struct to own its channel.
SequenceObjectStruct* Channel_Struct(CAnimCurveChannel* channel) {
    return Make(channel, OBJECT_KIND_ANIMCURVE_CHANNEL, s_channelClass);
}

}  // namespace

// ---- Built-ins ---------------------------------------------------------------------------------------

namespace animcurve_fn {

void SetCurveResult(RValue& result, CAnimCurve* curve) { SequenceStruct_SetResult(&result, AnimCurve_Struct(curve)); }

void F_Create(BUILTIN_PARAMS) {
    // The failure value goes in first, here and in the functions below, so that an early return
    // leaves it in place.
    RValue_SetReal(&result, -1);
    CAnimCurve* c = AnimCurve_Add();
    if (!c) return Error_Report("animcurve_create() - could not create new curve");
    SetCurveResult(result, c);
}

// The result stays -1 on success as well.
void F_Destroy(BUILTIN_PARAMS) {
    RValue_SetReal(&result, -1);
    if (argc != 1) return Error_Report("animcurve_destroy() - requires a curve ID or object");
    CAnimCurve* c = AnimCurve_GetArg(args, 0);
    // A struct can lead to a curve outside the table, whose id is -1 and which has no slot to
    // remove.
    if (!c || c->id < 0) return Error_Report("animcurve_destroy() - specified curve not valid");
    // A track's embedded curves go with their track.
    if (c->fromDataFile || c->heldByTrack) return Error_Report("animcurve_destroy() - can't delete a curve created in the IDE");
    // Channels that script code still holds must go back to their structs before the curve is
    // removed, or they would be destroyed with its list. After AnimCurve_Remove, c must not be
    // used.
    DiscardChannels(c->channels);
    AnimCurve_Remove(c);
    AnimCurve_Changed();
}

void F_Exists(BUILTIN_PARAMS) {
    RValue_SetReal(&result, -1);
    if (argc != 1) return Error_Report("animcurve_exists() - requires an animcurve ID or struct");
    if (RValue_Kind(&args[0]) == KIND_OBJECT) {
        const CAnimCurve* c = CurveOf(RValue_AsObject(&args[0]));
        // An id alone is not enough for a struct: the slot must hold this very curve. A curve
        // outside the table, with id -1, gives 0, and so does an object that is not a curve.
        return RValue_SetReal(&result, c && c->id >= 0 && AnimCurve_Get(c->id) == c ? 1 : 0);
    }
    RValue_SetReal(&result, AnimCurve_Exists(int32_t(Arg_GetRef(args, 0, REF_ANIMCURVE, true))) ? 1 : 0);
}

void F_Get(BUILTIN_PARAMS) {
    RValue_SetReal(&result, -1);
    if (argc != 1) return Error_Report("animcurve_get() - requires a curve ID");
    CAnimCurve* c = AnimCurve_GetArg(args, 0);
    if (!c) return Error_Report("animcurve_get() - specified curve not valid");
    SetCurveResult(result, c);
}

// Takes a curve struct or an id, then a channel name or an index. An unknown id or name quietly
// leaves -1 as the result, while a wrong object or an index out of range is reported.
void F_GetChannel(BUILTIN_PARAMS) {
    RValue_SetReal(&result, -1);
    if (argc != 2) return Error_Report("animcurve_get_channel() - wrong number of arguments");
    CAnimCurve* c = nullptr;
    if (RValue_Kind(&args[0]) == KIND_OBJECT) {
        c = CurveOf(RValue_AsObject(&args[0]));
        if (!c)
            return Error_Report(
                "animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)");
    } else {
        c = AnimCurve_Get(Arg_GetInt32(args, 0));
        if (!c) return;
    }
    if (RValue_Kind(&args[1]) == KIND_STRING) {
        const char* name = RValue_GetString(&args[1]);
        // If several channels share the name, the first one is returned.
        for (const auto& channel : c->channels)
            if (name && channel->name == name) return SequenceStruct_SetResult(&result, Channel_Struct(channel.get()));
        return;
    }
    const int32_t index = Arg_GetInt32(args, 1);
    if (index < 0 || size_t(index) >= c->channels.size())
        return Error_Report("animcurve_get_channel() - specified channel index out of range");
    SequenceStruct_SetResult(&result, Channel_Struct(c->channels[size_t(index)].get()));
}

void F_GetChannelIndex(BUILTIN_PARAMS) {
    RValue_SetReal(&result, -1);
    if (argc != 2) return Error_Report("animcurve_get_channel_index() - wrong number of arguments");
    const CAnimCurve* c = AnimCurve_GetArg(args, 0);
    if (!c) return Error_Report("animcurve_get_channel_index() - specified curve not valid");
    if (RValue_Kind(&args[1]) != KIND_STRING || !RValue_GetString(&args[1]))
        return Error_Report("animcurve_get_channel_index() - second parameter must be a channel name");
    const char* name = RValue_GetString(&args[1]);
    // With channels named x and y, asking for y gives 1. A name that is not found leaves -1
    // without a report.
    for (size_t i = 0; i < c->channels.size(); ++i)
        if (c->channels[i]->name == name) return RValue_SetReal(&result, double(i));
}

void F_ChannelEvaluate(BUILTIN_PARAMS) {
    RValue_SetReal(&result, 0);
    if (argc != 2) return Error_Report("animcurvechannel_evaluate() - wrong number of arguments");
    CAnimCurveChannel* c = ChannelOf(RValue_AsObject(&args[0]));
    if (!c) return Error_Report("animcurvechannel_evaluate() - first parameter is not valid animation curve channel");
    // Evaluate limits the position to 0 to 1, so 1.5 reads the value at 1. The call also samples
    // the channel again if a setter has dropped its samples.
    RValue_SetReal(&result, c->Evaluate(Arg_GetFloat(args, 1)));
}

// A new channel belongs to its struct until a curve takes it.
void F_ChannelNew(BUILTIN_PARAMS) {
    auto channel = std::make_unique<CAnimCurveChannel>();
    // The struct is made while the local pointer still owns the channel; Keep then passes
    // ownership on, and TakeChannel later finds it there. A fresh channel is linear and has no
    // points, so it evaluates to 0.
    SequenceObjectStruct* s = Channel_Struct(channel.get());
    s->Keep(std::move(channel));
    SequenceStruct_SetResult(&result, s);
}

void F_PointNew(BUILTIN_PARAMS) {
    RValue_Free(&result);
    // Serial 0 makes a free point, so the place is not used. Channels take copies of free points:
    // changing this struct after it was put in a points list does not change the channel.
    RValue_InitObject(&result, new CurvePointStruct(0, 0));
}

// InitFunctions_AnimCurve registers one built-in per row, so a new one needs its function and a
// row here.
const struct {
    const char* name;
    BuiltinCallback fn;
    int argc;
} kFunctions[] = {
    {"animcurve_create", F_Create, 0},
    {"animcurve_destroy", F_Destroy, 1},
    {"animcurve_exists", F_Exists, 1},
    {"animcurve_get", F_Get, 1},
    {"animcurve_get_channel", F_GetChannel, 2},
    {"animcurve_get_channel_index", F_GetChannelIndex, 2},
    {"animcurve_channel_evaluate", F_ChannelEvaluate, 2},
    {"animcurve_channel_new", F_ChannelNew, 0},
    {"animcurve_point_new", F_PointNew, 0},
};

}  // namespace animcurve_fn

SequenceObjectStruct* AnimCurve_Struct(CAnimCurve* curve) { return Make(curve, OBJECT_KIND_ANIMCURVE, s_curveClass); }

CAnimCurve* AnimCurve_FromValue(const RValue* value) { return CurveOf(RValue_AsObject(value)); }

// A struct may give a curve outside the table, such as a track's embedded one, while an id finds
// only curves in the table. Callers that need a slot must check the id themselves, as F_Destroy
// does.
CAnimCurve* AnimCurve_GetArg(const RValue* args, int n) {
    if (RValue_Kind(&args[n]) == KIND_OBJECT) return AnimCurve_FromValue(&args[n]);
    return AnimCurve_Get(Arg_GetRefIndex(args, n, REF_ANIMCURVE, AnimCurve_Capacity(), nullptr, false, false));
}

void InitFunctions_AnimCurve() {
    for (const auto& e : animcurve_fn::kFunctions) Function_Add(e.name, e.fn, e.argc, false);
}
