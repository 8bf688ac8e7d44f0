// Skeleton sprites: the skeleton definition a sprite carries (CSkeletonSpriteData), the posed
// skeleton each instance owns (CSkeletonInstance), and the errors their loading met (reported
// once start-up ends).
#pragma once

#include "Needs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Graphics_ImageLoad.h"
#include "Skeleton_Kit.h"

struct TexturePageEntry;
class CSkeletonInstance;

int32_t Skeleton_ErrorCount();
const char* Skeleton_LastError();
// Counts one failed skeleton and keeps its text as the last error.
void Skeleton_RecordError(const char* text);
void Skeleton_ResetErrors();

// The one-byte seed of the payload text scrambling; the data-file writer uses the same. The
// key restarts at the seed for every text.
constexpr uint8_t kSkeletonScrambleSeed = 0x5D;
void Skeleton_Unscramble(uint8_t* text, size_t length);

// A "RAW " page image: width at byte 4, height at byte 8, RGBA pixels from byte 16. False when
// the pixels the header promises are not all there.
bool Skeleton_DecodeRawPage(const uint8_t* data, size_t size, int32_t& width, int32_t& height, const uint8_t*& pixels);

// What the page hook hands an atlas page: the sprite's texture page, or a texture of its own.
struct SkeletonPageRef {
    const TexturePageEntry* entry = nullptr;
    int32_t textureId = -1;
    bool borrowed = false;
};

// One page of a chunk payload: its size and the sprite's texture entry it draws from.
struct SkeletonPageValues {
    int32_t width = 0, height = 0, third = 0;
    const TexturePageEntry* entry = nullptr;
};

class CSkeletonSpriteData {
public:
    CSkeletonSpriteData() = default;
    ~CSkeletonSpriteData();
    CSkeletonSpriteData(const CSkeletonSpriteData&) = delete;
    CSkeletonSpriteData& operator=(const CSkeletonSpriteData&) = delete;

    // Texts as stored (scrambled); they are unscrambled in place. Extra atlas pages beyond the
    // given values reuse the last one.
    bool LoadFromChunk(uint8_t* json, uint32_t jsonLength, uint8_t* atlas, uint32_t atlasLength,
                       const std::vector<SkeletonPageValues>& pages);
    // A ".json" file and its ".atlas" partner; a negative load item loads now (LoadFilesNow).
    // Data held by one owner cannot go to a load item: asynchronous loads start with
    // Skeleton_QueueFileLoad, so any other item gives false here.
    bool LoadFromFiles(const char* path, int32_t loadItem);
    // "<folder><base>.atlas" and "<folder><base>.json"; page images from files named by the atlas
    // relative to the folder (a page whose image is missing or unreadable gets no texture).
    bool LoadFilesNow(const std::string& folder, const std::string& base);
    // The same pair, built without textures (for a worker): every page's image file is read
    // into `pages` (name and data; no data when found nowhere) for CreatePageTextures.
    bool LoadFilesForPages(const std::string& folder, const std::string& base, std::vector<ImageLoadImage>& pages);
    // Page textures from the images read (decoded pixels used when present); a page without a
    // usable image stays without a texture and its slots are not drawn.
    void CreatePageTextures(const std::vector<ImageLoadImage>& pages);
    // The extent of what the setup pose shows (else of the first skin that shows something),
    // rounded; false when no region or mesh shows anywhere.
    bool ComputeSize(int32_t& width, int32_t& height) const;
    // Plain texts, page images unavailable (pages get no texture).
    bool LoadFromTexts(const std::string& json, const std::string& atlas, const std::string& folder);

    bool IsValid() const { return m_reader && m_data && m_atlas; }
    // Changes with every load into this object: records made for earlier data tell by it (the
    // address alone can be reused by new data).
    uint64_t Serial() const { return m_serial; }
    bool IsPremultiplied() const { return m_premultiplied; }
    const char* Error() const { return m_reader ? m_reader->Error().c_str() : m_atlasError.c_str(); }

    int32_t GetPageCount() const;
    // Page n from 0; out-of-range numbers give the first page; -1 without pages or reference.
    const SkeletonPageRef* GetPageRef(int32_t n) const;
    std::vector<std::string> GetSlotAttachmentNames(const std::string& slot) const;
    std::vector<std::string> ListAnimations() const;
    std::vector<std::string> ListSkins() const;
    std::vector<std::string> ListBones() const;
    std::vector<std::string> ListSlots() const;

    // Draws a posed skeleton: colour 0xBBGGRR, alpha 0..1, vertices turned by angle degrees
    // about (cx, cy). Slots whose page has no texture are skipped.
    void DrawSkeleton(const skel::Skeleton& skeleton, uint32_t colour, float alpha, float angle, float cx, float cy);
    // A short-lived record in the animation (the first without a name) and skin (the default
    // without a name), posed at `seconds`, drawn. False when nothing could be drawn.
    bool DrawAtTime(const char* animation, const char* skin, float seconds, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha, float framesPerSecond);

    // draw_skeleton: the given record (changed and kept) or a temporary one, dressed in the
    // animation and skin (the first and the default without names), posed at a frame.
    void DrawAnimation(const char* animation, const char* skin, float frame, float x, float y, float xscale, float yscale,
                       float angle, uint32_t colour, float alpha, CSkeletonInstance* record, float frameTime);
    // The frame of a skeleton sprite: the draw instance's record posed (events reach the
    // instance), else a temporary record in the first animation. frame is in frames.
    void DrawForSprite(CSkeletonInstance* record, void* instance, float instanceFrameTime, float frame, float x, float y,
                       float xscale, float yscale, float angle, uint32_t colour, float alpha, float gameFrameTime);
    // draw_skeleton_instance: a copy of the record is dressed, posed and drawn; the record stays.
    void DrawInstanceCopy(const CSkeletonInstance& source, const char* animation, const char* skin, float frame, float x,
                          float y, float xscale, float yscale, float angle, uint32_t colour, float alpha, float frameTime);
    // draw_skeleton_collision: the bounds of a temporary record, in the current draw colour.
    void DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale, float angle,
                       float frameTime);

    const skel::SkeletonData* Data() const { return m_data.get(); }
    const skel::Atlas* AtlasData() const { return m_atlas.get(); }
    skel::Clipper& Clipper();

private:
    void FreePageRefs();
    bool BuildFromTexts(const std::string& atlas, const std::string& json, const std::string& folder,
                        const skel::PageHook& hook, bool announce);
    uint64_t m_serial = NewSerial();
    static uint64_t NewSerial();
    std::unique_ptr<skel::JsonReader> m_reader;
    std::unique_ptr<skel::SkeletonData> m_data;
    std::unique_ptr<skel::Atlas> m_atlas;
    std::unique_ptr<skel::Clipper> m_clipper;
    bool m_premultiplied = false;
    std::string m_atlasError;
    std::vector<std::unique_ptr<SkeletonPageRef>> m_pageRefs;
};

// Starts the asynchronous load of a ".json" path on image load `item`: the texts are read,
// the skeleton built and the page files read on a worker; the manager decodes the pages and the
// sprite side takes the skeleton with Skeleton_TakeLoaded. False when no load has that id.
bool Skeleton_QueueFileLoad(const char* path, int32_t item);
// The skeleton a load built, with textures made for its pages; null when the build failed.
std::unique_ptr<CSkeletonSpriteData> Skeleton_TakeLoaded(void* skeleton, const std::vector<ImageLoadImage>& pages);

// The folder of a path (up to and including its last '/' or '\\') and the name between that
// and the last dot after it.
void Skeleton_SplitPath(const std::string& path, std::string& folder, std::string& base);

// Outlines of bounding polygons, in the current draw colour.
void Skeleton_DrawBounds(const skel::Bounds& bounds);

// What a pose reports to the instance it was made for, and asks of the game. `instance` is the
// opaque instance pointer given to Pose.
#define SKELETON_EVENT_HOOKS(NEED, OBSERVER)                                         \
    /* Other event 58 after every pose of an instance. */                            \
    NEED(void, animationUpdate, (void* instance))                                    \
    /* A user event an animation fired; the record may be changed from inside. */    \
    NEED(void, userEvent, (void* instance, int32_t track, const skel::Event& event)) \
    /* The comparison epsilon of frame tests. */                                     \
    NEED(double, epsilon, ())                                                        \
    /* The game speed in frames per second: the frame of animations timed by it. */   \
    NEED(double, gameFps, ())
struct SkeletonEventHooks {
    SKELETON_EVENT_HOOKS(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
SkeletonEventHooks& Skeleton_EventHooks();

// How a record holds a skin object it shows (installed by the built-ins; unset in plain tests).
struct SkeletonSkinHolds {
    void (*hold)(void* object) = nullptr;
    void (*release)(void* object) = nullptr;
};
SkeletonSkinHolds& Skeleton_SkinHolds();

// A bone's setup values, or its pose as the bone built-ins read and write it.
struct SkeletonBoneValues {
    float length = 0, x = 0, y = 0, angle = 0, xscale = 1, yscale = 1;
    float worldX = 0, worldY = 0, worldAngleX = 0, worldAngleY = 0, worldScaleX = 1, worldScaleY = 1, appliedAngle = 0;
    std::string parent;
};
// Which of a bone's values a write changes.
enum SkeletonBoneField : uint32_t {
    BONE_LENGTH = 1, BONE_X = 2, BONE_Y = 4, BONE_ANGLE = 8, BONE_XSCALE = 16, BONE_YSCALE = 32, BONE_WORLD_X = 64,
    BONE_WORLD_Y = 128,
};

// A region cut from a texture, to hang on slots as a custom attachment.
struct SkeletonCustomRegion {
    std::string pageName;
    int32_t textureId = -1, pageWidth = 0, pageHeight = 0;
    int32_t width = 0, height = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
    skel::Color colour;
};

class CSkeletonInstance {
public:
    explicit CSkeletonInstance(const CSkeletonSpriteData* sprite);
    ~CSkeletonInstance();
    CSkeletonInstance(const CSkeletonInstance&) = delete;
    CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;

    // A fresh copy of another record: animation on track 0, skin, attachments, mixes, pose.
    void CopyFrom(const CSkeletonInstance& source);

    // frameTime: seconds per frame (T). True when the state was advanced and applied.
    bool Pose(float frame, float x, float y, float xscale, float yscale, float angle, void* instance, float frameTime);
    void UpdateWorld();

    bool SetAnimation(const char* name, bool loop, bool instanceStill = false);
    bool SetAnimationExt(const char* name, int32_t track, bool loop, bool instanceStill = false);
    bool SetMix(const std::string& from, const std::string& to, float seconds);
    void ClearTrack(int32_t track);
    bool IsTrackFinished(int32_t track) const;
    bool IsTrackLooping(int32_t track) const;
    std::string GetTrackAnimationName(int32_t track) const;
    float GetTrackFrameCount(int32_t track, float frameTime) const;
    // rate: integer frames per second (R).
    float GetTrackFrame(int32_t track, float rate) const;
    void SetTrackFrame(int32_t track, float frame, float rate);
    float GetAnimationDuration(const std::string& name) const;
    int32_t GetAnimationFrames(const std::string& name, float rate) const;
    std::vector<float> GetEventFrames(const std::string& animation, const std::string& event, float rate) const;
    // Without a name: the data's default skin. False when no such skin exists.
    bool SetSkin(const char* name);

    // ---- Dressing: skins, attachments, slot colours, bones ----
    std::string GetSkinName() const;
    // Shows a skin owned by a skin object; the record holds the object until another skin is set.
    void SetSkinObject(skel::Skin* skin, void* object);
    // A new skin gathering the entries of the named skins ("Skin %s not found in skeleton" for others).
    std::unique_ptr<skel::Skin> CreateSkin(const std::string& name, const std::vector<std::string>& skins) const;
    void SetSlotAttachment(const std::string& slot, const char* attachment);
    // Null slot: any slot index. The attachment found, or null.
    const skel::Attachment* FindAttachment(const char* slot, const std::string& name, bool customOnly) const;
    std::string GetSlotAttachmentName(const std::string& slot) const;
    uint32_t GetSlotColour(const std::string& slot) const;
    void SetSlotColour(const std::string& slot, uint32_t colour);
    float GetSlotAlpha(const std::string& slot) const;
    void SetSlotAlpha(const std::string& slot, float alpha);
    // False when the name is taken and replace is not asked.
    bool AddCustomAttachment(const std::string& name, const SkeletonCustomRegion& region, bool replace);
    bool DestroyAttachment(const std::string& name);
    void ReplaceAttachmentInSlots(const skel::Attachment* old, skel::Attachment* now);
    size_t CustomAttachmentCount() const { return m_custom.size(); }
    // Setup values belong to the skeleton data: a change reaches every record of the sprite.
    bool GetBoneData(const std::string& bone, SkeletonBoneValues& out) const;
    bool SetBoneData(const std::string& bone, const SkeletonBoneValues& in, uint32_t fields);
    bool GetBoneState(const std::string& bone, float imageAngle, SkeletonBoneValues& out) const;
    bool SetBoneState(const std::string& bone, float imageAngle, const SkeletonBoneValues& in, uint32_t fields);

    // ---- Bounds and collision (each test poses first; frame time of the game speed) ----
    bool GetMinMax(float& minX, float& minY, float& maxX, float& maxY);
    int32_t GetBoundingPolygonCount();
    bool GetBoundingPolygon(int32_t index, std::string& name, std::vector<float>& points);
    bool GetBoundsBox(float frame, float x, float y, float xs, float ys, float angle, float frameTime, float box[4]);
    bool CollidePoint(float frame, float x, float y, float xs, float ys, float angle, float px, float py);
    bool CollideLine(float frame, float x, float y, float xs, float ys, float angle, float x1, float y1, float x2, float y2);
    bool CollideRectangle(float frame, float x, float y, float xs, float ys, float angle, float x1, float y1, float x2,
                          float y2);
    // The ellipse filling the rectangle, tested at the whole points of its overlap with the box.
    bool CollideEllipse(float frame, float x, float y, float xs, float ys, float angle, float left, float top, float right,
                        float bottom);
    bool CollideSkeleton(float frame, float x, float y, float xs, float ys, float angle, CSkeletonInstance& other,
                         float otherFrame, float ox, float oy, float oxs, float oys, float oangle);
    // The slots under a point, topmost first, over the unrotated world geometry.
    std::vector<std::string> SlotsAtPoint(float px, float py) const;

    const CSkeletonSpriteData* SpriteData() const { return m_sprite; }
    // Made for this data as it is now (not for what an earlier load into it held).
    bool MadeFor(const CSkeletonSpriteData* data) const { return data && m_sprite == data && m_spriteSerial == data->Serial(); }
    skel::Skeleton* Skeleton() { return m_skeleton.get(); }
    const skel::Skeleton* Skeleton() const { return m_skeleton.get(); }
    skel::AnimationState* State() { return m_state.get(); }
    const skel::Bounds& Bounds() const { return m_bounds; }
    const skel::Animation* CurrentAnimation() const { return m_current; }
    void MarkAnimationChanged() { m_animationChanged = true; }
    // False once the record is freed; a pose that runs scripts checks it afterwards.
    std::shared_ptr<bool> AliveFlag() const { return m_alive; }
    float LastFrame() const { return m_lastFrame; }
    int32_t LastDirection() const { return m_lastDirection; }
    bool AnimationChanged() const { return m_animationChanged; }
    bool m_drawCollision = false;

private:
    void Init(const CSkeletonSpriteData* sprite);

    float m_lastFrame = 0;
    int32_t m_lastDirection = 0;
    bool m_animationChanged = false;
    float m_lastAngle = 0;
    const CSkeletonSpriteData* m_sprite = nullptr;
    uint64_t m_spriteSerial = 0;
    std::unique_ptr<skel::Skeleton> m_skeleton;
    skel::Bounds m_bounds;
    const skel::Animation* m_current = nullptr;
    // Shared so that a pose in progress keeps them while an event's script drops this record.
    std::shared_ptr<skel::AnimationStateData> m_stateData;
    std::shared_ptr<skel::AnimationState> m_state;
    void* m_poseInstance = nullptr;  // the instance of the pose running now
    void* m_skinObject = nullptr;    // the skin object held, if any
    void ReleaseSkinObject();
    struct Custom {
        skel::AttachmentRef attachment;
        std::unique_ptr<skel::Atlas> atlas;
        std::unique_ptr<SkeletonPageRef> page;
    };
    std::vector<Custom> m_custom;
    // Set by the destructor; a pose in progress stops touching the record.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
