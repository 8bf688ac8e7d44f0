/*
 * Keeps a tree of script timers under three built-in roots and calls a timer's callback once
 * enough time or enough frames have gone by. Real time gathers in two of the roots through
 * TimeSource_AddRealTime, and TimeSource_StepWith then hands time down all three trees before it
 * walks them to fire what is due. Script code reaches sources by id through a registry, while
 * delayed calls hang under a root of their own outside it. Callbacks may create, reconfigure or
 * destroy sources in the middle of a walk, so removed sources are only deleted when the outermost
 * walk ends.
 */
#include "TimeSource.h"

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_Main.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "Console.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

// The type decides which casts are valid: the last two values are CConfigurableTimeSource objects,
// the stateful root is a CStatefulTimeSource, and the plain root has no state field at all.
enum : int32_t { TS_PLAIN_ROOT = 0, TS_STATEFUL_ROOT = 1, TS_CONFIGURABLE = 2, TS_SELF_DESTRUCTING = 3 };

void Console(const char* text) {
    if (g_DebugConsole) g_DebugConsole->Output("%s", text);
}
void NotFound(int32_t id) {
    if (g_DebugConsole) g_DebugConsole->Output("Error: Index %d does not correspond to an existing time source\n", id);
}

struct CConfigurableTimeSource;

// Keeps a source's callback and copied arguments alive for the collector.
struct TSCallback_GCProxy : QBDeletedWhenFreed {
    // Being a GC root makes the collector call Mark on the proxy, which then marks the values held
    // by the source. The source itself is an ordinary C++ object that the collector does not know.
    explicit TSCallback_GCProxy(CConfigurableTimeSource* source) : m_source(source) {
        m_kind = OBJECT_KIND_CONTAINER;
        Register();
        GCRoots_Add(this);
    }
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    // Cuts the link before the source goes away. The proxy is not deleted here and may still be
    // marked afterwards, which is why Mark accepts a null source.
    void Detach() {
        m_source = nullptr;
        GCRoots_Remove(this);
    }
    CConfigurableTimeSource* m_source;
};

struct CTimeSource {
    CTimeSource(int32_t t, int32_t i) : type(t), id(i) {}
    // Deleting a source deletes its whole subtree, so only the top of a removed branch has to be
    // retired.
    virtual ~CTimeSource() {
        for (CTimeSource* c : children) delete c;
    }
    CTimeSource(const CTimeSource&) = delete;
    CTimeSource& operator=(const CTimeSource&) = delete;

    // A root counts as its own parent. TimeSource_DestroyTree relies on this: asking a root's
    // parent to destroy it ends in the branch of DestroyChild that only empties the root.
    virtual CTimeSource* Parent() { return this; }
    // Roots collect time until the next step. Configurable sources override this and pass the time
    // on immediately.
    virtual void AddTime(int64_t delta) { pending += delta; }
    // Depth-first search for a source whose callback is running now, with null when the subtree
    // has none.
    virtual CTimeSource* FindActiveCallback() {
        for (CTimeSource* c : children)
            if (CTimeSource* found = c->FindActiveCallback()) return found;
        return nullptr;
    }
    virtual void FlagForDestroy(bool recursive) {
        if (recursive)
            for (CTimeSource* c : children) c->FlagForDestroy(true);
    }
    virtual void SetState(int32_t) {}

    // Each call counts as one frame for the sources below, whatever the amount and even when it is
    // 0. Calling it more than once per step would make frame-based sources run fast.
    void PropagateTime() {
        for (CTimeSource* c : children) c->AddTime(pending);
        pending = 0;
    }
    // The child leaves the list before it is retired. A parent deleted later therefore cannot
    // delete the same child a second time through its destructor.
    void RemoveChild(CTimeSource* child) {
        auto it = std::find(children.begin(), children.end(), child);
        if (it == children.end()) return;
        children.erase(it);
        Retire(child);
    }
    // A root asked to destroy itself only loses its children.
    void DestroyChild(CTimeSource* child) {
        if (child == this) {
            std::vector<CTimeSource*> gone;
            gone.swap(children);
            for (CTimeSource* c : gone) Retire(c);
        } else {
            RemoveChild(child);
        }
    }
    // Deleted at once, or, while a child pass runs, when it ends: the pass may still hold it.
    static void Retire(CTimeSource* source);
    // Visits parents before their children. The callback must not add or remove sources, because
    // the live child lists are being iterated.
    template <typename Fn>
    void ForEachDescendant(Fn fn) {
        for (CTimeSource* c : children) {
            fn(c);
            c->ForEachDescendant(fn);
        }
    }
    void UpdateChildren();

    int64_t pending = 0;
    std::vector<CTimeSource*> children;
    int32_t type;
    int32_t id;
    bool removed = false;  // out of its parent's list (waiting for the pass to end)
};

// The depth counts the child passes now on the stack, and the list holds sources removed while it
// is above zero.
int32_t s_passDepth = 0;
std::vector<CTimeSource*> s_retired;

void CTimeSource::Retire(CTimeSource* source) {
    source->removed = true;
    if (s_passDepth > 0) s_retired.push_back(source);
    else delete source;
}

// Child passes nest through callbacks; sources removed meanwhile go when the outermost ends.
struct PassScope {
    PassScope() { ++s_passDepth; }
    // Only the outermost pass deletes. The list is swapped out first, so the loop never iterates
    // the shared one.
    ~PassScope() {
        if (--s_passDepth > 0) return;
        std::vector<CTimeSource*> retired;
        retired.swap(s_retired);
        for (CTimeSource* r : retired) delete r;
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;
};

// State starts as active, which is what the game root needs; configurable sources set theirs to
// initial in their own constructor.
struct CStatefulTimeSource : CTimeSource {
    CStatefulTimeSource(int32_t t, int32_t i) : CTimeSource(t, i) {}
    void SetState(int32_t s) override { state = s; }
    int32_t state = TS_STATE_ACTIVE;
};

struct CConfigurableTimeSource : CStatefulTimeSource {
    CConfigurableTimeSource(int32_t t, int32_t i, CTimeSource* p) : CStatefulTimeSource(t, i), parent(p) {
        state = TS_STATE_INITIAL;
        RValue_InitUndefined(&callback);
    }
    ~CConfigurableTimeSource() override { ReleaseCallback(); }

    CTimeSource* Parent() override { return parent; }
    // Only an active source counts, by microseconds or by 1 per call for frames. A delta of 16667
    // adds 16667 to a seconds source and 1 to a frames source. Children receive the delta whatever
    // the state of this source, since each one is gated by its own state.
    void AddTime(int64_t delta) override {
        pending = delta;
        if (state == TS_STATE_ACTIVE) elapsed += units == TS_UNITS_SECONDS ? delta : 1;
        for (CTimeSource* c : children) c->AddTime(delta);
        pending = 0;
    }
    CTimeSource* FindActiveCallback() override { return inCallback ? this : CTimeSource::FindActiveCallback(); }
    // Marks the source for the next pass to remove instead of deleting it now, which would pull it
    // from under its running callback.
    void FlagForDestroy(bool recursive) override {
        destroyFlag = true;
        CTimeSource::FlagForDestroy(recursive);
    }

    bool Configure(double period, int32_t units, const RValue* cb, const RValue* args, int64_t reps, int32_t expiry);
    void Fire();
    // The proxy is detached first, so the collector cannot mark values that are being freed.
    // Everything is left empty and undefined, which lets Configure and the destructor both call
    // this.
    void ReleaseCallback() {
        if (proxy) proxy->Detach();
        proxy = nullptr;
        RValue_Free(&callback);
        RValue_InitUndefined(&callback);
        for (RValue& a : arguments) RValue_Free(&a);
        arguments.clear();
    }

    // Elapsed and period share one scale: microseconds for a seconds source, steps for a frames
    // source.
    int64_t elapsed = 0;
    int64_t period = 1;
    bool destroyFlag = false;
    CTimeSource* parent;
    TSCallback_GCProxy* proxy = nullptr;
    RValue callback;
    std::vector<RValue> arguments;  // copies of the argument array's elements
    int32_t units = TS_UNITS_SECONDS;
    // -1 means endless. The remaining count starts from this value, falls by one per firing while
    // it is positive, and reads 0 once the source has finished.
    int64_t repetitions = 0;
    int64_t remaining = 0;
    int64_t completed = 0;
    int32_t expiryType = 1;
    bool inCallback = false;
};

// False from the base call is passed straight on without touching the source's values.
bool TSCallback_GCProxy::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QBObjectBase::Mark(bitmap, bitCount)) return false;
    if (!m_source) return true;
    RValue_GCMark(&m_source->callback);
    for (const RValue& a : m_source->arguments) RValue_GCMark(&a);
    return true;
}

// Covers both types built as CConfigurableTimeSource, so it is the guard for the cast in
// AsConfigurable.
bool IsConfigurable(const CTimeSource* s) { return s->type == TS_CONFIGURABLE || s->type == TS_SELF_DESTRUCTING; }
CConfigurableTimeSource* AsConfigurable(CTimeSource* s) {
    return IsConfigurable(s) ? static_cast<CConfigurableTimeSource*>(s) : nullptr;
}

// The kinds of value for which a source needs a proxy.
bool Collected(const RValue& v) {
    const uint32_t kind = RValue_Kind(&v);
    return kind == KIND_ARRAY || kind == KIND_OBJECT || kind == KIND_ACCESSOR;
}

// The clamp keeps the conversion to int64_t in range; the next double up is 2^63 itself, which
// does not fit.
constexpr double kMaxPeriod = 9223372036854774784.0;  // the largest double below 2^63

// Every rejection comes before the first write, so a failed call returns false with the old
// configuration and counts intact. An unsuitable period is only warned about and then adjusted,
// while the other bad arguments are refused.
bool CConfigurableTimeSource::Configure(double p, int32_t u, const RValue* cb, const RValue* args, int64_t reps,
                                        int32_t expiry) {
    if (u != TS_UNITS_SECONDS && u != TS_UNITS_FRAMES) {
        Error_Report("Illegal time source unit type: %d", u);
        return false;
    }
    // The adjustments announced here happen further down: a seconds period of 0 becomes 1
    // microsecond, a frames period of 0.5 becomes 1, and 2.7 frames is cut to 2.
    if (u == TS_UNITS_SECONDS && p < 0.000001) {
        Console("Warning: Second-based time source period was too low and will be clipped (min: 1e-6).\n");
    } else if (u == TS_UNITS_FRAMES && p < 1) {
        Console("Warning: Frame-based time source period was too low and will be clipped (min: 1).\n");
    } else if (u == TS_UNITS_FRAMES && p != std::floor(p)) {
        Console("Warning: Non-integral period for a frame-based time source will be converted to an integer.\n");
    }
    if (!cb || !RValue_IsMethodOrFunction(cb)) {
        Error_Report("Time source callback must be a method or function");
        return false;
    }
    if (args && RValue_Kind(args) != KIND_ARRAY) {
        Error_Report("Time source callback arguments must be an array");
        return false;
    }
    if (reps == 0 || reps < -1) {
        Error_Report("Illegal time source repetition value: %d", int32_t(reps));
        return false;
    }
    if (expiry != 0 && expiry != 1) {
        Error_Report("Illegal time source expiry type: %d", expiry);
        return false;
    }
    // NaN clips to the minimum rather than reaching the integer conversion.
    double stored = u == TS_UNITS_SECONDS ? std::max(p, 0.000001) * 1000000.0 : std::max(p, 1.0);
    // The check has to follow std::max, which returns its first argument when that is NaN. The
    // value 1.0 is the minimum in both scales, one microsecond or one frame.
    if (std::isnan(p)) stored = 1.0;
    // Seconds are already scaled at this point, so a period of 0.5 is stored as 500000.
    period = stored > kMaxPeriod ? int64_t(kMaxPeriod) : int64_t(stored);
    units = u;
    repetitions = reps;
    expiryType = expiry;

    ReleaseCallback();
    // A function named by number is wrapped once here rather than on every firing.
    if (RValue_Kind(cb) == KIND_OBJECT || !Method_FromFunctionIndex(&callback, RValue_ToInt32(cb), nullptr))
        RValue_Copy(&callback, cb);
    // The elements are copied one by one, so script code that later resizes or refills its array
    // does not change what the callback gets. An array value without storage gives no arguments.
    if (args && args->arr) {
        const int32_t n = RValueArray_Length(args->arr);
        arguments.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i) RValue_Copy(&arguments[size_t(i)], RValueArray_Item(args->arr, i));
    }
    // A source that holds only plain values needs no proxy, which spares the collector an extra
    // root.
    bool needsProxy = Collected(callback);
    for (const RValue& a : arguments) needsProxy |= Collected(a);
    if (needsProxy) proxy = new TSCallback_GCProxy(this);

    // A reconfigured source has to be started again, and so does everything below it. The
    // descendants change state only and keep their own counts.
    state = TS_STATE_INITIAL;
    ForEachDescendant([](CTimeSource* d) { d->SetState(TS_STATE_INITIAL); });
    elapsed = 0;
    remaining = repetitions;
    completed = 0;
    return true;
}

// All counters are settled before the call, so the callback sees this firing already counted and
// can reconfigure or restart the source without having its changes overwritten afterwards.
void CConfigurableTimeSource::Fire() {
    ++completed;
    if (remaining > 0) --remaining;
    // An endless source stays at -1 and never enters this branch. After the last firing a delayed
    // call is flagged for the pass to delete, while an ordinary source stops and stays usable.
    if (remaining == 0) {
        if (type == TS_SELF_DESTRUCTING) destroyFlag = true;
        else state = TS_STATE_STOPPED;
        // Makes the remaining time of a finished source read as 0.
        elapsed = period;
    } else {
        // Time beyond the period carries over, but a pass fires a source once however many periods
        // went by. With period 100000 and elapsed 250000, one firing leaves 50000.
        elapsed = elapsed < period ? elapsed - period : elapsed % period;
    }
    // The callback may reconfigure this source: call with a copy of what was set now.
    RValue method;
    RValue_Copy(&method, &callback);
    std::vector<RValue> args(arguments.size());
    // The call takes pointers to the arguments. Both vectors get their full size up front, so
    // these pointers stay valid.
    std::vector<RValue*> argp(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
        RValue_Copy(&args[i], &arguments[i]);
        argp[i] = &args[i];
    }
    // Runs however the call is left, so the source cannot stay marked as in its callback. The
    // source still exists then, because removals during a pass are deferred.
    struct Cleanup {
        CConfigurableTimeSource* self;
        RValue* method;
        std::vector<RValue>* args;
        ~Cleanup() {
            self->inCallback = false;
            RValue_Free(method);
            for (RValue& a : *args) RValue_Free(&a);
        }
    } cleanup{this, &method, &args};
    // While this is set, destroying the source only flags it.
    inCallback = true;
    RValue result;
    RValue_InitUndefined(&result);
    // The global object serves as both self and other, as a time source belongs to no instance.
    Method_Call(g_GlobalObject, g_GlobalObject, &result, int(argp.size()), &method, argp.empty() ? nullptr : argp.data());
    RValue_Free(&result);
}

// Removed children stay allocated until the pass ends, so the copy never holds a freed one.
void CTimeSource::UpdateChildren() {
    // Has to be in place before the list is copied and walked, since it keeps removed children
    // allocated until the copy is no longer used.
    PassScope scope;
    // A callback may change the child list, which would invalidate iteration over it. Children
    // added to this list meanwhile wait for the next pass.
    const std::vector<CTimeSource*> pass = children;
    for (CTimeSource* child : pass) {
        // An earlier sibling's callback may have removed this one; it is still allocated but must
        // not fire.
        if (child->removed) continue;
        CConfigurableTimeSource* c = AsConfigurable(child);
        if (c && c->destroyFlag) {
            RemoveChild(child);
            continue;
        }
        // A source fires before its descendants are walked. The walk below goes on even when this
        // source is idle, because children run by their own state.
        if (c && c->state == TS_STATE_ACTIVE && c->elapsed >= c->period) c->Fire();
        // The callback just run may have removed its own source, and its children must not fire
        // after that.
        if (child->removed) continue;
        child->UpdateChildren();
        // Catches sources flagged during this visit, such as a delayed call that has had its last
        // firing or a source destroyed from its own callback.
        if (!child->removed && c && c->destroyFlag) RemoveChild(child);
    }
}

// ---- The tree and its registry ------------------------------------------------------------------

struct Roots {
    // The call-later root is left out of the registry, so ids of delayed calls are not found by
    // the functions that take a time-source id. They draw on the same counter, which keeps ids
    // distinct across all three trees.
    CTimeSource global{TS_PLAIN_ROOT, TIME_SOURCE_GLOBAL};
    CStatefulTimeSource game{TS_STATEFUL_ROOT, TIME_SOURCE_GAME};
    CTimeSource callLater{TS_PLAIN_ROOT, TIME_SOURCE_CALL_LATER};
    int32_t nextId = 3;
    std::unordered_map<int32_t, CTimeSource*> registry{{TIME_SOURCE_GLOBAL, &global}, {TIME_SOURCE_GAME, &game}};
};
// Never destroyed: the roots outlive the collector at exit.
Roots& R() {
    static Roots* roots = new Roots;
    return *roots;
}

// A missing id is reported on the console, so callers only need to return. TimeSource_Exists asks
// the registry directly and stays silent.
CTimeSource* Find(int32_t id) {
    auto it = R().registry.find(id);
    if (it == R().registry.end()) {
        NotFound(id);
        return nullptr;
    }
    return it->second;
}

// Must run while the subtree is still intact. From here on the ids no longer resolve, even if the
// objects live until the pass ends.
void Unregister(CTimeSource* s) {
    R().registry.erase(s->id);
    s->ForEachDescendant([](CTimeSource* d) { R().registry.erase(d->id); });
}

void Register(CTimeSource* s) { R().registry[s->id] = s; }

CConfigurableTimeSource* MakeChild(CTimeSource* parent, int32_t type, double period, int32_t units,
                                   const RValue* callback, const RValue* args, int64_t reps, int32_t expiry) {
    // The source is owned here until it is configured, so a refused one is discarded and its id is
    // used for the next attempt. The caller decides whether to register the result.
    auto source = std::make_unique<CConfigurableTimeSource>(type, R().nextId, parent);
    if (!source->Configure(period, units, callback, args, reps, expiry)) return nullptr;
    ++R().nextId;
    parent->children.push_back(source.get());
    return source.release();
}

void SetTree(CTimeSource* s, int32_t state) {
    s->SetState(state);
    s->ForEachDescendant([state](CTimeSource* d) { d->SetState(state); });
}

// Pause, resume and stop act on each source of the subtree by its own state.
void Pause(CTimeSource* s) {
    if (auto* st = static_cast<CStatefulTimeSource*>(s); s->type != TS_PLAIN_ROOT && st->state == TS_STATE_ACTIVE)
        st->state = TS_STATE_PAUSED;
    // Children are visited even when this source was not active. One still in its initial state is
    // left so, and Resume will not start it by accident.
    for (CTimeSource* c : s->children) Pause(c);
}
void Resume(CTimeSource* s) {
    if (auto* st = static_cast<CStatefulTimeSource*>(s); s->type != TS_PLAIN_ROOT && st->state == TS_STATE_PAUSED)
        st->state = TS_STATE_ACTIVE;
    for (CTimeSource* c : s->children) Resume(c);
}
void Stop(CTimeSource* s) {
    // Sources that were never started or have used up their repetitions are left alone. The
    // remaining count is kept, so a later start continues with the repetitions that are left.
    if (CConfigurableTimeSource* c = AsConfigurable(s); c && c->state != TS_STATE_INITIAL && c->remaining != 0) {
        c->state = TS_STATE_STOPPED;
        c->elapsed = 0;
    }
    for (CTimeSource* c : s->children) Stop(c);
}
void Start(CTimeSource* s) {
    // A finished source gets its full count back, while one stopped midway keeps what it has left.
    // The completed count is not cleared here; Reset does that.
    if (CConfigurableTimeSource* c = AsConfigurable(s); c && c->remaining == 0) {
        c->remaining = c->repetitions;
        c->elapsed = 0;
    }
    SetTree(s, TS_STATE_ACTIVE);
}
void Reset(CConfigurableTimeSource* c) {
    // The whole subtree returns to the initial state, but only the named source has its counts
    // cleared.
    SetTree(c, TS_STATE_INITIAL);
    c->remaining = c->repetitions;
    c->elapsed = 0;
    c->completed = 0;
}

// The configurable source of an id; -1 style failures for the others.
CConfigurableTimeSource* FindConfigurable(int32_t id) {
    CTimeSource* s = Find(id);
    return s ? AsConfigurable(s) : nullptr;
}

// Decides which sources may be started, paused and resumed. The game root qualifies, so one call
// can pause every running source below it.
bool Stateful(CTimeSource* s) { return s->type == TS_STATEFUL_ROOT || s->type == TS_CONFIGURABLE; }

// Turns a stored amount into the unit script code uses: 1500000 microseconds gives 1.5, while a
// frame count is returned as it is.
double InUnits(const CConfigurableTimeSource* c, int64_t amount) {
    return c->units == TS_UNITS_SECONDS ? double(amount) / 1000000.0 : double(amount);
}

}  // namespace

// The new source is in its initial state and counts nothing until it is started. Both an unknown
// parent and a refused configuration give -1.
int32_t TimeSource_Create(int32_t parentId, double period, int32_t units, const RValue* callback, const RValue* args,
                          int64_t reps, int32_t expiry) {
    CTimeSource* parent = Find(parentId);
    if (!parent) return -1;
    CConfigurableTimeSource* s = MakeChild(parent, TS_CONFIGURABLE, period, units, callback, args, reps, expiry);
    if (!s) {
        Console("Error: Failed to create the time source\n");
        return -1;
    }
    Register(s);
    return s->id;
}

void TimeSource_Destroy(int32_t id) {
    CTimeSource* s = Find(id);
    if (!s) return;
    CConfigurableTimeSource* c = AsConfigurable(s);
    if (!c) return Console("Error: Cannot destroy a built-in time source\n");
    if (!c->children.empty()) {
        if (g_DebugConsole)
            g_DebugConsole->Output(
                "Error: Cannot destroy the time source (index %d) until its children have been destroyed\n", id);
        return;
    }
    Unregister(c);
    // The id is already gone, so to script code the source no longer exists. Inside its own
    // callback the object is only flagged, and the running pass removes it afterwards.
    if (c->inCallback) c->FlagForDestroy(false);
    else c->parent->DestroyChild(c);
}

void TimeSource_DestroyTree(int32_t id) {
    CTimeSource* s = Find(id);
    if (!s) return;
    // The built-in roots keep their ids: only what hangs under them goes.
    if (IsConfigurable(s)) Unregister(s);
    else s->ForEachDescendant([](CTimeSource* d) { R().registry.erase(d->id); });
    // If any source of the subtree is in its callback, the whole subtree is flagged and the pass
    // clears it away. Otherwise the branch is cut off at once; for a root this empties it and
    // keeps the root itself.
    if (s->FindActiveCallback()) s->FlagForDestroy(true);
    else s->Parent()->DestroyChild(s);
}

bool TimeSource_Exists(int32_t id) { return R().registry.count(id) != 0; }

// The output is cleared only once the id is found, so a failed call leaves the caller's list
// untouched.
bool TimeSource_GetChildren(int32_t id, std::vector<int32_t>* out) {
    CTimeSource* s = Find(id);
    if (!s) return false;
    out->clear();
    for (CTimeSource* c : s->children) out->push_back(c->id);
    return true;
}

int32_t TimeSource_GetParent(int32_t id) {
    CConfigurableTimeSource* c = FindConfigurable(id);
    return c ? c->parent->id : -1;
}
double TimeSource_GetPeriod(int32_t id) {
    CConfigurableTimeSource* c = FindConfigurable(id);
    return c ? InUnits(c, c->period) : -1;
}
int64_t TimeSource_GetRepsCompleted(int32_t id) {
    CConfigurableTimeSource* c = FindConfigurable(id);
    return c ? c->completed : -1;
}
// Here -1 has two meanings: no configurable source has the id, or the source repeats without end.
int64_t TimeSource_GetRepsRemaining(int32_t id) {
    CConfigurableTimeSource* c = FindConfigurable(id);
    return c ? c->remaining : -1;
}
// Unlike the other getters this one also answers for the game root, which has a state but no
// period or repetitions.
int32_t TimeSource_GetState(int32_t id) {
    CTimeSource* s = Find(id);
    return s && Stateful(s) ? static_cast<CStatefulTimeSource*>(s)->state : -1;
}
// Elapsed can pass the period before the source is walked, or while it is not active, so the
// difference is held at 0 or above.
double TimeSource_GetTimeRemaining(int32_t id) {
    CConfigurableTimeSource* c = FindConfigurable(id);
    return c ? InUnits(c, std::max<int64_t>(c->period - c->elapsed, 0)) : -1;
}
int32_t TimeSource_GetUnits(int32_t id) {
    CConfigurableTimeSource* c = FindConfigurable(id);
    return c ? c->units : -1;
}

namespace {
// Shared lookup and refusal for the three state changes; the plain roots have no state to change.
template <typename Fn>
void ChangeState(int32_t id, Fn fn) {
    CTimeSource* s = Find(id);
    if (!s) return;
    if (!Stateful(s)) return Console("Error: Cannot change the state of a stateless built-in time source\n");
    fn(s);
}
}  // namespace

void TimeSource_Pause(int32_t id) { ChangeState(id, Pause); }
void TimeSource_Resume(int32_t id) { ChangeState(id, Resume); }
void TimeSource_Start(int32_t id) { ChangeState(id, Start); }

void TimeSource_Stop(int32_t id) {
    CTimeSource* s = Find(id);
    if (!s) return;
    // Stricter than pausing: the game root is refused as well, since it has no repetitions or
    // elapsed time to stop.
    if (!IsConfigurable(s)) return Console("Error: Cannot stop a built-in time source\n");
    Stop(s);
}
void TimeSource_Reset(int32_t id) {
    CTimeSource* s = Find(id);
    if (!s) return;
    if (!IsConfigurable(s)) return Console("Error: Cannot reset a built-in time source\n");
    Reset(AsConfigurable(s));
}
void TimeSource_Reconfigure(int32_t id, double period, int32_t units, const RValue* callback, const RValue* args,
                            int64_t reps, int32_t expiry) {
    CTimeSource* s = Find(id);
    if (!s) return;
    if (!IsConfigurable(s)) return Console("Error: Cannot reset a built-in time source\n");
    // The result is dropped because Configure reports its own errors, and after a refusal the
    // source keeps running as before.
    AsConfigurable(s)->Configure(period, units, callback, args, reps, expiry);
}

// Unlike a created source, a delayed call is active at once and is never registered, so only
// TimeSource_CancelCall can find it by id. It fires once and is then deleted, or repeats until
// cancelled when loop is set.
int32_t TimeSource_CallLater(double period, int32_t units, const RValue* callback, bool loop) {
    CConfigurableTimeSource* s =
        MakeChild(&R().callLater, TS_SELF_DESTRUCTING, period, units, callback, nullptr, loop ? -1 : 1, 1);
    if (!s) {
        Console("Error: Failed to create the time source\n");
        return -1;
    }
    s->state = TS_STATE_ACTIVE;
    return s->id;
}

void TimeSource_CancelCall(int32_t id) {
    CTimeSource* root = &R().callLater;
    // The root's own id is matched on purpose, so that passing it gives the built-in error rather
    // than the not-found one.
    CTimeSource* found = id == root->id ? root : nullptr;
    for (CTimeSource* c : root->children)
        if (c->id == id) found = c;
    if (!found) return NotFound(id);
    CConfigurableTimeSource* c = AsConfigurable(found);
    if (!c) return Console("Error: Cannot destroy a built-in time source\n");
    if (c->inCallback) c->FlagForDestroy(false);
    else root->RemoveChild(c);
}

// The registry always holds the global and game roots, which are not counted. With five entries
// and two delayed calls the result is 5 - 2 + 2 = 5.
int32_t TimeSource_GetCount() {
    return int32_t(R().registry.size()) - 2 + int32_t(R().callLater.children.size());
}

void TimeSource_AddRealTime(int64_t microseconds) {
    R().global.AddTime(microseconds);
    R().callLater.AddTime(microseconds);
}

// Time reaches all three trees before any callback runs, so a source made or started by a callback
// gets none of this step's time. The order of the walks fixes the order of firing: global, then
// delayed calls, then game.
void TimeSource_StepWith(int64_t gameDelta) {
    Roots& r = R();
    r.global.PropagateTime();
    r.callLater.PropagateTime();
    r.game.AddTime(gameDelta);
    r.game.PropagateTime();
    r.global.UpdateChildren();
    r.callLater.UpdateChildren();
    r.game.UpdateChildren();
}

// The ids are erased while the descendants can still be walked, and then each root is told to
// destroy itself, which only drops its children. Time not yet handed out is discarded, so it
// cannot reach sources made later. The id counter is not reset.
void TimeSource_FreeAll() {
    Roots& r = R();
    for (CTimeSource* root : {static_cast<CTimeSource*>(&r.global), static_cast<CTimeSource*>(&r.game), &r.callLater}) {
        root->ForEachDescendant([](CTimeSource* d) { R().registry.erase(d->id); });
        root->DestroyChild(root);
        root->pending = 0;
    }
    // The game root may have been paused. Sources made later would not undo that, so it is made
    // active again here.
    r.game.state = TS_STATE_ACTIVE;
}
