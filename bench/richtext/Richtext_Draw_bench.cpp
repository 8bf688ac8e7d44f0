// A cached text element drawn 1,000 times a library frame on the recording device (the model is
// laid out once, before timing), beside a bare vertex_submit of the same page buffers with the
// same shader selected. The difference is what `draw` costs on top of the submit: the clock and
// blink, the uniform steps, the matrix and the model's submit.
#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include "DirectX11/Graphics_DisplayM.h"
#include "RecordingDevice.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kDrawsPerFrame = 1000;

struct DrawWorld {
    DrawWorld() {
        g_GraphicsBackend = HostBackend::Recording;
        if (!world.Boot()) return;
        // The device's call log formats every call; neither side of the comparison should pay for it.
        if (RecordingLog* log = RecordingDevice_Log(GR_D3D_Device)) log->enabled = false;
        element = scr::zuduraze("The quick brown fox [c_red]jumps[/c] over the lazy dog");
        rt::Call(bi::variable_struct_get({element, "starting_format"}), rt::Obj(element), {"zuduraze_fallback_font", Value()});
        draw = bi::variable_struct_get({element, "draw"});
        model = rt::Call(bi::variable_struct_get({element, "__get_model"}), rt::Obj(element), true);
        ok = bi::is_struct(model).Truthy();
    }
    GameWorld world;
    Value element, draw, model;
    bool ok = false;
};

DrawWorld& Shared() {
    static DrawWorld w;
    return w;
}

void NextFrame() { rt::Obj(scr::__zuduraze_get_state())[v::__frames] += 1; }

void BM_RichtextDrawCached(benchmark::State& state) {
    DrawWorld& w = Shared();
    if (!w.ok) return state.SkipWithError("the game did not boot");
    rt::Instance element = rt::Obj(w.element);
    for (auto _ : state) {
        NextFrame();
        for (int i = 0; i < kDrawsPerFrame; ++i) rt::Call(w.draw, element, {40, 40});
    }
    // A cached element is laid out once: the model it draws is still the first one.
    if (!(rt::Call(bi::variable_struct_get({w.element, "__get_model"}), element, false) == w.model))
        state.SkipWithError("the element was laid out again");
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
}
BENCHMARK(BM_RichtextDrawCached)->Unit(benchmark::kMicrosecond);

void BM_BareVertexSubmit(benchmark::State& state) {
    DrawWorld& w = Shared();
    if (!w.ok) return state.SkipWithError("the game did not boot");
    const Value page = bi::array_get({rt::Obj(w.model)[v::__pages_array], 0});
    const Value records = rt::Obj(page)[v::__vertex_buffer_array];
    const int n = bi::array_length(records).Int();
    for (auto _ : state) {
        for (int i = 0; i < kDrawsPerFrame; ++i) {
            bi::shader_set(5);
            for (int r = 0; r < n; ++r) {
                const Value record = bi::array_get({records, r});
                bi::vertex_submit({bi::array_get({record, 0}), 4, bi::array_get({record, 1})});
            }
            bi::shader_reset();
        }
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
}
BENCHMARK(BM_BareVertexSubmit)->Unit(benchmark::kMicrosecond);

}  // namespace
