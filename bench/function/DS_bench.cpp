// The direct grid forms and map lookups against plain baselines: a vector of values for the
// grid, std::unordered_map for a map of 10k text keys.
#include <benchmark/benchmark.h>

#include "Code_String.h"
#include "Function_DS.h"
#include "Function_Library.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Operations per benchmark iteration, which spreads the cost of the outer loop; the item counts
// multiply by it to give a rate per operation.
constexpr int kBatch = 1024;
// Has to stay a power of two, because the loops use kSide - 1 as a bit mask.
constexpr int32_t kSide = 64;

int32_t MakeGrid() {
    int32_t grid = TXL_ds_grid_create(kSide, kSide);
    RValue v;
    v.flags = 0;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            RValue_InitReal(&v, x * y);
            TXL_ds_grid_set(grid, x, y, &v);
        }
    return grid;
}

// The library may call a benchmark several times while it settles the iteration count, so each
// call first drops the structures left by the last one. ErrorChecksEnabled is global and is set
// back to true at the end for the benchmarks that follow.
void GridGet(benchmark::State& state, bool checks) {
    DS_FreeAll();
    ErrorChecksEnabled = checks;
    int32_t grid = MakeGrid();
    RValue out;
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) {
            // The low six bits of i give x and the next six give y: i = 130 reads cell (2, 2). A
            // batch of 1,024 covers the first 16 of the 64 rows.
            benchmark::DoNotOptimize(TXL_ds_grid_get(&out, grid, i & (kSide - 1), (i >> 6) & (kSide - 1)));
        }
    state.SetItemsProcessed(state.iterations() * kBatch);
    ErrorChecksEnabled = true;
}
void BM_TXL_ds_grid_get(benchmark::State& state) { GridGet(state, false); }
BENCHMARK(BM_TXL_ds_grid_get);
void BM_TXL_ds_grid_get_Checked(benchmark::State& state) { GridGet(state, true); }
BENCHMARK(BM_TXL_ds_grid_get_Checked);

void GridSet(benchmark::State& state, bool checks) {
    DS_FreeAll();
    ErrorChecksEnabled = checks;
    int32_t grid = MakeGrid();
    RValue v;
    v.flags = 0;
    // One real is written to each cell, over the reals from MakeGrid, so the loop stores no
    // strings.
    RValue_InitReal(&v, 3);
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) TXL_ds_grid_set(grid, i & (kSide - 1), (i >> 6) & (kSide - 1), &v);
    state.SetItemsProcessed(state.iterations() * kBatch);
    ErrorChecksEnabled = true;
}
void BM_TXL_ds_grid_set(benchmark::State& state) { GridSet(state, false); }
BENCHMARK(BM_TXL_ds_grid_set);
void BM_TXL_ds_grid_set_Checked(benchmark::State& state) { GridSet(state, true); }
BENCHMARK(BM_TXL_ds_grid_set_Checked);

// Baseline: a bounds-tested copy out of a plain vector of values.
void BM_Baseline_VectorCellCopy(benchmark::State& state) {
    std::vector<RValue> cells(size_t(kSide) * kSide);
    for (size_t i = 0; i < cells.size(); ++i) RValue_InitReal(&cells[i], double(i));
    RValue out;
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) {
            uint32_t x = uint32_t(i & (kSide - 1)), y = uint32_t((i >> 6) & (kSide - 1));
            // The unsigned casts let one comparison per axis reject negative and too large indices
            // alike. The masked values here pass it every time.
            if (x < uint32_t(kSide) && y < uint32_t(kSide)) out = cells[x + y * kSide];
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Baseline_VectorCellCopy);

// Many lists each taking a handful of instance references and cleared again, as a crowd of
// instances filling their own hit lists does every frame: one append per value, one append of
// them all, and the baseline of a plain vector of values per list.
constexpr int32_t kLists = 5000;
constexpr int32_t kRefsPerList = 6;

// Taking the array by reference fixes its length, so an array of another size does not compile.
// The fields are set directly, and the ids run from 100000 to 100005.
void InstanceRefs(RValue (&refs)[kRefsPerList]) {
    for (int32_t k = 0; k < kRefsPerList; ++k) {
        refs[k].i64 = Ref_Make(REF_INSTANCE, 100000 + k);
        refs[k].flags = 0;
        refs[k].kind = KIND_REF;
    }
}

void ListAppends(benchmark::State& state, bool together) {
    DS_FreeAll();
    std::vector<CDS_List*> lists;
    // The pointers are fetched once, so the lookup by index stays out of the timed loop. They are
    // good only until the DS_FreeAll at the end.
    for (int32_t i = 0; i < kLists; ++i) lists.push_back(g_DsLists.Get(DS_List_CreateIndex()));
    RValue refs[kRefsPerList];
    InstanceRefs(refs);
    for (auto _ : state)
        for (CDS_List* list : lists) {
            if (together)
                list->AddAll(refs, kRefsPerList);
            else
                for (const RValue& ref : refs) list->Add(&ref);
            // Emptied after each fill, so every pass appends to an empty list and no list holds
            // more than six values.
            DS_List_Clear(list);
        }
    state.SetItemsProcessed(state.iterations() * kLists * kRefsPerList);
    DS_FreeAll();
}
void BM_DsList_AppendEachAndClear(benchmark::State& state) { ListAppends(state, false); }
BENCHMARK(BM_DsList_AppendEachAndClear);
void BM_DsList_AppendAllAndClear(benchmark::State& state) { ListAppends(state, true); }
BENCHMARK(BM_DsList_AppendAllAndClear);

// Baseline: a vector of values per list, pushed to and cleared.
void BM_Baseline_VectorAppendAndClear(benchmark::State& state) {
    std::vector<std::vector<RValue>> lists(kLists);
    // Room for 16 is reserved up front and clear() keeps the capacity, so the six appends never
    // reallocate in the timed loop.
    for (std::vector<RValue>& list : lists) list.reserve(16);
    RValue refs[kRefsPerList];
    InstanceRefs(refs);
    for (auto _ : state)
        for (std::vector<RValue>& list : lists) {
            for (const RValue& ref : refs) list.push_back(ref);
            benchmark::DoNotOptimize(list.data());
            list.clear();
        }
    state.SetItemsProcessed(state.iterations() * kLists * kRefsPerList);
}
BENCHMARK(BM_Baseline_VectorAppendAndClear);

constexpr int kKeys = 10000;

std::vector<std::string> KeyTexts() {
    std::vector<std::string> keys;
    // The multiplier keeps the numbers distinct but not consecutive: key_0, key_7919, key_15838.
    // The largest product, 79,182,081, fits an int.
    for (int i = 0; i < kKeys; ++i) keys.push_back("key_" + std::to_string(i * 7919));
    return keys;
}

void MapFind(benchmark::State& state) {
    DS_FreeAll();
    // The argument sets how crowded the map is: 10,000 keys average about 39 to a bucket with 256,
    // and fewer than one with 16384.
    const int32_t buckets = int32_t(state.range(0));
    CDS_Map map(buckets);
    std::vector<std::string> texts = KeyTexts();
    std::vector<RValue> keys(texts.size());
    RValue value;
    value.flags = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Gives the key a defined value before RValue_SetString replaces it with the text.
        RValue_InitReal(&keys[i], 0);
        keys[i].flags = 0;
        RValue_SetString(&keys[i], texts[i].c_str());
        RValue_InitReal(&value, double(i));
        map.Add(&keys[i], &value);
    }
    // Kept across batches, so the lookups go through all 10,000 keys in insertion order instead of
    // repeating the first 1,024. It wraps during the tenth batch, after 784 lookups.
    size_t i = 0;
    for (auto _ : state)
        for (int n = 0; n < kBatch; ++n) {
            // Constructed and destroyed around every single lookup, so its cost is part of the
            // measured time.
            DsLockScope lock;
            benchmark::DoNotOptimize(map.Find(&keys[i]));
            if (++i == keys.size()) i = 0;
        }
    state.SetItemsProcessed(state.iterations() * kBatch);
    for (RValue& k : keys) RValue_Free(&k);
}
BENCHMARK(MapFind)->Name("BM_DsMap_Find10k/buckets")->Arg(256)->Arg(16384);

// Baseline: the standard hash map over the same texts.
void BM_Baseline_UnorderedMapFind10k(benchmark::State& state) {
    std::vector<std::string> texts = KeyTexts();
    std::unordered_map<std::string, double> map;
    for (size_t i = 0; i < texts.size(); ++i) map.emplace(texts[i], double(i));
    size_t i = 0;
    for (auto _ : state)
        for (int n = 0; n < kBatch; ++n) {
            // The keys are already std::string, so no temporary is built for the lookup. Unlike
            // MapFind, no scope object is taken.
            benchmark::DoNotOptimize(map.find(texts[i]));
            if (++i == texts.size()) i = 0;
        }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Baseline_UnorderedMapFind10k);

}  // namespace
