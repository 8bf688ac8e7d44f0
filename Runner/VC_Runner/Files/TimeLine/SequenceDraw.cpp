#include "SequenceDraw.h"

#include <algorithm>
#include <cmath>

#include "Graphics_DrawState.h"
#include "InstanceDraw.h"
#include "Graphics_Text.h"
#include "Matrix.h"
#include "Particle_Main.h"
#include "RenderStateManager.h"
#include "SpriteSequence.h"
#include "Object_Class.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "SequenceEval.h"
#include "SequencePlayer.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"

namespace {

struct DrawContext {
    const CLayerSequenceElement* element;
    CSequenceInstance* instance;
    Matrix outer;  // the world the layer draws in
    double gameSpeed;
};

// The node's world under the layer's, set as the world matrix. The node's world already holds
// the element transform and the layer offset.
Matrix SetNodeWorld(const DrawContext& ctx, const TrackEvalNode& node) {
    Matrix world;
    Matrix_Multiply(world, node.world, ctx.outer);
    Graphics_SetMatrix(MATRIX_WORLD, world);
    return world;
}

void DrawGraphic(const DrawContext& ctx, const CSequence* sequence, const TrackEvalNode& node) {
    const CSprite* sprite = Sprite_Get(node.spriteIndex);
    if (!sprite) return;
    const int32_t frame = GraphicTrack_ImageIndex(sequence, node.track, node, sprite, node.lastTime, ctx.gameSpeed,
                                                  ctx.instance ? ctx.instance->direction : 1);
    uint32_t colour = 0;
    float alpha = 1;
    SequenceDraw_Colour(ctx.element->blend, ctx.element->alpha, node, &colour, &alpha);
    Matrix world = SetNodeWorld(ctx, node);
    float ox = float(sprite->m_originX), oy = float(sprite->m_originY);
    float sx = 1, sy = 1;
    // A nine-slice sprite stretches its borders by the sizes it is drawn at, so the scale comes
    // out of the world and into the drawing.
    if (sprite->m_nineSlice && sprite->m_nineSlice->enabled) {
        const float lx = std::sqrt(world.m[0] * world.m[0] + world.m[1] * world.m[1]);
        const float ly = std::sqrt(world.m[4] * world.m[4] + world.m[5] * world.m[5]);
        if ((std::fabs(lx - 1) > 0.001f || std::fabs(ly - 1) > 0.001f) && lx > 0 && ly > 0 && std::isfinite(lx) &&
            std::isfinite(ly)) {
            for (int i = 0; i < 4; ++i) world.m[i] /= lx, world.m[4 + i] /= ly;
            Graphics_SetMatrix(MATRIX_WORLD, world);
            sx = lx, sy = ly;
            ox *= lx, oy *= ly;
        }
    }
    sprite->Draw(float(frame), ox, oy, sx, sy, 0, colour, alpha);
}

void DrawText(const DrawContext& ctx, const CSequence* sequence, const TrackEvalNode& node) {
    const auto* key = static_cast<const CTextTrackKey*>(Track_KeyDataAtHead(sequence, node.track, node.lastTime));
    if (!key || !key->text || key->text->empty()) return;
    uint32_t colour = 0;
    float alpha = 1;
    SequenceDraw_Colour(ctx.element->blend, ctx.element->alpha, node, &colour, &alpha);
    const int32_t font = Text_GetFont();
    const uint32_t drawColour = Draw_GetColour();
    const float drawAlpha = Draw_GetAlpha();
    struct Restore {
        int32_t font;
        uint32_t colour;
        float alpha;
        ~Restore() {
            Text_SetFont(font);
            Draw_SetColour(colour);
            Draw_SetAlpha(alpha);
        }
    } restore{font, drawColour, drawAlpha};
    Text_SetFont(key->font);
    Draw_SetColour(colour);
    Draw_SetAlpha(alpha);
    auto has = [&](int32_t id) { return (node.present & (uint64_t(1) << id)) != 0; };
    auto side = [](float v) { return std::isfinite(v) && v >= 0 && v < 1e9f ? int32_t(v) : -1; };
    const bool framed = has(SEQ_PARAM_FRAME_SIZE);
    TStringList lines;
    float widest = 0, total = 0;
    const float characterSpacing = has(SEQ_PARAM_CHARACTER_SPACING) ? node.characterSpacing : 0;
    Text_LayoutBlock(key->text->c_str(), &lines, framed ? side(node.frameSizeX) : -1,
                     framed ? side(node.frameSizeY) : -1, key->alignment, key->wrap, characterSpacing,
                     has(SEQ_PARAM_LINE_SPACING) ? node.lineSpacing : 0,
                     has(SEQ_PARAM_PARAGRAPH_SPACING) ? node.paragraphSpacing : 0, &widest, &total);
    SetNodeWorld(ctx, node);
    Text_DrawLinesWithEffects(0, 0, &lines, characterSpacing, node.textEffects.get());
}

void DrawParticles(const DrawContext& ctx, const CSequence* sequence, const TrackEvalNode& node) {
    const auto* key = static_cast<const CParticleTrackKey*>(Track_KeyDataAtHead(sequence, node.track, node.lastTime));
    if (!key) return;
    const int32_t system = SequenceInstance_ParticleSystemFor(ctx.instance, node.track, key->particleSystem);
    if (system < 0) return;
    uint32_t colour = 0;
    float alpha = 1;
    SequenceDraw_Colour(ctx.element->blend, ctx.element->alpha, node, &colour, &alpha);
    SetNodeWorld(ctx, node);
    ParticleSystem_Draw(system, int32_t(colour), alpha);
}

// The instance the track shows at the head draws here, in room space, instead of in the
// layers pass (which leaves out driven instances).
void DrawInstanceTrack(const TrackEvalNode& node) {
    CInstance* inst = node.instanceID >= 0 ? Instance_Find(node.instanceID) : nullptr;
    if (!inst || !inst->m_object) return;
    const uint32_t f = inst->m_instFlags;
    if (!(f & INSTANCE_CONSTRUCTED) || (f & 0x100013u) != INSTANCE_VISIBLE) return;
    Matrix identity;
    Matrix_Identity(identity);
    Graphics_SetMatrix(MATRIX_WORLD, identity);
    Room_DrawInstance(inst);
}

void DrawTracks(const DrawContext& ctx, const CSequence* sequence, const EvalNodeList& nodes,
                const std::vector<std::unique_ptr<CSequenceTrack>>& tracks);

// Open clip groups: the stencil value inside all of their masks.
int32_t s_clipLevel = 0;

// Draws the first mask or subject track (by kind) among a clip group's tracks.
void DrawClipSide(const DrawContext& ctx, const CSequence* sequence, const TrackEvalNode& group, int32_t kind) {
    for (const auto& child : group.children)
        if (child->track && child->track->type == kind) {
            if (!child->track->tracks.empty() && child->track->IsVisible())
                DrawTracks(ctx, sequence, child->children, child->track->tracks);
            return;
        }
}

// A clip group draws its mask into the stencil (one more than the enclosing groups' value where
// it has alpha), its subject only where the stencil has that value, and its mask again to take
// its marks back. Each group puts back the states it found, so a group nested in another's
// pass leaves that pass as it was.
void DrawClipMask(const DrawContext& ctx, const CSequence* sequence, const TrackEvalNode& group) {
    RenderStateManager& rs = g_RenderStateManager;
    if (rs.Depth() >= kStateStackSlots - 1) return;  // nested past what the state stack holds
    const int32_t n = s_clipLevel;
    rs.PushState();
    struct Pop {
        int32_t level;
        ~Pop() {
            s_clipLevel = level;
            g_RenderStateManager.PopState(false);
        }
    } pop{n};
    auto maskPass = [&](uint32_t pass) {
        rs.SetState(RS_AlphaTestEnable, 1);
        rs.SetState(RS_AlphaTestRef, 0);
        rs.SetState(RS_AlphaTestFunc, CMP_GREATER);
        rs.SetState(RS_StencilEnable, 1);
        rs.SetState(RS_StencilFunc, CMP_EQUAL);
        rs.SetState(RS_ColorWriteEnable, 0);
        rs.SetState(RS_ZWriteEnable, 0);
        rs.SetState(RS_StencilRef, uint32_t(n));
        rs.SetState(RS_StencilPass, pass);
        s_clipLevel = n + 1;
        DrawClipSide(ctx, sequence, group, SEQ_TRACK_CLIPMASK_MASK);
        s_clipLevel = n;
    };
    maskPass(STENCILOP_INCR);
    for (int id : {RS_ColorWriteEnable, RS_ZWriteEnable, RS_AlphaTestEnable, RS_AlphaTestRef, RS_AlphaTestFunc})
        rs.SetState(id, rs.PeekPrevState(id));
    rs.SetState(RS_StencilRef, uint32_t(n + 1));
    rs.SetState(RS_StencilPass, STENCILOP_KEEP);
    s_clipLevel = n + 1;
    DrawClipSide(ctx, sequence, group, SEQ_TRACK_CLIPMASK_SUBJECT);
    s_clipLevel = n;
    maskPass(STENCILOP_DECR);
}

void DrawTracks(const DrawContext& ctx, const CSequence* sequence, const EvalNodeList& nodes,
                const std::vector<std::unique_ptr<CSequenceTrack>>& tracks) {
    // Nodes exist for the tracks the evaluation walks, in the same order.
    size_t slot = 0;
    for (const auto& trackPtr : tracks) {
        const CSequenceTrack* track = trackPtr.get();
        if (Track_IsParameter(track->type) || track->disabled) continue;
        if (slot >= nodes.size()) return;
        const TrackEvalNode& node = *nodes[slot++];
        if (node.track != track || !track->IsVisible()) continue;
        SequenceStackScope onTrack(track);
        // Mask and subject tracks are drawn by their group alone.
        if (track->type == SEQ_TRACK_CLIPMASK_MASK || track->type == SEQ_TRACK_CLIPMASK_SUBJECT) continue;
        if (track->type == SEQ_TRACK_GRAPHIC && node.spriteIndex >= 0) DrawGraphic(ctx, sequence, node);
        else if (track->type == SEQ_TRACK_INSTANCE) DrawInstanceTrack(node);
        else if (track->type == SEQ_TRACK_TEXT) DrawText(ctx, sequence, node);
        else if (track->type == SEQ_TRACK_PARTICLE) DrawParticles(ctx, sequence, node);
        else if (track->type == SEQ_TRACK_CLIPMASK) DrawClipMask(ctx, sequence, node);
        else if (track->type == SEQ_TRACK_SEQUENCE && node.sequence) {
            SequenceStackScope onSequence(node.sequence);
            DrawTracks(ctx, node.sequence, node.subChildren, node.sequence->tracks);
        }
        if (!track->tracks.empty()) DrawTracks(ctx, sequence, node.children, track->tracks);
    }
}

}  // namespace

int32_t GraphicTrack_ImageIndex(const CSequence* s, const CSequenceTrack* track, const TrackEvalNode& node,
                                const CSprite* sprite, float head, double gameSpeed, float direction) {
    const int32_t frames = sprite ? sprite->m_frameCount : 0;
    if (frames < 2 || !s) return 0;
    if (node.setDirectly & EVALNODE_IMAGE_INDEX)
        return std::clamp(int32_t(std::trunc(node.imageindex)), 0, frames - 1);
    const TrackKeyStore* keys = Track_GetKeyframeStore(track);
    const int32_t k = keys ? Keyframes_FindIndexAt(keys->store, head, s->length) : -1;
    if (k < 0) return 0;
    const float start = keys->store.At(k).time;
    const float length = Keyframes_GetKeyLength(keys->store, k, s->length);
    const float t = std::min(std::max(head, start), start + length) - start;
    // Sprite frames per sequence frame. A sequence that stands still (speed 0) shows the
    // sprite at its own rate rather than dividing by nothing.
    const CSequence* timing = Sprite_FrameSequence(sprite);
    float rate = 1;
    if (timing) {
        rate = SpriteSequence_Rate(timing, s, gameSpeed);
    } else if (sprite->m_playbackSpeed != 0) {
        rate = sprite->m_playbackSpeed;
        if (sprite->m_speedType == 0 && s->playbackSpeed != 0) rate /= s->playbackSpeed;
    }
    float position = rate * t;
    if ((node.setDirectly & EVALNODE_IMAGE_SPEED) && node.imageTime >= 0) position = node.imageTime * rate;
    if (!std::isfinite(position)) return 0;
    if (timing) {
        // The frame sequence says which frame shows at that time.
        if (!SpriteSequence_FramesStore(timing)) return 0;
        float d = direction < 0 ? -1.0f : 1.0f;
        return SpriteSequence_FrameIndexAt(timing, SpriteSequence_Wrap(timing, position, &d));
    }
    // Far beyond int range the frame is meaningless; fmod keeps it in range without overflow.
    const double wrapped = std::fmod(std::trunc(double(position)), double(frames));
    return int32_t(wrapped < 0 ? wrapped + frames : wrapped);
}

void SequenceDraw_Colour(uint32_t blend, float alpha, const TrackEvalNode& node, uint32_t* colourOut, float* alphaOut) {
    uint32_t colour = 0;
    for (int c = 0; c < 3; ++c) {
        const float channel = float((blend >> (8 * c)) & 0xFF) * (node.colormultiply[c] + node.coloradd[c]);
        const float kept = std::isnan(channel) ? 0.0f : std::clamp(channel, 0.0f, 255.0f);
        colour |= uint32_t(kept) << (8 * c);
    }
    *colourOut = colour;
    *alphaOut = std::min(alpha * (node.colormultiply[3] + node.coloradd[3]), 1.0f);
}

void Sequence_DrawElement(CRoom* room, const CLayer*, CLayerSequenceElement* element, double gameSpeed) {
    if (!element) return;
    const int32_t id = element->id;
    SequenceManager_UpdateInstance(room, element, true, gameSpeed);
    // A first update makes the driven instances, whose events may have removed the element.
    if (room) {
        CLayerElement* still = LayerElement_FindById(room, id, nullptr);
        if (!still || still->kind != LAYER_ELEMENT_SEQUENCE) return;
        element = static_cast<CLayerSequenceElement*>(still);
    }
    CSequenceInstance* inst = SequenceInstance_OfElement(element, false);
    const CSequence* s = inst ? Sequence_Get(inst->sequence) : nullptr;
    if (!s || inst->nodes.empty()) return;
    DrawContext ctx{element, inst, {}, gameSpeed};
    Graphics_GetMatrix(MATRIX_WORLD, ctx.outer);
    // Put back also when a driven instance's Draw event ends in a script error.
    struct RestoreWorld {
        const Matrix& world;
        ~RestoreWorld() { Graphics_SetMatrix(MATRIX_WORLD, world); }
    } restore{ctx.outer};
    SequenceStackScope onSequence(s);
    DrawTracks(ctx, s, inst->nodes, s->tracks);
}
