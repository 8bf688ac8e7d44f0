// The gesture recogniser: finger histories, one- and two-finger gestures, and the queue of
// gesture events dispatched once per frame.
#include "IO_Gestures.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Code_Function.h"
#include "Function_Args.h"
#include "Function_DS.h"
#include "Function_Library.h"
#include "IO_Main.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "Timing.h"

namespace {

// Single precision is enough here: the angles compared are finger angles and thresholds of whole
// or fractional degrees.
constexpr float kPi = 3.14159265358979f;
constexpr float kDegreesPerRadian = 57.295776f;
// Updating a history adds one sample per frame, so 64 samples span 63 intervals, about 1.05 s at
// 60 updates a second. IsRotation can look back no further than that.
constexpr size_t kSamplesKept = 64;

GestureSettings g_Settings;
GestureServices g_Services;

int64_t Now() { return g_Services.now(); }
// A DPI that is zero, negative or not a number becomes 96 on that axis. The test is written as !(x
// > 0) because a NaN fails every comparison, and callers divide by these values.
void Dpi(float* x, float* y) {
    g_Services.dpi(x, y);
    if (!(*x > 0)) *x = 96.0f;
    if (!(*y > 0)) *y = 96.0f;
}
// The length of a pixel offset in inches.
float Inches(float dx, float dy) {
    // Each axis is scaled by its own DPI before the lengths are combined, so screens with unequal
    // densities still give a true length. At 96 DPI, an offset of (96, 72) is (1, 0.75) inches,
    // which gives 1.25.
    float ix, iy;
    Dpi(&ix, &iy);
    return std::sqrt((dx / ix) * (dx / ix) + (dy / iy) * (dy / iy));
}
float Seconds(int64_t us) { return float(us) / 1000000.0f; }

bool FingerDown(int32_t device) { return IO_MouseButtonDown(1, device); }
void FingerAt(int32_t device, int32_t* x, int32_t* y) { IO_GetDeviceMouse(device, x, y); }

void ToRoom(int32_t wx, int32_t wy, int32_t* rx, int32_t* ry) {
    g_Services.toRoom(wx, wy, rx, ry);
}
// Through the gesture's view when it has one, else the room mapping.
void ToRoomVia(int32_t view, int32_t wx, int32_t wy, int32_t* rx, int32_t* ry) {
    // A negative view means none was found. When toView reports failure, the room mapping below
    // fills the outputs instead.
    if (view >= 0 && g_Services.toView(view, wx, wy, rx, ry)) return;
    ToRoom(wx, wy, rx, ry);
}
void ToGUI(float x, float y, float* gx, float* gy) {
    g_Services.toGUI(x, y, gx, gy);
}
// The float position is cut towards zero to a whole pixel, which matters for a two-finger centre
// that falls on a half pixel.
int32_t ViewAt(float x, float y) { return g_Services.viewAt(int32_t(x), int32_t(y)); }

// ---- Finger histories -----------------------------------------------------------------------

struct TouchSample {
    int64_t time = 0;
    int32_t x = 0, y = 0;
    float ix = 0, iy = 0;
    float vx = 0, vy = 0;
};

// One continuous press of one device. The id is new for each press, while the device number comes
// back when the same finger slot is used again. Two-finger gestures therefore refer to the id.
struct TouchHistory {
    int32_t device = 0, id = 0;
    // Kept apart from the ring because the ring drops its oldest samples, while IsPinch measures
    // movement from the very first contact.
    TouchSample first;
    std::deque<TouchSample> ring;
    bool released = false;
    int64_t releaseTime = 0;
    // Needs a ring with at least one sample. UpdateHistories adds the first sample before it
    // stores a history, and Add does not leave the ring empty.
    const TouchSample& Latest() const { return ring.back(); }
    void Add(int64_t now, int32_t x, int32_t y) {
        TouchSample s;
        s.time = now;
        s.x = x;
        s.y = y;
        float dx, dy;
        Dpi(&dx, &dy);
        s.ix = float(x) / dx;
        s.iy = float(y) / dy;
        // Velocity needs an earlier sample and a clock that has advanced. Otherwise it stays 0,
        // which avoids dividing by zero. A move of 0.1 inch in 20000 microseconds gives 5 inches
        // per second.
        if (!ring.empty() && now > ring.back().time) {
            const float dt = Seconds(now - ring.back().time);
            s.vx = (s.ix - ring.back().ix) / dt;
            s.vy = (s.iy - ring.back().iy) / dt;
        }
        // Dropping the oldest sample before the push keeps the ring at no more than kSamplesKept
        // entries.
        if (ring.size() == kSamplesKept) ring.pop_front();
        ring.push_back(s);
    }
};

std::vector<std::unique_ptr<TouchHistory>> g_Histories;
int32_t g_NextHistoryId = 0;

// Returns null once the history has been erased, so a gesture that outlives its finger gets a
// testable result instead of a dangling pointer.
TouchHistory* FindHistory(int32_t id) {
    for (auto& h : g_Histories)
        if (h->id == id) return h.get();
    return nullptr;
}

// ---- Events ---------------------------------------------------------------------------------

struct GestureEventRecord {
    int32_t kind;
    int32_t map;
    std::vector<int32_t> targets;
};
// Each record owns its data map. The maps stay alive after dispatch until FreeQueue runs at the
// next update or at shutdown.
std::vector<GestureEventRecord> g_Queue;
int32_t g_EventData = -1;
int32_t g_HandlerCount = -1;  // objects with any gesture event; counted on the first update

// The instances under the window point whose object has the instance form of the kind, added
// to the list when not in it yet.
void SearchTargets(int32_t kind, float wx, float wy, std::vector<int32_t>& list) {
    // Without a hit-test service the list stays as it was, so the event reaches no instances but
    // still goes to the global handlers.
    if (!g_Services.containsPoint) return;
    int32_t rx, ry;
    ToRoom(int32_t(wx), int32_t(wy), &rx, &ry);
    const EventRow& row = Object_EventRow(kGestureEvent, kind);
    for (int32_t r = 0; r < row.count; ++r) {
        CObject* object = Object_Find(row.objects[r]);
        if (!object) continue;
        for (CInstance* instance : object->m_instances.Items()) {
            if (!instance->IsActive() || !g_Services.containsPoint(instance, float(rx), float(ry))) continue;
            // The list may already hold targets from other kinds, because callers run several
            // searches into the same one. Skipping known ids keeps an instance from receiving one
            // event twice.
            if (std::find(list.begin(), list.end(), instance->m_id) == list.end()) list.push_back(instance->m_id);
        }
    }
}

// The targets are copied into the record, so the event still has its list after the gesture has
// finished and been erased. The map passes to the queue, so no two records may share one.
void Queue(int32_t kind, int32_t map, const std::vector<int32_t>& targets) {
    g_Queue.push_back({kind, map, targets});
}

void FreeQueue() {
    for (GestureEventRecord& e : g_Queue)
        if (e.map >= 0) DS_Map_DestroyByIndex(e.map);
    g_Queue.clear();
}

// Runs the queued events in order, first on the targeted instances and then on the objects with
// the global form of the kind. While handlers run, g_EventData names the event's map; outside
// dispatch it is -1.
void Dispatch() {
    for (size_t i = 0; i < g_Queue.size(); ++i) {
        // A copy, so the record stays valid even if a handler causes the queue's storage to
        // change.
        const GestureEventRecord e = g_Queue[i];
        // The counter moves on before any handler runs. An instance whose creation pass is above
        // this event's pass is skipped below.
        const int64_t pass = g_EventPassCounter++;
        g_EventData = e.map;
        for (int32_t id : e.targets) {
            // Looked up by id for each event because an earlier handler may have destroyed or
            // deactivated the instance.
            CInstance* instance = Instance_Find(id);
            // A gesture's target list mixes instances found for several kinds, so the object must
            // be checked for this exact kind before it is called.
            if (!instance || !instance->IsActive() || instance->m_creationPass > pass || !instance->m_object ||
                !instance->m_object->HasEvent(kGestureEvent, e.kind))
                continue;
            Object_PerformEvent(instance, instance, kGestureEvent, e.kind);
        }
        Object_PerformEventOnRow(kGestureEvent, kGestureGlobalBase + e.kind, pass);
        g_EventData = -1;
    }
}

// Collects the objects of both the instance row and the global row for every kind, then counts the
// distinct ones. Rows {3, 7} and {7} sort to 3, 7, 7, and unique leaves 2.
int32_t CountHandlers() {
    std::vector<int32_t> objects;
    for (int32_t kind = 0; kind < GESTURE_KIND_COUNT; ++kind)
        for (int32_t sub : {kind, kGestureGlobalBase + kind}) {
            const EventRow& row = Object_EventRow(kGestureEvent, sub);
            objects.insert(objects.end(), row.objects, row.objects + row.count);
        }
    // std::unique removes only neighbouring duplicates, so the list has to be sorted first.
    std::sort(objects.begin(), objects.end());
    return int32_t(std::unique(objects.begin(), objects.end()) - objects.begin());
}

// ---- Gestures -------------------------------------------------------------------------------

enum GestureType : int32_t { TYPE_NEW, TYPE_TAP, TYPE_DOUBLE_TAP, TYPE_DRAG, TYPE_PINCH, TYPE_ROTATE };
// Finished gestures stay in the list until Gesture_Update erases them after dispatch. That happens
// before the next frame, so they are not updated again.
constexpr int32_t kFinished = -1;
int32_t g_NextGestureId = 0;

// Base of all gestures. Start puts the state at 0, each subclass uses its own positive states, and
// kFinished asks for removal. The id goes into the event maps, so handlers can group the events of
// one gesture. A gesture that follows another, such as a drag after a press, has a new id.
struct CGesture {
    explicit CGesture(int32_t t) : id(g_NextGestureId++), type(t) {}
    virtual ~CGesture() = default;
    virtual void Update(int64_t now) = 0;
    virtual bool UsesDevice(int32_t device) const = 0;
    virtual bool UsesHistory(int32_t) const { return false; }
    virtual int32_t TouchCount() const = 0;
    void Start(int64_t now) {
        state = 0;
        // Gesture_Update sets lastUpdate after each Update call, so inside Update it still holds
        // the previous frame's time. For a gesture appended during the current frame it equals
        // now.
        startTime = lastUpdate = now;
    }

    int32_t id, type;
    std::vector<int32_t> targets;
    int32_t state = -2;
    int64_t startTime = 0, lastUpdate = 0;
};

// Gestures are held by pointer, so one may append another from inside its own Update: the vector
// may move its pointers, but the running object stays in place.
std::vector<std::unique_ptr<CGesture>> g_Gestures;

struct CSingleFingerGesture : CGesture {
    // Started now at (x, y), from the start position (sx, sy).
    CSingleFingerGesture(int32_t t, int32_t d, int64_t now, int32_t x, int32_t y, int32_t sx, int32_t sy)
        : CGesture(t), device(d) {
        Start(now);
        Place(x, y, sx, sy);
    }
    bool UsesDevice(int32_t d) const override { return d == device; }
    int32_t TouchCount() const override { return 1; }
    // Current and previous position start equal, so a new gesture begins with no movement.
    void Place(int32_t x, int32_t y, int32_t sx, int32_t sy) {
        curX = prevX = x;
        curY = prevY = y;
        startX = sx;
        startY = sy;
    }
    // Once the finger is up this returns early, leaving the last held position and the last step
    // in place. The release code of taps and drags relies on reading them.
    void UpdatePosition(int64_t now) {
        if (!FingerDown(device)) return;
        prevX = curX;
        prevY = curY;
        FingerAt(device, &curX, &curY);
        moveX = curX - prevX;
        moveY = curY - prevY;
        // A gesture appended this frame has lastUpdate equal to now, so the speed is left alone
        // instead of dividing by zero.
        if (now > lastUpdate) speed = Inches(float(moveX), float(moveY)) / Seconds(now - lastUpdate);
        // The first view found is kept for the rest of the gesture, so its coordinates do not jump
        // to another mapping when the finger crosses a view border.
        if (view < 0) view = ViewAt(float(curX), float(curY));
    }
    // True while the press is still young enough and the last step short enough to be a tap. moveX
    // and moveY are the step of one frame, not the distance from the start, so a slow slide stops
    // counting as held when dragTime runs out. Both limits are inclusive.
    bool StillHeld(int64_t now, int64_t since) const {
        return now - since <= g_Settings.dragTime && Inches(float(moveX), float(moveY)) <= g_Settings.dragDistance;
    }
    // Builds the data common to the one-finger events. Points are given in room, raw window and
    // GUI coordinates, and the differences are taken after mapping, so they follow the scale of
    // their own space. With x = 120, px = 100 and a GUI at half size, rawdiffX is 20 and guidiffX
    // is 10.
    int32_t MakeEventMap(int32_t x, int32_t y, int32_t px, int32_t py) const {
        const int32_t map = DS_Map_CreateFromPairs(0);
        int32_t rx, ry, rpx, rpy, rsx, rsy;
        ToRoomVia(view, x, y, &rx, &ry);
        ToRoomVia(view, px, py, &rpx, &rpy);
        ToRoomVia(view, startX, startY, &rsx, &rsy);
        float gx, gy, gpx, gpy, gsx, gsy;
        ToGUI(float(x), float(y), &gx, &gy);
        ToGUI(float(px), float(py), &gpx, &gpy);
        ToGUI(float(startX), float(startY), &gsx, &gsy);
        const std::pair<const char*, double> values[] = {
            {"gesture", id},          {"touch", device},        {"posX", rx},           {"posY", ry},
            {"rawposX", x},           {"rawposY", y},           {"guiposX", gx},        {"guiposY", gy},
            {"diffX", rx - rpx},      {"diffY", ry - rpy},      {"rawdiffX", x - px},   {"rawdiffY", y - py},
            {"guidiffX", gx - gpx},   {"guidiffY", gy - gpy},   {"rawstartposX", startX}, {"rawstartposY", startY},
            {"guistartposX", gsx},    {"guistartposY", gsy},    {"viewstartposX", rsx}, {"viewstartposY", rsy},
        };
        for (const auto& [key, value] : values) DS_Map_AddNumber(map, key, value);
        return map;
    }
    // A tap event at the point: kind 0 with its tap count, aimed at what is under it.
    void TapEvent(int32_t x, int32_t y, int32_t px, int32_t py, int32_t count) const {
        // Targets are searched at the moment of the tap and are not kept, unlike those of a drag.
        const int32_t map = MakeEventMap(x, y, px, py);
        DS_Map_AddNumber(map, "tapcount", count);
        std::vector<int32_t> found;
        SearchTargets(GESTURE_TAP, float(x), float(y), found);
        Queue(GESTURE_TAP, map, found);
    }

    int32_t device, view = -1;
    int32_t curX = 0, curY = 0, prevX = 0, prevY = 0, startX = 0, startY = 0, moveX = 0, moveY = 0;
    float speed = 0;
};

void Append(std::unique_ptr<CGesture> g) { g_Gestures.push_back(std::move(g)); }

// Fixes its targets at the start point on its first update and keeps them until the finger lifts,
// so an instance goes on receiving the drag after the finger has left it.
struct CGestureDrag : CSingleFingerGesture {
    CGestureDrag(int32_t d, int64_t now, int32_t x, int32_t y) : CSingleFingerGesture(TYPE_DRAG, d, now, x, y, x, y) {}
    void Update(int64_t now) override {
        UpdatePosition(now);
        if (state == 0) {
            SearchTargets(GESTURE_DRAG_START, float(startX), float(startY), targets);
            // The other kinds are searched now too, so an instance that handles only dragging, or
            // only the end, is still captured. Dispatch later filters by kind.
            for (int32_t kind : {GESTURE_DRAGGING, GESTURE_DRAG_END, GESTURE_FLICK})
                SearchTargets(kind, float(startX), float(startY), targets);
            // The start position is passed as both current and previous point, so the differences
            // are 0.
            Queue(GESTURE_DRAG_START, MakeEventMap(startX, startY, startX, startY), targets);
            state = 1;
        } else if (FingerDown(device)) {
            // A finger that rests during a drag queues nothing for that frame.
            if (curX != prevX || curY != prevY) Queue(GESTURE_DRAGGING, MakeEventMap(curX, curY, prevX, prevY), targets);
        } else {
            const float seconds = Seconds(now - lastUpdate);
            // Uses the last step made while the finger was down, since UpdatePosition leaves it
            // untouched after the lift. A step of 24 pixels at 96 DPI is 0.25 inch; over 0.02 s
            // that is 12.5 inches per second.
            const float endSpeed = seconds > 0 ? Inches(float(curX - prevX), float(curY - prevY)) / seconds : 0.0f;
            const bool flick = endSpeed > g_Settings.flickSpeed;
            const int32_t map = MakeEventMap(curX, curY, prevX, prevY);
            DS_Map_AddNumber(map, "isflick", flick ? 1 : 0);
            Queue(GESTURE_DRAG_END, map, targets);
            if (flick) {
                // Flick goes to the drag's targets plus any flick handlers under the point where
                // the finger left.
                std::vector<int32_t> flickTargets = targets;
                SearchTargets(GESTURE_FLICK, float(curX), float(curY), flickTargets);
                // The flick needs a map of its own because FreeQueue destroys the map of every
                // record.
                const int32_t flickMap = MakeEventMap(curX, curY, prevX, prevY);
                DS_Map_AddNumber(flickMap, "isflick", 1);
                Queue(GESTURE_FLICK, flickMap, flickTargets);
            }
            state = kFinished;
        }
    }
};

// Created once a short press has been released, to decide what the release means. With tapCount
// on, taps are reported at once and numbered; with it off, the single tap is held back until a
// double tap is ruled out.
struct CGestureTap : CSingleFingerGesture {
    CGestureTap(int32_t t, int32_t d, int64_t now, int32_t x, int32_t y, int32_t sx, int32_t sy)
        : CSingleFingerGesture(t, d, now, x, y, sx, sy) {
        stateTime = now;
    }
    void Update(int64_t now) override {
        UpdatePosition(now);
        if (g_Settings.tapCount)
            Counting(now);
        else
            NotCounting(now);
    }
    // State 0 reports the first tap, state 1 waits for the next press, and state 2 follows that
    // press. Three quick taps close together give tap counts 1, 2 and 3, with a double tap event
    // beside the second.
    void Counting(int64_t now) {
        const bool down = FingerDown(device);
        if (state == 0) {
            tapCount = 1;
            TapEvent(curX, curY, prevX, prevY, 1);
            state = 1;
            stateTime = now;
        } else if (state == 1) {
            // The wait restarts after each tap, so a long series may go on as long as each pause
            // stays within doubleTapTime.
            if (now - stateTime > g_Settings.doubleTapTime) {
                state = kFinished;
            } else if (down) {
                // Distance is measured from the first press of the series. A press further away
                // ends this gesture, and Gesture_Update then starts a fresh one for that finger in
                // the same frame.
                if (Inches(float(curX - startX), float(curY - startY)) < g_Settings.doubleTapDistance) {
                    state = 2;
                    stateTime = now;
                    // Restricted to the second tap, so a third or fourth does not start another
                    // double tap.
                    if (tapCount == 1) NewDoubleTap(now);
                } else {
                    state = kFinished;
                }
            }
        } else if (state == 2) {
            if (down) {
                // The repeated press was held too long or moved too far, so it becomes a drag and
                // the series ends.
                if (!StillHeld(now, stateTime)) {
                    Append(std::make_unique<CGestureDrag>(device, now, startX, startY));
                    state = kFinished;
                }
            } else {
                ++tapCount;
                TapEvent(curX, curY, prevX, prevY, tapCount);
                state = 1;
                stateTime = now;
            }
        }
    }
    // Reports a tap only when no second press near the first arrives in time. With doubleTapTime
    // at 200000, a lone tap is therefore reported on the first update more than 0.2 s after the
    // release.
    void NotCounting(int64_t now) {
        if (now - startTime > g_Settings.doubleTapTime) {
            TapEvent(curX, curY, prevX, prevY, 1);
            state = kFinished;
        } else if (FingerDown(device)) {
            if (Inches(float(curX - startX), float(curY - startY)) < g_Settings.doubleTapDistance) {
                // The single tap is not reported here; the double tap takes over and settles which
                // events follow.
                NewDoubleTap(now);
            } else {
                TapEvent(curX, curY, prevX, prevY, 1);
            }
            state = kFinished;
        }
    }
    void NewDoubleTap(int64_t now);

    int32_t tapCount = 0;
    int64_t stateTime = 0;
};

// Follows the second press. A release gives the double tap event, while a press that is held or
// moved turns into a drag.
struct CGestureDoubleTap : CGestureTap {
    CGestureDoubleTap(int32_t d, int64_t now, int32_t x, int32_t y) : CGestureTap(TYPE_DOUBLE_TAP, d, now, x, y, x, y) {}
    void Update(int64_t now) override {
        UpdatePosition(now);
        if (FingerDown(device)) {
            if (StillHeld(now, startTime)) return;
            // When taps are counted, the CGestureTap that created this gesture is still alive, has
            // already reported the first tap and starts the drag itself. Doing it here as well
            // would give two drags for one finger.
            if (!g_Settings.tapCount) {
                Append(std::make_unique<CGestureDrag>(device, now, startX, startY));
                // Reports the first tap, which NotCounting held back. It is queued before the
                // appended drag gets its update later this frame, so handlers see the tap ahead of
                // the drag start.
                TapEvent(startX, startY, prevX, prevY, 1);
            }
            state = kFinished;
        } else {
            std::vector<int32_t> found;
            SearchTargets(GESTURE_DOUBLE_TAP, float(curX), float(curY), found);
            Queue(GESTURE_DOUBLE_TAP, MakeEventMap(curX, curY, prevX, prevY), found);
            state = kFinished;
        }
    }
};

// Defined here because make_unique needs the complete CGestureDoubleTap type, which derives from
// CGestureTap.
void CGestureTap::NewDoubleTap(int64_t now) { Append(std::make_unique<CGestureDoubleTap>(device, now, curX, curY)); }

// The state of every fresh press. It queues no events itself: a release hands over to a tap, and a
// long or moving hold hands over to a drag. Either one runs in the same frame.
struct CGestureUnknown : CSingleFingerGesture {
    CGestureUnknown(int32_t d, int64_t now, int32_t x, int32_t y) : CSingleFingerGesture(TYPE_NEW, d, now, x, y, x, y) {}
    void Update(int64_t now) override {
        UpdatePosition(now);
        if (FingerDown(device)) {
            if (StillHeld(now, startTime)) return;
            Append(std::make_unique<CGestureDrag>(device, now, startX, startY));
        } else {
            Append(std::make_unique<CGestureTap>(TYPE_TAP, device, now, curX, curY, startX, startY));
        }
        state = kFinished;
    }
};

// ---- Two fingers ----------------------------------------------------------------------------

// The angle of the line from a to b (inches): 0..2 pi, measured from the y axis.
bool AngleOf(const TouchSample& a, const TouchSample& b, float* angle) {
    // Working in inches keeps the angle true when the two axes have different densities.
    const float dx = b.ix - a.ix, dy = b.iy - a.iy;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Two fingers on the same spot have no direction. The caller gets false and the output is not
    // written.
    if (!(len > 0)) return false;
    // Rounding can push the ratio slightly past 1, where acos gives NaN, hence the clamp. acos
    // covers only half a turn, so the next line mirrors the negative x side: (1, 0) gives pi/2 and
    // (-1, 0) gives 3 pi/2.
    float theta = std::acos(std::clamp(dy / len, -1.0f, 1.0f));
    if (dx < 0) theta = 2 * kPi - theta;
    *angle = theta;
    return true;
}
// Brings a difference of two angles to the short way round. Going from 6.2 to 0.1 gives -6.1,
// which becomes about 0.183, a small step forward across the zero angle.
float Wrap(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

// Shared course of pinch and rotate: Update watches both fingers and calls Begin once, Follow on
// later frames and End on a lift. The fingers are held by history id, so a new press on the same
// device is not mistaken for the old one.
struct CTwoFingerGesture : CGesture {
    CTwoFingerGesture(int32_t t, int32_t h1, int32_t h2, int64_t now) : CGesture(t), history1(h1), history2(h2) {
        Start(now);
    }
    bool UsesHistory(int32_t h) const override { return h == history1 || h == history2; }
    // Lets Gesture_Update see that a device is taken, so no new one-finger gesture is started for
    // it.
    bool UsesDevice(int32_t d) const override {
        const TouchHistory* a = FindHistory(history1);
        const TouchHistory* b = FindHistory(history2);
        return (a && a->device == d) || (b && b->device == d);
    }
    int32_t TouchCount() const override { return 2; }
    // Both fingers' latest samples; false once either is gone or lifted.
    bool Fingers(const TouchHistory** a, const TouchHistory** b) const {
        *a = FindHistory(history1);
        *b = FindHistory(history2);
        return *a && *b && !(*a)->released && !(*b)->released;
    }
    // Compares the last two samples in whole pixels, so there is no rounding noise. Both histories
    // must exist; Follow calls this after Update has confirmed that.
    bool Moved() const {
        const TouchHistory* a = FindHistory(history1);
        const TouchHistory* b = FindHistory(history2);
        auto moved = [](const TouchHistory* h) {
            if (h->ring.size() < 2) return false;
            const TouchSample& l = h->ring[h->ring.size() - 1];
            const TouchSample& p = h->ring[h->ring.size() - 2];
            return l.x != p.x || l.y != p.y;
        };
        return moved(a) || moved(b);
    }
    // The fingers' own keys, then the centre under the given prefix.
    int32_t MakeEventMap(const char* centre) const {
        const int32_t map = DS_Map_CreateFromPairs(0);
        DS_Map_AddNumber(map, "gesture", id);
        const TouchHistory* h[2] = {FindHistory(history1), FindHistory(history2)};
        DS_Map_AddNumber(map, "touch1", h[0] ? h[0]->device : -1);
        DS_Map_AddNumber(map, "touch2", h[1] ? h[1]->device : -1);
        for (int32_t i = 0; i < 2; ++i) {
            // A finger whose history is gone has no position keys in the map, and its touch key is
            // -1.
            if (!h[i] || h[i]->ring.empty()) continue;
            // A finger that has just lifted still has its history in this frame, so the end event
            // can report its last position.
            const TouchSample& s = h[i]->Latest();
            int32_t rx, ry;
            ToRoomVia(view, s.x, s.y, &rx, &ry);
            float gx, gy;
            ToGUI(float(s.x), float(s.y), &gx, &gy);
            const std::string n = std::to_string(i + 1);
            DS_Map_AddNumber(map, ("posX" + n).c_str(), rx);
            DS_Map_AddNumber(map, ("posY" + n).c_str(), ry);
            DS_Map_AddNumber(map, ("rawposX" + n).c_str(), s.x);
            DS_Map_AddNumber(map, ("rawposY" + n).c_str(), s.y);
            DS_Map_AddNumber(map, ("guiposX" + n).c_str(), gx);
            DS_Map_AddNumber(map, ("guiposY" + n).c_str(), gy);
        }
        int32_t rx, ry;
        // The room mapping takes whole pixels while the raw keys keep the fraction. Fingers at x
        // 100 and 103 have a centre of 101.5: the room position comes from 101 and the raw key
        // holds 101.5.
        ToRoomVia(view, int32_t(centreX), int32_t(centreY), &rx, &ry);
        float gx, gy;
        ToGUI(centreX, centreY, &gx, &gy);
        const std::string c = centre;
        DS_Map_AddNumber(map, (c + "X").c_str(), rx);
        DS_Map_AddNumber(map, (c + "Y").c_str(), ry);
        DS_Map_AddNumber(map, ("raw" + c + "X").c_str(), centreX);
        DS_Map_AddNumber(map, ("raw" + c + "Y").c_str(), centreY);
        DS_Map_AddNumber(map, ("gui" + c + "X").c_str(), gx);
        DS_Map_AddNumber(map, ("gui" + c + "Y").c_str(), gy);
        return map;
    }
    // Called on the first update only, so the later events keep the same centre and view even when
    // the fingers wander.
    void SetCentre(const TouchSample& a, const TouchSample& b) {
        centreX = (float(a.x) + float(b.x)) / 2;
        centreY = (float(a.y) + float(b.y)) / 2;
        view = ViewAt(centreX, centreY);
    }
    // Start: the centre and the targets under it (the first kind searched first), then the
    // gesture's own start. A lifted finger ends it.
    void Update(int64_t) override {
        const TouchHistory *a, *b;
        const bool down = Fingers(&a, &b);
        if (state == 0 && down) {
            SetCentre(a->Latest(), b->Latest());
            // Must come before Begin, which queues the start event with these targets.
            for (int32_t kind : TargetKinds()) SearchTargets(kind, centreX, centreY, targets);
            Begin(a->Latest(), b->Latest());
            state = 1;
        } else if (!down) {
            // If a finger lifts before the first update, no start event was queued, so no end
            // event is queued either.
            if (state != 0) End();
            state = kFinished;
        } else {
            Follow(a->Latest(), b->Latest());
        }
    }
    virtual std::vector<int32_t> TargetKinds() const = 0;
    virtual void Begin(const TouchSample& a, const TouchSample& b) = 0;
    virtual void Follow(const TouchSample& a, const TouchSample& b) = 0;
    virtual void End() = 0;

    int32_t history1, history2;
    float centreX = 0, centreY = 0;  // fixed at the start
    int32_t view = -1;
};

// Reports changes in the distance between the fingers as scale factors, relative to the last
// reported distance and to the distance at the start.
struct CGesturePinch : CTwoFingerGesture {
    using CTwoFingerGesture::CTwoFingerGesture;
    static float Distance(const TouchSample& a, const TouchSample& b) {
        return std::hypot(b.ix - a.ix, b.iy - a.iy);
    }
    void Event(int32_t kind, float relative, float absolute) {
        const int32_t map = MakeEventMap("midpoint");
        DS_Map_AddNumber(map, "relativescale", relative);
        DS_Map_AddNumber(map, "absolutescale", absolute);
        Queue(kind, map, targets);
    }
    std::vector<int32_t> TargetKinds() const override {
        return {GESTURE_PINCH_IN, GESTURE_PINCH_OUT, GESTURE_PINCH_START, GESTURE_PINCH_END};
    }
    void Begin(const TouchSample& a, const TouchSample& b) override {
        startDistance = lastDistance = Distance(a, b);
        Event(GESTURE_PINCH_START, 1, 1);
    }
    void End() override { Event(GESTURE_PINCH_END, 1, 1); }
    void Follow(const TouchSample& a, const TouchSample& b) override {
        // Without this test, resting fingers would be compared again on every frame.
        if (!Moved()) return;
        const float d = Distance(a, b);
        if (!(lastDistance > 0)) return;
        // With a start distance of 2 inches, a last distance of 2.5 and now 3, the relative scale
        // is 1.2 and the absolute scale 1.5.
        const float relative = d / lastDistance;
        const float absolute = startDistance > 0 ? d / startDistance : 1.0f;
        lastDistance = d;
        // A ratio of exactly 1 queues nothing, as when both fingers slide together at an unchanged
        // distance.
        if (relative > 1)
            Event(GESTURE_PINCH_OUT, relative, absolute);
        else if (relative < 1)
            Event(GESTURE_PINCH_IN, relative, absolute);
    }
    float startDistance = 0, lastDistance = 0;
};

// Reports the turning of the line between the fingers. Angles are kept in radians and become
// degrees as they enter the event map.
struct CGestureRotate : CTwoFingerGesture {
    using CTwoFingerGesture::CTwoFingerGesture;
    void Event(int32_t kind, float relative, float absolute) {
        const int32_t map = MakeEventMap("pivot");
        DS_Map_AddNumber(map, "relativeangle", relative * kDegreesPerRadian);
        DS_Map_AddNumber(map, "absoluteangle", absolute * kDegreesPerRadian);
        Queue(kind, map, targets);
    }
    std::vector<int32_t> TargetKinds() const override {
        return {GESTURE_ROTATING, GESTURE_ROTATE_START, GESTURE_ROTATE_END};
    }
    void Begin(const TouchSample& a, const TouchSample& b) override {
        float theta;
        if (AngleOf(a, b, &theta)) startAngle = lastAngle = theta;
        Event(GESTURE_ROTATE_START, 0, 0);
    }
    void End() override { Event(GESTURE_ROTATE_END, 0, total); }
    // Adds up the short steps instead of comparing with the start angle, so the total may pass a
    // full turn: one and a quarter turns give 450 degrees rather than 90.
    void Follow(const TouchSample& a, const TouchSample& b) override {
        float theta;
        if (!AngleOf(a, b, &theta) || theta == lastAngle) return;
        const float delta = Wrap(theta - lastAngle);
        total += delta;
        Event(GESTURE_ROTATING, delta, total);
        lastAngle = theta;
    }
    float startAngle = 0, lastAngle = 0, total = 0;
};

// Keeps a pair from having two gestures of the same type, and a finger from being shared between
// different pairs. While A and B pinch, A with C is refused, but A and B may also rotate, and C
// with D may start a gesture of their own.
bool TwoFingerGestureBlocks(const TouchHistory& h1, const TouchHistory& h2, int32_t sameType) {
    for (const auto& g : g_Gestures) {
        if (g->TouchCount() != 2) continue;
        const bool uses1 = g->UsesHistory(h1.id), uses2 = g->UsesHistory(h2.id);
        if (uses1 && uses2 && g->type == sameType) return true;
        if (uses1 != uses2) return true;
    }
    return false;
}

bool IsPinch(const TouchHistory& h1, const TouchHistory& h2) {
    const TouchSample &l1 = h1.Latest(), &l2 = h2.Latest();
    // Movement since first contact, in inches, so a slow pinch adds up over many frames.
    const float m1x = l1.ix - h1.first.ix, m1y = l1.iy - h1.first.iy;
    const float m2x = l2.ix - h2.first.ix, m2y = l2.iy - h2.first.iy;
    const float len1 = std::hypot(m1x, m1y), len2 = std::hypot(m2x, m2y);
    // One finger past pinchDistance is enough; the other may stand still.
    if (!(len1 > g_Settings.pinchDistance) && !(len2 > g_Settings.pinchDistance)) return false;
    constexpr float kStill = 0.001f;
    // Unit direction from the first finger to the second, at their latest positions.
    float nx = l2.ix - l1.ix, ny = l2.iy - l1.iy;
    const float n = std::hypot(nx, ny);
    if (n > 0) {
        nx /= n;
        ny /= n;
    } else {
        nx = ny = 0;
    }
    // A finger that stands still has no direction: its tests are false rather than a division by
    // a length near zero.
    const float u1x = len1 >= kStill ? m1x / len1 : 0, u1y = len1 >= kStill ? m1y / len1 : 0;
    const float u2x = len2 >= kStill ? m2x / len2 : 0, u2y = len2 >= kStill ? m2y / len2 : 0;
    const float toRad = kPi / 180.0f;
    // The angles become cosines so that they can be compared with dot products. A wider angle
    // gives a smaller cosine and so a looser test: 45 degrees gives about 0.707, which a finger
    // moving 30 degrees off the line (0.866) passes and one at 60 degrees (0.5) fails.
    const float towards = std::cos(g_Settings.pinchAngleTowards * toRad);
    const float away = std::cos(g_Settings.pinchAngleAway * toRad);
    const float opposite = std::cos(g_Settings.pinchOppositeAngle * toRad);
    // The second product is negated because the direction points away from the first finger.
    // Positive then means moving towards the other finger in both cases.
    const float d1 = nx * u1x + ny * u1y, d2 = -(nx * u2x + ny * u2y);
    const bool t1 = len1 >= kStill && d1 > towards, a1 = len1 >= kStill && d1 < -away;
    const bool t2 = len2 >= kStill && d2 > towards, a2 = len2 >= kStill && d2 < -away;
    // With one finger at rest, the moving one decides alone.
    if (len2 < kStill) return t1 || a1;
    if (len1 < kStill) return t2 || a2;
    // Both fingers moved, so their directions must also be opposed. Two fingers sliding the same
    // way have a dot product near 1 and are refused; two moving in opposite directions but across
    // the line between them fail the four line tests.
    return u1x * u2x + u1y * u2y < -opposite && (t1 || a1 || t2 || a2);
}

// Walks both rings from the newest sample back through the last rotateTime microseconds and adds
// up the turn of the line between the fingers. The turn must exceed rotateAngle.
bool IsRotation(const TouchHistory& h1, const TouchHistory& h2, int64_t now) {
    const int64_t horizon = now - g_Settings.rotateTime;
    int64_t i = int64_t(h1.ring.size()) - 1, j = int64_t(h2.ring.size()) - 1;
    float sum = 0, previous = 0;
    bool started = false;
    int64_t firstTime = now;
    while (i >= 0 && j >= 0) {
        const TouchSample &a = h1.ring[size_t(i)], &b = h2.ring[size_t(j)];
        // Reaching samples older than the window is what shows the fingers were down that long.
        firstTime = std::min(a.time, b.time);
        if (a.time < horizon && b.time < horizon) break;
        float theta;
        if (AngleOf(a, b, &theta)) {
            if (started) {
                const float before = sum;
                // previous is the newer angle and theta the older, so the difference has the sign
                // of the turn as it happened.
                sum += Wrap(previous - theta);  // walking back in time
                // When the sum changes sign, the older turning went the other way and outweighs
                // the newer, so the walk ends there.
                if ((before < 0 && sum > 0) || (before > 0 && sum < 0)) break;
            }
            started = true;
            previous = theta;
        }
        // Steps back in whichever ring has the later sample, so the pairs compared stay close in
        // time even when one finger landed after the other.
        if (a.time > b.time)
            --i;
        else if (b.time > a.time)
            --j;
        else {
            --i;
            --j;
        }
    }
    // The first condition refuses fingers that have not both been down for the whole window,
    // however far they turned.
    return firstTime <= horizon && std::fabs(sum) > g_Settings.rotateAngle * kPi / 180.0f;
}

// Tries each pair of held fingers once. A gesture appended here blocks later pairs of the same
// pass that share one of its fingers. Pinch and rotate are tested independently, so one pair may
// start both.
void DetectTwoFingerGestures(int64_t now) {
    for (size_t i = 0; i < g_Histories.size(); ++i)
        for (size_t j = i + 1; j < g_Histories.size(); ++j) {
            const TouchHistory &h1 = *g_Histories[i], &h2 = *g_Histories[j];
            if (h1.released || h2.released) continue;
            if (!TwoFingerGestureBlocks(h1, h2, TYPE_PINCH) && IsPinch(h1, h2))
                Append(std::make_unique<CGesturePinch>(TYPE_PINCH, h1.id, h2.id, now));
            if (!TwoFingerGestureBlocks(h1, h2, TYPE_ROTATE) && IsRotation(h1, h2, now))
                Append(std::make_unique<CGestureRotate>(TYPE_ROTATE, h1.id, h2.id, now));
        }
}

void UpdateHistories(int64_t now) {
    // Released histories are erased one update after the lift, which lets the end events still
    // read them. The erase comes first so that a new press on the device gets a new history
    // instead of continuing the old one.
    std::erase_if(g_Histories, [](const std::unique_ptr<TouchHistory>& h) { return h->released; });
    for (auto& h : g_Histories) {
        if (FingerDown(h->device)) {
            int32_t x, y;
            FingerAt(h->device, &x, &y);
            h->Add(now, x, y);
        } else {
            h->released = true;
            h->releaseTime = now;
        }
    }
    for (int32_t d = 0; d < kIODeviceCount; ++d) {
        if (!FingerDown(d)) continue;
        const bool known = std::any_of(g_Histories.begin(), g_Histories.end(),
                                       [d](const std::unique_ptr<TouchHistory>& h) { return h->device == d; });
        if (known) continue;
        auto h = std::make_unique<TouchHistory>();
        h->device = d;
        h->id = g_NextHistoryId++;
        int32_t x, y;
        FingerAt(d, &x, &y);
        h->Add(now, x, y);
        // Copied after Add, so it includes the position in inches that IsPinch reads.
        h->first = h->Latest();
        g_Histories.push_back(std::move(h));
    }
}

// ---- Built-ins ------------------------------------------------------------------------------

int64_t Microseconds(double seconds) {
    const double us = seconds * 1000000.0;
    if (!(us > -9.0e18 && us < 9.0e18)) return 0;  // not a number or out of range: no time
    return int64_t(us);
}

// The setters write straight to the shared settings, so gestures already in progress use the new
// value at their next update. Times arrive in seconds and are stored in microseconds.
void F_DragTime(BUILTIN_PARAMS) { g_Settings.dragTime = Microseconds(FnArgs(argc, args).Real(0)); }
void F_DragDistance(BUILTIN_PARAMS) { g_Settings.dragDistance = float(FnArgs(argc, args).Real(0)); }
void F_FlickSpeed(BUILTIN_PARAMS) { g_Settings.flickSpeed = float(FnArgs(argc, args).Real(0)); }
void F_DoubleTapTime(BUILTIN_PARAMS) { g_Settings.doubleTapTime = Microseconds(FnArgs(argc, args).Real(0)); }
void F_DoubleTapDistance(BUILTIN_PARAMS) { g_Settings.doubleTapDistance = float(FnArgs(argc, args).Real(0)); }
void F_PinchDistance(BUILTIN_PARAMS) { g_Settings.pinchDistance = float(FnArgs(argc, args).Real(0)); }
void F_PinchTowards(BUILTIN_PARAMS) { g_Settings.pinchAngleTowards = float(FnArgs(argc, args).Real(0)); }
void F_PinchAway(BUILTIN_PARAMS) { g_Settings.pinchAngleAway = float(FnArgs(argc, args).Real(0)); }
void F_RotateTime(BUILTIN_PARAMS) { g_Settings.rotateTime = Microseconds(FnArgs(argc, args).Real(0)); }
void F_RotateAngle(BUILTIN_PARAMS) { g_Settings.rotateAngle = float(FnArgs(argc, args).Real(0)); }
void F_TapCount(BUILTIN_PARAMS) { g_Settings.tapCount = FnArgs(argc, args).Bool(0); }

// Stored microseconds go back to seconds, so 250000 reads as 0.25.
void F_GetDragTime(BUILTIN_PARAMS) { RValue_SetReal(&result, double(g_Settings.dragTime) / 1000000.0); }
void F_GetDragDistance(BUILTIN_PARAMS) { RValue_SetReal(&result, g_Settings.dragDistance); }
void F_GetFlickSpeed(BUILTIN_PARAMS) { RValue_SetReal(&result, g_Settings.flickSpeed); }
void F_GetDoubleTapTime(BUILTIN_PARAMS) { RValue_SetReal(&result, double(g_Settings.doubleTapTime) / 1000000.0); }
void F_GetDoubleTapDistance(BUILTIN_PARAMS) { RValue_SetReal(&result, g_Settings.doubleTapDistance); }
void F_GetPinchDistance(BUILTIN_PARAMS) { RValue_SetReal(&result, g_Settings.pinchDistance); }
void F_GetPinchTowards(BUILTIN_PARAMS) { RValue_SetReal(&result, g_Settings.pinchAngleTowards); }
void F_GetPinchAway(BUILTIN_PARAMS) { RValue_SetReal(&result, g_Settings.pinchAngleAway); }
void F_GetRotateTime(BUILTIN_PARAMS) { RValue_SetReal(&result, double(g_Settings.rotateTime) / 1000000.0); }
void F_GetRotateAngle(BUILTIN_PARAMS) { RValue_SetReal(&result, g_Settings.rotateAngle); }
void F_GetTapCount(BUILTIN_PARAMS) { RValue_SetReal(&result, g_Settings.tapCount ? 1 : 0); }

}  // namespace

GestureSettings& Gesture_Settings() { return g_Settings; }
GestureServices& Gesture_Services() { return g_Services; }
TOLVANE_NEEDS_CHECK(GestureServices, Gesture_Services, "Gesture service", GESTURE_SERVICES)
int32_t Gesture_EventDataMap() { return g_EventData; }
// Includes presses not yet recognised. During dispatch it also includes gestures that finished in
// this frame.
int32_t Gesture_Count() { return int32_t(g_Gestures.size()); }
int32_t Gesture_HistoryCount() { return int32_t(g_Histories.size()); }

// One frame of recognition. Histories come first because two-finger gestures read them; then the
// gestures run, their events are dispatched, finished gestures are removed, and new ones are
// created for the next frame.
void Gesture_Update() {
    if (g_HandlerCount < 0) g_HandlerCount = CountHandlers();
    // A game without gesture handlers stops here and pays for no tracking. The count is taken once
    // and kept until shutdown.
    if (g_HandlerCount == 0) return;
    // Frees the maps of the previous frame, which were left alive after their dispatch.
    FreeQueue();
    // Read once, so samples and gestures of the same frame carry the same time.
    const int64_t now = Now();
    UpdateHistories(now);
    // By index: an update may append the gesture that follows it, which then runs this frame too.
    for (size_t i = 0; i < g_Gestures.size(); ++i) {
        g_Gestures[i]->Update(now);
        // Set after the update, because Update measures its time step from the old value.
        g_Gestures[i]->lastUpdate = now;
    }
    Dispatch();
    // Runs before the search for unused fingers, so a finger that is still down after its gesture
    // finished gets a new one in this same frame.
    std::erase_if(g_Gestures, [](const std::unique_ptr<CGesture>& g) { return g->state == kFinished; });
    for (int32_t d = 0; d < kIODeviceCount; ++d) {
        if (!FingerDown(d)) continue;
        const bool used = std::any_of(g_Gestures.begin(), g_Gestures.end(),
                                      [d](const std::unique_ptr<CGesture>& g) { return g->UsesDevice(d); });
        if (used) continue;
        int32_t x, y;
        FingerAt(d, &x, &y);
        // Added after the update loop, so its first update comes with the next frame.
        g_Gestures.push_back(std::make_unique<CGestureUnknown>(d, now, x, y));
    }
    // Works beside the one-finger gestures: a drag on either finger is not cancelled when a pinch
    // or rotation starts.
    DetectTwoFingerGestures(now);
}

// Destroys the queued maps as well, and sets the handler count back so that the next update counts
// again. The settings and services are kept.
void Gesture_Shutdown() {
    g_Gestures.clear();
    g_Histories.clear();
    FreeQueue();
    g_EventData = -1;
    g_HandlerCount = -1;
}

// Registers the script names. Setters are added with 1 and read argument 0; getters are added with
// 0 and read none.
void InitFunctions_Gesture() {
    Function_Add("gesture_drag_time", F_DragTime, 1, true);
    Function_Add("gesture_drag_distance", F_DragDistance, 1, true);
    Function_Add("gesture_flick_speed", F_FlickSpeed, 1, true);
    Function_Add("gesture_double_tap_time", F_DoubleTapTime, 1, true);
    Function_Add("gesture_double_tap_distance", F_DoubleTapDistance, 1, true);
    Function_Add("gesture_pinch_distance", F_PinchDistance, 1, true);
    Function_Add("gesture_pinch_angle_towards", F_PinchTowards, 1, true);
    Function_Add("gesture_pinch_angle_away", F_PinchAway, 1, true);
    Function_Add("gesture_rotate_time", F_RotateTime, 1, true);
    Function_Add("gesture_rotate_angle", F_RotateAngle, 1, true);
    Function_Add("gesture_tap_count", F_TapCount, 1, true);
    Function_Add("gesture_get_drag_time", F_GetDragTime, 0, true);
    Function_Add("gesture_get_drag_distance", F_GetDragDistance, 0, true);
    Function_Add("gesture_get_flick_speed", F_GetFlickSpeed, 0, true);
    Function_Add("gesture_get_double_tap_time", F_GetDoubleTapTime, 0, true);
    Function_Add("gesture_get_double_tap_distance", F_GetDoubleTapDistance, 0, true);
    Function_Add("gesture_get_pinch_distance", F_GetPinchDistance, 0, true);
    Function_Add("gesture_get_pinch_angle_towards", F_GetPinchTowards, 0, true);
    Function_Add("gesture_get_pinch_angle_away", F_GetPinchAway, 0, true);
    Function_Add("gesture_get_rotate_time", F_GetRotateTime, 0, true);
    Function_Add("gesture_get_rotate_angle", F_GetRotateAngle, 0, true);
    Function_Add("gesture_get_tap_count", F_GetTapCount, 0, true);
}
