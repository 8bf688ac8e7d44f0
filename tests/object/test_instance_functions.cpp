// The instance built-ins over a room of the stand-in room service: the events creation,
// destruction and change run (seen through the event seam's trace), the struct of a creation,
// counts with pending changes, finding, nearest and furthest, activation and regions.
#include "PhaseTrace.h"
#include "Code_Error.h"
#include "Code_Variable.h"
#include "Function_Instance.h"
#include "Function_Math.h"
#include "IBuffer.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "ObjectTestSupport.h"
#include "ReplacedNeed.h"
#include "Room_Class.h"
#include "Room_Layers.h"
#include "Run_CoreServices.h"
#include "Run_Room.h"
#include "Run_Step.h"
#include "Runner_Startup.h"
#include "Variable_BuiltIn.h"
#include "Variable_Global.h"
#include "TestValues.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

struct EventSeen {
    int32_t id;
    int32_t type;
    bool operator==(const EventSeen&) const = default;
};
std::vector<EventSeen> s_events;
std::function<void(CInstance*, int32_t)> s_onEvent;

void RecordEvent(const char* service, int64_t a, int64_t b) {
    if (std::string(service) != "Object_PerformEvent") return;
    s_events.push_back({int32_t(b), int32_t(a / 1000)});
    if (s_onEvent) s_onEvent(Instance_Find(int32_t(b)), int32_t(a / 1000));
}

class InstanceFunctions : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        datafile::ObjectEntry managed = Obj("managed");
        managed.managed = true;
        ASSERT_TRUE(Load({Obj("base"), Obj("derived", 0), Obj("other"), managed}));
        Run_InstallInstanceServices();
        Runner_InstallEventServices();
        Runner_InstallRollbackServices();
        // Bounding boxes by the program's own computation: from an instance's sprite, its
        // position without one.
        Collision_InstallInstanceServices();
        g_RunRoom.current = &room;
        Layer_Create(&room, 0, "Instances");
        s_events.clear();
        s_onEvent = nullptr;
        PhaseTrace_Install(RecordEvent);
    }
    void TearDown() override {
        PhaseTrace_Remove();
        s_onEvent = nullptr;
        g_RunRoom.current = nullptr;
        g_RunPending = RunPendingLists{};
        Run_SetFrameNumber(0);
        room.active.clear();
        room.inactive.clear();
        InstanceCommand_Services() = InstanceCommandServices{};
        ObjectWorld::TearDown();
    }
    CInstance* Create(int32_t object, float x = 0, float y = 0) {
        CInstance* instance = Command_CreateInstance(object, x, y, 0, nullptr, nullptr);
        EXPECT_NE(instance, nullptr);
        return instance;
    }
    Val Call(const char* name, std::vector<Val> args, QBObjectBase* self = nullptr, QBObjectBase* other = nullptr) {
        int id;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        std::vector<RValue*> pointers;
        for (Val& a : args) pointers.push_back(&a.v);
        Val result = Undef();
        Function_CallByIndex(self, other, result.v, int(pointers.size()), id, pointers.data());
        return result;
    }
    static int32_t IdOf(const Val& v) {
        return RValue_Kind(&v.v) == KIND_REF && Ref_Type(v.v.i64) == REF_INSTANCE ? Ref_Index(v.v.i64)
                                                                                   : RValue_ToInt32(&v.v);
    }
    static Val Ref(const CInstance* i) { return RefOf(REF_INSTANCE, i->m_id); }
    static void SetUpTestSuite() {
        Function_FreeTable();
        InitFunctions_Instance();
    }
    static void TearDownTestSuite() { Function_FreeTable(); }

    CRoom room;
};

TEST_F(InstanceFunctions, CreationRunsPreCreateThenTheStructThenCreate) {
    int32_t hp = Code_Variable_FindSlotByName(nullptr, "hp");
    std::vector<std::string> seenHp;
    s_onEvent = [&](CInstance* instance, int32_t type) {
        Val value = Undef();
        bool found = Variable_GetOnObject(instance, hp, ARRAY_INDEX_NONE, &value.v, false, false);
        seenHp.push_back(std::to_string(type) + (found && RValue_Kind(&value.v) == KIND_NUMBER ? "=" + std::to_string(int(value.v.real)) : ""));
    };
    QBObjectBase* settings = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    Val five = Num(5);
    Variable_SetOnObject(settings, hp, ARRAY_INDEX_NONE, &five.v);
    Val made = Call("instance_create_depth", {Num(3), Num(4), Num(-10), Num(1), ::Obj(settings)});
    CInstance* instance = Instance_Find(IdOf(made));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(seenHp, (std::vector<std::string>{"14", "0=5"}));
    EXPECT_TRUE(instance->m_instFlags & INSTANCE_CREATED);
    EXPECT_EQ(instance->m_x, 3);
    EXPECT_EQ(instance->m_depth, -10);
    ASSERT_EQ(room.active.size(), 1u);
    EXPECT_EQ(room.active[0], instance);

    // On a layer by name or id.
    Val onLayer = Call("instance_create_layer", {Num(0), Num(0), Str("Instances"), Num(2)});
    EXPECT_EQ(Instance_Find(IdOf(onLayer))->m_layer, Layer_FindByName(&room, "Instances")->id);
    Val byId = Call("instance_create_layer", {Num(0), Num(0), Num(Layer_FindByName(&room, "Instances")->id), Num(2)});
    EXPECT_GE(IdOf(byId), 100000);
}

TEST_F(InstanceFunctions, CreationFailures) {
    EXPECT_EQ(ReportOf([&] { Call("instance_create_depth", {Num(0), Num(0), Num(0), Num(40)}); }),
              "Creating instance for non-existing object: 40");
    EXPECT_EQ(ReportOf([&] { Call("instance_create_layer", {Num(0), Num(0), Str("Nowhere"), Num(0)}); }),
              "instance_create_layer :: specified layer \"Nowhere\" does not exist");
    EXPECT_EQ(ReportOf([&] { Call("instance_create_depth", {Num(0), Num(0), Num(0), Num(0), Num(3)}); }),
              "argument 5 needs to be a struct");
    // A missing layer id only writes to the console; the result is noone.
    EXPECT_EQ(IdOf(Call("instance_create_layer", {Num(0), Num(0), Num(77), Num(0)})), TARGET_NOONE);
    // While errors are trapped the results say nothing was created.
    g_ErrorsTrapped = true;
    EXPECT_EQ(IdOf(Call("instance_create_depth", {Num(0), Num(0), Num(0), Num(40)})), -1);
    EXPECT_EQ(IdOf(Call("instance_create_layer", {Num(0), Num(0), Num(0), Num(40)})), TARGET_NOONE);
    g_ErrorsTrapped = g_ErrorPending = false;
    EXPECT_TRUE(room.active.empty());
    g_RunRoom.current = nullptr;
    EXPECT_EQ(Command_CreateInstance(0, 0, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(Call("instance_copy", {Num(1)}).v.real, -1);
    EXPECT_EQ(Command_InstanceNumber(TARGET_ALL), 0);
}

TEST_F(InstanceFunctions, ManagedObjectsWaitForTheRollbackLayer) {
    // The rollback layer forbids changes (while drawing) until the case lets them through.
    static bool s_forbidden;
    s_forbidden = true;
    const NeedFault<InstanceCommand_Services, &InstanceCommandServices::rollbackForbidsChanges> forbids{
        [] { return s_forbidden; }};
    const NeedFault<InstanceCommand_Services, &InstanceCommandServices::rollbackReason> drawing{[] { return "(drawing)"; }};
    EXPECT_EQ(ReportOf([&] { Create(3); }),
              "Unable to create managed object during draw or destroy event and before the rollback start event. (drawing)");
    s_forbidden = false;  // changes go through
    CInstance* managed = Create(3);
    s_forbidden = true;
    EXPECT_EQ(ReportOf([&] { Call("instance_destroy", {}, managed); }),
              "Unable to destroy managed object during draw or destroy event and before the rollback start event.");
    EXPECT_EQ(ReportOf([&] { Call("instance_change", {Num(0), Num(0)}, managed); }),
              "Unable to change managed object: (drawing)");
    // Under a running rollback the destroy of a managed instance waits for the removal pass.
    s_forbidden = false;  // changes go through
    Run_SetRollbackActive(1);
    Run_SetFrameNumber(12);
    int32_t deferred = g_InstanceDeferredDestroyCount;
    s_events.clear();
    Call("instance_destroy", {Ref(managed), Num(0)});
    Run_SetRollbackActive(0);
    EXPECT_TRUE(s_events.empty());
    EXPECT_TRUE(managed->m_instFlags & INSTANCE_DESTROY_PENDING);
    EXPECT_FALSE(managed->m_instFlags & INSTANCE_DESTROY_RUNS_EVENT);
    EXPECT_EQ(managed->m_destroyFrame, 12);
    EXPECT_EQ(g_InstanceDeferredDestroyCount, deferred + 1);
    EXPECT_EQ(Command_InstanceNumber(3), 0);
}

TEST_F(InstanceFunctions, DestroyVariants) {
    CInstance* a = Create(0);
    CInstance* b = Create(0);
    CInstance* c = Create(2);
    s_events.clear();
    Call("instance_destroy", {}, a);
    Call("instance_destroy", {Ref(b), Num(0)}, a);
    EXPECT_EQ(s_events, (std::vector<EventSeen>{{a->m_id, 1}, {a->m_id, 12}, {b->m_id, 12}}));
    EXPECT_TRUE(a->m_instFlags & INSTANCE_DESTROYED);
    EXPECT_TRUE(b->m_instFlags & INSTANCE_DESTROYED);
    // A second destroy, or one from inside the Destroy event, does nothing.
    s_events.clear();
    Call("instance_destroy", {Ref(a)});
    s_onEvent = [](CInstance* instance, int32_t type) {
        if (type == EVENT_DESTROY) CInstance_Destroy(instance);
    };
    CInstance_Destroy(c);
    EXPECT_EQ(s_events, (std::vector<EventSeen>{{c->m_id, 1}, {c->m_id, 12}}));
    EXPECT_EQ(ReportOf([&] { CInstance_Destroy(QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false)); }),
              "not an instance");
}

// Other, or an id, names one instance: only it goes, and only while it is there and active.
TEST_F(InstanceFunctions, DestroyOfOtherOrAnIdTakesThatOneOnly) {
    CInstance* a = Create(0);
    CInstance* b = Create(0);
    CInstance* c = Create(0);
    c->Deactivate();
    s_events.clear();
    Call("instance_destroy", {Num(TARGET_OTHER)}, a, b);
    Call("instance_destroy", {Num(g_InstanceLastId + 1)}, a, b);
    Call("instance_destroy", {Ref(c)}, a, b);
    Call("instance_destroy", {Num(TARGET_NOONE)}, a, b);
    EXPECT_EQ(s_events, (std::vector<EventSeen>{{b->m_id, 1}, {b->m_id, 12}}));
    EXPECT_FALSE(a->m_instFlags & INSTANCE_DESTROYED);
    EXPECT_TRUE(b->m_instFlags & INSTANCE_DESTROYED);
    EXPECT_FALSE(c->m_instFlags & INSTANCE_DESTROYED);
}

TEST_F(InstanceFunctions, ChangeVariants) {
    CInstance* a = Create(0);
    s_events.clear();
    Call("instance_change", {Num(2), Num(1)}, a);
    EXPECT_EQ(a->m_objectIndex, 2);
    EXPECT_TRUE(a->m_instFlags & INSTANCE_OBJECT_CHANGE_PENDING);
    Call("instance_change", {Num(2), Num(1)}, a);  // its own object: nothing
    Call("instance_change", {Num(1), Num(0)}, a);  // no events
    EXPECT_EQ(s_events, (std::vector<EventSeen>{{a->m_id, 1}, {a->m_id, 12}, {a->m_id, 14}, {a->m_id, 0}}));
    // Changed from inside its own Destroy event: no second Destroy and Clean Up.
    s_events.clear();
    s_onEvent = [](CInstance* instance, int32_t type) {
        if (type == EVENT_DESTROY) Command_ChangeInstance(instance, 0, true);
    };
    CInstance_Destroy(a);
    EXPECT_EQ(s_events, (std::vector<EventSeen>{{a->m_id, 1}, {a->m_id, 14}, {a->m_id, 0}, {a->m_id, 12}}));
    EXPECT_EQ(ReportOf([&] { Call("instance_change", {Num(60), Num(1)}, a); }),
              "Asking to change into non-existing object: 60");
    EXPECT_EQ(ReportOf([&] { Command_ChangeInstance(nullptr, 1, true); }), "not an instance");
}

TEST_F(InstanceFunctions, CountsIncludeThisPhasesChanges) {
    CInstance* a = Create(0);
    CInstance* b = Create(1);
    CInstance* c = Create(2);
    Create(2);
    EXPECT_EQ(Call("instance_number", {Num(0)}).v.real, 2);
    EXPECT_EQ(Call("instance_number", {Num(TARGET_ALL)}).v.real, 4);
    Command_ChangeInstance(c, 1, false);  // into a descendant of base, before the flush
    EXPECT_EQ(Call("instance_number", {Num(0)}).v.real, 3);
    EXPECT_EQ(Call("instance_number", {Num(2)}).v.real, 1);
    b->Deactivate();
    EXPECT_EQ(Call("instance_number", {Num(0)}).v.real, 2);
    EXPECT_EQ(Call("instance_number", {Num(b->m_id)}).v.real, 0);
    EXPECT_EQ(Call("instance_number", {Num(TARGET_SELF)}, a).v.real, 1);
    EXPECT_EQ(Call("instance_number", {Num(TARGET_OTHER)}, a, b).v.real, 0);
    EXPECT_EQ(Call("instance_number", {Num(55)}).v.real, 0);
    EXPECT_EQ(Call("instance_exists", {Ref(a)}).v.real, 1);
    EXPECT_EQ(Call("instance_exists", {Ref(b)}).v.real, 0);
    EXPECT_EQ(Call("instance_exists", {Num(1)}).v.real, 1);  // c, as derived now
    EXPECT_EQ(Call("instance_exists", {Undef()}).v.real, 0);
    EXPECT_EQ(Call("instance_exists", {RefOf(REF_SPRITE, a->m_id)}).v.real, 0);
    EXPECT_TRUE(Instance_Exists(a, b, TARGET_SELF));
    EXPECT_FALSE(Instance_Exists(a, b, TARGET_OTHER));
    EXPECT_TRUE(Instance_Exists(a, b, 2 - 2));
}

// instance_exists and instance_find against the whole iteration over the target, with its
// inactive instances taken out by hand, in the states a step leaves instances in: every shortcut
// of theirs must give the same answers and the same order.
TEST_F(InstanceFunctions, ExistsAndFindAgreeWithTheWholeIteration) {
    struct Case {
        const char* name;
        std::function<std::vector<CInstance*>()> make;  // the instances, named a, b, ...
        std::vector<int> exists;  // instance_exists of base, derived, other
        std::string found;        // instance_find(base, 0, 1, ...) until none, as names
    };
    const auto later = [](CInstance* instance) {  // deactivated in an earlier step
        instance->Deactivate();
        Run_ApplyPendingChanges();
    };
    // One instance of the object, then what the step does to it.
    const auto one = [this](int32_t object, std::function<void(CInstance*)> then) {
        return [this, object, then] {
            CInstance* a = Create(object);
            then(a);
            return std::vector{a};
        };
    };
    const std::vector<Case> cases = {
        {"a derived instance counts for its parent", one(1, [](CInstance*) {}), {1, 1, 0}, "a"},
        {"deactivated in this step", one(1, [](CInstance* a) { a->Deactivate(); }), {0, 0, 0}, ""},
        {"deactivated in an earlier step", one(1, later), {0, 0, 0}, ""},
        {"woken by object in this step, still in the inactive list",
         one(1,
             [&](CInstance* a) {
                 later(a);
                 Call("instance_activate_object", {Num(1)});
             }),
         {1, 1, 0}, "aaa"},
        {"woken by activate-all among sleeping ones",
         [this] {
             CInstance* a = Create(2);
             CInstance* b = Create(1);
             CInstance* c = Create(0);
             Call("instance_deactivate_all", {Num(0)});
             Run_ApplyPendingChanges();
             Call("instance_activate_all", {});
             c->Deactivate();
             return std::vector{a, b, c};
         },
         {1, 1, 1}, "bbb"},
        {"woken, then put to sleep again in the same step",
         one(0,
             [&](CInstance* a) {
                 later(a);
                 a->Activate();
                 a->Deactivate();
             }),
         {0, 0, 0}, ""},
        // A saved game read back holds its inactive list as saved, out of the objects' lists: an
        // instance woken in the step the save was taken in lies there awake, on no pending list.
        {"awake in the inactive list of a loaded game",
         one(1,
             [&](CInstance* a) {
                 later(a);
                 a->SetDeactivated(false);
                 a->m_object->RemoveInstance(a);
             }),
         {1, 1, 0}, "a"},
        // The layer's walk clears the flag itself and puts the instance on the pending list.
        {"woken as its layer's walk wakes it",
         one(1,
             [&](CInstance* a) {
                 later(a);
                 a->SetDeactivated(false);
                 Instance_Services().addPendingActivation(a);
             }),
         {1, 1, 0}, "aaa"},
        {"woken by id", one(1, [&](CInstance* a) {
             later(a);
             Instance_ActivateObject(nullptr, nullptr, a->m_id);
         }),
         {1, 1, 0}, "aaa"},
        // Its own record, taken while it was awake, read back: awake in the inactive list, out of
        // the objects' lists and on no pending list.
        {"awake again from its record",
         one(1,
             [&](CInstance* a) {
                 IBuffer record(16, BUFFER_GROW, 1);
                 a->SaveToBuffer(&record);
                 later(a);
                 record.m_position = 0;
                 ASSERT_TRUE(a->LoadFromBuffer(&record, false));
             }),
         {1, 1, 0}, "a"},
        // An awake instance's state copied over it: the same, with the copied id.
        {"awake again as a copy",
         one(1,
             [&](CInstance* a) {
                 later(a);
                 CInstance* awake = Create(1);
                 const int32_t id = a->m_id;
                 a->CopyFrom(awake, false);
                 a->m_id = id;
                 awake->m_instFlags |= INSTANCE_DESTROYED;
                 CRoom_RemoveMarkedInstances(&room);
             }),
         {1, 1, 0}, "a"},
        {"changed into a derived object in this step", one(2, [](CInstance* a) { Command_ChangeInstance(a, 1, false); }),
         {1, 1, 1}, "a"},
        {"changed, then deactivated",
         one(2,
             [](CInstance* a) {
                 Command_ChangeInstance(a, 1, false);
                 a->Deactivate();
             }),
         {0, 0, 0}, ""},
        {"destroyed among live ones, in order of joining",
         [this] {
             CInstance* a = Create(0);
             CInstance* b = Create(1);
             CInstance* c = Create(0);
             Call("instance_destroy", {}, b);
             return std::vector{a, b, c};
         },
         {1, 0, 0}, "ac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CInstance*> made = c.make();
        const auto name = [&](int32_t id) {
            for (size_t k = 0; k < made.size(); ++k)
                if (made[k]->m_id == id) return std::string(1, char('a' + k));
            return std::string("?");
        };
        std::vector<int> exists;
        for (int32_t object : {0, 1, 2}) exists.push_back(int(Call("instance_exists", {Num(object)}).v.real));
        EXPECT_EQ(exists, c.exists);
        std::string found;
        for (int n = 0; n < 8; ++n) {
            int32_t id = IdOf(Call("instance_find", {Num(0), Num(n)}));
            if (id == TARGET_NOONE) break;
            found += name(id);
        }
        EXPECT_EQ(found, c.found);
        for (int32_t target : {0, 1, 2, int32_t(TARGET_ALL), made[0]->m_id}) {
            std::vector<QBObjectBase*> whole, active;
            InstanceIterator it;
            it.Init(target, nullptr, nullptr, true);
            for (QBObjectBase* at; (at = it.Current()); it.Next())
                if (static_cast<CInstance*>(at)->IsActive()) whole.push_back(at);
            it.InitActive(target, nullptr, nullptr);
            for (QBObjectBase* at; (at = it.Current()); it.Next()) active.push_back(at);
            if (target >= 100000) whole.assign(1, made[0]);  // a single target comes as it is
            EXPECT_EQ(active, whole) << target;
        }
        // The next case starts from an empty room.
        for (CInstance* instance : made) instance->m_instFlags |= INSTANCE_DESTROYED;
        Run_ApplyPendingChanges();
        CRoom_RemoveMarkedInstances(&room);
        ASSERT_TRUE(room.active.empty() && room.inactive.empty());
    }
}

// The walks over the room follow the links its lists lay when a walk starts: after each change of
// the lists, whichever list is asked for first and however often, each walk meets its list as
// it is now.
TEST_F(InstanceFunctions, RoomWalksMeetTheirListsAsTheyAreAfterEachChange) {
    const InstanceServices& services = Instance_Services();
    const auto walk = [](CInstance* first) {
        std::vector<CInstance*> met;
        for (CInstance* at = first; at && met.size() <= 16; at = at->m_roomNext) met.push_back(at);
        return met;
    };
    CInstance* a = Create(0);
    CInstance* b = Create(1);
    Create(2);
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"as made", [] {}},
        {"one more made", [&] { Create(0); }},
        {"the last moved to the inactive list", [&] {
             room.inactive.push_back(room.active.back());
             room.active.pop_back();
         }},
        {"one in both lists", [&] { room.inactive.push_back(a); }},
        {"back in one", [&] { room.inactive.pop_back(); }},
        {"two trade places", [&] { std::swap(room.active[0], room.active[1]); }},
        {"one destroyed and swept, one made", [&] {
             b->m_instFlags |= INSTANCE_DESTROYED;
             CRoom_RemoveMarkedInstances(&room);
             Create(1);
         }},
        {"both emptied", [&] {
             for (CInstance* instance : room.active) instance->m_instFlags |= INSTANCE_DESTROYED;
             for (CInstance* instance : room.inactive) instance->m_instFlags |= INSTANCE_DESTROYED;
             CRoom_RemoveMarkedInstances(&room);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        for (bool activeFirst : {true, false, true}) {
            const std::vector<CInstance*> first = walk(activeFirst ? services.roomActiveFirst() : services.roomInactiveFirst());
            const std::vector<CInstance*> second = walk(activeFirst ? services.roomInactiveFirst() : services.roomActiveFirst());
            EXPECT_EQ(first, activeFirst ? room.active : room.inactive);
            EXPECT_EQ(second, activeFirst ? room.inactive : room.active);
        }
    }
}

TEST_F(InstanceFunctions, FindNearestAndFurthest) {
    CInstance* a = Create(0, 10, 0);
    CInstance* b = Create(1, -10, 0);
    CInstance* c = Create(0, 30, 0);
    EXPECT_EQ(IdOf(Call("instance_find", {Num(0), Num(0)})), a->m_id);
    EXPECT_EQ(IdOf(Call("instance_find", {Num(0), Num(1)})), b->m_id);  // descendants' in order of joining
    EXPECT_EQ(IdOf(Call("instance_find", {Num(0), Num(2)})), c->m_id);
    EXPECT_EQ(IdOf(Call("instance_find", {Num(0), Num(-1)})), TARGET_NOONE);
    EXPECT_EQ(IdOf(Call("instance_find", {Num(0), Num(3)})), TARGET_NOONE);
    // Of equal distances the first in list order wins.
    EXPECT_EQ(IdOf(Call("instance_nearest", {Num(0), Num(0), Num(0)})), a->m_id);
    EXPECT_EQ(IdOf(Call("instance_furthest", {Num(0), Num(0), Num(TARGET_ALL)})), c->m_id);
    EXPECT_EQ(IdOf(Call("instance_nearest", {Num(0), Num(0), Ref(a)})), TARGET_NOONE);
    EXPECT_EQ(IdOf(Call("instance_nearest", {Num(0), Num(0), Num(TARGET_SELF)}, a)), TARGET_NOONE);
    a->Deactivate();
    EXPECT_EQ(IdOf(Call("instance_nearest", {Num(0), Num(0), Num(0)})), b->m_id);
}

// instance_count, instance_id[i] and instance_id_get(i) read the room's active list as it stands:
// inside a step an instance deactivated or destroyed keeps its place until the lists move, one
// created joins the end, and the three agree at every point.
TEST_F(InstanceFunctions, IndexedWalkFollowsTheRoomsActiveList) {
    Variable_BuiltIn_Init();
    Variable_BindBuiltIns();
    const auto builtin = [](const char* name, int32_t index) {
        Val out;
        EXPECT_TRUE(Variable_BuiltIn_GetByIndex(nullptr, Variable_BuiltIn_IndexOf(name), index, &out.v)) << name;
        return RValue_ToInt32(&out.v);
    };
    const auto walk = [&] {
        std::vector<int32_t> ids, byVariable;
        const int32_t count = builtin("instance_count", ARRAY_INDEX_NONE);
        for (int32_t i = 0; i < count; ++i) {
            ids.push_back(IdOf(Call("instance_id_get", {Num(i)})));
            byVariable.push_back(builtin("instance_id", i));
        }
        EXPECT_EQ(ids, byVariable);
        for (int32_t outside : {-1, count}) {
            EXPECT_EQ(IdOf(Call("instance_id_get", {Num(outside)})), TARGET_NOONE) << outside;
            EXPECT_EQ(builtin("instance_id", outside), -4) << outside;
        }
        return ids;
    };
    using Ids = std::vector<int32_t>;
    CInstance* a = Create(0);
    CInstance* b = Create(1);
    CInstance* c = Create(2);
    EXPECT_EQ(walk(), (Ids{a->m_id, b->m_id, c->m_id}));
    b->Deactivate();
    Call("instance_destroy", {Ref(a)});
    CInstance* d = Create(2);
    EXPECT_EQ(walk(), (Ids{a->m_id, b->m_id, c->m_id, d->m_id}));
    Run_ApplyPendingChanges();
    EXPECT_EQ(walk(), (Ids{a->m_id, c->m_id, d->m_id}));  // the destroyed go at the draw's removal
    CRoom_RemoveMarkedInstances(&room);
    EXPECT_EQ(walk(), (Ids{c->m_id, d->m_id}));
    // Woken in a later step, it joins the end when the lists move.
    Call("instance_activate_all", {});
    EXPECT_EQ(walk(), (Ids{c->m_id, d->m_id}));
    Run_ApplyPendingChanges();
    EXPECT_EQ(walk(), (Ids{c->m_id, d->m_id, b->m_id}));
    g_RunRoom.current = nullptr;
    EXPECT_EQ(builtin("instance_count", ARRAY_INDEX_NONE), -1);
    EXPECT_EQ(builtin("instance_id", 0), -4);
    EXPECT_EQ(IdOf(Call("instance_id_get", {Num(0)})), TARGET_NOONE);
    Variable_GlobalShutdown();
    Variable_BuiltIn_Free();
}

// The draw's removal pass takes the destroyed instances out of their objects' lists together:
// whichever of them go, from either end, the middle, side by side or a parent's whole list, the
// rest keep the order they joined in, and one made afterwards joins at the end.
TEST_F(InstanceFunctions, TheRemovalPassKeepsTheOrderOfWhatStays) {
    struct Case {
        const char* what;
        std::vector<int> destroyed;  // of the seven made: base, derived, base, derived, other, derived, base
    };
    const Case cases[] = {
        {"none", {}},
        {"the first", {0}},
        {"the last", {6}},
        {"a middle one", {3}},
        {"both ends", {0, 6}},
        {"every derived", {1, 3, 5}},
        {"two pairs side by side", {1, 2, 4, 5}},
        {"all but the middle", {0, 1, 2, 4, 5, 6}},
        {"all", {6, 5, 4, 3, 2, 1, 0}},
    };
    const int32_t objectOf[] = {0, 1, 0, 1, 2, 1, 0};
    CObject* base = Object_Find(0);
    CObject* derived = Object_Find(1);
    CObject* other = Object_Find(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CInstance*> made;
        for (int32_t object : objectOf) made.push_back(Create(object));
        for (int k : c.destroyed) Call("instance_destroy", {Ref(made[size_t(k)])});
        CRoom_RemoveMarkedInstances(&room);
        made.push_back(Create(1));
        std::vector<CInstance*> bases, all, derivedOnes, others;
        for (size_t k = 0; k < made.size(); ++k) {
            if (std::find(c.destroyed.begin(), c.destroyed.end(), int(k)) != c.destroyed.end()) continue;
            const int32_t object = k < 7 ? objectOf[k] : 1;
            (object == 0 ? bases : object == 1 ? derivedOnes : others).push_back(made[k]);
            if (object != 2) all.push_back(made[k]);
        }
        EXPECT_EQ(ListOrder(base->m_instances), bases);
        EXPECT_EQ(ListOrder(base->m_allInstances), all);
        EXPECT_EQ(ListOrder(derived->m_instances), derivedOnes);
        EXPECT_EQ(ListOrder(derived->m_allInstances), derivedOnes);
        EXPECT_EQ(ListOrder(other->m_allInstances), others);
        const std::vector<CInstance*> left = room.active;
        for (CInstance* instance : left) Call("instance_destroy", {Ref(instance)});
        CRoom_RemoveMarkedInstances(&room);
        EXPECT_EQ(base->m_allInstances.Count(), 0);
        EXPECT_EQ(other->m_instances.Count(), 0);
    }
}

TEST_F(InstanceFunctions, ActivationAndDeactivation) {
    CInstance* a = Create(0);
    CInstance* b = Create(1);
    CInstance* c = Create(2);
    Call("instance_deactivate_all", {Num(1)}, a);
    EXPECT_TRUE(a->IsActive());
    EXPECT_FALSE(b->IsActive());
    EXPECT_FALSE(c->IsActive());
    Call("instance_activate_object", {Num(0)});
    EXPECT_TRUE(b->IsActive());
    EXPECT_FALSE(c->IsActive());
    Call("instance_activate_all", {});
    EXPECT_TRUE(c->IsActive());
    Call("instance_deactivate_object", {Num(0)});
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(b->IsActive());
    Instance_ActivateObject(nullptr, nullptr, a->m_id);
    EXPECT_TRUE(a->IsActive());
    b->m_instFlags |= INSTANCE_DESTROYED;
    Instance_ActivateObject(b, nullptr, TARGET_SELF);
    EXPECT_TRUE(b->m_instFlags & INSTANCE_DEACTIVATED);
}

// Past the end of the step the deactivated instances sit in the room's inactive list, where a
// later step's activation finds them.
TEST_F(InstanceFunctions, ActivationInALaterStepFindsTheInactiveList) {
    CInstance* a = Create(0);
    CInstance* b = Create(1);
    CInstance* c = Create(2);
    Call("instance_deactivate_all", {Num(1)}, a);
    Run_ApplyPendingChanges();
    EXPECT_EQ(room.active, std::vector<CInstance*>{a});
    EXPECT_EQ(room.inactive, (std::vector<CInstance*>{b, c}));
    EXPECT_TRUE(c->m_instFlags & INSTANCE_IN_INACTIVE_LIST);
    Call("instance_activate_object", {Num(2)});
    Run_ApplyPendingChanges();
    EXPECT_EQ(room.active, (std::vector<CInstance*>{a, c}));
    EXPECT_FALSE(c->m_instFlags & INSTANCE_IN_INACTIVE_LIST);
    Call("instance_activate_all", {});
    EXPECT_TRUE(b->IsActive());
    Run_ApplyPendingChanges();
    EXPECT_EQ(room.active, (std::vector<CInstance*>{a, c, b}));
    EXPECT_TRUE(room.inactive.empty());
}

TEST_F(InstanceFunctions, RegionsDeactivateTouchingInstancesAndActivateByPosition) {
    LoadSprites({{0, BoxSprite({.name = "spr_box", .width = 10, .height = 10, .right = 9, .bottom = 9})}});
    CInstance* touching = Create(0, 90, 90);  // its sprite's box reaches 100, the region's corner
    touching->SetSpriteIndex(0);
    CInstance* inside = Create(0, 120, 120);
    CInstance* outside = Create(0, 300, 300);
    CInstance* bare = Create(0, 95, 95);  // no sprite: its position alone, outside
    CInstance* bareFar = Create(0, 160, 120);
    Call("instance_deactivate_region", {Num(100), Num(100), Num(50), Num(50), Num(1), Num(0)});
    EXPECT_FALSE(touching->IsActive());
    EXPECT_FALSE(inside->IsActive());
    EXPECT_TRUE(outside->IsActive());
    EXPECT_TRUE(bare->IsActive());
    // Deactivated by a wider region, then activated by a narrower one: with a sprite its box
    // decides (touching still reaches 100), without one its position (bareFar at 160 is past 150).
    Call("instance_deactivate_region", {Num(100), Num(100), Num(100), Num(50), Num(1), Num(0)});
    EXPECT_FALSE(bareFar->IsActive());
    Call("instance_activate_region", {Num(100), Num(100), Num(50), Num(50), Num(1)});
    EXPECT_TRUE(inside->IsActive());
    EXPECT_TRUE(touching->IsActive());
    EXPECT_FALSE(bareFar->IsActive());
    Call("instance_deactivate_region", {Num(100), Num(100), Num(50), Num(50), Num(0), Num(1)}, outside);
    EXPECT_TRUE(outside->IsActive());  // notme
    EXPECT_TRUE(inside->IsActive());
}

TEST_F(InstanceFunctions, CopyAndPositionCommands) {
    LoadSprites({{0, BoxSprite({.name = "spr_box", .width = 10, .height = 10, .right = 9, .bottom = 9})}});
    CInstance* a = Create(0, 5, 5);
    a->SetSpriteIndex(0);  // a 10 by 10 box from the position, the copy's too
    s_events.clear();
    Val copied = Call("instance_copy", {Num(1)}, a);
    CInstance* copy = Instance_Find(IdOf(copied));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->m_x, 5);
    EXPECT_EQ(copy->m_objectIndex, 0);
    EXPECT_EQ(s_events, (std::vector<EventSeen>{{copy->m_id, 14}, {copy->m_id, 0}}));
    EXPECT_EQ(ReportOf([&] { Call("instance_copy", {Num(0)}); }), "instance_copy : source is not an instance");
    CInstance* far = Create(0, 100, 100);
    far->SetSpriteIndex(0);
    Call("position_change", {Num(8), Num(8), Num(2), Num(0)});
    EXPECT_EQ(a->m_objectIndex, 2);
    EXPECT_EQ(copy->m_objectIndex, 2);
    EXPECT_EQ(far->m_objectIndex, 0);
    Call("position_destroy", {Num(105), Num(105)});
    EXPECT_TRUE(far->m_instFlags & INSTANCE_DESTROYED);
    EXPECT_FALSE(a->m_instFlags & INSTANCE_DESTROYED);
}

}  // namespace
