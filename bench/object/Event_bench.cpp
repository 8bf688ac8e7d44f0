// The Step phase over 5,000 instances against calling their event function directly (from a
// vector, and from the same object lists), and a user variable read by id and by its slot
// against a plain struct field read.
#include <cstdlib>
#include <benchmark/benchmark.h>

#include <vector>

#include "Code_Object.h"
#include "Code_Record.h"
#include "Code_Variable.h"
#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "ObjectChunk.h"
#include "Variable_Access.h"
#include "Variable_BuiltIn.h"
#include "Variable_Names.h"

namespace {

constexpr int kInstances = 5000;

void BenchStepEvent(QBObjectBase* self, QBObjectBase*) { static_cast<CInstance*>(self)->m_x += 1; }

CompiledFunctionEntry s_rows[] = {{"txl_Object_bench_Step_0", reinterpret_cast<void (*)()>(BenchStepEvent), nullptr}};

// Two objects with a Step event, half the instances each, so the row walk crosses objects.
std::vector<CInstance*>& Instances() {
    static std::vector<CInstance*> instances;
    if (!instances.empty()) return instances;
    static std::vector<uint8_t> file;
    g_CompiledCode = {s_rows, 1, nullptr, nullptr, 0};
    datafile::DataFileWriter w;
    std::vector<std::optional<datafile::ObjectEntry>> objects;
    for (const char* name : {"obj_a", "obj_b"}) {
        datafile::ObjectEntry o;
        o.name = name;
        o.events.push_back(datafile::ObjectEvent{EVENT_STEP, 0, 0, false});
        objects.push_back(o);
    }
    datafile::write_objects(w, objects);
    file = w.finish();
    DataFile_WalkChunks(file.data(), file.size(), [](const DataChunk& chunk) {
        if (chunk.tag == DataFile_Tag("OBJT")) Object_LoadChunk(chunk.payload, chunk.size, file.data(), file.size(), 15);
    });
    std::atexit(Object_FreeAll);  // before the tables' own destructors: nothing is left behind
    Object_BuildLists();
    for (int i = 0; i < kInstances; ++i) instances.push_back(Instance_Create(0, 0, i & 1));
    return instances;
}

void BM_DispatchStepEvent(benchmark::State& state) {
    Instances();
    for (auto _ : state) Run_DispatchStepEvent(0);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_DispatchStepEvent);

void BM_DirectStepCalls(benchmark::State& state) {
    const std::vector<CInstance*>& instances = Instances();
    auto* volatile function = reinterpret_cast<void (*)(QBObjectBase*, QBObjectBase*)>(s_rows[0].function);
    for (auto _ : state)
        for (CInstance* instance : instances) function(instance, instance);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_DirectStepCalls);

// The same walk of the objects' own lists and flag checks, calling the function directly:
// what the list layout alone costs.
void BM_ListWalkDirectCalls(benchmark::State& state) {
    Instances();
    auto* volatile function = reinterpret_cast<void (*)(QBObjectBase*, QBObjectBase*)>(s_rows[0].function);
    for (auto _ : state)
        for (int32_t index : {0, 1})
            for (InstanceList::Node* node = Object_Find(index)->m_instances.First(); node; node = node->next)
                if (node->item->IsActive()) function(node->item, node->item);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_ListWalkDirectCalls);

int32_t UserVariable() {
    static int32_t id = [] {
        Variable_BuiltIn_Init();
        Variable_InstallServices();
        Code_Variable_Init(0);
        int32_t hp = Code_Variable_FindSlotByName(nullptr, "hp");
        QBObjectBase_SetFixedSlotCount(uint32_t(hp - 100000 + 1));  // as if the compiled code named it
        RValue v;
        RValue_InitReal(&v, 3);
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
