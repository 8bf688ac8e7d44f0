// Layout stages 1 to 8 on a 2,000-character paragraph with 30 tags wrapped at 400 px, beside a
// plain greedy word wrap of the same text with the same font's advances; and the vertex stage on
// a page of 2,000 glyphs (12,000 vertices), beside a plain loop writing the same 44-byte vertices
// into a vector.
#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Grids.h"
#include "Richtext_Layout_Support.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kWrapWidth = 400;

// Words of 2 to 9 letters with punctuation now and then; every 66 characters or so a region
// opens or closes, 30 tags in all.
std::string Paragraph(bool tags) {
    std::string text;
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    int plain = 0, tagCount = 0;
    while (plain < 2000) {
        if (tags && tagCount < 30 && plain >= (tagCount + 1) * 64) {
            text += tagCount % 2 == 0 ? "[region,r]" : "[/region]";
            ++tagCount;
        }
        const int length = 2 + int(next() % 8);
        for (int i = 0; i < length && plain < 2000; ++i, ++plain) text += char('a' + next() % 26);
        if (plain < 2000 && next() % 7 == 0) text += ',', ++plain;
        if (plain < 2000) text += ' ', ++plain;
    }
    return text;
}

struct Layout {
    Layout() {
        if (!world.Boot()) return;
        element = richtext_layout::NewElement();
        rt::Obj(element)[v::__wrap_max_width] = kWrapWidth;
        rt::Obj(element)[v::__text] = Paragraph(true).c_str();
        // The fallback font's advances, for the plain wrap.
        rt::Instance font = rt::Obj(scr::__zuduraze_get_font_data("zuduraze_fallback_font"));
        for (int c = 32; c < 128; ++c) {
            const Value row = bi::ds_map_find_value({font[v::__glyphs_map], c});
            advance[c] = row.IsUndefined() ? 0 : bi::ds_grid_get({font[v::__glyph_data_grid], row, 8}).Real();
        }
        advance[' '] = bi::ds_grid_get({font[v::__glyph_data_grid], bi::ds_map_find_value({font[v::__glyphs_map], 32}), 5}).Real();
        ok = true;
    }
    // Stages 1 to 8 (3, for Devanagari, has nothing to do here), or the first `stages` of them.
    int Run(int stages = 7) {
        static const ScriptFunction kStages[] = {
            &txl_Script___zuduraze_gen_1_model_limits_and_bezier_curves, &txl_Script___zuduraze_gen_2_parser,
            &txl_Script___zuduraze_gen_4_build_words, &txl_Script___zuduraze_gen_5_finalize_bidi,
            &txl_Script___zuduraze_gen_6_build_lines, &txl_Script___zuduraze_gen_7_build_pages,
            &txl_Script___zuduraze_gen_8_position_glyphs};
        Value model = richtext_layout::NewModel();
        richtext_layout::ResetState(element, Value());
        for (int i = 0; i < stages; ++i) rt::Call(rt::MethodUnbound(kStages[i]), rt::Obj(model));
        return Value(rt::Obj(scr::__zuduraze_get_generator_state())[v::__line_count]).Int();
    }
    GameWorld world;
    Value element;
    std::array<double, 128> advance{};
    bool ok = false;
};

Layout& Shared() {
    static Layout layout;
    return layout;
}

// Lines where the next word would pass the wrap width; a space at a line's end hangs.
int GreedyWrap(const std::string& text, const std::array<double, 128>& advance, std::vector<int>& breaks) {
    breaks.clear();
    double x = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            x += advance[' '];
            ++i;
            continue;
        }
        double word = 0;
        const size_t start = i;
        for (; i < text.size() && text[i] != ' '; ++i) word += advance[static_cast<unsigned char>(text[i]) & 0x7F];
        if (x + word > kWrapWidth && x > 0) {
            breaks.push_back(int(start));
            x = 0;
        }
        x += word;
    }
    return int(breaks.size()) + 1;
}

void BM_RichtextStages1To8(benchmark::State& state) {
    Layout& layout = Shared();
    if (!layout.ok) {
        state.SkipWithError("the game did not boot");
        return;
    }
    int lines = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lines = layout.Run());
    state.counters["lines"] = lines;
}
BENCHMARK(BM_RichtextStages1To8)->Unit(benchmark::kMillisecond);

void BM_PlainGreedyWrap(benchmark::State& state) {
    Layout& layout = Shared();
    const std::string text = Paragraph(false);
    std::vector<int> breaks;
    breaks.reserve(64);
    int lines = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lines = GreedyWrap(text, layout.advance, breaks));
    state.counters["lines"] = lines;
}
BENCHMARK(BM_PlainGreedyWrap)->Unit(benchmark::kMillisecond);

// The first n of the seven stages, so that each stage's share is the step from n - 1 to n.
void BM_RichtextFirstStages(benchmark::State& state) {
    Layout& layout = Shared();
    if (!layout.ok) {
        state.SkipWithError("the game did not boot");
        return;
    }
    for (auto _ : state) layout.Run(int(state.range(0)));
}
BENCHMARK(BM_RichtextFirstStages)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

// ---- The vertex stage ----

// 2,000 letters in words of 2 to 9, one page (no height limit), laid out once; each run writes
// the page's buffers afresh.
struct Vertices {
    Vertices() {
        Layout& layout = Shared();
        if (!layout.ok) return;
        element = richtext_layout::NewElement();
        rt::Obj(element)[v::__wrap_max_width] = kWrapWidth;
        std::string text;
        unsigned seed = 777;
        auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
        for (int letters = 0; letters < 2000;) {
            const int length = 2 + int(next() % 8);
            for (int i = 0; i < length && letters < 2000; ++i, ++letters) text += char('a' + next() % 26);
            text += ' ';
        }
        rt::Obj(element)[v::__text] = text.c_str();
        model = richtext_layout::NewModel();
        richtext_layout::ResetState(element, Value());
        for (ScriptFunction stage :
             {&txl_Script___zuduraze_gen_1_model_limits_and_bezier_curves, &txl_Script___zuduraze_gen_2_parser,
              &txl_Script___zuduraze_gen_4_build_words, &txl_Script___zuduraze_gen_5_finalize_bidi,
              &txl_Script___zuduraze_gen_6_build_lines, &txl_Script___zuduraze_gen_7_build_pages,
              &txl_Script___zuduraze_gen_8_position_glyphs})
            rt::Call(rt::MethodUnbound(stage), rt::Obj(model));
        // The same quads as plain data, for the plain loop.
        rt::Instance state = rt::Obj(scr::__zuduraze_get_generator_state());
        const Value glyphs = state[v::__glyph_grid];
        const int n = Value(state[v::__glyph_count]).Int();
        for (int k = 0; k < n; ++k) {
            auto cell = [&](int column) { return bi::ds_grid_get({glyphs, k, column}).Real(); };
            const double code = cell(rt::GLYPH_UNICODE);
            if (code <= 32) continue;
            quads.push_back({float(cell(rt::GLYPH_X)), float(cell(rt::GLYPH_Y)), float(cell(rt::GLYPH_WIDTH)),
                             float(cell(rt::GLYPH_HEIGHT)), float(cell(rt::GLYPH_ANIMATION_INDEX)), float(cell(rt::GLYPH_U0)),
                             float(cell(rt::GLYPH_V0)), float(cell(rt::GLYPH_U1)), float(cell(rt::GLYPH_V1)),
                             float(cell(rt::GLYPH_SCALE))});
        }
        ok = true;
    }
    // The page's buffers from the last run go, so that stage 9 writes them afresh.
    void Flush() {
        rt::Instance page = rt::Obj(bi::array_get({rt::Obj(model)[v::__pages_array], 0}));
        rt::CallMember(page, v::__flush);
    }
    struct Quad {
        float x, y, w, h, z, u0, v0, u1, v1, scale;
    };
    Value element, model;
    std::vector<Quad> quads;
    bool ok = false;
};

Vertices& SharedVertices() {
    static Vertices vertices;
    return vertices;
}

void BM_RichtextStage9(benchmark::State& state) {
    Vertices& page = SharedVertices();
    if (!page.ok) {
        state.SkipWithError("the game did not boot");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        page.Flush();
        state.ResumeTiming();
        rt::Call(rt::MethodUnbound(&txl_Script___zuduraze_gen_9_write_vbuffs), rt::Obj(page.model));
    }
    state.counters["quads"] = double(page.quads.size());
}
BENCHMARK(BM_RichtextStage9)->Unit(benchmark::kMillisecond);

// The same six vertices per quad, packed as the text format lays them out.
void BM_PlainVertexLoop(benchmark::State& state) {
    Vertices& page = SharedVertices();
    if (!page.ok) {
        state.SkipWithError("the game did not boot");
        return;
    }
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.clear();
        out.reserve(page.quads.size() * 6 * 44);
        for (const Vertices::Quad& q : page.quads) {
            const float hw = 0.5f * q.w, hh = 0.5f * q.h, r = q.x + q.w, b = q.y + q.h;
            const float corners[6][6] = {{q.x, q.y, hw, q.u0, q.v0, hh},   {r, b, -hw, q.u1, q.v1, -hh},
                                         {q.x, b, hw, q.u0, q.v1, -hh},    {r, b, -hw, q.u1, q.v1, -hh},
                                         {q.x, q.y, hw, q.u0, q.v0, hh},   {r, q.y, -hw, q.u1, q.v0, hh}};
            for (const auto& c : corners) {
                const float floats[6] = {c[0], c[1], q.z, c[2], 0, 0};
                const uint32_t colour = 0xFFFFFFFFu;
                const float tail[4] = {c[3], c[4], q.scale, c[5]};
                const size_t at = out.size();
                out.resize(at + 44);
                std::memcpy(&out[at], floats, 24);
                std::memcpy(&out[at + 24], &colour, 4);
                std::memcpy(&out[at + 28], tail, 16);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["quads"] = double(page.quads.size());
}
BENCHMARK(BM_PlainVertexLoop)->Unit(benchmark::kMillisecond);

}  // namespace
