// The particle built-ins called as compiled code calls them: handle checks, the time-source
// unit check, info structs, the effects with their speed factor, and the tempo conversions.
#include "ParticleTestSupport.h"

#include <cmath>
#include <limits>
#include <string>

#include "BuiltinCalls.h"
#include "Code_Object.h"
#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "Function_Particle.h"
#include "ParticleChunk.h"
#include "ReplacedNeed.h"

namespace {

// Each test calls the particle functions by name through the global function table and then
// compares what they returned or reported with the engine's own particle tables. A create call
// gives back a reference value, which is passed on unchanged as the handle of later calls, while
// IdOf turns it into the plain index that the direct accessors need. SetUp fills the table on top
// of the base fixture, and TearDown undoes both in the opposite order. The info tests walk nested
// structs and arrays, so the value that owns them stays in a local for as long as they are read.
class ParticleBuiltinTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        // The table is shared by the whole process, so it is emptied first; otherwise the
        // registration below would add to whatever an earlier test left in it.
        Function_FreeTable();
        g_CurrentBuiltin = nullptr;
        InitFunctions_Particle();
    }
    void TearDown() override {
        g_CurrentBuiltin = nullptr;
        Function_FreeTable();
        ParticleTest::TearDown();
    }
    // Builds a reference by hand for things that no create call returns, such as the asset loaded
    // from a data file below. Type and index are packed together into the 64-bit payload, and the
    // kind has to be KIND_REF for the value to be read as a handle.
    static Val Ref(uint32_t type, int32_t id) {
        Val v;
        v.v.i64 = Ref_Make(type, id);
        v.v.flags = 0;
        v.v.kind = KIND_REF;
        return v;
    }
    // The kind check records a failure but does not end the test, so a wrong kind is reported here
    // while the index is still taken from the payload.
    static int32_t IdOf(const Val& v) {
        EXPECT_EQ(RValue_Kind(&v.v), KIND_REF);
        return Ref_Index(v.v.i64);
    }
    // The result points to a value held by the struct, so the Val passed in must outlive its use.
    static RValue* Member(const Val& s, const char* name) {
        EXPECT_EQ(RValue_Kind(&s.v), KIND_OBJECT);
        return QBObjectBase_FindMemberByName(s.v.obj, name);
    }
};

TEST_F(ParticleBuiltinTest, HandlesAreCheckedAndExistsIsLenient) {
    const Val ps = Call("part_system_create");
    const Val pt = Call("part_type_create");
    EXPECT_EQ(Number(Call("part_system_exists", {Val(ps)})), 1);
    // The index of the type is 0, the same as that of the system, so the answer 0 shows that the
    // type part of the reference is compared and not just the index.
    EXPECT_EQ(Number(Call("part_system_exists", {Val(pt)})), 0) << "another handle type is no error";
    Call("part_system_destroy", {Val(ps)});
    // This meets a slot that is already empty; the handle must still answer 0 afterwards.
    Call("part_system_destroy", {Val(ps)});
    EXPECT_EQ(Number(Call("part_system_exists", {Val(ps)})), 0);
    // Unlike the exists call, clear reports a stale handle. The system was the first one made, so
    // its index is 0, and the max stays 1 after the destroy because an emptied slot keeps its
    // place in the table.
    EXPECT_EQ(ReportOfCall("part_system_clear", {Val(ps)}),
              "part_system_clear argument 1 invalid reference to (particle system instance) - requested 0 max is 1");
}

TEST_F(ParticleBuiltinTest, ADelayOrIntervalUnitMustBeATimeSourceUnit) {
    const Val ps = Call("part_system_create");
    const Val em = Call("part_emitter_create", {Val(ps)});
    // The units 2 and -1 lie on either side of the accepted 0, so both ends of the check are
    // tried. Arguments are counted from 1 in the message, which makes the unit number 5.
    EXPECT_EQ(ReportOfCall("part_emitter_delay", {Val(ps), Val(em), Num(1.0), Num(2.0), Num(2.0)}),
              "part_emitter_delay invalid argument 5 expecting a time source unit");
    EXPECT_EQ(ReportOfCall("part_emitter_interval", {Val(ps), Val(em), Num(1.0), Num(2.0), Num(-1.0)}),
              "part_emitter_interval invalid argument 5 expecting a time source unit");
    EXPECT_EQ(ReportOfCall("part_emitter_delay", {Val(ps), Val(em), Num(3.0), Num(3.0), Num(0.0)}), "");
    EXPECT_EQ(ParticleEmitter_Get(IdOf(ps), IdOf(em))->delay_unit, PTIME_SECONDS);
}

TEST_F(ParticleBuiltinTest, AlphaSettersAndShapeAfterSprite) {
    const Val pt = Call("part_type_create");
    Call("part_type_alpha2", {Val(pt), Num(1.0), Num(0.0)});
    // The pointer is fetched once and read again after later calls, so it shows the live type and
    // not a copy.
    const CParticleType* t = ParticleType_Get(IdOf(pt));
    EXPECT_FLOAT_EQ(t->alpha1, 1);
    // Only a start and an end were given; the middle value is their mean, (1 + 0) / 2 = 0.5.
    EXPECT_FLOAT_EQ(t->alpha2, 0.5f);
    EXPECT_FLOAT_EQ(t->alpha3, 0);
    // Planting an index directly makes the reset visible: choosing a shape has to turn the 3 back
    // into -1, the value for no sprite.
    ParticleType_Get(IdOf(pt))->sprite = 3;
    Call("part_type_shape", {Val(pt), Num(4.0)});
    EXPECT_EQ(t->sprite, -1);
    EXPECT_EQ(t->shape, 4);
}

TEST_F(ParticleBuiltinTest, SystemInfoListsEveryEmitterSlotWithItsType) {
    const Val ps = Call("part_system_create");
    const Val pt = Call("part_type_create");
    Call("part_type_life", {Val(pt), Num(7.0), Num(9.0)});
    const Val em = Call("part_emitter_create", {Val(ps)});
    Call("part_emitter_stream", {Val(ps), Val(em), Val(pt), Num(2.7)});
    // This second emitter gets no stream, yet it must still count in the array length of 2 checked
    // below.
    Call("part_emitter_create", {Val(ps)});
    Call("part_system_position", {Val(ps), Num(12.0), Num(34.0)});
    Val info = Call("part_system_get_info", {Val(ps)});
    EXPECT_EQ(TextOf(Member(info, "name")), "");
    EXPECT_EQ(Member(info, "xorigin")->real, 12);
    EXPECT_EQ(Member(info, "yorigin")->real, 34);
    const RValue* emitters = Member(info, "emitters");
    // These two checks are fatal because the next lines dereference the array and its first item.
    ASSERT_EQ(RValue_Kind(emitters), KIND_ARRAY);
    ASSERT_EQ(emitters->arr->length, 2);
    QBObjectBase* first = emitters->arr->items[0].obj;
    EXPECT_EQ(QBObjectBase_FindMemberByName(first, "number")->real, 2) << "the stream number is truncated";
    QBObjectBase* type = QBObjectBase_FindMemberByName(first, "parttype")->obj;
    // Inside the struct the type is given as its plain index and not as a reference, hence the
    // comparison with IdOf.
    EXPECT_EQ(QBObjectBase_FindMemberByName(type, "ind")->real, IdOf(pt));
    EXPECT_EQ(QBObjectBase_FindMemberByName(type, "life_max")->real, 9);
}

TEST_F(ParticleBuiltinTest, AssetInfoKeepsTheAssetsOrderAndAnInstanceReversesIt) {
    datafile::DataFileWriter w;
    datafile::ParticleEmitterEntry a, b;
    a.name = "em_a", b.name = "em_b";
    datafile::write_particle_emitters(w, {a, b});
    // The 3 comes back below as xorigin, and {0, 1} lists the emitters by their position in the
    // table written just before.
    datafile::write_particle_systems(w, {{"ps_smoke", 3, 4, 0, false, {0, 1}}});
    std::vector<uint8_t> bytes = w.finish();
    const DataFileView view{bytes.data(), bytes.size()};
    // Each chunk goes to its own loader by its tag, and other tags are passed over. The view
    // points into bytes, which therefore stays in scope for the whole test.
    DataFile_WalkChunks(bytes.data(), bytes.size(), [&](const DataChunk& c) {
        if (c.TagText() == "PSEM") {
            EXPECT_TRUE(ParticleEmitterAssets_Load(c, view));
        } else if (c.TagText() == "PSYS") {
            EXPECT_TRUE(ParticleSystemAssets_Load(c, view));
        }
    });
    auto emitterNames = [](const Val& info) {
        std::vector<std::string> names;
        const RValue* emitters = QBObjectBase_FindMemberByName(info.v.obj, "emitters");
        for (int32_t i = 0; i < emitters->arr->length; ++i)
            names.push_back(TextOf(QBObjectBase_FindMemberByName(emitters->arr->items[i].obj, "name")));
        return names;
    };
    const Val asset = Ref(REF_PARTICLE_SYSTEM_RESOURCE, 0);
    const Val assetInfo = Call("particle_get_info", {Val(asset)});
    EXPECT_EQ(TextOf(Member(assetInfo, "name")), "ps_smoke");
    EXPECT_EQ(Member(assetInfo, "xorigin")->real, 3);
    EXPECT_EQ(emitterNames(assetInfo), (std::vector<std::string>{"em_a", "em_b"}));
    const Val ps = Call("part_system_create", {Val(asset)});
    const Val info = Call("particle_get_info", {Val(ps)});
    EXPECT_EQ(TextOf(Member(info, "name")), "ps_smoke");
    // An instance made from the asset lists the same two emitters backwards, so code that uses an
    // emitter's position must know whether it came from the asset or from an instance.
    EXPECT_EQ(emitterNames(info), (std::vector<std::string>{"em_b", "em_a"}));
    EXPECT_TRUE(Number(Call("particle_exists", {Val(asset)})));
    EXPECT_FALSE(Number(Call("particle_exists", {Num(5)})));
}

TEST_F(ParticleBuiltinTest, EffectsScaleWithTheSpeedFactor) {
    const NeedFault<Particle_Services, &ParticleServices::gameSpeed> gameSpeedFault{[] { return 60.0; }};
    const NeedFault<Particle_Services, &ParticleServices::measuredFps> measuredFpsFault{[] { return 60.0; }};
    // With both rates at 60 the factor is 0.5. Further down the measured rate falls to 20 while
    // the game speed stays at 60, and the factor becomes 1.
    EXPECT_DOUBLE_EQ(Effect_SpeedFactor(), 0.5);
    Call("effect_create_below", {Num(0.0), Num(50.0), Num(60.0), Num(0.0), Num(255.0)});
    const int32_t below = Effect_BelowSystem();
    ASSERT_TRUE(ParticleSystem_Exists(below));
    const CParticleEmitter* em = ParticleEmitter_Slot(below, 0);
    ASSERT_EQ(em->count, 21);
    // The loop stops at 20 because the last of the 21 particles, at index 20, is the smoke, which
    // does not take the requested colour 255.
    for (int32_t i = 0; i < 20; ++i) {
        const CParticle& p = em->particles[size_t(i)];
        EXPECT_FLOAT_EQ(p.speed, 1);
        EXPECT_GE(p.life, 20);
        EXPECT_LE(p.life, 30);
        EXPECT_EQ(p.colour, 255);
    }
    EXPECT_EQ(em->particles[20].colour, 0) << "the dark smoke";
    const NeedFault<Particle_Services, &ParticleServices::measuredFps> measuredFpsFault2{[] { return 20.0; }};
    EXPECT_DOUBLE_EQ(Effect_SpeedFactor(), 1);
    Call("effect_clear");
    EXPECT_EQ(ParticleSystem_ParticleCount(below), 0);
    // Kind 12 makes nothing but still needs the shared systems.
    Call("effect_create_above", {Num(12.0), Num(0.0), Num(0.0), Num(1.0), Num(0.0)});
    EXPECT_TRUE(ParticleSystem_Exists(Effect_AboveSystem()));
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_AboveSystem()), 0);
}

TEST_F(ParticleBuiltinTest, TempoConversionsAndDelayedCalls) {
    EXPECT_EQ(Number(Call("time_bpm_to_seconds", {Num(120.0)})), 0.5);
    EXPECT_EQ(Number(Call("time_seconds_to_bpm", {Num(0.5)})), 120);
    // Input of zero or less gives positive infinity. For -2 seconds a plain 60 / -2 would give
    // -30, so the sign has to be handled before dividing.
    EXPECT_EQ(Number(Call("time_bpm_to_seconds", {Num(0.0)})), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Number(Call("time_seconds_to_bpm", {Num(-2.0)})), std::numeric_limits<double>::infinity());
    // A delayed call answers a time-source reference; a callback naming no function is refused.
    const Val call = Call("call_later", {Num(1.0), Num(0.0), Num(0.0)});
    EXPECT_EQ(RValue_Kind(&call.v), KIND_REF);
    EXPECT_EQ(Ref_Type(call.v.i64), uint32_t(REF_TIME_SOURCE));
    // The pending call is cancelled here so that it does not outlast the function table, which
    // TearDown frees.
    Call("call_cancel", {Val(call)});
    EXPECT_EQ(ReportOfCall("call_later", {Num(1.0), Num(0.0), Num(-3.0)}), "Time source callback must be a method or function");
}

}  // namespace
