// Layout stages 1 to 8 on a 2,000-character paragraph with 30 tags wrapped at 400 px, beside a
// plain greedy word wrap of the same text with the same font's advances.
#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Grids.h"
#include "Richtext_Layout_Support.h"
#include "Richtext_Support.h"
#include "Facade.h"

#include <benchmark/benchmark.h>

#include <array>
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

}  // namespace
