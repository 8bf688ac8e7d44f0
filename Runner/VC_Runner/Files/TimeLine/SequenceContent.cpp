// Applying text and particle tracks: which text effects a text track turns on, and the particle
// systems that particle tracks steer.
#include "SequenceEval.h"

#include "Particle_Main.h"
#include "SequencePlayer.h"

#include <cmath>

// Finds the key under the playhead and lets text and particle tracks act only where such a key
// exists. This helper returns the data of that key's first channel, or null when there is no
// sequence, store, key or channel. Text tracks turn the parameter bits gathered in the node into
// effect flags. Particle tracks share the instance's particleMap, keyed by track id:
// ParticleTrack_Apply only looks entries up, so SequenceInstance_ParticleSystemFor must have
// filled them first.
const CTrackKeyBase* Track_KeyDataAtHead(const CSequence* s, const CSequenceTrack* track, float head) {
    const TrackKeyStore* keys = s ? Track_GetKeyframeStore(track) : nullptr;
    const int32_t k = keys ? Keyframes_FindIndexAt(keys->store, head, s->length) : -1;
    if (k < 0) return nullptr;
    const auto& channels = keys->store.At(k).channels;
    return channels.empty() ? nullptr : channels.front().second;
}

namespace {

constexpr uint64_t Bit(int32_t id) { return uint64_t(1) << id; }

}  // namespace

void TextTrack_Apply(const CSequence* s, TrackEvalNode* node, const CSequenceTrack* track, float head) {
    const TrackKeyStore* keys = s ? Track_GetKeyframeStore(track) : nullptr;
    if (!keys || Keyframes_FindIndexAt(keys->store, head, s->length) < 0) return;
    // Subtracting two single bits sets every bit from the low id up to the high one: ids 2 to 4
    // would give 32 - 4 = 28, bits 2, 3 and 4. The parameter ids must therefore stay contiguous
    // and in this order, with the last below 63.
    constexpr uint64_t kEffectBits = Bit(SEQ_PARAM_TEXT_SHADOW_COLOUR + 1) - Bit(SEQ_PARAM_TEXT_THICKNESS);
    if (!(node->present & kEffectBits)) {
        if (node->textEffects) node->textEffects->effectsEnabled = false;
        return;
    }
    FontEffectParams& e = node->TextEffects();
    auto present = [&](int32_t id) { return (node->present & Bit(id)) != 0; };
    bool on = present(SEQ_PARAM_TEXT_THICKNESS) && e.thickness != 0;
    // White at alpha 1 counts as no effect. The mask drops the top byte, so 0xFF000000 differs
    // from white but 0x00FFFFFF does not.
    if (present(SEQ_PARAM_TEXT_CORE_COLOUR) && ((e.coreColour & 0xFFFFFFu) != 0xFFFFFFu || e.coreAlpha != 1)) on = true;
    // Each effect's own flag follows its own values when they arrived.
    if (present(SEQ_PARAM_TEXT_GLOW_START) || present(SEQ_PARAM_TEXT_GLOW_END)) {
        // A value counts only if its own bit is set: with just the start present and 0, glow goes
        // off even if glowEnd holds 5.
        e.glowEnable = (present(SEQ_PARAM_TEXT_GLOW_START) && e.glowStart != 0) ||
                       (present(SEQ_PARAM_TEXT_GLOW_END) && e.glowEnd != 0);
        on = on || e.glowEnable;
    }
    if (present(SEQ_PARAM_TEXT_OUTLINE_DIST)) {
        e.outlineEnable = e.outlineDistance != 0;
        on = on || e.outlineEnable;
    }
    if (present(SEQ_PARAM_TEXT_SHADOW_SOFTNESS) || present(SEQ_PARAM_TEXT_SHADOW_OFFSET)) {
        e.dropShadowEnable = (present(SEQ_PARAM_TEXT_SHADOW_SOFTNESS) && e.dropShadowSoftness != 0) ||
                             (present(SEQ_PARAM_TEXT_SHADOW_OFFSET) &&
                              (e.dropShadowOffsetX != 0 || e.dropShadowOffsetY != 0));
        on = on || e.dropShadowEnable;
    }
    // Assigned even when false, so parameters that are present but all neutral switch the effects
    // off.
    e.effectsEnabled = on;
}

// ---- Particle tracks ----------------------------------------------------------------------------

namespace {

// A system the instance made: one whose owner is still its element (room changes may have
// freed the slot and given it to another system).
CParticleSystem* OwnSystem(const CSequenceInstance* inst, int32_t system) {
    CParticleSystem* ps = ParticleSystem_Get(system);
    return ps && ps->element == inst->elementId ? ps : nullptr;
}

}  // namespace

int32_t SequenceInstance_ParticleSystemFor(CSequenceInstance* inst, const CSequenceTrack* track, int32_t asset) {
    // Without an element the system would have nothing to belong to.
    if (!inst || !track || inst->elementId < 0) return -1;
    SequenceParticleEntry& e = inst->particleMap[track->id];
    if (e.system >= 0 && (e.asset != asset || !OwnSystem(inst, e.system))) {
        // Ownership is tested again because a reused slot also leads here, and destroying it would
        // kill another element's system.
        if (OwnSystem(inst, e.system)) ParticleSystem_Destroy(e.system);
        e.system = -1;
    }
    // An unknown asset leaves the entry at -1, which is returned.
    if (e.system < 0 && ParticleSystemAsset_Exists(asset)) {
        // Placed on no layer: the sequence steps and draws it.
        e.system = ParticleSystem_Create(asset, -1, false, inst->elementId);
        if (CParticleSystem* ps = ParticleSystem_Get(e.system)) {
            ps->automaticUpdate = false;
            ps->automaticDraw = false;
        }
        e.asset = asset;
    }
    return e.system;
}

void SequenceInstance_ReleaseParticles(CSequenceInstance* inst) {
    for (auto& [track, e] : inst->particleMap)
        if (OwnSystem(inst, e.system)) ParticleSystem_Destroy(e.system);
    inst->particleMap.clear();
}

void ParticleTrack_Apply(SequenceEvalContext& ctx, const CSequence* s, TrackEvalNode* node,
                         const CSequenceTrack* track, float head) {
    if (!ctx.instance || !Track_KeyDataAtHead(s, track, head)) return;
    auto found = ctx.instance->particleMap.find(track->id);
    // Uses find, not operator[], so that applying a track adds no empty entry.
    if (found == ctx.instance->particleMap.end()) return;
    const int32_t system = found->second.system;
    CParticleSystem* ps = OwnSystem(ctx.instance, system);
    if (!ps) return;
    ParticleSystem_SetMatrix(system, node->world.m);
    // After a wrap, each emitter in use restarts its delay.
    if (ctx.instance->wrapped) {
        for (size_t i = 0; i < ps->emitters.size(); ++i) {
            CParticleEmitter* em = ps->emitters[i].get();
            if (!em || !em->inUse) continue;
            const int32_t id = int32_t(i);
            ParticleEmitter_SetDelay(system, id, em->delay_min, em->delay_max, em->delay_unit);
            // Read after the delay is set, so an emitter still waiting does not burst now.
            if (em->enabled && em->mode == 1 && ParticleType_Exists(em->type) && em->delayRemaining <= 0)
                ParticleEmitter_Burst(system, id, em->type, em->number);
        }
    }
    // Automatic update is off for these systems, so each call here advances the system one step.
    ParticleSystem_Update(system);
}
