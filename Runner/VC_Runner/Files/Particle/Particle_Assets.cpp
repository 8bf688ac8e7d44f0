// Particle-system assets of the game data: PSEM (emitter templates with their particle types)
// and PSYS (named systems listing their templates), and turning them into particles.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DataFile_Container.h"
#include "Game_Load.h"
#include "Particle_Internal.h"
#include "Particle_Main.h"

namespace {

// With the name as a four-byte reference, ReadEmitter's 59 fields, the skipped one included, come
// to 236 bytes, which is 0xEC. A field added there needs a larger size here.
constexpr size_t kEmitterRecordSize = 0xEC;
// Six four-byte fields: name, two origins, draw order, space flag and emitter count. The emitter
// indices follow directly.
constexpr size_t kSystemRecordHead = 0x18;

// A template's position here is the number PSYS records use for it. Loading stops at the first bad
// record, so positions always equal record order.
std::vector<std::unique_ptr<CParticleEmitter>> s_templates;
std::vector<std::unique_ptr<CParticleSystemAsset>> s_assets;
char s_lastError[160] = "";

// The format must hold exactly one %u. The constant false lets a reader record its message and
// leave in one statement.
bool Fail(const char* format, uint32_t index) {
    std::snprintf(s_lastError, sizeof s_lastError, format, index);
    return false;
}

// Takes the top byte as opacity: 0x80FFFFFF gives 128 / 255, about 0.502.
float Alpha(uint32_t colour) { return float(colour >> 24) / 255.0f; }

// Reads one record strictly in file order, the emitter's fields first and then those of the
// particle type it emits. The paired reads rely on the comma operator running left to right;
// passing them as arguments of one call would lose that order.
bool ReadEmitter(const DataFileView& file, uint32_t at, uint32_t index) {
    if (!file.Contains(at, kEmitterRecordSize)) return Fail("PSEM record %u lies outside the file", index);
    DataCursor c(file, at, at + kEmitterRecordSize);
    auto em = std::make_unique<CParticleEmitter>();
    const char* name = c.String();
    if (!name) return Fail("PSEM record %u names a text outside the file", index);
    em->name = name;
    em->enabled = c.I32() != 0;
    em->mode = c.I32();
    em->number = c.F32();
    em->relative = c.I32() != 0;
    em->delay_min = c.F32(), em->delay_max = c.F32();
    em->delay_unit = c.I32();
    em->interval_min = c.F32(), em->interval_max = c.F32();
    em->interval_unit = c.I32();
    em->distribution = c.I32();
    em->shape = c.I32();
    const float cx = c.F32(), cy = c.F32(), w = c.F32(), h = c.F32();
    // The record holds a centre and a size while the emitter keeps edges: centre 10 and width 4
    // become xmin 8 and xmax 12.
    em->xmin = cx - w / 2, em->xmax = cx + w / 2;
    em->ymin = cy - h / 2, em->ymax = cy + h / 2;
    c.Skip(4);

    // The template gets a particle type of its own, and em->type ties the two together once the
    // record has been read.
    const int32_t typeId = ParticleType_Create();
    CParticleType* t = ParticleType_Get(typeId);
    t->sprite = c.I32();
    t->shape = c.I32();
    t->frame = Particle_Trunc(c.F32());
    t->animate = c.I32() != 0;
    t->stretch = c.I32() != 0;
    t->random = c.I32() != 0;
    t->colourMode = PCOL_THREE;
    for (int k = 0; k < 3; ++k) t->colour[k] = int32_t(c.U32());
    // The stored colours keep their top byte, and the three opacities are taken from it here, so
    // colour and alpha come from the same words.
    t->alpha1 = Alpha(uint32_t(t->colour[0])), t->alpha2 = Alpha(uint32_t(t->colour[1]));
    t->alpha3 = Alpha(uint32_t(t->colour[2]));
    t->additive = c.I32() != 0;
    t->life_min = Particle_Trunc(c.F32()), t->life_max = Particle_Trunc(c.F32());
    t->xscale = c.F32(), t->yscale = c.F32();
    // The order of this table is the order of the fields in the record, not a free choice.
    float* sizes[8] = {&t->size_xmin, &t->size_xmax, &t->size_ymin,    &t->size_ymax,
                       &t->size_xincr, &t->size_yincr, &t->size_xwiggle, &t->size_ywiggle};
    for (float* f : sizes) *f = c.F32();
    t->speed_min = c.F32(), t->speed_max = c.F32(), t->speed_incr = c.F32(), t->speed_wiggle = c.F32();
    t->grav_amount = c.F32(), t->grav_dir = c.F32();
    t->dir_min = c.F32(), t->dir_max = c.F32(), t->dir_incr = c.F32(), t->dir_wiggle = c.F32();
    t->ang_min = c.F32(), t->ang_max = c.F32(), t->ang_incr = c.F32(), t->ang_wiggle = c.F32();
    t->ang_relative = c.I32() != 0;
    t->death_type = c.I32(), t->death_number = c.I32();
    t->step_type = c.I32(), t->step_number = c.I32();
    // One check after the last read covers the whole record, and the template joins the table only
    // when it passes.
    if (!c.Ok()) return Fail("PSEM record %u is cut short", index);
    em->type = typeId;
    s_templates.push_back(std::move(em));
    return true;
}

// The emitter templates must be loaded first, because a listed index is checked against the table
// as it stands now.
bool ReadSystem(const DataFileView& file, uint32_t at, uint32_t index) {
    if (!file.Contains(at, kSystemRecordHead)) return Fail("PSYS record %u lies outside the file", index);
    DataCursor head(file, at, at + kSystemRecordHead);
    auto asset = std::make_unique<CParticleSystemAsset>();
    const uint32_t nameAt = head.U32();
    // A zero reference means the system has no name; hasName stays false and the search by name
    // passes over it.
    if (nameAt != 0) {
        const char* name = nullptr;
        if (!file.String(nameAt, &name)) return Fail("PSYS record %u names a text outside the file", index);
        asset->name = name;
        asset->hasName = true;
    }
    asset->xorigin = head.I32(), asset->yorigin = head.I32();
    asset->drawOrder = head.I32();
    asset->globalSpace = head.I32() != 0;
    const uint32_t n = head.U32();
    // The whole index list is checked against the file before the loop trusts n.
    if (!head.Ok() || !file.Contains(at + kSystemRecordHead, size_t(n) * 4))
        return Fail("PSYS record %u lists more emitters than the file holds", index);
    DataCursor list(file, at + kSystemRecordHead, at + kSystemRecordHead + size_t(n) * 4);
    for (uint32_t k = 0; k < n; ++k) {
        const int32_t e = list.I32();
        // Every index must name an emitter template: a stale one would read past the table.
        if (e < 0 || size_t(e) >= s_templates.size())
            return Fail("PSYS record %u names an emitter template that does not exist", index);
        asset->emitters.push_back(e);
    }
    // The id is the position the asset is about to take, so it must be set before the push.
    asset->id = int32_t(s_assets.size());
    s_assets.push_back(std::move(asset));
    return true;
}

// Follows a table of record offsets and stops at the first record that fails. Records read before
// it stay loaded, and the message the reader left in s_lastError is kept.
template <typename ReadRecord>
bool ReadChunk(const DataChunk& chunk, const DataFileView& file, const char* tag, ReadRecord read) {
    DataCursor c(file, chunk);
    c.U32();  // format version, not checked
    const uint32_t count = c.Count(4);
    if (!c.Ok()) {
        std::snprintf(s_lastError, sizeof s_lastError, "%s chunk is cut short", tag);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
        if (!read(file, c.U32(), i)) return false;
    return true;
}

bool ReadEmitterChunk(const DataChunk& chunk, const DataFileView& file) {
    if (!ParticleEmitterAssets_Load(chunk, file)) return Game_LoadError("Malformed PSEM chunk: %s\n", s_lastError);
    return true;
}

bool ReadSystemChunk(const DataChunk& chunk, const DataFileView& file) {
    if (!ParticleSystemAssets_Load(chunk, file)) return Game_LoadError("Malformed PSYS chunk: %s\n", s_lastError);
    return true;
}

bool ReadEmbeddedImagesThenShapes(const DataChunk& chunk, const DataFileView& file);
// The EMBI reader that was installed before the hook, or null if there was none.
GameChunkReader s_embeddedReader = nullptr;

bool ReadEmbeddedImagesThenShapes(const DataChunk& chunk, const DataFileView& file) {
    // When the earlier reader fails, the shape lookup is skipped and the failure is passed on.
    if (s_embeddedReader && !s_embeddedReader(chunk, file)) return false;
    Particle_FindShapeImages();
    return true;
}

}  // namespace

// Clearing first makes a reload replace the table instead of appending to it. Pointers obtained
// from ParticleEmitterTemplate_Get die here.
bool ParticleEmitterAssets_Load(const DataChunk& chunk, const DataFileView& file) {
    s_templates.clear();
    s_lastError[0] = 0;
    return ReadChunk(chunk, file, "PSEM", ReadEmitter);
}

bool ParticleSystemAssets_Load(const DataChunk& chunk, const DataFileView& file) {
    s_assets.clear();
    s_lastError[0] = 0;
    return ReadChunk(chunk, file, "PSYS", ReadSystem);
}

const char* ParticleAssets_LastError() { return s_lastError; }

void ParticleAssets_InstallReaders() {
    Game_SetChunkReader(GamePass::Second, DataFile_TagOf("PSEM"), ReadEmitterChunk);
    Game_SetChunkReader(GamePass::Second, DataFile_TagOf("PSYS"), ReadSystemChunk);
}

void Particle_HookEmbeddedImages() {
    // The shape replacements are looked up right after the embedded images are read.
    GameChunkReader embedded = Game_GetChunkReader(GamePass::Second, DataFile_TagOf("EMBI"));
    // Particle_CreateTextures runs this at each start. Without the test, a second call would store
    // the wrapper as its own predecessor and it would call itself without end.
    if (embedded != ReadEmbeddedImagesThenShapes) s_embeddedReader = embedded;
    Game_SetChunkReader(GamePass::Second, DataFile_TagOf("EMBI"), ReadEmbeddedImagesThenShapes);
}

void ParticleAssets_FreeAll() {
    s_templates.clear();
    s_assets.clear();
}

// The sign is tested before the cast, since a negative id would turn into a huge index.
bool ParticleSystemAsset_Exists(int32_t id) {
    return id >= 0 && size_t(id) < s_assets.size() && s_assets[size_t(id)] != nullptr;
}
const CParticleSystemAsset* ParticleSystemAsset_Get(int32_t id) {
    return ParticleSystemAsset_Exists(id) ? s_assets[size_t(id)].get() : nullptr;
}
int32_t ParticleSystemAsset_Count() { return int32_t(s_assets.size()); }
// Returns the first match in load order, and -1 for a null name or no match.
int32_t ParticleSystemAsset_FindByName(const char* name) {
    for (size_t i = 0; name && i < s_assets.size(); ++i)
        if (s_assets[i] && s_assets[i]->hasName && s_assets[i]->name == name) return int32_t(i);
    return -1;
}
const CParticleEmitter* ParticleEmitterTemplate_Get(int32_t index) {
    return index >= 0 && size_t(index) < s_templates.size() ? s_templates[size_t(index)].get() : nullptr;
}
int32_t ParticleEmitterTemplate_Count() { return int32_t(s_templates.size()); }

// Adds the asset's emitters to those the system already has. The settings are copied, but the
// particle type is shared: changing that type affects whatever else was built from the same
// template.
void ParticleSystem_ApplyAsset(int32_t system, int32_t asset) {
    CParticleSystem* ps = ParticleSystem_Get(system);
    const CParticleSystemAsset* a = ParticleSystemAsset_Get(asset);
    if (!ps || !a) return;
    ps->asset = asset;
    ps->oldtonew = a->drawOrder == 0;
    ps->globalSpace = a->globalSpace;
    // Last template first: the asset's first emitter ends up drawn on top.
    for (size_t k = a->emitters.size(); k-- > 0;) {
        const CParticleEmitter* t = ParticleEmitterTemplate_Get(a->emitters[k]);
        if (!t) continue;
        const int32_t id = ParticleEmitter_Create(system);
        CParticleEmitter* em = ParticleEmitter_Get(system, id);
        em->name = t->name;
        em->enabled = t->enabled;
        em->mode = t->mode;
        em->number = t->number;
        em->relative = t->relative;
        em->distribution = t->distribution;
        em->shape = t->shape;
        em->xmin = t->xmin, em->xmax = t->xmax, em->ymin = t->ymin, em->ymax = t->ymax;
        em->type = t->type;
        // Delay and interval are set before the mode is looked at, because the burst test below
        // reads delayRemaining.
        ParticleEmitter_SetDelay(system, id, float(t->delay_min), float(t->delay_max), t->delay_unit);
        ParticleEmitter_SetInterval(system, id, float(t->interval_min), float(t->interval_max), t->interval_unit);
        // A disabled emitter is still created with its settings; it just starts neither a stream
        // nor a burst.
        if (!em->enabled) continue;
        // Mode 0 streams. Other modes burst at once, but only when no delay is left to wait for.
        if (em->mode == 0)
            ParticleEmitter_SetStream(system, id, em->type, em->number);
        else if (em->delayRemaining <= 0)
            ParticleEmitter_Burst(system, id, em->type, em->number);
    }
}

// Emits one batch per enabled template around (x, y). The templates' mode, delay and interval play
// no part.
void ParticleSystem_BurstAsset(int32_t system, float x, float y, int32_t asset) {
    CParticleSystem* ps = ParticleSystem_Get(system);
    if (!ps) return Particle_ConsoleLine("part_particles_burst :: particle system does not exist!");
    const CParticleSystemAsset* a = ParticleSystemAsset_Get(asset);
    if (!a) return Particle_ConsoleLine("part_particles_burst :: particle system asset does not exist!");
    const size_t n = a->emitters.size();
    std::vector<int32_t> targets;
    // Enabled emitters are reused in slot order and the shortfall is created: an asset with three
    // templates on a system with one enabled emitter adds two.
    for (size_t i = 0; i < ps->emitters.size() && targets.size() < n; ++i)
        if (ps->emitters[i]->enabled) targets.push_back(int32_t(i));
    while (targets.size() < n) targets.push_back(ParticleEmitter_Create(system));
    for (size_t k = 0; k < n; ++k) {
        // Counting from the end gives the first target the last template, the same order
        // ParticleSystem_ApplyAsset uses. A skipped template leaves its target unused.
        const CParticleEmitter* t = ParticleEmitterTemplate_Get(a->emitters[n - 1 - k]);
        if (!t || !t->enabled) continue;
        // The template's region is moved to the burst point: xmin -10 and xmax 10 at x = 100 give
        // a left edge of 90 and a width of 20.
        ParticleEmitter_EmitInRegion(system, targets[k], x + t->xmin, y + t->ymin, t->xmax - t->xmin,
                                     t->ymax - t->ymin, t->shape, t->distribution, t->type, t->number);
    }
}
