#include "SequenceDraw.h"

#include <algorithm>
#include <cmath>

#include "Graphics_RoomDraw.h"
#include "Matrix.h"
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
    Matrix outer;  // the world the layer draws in
};

void DrawGraphic(const DrawContext& ctx, const CSequence* sequence, const TrackEvalNode& node) {
    const CSprite* sprite = Sprite_Get(node.spriteIndex);
    RoomDrawSpriteServices& sprites = RoomDraw_SpriteServices();
    if (!sprite || !sprites.draw) return;
    const int32_t frame = GraphicTrack_ImageIndex(sequence, node.track, node, sprite, node.lastTime);
    uint32_t colour = 0;
    float alpha = 1;
    SequenceDraw_Colour(ctx.element->blend, ctx.element->alpha, node, &colour, &alpha);
    // The node's world already holds the element transform and the layer offset.
    Matrix world;
    Matrix_Multiply(world, node.world, ctx.outer);
    Graphics_SetMatrix(MATRIX_WORLD, world);
    sprites.draw(node.spriteIndex, float(frame), float(sprite->m_originX), float(sprite->m_originY), 1, 1, 0, colour,
                 alpha);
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
        if (track->type == SEQ_TRACK_GRAPHIC && node.spriteIndex >= 0) DrawGraphic(ctx, sequence, node);
        else if (track->type == SEQ_TRACK_INSTANCE) DrawInstanceTrack(node);
        else if (track->type == SEQ_TRACK_SEQUENCE && node.sequence) {
            SequenceStackScope onSequence(node.sequence);
            DrawTracks(ctx, node.sequence, node.subChildren, node.sequence->tracks);
        }
        if (!track->tracks.empty()) DrawTracks(ctx, sequence, node.children, track->tracks);
    }
}

}  // namespace

int32_t GraphicTrack_ImageIndex(const CSequence* s, const CSequenceTrack* track, const TrackEvalNode& node,
                                const CSprite* sprite, float head) {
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
    float rate = 1;
    if (sprite->m_playbackSpeed != 0) {
        rate = sprite->m_playbackSpeed;
        if (sprite->m_speedType == 0 && s->playbackSpeed != 0) rate /= s->playbackSpeed;
    }
    float position = rate * t;
    if ((node.setDirectly & EVALNODE_IMAGE_SPEED) && node.imageTime >= 0) position = node.imageTime * rate;
    if (!std::isfinite(position)) return 0;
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
    DrawContext ctx{element, {}};
    Graphics_GetMatrix(MATRIX_WORLD, ctx.outer);
    // Put back also when a driven instance's Draw event ends in a script error.
    struct RestoreWorld {
        const Matrix& world;
        ~RestoreWorld() { Graphics_SetMatrix(MATRIX_WORLD, world); }
    } restore{ctx.outer};
    SequenceStackScope onSequence(s);
    DrawTracks(ctx, s, inst->nodes, s->tracks);
}
