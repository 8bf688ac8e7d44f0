// Layer effect types from a writer-made FEDS chunk: JSON descriptions, parameters with their
// defaults and ranges, default types made by name, and damaged chunks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "DataFile_Container.h"
#include "Effect_Types.h"
#include "GameChunks.h"
#include "ShaderChunk.h"

namespace effect_types {

using namespace datafile;

// Seven entries go in and six parameters come out: the bare 7 is no object, so it is reported and
// dropped. Everything after it moves up one place, which puts g_Grid at index 4 and g_Odd at index
// 5 in the checks below.
const char* kWave = R"({"name": "_filter_wave", "displayname": "Wave", "type": "filter", "parameters": [
    {"name": "g_Amp", "type": "float", "elements": 4, "defaults": [0.5, 2]},
    {"name": "g_Steps", "type": "int", "elements": 1, "default": 3.9, "min": 1, "max": 8},
    {"name": "g_On", "type": "bool", "elements": 1, "default": true},
    {"name": "g_Tex", "type": "sampler", "elements": 1, "default": "spr_noise", "options": "filter|repeat"},
    7,
    {"name": "g_Grid", "type": "float", "elements": 2, "arraysize": 2, "default": [1, 2, 3, 4, 5], "min": [0, 0]},
    {"name": "g_Odd", "type": "vec9", "elements": 1}
]})";

// Keeps the chunk's place as an offset into its own bytes, not as a pointer, so a copied
// LoadedEffects loads from the copy's file. The damage test relies on this when it changes copies
// of one good file.
struct LoadedEffects {
    std::vector<uint8_t> file;
    uint32_t at = 0, size = 0;
    bool Load() {
        DataFileView view{file.data(), file.size()};
        return EffectChunk_Load(DataChunk{DataFile_Tag("FEDS"), file.data() + at, size, at}, view);
    }
};

LoadedEffects Write(const std::vector<EffectDescription>& effects, const std::vector<uint32_t>& skip = {}) {
    DataFileWriter w;
    write_effect_types(w, effects, skip);
    LoadedEffects out;
    out.file = w.finish();
    out.at = mutate::find_chunk(out.file, "FEDS");
    // The word just before the payload holds the chunk's size, so at must point to the payload and
    // not to the chunk's header.
    out.size = mutate::get_u32(out.file, out.at - 4);
    return out;
}

class EffectTypeTest : public ::testing::Test {
protected:
    // Types live in the effects manager, not in the fixture. Without this, a later test could find
    // a _filter_wave left by an earlier one.
    void TearDown() override { EffectsManager_ForgetTypes(); }
    ConsoleCapture console;
};

TEST_F(EffectTypeTest, DescriptionsGiveParametersWithDefaultsAndRanges) {
    LoadedEffects fx = Write({{"_filter_wave", kWave}, {"_effect_glow", R"({"name": "_effect_glow", "type": "effect"})"},
                              {"odd", R"({"name": "odd", "type": "shader"})"}},
                             {1});
    ASSERT_TRUE(fx.Load());
    const EffectType* wave = EffectsManager_FindType("_filter_wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->kind, EFFECT_KIND_FILTER);
    EXPECT_EQ(wave->targetName, "_filter_wave_shader");
    EXPECT_EQ(wave->displayName, "Wave");
    // The comparison is exact, so it also shows that neither g_Odd's unknown type nor the surplus
    // default of g_Grid prints anything.
    EXPECT_EQ(console.Text(), "Malformed parameter in filter/effect _filter_wave\n");
    ASSERT_EQ(wave->parameters.size(), 6u);

    const EffectParameter& amp = wave->parameters[0];
    EXPECT_EQ(amp.defaults.values, (std::vector<double>{0.5, 2, 0, 0}));  // fewer defaults: the rest 0
    EXPECT_FALSE(amp.minimum.present);
    const EffectParameter& steps = wave->parameters[1];
    // An int parameter cuts the fraction off its default: 3.9 becomes 3, not 4.
    EXPECT_EQ(steps.defaults.values, (std::vector<double>{3}));
    EXPECT_EQ(steps.minimum.values, (std::vector<double>{1}));
    EXPECT_EQ(steps.maximum.values, (std::vector<double>{8}));
    EXPECT_EQ(wave->parameters[2].defaults.values, (std::vector<double>{1}));
    EXPECT_EQ(wave->parameters[2].elementSize, 1);
    const EffectParameter& tex = wave->parameters[3];
    EXPECT_EQ(tex.defaults.names, (std::vector<std::string>{"spr_noise"}));
    // The options string is split at the bar, and the order of the words does not matter.
    EXPECT_TRUE(tex.repeat);
    EXPECT_TRUE(tex.filter);
    const EffectParameter& grid = wave->parameters[4];
    // Two elements times an array size of 2 gives 4 values. The fifth default is dropped, and the
    // two minimums given are filled up to four.
    EXPECT_EQ(grid.Count(), 4);
    EXPECT_EQ(grid.defaults.values, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(grid.minimum.values, (std::vector<double>{0, 0, 0, 0}));
    // An unknown type keeps its place in the list with no type and size 0, unlike the bare 7,
    // which is removed.
    EXPECT_EQ(wave->parameters[5].type, EFFECT_PARAM_NONE);
    EXPECT_EQ(wave->parameters[5].elementSize, 0);

    // The skipped entry used no slot; the others follow in order.
    const EffectType* glow = EffectsManager_FindType("_effect_glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->kind, EFFECT_KIND_EFFECT);
    EXPECT_EQ(glow->targetName, "_effect_glow");
    // A kind that is neither filter nor effect still leaves a type that can be found by name.
    EXPECT_EQ(EffectsManager_FindType("odd")->kind, EFFECT_KIND_NONE);
}

TEST_F(EffectTypeTest, TextThatIsNotJsonLeavesAnEmptyType) {
    EffectType type;
    EXPECT_EQ(ReportOf([&] { EffectType_Parse(type, "{\"name\": \"x\", "); }), "JSON parse error");
    EXPECT_FALSE(type.hasName);
    EXPECT_EQ(type.kind, EFFECT_KIND_NONE);
    // Read from the chunk, the same text gives an empty type and the load goes on.
    LoadedEffects fx = Write({{"broken", "not json"}, {"_filter_wave", kWave}});
    ASSERT_TRUE(fx.Load());
    // The type is found although its text holds no name at all, so the lookup goes by the name
    // stored in the chunk's entry.
    EXPECT_EQ(EffectsManager_FindType("broken")->kind, EFFECT_KIND_NONE);
    EXPECT_EQ(EffectsManager_FindType("_filter_wave")->kind, EFFECT_KIND_FILTER);
}

TEST_F(EffectTypeTest, UnknownNamesGetDefaultTypes) {
    struct Case {
        const char* name;
        int32_t kind;
        const char* target;
    };
    // The name's start decides the kind: effect_ and _effect_ give an effect whose target is the
    // name itself. Other names give a filter whose target has _shader added, so "anything" becomes
    // "anything_shader".
    const Case cases[] = {{"effect_rain", EFFECT_KIND_EFFECT, "effect_rain"},
                          {"_effect_rain", EFFECT_KIND_EFFECT, "_effect_rain"},
                          {"_filter_blur", EFFECT_KIND_FILTER, "_filter_blur_shader"},
                          {"anything", EFFECT_KIND_FILTER, "anything_shader"}};
    for (const Case& c : cases) {
        const EffectType* type = EffectsManager_GetType(c.name);
        EXPECT_EQ(type->kind, c.kind) << c.name;
        EXPECT_EQ(type->targetName, c.target) << c.name;
        EXPECT_TRUE(type->parameters.empty());
        EXPECT_EQ(EffectsManager_GetType(c.name), type) << "made once";
    }
}

// Every corrupted word of the chunk is read or refused, never read outside the file.
TEST_F(EffectTypeTest, DamagedChunksAreRefusedWithoutReadingOutside) {
    const LoadedEffects good = Write({{"_filter_wave", kWave}, {"g", R"({"name": "g", "type": "effect"})"}});
    // Edge values for counts and offsets: zero, one, the largest signed value, the sign bit alone,
    // all bits set, the first offset past the file, and its last byte, where a four-byte read
    // would run over the end.
    const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, uint32_t(good.file.size()),
                               uint32_t(good.file.size() - 1)};
    for (uint32_t word = 0; 4 * word < good.size; ++word)
        for (uint32_t v : values) {
            // Each round starts from a fresh copy, so exactly one word differs from the good file.
            LoadedEffects bad = good;
            mutate::set_u32(bad.file, bad.at + 4 * word, v);
            // The result is not checked, since some changed words still leave a chunk that loads.
            // The types are then forgotten so that the rounds don't pile up.
            bad.Load();
            EffectsManager_ForgetTypes();
        }
    LoadedEffects cut = good;
    // Six bytes hold one whole 32-bit word and half of another, too little for this chunk, so the
    // load must return false.
    cut.size = 6;
    EXPECT_FALSE(cut.Load());
}

}  // namespace effect_types
