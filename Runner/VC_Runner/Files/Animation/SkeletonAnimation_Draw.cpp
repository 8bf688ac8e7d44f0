// Posed skeletons into the shared vertex batch: slot by slot in draw order, with per-slot colours
// and clipping attachments; the batch flushes itself when the page texture changes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DirectX11/ShaderM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "Graphics_Primitive.h"
#include "RenderStateManager.h"
#include "SkeletonAnimation_Class.h"

namespace {

// World vertices of the slot being drawn; grows to the next power of two and is kept.
std::vector<float> s_world;

// Storage only grows, doubling from 64, so a request for 100 floats makes 128. A resize can move
// the buffer, so DrawSkeleton calls this first and takes s_world.data() afterwards.
void EnsureWorld(size_t floats) {
    if (s_world.size() >= floats) return;
    size_t n = 64;
    while (n < floats) n *= 2;
    s_world.resize(n);
}

// The clamp comes before the cast so that a product above 1 saturates instead of wrapping. The
// fraction is dropped: 0.5 gives 127.5, stored as 127.
uint8_t Channel(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f); }

// The texture of a page, and where its image sits on that texture in UV terms.
struct PageTexture {
    GRTexture* texture = nullptr;
    // These defaults leave UVs as they are, which suits a page that has a texture of its own.
    float u0 = 0, v0 = 0, uw = 1, vh = 1;
};
// Returns false when there is nothing to draw with, and DrawSkeleton then skips the slot's
// triangles. An atlas entry takes precedence over the page's own texture id. With an entry at x
// 512, 1024 wide, on a texture 2048 wide, u0 is 0.25 and uw is 0.5, so a page u of 0.5 lands on
// 0.25 + 0.5 * 0.5 = 0.5.
bool ResolvePage(const skel::AtlasPage* page, PageTexture& out) {
    const auto* ref = page ? static_cast<const SkeletonPageRef*>(page->userObject) : nullptr;
    if (!ref) return false;
    const int32_t id = ref->entry ? ref->entry->texture : ref->textureId;
    TextureRecord* r = GR_Texture_Get(id, false, false, false, true);
    if (!r || !r->gpuTexture) return false;
    out.texture = r->gpuTexture;
    if (ref->entry && r->inverseWidth > 0 && r->inverseHeight > 0) {
        out.u0 = ref->entry->x * r->inverseWidth;
        out.v0 = ref->entry->y * r->inverseHeight;
        out.uw = ref->entry->width * r->inverseWidth;
        out.vh = ref->entry->height * r->inverseHeight;
    }
    return true;
}

// The two-colour tint of shaders that take it: sent only when the shader or a value changes,
// since each send has to flush the batch drawn so far.
struct TintState {
    int program = -1;  // the shader program last seen
    int handle = -1;   // its tint uniform, -1 when it has none
    bool sent = false;
    float values[4] = {};
};
TintState s_tint;

// Runs once at the start of DrawSkeleton, before any SendTint. The uniform is looked up only when
// the program changes, and clearing sent makes the next SendTint write even if the values equal
// those given to the previous program.
void SeeShader() {
    const int program = Shader_CurrentProgram();
    if (program == s_tint.program) return;
    s_tint.program = program;
    s_tint.handle = program >= 0 ? ShaderProgram_UniformIndex(program, "tx_SpineTintBlackColour") : -1;
    s_tint.sent = false;
}

// The dark colour is scaled by the draw colour, while the fourth value is the draw alpha alone.
// Does nothing when no program is current or it lacks the uniform.
void SendTint(const skel::Color& dark, float r, float g, float b, float alpha) {
    if (s_tint.program < 0 || s_tint.handle < 0) return;
    const float v[4] = {r * dark.r, g * dark.g, b * dark.b, alpha};
    // The comparison is bytewise against the last values written to this program; slots that share
    // a dark colour therefore stay in one batch.
    if (s_tint.sent && std::memcmp(v, s_tint.values, sizeof v) == 0) return;
    // The flush has to come before the write, or vertices already batched under the old tint would
    // be drawn with the new one.
    VertexBuilder::Flush();
    ShaderProgram_WriteUniform(s_tint.program, s_tint.handle, v, int32_t(sizeof v));
    std::memcpy(s_tint.values, v, sizeof v);
    s_tint.sent = true;
}

// The order here is also the index order of savedBlend in DrawSkeleton, so saving and restoring
// must both go through this array.
constexpr int kBlendStates[4] = {RS_SrcBlend, RS_DestBlend, RS_SrcBlendAlpha, RS_DestBlendAlpha};

// A slot's blend mode as its source and destination factors (the same pair for alpha).
void SetSlotBlend(skel::BlendMode mode) {
    // These are the factors of normal blending, and each mode below changes only what differs.
    // Additive gives source * alpha + dest; Multiply gives source * dest + dest * (1 - alpha);
    // Screen gives source + dest * (1 - source).
    uint32_t src = BLEND_SRCALPHA, dest = BLEND_INVSRCALPHA;
    switch (mode) {
        case skel::BlendMode::Additive: dest = BLEND_ONE; break;
        case skel::BlendMode::Multiply: src = BLEND_DESTCOLOR; break;
        case skel::BlendMode::Screen: src = BLEND_ONE, dest = BLEND_INVSRCCOLOR; break;
        default: break;
    }
    g_RenderStateManager.SetState(RS_SrcBlend, src);
    g_RenderStateManager.SetState(RS_DestBlend, dest);
    g_RenderStateManager.SetState(RS_SrcBlendAlpha, src);
    g_RenderStateManager.SetState(RS_DestBlendAlpha, dest);
}

}  // namespace

// Expects a skeleton that is already posed. Each slot goes through the same steps: blend and tint
// state, packed colour, world vertices, page lookup, optional clipping, then vertices written to
// the batch and turned by angle about (cx, cy).
void CSkeletonSpriteData::DrawSkeleton(const skel::Skeleton& skeleton, uint32_t colour, float alpha, float angle, float cx,
                                       float cy) {
    // Red is the low byte of the colour and blue the third; the top byte is ignored because alpha
    // arrives separately.
    const float r = float(colour & 0xFF) / 255.f, g = float((colour >> 8) & 0xFF) / 255.f,
                b = float((colour >> 16) & 0xFF) / 255.f;
    // The negated angle makes positive angles turn counter-clockwise on a y-down screen. At 90
    // degrees ct is about 0 and st is -1, so a vertex 10 to the right of the centre ends up 10
    // above it.
    const double t = -double(angle) * 3.14159265358979323846 / 180.0;
    const float ct = float(std::cos(t)), st = float(std::sin(t));
    skel::Clipper* clipper = m_clipper.get();
    SeeShader();
    // A region's four corners become two triangles that share the edge between corners 0 and 2.
    static const uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
    // Per-slot blend modes only when asked; the states in force come back afterwards.
    const bool blendModes = Draw_State().skeletonBlendModes;
    uint32_t savedBlend[4] = {};
    if (blendModes)
        for (int i = 0; i < 4; ++i) savedBlend[i] = g_RenderStateManager.GetState(kBlendStates[i]);
    for (const skel::Slot* slot : skeleton.drawOrder) {
        const skel::Attachment* a = slot->attachment;
        if (!a) {
            // A slot without an attachment may still be the one where the current clip ends, so
            // the clipper has to hear of it before the slot is skipped.
            if (clipper) clipper->EndSlot(*slot);
            continue;
        }
        if (blendModes) SetSlotBlend(slot->data->blend);
        SendTint(slot->dark, r, g, b, alpha);
        const skel::Color white;
        // Only regions and meshes bring a colour of their own into the product below.
        const skel::Color& ac = a->kind == skel::AttachmentKind::Region || a->kind == skel::AttachmentKind::Mesh ? a->color : white;
        const skel::Color& sk = skeleton.color;
        const skel::Color& sc = slot->color;
        // Packed as alpha, blue, green, red from the top byte down. Each channel is skeleton *
        // slot * attachment * draw value: with a slot alpha of 0.5, a draw alpha of 0.5 and the
        // others at 1, the product is 0.25 and the byte 63.
        const uint32_t packed = uint32_t(Channel(sk.a * sc.a * ac.a * alpha)) << 24 | uint32_t(Channel(sk.b * sc.b * ac.b * b)) << 16 |
                                uint32_t(Channel(sk.g * sc.g * ac.g * g)) << 8 | Channel(sk.r * sc.r * ac.r * r);
        // These stay null for kinds that are not drawn, such as bounding boxes; the slot then
        // skips the drawing block but still reaches EndSlot.
        const float* verts = nullptr;
        const float* uvs = nullptr;
        const uint16_t* tris = nullptr;
        size_t triCount = 0;
        if (a->kind == skel::AttachmentKind::Region) {
            EnsureWorld(8);
            a->ComputeWorldVertices(*slot->bone, s_world.data());
            verts = s_world.data();
            uvs = a->uvs.data();
            tris = kQuad;
            triCount = 2;
        } else if (a->kind == skel::AttachmentKind::Mesh) {
            // The length counts floats, two per vertex, not vertices.
            EnsureWorld(size_t(a->WorldVerticesLength()));
            a->ComputeWorldVertices(*slot->bone, s_world.data());
            verts = s_world.data();
            uvs = a->uvs.data();
            tris = a->triangles.data();
            triCount = a->triangles.size() / 3;
        } else if (a->kind == skel::AttachmentKind::Clipping) {
            // The local pointer is set again because m_clipper may have been empty when the loop
            // began. The continue keeps the slot that starts a clip from reaching EndSlot in the
            // same pass.
            clipper = &Clipper();
            clipper->Start(*slot, *a);
            continue;
        }
        PageTexture page;
        if (verts && triCount && a->region && ResolvePage(a->region->page, page)) {
            if (clipper && clipper->IsClipping()) {
                // Clipping replaces vertices, UVs and indices together, since the clipped indices
                // refer to the clipped arrays. A slot that is cut away entirely leaves triCount at
                // 0, and no vertices are then requested.
                clipper->ClipTriangles(verts, tris, triCount, uvs);
                verts = clipper->clippedVertices.data();
                uvs = clipper->clippedUVs.data();
                tris = clipper->clippedTriangles.data();
                triCount = clipper->clippedTriangles.size() / 3;
            }
            // The batch takes a plain triangle list, so indices are expanded and shared corners
            // repeated: a region needs 6 vertices, not 4.
            const int32_t n = int32_t(triCount * 3);
            auto* out = n > 0 ? static_cast<TexVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, page.texture, VF_TEXTURED, n))
                              : nullptr;
            // If no vertices were allocated the loop does not run, and drawing goes on with the
            // next slot.
            for (int32_t i = 0; out && i < n; ++i) {
                const size_t k = tris[i];
                const float dx = verts[k * 2] - cx, dy = verts[k * 2 + 1] - cy;
                out[i] = TexVertex{page.u0 + uvs[k * 2] * page.uw, page.v0 + uvs[k * 2 + 1] * page.vh, packed,
                                   cx + dx * ct - dy * st, cy + dx * st + dy * ct, GR_Depth};
            }
        }
        if (clipper) clipper->EndSlot(*slot);
    }
    // The clipper outlives this call, so a clip whose end slot never came up must be closed here
    // or it would carry over into the next skeleton drawn.
    if (clipper) clipper->End();
    if (blendModes)
        for (int i = 0; i < 4; ++i) g_RenderStateManager.SetState(kBlendStates[i], savedBlend[i]);
}

// Builds a record for this one draw, so nothing is remembered between calls. Returns false, with
// nothing drawn, for invalid data, a non-positive frame rate or an animation that cannot be set.
bool CSkeletonSpriteData::DrawAtTime(const char* animation, const char* skin, float seconds, float x, float y, float xscale,
                                     float yscale, float angle, uint32_t colour, float alpha, float framesPerSecond) {
    if (!IsValid() || framesPerSecond <= 0) return false;
    CSkeletonInstance record(this);
    if (!record.Skeleton()) return false;
    // A failed SetAnimation is accepted when track 0 already holds the requested animation.
    if (animation && !record.SetAnimation(animation, true) && record.GetTrackAnimationName(0) != animation) return false;
    const std::string skinName = skin ? skin : (m_data->defaultSkin ? m_data->defaultSkin->name : "");
    if (!skinName.empty()) record.SetSkin(skinName.c_str());
    const skel::TrackEntry* e = record.State()->Current(0);
    const float duration = e ? e->animation->duration : 0;
    // H is the animation's length in frames. At 2 seconds and 30 frames per second it is 60, so
    // 0.51 seconds gives 15.3, rounded to frame 15. An animation of zero length stays at frame 0,
    // which also avoids dividing by zero.
    const float H = duration * framesPerSecond;
    const float frame = duration > 0 ? std::floor(seconds / duration * H + 0.5f) : 0;
    record.Pose(frame, x, y, xscale, yscale, angle, nullptr, 1.0f / framesPerSecond);
    DrawSkeleton(*record.Skeleton(), colour, alpha, angle, x, y);
    return true;
}

// Draws the enclosing box first, then the outline of each polygon inside it.
void Skeleton_DrawBounds(const skel::Bounds& bounds) {
    Draw_Line(bounds.minX, bounds.minY, bounds.minX, bounds.maxY);
    Draw_Line(bounds.minX, bounds.maxY, bounds.maxX, bounds.maxY);
    Draw_Line(bounds.maxX, bounds.maxY, bounds.maxX, bounds.minY);
    Draw_Line(bounds.maxX, bounds.minY, bounds.minX, bounds.minY);
    for (const skel::Polygon& p : bounds.polygons) {
        const size_t n = p.points.size() / 2;
        for (size_t j = 0; n >= 2 && j < n; ++j) {
            // The modulo closes the outline: with 4 points, the last edge runs from point 3 back
            // to point 0.
            const size_t k = (j + 1) % n;
            Draw_Line(p.points[2 * j], p.points[2 * j + 1], p.points[2 * k], p.points[2 * k + 1]);
        }
    }
}

void CSkeletonSpriteData::DrawAnimation(const char* animation, const char* skin, float frame, float x, float y, float xscale,
                                        float yscale, float angle, uint32_t colour, float alpha, CSkeletonInstance* record,
                                        float frameTime) {
    // Declared at function level so that a temporary record lives until DrawSkeleton has finished
    // with its skeleton.
    std::unique_ptr<CSkeletonInstance> temporary;
    if (!record) {
        temporary = std::make_unique<CSkeletonInstance>(this);
        record = temporary.get();
    }
    if (!record->Skeleton()) return;
    skel::SetYDown(true);
    // The animation is remembered so that the record is marked as changed only if the calls below
    // really put a different one in place.
    const skel::Animation* before = record->CurrentAnimation();
    // Changes to a record passed in stay with it after the draw. Names are compared first, so
    // repeating the same animation or skin in later draws does not set it again. A null name is
    // passed on as null.
    if (!animation) record->SetAnimation(nullptr, true);
    else if (record->GetTrackAnimationName(0) != animation) record->SetAnimation(animation, true);
    if (!skin) record->SetSkin(nullptr);
    else if (record->GetSkinName() != skin) record->SetSkin(skin);
    if (record->CurrentAnimation() != before) record->MarkAnimationChanged();
    record->Pose(frame, x, y, xscale, yscale, angle, nullptr, frameTime);
    DrawSkeleton(*record->Skeleton(), colour, alpha, angle, record->Skeleton()->x, record->Skeleton()->y);
}

void CSkeletonSpriteData::DrawForSprite(CSkeletonInstance* record, void* instance, float instanceFrameTime, float frame,
                                        float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                                        float alpha, float gameFrameTime) {
    // Without a record there is no instance timing to go by, so the game's frame time is used in
    // place of the instance's.
    if (!record) return DrawAnimation(nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr, gameFrameTime);
    if (!record->Skeleton()) return;
    skel::SetYDown(true);
    // Holding the shared flag keeps it readable after the record itself is destroyed; testing a
    // member of the record after Pose could read freed memory.
    std::shared_ptr<bool> alive = record->AliveFlag();
    record->Pose(frame, x, y, xscale, yscale, angle, instance, instanceFrameTime);
    // An event's script may have dropped the record while it was posed.
    if (!*alive || !record->Skeleton()) return;
    DrawSkeleton(*record->Skeleton(), colour, alpha, angle, record->Skeleton()->x, record->Skeleton()->y);
    if (record->m_drawCollision) Skeleton_DrawBounds(record->Bounds());
}

// The source is const and stays as it was: animation, skin and pose are all applied to a local
// copy, which is discarded after drawing.
void CSkeletonSpriteData::DrawInstanceCopy(const CSkeletonInstance& source, const char* animation, const char* skin,
                                           float frame, float x, float y, float xscale, float yscale, float angle,
                                           uint32_t colour, float alpha, float frameTime) {
    CSkeletonInstance copy(nullptr);
    copy.CopyFrom(source);
    if (!copy.Skeleton()) return;
    skel::SetYDown(true);
    // An empty name counts the same as null here and keeps the animation that was copied.
    if (animation && *animation) copy.SetAnimation(animation, true);
    const std::string name = skin && *skin ? skin : (m_data && m_data->defaultSkin ? m_data->defaultSkin->name : "");
    if (!name.empty() && copy.GetSkinName() != name) copy.SetSkin(name.c_str());
    // Posing comes before the loop below, so the attachments put in there are the ones
    // DrawSkeleton sees.
    copy.Pose(frame, x, y, xscale, yscale, angle, nullptr, frameTime);
    // The copy's slots show the source's custom attachments by name.
    for (const skel::Slot& s : source.Skeleton()->slots)
        if (s.attachment && copy.FindAttachment(nullptr, s.attachment->name, true))
            copy.SetSlotAttachment(s.data->name, s.attachment->name.empty() ? nullptr : s.attachment->name.c_str());
    DrawSkeleton(*copy.Skeleton(), colour, alpha, angle, copy.Skeleton()->x, copy.Skeleton()->y);
}

// Draws only the outlines, from a temporary record; a null or empty name poses it with no
// animation.
void CSkeletonSpriteData::DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale,
                                        float angle, float frameTime) {
    CSkeletonInstance temporary(this);
    if (!temporary.Skeleton()) return;
    skel::SetYDown(true);
    temporary.SetAnimation(animation && *animation ? animation : nullptr, true);
    temporary.Pose(frame, x, y, xscale, yscale, angle, nullptr, frameTime);
    Skeleton_DrawBounds(temporary.Bounds());
}
