// Skeleton sprites out of the sprite chunk: the payload's texts become the sprite's skeleton data.
#include <cstring>
#include <string>
#include <vector>

#include <algorithm>
#include <cmath>

#include "Object_Class.h"
#include "SkeletonAnimation_Class.h"
#include "Sprite_Main.h"

namespace {
// Cleared at the start of each Sprite_SkeletonPayloadHook call and filled only when LoadFromChunk
// fails, so an unsupported format version leaves it empty.
std::string s_lastError;

// memcpy is used because a payload address need not be 4-byte aligned; the value comes out in the
// machine's own byte order.
int32_t Word(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
}  // namespace

// The pointer leads into the shared string, so copy the text before the payload hook runs again.
const char* Sprite_SkeletonLastError() { return s_lastError.c_str(); }

// On failure the sprite keeps the skeleton it had. On success only m_skeleton is set; unlike
// Sprite_TakeSkeleton, the type, frame count and size are left alone.
bool Sprite_SkeletonPayloadHook(CSprite* sprite, const SkeletonPayload& p) {
    s_lastError.clear();
    if (!sprite || p.formatVersion > 3) return false;
    // The stored texts stay as they are in the game data; the reader unscrambles copies.
    std::vector<uint8_t> json(p.json, p.json + p.jsonLength), atlas(p.atlas, p.atlas + p.atlasLength);
    std::vector<SkeletonPageValues> pages;
    // Null stands for a page without a frame entry. The others point into m_frameEntries itself,
    // so they last only until that vector is resized.
    auto entry = [&](size_t i) -> const TexturePageEntry* {
        return i < sprite->m_frameEntries.size() ? &sprite->m_frameEntries[i] : nullptr;
    };
    if (p.formatVersion <= 1) {
        // The single page's third value, width and height precede the texts.
        const uint8_t* words = p.json - 12;
        pages.push_back({Word(words + 4), Word(words + 8), Word(words), entry(0)});
    } else {
        // The page count stands just before the texts; the reader checked its records fit.
        const size_t count = size_t(uint32_t(Word(p.json - 4)));
        // Both limits apply: with pagesLength 24, a count of 5 still yields two pages. A negative
        // stored count turns into a huge unsigned one and is stopped the same way.
        for (size_t i = 0; i < count && (i + 1) * 12 <= p.pagesLength; ++i) {
            const uint8_t* r = p.pages + i * 12;
            pages.push_back({Word(r), Word(r + 4), Word(r + 8), entry(i)});
        }
    }
    auto data = std::make_unique<CSkeletonSpriteData>();
    const bool ok = data->LoadFromChunk(json.data(), uint32_t(json.size()), atlas.data(), uint32_t(atlas.size()), pages);
    if (!ok) {
        // The text must be copied here, since data is destroyed on return.
        s_lastError = data->Error();
        return false;
    }
    sprite->m_skeleton = std::move(data);
    return true;
}

bool Sprite_LoadSkeletonFiles(CSprite* sprite, const char* name) {
    auto data = std::make_unique<CSkeletonSpriteData>();
    if (!sprite || !data->LoadFromFiles(name, -1)) return false;
    Sprite_TakeSkeleton(sprite, std::move(data));
    return true;
}

// Takes ownership and destroys any earlier skeleton of the sprite. The size must be computed
// before the move, which leaves data null.
void Sprite_TakeSkeleton(CSprite* sprite, std::unique_ptr<CSkeletonSpriteData> data) {
    sprite->m_type = SPRITE_SKELETON;
    sprite->m_frameCount = kSpriteSkeletonFrames;
    data->ComputeSize(sprite->m_width, sprite->m_height);
    sprite->m_skeleton = std::move(data);
    sprite->m_skeletonComplete = true;
}

// The instance whose skeleton is being drawn or measured. A draw call without an instance of its
// own falls back to this one.
CInstance* g_SkeletonDrawInstance = nullptr;

namespace {
// The cast is needed because deleting through void* would not run the record's destructor.
void FreeSkeletonRecord(void* record) { delete static_cast<CSkeletonInstance*>(record); }

const CSkeletonSpriteData* UsableSkeleton(const CSprite* s) {
    return s && s->m_type == SPRITE_SKELETON && s->m_skeleton && s->m_skeleton->IsValid() ? s->m_skeleton.get() : nullptr;
}
// Seconds per game step: 60 frames a second give about 0.0167. A zero or negative rate falls back
// to 1/30, which avoids dividing by zero.
float GameFrameTime() {
    const double fps = Skeleton_EventHooks().gameFps();
    return fps > 0 ? float(1.0 / fps) : 1.0f / 30.0f;
}
// v wrapped into [0, n); unchanged when n is not positive or v already lies inside.
float WrapInto(float v, float n) {
    // Written as !(n > 0) so that a NaN length also returns v unchanged.
    if (!(n > 0) || (v >= 0 && v < n)) return v;
    // The inner fmod keeps the sign of v, so n is added before the second: for v = -1 and n = 8,
    // -1 becomes 7.
    const float r = std::fmod(std::fmod(v, n) + n, n);
    // An infinite or NaN v makes r NaN, which fails the comparison and gives 0.
    return r < n ? r : 0;
}
}  // namespace

void Skeleton_InstallInstanceServices() { Instance_Services().skeletonFree = FreeSkeletonRecord; }

// Records are made on first use and kept on the instance. The result is null when the instance's
// sprite has no usable skeleton and no record remains.
CSkeletonInstance* Skeleton_InstanceRecord(CInstance* instance) {
    if (!instance) return nullptr;
    const CSkeletonSpriteData* data = UsableSkeleton(Sprite_Exists(instance->m_spriteIndex) ? Sprite_Get(instance->m_spriteIndex) : nullptr);
    // A record made for other data (the sprite was replaced or reloaded) would point at freed data.
    if (instance->m_skeleton && !static_cast<CSkeletonInstance*>(instance->m_skeleton)->MadeFor(data))
        instance->DropSkeletons(false);
    // m_skeleton is read again here because the drop above may have changed it.
    if (instance->m_skeleton || !data) return static_cast<CSkeletonInstance*>(instance->m_skeleton);
    Skeleton_InstallInstanceServices();  // the records made here are freed with their instance
    auto* record = new CSkeletonInstance(data);
    instance->m_skeleton = record;
    return record;
}

int32_t Sprite_GetFrameCount(int32_t index) {
    const CSprite* sprite = Sprite_Exists(index) ? Sprite_Get(index) : nullptr;
    if (!sprite) return 0;
    if (sprite->m_type != SPRITE_SKELETON) return sprite->m_frameCount;
    // A skeleton sprite counts the frames of its default animation; without data, one.
    const CSkeletonSpriteData* data = UsableSkeleton(sprite);
    if (!data) return 1;
    // A temporary pose is enough to ask for track 0's length, so no instance is needed.
    const CSkeletonInstance pose(data);
    const float frames = pose.GetTrackFrameCount(0, Sprite_SkeletonFrameTime(sprite));
    // Converting a float beyond the int32 range is undefined, hence the cap. Smaller counts are
    // cut down: 12.9 gives 12.
    return frames >= 2147483647.0f ? 2147483647 : int32_t(frames);
}

// Seconds per animation frame: a playback speed of 15 gives 1/15. A null sprite, speed type 1 or a
// speed not above zero uses the game's own step.
float Sprite_SkeletonFrameTime(const CSprite* sprite) {
    if (sprite && sprite->m_speedType != 1 && sprite->m_playbackSpeed > 0) return 1.0f / sprite->m_playbackSpeed;
    return GameFrameTime();
}

void Sprite_DrawSkeletonFrame(const CSprite* sprite, CInstance* instance, float subimg, float x, float y, float xscale,
                              float yscale, float angle, uint32_t colour, float alpha) {
    CSkeletonSpriteData* data = sprite->m_skeleton && sprite->m_skeleton->IsValid() ? sprite->m_skeleton.get() : nullptr;
    if (!data) return;
    // Set only after the data check, so the early return cannot leave the global pointing at this
    // instance.
    if (instance) g_SkeletonDrawInstance = instance;
    CInstance* owner = g_SkeletonDrawInstance;
    CSkeletonInstance* record = Skeleton_InstanceRecord(owner);
    const CSprite* ownerSprite = owner && Sprite_Exists(owner->m_spriteIndex) ? Sprite_Get(owner->m_spriteIndex) : nullptr;
    const float T = Sprite_SkeletonFrameTime(ownerSprite ? ownerSprite : sprite);
    float frame = subimg;
    if (record) {
        frame = WrapInto(subimg, record->GetTrackFrameCount(0, T));
    } else {
        const skel::SkeletonData* d = data->Data();
        const double fps = Skeleton_EventHooks().gameFps();
        const float rate = sprite->m_speedType == 1 ? float(fps) : sprite->m_playbackSpeed;
        // Frames in the first animation: at rate 15 and 2 seconds n is 30, so subimg 31 wraps to
        // 1. Without animations n is 0 and subimg passes through unwrapped.
        const float n = d->animations.empty() ? 0 : rate * d->animations.front()->duration;
        // The wrapped value is already a frame: it is not scaled by the game speed again.
        frame = WrapInto(subimg, n);
    }
    data->DrawForSprite(record, owner, T, frame, x, y, xscale, yscale, angle, colour, alpha, GameFrameTime());
    if (instance) g_SkeletonDrawInstance = nullptr;
}

CSkeletonInstance* Skeleton_CollisionRecord(CInstance* instance, float* frame) {
    if (!instance) return nullptr;
    // A mask sprite takes precedence over the instance's own: if it has no usable skeleton the
    // result is null, with no fallback. A mask's record is always used at frame 0.
    if (instance->m_maskIndex >= 0) {
        const CSkeletonSpriteData* data = UsableSkeleton(Sprite_Exists(instance->m_maskIndex) ? Sprite_Get(instance->m_maskIndex) : nullptr);
        auto* record = static_cast<CSkeletonInstance*>(instance->m_maskSkeleton);
        // A record of another mask's skeleton is remade.
        if (record && !record->MadeFor(data)) {
            delete record;
            // Cleared at once, since the null return below would otherwise leave a dangling
            // pointer on the instance.
            instance->m_maskSkeleton = record = nullptr;
        }
        if (!data) return nullptr;
        if (!record) {
            Skeleton_InstallInstanceServices();
            instance->m_maskSkeleton = record = new CSkeletonInstance(data);
        }
        *frame = 0;
        return record;
    }
    *frame = instance->GetImageIndex();
    return Skeleton_InstanceRecord(instance);
}

bool Skeleton_InstanceBox(CInstance* instance, float box[4]) {
    float frame = 0;
    CSkeletonInstance* record = Skeleton_CollisionRecord(instance, &frame);
    // A null instance also ends here, so the code below may dereference it. The box is left
    // unwritten.
    if (!record) return false;
    const CSprite* sprite = Sprite_Exists(instance->m_spriteIndex) ? Sprite_Get(instance->m_spriteIndex) : nullptr;
    // Saved and put back so that measuring in the middle of a draw does not lose that draw's
    // instance.
    CInstance* saved = g_SkeletonDrawInstance;
    g_SkeletonDrawInstance = instance;
    const bool found = record->GetBoundsBox(frame, instance->m_x, instance->m_y, instance->m_imageXScale,
                                            instance->m_imageYScale, instance->m_imageAngle, Sprite_SkeletonFrameTime(sprite), box);
    g_SkeletonDrawInstance = saved;
    return found;
}

// Tests each whole pixel in the overlap of the two boxes against the other sprite's mask and the
// record's polygons. The polygons are used as they stand, so the record must already be posed, as
// Skeleton_InstanceBox does through GetBoundsBox.
bool Skeleton_CollideMask(const CSkeletonInstance& record, const float box[4], const CSprite* other, const SpritePose& pose) {
    if (!other || other->m_frameCount <= 0 || record.Bounds().polygons.empty()) return false;
    const uint8_t* mask = other->GetMaskData(pose.frame);
    // The angle is in degrees and negated to undo the rotation: at 90, a pixel ten above the
    // position maps to about ten columns right of the origin.
    const double t = -double(pose.angle) * 0.017453292, st = std::sin(t), ct = std::cos(t);
    // A zero scale gives factor 0 instead of a division by zero, so that axis collapses onto the
    // origin.
    const double sx = pose.xscale != 0 ? 1.0 / pose.xscale : 0, sy = pose.yscale != 0 ? 1.0 / pose.yscale : 0;
    // Both ends are included: an overlap from 10.7 to 12.2 visits columns 10, 11 and 12. When the
    // first exceeds the last, the loop does not run.
    const int32_t i0 = int32_t(std::max(box[0], pose.bbox.left)), i1 = int32_t(std::min(box[2], pose.bbox.right));
    const int32_t j0 = int32_t(std::max(box[1], pose.bbox.top)), j1 = int32_t(std::min(box[3], pose.bbox.bottom));
    for (int32_t j = j0; j <= j1; ++j)
        for (int32_t i = i0; i <= i1; ++i) {
            const double u = std::trunc(((j - pose.y) * st + (i - pose.x) * ct) * sx + other->m_originX);
            const double v = std::trunc(((j - pose.y) * ct - (i - pose.x) * st) * sy + other->m_originY);
            // Must come before MaskBit, since a rotated or scaled pixel can land outside the mask.
            if (u < 0 || v < 0 || u >= other->m_width || v >= other->m_height) continue;
            // The polygon test runs only for pixels set in the mask, and the first hit ends the
            // search.
            if (other->MaskBit(int32_t(u), int32_t(v), mask) && record.Bounds().ContainsPoint(float(i), float(j))) return true;
        }
    return false;
}
