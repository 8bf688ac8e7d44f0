// PSEM and PSYS from the data-file writer: types and templates as written, systems made from an
// asset with their emitters last template first, bursts, and hostile chunks.
#include "ParticleTestSupport.h"

#include <string>
#include <vector>

#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "GameChunks.h"
#include "ParticleChunk.h"
#include "TestValues.h"

namespace {

// The file's bytes with the places of its two chunks. Copying it copies the bytes, so a test can
// damage a copy and keep the original whole; whoever changes the length or the chunk headers has
// to call Find again before using psem or psys.
struct ParticleFile {
    std::vector<uint8_t> bytes;
    DataChunk psem{}, psys{};
    bool hasPsem = false, hasPsys = false;
    DataFileView View() { return {bytes.data(), bytes.size()}; }
    // The flags are cleared first because a damaged copy arrives with those of its source. A chunk
    // that is not found leaves its old DataChunk in place, so only the flags tell whether psem and
    // psys can be used; of two chunks with the same tag, the last is kept.
    void Find() {
        hasPsem = hasPsys = false;
        DataFile_WalkChunks(bytes.data(), bytes.size(), [&](const DataChunk& c) {
            if (c.TagText() == "PSEM") psem = c, hasPsem = true;
            if (c.TagText() == "PSYS") psys = c, hasPsys = true;
        });
    }
};

// In these tests mode 0 emits on every update and mode 1 bursts once. Each emission adds 4
// particles, and a life of 1000 outlasts the 60 updates counted below, so counts only grow.
datafile::ParticleEmitterEntry Template(const char* name, int32_t mode) {
    datafile::ParticleEmitterEntry e;
    e.name = name;
    e.mode = mode;
    e.number = 4;
    e.life_min = e.life_max = 1000;
    return e;
}

ParticleFile Write(const std::vector<datafile::ParticleEmitterEntry>& emitters,
                   const std::vector<datafile::ParticleSystemEntry>& systems) {
    datafile::DataFileWriter w;
    datafile::write_particle_emitters(w, emitters);
    datafile::write_particle_systems(w, systems);
    ParticleFile f;
    f.bytes = w.finish();
    f.Find();
    return f;
}

class ParticleAssetTest : public ParticleTest {
protected:
    // Emitters load first because system records name templates by index and are checked against
    // that table. If they fail, the systems are not tried and the error text stays that of the
    // emitters.
    bool Load(ParticleFile& f) {
        return ParticleEmitterAssets_Load(f.psem, f.View()) && ParticleSystemAssets_Load(f.psys, f.View());
    }
};

TEST_F(ParticleAssetTest, TemplatesCarryTheirTypeAndRegion) {
    datafile::ParticleEmitterEntry a = Template("em_a", 0);
    // The region is stored as centre and size and loaded as edges: 100 ± 40 / 2 gives 80 to 120,
    // and 50 ± 20 / 2 gives 40 to 60.
    a.centre_x = 100, a.centre_y = 50, a.width = 40, a.height = 20;
    // The top byte is the alpha, 0x80 or 128 of 255; the low 24 bits reach the type's colour
    // unchanged.
    a.colours[0] = 0x80FF0000u;
    a.speed[1] = 3.5f;
    a.step_type = 1, a.step_number = 2;
    ParticleFile f = Write({a, Template("em_b", 1)}, {{"ps_fire", 12, -4, 1, true, {1, 0}}});
    ASSERT_TRUE(Load(f)) << ParticleAssets_LastError();
    ASSERT_EQ(ParticleEmitterTemplate_Count(), 2);
    const CParticleEmitter* t = ParticleEmitterTemplate_Get(0);
    EXPECT_STREQ(t->name, "em_a");
    EXPECT_FLOAT_EQ(t->xmin, 80);
    EXPECT_FLOAT_EQ(t->xmax, 120);
    EXPECT_FLOAT_EQ(t->ymin, 40);
    EXPECT_FLOAT_EQ(t->ymax, 60);
    EXPECT_EQ(t->type, 0) << "record i makes type i";
    const CParticleType* type = ParticleType_Get(0);
    EXPECT_NEAR(type->alpha1, 128.0 / 255, 1e-6);
    EXPECT_EQ(type->colour[0] & 0xFFFFFF, 0xFF0000) << "blue";
    EXPECT_EQ(type->colourMode, PCOL_THREE);
    EXPECT_FLOAT_EQ(type->speed_max, 3.5f);
    EXPECT_EQ(type->step_type, 1);
    const CParticleSystemAsset* asset = ParticleSystemAsset_Get(0);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->name, "ps_fire");
    EXPECT_EQ(asset->xorigin, 12);
    EXPECT_TRUE(asset->globalSpace);
    EXPECT_EQ(ParticleSystemAsset_FindByName("ps_fire"), 0);
}

TEST_F(ParticleAssetTest, ASystemFromAnAssetTakesItsTemplatesLastFirst) {
    datafile::ParticleEmitterEntry once = Template("burst_now", 1), later = Template("burst_later", 1);
    later.delay_min = later.delay_max = 30;
    ParticleFile f = Write({once, later, Template("stream", 0)}, {{"ps", 0, 0, 1, false, {0, 1, 2}}});
    ASSERT_TRUE(Load(f)) << ParticleAssets_LastError();
    const int32_t ps = ParticleSystem_Create(0, -1, true, -1);
    ASSERT_GE(ps, 0);
    const CParticleSystem* system = ParticleSystem_Get(ps);
    // The asset lists templates 0, 1, 2, so slot 0 holds template 2 and slot 2 holds template 0.
    // The counts below go by slot.
    ASSERT_EQ(system->emitters.size(), 3u);
    EXPECT_STREQ(system->emitters[0]->name, "stream");
    EXPECT_STREQ(system->emitters[1]->name, "burst_later");
    EXPECT_STREQ(system->emitters[2]->name, "burst_now");
    EXPECT_FALSE(system->oldtonew);
    EXPECT_EQ(Count(ps, 2), 4) << "a burst without delay emits at creation";
    EXPECT_EQ(Count(ps, 1), 0);
    // 29 updates stop one short of the delay of 30, so the next one must set off the burst.
    for (int i = 0; i < 29; ++i) ParticleSystem_Update(ps);
    EXPECT_EQ(Count(ps, 1), 0);
    ParticleSystem_Update(ps);
    EXPECT_EQ(Count(ps, 1), 4) << "the delayed burst comes 30 updates later";
    // A second full delay: a burst that repeated would bring the slot to 8.
    for (int i = 0; i < 30; ++i) ParticleSystem_Update(ps);
    EXPECT_EQ(Count(ps, 1), 4);
    EXPECT_EQ(Count(ps, 2), 4) << "bursts come once";
    // 29 + 1 + 30 updates at 4 particles each make 240; one emission at creation would make 244.
    EXPECT_EQ(Count(ps, 0), 4 * 60) << "a stream emits on every update, not at creation";
}

TEST_F(ParticleAssetTest, BurstingAnAssetUsesTheEnabledEmittersInOrder) {
    ParticleFile f = Write({Template("a", 0), Template("b", 0)}, {{"ps", 0, 0, 0, false, {0, 1}}});
    ASSERT_TRUE(Load(f));
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    for (int i = 0; i < 3; ++i) ParticleEmitter_Create(ps);
    // Two templates meet three existing emitters: the first two emit 4 each and the third is left
    // alone.
    ParticleSystem_BurstAsset(ps, 10, 10, 0);
    EXPECT_EQ(ParticleSystem_Get(ps)->emitters.size(), 3u) << "none created";
    EXPECT_EQ(Count(ps, 0), 4);
    EXPECT_EQ(Count(ps, 1), 4);
    EXPECT_EQ(Count(ps, 2), 0);
    // With no emitters to reuse, the burst adds one for each of the asset's two templates.
    const int32_t empty = ParticleSystem_CreateOnLayer(-1, false);
    ParticleSystem_BurstAsset(empty, 0, 0, 0);
    EXPECT_EQ(ParticleSystem_Get(empty)->emitters.size(), 2u);
}

// Offsets and emitter indices are checked: a bad one fails the load with its reason instead of
// reading outside the file or the template table.
TEST_F(ParticleAssetTest, OutOfRangeIndicesAndOffsetsFailTheLoad) {
    // Only template 0 exists, so index 5 is past the table; the next file tries a negative index.
    ParticleFile f = Write({Template("a", 0)}, {{"ps", 0, 0, 0, false, {0, 5}}});
    ASSERT_TRUE(ParticleEmitterAssets_Load(f.psem, f.View()));
    EXPECT_FALSE(ParticleSystemAssets_Load(f.psys, f.View()));
    EXPECT_EQ(std::string(ParticleAssets_LastError()), "PSYS record 0 names an emitter template that does not exist");
    ParticleFile g = Write({Template("a", 0)}, {{"ps", 0, 0, 0, false, {-1}}});
    ASSERT_TRUE(ParticleEmitterAssets_Load(g.psem, g.View()));
    EXPECT_FALSE(ParticleSystemAssets_Load(g.psys, g.View()));
    ParticleFile h = Write({Template("a", 0)}, {});
    // The record now starts 8 bytes before the end: its start is inside the file but its body is
    // not, so checking the start alone would miss it.
    datafile::mutate::set_u32(h.bytes, h.psem.offset + 8, uint32_t(h.bytes.size() - 8));
    EXPECT_FALSE(ParticleEmitterAssets_Load(h.psem, h.View()));
    EXPECT_EQ(std::string(ParticleAssets_LastError()), "PSEM record 0 lies outside the file");
}

TEST_F(ParticleAssetTest, HostileChunksNeverCrash) {
    const ParticleFile good = Write({Template("a", 0), Template("b", 1), Template("c", 0)},
                                    {{"ps1", 0, 0, 0, false, {0, 2}}, {"ps2", 1, 1, 1, true, {1}}});
    // Takes its file by value, so finding the chunks again leaves the caller's copy alone. The
    // result tells only whether loading succeeded.
    auto loadAndUse = [](ParticleFile f) {
        f.Find();
        // Damage to a tag can hide a chunk; a missing one is skipped and does not count as a
        // failure.
        const bool ok = (!f.hasPsem || ParticleEmitterAssets_Load(f.psem, f.View())) &&
                        (!f.hasPsys || ParticleSystemAssets_Load(f.psys, f.View()));
        // Runs after a failed load too, so whatever assets remain registered must still be usable.
        for (int32_t a = 0; a < ParticleSystemAsset_Count(); ++a) {
            const int32_t ps = ParticleSystem_Create(a, -1, false, -1);
            ParticleSystem_BurstAsset(ps, 0, 0, a);
            // Hostile spawn settings may raise the step-spawn error; that is a report, not a crash.
            ReportOf([&] { ParticleSystem_Update(ps); });
            ParticleSystem_Destroy(ps);
        }
        // Empties the module so that no templates, types or systems carry over into the next
        // damaged file.
        Particle_FreeAll();
        Particle_Init();
        return ok;
    };
    // The undamaged file must load, or the failures counted below would prove nothing about the
    // damage.
    EXPECT_TRUE(loadAndUse(good));
    int failures = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        ParticleFile f = good;
        datafile::mutate::scramble(f.bytes, seed);
        failures += !loadAndUse(f);
    }
    // Some scrambles may still load, so just one rejection is required.
    EXPECT_GT(failures, 0);
    // Steps of 7 cut at every alignment within a 4-byte word. Results are ignored here and below:
    // either outcome will do if the process survives.
    for (size_t n = good.psem.offset; n < good.bytes.size(); n += 7) {
        ParticleFile f = good;
        datafile::mutate::truncate(f.bytes, n);
        loadAndUse(f);
    }
    // Read as a signed integer or a float, these include -1, the lowest int32 and infinity; the
    // file's size is the first offset past its end.
    const uint32_t values[] = {0, 0xFFFFFFFFu, 0x80000000u, 0x7F800000u, uint32_t(good.bytes.size())};
    for (size_t at = good.psem.offset; at + 4 <= good.psys.offset + good.psys.size; at += 4)
        for (uint32_t v : values) {
            // A fresh copy each time, so exactly one word differs from the good file.
            ParticleFile f = good;
            datafile::mutate::set_u32(f.bytes, at, v);
            loadAndUse(f);
        }
}

}  // namespace
