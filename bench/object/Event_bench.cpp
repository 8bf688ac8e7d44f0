// The Step phase over 5,000 instances of a booted room against calling their event function
// directly (from a vector, and from the same object lists), and a user variable read by id and
// by its slot against a plain struct field read.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Code_Variable.h"
#include "Facade.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "TestWorld.h"
#include "Variable_Access.h"

namespace {

constexpr int kInstances = 5000;

void BenchStepEvent(QBObjectBase* self, QBObjectBase*) { static_cast<CInstance*>(self)->m_x += 1; }

// Plain functions, no body: the dispatch calls them as it calls any compiled event.
const txl::Registration s_stepA{"txl_Object_obj_a_Step_0", reinterpret_cast<void (*)()>(BenchStepEvent)};
const txl::Registration s_stepB{"txl_Object_obj_b_Step_0", reinterpret_cast<void (*)()>(BenchStepEvent)};

// Two objects with a Step event, half the instances each, so the row walk crosses objects. The
// dispatch runs nothing without a room: the world is booted.
struct StepRoom {
    StepRoom() {
        world = std::make_unique<TestWorld>(std::vector<WorldObject>{WorldObject{"obj_a"}, WorldObject{"obj_b"}});
        if (!world->Boot()) return;
        for (int i = 0; i < kInstances; ++i) instances.push_back(world->Create(0, 0, i & 1 ? "obj_b" : "obj_a"));
    }
    std::unique_ptr<TestWorld> world;
    std::vector<CInstance*> instances;
};

StepRoom& Room() {
    static StepRoom room;
    return room;
}

const std::vector<CInstance*>& Instances() { return Room().instances; }

// An instance of each object: each step moves them by one.
struct StepCheck {
    explicit StepCheck(const std::vector<CInstance*>& instances)
        : first(instances.front()), last(instances.back()), firstX(first->m_x), lastX(last->m_x) {}
    // A run whose steps did not all run measured nothing: it fails the benchmark check.
    void Expect(benchmark::State& state) const {
        const double steps = double(state.iterations());
        if (first->m_x - firstX != steps || last->m_x - lastX != steps)
            state.SkipWithError("the step events did not run once per step");
    }
    CInstance* first;
    CInstance* last;
    float firstX, lastX;
};

void BM_DispatchStepEvent(benchmark::State& state) {
    if (Instances().empty()) return state.SkipWithError("the room did not boot");
    const StepCheck check(Instances());
    for (auto _ : state) Run_DispatchStepEvent(0);
    check.Expect(state);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_DispatchStepEvent);

void BM_DirectStepCalls(benchmark::State& state) {
    const std::vector<CInstance*>& instances = Instances();
    if (instances.empty()) return state.SkipWithError("the room did not boot");
    const StepCheck check(instances);
    auto* volatile function = &BenchStepEvent;
    for (auto _ : state)
        for (CInstance* instance : instances) function(instance, instance);
    check.Expect(state);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_DirectStepCalls);

// The same walk of the objects' own lists and flag checks, calling the function directly:
// what the list layout alone costs.
void BM_ListWalkDirectCalls(benchmark::State& state) {
    if (Instances().empty()) return state.SkipWithError("the room did not boot");
    const StepCheck check(Instances());
    const int32_t objects[] = {Room().world->ObjectIndex("obj_a"), Room().world->ObjectIndex("obj_b")};
    auto* volatile function = &BenchStepEvent;
    for (auto _ : state)
        for (int32_t index : objects)
            for (InstanceList::Node* node = Object_Find(index)->m_instances.First(); node; node = node->next)
                if (node->item->IsActive()) function(node->item, node->item);
    check.Expect(state);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_ListWalkDirectCalls);

int32_t UserVariable() {
    static int32_t id = [] {
        if (Instances().empty()) return -1;  // the booted runner has its variable tables
        int32_t hp = Code_Variable_FindSlotByName(nullptr, "hp");
        QBObjectBase_SetFixedSlotCount(uint32_t(hp - 100000 + 1));  // as if the compiled code named it
        RValue v;
        RValue_InitReal(&v, 3);
        v.flags = 0;  // as game code's numbers: the constructor leaves the flags as they were
        Variable_SetOnObject(Instances()[0], hp, ARRAY_INDEX_NONE, &v);
        return hp;
    }();
    return id;
}

// The reads sink the whole value: a sink on its number alone let the compiler drop the copy of
// the cell and keep a stale number. The check shows a read that lost its value.
void ExpectThree(benchmark::State& state, const RValue& out) {
    if (RValue_Kind(&out) != KIND_NUMBER || out.real != 3) state.SkipWithError("the read lost the variable's value");
}

// The read by slot and the struct field read it is held against each run in a counted loop of
// their own, in a function that starts a cache line: in the benchmark's own loop, the field
// read's figure moved by a third between builds that changed nothing in it.
constexpr int64_t kReadsPerBatch = 1024;

struct PlainRecord {
    double hp = 3;
};

[[gnu::noinline, gnu::aligned(64)]] void ReadBySlot(QBObjectBase* volatile& object, int32_t id, RValue& out) {
    for (int64_t i = 0; i < kReadsPerBatch; ++i) {
        Variable_GetBySlot(object, id, &out);
        benchmark::DoNotOptimize(out);
    }
}

[[gnu::noinline, gnu::aligned(64)]] void ReadStructField(PlainRecord* volatile& record, RValue& out) {
    for (int64_t i = 0; i < kReadsPerBatch; ++i) {
        RValue_SetReal(&out, record->hp);
        benchmark::DoNotOptimize(out);
    }
}

void BM_UserVariableReadById(benchmark::State& state) {
    const int32_t id = UserVariable();
    if (id < 0) return state.SkipWithError("the room did not boot");
    CInstance* instance = Instances()[0];
    RValue out;
    RValue_InitUndefined(&out);
    for (auto _ : state) {
        Variable_GetOnObject(instance, id, ARRAY_INDEX_NONE, &out, false, false);
        benchmark::DoNotOptimize(out);
    }
    ExpectThree(state, out);
}
BENCHMARK(BM_UserVariableReadById);

// The read compiled code makes for self[v::hp]: the id fixed at load is the slot.
void BM_UserVariableReadBySlot(benchmark::State& state) {
    const int32_t id = UserVariable();
    if (id < 0) return state.SkipWithError("the room did not boot");
    QBObjectBase* volatile object = Instances()[0];
    RValue out;
    RValue_InitUndefined(&out);
    while (state.KeepRunningBatch(kReadsPerBatch)) ReadBySlot(object, id, out);
    ExpectThree(state, out);
}
BENCHMARK(BM_UserVariableReadBySlot);

void BM_StructFieldRead(benchmark::State& state) {
    PlainRecord record;
    PlainRecord* volatile pointer = &record;
    RValue out;
    RValue_InitUndefined(&out);
    while (state.KeepRunningBatch(kReadsPerBatch)) ReadStructField(pointer, out);
    ExpectThree(state, out);
}
BENCHMARK(BM_StructFieldRead);

}  // namespace
