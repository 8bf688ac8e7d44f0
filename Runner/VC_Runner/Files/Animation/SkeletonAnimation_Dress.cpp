// Dressing a skeleton record at run time: skins by name or from skin objects, custom attachments
// cut from textures, slot colours, bone values; and the bounds queries and collision tests.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "SkeletonAnimation_Class.h"

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Callbacks that hold and release the objects behind runtime skins. Either may be unset, so each
// is tested before it is called.
SkeletonSkinHolds s_skinHolds;

float Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// (x, y) turned by degrees about (cx, cy).
void Turn(float& x, float& y, float cx, float cy, double degrees) {
    const double t = degrees * kDegToRad, c = std::cos(t), s = std::sin(t);
    // The offsets are taken before x is overwritten, since y needs the old x as well. Turning (10,
    // 0) by 90 degrees about the origin gives (0, 10), which is clockwise on a y-down screen.
    const double px = x - cx, py = y - cy;
    x = float(cx + px * c - py * s);
    y = float(cy + px * s + py * c);
}

// The local values a bone's setup and its pose share.
template <class BoneLike>
void LocalValues(const BoneLike& b, SkeletonBoneValues& out) {
    out.x = b.x;
    out.y = b.y;
    out.angle = b.rotation;
    out.xscale = b.scaleX;
    out.yscale = b.scaleY;
}

}  // namespace

SkeletonSkinHolds& Skeleton_SkinHolds() { return s_skinHolds; }

// ---- Skins ----

void CSkeletonInstance::ReleaseSkinObject() {
    // A skin that was set by name has no object behind it and is left in place.
    if (!m_skinObject) return;
    // The skeleton lets go of the skin first, because releasing the object may free the skin it
    // points to.
    if (m_skeleton) m_skeleton->skin = nullptr;
    void* object = m_skinObject;
    // The member is cleared before the callback runs, so a nested call finds nothing left to
    // release and the object is released once.
    m_skinObject = nullptr;
    if (s_skinHolds.release) s_skinHolds.release(object);
}

std::string CSkeletonInstance::GetSkinName() const {
    return m_skeleton && m_skeleton->skin ? m_skeleton->skin->name : std::string();
}

// Setting the skin already in use does nothing, and the object passed with it is not held.
// Otherwise the previous object is released before the new one is stored and held.
void CSkeletonInstance::SetSkinObject(skel::Skin* skin, void* object) {
    if (!m_skeleton || !skin || m_skeleton->skin == skin) return;
    ReleaseSkinObject();
    m_skinObject = object;
    if (object && s_skinHolds.hold) s_skinHolds.hold(object);
    m_skeleton->SetSkin(skin);
    // Puts the slots back to their setup pose so that they do not go on showing attachments taken
    // from the old skin.
    m_skeleton->SetSlotsToSetupPose();
}

// The caller owns the result, which is never null. Unknown names are reported and skipped, and
// without a skeleton every name counts as unknown, leaving an empty skin that still has its name.
std::unique_ptr<skel::Skin> CSkeletonInstance::CreateSkin(const std::string& name, const std::vector<std::string>& skins) const {
    auto out = std::make_unique<skel::Skin>();
    out->name = name;
    for (const std::string& n : skins) {
        const skel::Skin* from = m_skeleton ? m_skeleton->data->FindSkin(n) : nullptr;
        if (!from) {
            std::printf("Skin %s not found in skeleton\n", n.c_str());
            continue;
        }
        out->AddSkin(*from);
    }
    return out;
}

// ---- Attachments ----

const skel::Attachment* CSkeletonInstance::FindAttachment(const char* slot, const std::string& name, bool customOnly) const {
    if (!m_skeleton) return nullptr;
    if (!customOnly) {
        const skel::SlotData* sd = slot ? m_skeleton->data->FindSlot(slot) : nullptr;
        // A null or unknown slot gives -1, which is handed to each skin in place of a slot index.
        const int32_t index = sd ? sd->index : -1;
        // Skins are searched in the order the data lists them, ahead of the custom attachments,
        // and the first match wins. The skin in use gets no preference here, unlike in
        // SetSlotAttachment.
        for (const auto& skin : m_skeleton->data->skins)
            if (const skel::Attachment* a = skin->Get(index, name)) return a;
    }
    for (const Custom& c : m_custom)
        if (c.attachment->name == name) return c.attachment.get();
    return nullptr;
}

void CSkeletonInstance::SetSlotAttachment(const std::string& slot, const char* attachment) {
    // A null attachment means clearing the slot, but the messages below need a printable string.
    const char* shown = attachment ? attachment : "";
    if (!m_skeleton) {
        std::printf("Skeleton instance invalid - attempting to set attachment \"%s\" on slot \"%s\"\n", shown, slot.c_str());
        return;
    }
    // This test comes before the null case, so even clearing a slot needs a skin. The lookup
    // further down relies on it too, as it dereferences the skin.
    if (!m_skeleton->skin) {
        std::printf("Skeleton instance has no skin set so cannot set attachment \"%s\" on slot \"%s\"\n", shown, slot.c_str());
        return;
    }
    skel::Slot* s = m_skeleton->FindSlot(slot);
    if (!s) return;
    if (!attachment) {
        s->attachment = nullptr;
        return;
    }
    const int32_t index = s->data->index;
    // The search goes from the skin in use to the other skins and then to the custom attachments,
    // so a custom one is reached only if no skin has that name for this slot.
    skel::Attachment* found = m_skeleton->skin->Get(index, attachment);
    for (size_t i = 0; !found && i < m_skeleton->data->skins.size(); ++i)
        if (m_skeleton->data->skins[i].get() != m_skeleton->skin) found = m_skeleton->data->skins[i]->Get(index, attachment);
    for (size_t i = 0; !found && i < m_custom.size(); ++i)
        if (m_custom[i].attachment->name == attachment) found = m_custom[i].attachment.get();
    // An unknown name leaves the slot showing what it had.
    if (found) s->attachment = found;
}

std::string CSkeletonInstance::GetSlotAttachmentName(const std::string& slot) const {
    // The cast is there because FindSlot is not const; the slot is only read.
    const skel::Slot* s = m_skeleton ? const_cast<skel::Skeleton&>(*m_skeleton).FindSlot(slot) : nullptr;
    return s && s->attachment ? s->attachment->name : std::string();
}

// Slots hold plain pointers to attachments, so this has to run before an attachment is destroyed.
// Passing null for the new one empties the slots that showed the old one.
void CSkeletonInstance::ReplaceAttachmentInSlots(const skel::Attachment* old, skel::Attachment* now) {
    if (!m_skeleton) return;
    for (skel::Slot& s : m_skeleton->slots)
        if (s.attachment == old) s.attachment = now;
}

bool CSkeletonInstance::AddCustomAttachment(const std::string& name, const SkeletonCustomRegion& r, bool replace) {
    auto found = std::find_if(m_custom.begin(), m_custom.end(), [&](const Custom& c) { return c.attachment->name == name; });
    // A name already taken is refused before anything is built, unless the caller asked to replace
    // it.
    if (found != m_custom.end() && !replace) return false;

    // The parts of a Custom point at each other: the atlas page at the page reference, the region
    // at the atlas page, the attachment at the region. All of them live on the heap behind smart
    // pointers, so moving the Custom into m_custom, or growing that vector, leaves those addresses
    // valid.
    Custom c;
    c.page = std::make_unique<SkeletonPageRef>();
    c.page->textureId = r.textureId;
    c.page->borrowed = true;
    c.atlas = std::make_unique<skel::Atlas>();
    auto page = std::make_unique<skel::AtlasPage>();
    page->name = r.pageName;
    page->width = r.pageWidth;
    page->height = r.pageHeight;
    page->userObject = c.page.get();
    skel::AtlasRegion region;
    region.name = name;
    // Taken before the page is moved into the atlas; the move passes on ownership without changing
    // the address.
    region.page = page.get();
    region.width = r.width;
    region.height = r.height;
    region.u = r.u0;
    region.v = r.v0;
    region.u2 = r.u1;
    region.v2 = r.v1;
    c.atlas->pages.push_back(std::move(page));
    c.atlas->regions.push_back(region);

    auto a = std::make_shared<skel::Attachment>();
    a->name = name;
    a->kind = skel::AttachmentKind::Region;
    // This points into the atlas's region vector, so it is taken after the push and nothing may be
    // added to that vector later.
    a->region = &c.atlas->regions.front();
    a->x = r.x;
    a->y = r.y;
    a->scaleX = r.xscale;
    a->scaleY = r.yscale;
    a->rotation = r.angle;
    a->width = float(r.width);
    a->height = float(r.height);
    a->color = r.colour;
    a->color.Clamp();
    // Both updates come last, since they work from the placement, size and region set above.
    a->UpdateOffsets();
    a->UpdateUVs();
    c.attachment = std::move(a);

    if (found != m_custom.end()) {
        // Slots are switched over while the old attachment still exists; the assignment that
        // follows destroys this record's hold on it.
        ReplaceAttachmentInSlots(found->attachment.get(), c.attachment.get());
        *found = std::move(c);
    } else {
        m_custom.push_back(std::move(c));
    }
    return true;
}

bool CSkeletonInstance::DestroyAttachment(const std::string& name) {
    auto found = std::find_if(m_custom.begin(), m_custom.end(), [&](const Custom& c) { return c.attachment->name == name; });
    if (found == m_custom.end()) return false;
    // Slots showing the attachment are emptied first, or they would keep a dangling pointer after
    // the erase.
    ReplaceAttachmentInSlots(found->attachment.get(), nullptr);
    m_custom.erase(found);
    return true;
}

// ---- Slot colours ----

uint32_t CSkeletonInstance::GetSlotColour(const std::string& slot) const {
    const skel::Slot* s = m_skeleton ? const_cast<skel::Skeleton&>(*m_skeleton).FindSlot(slot) : nullptr;
    // An unknown slot reads as opaque white, matching the alpha of 1 that GetSlotAlpha returns.
    if (!s) return 0xFFFFFFFFu;
    const auto byte = [](float v) { return uint32_t(Clamp01(v) * 255); };
    // The top byte is fixed at 255 and does not reflect the slot's alpha, which GetSlotAlpha
    // reads. Red 1, green 0.5, blue 0 gives 0xFF007FFF, the green being 127.5 cut down to 127.
    return 0xFF000000u + byte(s->color.b) * 65536u + byte(s->color.g) * 256u + byte(s->color.r);
}
// Only the three colour bytes are used; the top byte is ignored and the slot's alpha stays as it
// was.
void CSkeletonInstance::SetSlotColour(const std::string& slot, uint32_t colour) {
    skel::Slot* s = m_skeleton ? m_skeleton->FindSlot(slot) : nullptr;
    if (!s) return;
    s->color.r = float(colour & 0xFF) / 255.f;
    s->color.g = float((colour >> 8) & 0xFF) / 255.f;
    s->color.b = float((colour >> 16) & 0xFF) / 255.f;
}
float CSkeletonInstance::GetSlotAlpha(const std::string& slot) const {
    const skel::Slot* s = m_skeleton ? const_cast<skel::Skeleton&>(*m_skeleton).FindSlot(slot) : nullptr;
    return s ? s->color.a : 1.f;
}
void CSkeletonInstance::SetSlotAlpha(const std::string& slot, float alpha) {
    if (skel::Slot* s = m_skeleton ? m_skeleton->FindSlot(slot) : nullptr) s->color.a = Clamp01(alpha);
}

// ---- Bones ----

bool CSkeletonInstance::GetBoneData(const std::string& bone, SkeletonBoneValues& out) const {
    // Reads the setup values from the shared data, not the current pose; GetBoneState reads the
    // pose.
    const skel::BoneData* b = m_skeleton ? m_skeleton->data->FindBone(bone) : nullptr;
    if (!b) return false;
    out.length = b->length;
    LocalValues(*b, out);
    // A negative parent index marks a bone without a parent, reported as an empty name.
    out.parent = b->parent >= 0 ? m_skeleton->data->bones[size_t(b->parent)].name : std::string();
    return true;
}

bool CSkeletonInstance::SetBoneData(const std::string& bone, const SkeletonBoneValues& in, uint32_t fields) {
    const skel::BoneData* found = m_skeleton ? m_skeleton->data->FindBone(bone) : nullptr;
    if (!found) return false;
    // Setup values are shared by every record of the sprite; changing them is what is asked.
    auto* b = const_cast<skel::BoneData*>(found);
    // Only the values whose bit is set in fields are written, so the rest of the input may be left
    // unfilled.
    if (fields & BONE_LENGTH) b->length = in.length;
    if (fields & BONE_X) b->x = in.x;
    if (fields & BONE_Y) b->y = in.y;
    if (fields & BONE_ANGLE) b->rotation = in.angle;
    if (fields & BONE_XSCALE) b->scaleX = in.xscale;
    if (fields & BONE_YSCALE) b->scaleY = in.yscale;
    return true;
}

bool CSkeletonInstance::GetBoneState(const std::string& bone, float imageAngle, SkeletonBoneValues& out) const {
    const skel::Bone* b = m_skeleton ? const_cast<skel::Skeleton&>(*m_skeleton).FindBone(bone) : nullptr;
    if (!b) return false;
    LocalValues(*b, out);
    out.worldX = b->worldX;
    out.worldY = b->worldY;
    // World values are reported as if the image were not turned. With the skeleton at (100, 100)
    // and an image angle of 90, a bone at (100, 110) is reported at (110, 100), and a world
    // rotation of 120 as 30. The local values above need no such correction.
    Turn(out.worldX, out.worldY, m_skeleton->x, m_skeleton->y, -double(imageAngle));
    out.worldAngleX = b->WorldRotationX() - imageAngle;
    out.worldAngleY = b->WorldRotationY() - imageAngle;
    out.worldScaleX = b->WorldScaleX();
    out.worldScaleY = b->WorldScaleY();
    out.appliedAngle = b->rotation;
    out.parent = b->parent ? b->parent->data->name : std::string();
    return true;
}

bool CSkeletonInstance::SetBoneState(const std::string& bone, float imageAngle, const SkeletonBoneValues& in, uint32_t fields) {
    skel::Bone* b = m_skeleton ? m_skeleton->FindBone(bone) : nullptr;
    if (!b) return false;
    if (fields & BONE_ANGLE) b->rotation = in.angle;
    if (fields & BONE_XSCALE) b->scaleX = in.xscale;
    if (fields & BONE_YSCALE) b->scaleY = in.yscale;
    const float cx = m_skeleton->x, cy = m_skeleton->y;
    float wx = b->worldX, wy = b->worldY;
    // The current position is turned back into the unturned space GetBoneState reports, the
    // requested coordinates replace their part there, and the result is turned forward again.
    // Setting only world x therefore keeps world y as the caller sees it.
    Turn(wx, wy, cx, cy, -double(imageAngle));
    if (fields & BONE_WORLD_X) wx = in.worldX;
    if (fields & BONE_WORLD_Y) wy = in.worldY;
    Turn(wx, wy, cx, cy, double(imageAngle));
    // Turning back and forth in floats does not return exactly the same numbers, so a shift below
    // 0.01 on both axes counts as no move. Only then are the local x and y fields used; a real
    // world move takes precedence over them.
    if (std::fabs(wx - b->worldX) < 0.01f && std::fabs(wy - b->worldY) < 0.01f) {
        if (fields & BONE_X) b->x = in.x;
        if (fields & BONE_Y) b->y = in.y;
    } else {
        const skel::Bone& frame = b->parent ? *b->parent : *b;
        // A bone's x and y are relative to its parent, so the world target is converted in the
        // parent's frame. The bone's own world position is not recomputed here.
        frame.WorldToLocal(wx, wy, b->x, b->y);
    }
    return true;
}

// ---- Bounds and collision ----

bool CSkeletonInstance::GetMinMax(float& minX, float& minY, float& maxX, float& maxY) {
    // The bounds are read only after the world update. On false the four outputs are untouched,
    // which also happens when the skeleton has no bounding polygons.
    UpdateWorld();
    if (!m_skeleton || m_bounds.polygons.empty()) return false;
    minX = m_bounds.minX;
    minY = m_bounds.minY;
    maxX = m_bounds.maxX;
    maxY = m_bounds.maxY;
    return true;
}

int32_t CSkeletonInstance::GetBoundingPolygonCount() {
    UpdateWorld();
    return m_skeleton ? int32_t(m_bounds.polygons.size()) : 0;
}

bool CSkeletonInstance::GetBoundingPolygon(int32_t index, std::string& name, std::vector<float>& points) {
    UpdateWorld();
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (!m_skeleton || index < 0 || size_t(index) >= m_bounds.polygons.size()) return false;
    // Boxes and polygons run in parallel, so one index serves both the name and the points.
    name = m_bounds.boxes[size_t(index)]->name;
    points = m_bounds.polygons[size_t(index)].points;
    return true;
}

bool CSkeletonInstance::GetBoundsBox(float frame, float x, float y, float xs, float ys, float angle, float frameTime,
                                     float box[4]) {
    // Posing changes the record, so every Collide test that goes through here leaves it in the
    // tested frame and position. The box is filled as left, top, right, bottom.
    Pose(frame, x, y, xs, ys, angle, nullptr, frameTime);
    UpdateWorld();
    if (!m_skeleton || m_bounds.polygons.empty()) return false;
    box[0] = m_bounds.minX;
    box[1] = m_bounds.minY;
    box[2] = m_bounds.maxX;
    box[3] = m_bounds.maxY;
    return true;
}

bool CSkeletonInstance::CollidePoint(float frame, float x, float y, float xs, float ys, float angle, float px, float py) {
    float box[4];
    // The order matters: m_bounds describes this pose only once GetBoundsBox has run, and a false
    // result means there is nothing to hit.
    return GetBoundsBox(frame, x, y, xs, ys, angle, 0, box) && m_bounds.ContainsPoint(px, py);
}

bool CSkeletonInstance::CollideLine(float frame, float x, float y, float xs, float ys, float angle, float x1, float y1,
                                    float x2, float y2) {
    float box[4];
    return GetBoundsBox(frame, x, y, xs, ys, angle, 0, box) && m_bounds.IntersectsSegment(x1, y1, x2, y2);
}

bool CSkeletonInstance::CollideRectangle(float frame, float x, float y, float xs, float ys, float angle, float x1, float y1,
                                         float x2, float y2) {
    float box[4];
    if (!GetBoundsBox(frame, x, y, xs, ys, angle, 0, box)) return false;
    // The diagonal first, then the four edges.
    const float segments[5][4] = {{x1, y1, x2, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
    for (const auto& s : segments)
        if (m_bounds.IntersectsSegment(s[0], s[1], s[2], s[3])) return true;
    return false;
}

bool CSkeletonInstance::CollideEllipse(float frame, float x, float y, float xs, float ys, float angle, float left, float top,
                                       float right, float bottom) {
    float box[4];
    if (!GetBoundsBox(frame, x, y, xs, ys, angle, 0, box)) return false;
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0, rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    // A flat ellipse hits nothing, and leaving here keeps the divisions by the radii below valid.
    if (rx == 0 || ry == 0) return false;
    // ox and oy are the position relative to the box's corner: with x at 100 and the box starting
    // at 80, ox is 20.
    const double W = box[2] - box[0], H = box[3] - box[1], ox = x - box[0], oy = y - box[1];
    const bool plain = xs == 1 && ys == 1 && std::fabs(angle) < 0.0001f;
    const double t = -double(angle) * kDegToRad, st = std::sin(t), ct = std::cos(t);
    // Only whole pixels in the overlap of the box and the ellipse's rectangle are tried. A box
    // from 10 to 50 and an ellipse from 40 to 80 give i from 40 to 50; without an overlap the
    // range is empty and the loops do not run.
    const int32_t i0 = int32_t(std::max(box[0], left)), i1 = int32_t(std::min(box[2], right));
    const int32_t j0 = int32_t(std::max(box[1], top)), j1 = int32_t(std::min(box[3], bottom));
    for (int32_t j = j0; j <= j1; ++j)
        for (int32_t i = i0; i <= i1; ++i) {
            // In units of the radii, a pixel is inside when u * u + v * v is at most 1. For an
            // ellipse from 0 to 10 both ways, pixel (1, 1) gives 0.64 + 0.64 = 1.28 and is passed
            // over.
            const double u = (i - cx) / rx, v = (j - cy) / ry;
            if (u * u + v * v > 1) continue;
            double px, py;
            if (plain) {
                px = i - int32_t(x - ox - 0.5);
                py = j - int32_t(y - oy - 0.5);
            } else {
                // Undoes the turn and then the scale about (x, y) and adds the offset, giving the
                // pixel's place within the box.
                px = std::floor(((j - y) * st + (i - x) * ct) / xs + ox);
                py = std::floor(((j - y) * ct - (i - x) * st) / ys + oy);
            }
            if (px < 0 || px >= W || py < 0 || py >= H) continue;
            // The polygons are already in world space, so the final test uses the untransformed
            // pixel.
            if (m_bounds.ContainsPoint(float(i), float(j))) return true;
        }
    return false;
}

bool CSkeletonInstance::CollideSkeleton(float frame, float x, float y, float xs, float ys, float angle,
                                        CSkeletonInstance& other, float otherFrame, float ox, float oy, float oxs,
                                        float oys, float oangle) {
    float box[4], otherBox[4];
    // Both records are posed before any comparison, and either one having no polygons means no
    // collision.
    if (!GetBoundsBox(frame, x, y, xs, ys, angle, 0, box)) return false;
    if (!other.GetBoundsBox(otherFrame, ox, oy, oxs, oys, oangle, 0, otherBox)) return false;
    for (const skel::Polygon& p : other.m_bounds.polygons) {
        const size_t n = p.points.size() / 2;
        for (size_t j = 0; j < n; ++j) {
            const size_t k = (j + 1) % n;
            // Each edge of the other skeleton's polygons, including the closing one, is tested
            // against this skeleton's bounds; the first hit ends the search.
            if (m_bounds.IntersectsSegment(p.points[2 * j], p.points[2 * j + 1], p.points[2 * k], p.points[2 * k + 1]))
                return true;
        }
    }
    return false;
}

std::vector<std::string> CSkeletonInstance::SlotsAtPoint(float px, float py) const {
    std::vector<std::string> out;
    if (!m_skeleton) return out;
    // The sign tells on which side of the edge from k to next the point lies. For the edge from
    // (0, 0) to (10, 0) and the point (5, 5) it is 10 * 5 - 0 = 50, so positive.
    const auto cross = [&](const float* p, size_t k, size_t next) {
        return (p[2 * next] - p[2 * k]) * (py - p[2 * k + 1]) - (p[2 * next + 1] - p[2 * k + 1]) * (px - p[2 * k]);
    };
    std::vector<float> world;
    // Walks the draw order backwards, so the slot drawn last, on top, comes first in the result.
    // The pose is used as it stands.
    for (auto it = m_skeleton->drawOrder.rbegin(); it != m_skeleton->drawOrder.rend(); ++it) {
        const skel::Slot& s = **it;
        const skel::Attachment* a = s.attachment;
        if (!a) continue;
        world.resize(size_t(a->WorldVerticesLength()));
        if (!world.empty()) a->ComputeWorldVertices(*s.bone, world.data());
        bool inside = false;
        const size_t n = world.size() / 2;
        if (a->kind == skel::AttachmentKind::Region) {
            inside = true;
            // The point must be strictly on the positive side of all four edges, so one lying
            // exactly on an edge is outside.
            for (size_t k = 0; k < 4 && inside; ++k) inside = cross(world.data(), k, (k + 1) % 4) > 0;
        } else if (a->kind == skel::AttachmentKind::BoundingBox && n >= 2) {
            inside = true;
            // Bounding boxes are tested with the opposite sign from regions and meshes, so their
            // points are expected in the opposite winding.
            for (size_t k = 0; k < n && inside; ++k) inside = cross(world.data(), k, (k + 1) % n) < 0;
        } else if (a->kind == skel::AttachmentKind::Mesh) {
            // One triangle containing the point is enough. The t + 2 bound keeps an incomplete
            // last triple from being read.
            for (size_t t = 0; t + 2 < a->triangles.size() && !inside; t += 3) {
                const size_t i0 = a->triangles[t], i1 = a->triangles[t + 1], i2 = a->triangles[t + 2];
                inside = cross(world.data(), i0, i1) > 0 && cross(world.data(), i1, i2) > 0 && cross(world.data(), i2, i0) > 0;
            }
        }
        if (inside) out.push_back(s.data->name);
    }
    return out;
}
